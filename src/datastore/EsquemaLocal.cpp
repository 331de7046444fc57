#include "datastore/EsquemaLocal.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "datastore/CriaBanco.h"
#include "datastore/MudancaCatalogo.h"
#include "datastore/ScriptSql.h"
#include "datastore/TextoBusca.h"

#include <QUuid>

namespace EsquemaLocal {

namespace {

// One statement in its own transaction; its failure is ignored (and said).
bool tenta(Banco::Consulta &qr, const QStringList &linhas)
{
    Banco::Transacao transacao(qr.conexao());
    try {
        transacao.inicia();
        qr.sql(linhas);
        qr.executa();
        transacao.confirma();
        return true;
    } catch (const ErroSistema &) {
        qr.fecha();
        transacao.desfaz();
        return false;
    }
}

// What the file holds already, read from its system tables: a start looks
// before it changes anything, so a file that is up to date is not written.
class Esquema {
public:
    explicit Esquema(Banco::Consulta &qr)
        : m_qr(qr)
    {
    }

    bool temTabela(const QString &tabela) { return existe(QStringLiteral("RDB$RELATIONS"), tabela, {}); }
    bool temColuna(const QString &tabela, const QString &coluna)
    {
        return existe(QStringLiteral("RDB$RELATION_FIELDS"), tabela, coluna);
    }
    // Characters a text column holds; 0 when it is not there.
    int largura(const QString &tabela, const QString &coluna)
    {
        return static_cast<int>(
            valor({QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH"),
                   QStringLiteral("  FROM RDB$RELATION_FIELDS rf"),
                   QStringLiteral("  JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"),
                   QStringLiteral(" WHERE rf.RDB$RELATION_NAME = :Tabela"),
                   QStringLiteral("   AND rf.RDB$FIELD_NAME = :Coluna")},
                  tabela, coluna)
                .toLongLong());
    }
    // Whether the trigger or function stands with the body of the statement
    // that makes it (text after its "AS" line, blanks aside).
    bool gatilhoIgual(const QString &nome, const QString &criacao)
    {
        return mesmoCorpo(
            valor({QStringLiteral("SELECT RDB$TRIGGER_SOURCE"), QStringLiteral("  FROM RDB$TRIGGERS"),
                   QStringLiteral(" WHERE RDB$TRIGGER_NAME = :Tabela")},
                  nome, {}),
            criacao);
    }
    bool temIndice(const QString &nome)
    {
        return !valor({QStringLiteral("SELECT 1 AS Existe"), QStringLiteral("  FROM RDB$INDICES"),
                       QStringLiteral(" WHERE RDB$INDEX_NAME = :Tabela")},
                      nome, {})
                    .isNull();
    }
    bool temGerador(const QString &nome)
    {
        return !valor({QStringLiteral("SELECT 1 AS Existe"), QStringLiteral("  FROM RDB$GENERATORS"),
                       QStringLiteral(" WHERE RDB$GENERATOR_NAME = :Tabela")},
                      nome, {})
                    .isNull();
    }
    bool funcaoIgual(const QString &nome, const QString &criacao)
    {
        return mesmoCorpo(
            valor({QStringLiteral("SELECT RDB$FUNCTION_SOURCE"), QStringLiteral("  FROM RDB$FUNCTIONS"),
                   QStringLiteral(" WHERE RDB$FUNCTION_NAME = :Tabela"),
                   QStringLiteral("   AND RDB$PACKAGE_NAME IS NULL")},
                  nome, {}),
            criacao);
    }

private:
    bool existe(const QString &tabelaSistema, const QString &tabela, const QString &coluna)
    {
        QStringList linhas = {QStringLiteral("SELECT 1 AS Existe"), QStringLiteral("  FROM ") + tabelaSistema,
                              QStringLiteral(" WHERE RDB$RELATION_NAME = :Tabela")};
        if (!coluna.isEmpty())
            linhas << QStringLiteral("   AND RDB$FIELD_NAME = :Coluna");
        return !valor(linhas, tabela, coluna).isNull();
    }

    QVariant valor(const QStringList &linhas, const QString &tabela, const QString &coluna)
    {
        m_qr.sql(linhas);
        m_qr.param(QStringLiteral("Tabela"), tabela);
        if (!coluna.isEmpty())
            m_qr.param(QStringLiteral("Coluna"), coluna);
        m_qr.abre();
        const QVariant v = m_qr.eof() ? QVariant() : m_qr.valor(0);
        m_qr.fecha();
        return v;
    }

    static QString corpo(const QString &texto)
    {
        QString t = texto.simplified();
        if (t.startsWith(QLatin1String("AS ")))
            t.remove(0, 3);
        return t;
    }
    static bool mesmoCorpo(const QVariant &fonte, const QString &criacao)
    {
        const qsizetype as = criacao.indexOf(QLatin1String("\nAS\n"));
        return !fonte.isNull() && as >= 0 && corpo(Banco::comoTextoBlob(fonte)) == corpo(criacao.mid(as + 4));
    }

    Banco::Consulta &m_qr;
};

QString nomeGatilho(const QString &criacao)
{
    // "CREATE OR ALTER TRIGGER name FOR ..."
    return criacao.section(QLatin1Char(' '), 4, 4);
}

// The accent-free copies of the searched texts: the function, the columns,
// the triggers that keep them, and the rows written before they existed.
void copiasDeBusca(Banco::Consulta &qr, Esquema &esquema)
{
    const QStringList funcao = TextoBusca::funcao();
    if (!esquema.funcaoIgual(QStringLiteral("TEXTO_BUSCA"), funcao.join(QLatin1Char('\n'))))
        tenta(qr, funcao);
    for (const TextoBusca::Coluna &c : TextoBusca::colunas()) {
        if (!esquema.temColuna(QLatin1String(c.tabela), QLatin1String(c.copia)))
            tenta(qr, {TextoBusca::adicionaColuna(c)});
    }
    for (const QString &gatilho : TextoBusca::gatilhos()) {
        if (!esquema.gatilhoIgual(nomeGatilho(gatilho), gatilho))
            tenta(qr, {gatilho});
    }
    // Writes only rows whose copy is missing.
    for (const char *tabela : {"PRODUTOS", "PRODUTOS_FOR"})
        tenta(qr, {TextoBusca::preenchePendentes(tabela)});
}

// The counter of the catalogue's changes and the triggers that move it.
void mudancasDoCatalogo(Banco::Consulta &qr, Esquema &esquema)
{
    if (!esquema.temGerador(MudancaCatalogo::kGerador))
        tenta(qr, {QStringLiteral("CREATE SEQUENCE ") + MudancaCatalogo::kGerador});
    for (const QString &gatilho : MudancaCatalogo::gatilhos()) {
        if (!esquema.gatilhoIgual(nomeGatilho(gatilho), gatilho))
            tenta(qr, {gatilho});
    }
}

bool mensagensAindaAntigas(Banco::Consulta &qr)
{
    try {
        qr.sql({QStringLiteral("SELECT MSG_VENDAS_TMP"), QStringLiteral("  FROM PARAMETROS")});
        qr.abre();
        const bool antigas = qr.eof() || qr.texto(QStringLiteral("MSG_VENDAS_TMP")).trimmed().isEmpty();
        qr.fecha();
        return antigas;
    } catch (const ErroSistema &) {
        qr.fecha();
        return false;
    }
}

} // namespace

void criaArquivoEntregue(const QString &caminho, const QString &usuario, const QString &senha)
{
    CriaBanco::cria(caminho, usuario, senha);
    const QString conexao = QStringLiteral("criacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        Banco::configuraConexao(conexao, caminho, usuario, senha);
        Banco::abre(conexao);
        ScriptSql::executa(conexao, ScriptSql::le(QStringLiteral(":/db/local.sql")));
        ScriptSql::executa(conexao, ScriptSql::le(QStringLiteral(":/db/local-dados.sql")));
    } catch (...) {
        Banco::removeConexao(conexao);
        throw;
    }
    Banco::removeConexao(conexao);
}

void atualiza(const QString &conexao)
{
    Banco::Consulta qr(conexao);
    Esquema esquema(qr);
    const auto coluna = [&](const char *tabela, const char *nome, const QStringList &alteracao) {
        if (!esquema.temColuna(QLatin1String(tabela), QLatin1String(nome)))
            tenta(qr, alteracao);
    };
    const auto tabela = [&](const char *nome, const QStringList &criacao) {
        if (!esquema.temTabela(QLatin1String(nome)))
            tenta(qr, criacao);
    };
    const auto indice = [&](const char *nome, const QStringList &criacao) {
        if (!esquema.temIndice(QLatin1String(nome)))
            tenta(qr, criacao);
    };
    coluna(
        "PARAMETROS", "MSG_VENDAS_TMP",
        {QStringLiteral("ALTER TABLE PARAMETROS"), QStringLiteral("      ADD MSG_VENDAS_TMP VARCHAR (1)")});
    if (mensagensAindaAntigas(qr)) {
        // The two messages were text columns before; they come back as blobs
        // with the next refresh from the server.
        if (esquema.temColuna(QStringLiteral("PARAMETROS"), QStringLiteral("MSG_VENDAS")))
            tenta(qr, {QStringLiteral("ALTER TABLE PARAMETROS"), QStringLiteral("      DROP MSG_VENDAS")});
        if (esquema.temColuna(QStringLiteral("PARAMETROS"), QStringLiteral("MSG_VENDAS_REP")))
            tenta(qr,
                  {QStringLiteral("ALTER TABLE PARAMETROS"), QStringLiteral("      DROP MSG_VENDAS_REP")});
        tenta(qr, {QStringLiteral("UPDATE PARAMETROS SET MSG_VENDAS_TMP = '0'")});
    }
    coluna("PARAMETROS", "MSG_VENDAS",
           {QStringLiteral("ALTER TABLE PARAMETROS"),
            QStringLiteral("ADD MSG_VENDAS     BLOB SUB_TYPE 0 SEGMENT SIZE 80")});
    coluna("PARAMETROS", "MSG_VENDAS_REP",
           {QStringLiteral("ALTER TABLE PARAMETROS"),
            QStringLiteral("ADD MSG_VENDAS_REP     BLOB SUB_TYPE 0 SEGMENT SIZE 80")});
    tabela("IMAGENS", {QStringLiteral("CREATE TABLE IMAGENS (NOME_ARQUIVO  VARCHAR(30))")});
    tabela("ARQUIVOS_IMG", {QStringLiteral("CREATE TABLE ARQUIVOS_IMG("),
                            QStringLiteral("            ARQUIVO VARCHAR(30))")});
    // The two columns came together.
    coluna("PEDIDOS_HISTORICO", "PD_NUMNF",
           {QStringLiteral("ALTER TABLE PEDIDOS_HISTORICO"),
            QStringLiteral("      ADD PD_NUMNF DOUBLE PRECISION, ADD PD_VLRNF DOUBLE PRECISION")});
    coluna("PEDIDOS_HISTORICO", "PD_VLRNF",
           {QStringLiteral("ALTER TABLE PEDIDOS_HISTORICO"),
            QStringLiteral("      ADD PD_VLRNF DOUBLE PRECISION")});
    coluna("PRODUTOS", "ESTCON",
           {QStringLiteral("ALTER TABLE PRODUTOS"), QStringLiteral("      ADD ESTCON VARCHAR(1)")});
    coluna("CLIENTES", "MODFRETE",
           {QStringLiteral("ALTER TABLE CLIENTES"), QStringLiteral("      ADD MODFRETE INTEGER")});
    tenta(qr, {QStringLiteral("UPDATE PARAMETROS SET DIG_COD_TRA = 1"),
               QStringLiteral(" WHERE DIG_COD_TRA IS DISTINCT FROM 1")});
    coluna("PEDIDOS_ITENS", "TABELA", {QStringLiteral("ALTER TABLE PEDIDOS_ITENS ADD TABELA VARCHAR(2)")});
    // The addresses a document was mailed to: several, separated by commas.
    const int email = esquema.largura(QStringLiteral("PEDIDOS"), QStringLiteral("EMAIL"));
    if (email > 0 && email < 255)
        tenta(qr, {QStringLiteral("ALTER TABLE PEDIDOS ALTER EMAIL TYPE VARCHAR(255)")});
    copiasDeBusca(qr, esquema);
    mudancasDoCatalogo(qr, esquema);
    // An order upload records its attempt here, committed before the server's
    // commit and deleted with the local "Enviado": a row left behind means the
    // connection dropped in between, and the server decides what happened.
    tabela("PEDIDOS_ENVIO",
           {QStringLiteral("CREATE TABLE PEDIDOS_ENVIO ("),
            QStringLiteral("  PEDIDO           INTEGER NOT NULL PRIMARY KEY,"),
            QStringLiteral("  PEDIDO_SRV       INTEGER,"), QStringLiteral("  NOME_COMPUTADOR  VARCHAR(20),"),
            QStringLiteral("  ENVIADO          TIMESTAMP)")});
    // The lists' default orders, so their first rows come without sorting
    // the whole table: the order list's ORDER BY p.COD_PEDIDO DESC, and RAZAO
    // for the customer list and the customer and carrier pickers.
    indice("IDX_PEDIDOS_COD_PEDIDO_DESC",
           {QStringLiteral("CREATE DESCENDING INDEX IDX_PEDIDOS_COD_PEDIDO_DESC ON PEDIDOS (COD_PEDIDO)")});
    indice("IDX_CLIENTES_RAZAO", {QStringLiteral("CREATE INDEX IDX_CLIENTES_RAZAO ON CLIENTES (RAZAO)")});
    indice("IDX_TRANSPORTADORAS_RAZAO",
           {QStringLiteral("CREATE INDEX IDX_TRANSPORTADORAS_RAZAO ON TRANSPORTADORAS (RAZAO)")});
}

} // namespace EsquemaLocal
