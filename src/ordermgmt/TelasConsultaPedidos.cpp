#include "ordermgmt/TelasConsultaPedidos.h"

#include "ordermgmt/ConPedVendas_f.h"
#include "ordermgmt/EmailPedido.h"
#include "shell/Formularios.h"

void registraTelasConsultaPedidos()
{
    registraFormulario(QStringLiteral("ConPedVendas"),
                       [](QWidget *dono) -> QWidget * { return new TConPedVendas(dono); });
    TConPedVendas::defineEnvioEmail([](qint64 pedido, QWidget *dono) {
        EmailPedido::SaidaTela saida(dono);
        EmailPedido::envia(pedido, saida);
    });
}
