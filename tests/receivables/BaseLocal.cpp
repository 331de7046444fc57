/*
 * Copies the local database file into a folder of its own, points the globals at the copy and
 * empties three tables for tests to fill. The SQL helpers go through the local connection, which
 * the constructor prepares before its first DELETE and the destructor closes.
 */
#include "receivables/BaseLocal.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QSqlRecord>

BaseLocal::BaseLocal()
{
    AmbienteTeste::copiaArquivoLocal(m_pasta.caminho("QuillmarCli"));
    AmbienteTeste::preparaGlobais(m_pasta.caminho("QuillmarCli"), QString(), false);
    Globais::instancia().xPastaSistema = m_pasta.caminho() + "/";
    limpa();
}

BaseLocal::~BaseLocal()
{
    // Runs before m_pasta is destroyed, so the connections are closed while the folder object
    // still exists.
    Globais::instancia().encerraConexoes();
}

void BaseLocal::limpa()
{
    executa("DELETE FROM DOCUMENTOS");
    executa("DELETE FROM CLIENTES");
    executa("DELETE FROM TRANSPORTADORAS");
}

void BaseLocal::executa(const QString &sql, const QVariantMap &params)
{
    AmbienteTeste::executaSql(Banco::kConexaoLocal, sql, params);
}

QVariant BaseLocal::valor(const QString &sql, const QVariantMap &params)
{
    return AmbienteTeste::valorSql(Banco::kConexaoLocal, sql, params);
}

QList<QVariantMap> BaseLocal::linhas(const QString &sql)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({sql});
    q.abre();
    QList<QVariantMap> r;
    while (!q.eof()) {
        // The map sorts by column name, so the SELECT order is lost, and of two columns with one
        // name the later value stays.
        QVariantMap m;
        const QStringList nomes = q.nomesColunas();
        for (int i = 0; i < nomes.size(); ++i)
            m[nomes.at(i)] = q.valor(i);
        r.append(m);
        q.proximo();
    }
    q.fecha();
    return r;
}

void BaseLocal::insere(const QString &tabela, const QVariantMap &valores)
{
    executa(AmbienteTeste::insercao(tabela, valores), valores);
}

QDateTime BaseLocal::agora()
{
    return valor("SELECT current_timestamp FROM RDB$DATABASE").toDateTime();
}
