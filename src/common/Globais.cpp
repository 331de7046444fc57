/*
 * Builds the single application object and takes it through set-up and tear-down.
 * aplicaConfiguracao fills the fields from the settings, and criaConexoes then registers both
 * connections from those fields, so it has to run second. encerraConexoes undoes that work and can
 * be called when nothing was created.
 */
#include "common/Globais.h"

#include "platform/SmtpCliente.h"

#include <QDir>
#include <QFileInfo>

QColor corWindows(quint32 valor)
{
    // The lowest byte is red: 15400959 is 0xEAFFFF, which gives red 255, green 255, blue 234, a
    // pale yellow.
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                  static_cast<int>((valor >> 16) & 0xFF));
}

Globais &Globais::instancia()
{
    static Globais globais;
    return globais;
}

Globais::Globais()
    : IdSMTP(std::make_unique<SmtpCliente>())
{
}

// Defined here, where SmtpCliente is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
Globais::~Globais() = default;

void Globais::aplicaConfiguracao(const Configuracao &config, const QString &pastaPrograma,
                                 const QString &versao)
{
    configuracao = config;
    // The closing slash matters, since file and folder names are appended directly below.
    xPastaSistema = QDir(pastaPrograma).absolutePath() + QLatin1Char('/');
    Criptografa.setKey(config.chaveCifra);
    Criptografa2.setKey(config.chaveCifra);

    Criptografa.setCriptoHex(config.servidorSenhaCripto);
    xSenhaServidor = Criptografa.Text();

    xDatabaseServidor = config.servidorPadrao;
    xDatabaseServidorAlt = config.servidorAlternativo;
    xSiglaEmpresa = config.siglaEmpresa;
    // Inside the distributor's own network the server is reached in-house.
    if (QFileInfo::exists(xPastaSistema + QStringLiteral("ParametrosExp.dat")) &&
        !config.servidorInterno.isEmpty())
        xDatabaseServidor = config.servidorInterno;

    xEmpresaRedeSocial.clear();
    xFtpHost = config.ftp.host;
    xFtpUsuario = config.ftp.usuario;
    xFtpSenha = config.ftp.senha;
    xFtpPasta = QStringLiteral("Web/") + xSiglaEmpresa;
    xFtpPastaFotos = xFtpPasta;

    xPastaImagem = xPastaSistema + QStringLiteral("imagem/");
    xPastaPriv = xPastaSistema + QStringLiteral("priv/");
    xArquivoAnimacao = xPastaSistema + QStringLiteral("ldi.tmp");
    xDatabaseLocal = xPastaSistema + QStringLiteral("QuillmarCli");

    xSenhaUsuario = config.localSenha;
    xVersao = versao;
}

void Globais::criaConexoes()
{
    // Clears an earlier set-up first, so a second call replaces the queries and transactions.
    encerraConexoes();
    Banco::defineEsperaBloqueio(configuracao.esperaBloqueio);
    // The password is whatever xSenhaUsuario holds at this moment, so this must run before that
    // field is given another value.
    Banco::configuraConexao(Banco::kConexaoLocal, xDatabaseLocal, configuracao.localUsuario, xSenhaUsuario);
    Banco::configuraConexao(Banco::kConexaoServidor, xDatabaseServidor, configuracao.servidorUsuario,
                            xSenhaServidor);
    qrLocal = std::make_unique<Banco::Consulta>(Banco::kConexaoLocal);
    qrLocal2 = std::make_unique<Banco::Consulta>(Banco::kConexaoLocal);
    qrServidor = std::make_unique<Banco::Consulta>(Banco::kConexaoServidor);
    xTransacaoLocal = std::make_unique<Banco::Transacao>(Banco::kConexaoLocal);
    xTransacaoServidor = std::make_unique<Banco::Transacao>(Banco::kConexaoServidor);
}

void Globais::encerraConexoes()
{
    if (xTransacaoLocal && xTransacaoServidor)
        Banco::desfazAmbas(*xTransacaoLocal, *xTransacaoServidor);
    // Queries and transactions go before the connections they were made on are removed.
    qrLocal.reset();
    qrLocal2.reset();
    qrServidor.reset();
    xTransacaoLocal.reset();
    xTransacaoServidor.reset();
    if (IdSMTP)
        IdSMTP->desconecta();
    Banco::removeConexao(Banco::kConexaoLocal);
    Banco::removeConexao(Banco::kConexaoServidor);
}

void Globais::defineCores(const QColor &faceBotao)
{
    // xCorGrade is not set here and keeps its initial value.
    xCorCampo = Qt::white;
    xCorFoco = corWindows(15400959);
    xCorFormulario = corWindows(15400959);
    xCorAuxiliar1 = corWindows(14995884);
    xCorAuxiliar2 = corWindows(15921906);
    xCorAuxiliar3 = corWindows(15263976);
    xCorRelatorio = faceBotao;
}
