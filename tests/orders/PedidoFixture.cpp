/*
 * Prepares the database and the global settings that an order test starts from, and gives the
 * tests short ways to write and read rows. The constructor copies the local file into the
 * fixture's own folder, points the globals at it, empties the order-related tables and inserts a
 * small known set of rows. The helpers then pass their SQL to the local connection, except
 * noServidor, which uses the server one and so needs a fixture built with comServidor.
 */
#include "orders/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QDir>

PedidoFixture::PedidoFixture(const QString &empresa, bool comServidor)
{
    AmbienteTeste::copiaArquivoLocal(arquivo());
    const QString servidor = comServidor ? AmbienteTeste::criaBancoServidor(m_pasta) : QString();
    AmbienteTeste::preparaGlobais(arquivo(), servidor, comServidor);
    // The globals are one instance shared by the whole process, so each value is set again here
    // and nothing carries over from an earlier test.
    auto &g = Globais::instancia();
    // Both folder settings end in a slash, so a file name can be appended directly.
    g.xPastaSistema = m_pasta.caminho() + "/";
    g.xPastaImagem = m_pasta.caminho("imagem") + "/";
    QDir().mkpath(g.xPastaImagem);
    g.xEmpresaNome = empresa;
    g.xSiglaEmpresa = QString();
    g.xCodigoCliente = 77;
    g.xCodFat = "10000";
    g.xDescMax = "N";
    g.xFormatoPed = QString();
    g.xFormatoCli = QString();
    g.xFormatoTra = QString();
    g.xNomeComputador = "CAIXA-1";
    // Rows that refer to others go first: payments and items before orders, orders before
    // customers, customers before carriers and states. PRODUTOS is not in the list, so a test that
    // inserts products must clear that table itself.
    for (const char *t : {"PAGAMENTOS", "PEDIDOS_ITENS", "PEDIDOS", "CLIENTES", "TRANSPORTADORAS",
                          "REPRESENTANTES", "UFS", "DOCUMENTOS", "PRAZOS"})
        executa(QStringLiteral("DELETE FROM ") + t);
    executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) "
            "VALUES (41, '12', 'RAPIDO SUL')");
    executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) "
            "VALUES (42, '30', 'EXPRESSO NORTE')");
    // The customer's key is 7, while its code '000077' corresponds to xCodigoCliente 77. Its
    // carrier value 12 equals the code of the first carrier, whose key is 41.
    executa("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, UF, TRANSPORTADORA, MODFRETE) "
            "VALUES (7, '000077', 'AUTO PECAS MODELO LTDA', 'SP', 12, 1)");
    executa("INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) "
            "VALUES (5, '005', 'JOAO REPRESENTANTE')");
    executa("INSERT INTO UFS (COD_UF, DESCRICAO) VALUES ('SP', 'SAO PAULO')");
    executa("INSERT INTO UFS (COD_UF, DESCRICAO) VALUES ('PR', 'PARANA')");
}

PedidoFixture::~PedidoFixture()
{
    // This body runs before m_pasta is destroyed, so the connections are closed while the folder
    // still exists.
    Globais::instancia().encerraConexoes();
}

void PedidoFixture::executa(const QString &sql, const QVariantMap &params)
{
    AmbienteTeste::executaSql(Banco::kConexaoLocal, sql, params);
}

void PedidoFixture::noServidor(const QString &sql, const QVariantMap &params)
{
    AmbienteTeste::executaSql(Banco::kConexaoServidor, sql, params);
}

QVariant PedidoFixture::valor(const QString &sql, const QVariantMap &params)
{
    return AmbienteTeste::valorSql(Banco::kConexaoLocal, sql, params);
}

qint64 PedidoFixture::novoPedido(const QString &codigo)
{
    // RETURNING hands back the key the database gave the row, so the insert and the read are one
    // statement.
    return valor("INSERT INTO PEDIDOS (COD_PEDIDO) VALUES (:C) RETURNING PEDIDO", {{"C", codigo}})
        .toLongLong();
}

void PedidoFixture::item(qint64 pedido, int produto, double preco)
{
    executa(
        "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, TABELA) VALUES (:P, :Pr, 1, :Preco, '1')",
        {{"P", pedido}, {"Pr", produto}, {"Preco", preco}});
}

void PedidoFixture::produto(const ProdutoTeste &p)
{
    // These keys must match the placeholder names in valores. A missing package is bound as a null
    // of type double, so the column receives NULL and not 0.
    QVariantMap v = {{"Produto", p.produto},
                     {"Cod", p.codigo},
                     {"Desc", p.descricao},
                     {"Preco", p.preco},
                     {"Promocao", p.promocao},
                     {"Embalagem", p.embalagem.isNull() ? QVariant(QMetaType::fromType<double>())
                                                        : QVariant(p.embalagem.toDouble())},
                     {"Estoque", p.estoque},
                     {"Status", p.status},
                     {"Liberado", p.liberado},
                     {"Avista", p.descontoAvista},
                     {"Similar", p.prSimilar},
                     {"Imagem", p.nomeImagem},
                     {"Estcon", p.estcon},
                     {"Peso", p.peso},
                     {"Linha", p.linha},
                     {"Unidade", p.unidade}};
    QString colunas =
        "PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO, EMBALAGEM, ESTOQUE, STATUS, LIBERADO, "
        "DESCONTO_AVISTA, PR_SIMILAR, NOME_IMAGEM, ESTCON, PESO, LINHA, UNIDADE";
    QString valores = ":Produto, :Cod, :Desc, :Preco, :Promocao, :Embalagem, :Estoque, :Status, :Liberado, "
                      ":Avista, :Similar, :Imagem, :Estcon, :Peso, :Linha, :Unidade";
    // Adds the seven discount pairs to columns, placeholders and values together. For i = 0 it
    // adds DESCONTO01 and DESCONTO_MAX01, bound to :D1 and :M1 from array index 0. The fixed 0 in
    // the column names works because the numbers stop at 7.
    for (int i = 0; i < 7; ++i) {
        colunas += QString(", DESCONTO0%1, DESCONTO_MAX0%1").arg(i + 1);
        valores += QString(", :D%1, :M%1").arg(i + 1);
        v.insert(QString("D%1").arg(i + 1), p.descontos[size_t(i)]);
        v.insert(QString("M%1").arg(i + 1), p.maximos[size_t(i)]);
    }
    executa("INSERT INTO PRODUTOS (" + colunas + ") VALUES (" + valores + ")", v);
}

QVariant PedidoFixture::doItem(qint64 pedido, const QString &coluna, int produto)
{
    // A column name cannot be bound as a parameter, so it is joined into the text and must be a
    // real column of PEDIDOS_ITENS. One value comes back, so a test should keep one line per
    // product in the order.
    return valor("SELECT " + coluna + " FROM PEDIDOS_ITENS WHERE PEDIDO = :P AND PRODUTO = :Pr",
                 {{"P", pedido}, {"Pr", produto}});
}

int PedidoFixture::itensNoBanco(qint64 pedido)
{
    return valor("SELECT COUNT(*) FROM PEDIDOS_ITENS WHERE PEDIDO = :P", {{"P", pedido}}).toInt();
}

double PedidoFixture::totalNoCabecalho(qint64 pedido)
{
    // Reads the stored total and does not add up the items, so a header that was not updated after
    // a change shows up.
    return valor("SELECT V_PRODUTOS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", pedido}}).toDouble();
}
