#include "orders/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QDir>

PedidoFixture::PedidoFixture(const QString &empresa, bool comServidor)
{
    AmbienteTeste::copiaArquivoLocal(arquivo());
    const QString servidor = comServidor ? AmbienteTeste::criaBancoServidor(m_pasta) : QString();
    AmbienteTeste::preparaGlobais(arquivo(), servidor, comServidor);
    auto &g = Globais::instancia();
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
    for (const char *t : {"PAGAMENTOS", "PEDIDOS_ITENS", "PEDIDOS", "CLIENTES", "TRANSPORTADORAS",
                          "REPRESENTANTES", "UFS", "DOCUMENTOS", "PRAZOS"})
        executa(QStringLiteral("DELETE FROM ") + t);
    executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) "
            "VALUES (41, '12', 'RAPIDO SUL')");
    executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) "
            "VALUES (42, '30', 'EXPRESSO NORTE')");
    executa("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, UF, TRANSPORTADORA, MODFRETE) "
            "VALUES (7, '000077', 'AUTO PECAS MODELO LTDA', 'SP', 12, 1)");
    executa("INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) "
            "VALUES (5, '005', 'JOAO REPRESENTANTE')");
    executa("INSERT INTO UFS (COD_UF, DESCRICAO) VALUES ('SP', 'SAO PAULO')");
    executa("INSERT INTO UFS (COD_UF, DESCRICAO) VALUES ('PR', 'PARANA')");
}

PedidoFixture::~PedidoFixture()
{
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
    return valor("INSERT INTO PEDIDOS (COD_PEDIDO) VALUES (:C) RETURNING PEDIDO", {{"C", codigo}})
        .toLongLong();
}

void PedidoFixture::item(qint64 pedido, int produto, double preco)
{
    executa(
        "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, TABELA) VALUES (:P, :Pr, 1, :Preco, '1')",
        {{"P", pedido}, {"Pr", produto}, {"Preco", preco}});
}
