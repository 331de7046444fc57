#pragma once

#include "sync/Sincronizacao.h"

// The price gate of an order about to be sent: the server's current prices of
// its products are copied into the local catalogue, then every item is
// checked against them.
namespace PrecosEnvio {

// AtualizaPrecosPedido: one server statement per batch of product codes and
// every local change in one transaction. Throws ErroSistema; then the
// catalogue is as it was.
void atualiza(qint64 pedido);

// VerificaPrecosPedido, its messages reported through the output instead of
// boxes. True when every item still has the current price.
bool verifica(qint64 pedido, SaidaSincronizacao &saida);

} // namespace PrecosEnvio
