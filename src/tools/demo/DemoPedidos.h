#pragma once

#include "tools/demo/DemoContexto.h"

#include <QList>

namespace DemoDistribuidor {

// The distributor's own orders and the operations they were made under.
class PedidosDemo {
public:
    explicit PedidosDemo(ContextoDemo &contexto);

    // Returns the demo customer's order numbers.
    QList<int> pedidos();

private:
    ContextoDemo &m_ctx;
    Sorteio &m_sorteio;
};

} // namespace DemoDistribuidor
