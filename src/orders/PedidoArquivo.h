#pragma once

#include "shell/PlataformaCliente.h"

#include <QString>
#include <QStringList>

#include <functional>

// "Cliente --pedido ARQUIVO": a shop's own stock system writes its reorder
// list ("code;quantity" lines) and this makes one new order of it without any
// window: the registered customer, the installation's billing code, no cash
// term; the lines added as a paste adds them; saved as the save command saves
// (price refresh and check included, no upload offer).
namespace PedidoArquivo {

inline const QString kOpcao = QStringLiteral("--pedido");

// The new order's code goes to `saida` (default: a line on standard output);
// each line not added, with its reason, to `erro` (default: standard error),
// as do the messages ("TYPE: text"). Returns 0 when an order with at least one
// line was saved and its prices were found current; 1 otherwise (the order,
// when it was saved, stays in the list); 2 for bad arguments.
int executa(const QStringList &args, const QString &pastaPrograma, PlataformaCliente plataforma,
            const std::function<void(const QString &)> &saida = {},
            const std::function<void(const QString &)> &erro = {});

} // namespace PedidoArquivo
