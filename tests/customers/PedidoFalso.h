#pragma once

#include "shell/Interfaces.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// Stands in for the order form: records what the customer screens hand over.
class PedidoFalso : public QWidget, public EntradaPedido {
public:
    PedidoFalso() { setObjectName("IncAltPedVendas"); }
    QStringList chamadas;
    std::function<void()> aoDefinirCliente; // the form's own exit handler

    QString codigoFaturamento() const override { return {}; }
    void focaCodigoFaturamento() override {}
    void adicionaProduto(const QString &, double) override {}
    void defineCliente(const QString &cod) override
    {
        chamadas << "cliente " + cod;
        if (aoDefinirCliente)
            aoDefinirCliente();
    }
    void defineTransportadora(const QString &cod) override { chamadas << "transportadora " + cod; }
    qint64 documento() const override { return 0; }

    // Where the fields would be on screen; none by default.
    std::optional<QPoint> cantoCliente, cantoTransportadora;
    std::optional<QPoint> cantoDoCampo(CampoSeletor campo) const override
    {
        return campo == CampoSeletor::Cliente ? cantoCliente : cantoTransportadora;
    }
};
