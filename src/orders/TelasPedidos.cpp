/*
 * Hands the form registry a named factory that creates the form for its owner.
 */
#include "orders/TelasPedidos.h"

#include "orders/IncAltPedVendas_f.h"
#include "shell/Formularios.h"

void registraTelasPedidos()
{
    registraFormulario(QStringLiteral("IncAltPedVendas"),
                       [](QWidget *dono) -> QWidget * { return TIncAltPedVendas::cria(dono); });
}
