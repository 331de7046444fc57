/*
 * Builds the triggers that advance a Firebird generator when catalogue rows change, and reads that
 * generator back. The row triggers set a flag in the transaction's context, and the commit trigger
 * tests it, so both must use the same key.
 */
#include "datastore/MudancaCatalogo.h"

#include "base/Erro.h"
#include "common/Banco.h"

namespace MudancaCatalogo {

namespace {

const char *const kContexto = "CATALOGO_MUDOU";

} // namespace

QStringList gatilhos()
{
    QStringList r;
    // A row trigger only notes the change: the counter moves at the commit,
    // so a copy built while a long synchronisation runs is rebuilt after it.
    for (const char *tabela : {"PRODUTOS", "PRODUTOS_FOR", "GRUPOS"})
        r << QStringLiteral("CREATE OR ALTER TRIGGER %1_MUDANCA FOR %1\n"
                            "ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10\nAS\n"
                            "DECLARE X INTEGER;\nBEGIN\n"
                            "  X = RDB$SET_CONTEXT('USER_TRANSACTION', '%2', '1');\nEND")
                 .arg(QLatin1String(tabela), QLatin1String(kContexto));
    // The test is only for a non-null flag, so a transaction that writes 500 rows still adds 1.
    // EsquemaLocal takes the fifth space-separated word as the trigger's name and the text after
    // "\nAS\n" as its body, so keep that layout.
    r << QStringLiteral("CREATE OR ALTER TRIGGER CATALOGO_MUDANCA_COMMIT "
                        "ACTIVE ON TRANSACTION COMMIT POSITION 0\nAS\n"
                        "DECLARE X BIGINT;\nBEGIN\n"
                        "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%1') IS NOT NULL) THEN\n"
                        "    X = GEN_ID(%2, 1);\nEND")
             .arg(QLatin1String(kContexto), kGerador);
    return r;
}

std::optional<qint64> marca(const QString &conexao)
{
    Banco::Consulta q(conexao);
    try {
        // A step of 0 reads the generator without moving it.
        q.sql({QStringLiteral("SELECT GEN_ID(%1, 0) AS MARCA FROM RDB$DATABASE").arg(kGerador)});
        q.abre();
        const qint64 m = q.inteiroLongo(QStringLiteral("MARCA"));
        q.fecha();
        return m;
    } catch (const ErroSistema &) {
        return std::nullopt;
    }
}

} // namespace MudancaCatalogo
