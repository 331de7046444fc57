#pragma once

#include "tools/demo/DemoContexto.h"

#include <QList>

namespace DemoDistribuidor {

struct ClienteFixo {
    int codigo;
    const char *razao;
    const char *usuario; // the demo customer's comes from the options
    int representante;
    const char *codigoFaturamento;
};

// The distributor's customers, the demo customer among them.
const QList<ClienteFixo> &clientesFixos();

// Sales representatives, customers with their logins and discounts, and the
// customers' discounts per product line.
class ClientesDemo {
public:
    explicit ClientesDemo(ContextoDemo &contexto);

    void representantes();
    void clientes();
    // A few of the given line codes for each customer; six for the demo one.
    void descontosPorLinha(const QList<int> &linhas);

private:
    ContextoDemo &m_ctx;
};

} // namespace DemoDistribuidor
