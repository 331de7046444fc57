#pragma once

#include "shell/Interfaces.h"

#include <QList>
#include <QWidget>

// Stands in for the order list: hands the mode and key to the order form and
// answers its row-by-key read from PEDIDOS.
class ListaPedidosTeste : public QWidget, public ListaPedidos {
public:
    ListaPedidosTeste();

    Abertura a{QStringLiteral("Inc"), QStringLiteral("PEDIDOS"), QStringLiteral("COD_PEDIDO"),
               QStringLiteral("PEDIDO"), 0};
    int inc = 0;
    int alt = 0;
    QList<qint64> atualizacoes;

    Abertura abertura() const override { return a; }
    void defineModo(const QString &incAlt) override { a.incAlt = incAlt; }
    int janelasInc() const override { return inc; }
    void defineJanelasInc(int n) override { inc = n; }
    int janelasAlt() const override { return alt; }
    void defineJanelasAlt(int n) override { alt = n; }
    void atualizaNaChave(qint64 pedido) override { atualizacoes << pedido; }
    std::optional<QVariantMap> linhaPorChave(qint64 pedido) const override;
};
