/*
 * Answers the order form's read of one PEDIDOS row by key, returning it as a map with the
 * customer, representative and carrier columns joined in, or nullopt when the key has no row.
 */
#include "orders/ListaPedidosTeste.h"

#include "common/Banco.h"

#include <QSqlRecord>

ListaPedidosTeste::ListaPedidosTeste()
{
    setObjectName(QString::fromLatin1(kTela));
}

std::optional<QVariantMap> ListaPedidosTeste::linhaPorChave(qint64 pedido) const
{
    Banco::Consulta q(Banco::kConexaoLocal);
    // The left joins keep an order that has no customer, representative or carrier yet.
    q.sql({"SELECT p.*, c.COD_CLIENTE, c.RAZAO AS RazaoCliente, r.RAZAO AS RazaoRepresentante,",
           "       t.COD_TRANSPORTADORA, t.RAZAO AS RazaoTransportadora", "  FROM PEDIDOS p",
           "  LEFT JOIN CLIENTES c ON c.CLIENTE = p.CLIENTE",
           "  LEFT JOIN REPRESENTANTES r ON r.REPRESENTANTE = p.REPRESENTANTE",
           "  LEFT JOIN TRANSPORTADORAS t ON t.TRANSPORTADORA = p.TRANSPORTADORA", " WHERE p.PEDIDO = :P"});
    q.param("P", pedido);
    q.abre();
    if (q.eof()) {
        q.fecha();
        return std::nullopt;
    }
    QVariantMap linha;
    const QStringList nomes = q.nomesColunas();
    // The map is keyed by column name, so the aliases keep the three RAZAO columns apart.
    for (int i = 0; i < nomes.size(); ++i)
        linha.insert(nomes.at(i), q.valor(i));
    q.fecha();
    return linha;
}
