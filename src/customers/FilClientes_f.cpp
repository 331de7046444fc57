#include "customers/FilClientes_f.h"

#include "common/Globais.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QGuiApplication>
#include <QScreen>

OrdemLista TFilClientes::ordem;

ConfiguracaoSeletor TFilClientes::configuracao()
{
    constexpr Qt::Alignment centro = Qt::AlignCenter;
    ConfiguracaoSeletor c;
    c.nomeForm = QStringLiteral("FilClientes");
    c.inicio = {QStringLiteral("SELECT CLIENTE, COD_CLIENTE, RAZAO, FANTASIA, CONTATO,"),
                QStringLiteral(" FONE1, CNPJ, INSC_ESTADUAL"), QStringLiteral("  FROM CLIENTES"),
                QStringLiteral(" WHERE CLIENTE IS NOT NULL")};
    c.ordemPadrao = QStringLiteral("ORDER BY RAZAO");
    c.colunas = {
        {"RAZAO", "Razão Social", 299, FormatoColuna::Texto, {}, "RAZAO"},
        {"COD_CLIENTE", "Código", 78, FormatoColuna::Texto, centro, "COD_CLIENTE"},
        {"FANTASIA", "Fantasia", 323, FormatoColuna::Texto, {}, "FANTASIA"},
        {"CONTATO", "Contato", 286, FormatoColuna::Texto, {}, "CONTATO"},
        {"FONE1", "Fone", 140, FormatoColuna::Texto, centro, "FONE1"},
        {"CNPJ", "CNPJ", 47, FormatoColuna::Texto, centro, "CNPJ"},
        {"INSC_ESTADUAL", "Inscrição Estadual", 149, FormatoColuna::Texto, centro, "INSC_ESTADUAL"},
    };
    c.filtros = {
        {"edCodigo", "Código:", 10, "COD_CLIENTE", nullptr, true},
        {"edRazao", "Razão Social", 40, "RAZAO"},
        {"edFantasia", "Fantasia:", 60, "FANTASIA"},
        {"edContato", "Contato:", 40, "CONTATO"},
        {"meCNPJ", "CNPJ:", 0, "CNPJ", "99.999.999/9999-99"},
        {"edInsc_Estadual", "Inscrição:", 19, "INSC_ESTADUAL"},
    };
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

void posicionaSeletor(QWidget *seletor, QWidget *formPedido, QWidget *campo)
{
    QWidget *base = campo ? campo : formPedido;
    const QPoint p = base ? base->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    int altura = 300;
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        const int resto = tela->geometry().height() - p.y() - 45;
        if (resto < altura)
            altura = std::max(100, resto);
    }
    seletor->move(p.x() - 1, p.y() + 19);
    seletor->resize(seletor->width(), altura);
}

void alternaSeletorClientes(QWidget *formPedido, QWidget *campo)
{
    if (QWidget *aberto = formularioAberto(QStringLiteral("FilClientes"))) {
        aberto->close();
        return;
    }
    auto *s = new TFilClientes(formPedido);
    s->Hint = formPedido ? formPedido->objectName() : QString();
    posicionaSeletor(s, formPedido, campo);
    s->show();
    s->activateWindow();
}
