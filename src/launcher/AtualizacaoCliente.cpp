/*
 * Updates an installed client, or empties its local tables when the server flags it. The checks
 * run first and fill the shared state with credentials, customer and versions; then a local and a
 * server transaction open together and cover all that follows. An update runs the server's
 * scripts, fetches and verifies files in a temporary folder, records the access and the new
 * version, swaps the files and commits last. Steps stop the flow by throwing, and executa turns
 * each kind of exception into a rollback and the right display. InstalacaoArquivos keeps the
 * replaced files so that a late failure can put them back.
 */
#include "launcher/AtualizacaoCliente.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/ProcessaEventos.h"
#include "platform/AssinaturaPacote.h"
#include "platform/FtpCliente.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>

namespace {

const QString kSuporteLancador = QStringLiteral("Entre em contato com o nosso suporte");
const QString kPacote = QStringLiteral("Cliente.zip");

// A step that showed its own messages: the flow rolls back and stops quietly.
struct EtapaInterrompida {};

// The package check refused the update: the flow rolls back and the reason
// stays on the status label with the launcher's other status texts.
struct PacoteRecusado {
    QString mensagem;
};

// The file of that name in `pasta` whatever the case of its letters (an exact
// match first); empty when there is none.
QString procuraSemCaixa(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    if (QFileInfo(dir.filePath(nome)).isFile())
        return dir.filePath(nome);
    // Where several names differ only in case, the first one listed is taken.
    const QStringList todos = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &encontrado : todos) {
        if (encontrado.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(encontrado);
    }
    return {};
}

// The messages are shown before the throw, because executa catches EtapaInterrompida without
// showing anything.
[[noreturn]] void interrompe(const QStringList &mensagens)
{
    for (const QString &m : mensagens)
        Mensagens::informacao(m);
    throw EtapaInterrompida{};
}

Banco::Consulta &local()
{
    return *Globais::instancia().qrLocal;
}

Banco::Consulta &servidor()
{
    return *Globais::instancia().qrServidor;
}

// The statements would end or replace the update's own transaction.
bool controlaTransacao(const QString &script)
{
    // Anchored at the start and closed by a word boundary: "  commit work" matches, while "SET
    // TERM" or a name such as COMMITTED does not.
    static const QRegularExpression inicio(
        QStringLiteral("^\\s*(COMMIT|ROLLBACK|SET\\s+TRANSACTION|SAVEPOINT|RELEASE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return inicio.match(script).hasMatch();
}

ContaFtpConexao contaAtualizacao()
{
    const auto &config = Globais::instancia().configuracao;
    ContaFtpConexao conta;
    conta.host = config.ftp.host.trimmed();
    conta.usuario = config.ftp.usuario;
    conta.senha = config.ftp.senha;
    // "host:porta" in the settings reaches a server on another port.
    const int doisPontos = conta.host.lastIndexOf(u':');
    // Exactly one colon is required, so a bare IPv6 address is not cut in two, and it may not come
    // first, which would leave no host.
    if (doisPontos > 0 && conta.host.count(u':') == 1) {
        bool ok = false;
        const int porta = conta.host.mid(doisPontos + 1).toInt(&ok);
        // "servidor:2121" gives host "servidor" and porta 2121. With a port that is not a number
        // from 1 to 65535, the text stays whole as the host and porta keeps its default.
        if (ok && porta > 0 && porta < 65536) {
            conta.porta = porta;
            conta.host = conta.host.left(doisPontos);
        }
    }
    return conta;
}

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroSistema(QStringLiteral("Arquivo não localizado: ") + caminho);
    return f.readAll();
}

} // namespace

AtualizacaoCliente::AtualizacaoCliente(EstadoLancador &estado, PlataformaLancador plataforma,
                                       PainelLancador painel)
    : m_estado(estado)
    , m_plataforma(std::move(plataforma))
    , m_painel(std::move(painel))
{
}

void AtualizacaoCliente::status(const QString &texto)
{
    // The text is kept in the state because acrescentaStatus builds on it: "Autenticando Cliente:"
    // becomes "Autenticando Cliente: OK". The panel's callback may be unset.
    m_estado.textoStatus = texto;
    if (m_painel.status)
        m_painel.status(texto);
}

void AtualizacaoCliente::acrescentaStatus(const QString &texto)
{
    status(m_estado.textoStatus + texto);
}

void AtualizacaoCliente::progresso(int valor, int maximo, bool visivel)
{
    if (m_painel.progresso)
        m_painel.progresso(valor, maximo, visivel);
}

// Works in two stages. Failures in the checks need no rollback, since the transactions are not yet
// started here; from there on, each catch undoes both databases before it touches the display.
AtualizacaoCliente::Resultado AtualizacaoCliente::executa()
{
    if (!m_plataforma.conectadoInternet()) {
        Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));
        Mensagens::informacao(QStringLiteral("Necessário conexão com Internet para prosseguir"));
        return Resultado::Parado;
    }
    auto &g = Globais::instancia();
    try {
        // The order matters: verificaPermissao reads the credentials and reaches the server,
        // autentica uses both, and confirmaVersao then asks the server for its version. The first
        // false stops the rest, and that step has already told the user why.
        if (!verificaPermissao() || !autentica() || !confirmaVersao())
            return Resultado::Parado;
    } catch (const ErroSistema &e) {
        local().fecha();
        servidor().fecha();
        status(QString());
        Mensagens::erro(e.mensagem());
        return Resultado::Parado;
    }

    try {
        // A transaction may already be active at this point; it is then reused rather than started
        // twice.
        if (!g.xTransacaoLocal->ativa())
            g.xTransacaoLocal->inicia();
        if (!g.xTransacaoServidor->ativa())
            g.xTransacaoServidor->inicia();
        // autentica set this flag from the customer's row, so it is current for this run.
        return m_estado.xApagaInfNotebook ? apaga() : atualiza();
    } catch (const EtapaInterrompida &) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
    } catch (const PacoteRecusado &recusa) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        local().fecha();
        servidor().fecha();
        progresso(0, 100, false);
        // The reason is written after the bar is hidden and the function returns here, because the
        // shared ending below would clear the label.
        status(recusa.mensagem);
        return Resultado::Parado;
    } catch (const ErroSistema &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        Mensagens::erro(e.mensagem());
    }
    // Reached after EtapaInterrompida and ErroSistema; a step may have thrown with a query still
    // open.
    local().fecha();
    servidor().fecha();
    progresso(0, 100, false);
    status(QString());
    return Resultado::Parado;
}

bool AtualizacaoCliente::verificaPermissao()
{
    auto &qr = local();
    qr.sql({QStringLiteral("SELECT USUARIO FROM USUARIOS")});
    qr.abre();
    // No row counts as user 0, which is refused like any number that is not positive.
    const int usuario = qr.eof() ? 0 : qr.inteiro(QStringLiteral("USUARIO"));
    qr.fecha();
    if (usuario <= 0) {
        Mensagens::informacao(QStringLiteral("Atualização de versão não autorizada"));
        Mensagens::informacao(QStringLiteral("Necessário Entrar no Sistema e fazer a instalação inicial "));
        return false;
    }
    qr.sql({QStringLiteral("SELECT PRODUTO FROM PRODUTOS")});
    qr.abre();
    // One product row is enough; an empty table means the installation has not been loaded yet.
    const bool semProdutos = qr.eof();
    qr.fecha();
    if (semProdutos) {
        Mensagens::informacao(QStringLiteral("Atualização de versão não autorizada"));
        Mensagens::informacao(QStringLiteral("Acesso não permitido"));
        return false;
    }
    // The server is contacted only after both local tests pass, so a refused installation does not
    // open that connection.
    qr.sql({QStringLiteral("SELECT USUARIO_ACESSO, SENHA"), QStringLiteral("  FROM USUARIOS")});
    qr.abre();
    m_estado.xUsuario = qr.texto(QStringLiteral("USUARIO_ACESSO"));
    m_estado.xSenha = qr.texto(QStringLiteral("SENHA"));
    qr.fecha();
    VerificaServidor();
    return true;
}

bool AtualizacaoCliente::autentica()
{
    status(QStringLiteral("Autenticando Cliente:"));
    auto &qr = servidor();
    qr.sql(
        {QStringLiteral("SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_SEQCLI, c.USUARIO_ACESSO, c.SENHA,"),
         QStringLiteral("       c.CL_MSG_VENDAS, c.PEDIDO_SRV, c.PEDIDO_ITEM_SRV, c.APAGA_INF_NOTEBOOK,"),
         QStringLiteral("       c.Representante, v.VD_NOMVEN, c.CL_CODFAT"),
         QStringLiteral("  FROM CADCLI c"),
         QStringLiteral("  LEFT JOIN CADVEN v ON (c.Representante = v.Representante)"),
         QStringLiteral(" WHERE c.USUARIO_ACESSO = :Usuario"), QStringLiteral("   AND c.SENHA = :Senha")});
    qr.param(QStringLiteral("Usuario"), m_estado.xUsuario);
    qr.param(QStringLiteral("Senha"), m_estado.xSenha);
    qr.abre();
    // An empty stored password never matches: the installation is not registered.
    if (qr.eof() || m_estado.xSenha.isEmpty()) {
        qr.fecha();
        Mensagens::informacao(QStringLiteral("Usuário ou Senha não localizado"));
        Mensagens::informacao(QStringLiteral("Tente novamente"));
        status(QString());
        return false;
    }
    // Anything but "T", null or blank included, leads to the normal update.
    m_estado.xApagaInfNotebook =
        qr.texto(QStringLiteral("APAGA_INF_NOTEBOOK")).trimmed() == QLatin1String("T");
    m_estado.sUsuarioID = qr.inteiro(QStringLiteral("Cliente"));
    // From here on the state holds the values as the server stores them, not as the local table
    // had them.
    m_estado.xUsuario = qr.texto(QStringLiteral("USUARIO_ACESSO"));
    m_estado.sUsuarioNome = qr.texto(QStringLiteral("CL_RAZAO"));
    m_estado.xSenha = qr.texto(QStringLiteral("SENHA"));
    qr.fecha();
    acrescentaStatus(QStringLiteral(" OK"));
    return true;
}

bool AtualizacaoCliente::confirmaVersao()
{
    auto &qr = local();
    qr.sql({QStringLiteral("SELECT VERSAO"), QStringLiteral("  FROM PARAMETROS")});
    qr.abre();
    m_estado.sVersaoAtual = qr.eof() ? QString() : qr.texto(QStringLiteral("VERSAO"));
    qr.fecha();
    // The client may have changed the installed version since the window opened.
    if (m_painel.titulo)
        m_painel.titulo(tituloLancador(m_estado.sVersaoAtual));
    auto &srv = servidor();
    srv.sql({QStringLiteral("SELECT CT_VERSAO_CLI"), QStringLiteral("  FROM CONTROLE")});
    srv.abre();
    // This value is what gravaVersao later stores as the installed version, so it must be read
    // before atualiza runs.
    m_estado.sUltimaVersao = srv.eof() ? QString() : srv.texto(QStringLiteral("CT_VERSAO_CLI"));
    srv.fecha();
    // Equal versions do not block the update: the user can confirm and install the same one again.
    if (m_estado.sVersaoAtual == m_estado.sUltimaVersao) {
        Mensagens::informacao(QStringLiteral("Versão já atualizada"));
        if (!Mensagens::confirmacao(QStringLiteral("Deseja realmente atualizar"))) {
            status(QString());
            return false;
        }
    }
    return true;
}

AtualizacaoCliente::Resultado AtualizacaoCliente::apaga()
{
    auto &g = Globais::instancia();
    // Items before their heads, so no row is left pointing at a deleted one.
    const std::pair<const char *, int> tabelas[] = {
        {"PRODUTOS", 10},        {"CLIENTES", 20},           {"PEDIDOS_ITENS", 30},
        {"PEDIDOS", 40},         {"PEDIDOS_HISTORICO", 50},  {"DOCUMENTOS", 60},
        {"TRANSPORTADORAS", 80}, {"CONCORRENTES_ITENS", 84}, {"CONCORRENTES", 87},
    };
    auto &qr = *g.qrLocal2;
    for (const auto &[tabela, posicao] : tabelas) {
        progresso(posicao, 100, true);
        // A table that cannot be emptied, or is absent from an older file, is passed over so that
        // the others are still cleared.
        try {
            qr.sql({QStringLiteral("DELETE FROM ") + QLatin1String(tabela)});
            qr.executa();
        } catch (const ErroSistema &) {
        }
        qr.fecha();
        processaEventos();
    }
    progresso(90, 100, true);
    try {
        // The date must be read first, because gravaAcesso writes xDataServer into its row.
        leDataServidor();
        gravaAcesso(QStringLiteral("Bloqueado ao atualizar versão: ") + m_estado.sUltimaVersao);
    } catch (const ErroSistema &) {
        servidor().fecha();
        // The throw makes executa roll back, so the tables are not left emptied without an access
        // record on the server.
        interrompe({QStringLiteral("Data de Atualização no Servidor não concluída"), kSuporteLancador});
    }
    // The deletes and the server's access row are confirmed together, as the last database step.
    Banco::confirmaLocalServidor(*g.xTransacaoLocal, *g.xTransacaoServidor);
    acrescentaStatus(QStringLiteral(" OK."));
    progresso(100, 100, true);
    return Resultado::Apagado;
}

void AtualizacaoCliente::executaScripts()
{
    auto &srv = servidor();
    // ATUALIZACAO_EXTERNO has no key to sort by: the rows run in the order the
    // server returns them.
    srv.sql({QStringLiteral("SELECT ARQUIVO"), QStringLiteral("  FROM ATUALIZACAO_EXTERNO"),
             QStringLiteral(" WHERE ATUALIZACAO = 'Cliente' AND TIPO = 'script'")});
    srv.abre();
    // All texts are gathered and the server query closed before the first one runs, so its result
    // set is not held open while the local database changes.
    QStringList scripts;
    for (; !srv.eof(); srv.proximo())
        scripts << srv.textoBlob(QStringLiteral("ARQUIVO"));
    srv.fecha();
    auto &qr = *Globais::instancia().qrLocal2;
    for (const QString &script : scripts) {
        m_estado.xScript = script;
        // Transaction control is skipped because a COMMIT here would confirm earlier scripts
        // before the files are verified, and executa could no longer undo them.
        if (script.trimmed().isEmpty() || controlaTransacao(script))
            continue;
        try {
            // The whole text goes to the engine as a single statement; it is not divided at
            // semicolons.
            qr.sql({script});
            qr.executa();
        } catch (const ErroSistema &) {
            // A statement that fails is skipped; the next one runs.
        }
        qr.fecha();
        processaEventos();
    }
}

QStringList AtualizacaoCliente::listaDownloads()
{
    auto &srv = servidor();
    srv.sql({QStringLiteral("SELECT ARQUIVO"), QStringLiteral("  FROM ATUALIZACAO_EXTERNO"),
             QStringLiteral(" WHERE ATUALIZACAO = 'Cliente' AND TIPO = 'download'")});
    srv.abre();
    QStringList nomes;
    for (; !srv.eof(); srv.proximo())
        nomes << srv.textoBlob(QStringLiteral("ARQUIVO")).trimmed();
    srv.fecha();
    QStringList arquivos;
    for (const QString &nome : nomes) {
        // These names are joined to local and remote paths, so one refused name stops the whole
        // update instead of being left out.
        if (!nomeArquivoSeguro(nome))
            interrompe({QStringLiteral("Nome de arquivo inválido na lista de atualização: ") + nome,
                        QStringLiteral("A atualização foi interrompida."), kSuporteLancador});
        // Signatures come with their files.
        if (nome.endsWith(QStringLiteral(".sig"), Qt::CaseInsensitive) || arquivos.contains(nome))
            continue;
        arquivos << nome;
    }
    return arquivos;
}

void AtualizacaoCliente::baixaArquivos(const QStringList &nomes, const QString &pastaBaixados)
{
    const QString chave = Globais::instancia().configuracao.chavePublicaPacote;
    // Tested before connecting, since nothing fetched could be verified without the key. With no
    // files to fetch, the key is left to the package check.
    if (!nomes.isEmpty() && chave.isEmpty())
        throw PacoteRecusado{QStringLiteral("Chave pública de verificação de pacotes não configurada. "
                                            "A atualização foi interrompida.")};
    FtpCliente ftp;
    ftp.configura(contaAtualizacao());
    status(QStringLiteral("Acessando servidor:"));
    const QString pastaRemota = QStringLiteral("Web/") + m_estado.sEmpresa + QStringLiteral("/cliente");
    ftp.lista(pastaRemota); // the folder answers: connected
    acrescentaStatus(QStringLiteral(" OK"));
    for (const QString &nome : nomes) {
        m_estado.xArquivo = nome;
        status(QStringLiteral("Atualizando: ") + nome);
        progresso(0, 100, true);
        for (const QString &arquivo : {nome, nome + QStringLiteral(".sig")}) {
            ftp.baixa(pastaRemota + u'/' + arquivo, pastaBaixados + u'/' + arquivo,
                      [this](qint64 recebidos, qint64 total) {
                          // When the size is unknown, the bytes received stand in for the total
                          // and the bar shows full; the minimum of 1 avoids dividing by zero
                          // before the first byte.
                          const qint64 maximo = total > 0 ? total : qMax<qint64>(recebidos, 1);
                          const double fracao = double(recebidos) / double(maximo);
                          // Sizes are 64-bit and the panel takes int, hence the fixed scale of
                          // 1000: 512 of 2048 bytes gives 0.25, shown as 250.
                          progresso(int(fracao * 1000), 1000, true);
                          processaEventos();
                      });
        }
        // Only a file that passed the check may take an installed one's place.
        const QString caminho = pastaBaixados + u'/' + nome;
        // Checked right after its own download, so a refused file ends the run before the next one
        // is fetched.
        if (!AssinaturaPacote::verifica(leArquivo(caminho), leArquivo(caminho + QStringLiteral(".sig")),
                                        chave))
            throw PacoteRecusado{QStringLiteral("Assinatura inválida do arquivo ") + nome +
                                 QStringLiteral(". A atualização foi interrompida.")};
    }
    status(QStringLiteral("Atualização OK"));
}

void AtualizacaoCliente::preparaPacote(const QStringList &nomes, const QString &pastaBaixados,
                                       const QString &pastaPacote)
{
    // A package fetched now, or else the one already beside the programs.
    const QString origem =
        nomes.contains(kPacote, Qt::CaseInsensitive) ? pastaBaixados : QDir(m_estado.sPath).absolutePath();
    // The search ignores case because the list may spell the name differently from kPacote, and
    // the file was saved under the list's spelling.
    const QString pacote = procuraSemCaixa(origem, kPacote);
    if (pacote.isEmpty())
        throw PacoteRecusado{QStringLiteral("Arquivo não localizado: ") +
                             QDir::toNativeSeparators(origem + u'/' + kPacote)};
    // Built from the name really found, so the signature is looked for beside that file, again in
    // any case.
    QString assinatura = procuraSemCaixa(origem, QFileInfo(pacote).fileName() + QStringLiteral(".sig"));
    if (assinatura.isEmpty())
        assinatura = pacote + QStringLiteral(".sig");
    try {
        AssinaturaPacote::verificaEDescompacta(
            pacote, assinatura, Globais::instancia().configuracao.chavePublicaPacote, pastaPacote);
    } catch (const ErroSistema &e) {
        // Rethrown as a refusal so that executa leaves the reason on the status label instead of
        // opening an error message.
        throw PacoteRecusado{e.mensagem()};
    }
}

void AtualizacaoCliente::leDataServidor()
{
    auto &qr = servidor();
    // RDB$DATABASE holds exactly one row in Firebird, so this yields one timestamp, taken from the
    // server's clock rather than this computer's.
    qr.sql({QStringLiteral("SELECT current_timestamp as Data from rdb$database")});
    qr.abre();
    m_estado.xDataServer = qr.dataHora(QStringLiteral("Data"));
    qr.fecha();
}

// leDataServidor must have run before, as the row's date comes from xDataServer.
void AtualizacaoCliente::gravaAcesso(const QString &obs)
{
    auto &qr = servidor();
    qr.sql(
        {QStringLiteral("INSERT INTO CADVEN_ACESSO"),
         QStringLiteral("  (REPRESENTANTE, DATA, QTDE_PEDIDOS, VERSAO, OBS, NOME_COMPUTADOR, CLIENTE,"),
         QStringLiteral("   V_PRODUTOS, TIPO)"), QStringLiteral("VALUES"),
         QStringLiteral("  (:Representante, :Data, 0, :Versao, :Obs, :Nome_Computador, :Cliente, 0, 'C')")});
    qr.param(QStringLiteral("Representante"), m_estado.sRepresentanteID);
    qr.param(QStringLiteral("Data"), m_estado.xDataServer);
    qr.param(QStringLiteral("Versao"), kVersaoLancador);
    // The note is cut to 100 characters, so a long version text shortens the note instead of
    // growing past that length.
    qr.param(QStringLiteral("Obs"), obs.left(100));
    qr.param(QStringLiteral("Nome_Computador"), m_estado.sNomeComputador);
    qr.param(QStringLiteral("Cliente"), m_estado.sUsuarioID);
    qr.executa();
    qr.fecha();
}

void AtualizacaoCliente::gravaVersao()
{
    auto &qr = *Globais::instancia().qrLocal2;
    // Also clears the count of outdated starts that AcessoCliente keeps, so the next version
    // change begins with the full allowance.
    qr.sql({QStringLiteral("UPDATE PARAMETROS"), QStringLiteral(" SET VERSAO = :Versao, ACESSO_OFF = 0")});
    qr.param(QStringLiteral("Versao"), m_estado.sUltimaVersao);
    qr.executa();
    qr.fecha();
}

AtualizacaoCliente::Resultado AtualizacaoCliente::atualiza()
{
    auto &g = Globais::instancia();
    // Runs inside the open local transaction, before any download.
    executaScripts();
    const QStringList nomes = listaDownloads();

    // Everything is fetched and unpacked beside the programs first; the
    // installed files change only once every check has passed.
    QTemporaryDir preparo(m_estado.sPath + QStringLiteral(".atualizacao-XXXXXX"));
    if (!preparo.isValid())
        throw ErroSistema(QStringLiteral("Não foi possível preparar a pasta de atualização em ") +
                          m_estado.sPath);
    const QString baixados = preparo.filePath(QStringLiteral("baixados"));
    const QString pacote = preparo.filePath(QStringLiteral("pacote"));
    QDir().mkpath(baixados);
    QDir().mkpath(pacote);

    // Both steps write only under the temporary folder; a refusal here leaves the installed files
    // untouched.
    baixaArquivos(nomes, baixados);
    preparaPacote(nomes, baixados, pacote);

    status(QStringLiteral("Verificando Data de Atualização:"));
    try {
        leDataServidor();
    } catch (const ErroSistema &) {
        servidor().fecha();
        interrompe({QStringLiteral("Verificação da Data de Atualização não concluída"), kSuporteLancador});
    }
    try {
        // Written before the files change but not yet confirmed, so a later failure takes this row
        // back with the rollback.
        gravaAcesso(QStringLiteral("Atualização versão: ") + m_estado.sUltimaVersao);
    } catch (const ErroSistema &) {
        servidor().fecha();
        interrompe({QStringLiteral("Data de Atualização no Servidor não concluída"), kSuporteLancador});
    }
    // The version is recorded in the same local transaction and becomes final only with the commit
    // after the installation.
    try {
        gravaVersao();
    } catch (const ErroSistema &) {
        g.qrLocal2->fecha();
        interrompe({QStringLiteral("Atualização do campo versao não concluído"), kSuporteLancador});
    }

    InstalacaoArquivos instalacao(QDir(m_estado.sPath).absolutePath(),
                                  preparo.filePath(QStringLiteral("reserva")));
    try {
        // The fetched Cliente.zip and its signature are installed as well, which puts them where
        // preparaPacote looks when a later list does not name the package.
        instalacao.instala(baixados);
        instalacao.instala(pacote);
        // The commit comes after the file swap because renamed files can still be put back, while
        // a confirmed transaction cannot be undone.
        Banco::confirmaLocalServidor(*g.xTransacaoLocal, *g.xTransacaoServidor);
    } catch (...) {
        // Needed when the commit throws. If instala threw, it has already restored and emptied its
        // lists, and this second call does nothing.
        instalacao.restaura();
        throw;
    }
    status(QString());
    progresso(0, 100, false);
    Mensagens::informacao(QStringLiteral("Atualização executada com sucesso"));
    return Resultado::Atualizado;
}

// One object serves several calls to instala: its lists add up, so restaura undoes all of them
// together.
InstalacaoArquivos::InstalacaoArquivos(QString destino, QString reserva)
    : m_destino(std::move(destino))
    , m_reserva(std::move(reserva))
{
}

void InstalacaoArquivos::instala(const QString &origem)
{
    // Hidden and system files are included because QDir::Files alone would skip them.
    QDirIterator it(origem, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        // Keeps the subfolder: "lib/a.dat" under origem goes to "lib/a.dat" under the destination,
        // and its old copy to the same place in the reserve.
        const QString relativo = QDir(origem).relativeFilePath(arquivo);
        const QString alvo = m_destino + u'/' + relativo;
        const QString guardado = m_reserva + u'/' + relativo;
        bool ok = QDir().mkpath(QFileInfo(alvo).absolutePath());
        if (ok && QFileInfo::exists(alvo)) {
            // A program fetched over FTP keeps the right to run of the one it replaces.
            const QFileDevice::Permissions execucao =
                QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser;
            // Execute bits are added and none are taken away: a new file with mode 0644 replacing
            // one with 0755 becomes 0755.
            QFile::setPermissions(arquivo,
                                  QFile::permissions(arquivo) | (QFile::permissions(alvo) & execucao));
            // Moving the old file away also clears the name, since QFile::rename does not
            // overwrite. It is listed only once it is really in the reserve, so restaura does not
            // delete a file it cannot put back.
            ok = QDir().mkpath(QFileInfo(guardado).absolutePath()) && QFile::rename(alvo, guardado);
            if (ok)
                m_substituidos << relativo;
        } else if (ok) {
            // Listed before the move; if the move fails, removing a file that is not there does no
            // harm.
            m_novos << relativo;
        }
        if (!ok || !QFile::rename(arquivo, alvo)) {
            // Undoes the files already swapped, not just this one, before the error reaches the
            // caller.
            restaura();
            throw ErroSistema(QStringLiteral("Não foi possível instalar o arquivo ") + relativo +
                              QStringLiteral(". Os arquivos anteriores foram mantidos."));
        }
    }
}

void InstalacaoArquivos::restaura()
{
    // New files have no older copy, so they are just deleted; folders created for them stay.
    for (const QString &relativo : std::as_const(m_novos))
        QFile::remove(m_destino + u'/' + relativo);
    for (const QString &relativo : std::as_const(m_substituidos)) {
        const QString alvo = m_destino + u'/' + relativo;
        // The new file must go first, because QFile::rename fails when the target exists.
        QFile::remove(alvo);
        QFile::rename(m_reserva + u'/' + relativo, alvo);
    }
    // Empty lists make a second call harmless, which atualiza relies on.
    m_novos.clear();
    m_substituidos.clear();
}
