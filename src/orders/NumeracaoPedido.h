#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The order rows the form creates and removes on its own: the pre-numbered
// row of a new order, the empty rows a killed program left behind, and the
// reactivation of a cancelled order. Keys are always bound.
namespace NumeracaoPedido {

struct Numero {
    QString codigo;    // COD_PEDIDO as shown
    qint64 pedido = 0; // PEDIDO
    qint64 pedidoSrv = 0;
};

// Removes rows that hold a code but no type and no item (a new order whose
// window never closed properly), with their payment rows; returns how many.
int limpaPedidosAbandonados();

// Numbers a new order and inserts its row. nullopt after the numbering
// routines reported a failure; then no row is left behind.
std::optional<Numero> novo(const QString &formatoPedido);

// Deletes an order that never got an item: its row and its payment row, in
// one transaction. Throws ErroSistema on failure (nothing deleted).
void excluiPedidoVazio(qint64 pedido);

// "Cancelado" -> "Liberado" on the order with this key; throws ErroSistema.
void reativa(qint64 pedido);

// The code reformatted with the order-code mask when it is numeric.
QString formataCodigo(const QString &codigo, const QString &formato);

} // namespace NumeracaoPedido
