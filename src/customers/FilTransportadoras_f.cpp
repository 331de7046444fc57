/*
 * Configures the shared list picker for carriers and toggles one for the order form: a picker
 * searches only on request and hands the chosen row's code to the order entry.
 */
#include "customers/FilTransportadoras_f.h"

#include "common/Globais.h"
#include "customers/FilClientes_f.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

OrdemLista TFilTransportadoras::ordem;

ConfiguracaoSeletor TFilTransportadoras::configuracao()
{
    ConfiguracaoSeletor c;
    c.nomeForm = QStringLiteral("FilTransportadoras");
    // The condition keeps a WHERE in the query even when no filter is typed.
    c.inicio = {QStringLiteral("SELECT * FROM TRANSPORTADORAS"),
                QStringLiteral(" WHERE TRANSPORTADORA IS NOT NULL")};
    c.ordemPadrao = QStringLiteral("ORDER BY RAZAO");
    c.nomeLinhas = {QStringLiteral("transportadora"), QStringLiteral("transportadoras"), true};
    colunasEFiltrosCadastro(c, "COD_TRANSPORTADORA", false);
    // Both indexes come from Coluna, so that enum must follow the column order set by
    // colunasEFiltrosCadastro.
    c.colunaProcura = Razao;
    c.colunaCodigo = CodTransportadora;
    c.pesquisaAoMostrar = false;
    c.ordem = &ordem;
    c.entrega = [](EntradaPedido *pedido, const QString &codigo) { pedido->defineTransportadora(codigo); };
    return c;
}

TFilTransportadoras::TFilTransportadoras(QWidget *dono)
    : SeletorLista(configuracao(), dono)
{
}

void alternaSeletorTransportadoras(QWidget *formPedido)
{
    // Same text as nomeForm, which the picker takes as its object name.
    if (QWidget *aberto = formularioAberto(QStringLiteral("FilTransportadoras"))) {
        aberto->close();
        return;
    }
    auto *s = new TFilTransportadoras(formPedido);
    s->Hint = formPedido ? formPedido->objectName() : QString();
    posicionaSeletor(s, formPedido, EntradaPedido::CampoSeletor::Transportadora);
    s->show();
    s->activateWindow();
}
