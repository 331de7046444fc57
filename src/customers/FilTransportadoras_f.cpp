#include "customers/FilTransportadoras_f.h"

#include "common/Globais.h"
#include "customers/FilClientes_f.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

OrdemLista TFilTransportadoras::ordem;

ConfiguracaoSeletor TFilTransportadoras::configuracao()
{
    constexpr Qt::Alignment centro = Qt::AlignCenter;
    ConfiguracaoSeletor c;
    c.nomeForm = QStringLiteral("FilTransportadoras");
    c.inicio = {QStringLiteral("SELECT * FROM TRANSPORTADORAS"),
                QStringLiteral(" WHERE TRANSPORTADORA IS NOT NULL")};
    c.ordemPadrao = QStringLiteral("ORDER BY RAZAO");
    c.colunas = {
        {"RAZAO", "Razão Social", 299, FormatoColuna::Texto, {}, "RAZAO"},
        {"COD_TRANSPORTADORA", "Código", 78, FormatoColuna::Texto, centro, "COD_TRANSPORTADORA"},
        {"FANTASIA", "Fantasia", 323, FormatoColuna::Texto, {}, "FANTASIA"},
        {"CONTATO", "Contato", 286, FormatoColuna::Texto, {}, "CONTATO"},
        {"FONE1", "Fone", 140, FormatoColuna::Texto, centro, "FONE1"},
        {"CNPJ", "CNPJ", 47, FormatoColuna::Texto, centro, "CNPJ"},
        {"INSC_ESTADUAL", "Inscrição Estadual", 149, FormatoColuna::Texto, centro, "INSC_ESTADUAL"},
    };
    c.filtros = {
        {"edCodigo", "Código:", 10, "COD_TRANSPORTADORA"},
        {"edRazao", "Razão Social", 40, "RAZAO"},
        {"edFantasia", "Fantasia:", 60, "FANTASIA"},
        {"edContato", "Contato:", 40, "CONTATO"},
        {"meCNPJ", "CNPJ:", 0, "CNPJ", "99.999.999/9999-99"},
        {"edInsc_Estadual", "Inscrição:", 19, "INSC_ESTADUAL"},
    };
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

void alternaSeletorTransportadoras(QWidget *formPedido, QWidget *campo)
{
    if (QWidget *aberto = formularioAberto(QStringLiteral("FilTransportadoras"))) {
        aberto->close();
        return;
    }
    auto *s = new TFilTransportadoras(formPedido);
    s->Hint = formPedido ? formPedido->objectName() : QString();
    posicionaSeletor(s, formPedido, campo);
    s->show();
    s->activateWindow();
}
