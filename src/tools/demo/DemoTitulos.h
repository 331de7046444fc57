#pragma once

#include "tools/demo/DemoContexto.h"

#include <QList>
#include <QStringList>

namespace DemoDistribuidor {

// The customers' receivables and their history of guarantee claims.
class TitulosDemo {
public:
    explicit TitulosDemo(ContextoDemo &contexto);

    void titulos();
    // Claims name some of the given products and of the demo customer's
    // orders (none when there are no orders).
    void garantias(const QStringList &produtos, const QList<int> &pedidos);

private:
    ContextoDemo &m_ctx;
    Sorteio &m_sorteio;
};

} // namespace DemoDistribuidor
