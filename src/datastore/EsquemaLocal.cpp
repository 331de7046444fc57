#include "datastore/EsquemaLocal.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "datastore/CriaBanco.h"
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

// The accent-free copies of the searched texts: the function, the columns,
// the triggers that keep them, and the rows written before they existed.
void copiasDeBusca(Banco::Consulta &qr)
{
    tenta(qr, TextoBusca::funcao());
    for (const TextoBusca::Coluna &c : TextoBusca::colunas())
        tenta(qr, {TextoBusca::adicionaColuna(c)});
    for (const QString &gatilho : TextoBusca::gatilhos())
        tenta(qr, {gatilho});
    for (const char *tabela : {"PRODUTOS", "PRODUTOS_FOR"})
        tenta(qr, {TextoBusca::preenchePendentes(tabela)});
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
    tenta(qr,
          {QStringLiteral("ALTER TABLE PARAMETROS"), QStringLiteral("      ADD MSG_VENDAS_TMP VARCHAR (1)")});
    if (mensagensAindaAntigas(qr)) {
        // The two messages were text columns before; they come back as blobs
        // with the next refresh from the server.
        tenta(qr, {QStringLiteral("ALTER TABLE PARAMETROS"), QStringLiteral("      DROP MSG_VENDAS")});
        tenta(qr, {QStringLiteral("ALTER TABLE PARAMETROS"), QStringLiteral("      DROP MSG_VENDAS_REP")});
        tenta(qr, {QStringLiteral("UPDATE PARAMETROS SET MSG_VENDAS_TMP = '0'")});
    }
    tenta(qr, {QStringLiteral("ALTER TABLE PARAMETROS"),
               QStringLiteral("ADD MSG_VENDAS     BLOB SUB_TYPE 0 SEGMENT SIZE 80")});
    tenta(qr, {QStringLiteral("ALTER TABLE PARAMETROS"),
               QStringLiteral("ADD MSG_VENDAS_REP     BLOB SUB_TYPE 0 SEGMENT SIZE 80")});
    tenta(qr, {QStringLiteral("CREATE TABLE IMAGENS (NOME_ARQUIVO  VARCHAR(30))")});
    tenta(qr,
          {QStringLiteral("CREATE TABLE ARQUIVOS_IMG("), QStringLiteral("            ARQUIVO VARCHAR(30))")});
    tenta(qr, {QStringLiteral("ALTER TABLE PEDIDOS_HISTORICO"),
               QStringLiteral("      ADD PD_NUMNF DOUBLE PRECISION, ADD PD_VLRNF DOUBLE PRECISION")});
    tenta(qr, {QStringLiteral("ALTER TABLE PRODUTOS"), QStringLiteral("      ADD ESTCON VARCHAR(1)")});
    tenta(qr, {QStringLiteral("ALTER TABLE CLIENTES"), QStringLiteral("      ADD MODFRETE INTEGER")});
    tenta(qr, {QStringLiteral("UPDATE PARAMETROS SET DIG_COD_TRA = 1")});
    tenta(qr, {QStringLiteral("ALTER TABLE PEDIDOS_ITENS ADD TABELA VARCHAR(2)")});
    // The addresses a document was mailed to: several, separated by commas.
    tenta(qr, {QStringLiteral("ALTER TABLE PEDIDOS ALTER EMAIL TYPE VARCHAR(255)")});
    copiasDeBusca(qr);
    // An order upload records its attempt here, committed before the server's
    // commit and deleted with the local "Enviado": a row left behind means the
    // connection dropped in between, and the server decides what happened.
    tenta(qr,
          {QStringLiteral("CREATE TABLE PEDIDOS_ENVIO ("),
           QStringLiteral("  PEDIDO           INTEGER NOT NULL PRIMARY KEY,"),
           QStringLiteral("  PEDIDO_SRV       INTEGER,"), QStringLiteral("  NOME_COMPUTADOR  VARCHAR(20),"),
           QStringLiteral("  ENVIADO          TIMESTAMP)")});
}

} // namespace EsquemaLocal
