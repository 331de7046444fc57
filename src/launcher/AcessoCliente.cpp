/*
 * Decides whether the client program may start, and starts it. The normal path checks that the
 * program file exists, makes sure the local counter is usable, compares the installed version with
 * the one on the server and counts starts made with a differing version until the server's limit
 * is passed. An installation with no access user skips that comparison. The local reads and writes
 * share one query object, so each helper closes it before the next one uses it.
 */
#include "launcher/AcessoCliente.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"

#include <QFileInfo>

namespace {

Banco::Consulta &local()
{
    return *Globais::instancia().qrLocal;
}

QString usuarioAcesso()
{
    auto &qr = local();
    qr.sql({QStringLiteral("SELECT USUARIO_ACESSO"), QStringLiteral("  FROM USUARIOS")});
    qr.abre();
    // Takes the first row; no row, or a name made of blanks, gives an empty text, which callers
    // read as "no user yet".
    const QString usuario = qr.eof() ? QString() : qr.texto(QStringLiteral("USUARIO_ACESSO")).trimmed();
    qr.fecha();
    return usuario;
}

// Schema additions the launcher makes on older files; the column may exist.
void adicionaColuna(const QString &ddl)
{
    auto &qr = local();
    // There is no test for the column beforehand: the engine's refusal to add it twice is
    // swallowed here, along with other ErroSistema failures.
    try {
        qr.sql({ddl});
        qr.executa();
    } catch (const ErroSistema &) {
    }
    qr.fecha();
}

} // namespace

AcessoCliente::AcessoCliente(EstadoLancador &estado, PlataformaLancador plataforma)
    : m_estado(estado)
    , m_plataforma(std::move(plataforma))
{
}

int AcessoCliente::leContador()
{
    auto &qr = local();
    qr.sql({QStringLiteral("SELECT ACESSO_OFF"), QStringLiteral("  FROM PARAMETROS")});
    qr.abre();
    const int valor = qr.eof() ? 0 : qr.inteiro(QStringLiteral("ACESSO_OFF"));
    qr.fecha();
    return valor;
}

bool AcessoCliente::garanteContador()
{
    // The column must exist before the SELECT below names it.
    adicionaColuna(QStringLiteral("ALTER TABLE PARAMETROS ADD ACESSO_OFF INTEGER"));
    auto &qr = local();
    qr.sql({QStringLiteral("SELECT ACESSO_OFF"), QStringLiteral("  FROM PARAMETROS")});
    qr.abre();
    const bool nulo = qr.eof() || qr.campoNulo(QStringLiteral("ACESSO_OFF"));
    qr.fecha();
    // In SQL, null + 1 is null, so without this zero the count in verificaVersao would not move.
    // With no row in PARAMETROS the update touches nothing.
    if (nulo) {
        qr.sql({QStringLiteral("UPDATE PARAMETROS SET ACESSO_OFF = 0")});
        qr.executa();
    }
    return true;
}

// Can turn libera to false but does not set it to true, so the caller must pass it in as true.
void AcessoCliente::verificaVersao(bool &libera)
{
    auto &g = Globais::instancia();
    auto &qr = local();
    qr.sql({QStringLiteral("SELECT Atualizacao, Versao"), QStringLiteral("  FROM PARAMETROS")});
    qr.abre();
    if (!qr.eof()) {
        m_estado.xDataUltimaAtualizacao = qr.dataHora(QStringLiteral("Atualizacao"));
        m_estado.sVersaoAtual = qr.texto(QStringLiteral("Versao"));
    }
    qr.fecha();

    // Just a warning: the server is still tried, and its failure is handled below.
    if (!m_plataforma.conectadoInternet())
        Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));

    int permitidos = 0;
    m_estado.sUltimaVersao.clear();
    try {
        VerificaServidor();
        auto &srv = *g.qrServidor;
        srv.sql({QStringLiteral("SELECT CT_VERSAO_CLI, CT_ACESSO_OFF"), QStringLiteral("  FROM CONTROLE")});
        srv.abre();
        if (!srv.eof()) {
            m_estado.sUltimaVersao = srv.texto(QStringLiteral("CT_VERSAO_CLI"));
            permitidos = srv.inteiro(QStringLiteral("CT_ACESSO_OFF"));
        }
        srv.fecha();
    } catch (const ErroSistema &) {
        // The error may come with the query still open. The return leaves libera and the counter
        // untouched, so a server that cannot be reached does not use up a permitted start.
        g.qrServidor->fecha();
        Mensagens::informacao(QStringLiteral("Verificação da versão no servidor não concluída."));
        return;
    }

    const QString atual = m_estado.sVersaoAtual.trimmed();
    const QString ultima = m_estado.sUltimaVersao.trimmed();
    // Versions are compared as text for equality, not order, so an installed version newer than
    // the server's also counts as different. An unknown version on either side skips the policy.
    if (atual.isEmpty() || ultima.isEmpty() || atual == ultima)
        return;
    // Outside any transaction: the count is committed at once and survives the
    // client ending this process.
    qr.sql({QStringLiteral("UPDATE PARAMETROS SET ACESSO_OFF = ACESSO_OFF + 1")});
    qr.executa();
    // The count already includes this start. With permitidos = 3, the third differing start reads
    // 3 and goes on with a warning; the fourth reads 4 and is refused. With 0, the first is
    // refused. AtualizacaoCliente::gravaVersao sets the counter back to 0.
    if (leContador() > permitidos) {
        Mensagens::informacao(
            QStringLiteral("Necessário fazer atualização de versão do sistema para continuar acessando"));
        libera = false;
        return;
    }
    Mensagens::informacao(QStringLiteral("Necessário fazer atualização de versão do sistema"));
}

bool AcessoCliente::iniciaCliente()
{
    // The client ends this process: nothing may stay open or uncommitted.
    fechaConexoesLancador();
    // The connections come back after this call returns, because the launcher's own queries need
    // them again.
    m_plataforma.executaEspera(m_estado.xCmd);
    reabreConexoesLancador();
    return true;
}

bool AcessoCliente::acessar()
{
    if (!QFileInfo(m_estado.xCmd).isFile()) {
        Mensagens::informacao(
            QStringLiteral("Arquivo Cliente.exe não encontrado. Favor atualizar o sistema"));
        return false;
    }
    garanteContador();
    // Without an access user the version check and its counter are passed over.
    if (usuarioAcesso().isEmpty())
        return iniciaCliente();
    bool libera = true;
    verificaVersao(libera);
    if (!libera)
        return false;
    return iniciaCliente();
}

bool AcessoCliente::cargaInicial()
{
    if (usuarioAcesso().isEmpty())
        return false;
    // Comes before the UPDATE below, which names this column.
    adicionaColuna(QStringLiteral("ALTER TABLE USUARIOS ADD INICIAL VARCHAR(1)"));
    if (!Mensagens::confirmacao(QStringLiteral("Confirma Atualização")))
        return false;
    auto &qr = local();
    // There is no WHERE, so all rows of USUARIOS are marked. It has to happen before iniciaCliente
    // closes the connections.
    qr.sql({QStringLiteral("UPDATE USUARIOS"), QStringLiteral("   SET INICIAL = 'T'")});
    qr.executa();
    if (!QFileInfo(m_estado.xCmd).isFile()) {
        Mensagens::informacao(
            QStringLiteral("Arquivo Cliente.exe não encontrado. Favor atualizar o sistema"));
        return false;
    }
    return iniciaCliente();
}

bool AcessoCliente::remoto()
{
    // Only the program of this installation, never one found on the search path
    // or in the current folder.
    const QString programa = m_estado.sPath + nomeExecutavel(QStringLiteral("remoto"));
    // sPath is joined to the name with no separator added, so it must already end in one.
    if (!QFileInfo(programa).isFile()) {
        Mensagens::informacao(
            QStringLiteral("Programa de acesso remoto não encontrado na pasta do sistema."));
        return false;
    }
    m_plataforma.executaEspera(programa);
    return true;
}
