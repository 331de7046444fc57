/*
 * Takes the client from process start to the point where the login can open, leaving its results
 * in the Globais singleton. executa() runs the steps in a fixed order: launcher, settings, local
 * connection, display, then the steps that read or write the local database. A step that returns
 * bool reports its own failure, while the others throw ErroSistema for executa() to show. The
 * database steps share the one query g.qrLocal, so a step reads what it needs and closes the query
 * before the next sets its SQL.
 */
#include "shell/InicioCliente.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "datastore/EsquemaLocal.h"
#include "nebo/Nebo.h"
#include "platform/Maquina.h"

#include <QApplication>
#include <QPalette>

#include <functional>

namespace {

using Mensagens::Tipo;

const QString kErroVariaveis = QStringLiteral("Ocorreu um erro ao Verificar as variáveis do sistema.");

// The column holds a number of digits and the mask is a "0" repeated that many times, so 5 stands
// for "00000".
QString mascara(Banco::Consulta &qr, const char *coluna)
{
    return Replica(QStringLiteral("0"), qr.inteiro(coluna));
}

// Reads the settings row in one attempt; a failure is reported and ends the
// start-up.
bool leParametros(const std::function<void(Globais &, Banco::Consulta &)> &le)
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrLocal;
    try {
        qr.sql({QStringLiteral("SELECT * FROM PARAMETROS")});
        qr.abre();
        // A missing row becomes the same exception as a failed query, so both reach the one
        // handler below and give the user the same message.
        if (qr.eof())
            throw ErroSistema(QStringLiteral("PARAMETROS sem registro"));
        // le() writes straight into the globals, so the fields assigned before a failing read keep
        // their new values.
        le(g, qr);
        qr.fecha();
        return true;
    } catch (const ErroSistema &) {
        // The failure may come after abre(), so the shared query is closed here too, before the
        // message is shown.
        qr.fecha();
        Mensagens::falha(Tipo::Erro, kErroVariaveis);
        return false;
    }
}

} // namespace

InicioCliente::InicioCliente(PlataformaCliente plataforma, QString pastaPrograma)
    : m_plataforma(std::move(plataforma))
    , m_pastaPrograma(std::move(pastaPrograma))
{
}

// The launcher check stays ahead of the try because it needs neither settings nor database. A
// false return means the user has already been told why, either by the step itself or by the
// handler at the end.
bool InicioCliente::executa()
{
    if (!verificaLancador())
        return false;
    try {
        carregaConfiguracao();
        abreConexaoLocal();
        // A start refused by the display checks writes nothing.
        if (!verificaTela())
            return false;
        // Has to precede leEmpresa(), which deciphers EMPRESA_SENHA with g.Criptografa alone and
        // so expects the form written here.
        recifraSegredos();
        gravaVersao();
        leUsuario();
        // The schema is brought up to date before the masks, company and representative are read.
        EsquemaLocal::atualiza(Banco::kConexaoLocal);
        if (!leMascaras())
            return false;
        Globais::instancia().xNomeComputador = Maquina::nomeComputadorGravado(m_plataforma.nomeComputador());
        if (!leEmpresa())
            return false;
        leRepresentante();
        return carregaBitmaps();
    } catch (const ErroSistema &e) {
        // What no step reports itself shows with its own text, as the default
        // error box did.
        Mensagens::erro(e.mensagem());
        return false;
    }
}

// Answers the launcher and screen questions with fixed values and runs the ordinary start-up; the
// other hooks stay as the caller passed them. The mode is set first, so a message from the
// earliest step is already non-interactive, and nothing here switches it back.
bool InicioCliente::executaSemJanela(PlataformaCliente plataforma, const QString &pastaPrograma)
{
    Mensagens::defineModoNaoInterativo(true);
    // Process id 0 still makes a filled optional, so verificaLancador() takes the launcher as
    // found. The stub on the next line goes with it: it keeps that made-up id from reaching the
    // real finalizaProcesso.
    plataforma.procuraLancador = [](const QString &) { return std::optional<qint64>(0); };
    plataforma.finalizaProcesso = [](qint64) { return true; };
    // Passes verificaTela(): 32 is not below 16, and 768 - 28 = 740 is within 1152.
    plataforma.infoTela = [] { return Maquina::InfoTela{32, 1024, 768}; };
    return InicioCliente(std::move(plataforma), pastaPrograma).executa();
}

// An empty optional means no launcher is running, and the start-up ends with the message. The
// result of finalizaProcesso is not looked at, so the start goes on even when the launcher could
// not be ended.
bool InicioCliente::verificaLancador()
{
    const std::optional<qint64> lancador = m_plataforma.procuraLancador(m_pastaPrograma);
    if (!lancador) {
        Mensagens::informacao(QStringLiteral("Para abrir o sistema executar o arquivo Porvenza.exe"));
        return false;
    }
    // Only the launcher that announced itself, never another program of that name.
    m_plataforma.finalizaProcesso(*lancador);
    return true;
}

// Hands kVersao to the globals together with the settings; gravaVersao() and the main window's
// caption take the version from g.xVersao, so this must run before them.
void InicioCliente::carregaConfiguracao()
{
    const Configuracao config = Configuracao::carrega(Configuracao::arquivoPadrao(m_pastaPrograma));
    Globais::instancia().aplicaConfiguracao(config, m_pastaPrograma, QString::fromLatin1(kVersao));
}

// The connections are created before one is opened by name. Only the local one opens here; the
// price gate opens the server connection when it needs it.
void InicioCliente::abreConexaoLocal()
{
    auto &g = Globais::instancia();
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
}

// Both stored secrets are written back in the current cipher's form.
void InicioCliente::recifraSegredos()
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrLocal;
    // Reads one column, deciphers it with Criptografa2 and enciphers it again with Criptografa.
    // The first row is read and the UPDATE has no WHERE clause, so this relies on the table
    // holding a single row.
    const auto recifra = [&](const QStringList &selecao, const QString &coluna, const QString &atualizacao,
                             const QString &parametro) {
        qr.sql(selecao);
        qr.abre();
        // The value is copied out before fecha(), because the same query object then carries the
        // UPDATE. An empty table gives an empty string and takes the early return below.
        const QString guardado = qr.eof() ? QString() : qr.texto(coluna);
        qr.fecha();
        if (guardado.isEmpty())
            return; // nothing to re-encipher: an empty value stays empty, never NULL
        const QString novo = g.Criptografa.TextToCriptoHex(g.Criptografa2.CriptoHexToText(guardado));
        // When the new text equals the stored one there is nothing to change, and the UPDATE is
        // skipped.
        if (novo == guardado)
            return;
        qr.sql({atualizacao});
        qr.param(parametro, novo);
        qr.executa();
    };
    recifra({QStringLiteral("SELECT SENHA"), QStringLiteral("  FROM USUARIOS")}, QStringLiteral("SENHA"),
            QStringLiteral("UPDATE USUARIOS SET SENHA = :Senha"), QStringLiteral("Senha"));
    recifra({QStringLiteral("SELECT EMPRESA_SENHA"), QStringLiteral(" FROM PARAMETROS")},
            QStringLiteral("EMPRESA_SENHA"),
            QStringLiteral("UPDATE PARAMETROS SET EMPRESA_SENHA = :Empresa_Senha"),
            QStringLiteral("Empresa_Senha"));
}

// With no row in PARAMETROS the UPDATE changes nothing and raises no error; leMascaras() is the
// step that then reports the missing row.
void InicioCliente::gravaVersao()
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("UPDATE PARAMETROS"), QStringLiteral("   SET VERSAO = :Versao")});
    qr.param(QStringLiteral("Versao"), g.xVersao);
    qr.executa();
}

bool InicioCliente::verificaTela()
{
    auto &g = Globais::instancia();
    const Maquina::InfoTela tela = m_plataforma.infoTela();
    // A depth of exactly 16 passes. This test returns first, so the two screen-size globals are
    // set only when the colour depth is sufficient.
    if (tela.profundidadeCor < 16) {
        Mensagens::aviso(QStringLiteral("Para melhor visualização do sistema, é necessário qualidade da cor\n"
                                        "superior ou igual a 16 bits"));
        return false;
    }
    // The stored height is 28 less than the screen's, so 768 becomes 740; the width is kept whole.
    g.xAlturaTela = tela.altura - 28;
    g.xLarguraTela = tela.largura;
    if (g.xAlturaTela > 1152) {
        Mensagens::aviso(
            QStringLiteral("Para melhor visualização do sistema, é necessário resolução da tela\n"
                           "inferior ou igual a 1152 x 864 pixels"));
        return false;
    }
    return true;
}

// Code 0 stands for no user yet. A database error is not caught here and goes up to executa().
void InicioCliente::leUsuario()
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT Usuario"), QStringLiteral("  FROM USUARIOS")});
    qr.abre();
    g.xCodigoCliente = qr.eof() ? 0 : qr.inteiro(QStringLiteral("Usuario")); // empty in a new file
    qr.fecha();
}

// The masks are built from the row's digit counts, whereas xFormatoDocumento and xEmpresaAtividade
// get fixed values that do not depend on the row.
bool InicioCliente::leMascaras()
{
    return leParametros([](Globais &g, Banco::Consulta &qr) {
        g.xFormatoCli = mascara(qr, "DIG_COD_CLI");
        g.xFormatoRep = mascara(qr, "DIG_COD_REP");
        g.xFormatoTra = mascara(qr, "DIG_COD_TRA");
        g.xFormatoPro = mascara(qr, "DIG_COD_PRO");
        g.xFormatoPed = mascara(qr, "DIG_COD_PED");
        g.xFormatoConPgto = mascara(qr, "DIG_COD_CON_PGTO");
        g.xFormatoDocumento.clear();
        g.xEmpresaAtividade = QStringLiteral("Distribuidora de Auto-Peças.");
    });
}

// Static and working only on the globals, so it can be called again later without an
// InicioCliente. An ErroSistema during the read is caught in leParametros() and comes back as
// false.
bool InicioCliente::leEmpresa()
{
    return leParametros([](Globais &g, Banco::Consulta &qr) {
        g.xEmpresaNome = qr.texto("EMPRESA_NOME");
        g.xEmpresaRazao = qr.texto("EMPRESA_RAZAO");
        g.xEmpresaCidade = qr.texto("EMPRESA_CIDADE");
        g.xEmpresaUf = qr.texto("EMPRESA_UF");
        g.xEmpresaBairro = qr.texto("EMPRESA_BAIRRO");
        g.xEmpresaCep = qr.texto("EMPRESA_CEP");
        g.xEmpresaFone = qr.texto("EMPRESA_FONE1");
        g.xEmpresaFax = qr.texto("EMPRESA_FAX");
        g.xEmpresaEmail = qr.texto("EMPRESA_EMAIL");
        g.xEmpresaEndereco = qr.texto("EMPRESA_ENDERECO");
        g.xEmpresaSite = qr.texto("EMPRESA_SITE");
        g.xMensagemVendas = qr.textoBlob("MSG_VENDAS");
        g.xMensagemVendasRep = qr.textoBlob("MSG_VENDAS_REP");
        g.xEmpresaHost = qr.texto("EMPRESA_HOST");
        g.xDiasAtrasoTitulo = qr.inteiro("DIAS_ATRASO_TITULO");
        // Filled from the column CEP, which is separate from the EMPRESA_CEP read above.
        g.xCodFat = qr.texto("CEP");
        g.xDescMax = qr.texto("DESC_MAX");
        // The global holds the deciphered text, while the database keeps the enciphered one.
        g.xEmpresaSenha = g.Criptografa.CriptoHexToText(qr.texto("EMPRESA_SENHA"));
        g.xPortaSmtp = qr.inteiro("N_PORTA_SMTP");
        g.xAutenticaSmtp = qr.texto("AUTENTICA_SMTP");
        g.xConexaoSeguraSmtp = qr.texto("CONEXAO_SEGURA_SMTP");
        g.xMetodoConexaoSmtp = qr.texto("METODO_CONEXAO_SEGURA_SMTP");
        g.xModoConexaoSmtp = qr.texto("MODO_CONEXAO_SEGURA_SMTP");
        g.xEmpresaAtividade = QStringLiteral("Distribuidora de Auto-Peças.");
    });
}

// Follows leUsuario(): the first row counts, an empty table gives 0, and errors go up to
// executa().
void InicioCliente::leRepresentante()
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT Representante"), QStringLiteral("  FROM REPRESENTANTES")});
    qr.abre();
    g.xCodigoRepresentante = qr.eof() ? 0 : qr.inteiro(QStringLiteral("Representante"));
    qr.fecha();
}

// Copies the named images into the pixmaps of the globals. QPixmap and the palette need a running
// GUI application, so this holds for the start without windows as well.
bool InicioCliente::carregaBitmaps()
{
    auto &g = Globais::instancia();
    // One row per image: where it goes, its name, and whether ImageIcon or ImageBmp looks it up. A
    // new image needs a row here and its pixmap in the globals.
    struct Bitmap {
        QPixmap *destino;
        const char16_t *nome;
        bool icone;
    };
    const Bitmap bitmaps[] = {
        {&g.bmpUsuario, u"Usuario", true},
        {&g.bmpLupa, u"Lupa", true},
        {&g.bmpSetaUp, u"SetaUp", true},
        {&g.bmpSetaDown, u"SetaDown", true},
        {&g.bmpMais, u"Mais", true},
        {&g.bmpMenos, u"Menos", true},
        {&g.bmpMaisA, u"MaisA", true},
        {&g.bmpMenosA, u"MenosA", true},
        {&g.bmpMaisV, u"MaisV", true},
        {&g.bmpMenosV, u"MenosV", true},
        {&g.bmpConsultaTop, u"Consulta_Top", false},
        {&g.bmpConsultaLeft, u"Consulta_Left", false},
        {&g.bmpConsultaLeftBottom, u"Consulta_Left_Bottom", false},
        {&g.bmpConsultaBottomRight, u"Consulta_Bottom_Right", false},
        {&g.bmpResultadoPesquisa, u"Resultado_Pesquisa", false},
        {&g.bmpBarraDivisao, u"Barra_Divisao", false},
        {&g.bmpLogoRelatorio, u"Logo_Relatorio", false},
    };
    for (const Bitmap &b : bitmaps) {
        const NeboBitmap *imagem = b.icone ? ImageIcon(b.nome) : ImageBmp(b.nome);
        // The first name not found ends the start-up; pixmaps loaded before it stay in place.
        if (!imagem) {
            Mensagens::falha(Tipo::Erro,
                             QStringLiteral("Ocorreu um erro ao carregar os bitmaps do sistema."));
            return false;
        }
        *b.destino = QPixmap::fromImage(neboImagem(imagem));
    }
    g.defineCores(QApplication::palette().color(QPalette::Button));
    return true;
}
