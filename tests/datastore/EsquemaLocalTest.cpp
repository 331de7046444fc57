#include "datastore/EsquemaLocal.h"
#include "common/Banco.h"
#include "support/AmbienteTeste.h"

#include <QSqlDatabase>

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
        return qr.eof() ? QVariant() : qr.query().value(0);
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

    Pasta pasta;
    QString arquivo;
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

} // namespace
