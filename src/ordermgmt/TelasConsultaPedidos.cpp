#include "ordermgmt/TelasConsultaPedidos.h"

#include "ordermgmt/ConPedVendas_f.h"
#include "shell/Formularios.h"

void registraTelasConsultaPedidos()
{
    registraFormulario(QStringLiteral("ConPedVendas"),
                       [](QWidget *dono) -> QWidget * { return new TConPedVendas(dono); });
}
