#pragma once

#include "lists/ConsultaLista.h"

#include <QDate>
#include <QString>

#include <optional>

// What the order list's filter fields hold when a search runs.
struct FiltroPedidos {
    QString codigoI; // "Pedido:" from
    QString codigoF; // and to
    QDate emissaoI;  // invalid: not filled
    QDate emissaoF;
    QString status;            // blank: any
    bool ordemCliente = false; // "CLIENTE" instead of "CÓDIGO"
};

// The order list's statement: every column of PEDIDOS with the customer,
// representative and carrier (code " - " name composed here) and the login
// names of the five users, documents of type "V" only. Every typed value is
// bound: one code filled, the code contains it (a typed "%" or "_" keeps its
// LIKE meaning); both, the code lies between them as text. One date filled,
// that day; both, the days between them.
ConsultaLista consultaPedidos(const FiltroPedidos &filtro);
// The same row set narrowed to one key, for the entry form's read of a row.
ConsultaLista consultaPedidoPorChave(qint64 pedido);

// "SELECT STATUS FROM PEDIDOS ..." as the status list fills itself.
QStringList statusDosPedidos();

// A date typed in the "dd/mm/yyyy" mask ("  /  /    " when empty): nullopt
// when nothing was typed, an invalid QDate when what was typed is no date.
std::optional<QDate> leDataDigitada(const QString &texto);

// Which of the row's commands a status turns on or off; nullopt leaves the
// button as it was.
struct RegraLinha {
    std::optional<bool> excluir;
    std::optional<bool> cancelar;
    std::optional<bool> enviar;
};
RegraLinha regraDoStatus(const QString &status);
