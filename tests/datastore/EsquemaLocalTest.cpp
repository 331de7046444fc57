#include "datastore/EsquemaLocal.h"
#include "common/Banco.h"
#include "customers/ConsultaClientes.h"
#include "customers/FilClientes_f.h"
#include "customers/FilTransportadoras_f.h"
#include "datastore/TextoBusca.h"
#include "ordermgmt/ConsultaPedidos.h"
#include "platform/firebird/ParametrosSql.h"
#include "support/AmbienteTeste.h"

#include <QSqlDatabase>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace AmbienteTeste;

const QString kConexao = QStringLiteral("esquema");

class ArquivoLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        arquivo = pasta.caminho("QuillmarCli");
        copiaArquivoLocal(arquivo);
        Banco::configuraConexao(kConexao, arquivo, kUsuarioLocal, kSenhaLocal);
        Banco::abre(kConexao);
    }
    void TearDown() override { Banco::removeConexao(kConexao); }

    void executa(const QStringList &linhas)
    {
        Banco::Consulta qr(kConexao);
        qr.sql(linhas);
        qr.executa();
    }
    QVariant valor(const QString &sql)
    {
        Banco::Consulta qr(kConexao);
        qr.sql({sql});
        qr.abre();
        return qr.eof() ? QVariant() : qr.valor(0);
    }
    // Table.column -> type, sub-type, length of every column: the whole layout.
    QStringList esquema()
    {
        Banco::Consulta qr(kConexao);
        qr.sql({"SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME) || ' ' ||",
                "       f.RDB$FIELD_TYPE || '/' || COALESCE(f.RDB$FIELD_SUB_TYPE, 0) || '/' ||",
                "       COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) AS C",
                "  FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE",
                " WHERE rf.RDB$SYSTEM_FLAG = 0 ORDER BY 1"});
        qr.abre();
        QStringList colunas;
        for (; !qr.eof(); qr.proximo())
            colunas << qr.texto("C");
        return colunas;
    }
    QString coluna(const QString &tabelaColuna)
    {
        for (const QString &c : esquema())
            if (c.startsWith(tabelaColuna + ' '))
                return c.section(' ', 1);
        return {};
    }

    // Every index of the file's own tables: "NAME TABLE (COLUMN)", with
    // " DESC" for a descending one and " inativo" for one switched off.
    QStringList indices()
    {
        Banco::Consulta qr(kConexao);
        qr.sql({"SELECT TRIM(i.RDB$INDEX_NAME) || ' ' || TRIM(i.RDB$RELATION_NAME) || ' (' ||",
                "       TRIM(s.RDB$FIELD_NAME) || ')' ||",
                "       TRIM(TRAILING FROM IIF(COALESCE(i.RDB$INDEX_TYPE, 0) = 1, ' DESC', '')) ||",
                "       TRIM(TRAILING FROM IIF(COALESCE(i.RDB$INDEX_INACTIVE, 0) = 1, ' inativo', '')) AS I",
                "  FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME",
                " WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"});
        qr.abre();
        QStringList r;
        for (; !qr.eof(); qr.proximo())
            r << qr.texto("I");
        return r;
    }
    // Reattaches: triggers and the engine's view of the schema are read when
    // an attachment begins.
    void reabre()
    {
        Banco::removeConexao(kConexao);
        Banco::configuraConexao(kConexao, arquivo, kUsuarioLocal, kSenhaLocal);
        Banco::abre(kConexao);
    }
    // The engine's plan for the statement.
    QString plano(const ConsultaLista &consulta)
    {
        Fb::Conexao &c = Banco::conexaoFb(kConexao);
        const std::shared_ptr<Fb::Preparado> p = c.empresta(Fb::traduzParametros(consulta.texto()).sql);
        Fb::Status st;
        const char *texto = p->comando->getPlan(&st, false);
        const QString plano = QString::fromUtf8(texto ? texto : "").simplified();
        c.devolve(p);
        return plano;
    }

    Pasta pasta;
    QString arquivo;
};

// The lists' default orders and the index that serves each.
struct IndiceDeLista {
    const char *lista;
    const char *indice; // as indices() shows it
    std::function<ConsultaLista()> consulta;
    const char *noPlano; // the table's access in the engine's plan
};

const IndiceDeLista kIndicesDasListas[] = {
    {"lista de pedidos", "IDX_PEDIDOS_COD_PEDIDO_DESC PEDIDOS (COD_PEDIDO) DESC",
     [] { return consultaPedidos(FiltroPedidos{}); }, "P ORDER IDX_PEDIDOS_COD_PEDIDO_DESC"},
    {"lista de clientes", "IDX_CLIENTES_RAZAO CLIENTES (RAZAO)",
     [] { return consultaClientes({}, {}, true); }, "CLI ORDER IDX_CLIENTES_RAZAO"},
    {"seletor de clientes", "IDX_CLIENTES_RAZAO CLIENTES (RAZAO)",
     [] {
         const ConfiguracaoSeletor c = TFilClientes::configuracao();
         return MontaConsulta(c.inicio).termina(c.ordemPadrao);
     },
     "CLIENTES ORDER IDX_CLIENTES_RAZAO"},
    {"seletor de transportadoras", "IDX_TRANSPORTADORAS_RAZAO TRANSPORTADORAS (RAZAO)",
     [] {
         const ConfiguracaoSeletor c = TFilTransportadoras::configuracao();
         return MontaConsulta(c.inicio).termina(c.ordemPadrao);
     },
     "TRANSPORTADORAS ORDER IDX_TRANSPORTADORAS_RAZAO"},
};

TEST_F(ArquivoLocal, ArquivoEntregueTemUmaLinhaPorTabelaDeLinhaUnicaEMarcadorDeMensagens)
{
    for (const char *tabela : {"PARAMETROS", "USUARIOS", "REPRESENTANTES", "CLIENTES"})
        EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM %1").arg(tabela)).toInt(), 1) << tabela;
    EXPECT_EQ(valor("SELECT MSG_VENDAS_TMP FROM PARAMETROS").toString(), "0");
    EXPECT_EQ(valor("SELECT QTDE_ATU_CADTRAN FROM PARAMETROS").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM UFS").toInt(), 27);
    EXPECT_GT(valor("SELECT COUNT(*) FROM TIPOS_PGTO").toInt(), 0);
    EXPECT_EQ(coluna("PARAMETROS.MSG_VENDAS"), "261/0/8"); // binary blob
}

TEST_F(ArquivoLocal, ChavesVemDoBancoECodigoDeProdutoPodeRepetir)
{
    executa({"SET GENERATOR PEDIDO_SRV TO 41"});
    executa({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES ('1')"});
    executa({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES ('2')"});
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT PEDIDO) FROM PEDIDOS").toInt(), 2);
    EXPECT_EQ(valor("SELECT MAX(PEDIDO_SRV) FROM PEDIDOS").toInt(), 43);
    executa({"DELETE FROM PEDIDOS"});
    executa({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES ('3')"});
    EXPECT_EQ(valor("SELECT PEDIDO_SRV FROM PEDIDOS").toInt(), 44); // numbers are not given back

    const int pedido = valor("SELECT PEDIDO FROM PEDIDOS").toInt();
    executa({QString("INSERT INTO PEDIDOS_ITENS (PEDIDO) VALUES (%1)").arg(pedido)});
    EXPECT_EQ(valor("SELECT PEDIDO_ITEM_SRV FROM PEDIDOS_ITENS").toInt(), 1);

    // Same code twice, and the server's longest description fits.
    const QString descricao(80, QChar(u'Ç'));
    for (int id : {1, 2}) {
        Banco::Consulta qr(kConexao);
        qr.sql({"INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO) VALUES (:P, 'FR001', :D)"});
        qr.param("P", id);
        qr.param("D", descricao);
        qr.executa();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTOS WHERE COD_PRODUTO = 'FR001'").toInt(), 2);
    EXPECT_EQ(valor("SELECT FIRST 1 DESCRICAO FROM PRODUTOS").toString(), descricao);
}

TEST_F(ArquivoLocal, AtualizacaoDeUmArquivoNovoSoMudaODigitoDaTransportadora)
{
    executa({"UPDATE PARAMETROS SET DIG_COD_TRA = 4"});
    const QStringList antes = esquema();
    EsquemaLocal::atualiza(kConexao);
    EsquemaLocal::atualiza(kConexao);
    EXPECT_EQ(esquema(), antes);
    EXPECT_EQ(valor("SELECT DIG_COD_TRA FROM PARAMETROS").toInt(), 1);
    EXPECT_EQ(valor("SELECT MSG_VENDAS_TMP FROM PARAMETROS").toString(), "0");
}

// Every start runs the change: on a file that is up to date it only looks.
// Spies kept in the file record any schema statement (a DDL trigger, in a
// transaction of its own, so even a refused one shows) and any row written to
// the tables the change touches.
TEST_F(ArquivoLocal, ArquivoEmDiaNaoEEscrito)
{
    executa({"INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO) VALUES (1, 'T1', 'Triângulo')"});
    executa({"INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('T1', 'fç-9')"});
    executa({"CREATE TABLE ESPIA (O_QUE VARCHAR(8000))"});
    executa({"CREATE TRIGGER ESPIA_DDL ACTIVE BEFORE ANY DDL STATEMENT AS BEGIN",
             "  IN AUTONOMOUS TRANSACTION DO",
             "    INSERT INTO ESPIA VALUES (LEFT(RDB$GET_CONTEXT('DDL_TRIGGER', 'SQL_TEXT'), 8000));",
             "END"});
    for (const char *tabela : {"PARAMETROS", "PRODUTOS", "PRODUTOS_FOR", "PEDIDOS"})
        executa(
            {QString("CREATE TRIGGER ESPIA_%1 FOR %1 AFTER INSERT OR UPDATE OR DELETE AS BEGIN").arg(tabela),
             QString("  INSERT INTO ESPIA VALUES ('linha de %1');").arg(tabela), "END"});
    // Triggers are loaded when an attachment begins.
    Banco::removeConexao(kConexao);
    Banco::configuraConexao(kConexao, arquivo, kUsuarioLocal, kSenhaLocal);
    Banco::abre(kConexao);
    executa({"DELETE FROM ESPIA"});

    EsquemaLocal::atualiza(kConexao);
    EsquemaLocal::atualiza(kConexao);
    Banco::Consulta qr(kConexao);
    qr.sql({"SELECT O_QUE FROM ESPIA"});
    qr.abre();
    QStringList escritas;
    for (; !qr.eof(); qr.proximo())
        escritas << qr.texto("O_QUE");
    qr.fecha();
    EXPECT_EQ(escritas, QStringList{});
}

// The first rows of a list come from an index in its order instead of a sort
// of the whole table: the statement's ORDER BY (column, direction, no
// collation of its own) must match the index exactly, or the engine sorts.
TEST_F(ArquivoLocal, ListasLeemPeloIndiceDaSuaOrdem)
{
    const QStringList existentes = indices();
    for (const IndiceDeLista &c : kIndicesDasListas) {
        EXPECT_TRUE(existentes.contains(QString::fromLatin1(c.indice))) << c.lista;
        EXPECT_TRUE(plano(c.consulta()).contains(QLatin1String(c.noPlano)))
            << c.lista << ": " << plano(c.consulta()).toStdString();
    }
}

// A file from before the indexes gets them at start, as the delivered file
// has them; the next start changes nothing.
TEST_F(ArquivoLocal, ArquivoAntigoGanhaOsIndicesDasListasUmaVez)
{
    const QStringList novo = indices();
    for (const char *indice :
         {"IDX_PEDIDOS_COD_PEDIDO_DESC", "IDX_CLIENTES_RAZAO", "IDX_TRANSPORTADORAS_RAZAO"})
        executa({QString("DROP INDEX %1").arg(indice)});
    ASSERT_EQ(indices().size(), novo.size() - 3);
    reabre();

    EsquemaLocal::atualiza(kConexao);
    EXPECT_EQ(indices(), novo);
    reabre();
    for (const IndiceDeLista &c : kIndicesDasListas)
        EXPECT_TRUE(plano(c.consulta()).contains(QLatin1String(c.noPlano))) << c.lista;

    // The second start: a spy on schema statements, in a transaction of its
    // own so that even a refused one shows.
    executa({"CREATE TABLE ESPIA (O_QUE VARCHAR(8000))"});
    executa({"CREATE TRIGGER ESPIA_DDL ACTIVE BEFORE ANY DDL STATEMENT AS BEGIN",
             "  IN AUTONOMOUS TRANSACTION DO",
             "    INSERT INTO ESPIA VALUES (LEFT(RDB$GET_CONTEXT('DDL_TRIGGER', 'SQL_TEXT'), 8000));",
             "END"});
    reabre();
    executa({"DELETE FROM ESPIA"});
    EsquemaLocal::atualiza(kConexao);
    EXPECT_TRUE(valor("SELECT LIST(O_QUE, ' | ') FROM ESPIA").isNull());
    EXPECT_EQ(indices(), novo);
}

// A file whose search function or triggers are of an older build gets the
// current ones; a function that is there with the current body stays.
TEST_F(ArquivoLocal, FuncaoEGatilhosAntigosSaoRefeitos)
{
    executa({"CREATE OR ALTER FUNCTION TEXTO_BUSCA (T VARCHAR(4000) CHARACTER SET UTF8)",
             "RETURNS VARCHAR(4000) CHARACTER SET UTF8", "AS", "BEGIN", "  RETURN T;", "END"});
    executa({"CREATE OR ALTER TRIGGER PRODUTOS_BUSCA FOR PRODUTOS",
             "ACTIVE BEFORE INSERT OR UPDATE POSITION 0", "AS", "BEGIN", "END"});
    Banco::removeConexao(kConexao);
    Banco::configuraConexao(kConexao, arquivo, kUsuarioLocal, kSenhaLocal);
    Banco::abre(kConexao);

    EsquemaLocal::atualiza(kConexao);
    Banco::removeConexao(kConexao);
    Banco::configuraConexao(kConexao, arquivo, kUsuarioLocal, kSenhaLocal);
    Banco::abre(kConexao);
    EXPECT_EQ(valor("SELECT TEXTO_BUSCA('Triângulo') FROM RDB$DATABASE").toString(), "TRIANGULO");
    executa({"INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO) VALUES (1, 'T1', 'Óleo')"});
    EXPECT_EQ(valor("SELECT DESCRICAO_BUSCA FROM PRODUTOS").toString(), "OLEO");
}

// An installation from before the blob messages and the newer columns.
TEST_F(ArquivoLocal, ArquivoAntigoGanhaAsColunasNovasEAsMensagensViramBlob)
{
    const QStringList novo = esquema();
    executa({"ALTER TABLE PARAMETROS DROP MSG_VENDAS, DROP MSG_VENDAS_REP, DROP MSG_VENDAS_TMP"});
    executa({"ALTER TABLE PARAMETROS ADD MSG_VENDAS VARCHAR(200), ADD MSG_VENDAS_REP VARCHAR(200)"});
    executa({"UPDATE PARAMETROS SET MSG_VENDAS = 'antiga', MSG_VENDAS_REP = 'antiga rep'"});
    executa({"DROP TABLE IMAGENS"});
    executa({"DROP TABLE ARQUIVOS_IMG"});
    executa({"ALTER TABLE PEDIDOS_HISTORICO DROP PD_NUMNF, DROP PD_VLRNF"});
    executa({"ALTER TABLE PRODUTOS DROP ESTCON"});
    executa({"ALTER TABLE CLIENTES DROP MODFRETE"});
    executa({"ALTER TABLE PEDIDOS_ITENS DROP TABELA"});
    ASSERT_NE(esquema(), novo);

    EsquemaLocal::atualiza(kConexao);
    const QStringList primeiraVez = esquema();
    EsquemaLocal::atualiza(kConexao);
    EXPECT_EQ(esquema(), primeiraVez);

    for (const char *c : {"PARAMETROS.MSG_VENDAS", "PARAMETROS.MSG_VENDAS_REP"})
        EXPECT_EQ(coluna(c), "261/0/8") << c;
    EXPECT_EQ(coluna("PARAMETROS.MSG_VENDAS_TMP"), "37/0/1");
    EXPECT_EQ(coluna("PEDIDOS_ITENS.TABELA"), "37/0/2");
    for (const char *c : {"IMAGENS.NOME_ARQUIVO", "ARQUIVOS_IMG.ARQUIVO", "PEDIDOS_HISTORICO.PD_NUMNF",
                          "PEDIDOS_HISTORICO.PD_VLRNF", "PRODUTOS.ESTCON", "CLIENTES.MODFRETE"})
        EXPECT_FALSE(coluna(c).isEmpty()) << c;
    EXPECT_EQ(valor("SELECT MSG_VENDAS_TMP FROM PARAMETROS").toString(), "0");
    EXPECT_TRUE(valor("SELECT MSG_VENDAS FROM PARAMETROS").isNull()); // old text is dropped
}

// The search copies: the program's and the database's spelling agree, rows
// from before the copies existed are filled at start, later writes keep them.
TEST_F(ArquivoLocal, CopiasDeBuscaSemAcentoNoArquivoENaPesquisa)
{
    for (const QString &texto :
         {QString("Triângulo de Segurança"), QString("pára-choque ÇÃO àéíóú ÂÊÔ ü ñ ý"),
          QString("já 50% _x_"), QString("Straße øre €")}) {
        Banco::Consulta qr(kConexao);
        qr.sql({"SELECT TEXTO_BUSCA(:T) FROM RDB$DATABASE"});
        qr.param("T", texto);
        qr.abre();
        EXPECT_EQ(qr.valor(0).toString(), TextoBusca::normaliza(texto)) << texto.toStdString();
    }
    EXPECT_EQ(TextoBusca::normaliza("Triângulo de Segurança"), "TRIANGULO DE SEGURANCA");

    // A file from before: no function, no copies, a product already there.
    executa({"DROP TRIGGER PRODUTOS_BUSCA"});
    executa({"DROP TRIGGER PRODUTOS_FOR_BUSCA"});
    for (const TextoBusca::Coluna &c : TextoBusca::colunas())
        executa({QString("ALTER TABLE %1 DROP %2").arg(c.tabela, c.copia)});
    executa({"DROP FUNCTION TEXTO_BUSCA"});
    executa({"INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, COD_ORIGINAL) "
             "VALUES (1, 'T1', 'Triângulo', 'ção-1')"});
    executa({"INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('T1', 'fç-9')"});

    EsquemaLocal::atualiza(kConexao);
    EXPECT_EQ(valor("SELECT DESCRICAO_BUSCA || '|' || COD_ORIGINAL_BUSCA || '|' || "
                    "COALESCE(APLICACAO_BUSCA, '-') FROM PRODUTOS")
                  .toString(),
              "TRIANGULO|CAO-1|-");
    EXPECT_EQ(valor("SELECT COD_PRODUTO_FOR_BUSCA FROM PRODUTOS_FOR").toString(), "FC-9");

    executa({"UPDATE PRODUTOS SET DESCRICAO = 'Lâmpada' WHERE PRODUTO = 1"});
    executa({"INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, INFOCOMPLEMENTAR) "
             "VALUES (2, 'T2', 'Óleo', 'Atenção')"});
    EXPECT_EQ(valor("SELECT LIST(DESCRICAO_BUSCA || '/' || COALESCE(INFOCOMPLEMENTAR_BUSCA, '-'), ' ') "
                    "FROM (SELECT * FROM PRODUTOS ORDER BY PRODUTO)")
                  .toString(),
              "LAMPADA/- OLEO/ATENCAO");
}

} // namespace
