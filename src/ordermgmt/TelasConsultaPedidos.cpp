/*
 * Connects the order list with upload and e-mail through callbacks set once at registration, so
 * the list can use both without naming their classes.
 */
#include "ordermgmt/TelasConsultaPedidos.h"

#include "ordermgmt/ConPedVendas_f.h"
#include "ordermgmt/EmailPedido.h"
#include "ordermgmt/EnvioPedido.h"
#include "ordermgmt/SaidaEnvioTela.h"
#include "shell/Formularios.h"

namespace {

// Reduces the upload's result to what the list does next: outdated prices lead to changing the
// order, and results other than these two ask nothing of it.
TConPedVendas::RespostaEnvio enviaDaLista(qint64 pedido)
{
    SaidaEnvioTela saida;
    switch (EnvioPedido(saida).envia(pedido)) {
    case EnvioPedido::Resultado::Enviado:
        return TConPedVendas::RespostaEnvio::Enviado;
    case EnvioPedido::Resultado::PrecosDesatualizados:
        return TConPedVendas::RespostaEnvio::AbrirAlteracao;
    default:
        return TConPedVendas::RespostaEnvio::Nada;
    }
}

} // namespace

void registraTelasConsultaPedidos()
{
    registraFormulario(QStringLiteral("ConPedVendas"), [](QWidget *dono) -> QWidget * {
        // An upload cut off between the server's commit and ours is settled
        // first, so the list shows what the server holds.
        SaidaEnvioTela saida;
        // Runs each time a list is created, before its constructor can read any orders.
        EnvioPedido::resolvePendentes(saida);
        return new TConPedVendas(dono);
    });
    TConPedVendas::defineEnvioPedido([](qint64 pedido, QWidget *) { return enviaDaLista(pedido); });
    TConPedVendas::defineEnvioEmail([](qint64 pedido, QWidget *dono) {
        EmailPedido::SaidaTela saida(dono);
        EmailPedido::envia(pedido, saida);
    });
}
