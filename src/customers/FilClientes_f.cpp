/*
 * Sets up the customer picker and opens or closes it beside the order form's customer field. The
 * configuration supplies the query, the columns and a callback that hands the chosen code to the
 * order; SeletorLista receives it all at construction.
 */
#include "customers/FilClientes_f.h"

#include "common/Globais.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QGuiApplication>
#include <QScreen>

// Static, so the pointer in the configuration outlives each window and successive pickers share
// one ordering object.
OrdemLista TFilClientes::ordem;

ConfiguracaoSeletor TFilClientes::configuracao()
{
    ConfiguracaoSeletor c;
    c.nomeForm = QStringLiteral("FilClientes");
    c.inicio = {QStringLiteral("SELECT CLIENTE, COD_CLIENTE, RAZAO, FANTASIA, CONTATO,"),
                QStringLiteral(" FONE1, CNPJ, INSC_ESTADUAL"), QStringLiteral("  FROM CLIENTES"),
                QStringLiteral(" WHERE CLIENTE IS NOT NULL")};
    c.ordemPadrao = QStringLiteral("ORDER BY RAZAO");
    c.nomeLinhas = {QStringLiteral("cliente"), QStringLiteral("clientes")};
    colunasEFiltrosCadastro(c, "COD_CLIENTE", true);
    c.colunaProcura = Razao;
    c.colunaCodigo = CodCliente;
    c.pesquisaAoMostrar = true;
    c.mascaraCodigo = Globais::instancia().xFormatoRep;
    c.ordem = &ordem;
    c.entrega = [](EntradaPedido *pedido, const QString &codigo) { pedido->defineCliente(codigo); };
    return c;
}

TFilClientes::TFilClientes(QWidget *dono)
    : SeletorLista(configuracao(), dono)
{
}

void posicionaSeletor(QWidget *seletor, QWidget *formPedido, EntradaPedido::CampoSeletor campo)
{
    const auto *pedido = dynamic_cast<const EntradaPedido *>(formPedido);
    // A form that is no EntradaPedido, or that gives no corner, falls back to its own top left;
    // without a form, the screen origin serves.
    const std::optional<QPoint> canto = pedido ? pedido->cantoDoCampo(campo) : std::nullopt;
    const QPoint p = canto ? *canto : formPedido ? formPedido->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    int altura = 300;
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        // Room left below the field: at y 800 on a screen 1080 high, 1080 - 800 - 45 = 235, so the
        // height drops from 300 to 235; at y 1000 the 35 left is raised to 100.
        const int resto = tela->geometry().height() - p.y() - 45;
        if (resto < altura)
            altura = std::max(100, resto);
    }
    seletor->move(p.x() - 1, p.y() + 19);
    seletor->resize(seletor->width(), altura);
}

void alternaSeletorClientes(QWidget *formPedido)
{
    if (QWidget *aberto = formularioAberto(QStringLiteral("FilClientes"))) {
        aberto->close();
        return;
    }
    auto *s = new TFilClientes(formPedido);
    s->Hint = formPedido ? formPedido->objectName() : QString();
    posicionaSeletor(s, formPedido, EntradaPedido::CampoSeletor::Cliente);
    s->show();
    s->activateWindow();
}
