#include "support/TiposTransacao.h"

#include "common/Banco.h"
#include "support/AmbienteTeste.h"

namespace TiposTransacao {

namespace {
const QString kTipo = QStringLiteral("MON$ISOLATION_MODE || '/' || MON$READ_ONLY || '/' || MON$LOCK_TIMEOUT");
}

void observa(const QString &conexao, const QString &tabela)
{
    using AmbienteTeste::executaSql;
    const bool existe = AmbienteTeste::valorSql(conexao, "SELECT COUNT(*) FROM RDB$RELATIONS "
                                                         "WHERE RDB$RELATION_NAME = 'TIPOS_TRANSACAO'")
                            .toInt() > 0;
    if (!existe)
        executaSql(conexao,
                   "CREATE TABLE TIPOS_TRANSACAO (TABELA VARCHAR(31), SEQ INTEGER, TIPO VARCHAR(40))");
    // What other writers left before (a fixture refilling the table).
    executaSql(conexao, "DELETE FROM TIPOS_TRANSACAO WHERE TABELA = :T", {{"T", tabela}});
    // The note is written in an autonomous transaction so that it stays even
    // when the flow rolls back, and once per transaction (a context variable
    // of the transaction remembers it).
    executaSql(conexao, QStringLiteral(
                            "CREATE OR ALTER TRIGGER TIPOS_%1 FOR %1 ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                            "POSITION 32000 AS "
                            "DECLARE T BIGINT; "
                            "BEGIN "
                            "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TIPO_%1') IS NULL) THEN BEGIN "
                            "    RDB$SET_CONTEXT('USER_TRANSACTION', 'TIPO_%1', '1'); "
                            "    T = CURRENT_TRANSACTION; "
                            "    IN AUTONOMOUS TRANSACTION DO "
                            "      INSERT INTO TIPOS_TRANSACAO (TABELA, SEQ, TIPO) "
                            "        SELECT '%1', (SELECT COUNT(*) FROM TIPOS_TRANSACAO), %2 "
                            "          FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :T; "
                            "  END "
                            "END")
                            .arg(tabela, kTipo));
}

QStringList vistos(const QString &conexao, const QString &tabela)
{
    Banco::Consulta qr(conexao);
    qr.sql({QStringLiteral("SELECT TIPO FROM TIPOS_TRANSACAO WHERE TABELA = :T ORDER BY SEQ")});
    qr.param(QStringLiteral("T"), tabela);
    qr.abre();
    QStringList tipos;
    for (; !qr.eof(); qr.proximo()) {
        const QString tipo = qr.texto(QStringLiteral("TIPO"));
        if (!tipos.contains(tipo))
            tipos << tipo;
    }
    qr.fecha();
    return tipos;
}

QStringList abertas(const QString &conexao)
{
    // Read from an attachment of its own in a fresh transaction: the engine
    // keeps one picture of MON$ per transaction, and the connection's own
    // reading transaction lives long.
    const QVariant anexo = AmbienteTeste::valorSql(conexao, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    const Fb::Acesso acesso = Banco::acesso(conexao);
    const QString monitor = QStringLiteral("monitor-tipos");
    Banco::configuraConexao(monitor, acesso.localizacao, acesso.usuario, acesso.senha);
    QStringList tipos;
    {
        Banco::Transacao t(monitor);
        t.inicia();
        Banco::Consulta qr(monitor);
        qr.sql({QStringLiteral("SELECT ") + kTipo +
                QStringLiteral(" AS TIPO FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = :A")});
        qr.param(QStringLiteral("A"), anexo);
        qr.abre();
        for (; !qr.eof(); qr.proximo())
            tipos << qr.texto(QStringLiteral("TIPO"));
        qr.fecha();
        t.desfaz();
    }
    Banco::removeConexao(monitor);
    tipos.sort();
    tipos.removeDuplicates();
    return tipos;
}

QString fluxo(int segundosEspera)
{
    return QStringLiteral("2/0/%1").arg(segundosEspera + 1);
}

} // namespace TiposTransacao
