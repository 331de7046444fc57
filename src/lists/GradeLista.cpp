/*
 * Gives the list windows and their grids a common look and behaviour. configuraGrade attaches the
 * model to the table view, then applies selection rules, header style, and the widths and
 * visibility from the model's column descriptions. A small delegate adds the bold of the selected
 * row at paint time, and the other two functions adjust a single header section and the window
 * itself.
 */
#include "lists/GradeLista.h"

#include "common/Globais.h"
#include "lists/ModeloLista.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class DelegadoGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        // The base call fills the option from the model, font included, so the bold has to come
        // after it or could be overwritten.
        QStyledItemDelegate::initStyleOption(opt, index);
        if (opt->state & QStyle::State_Selected)
            opt->font.setBold(true);
    }
};

} // namespace

void configuraGrade(QTableView *grade, ModeloLista *modelo)
{
    // The model comes first because the header has no sections to size or hide until it knows the
    // columns.
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegate; the grid as parent deletes it.
    grade->setItemDelegate(new DelegadoGrade(grade));
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: white; font-weight: bold; }")
            .arg(Globais::instancia().xCorGrade.name()));
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const ColunaLista &coluna = modelo->coluna(c);
        // A width of zero or less leaves the header's default size.
        if (coluna.largura > 0)
            grade->setColumnWidth(c, coluna.largura);
        grade->setColumnHidden(c, coluna.oculta);
    }
}

void alargaParaSeta(QTableView *grade, int coluna)
{
    QHeaderView *h = grade->horizontalHeader();
    const auto &g = Globais::instancia();
    const int seta = g.bmpSetaUp.isNull() ? 16 : g.bmpSetaUp.width();
    const int titulo = QFontMetrics(h->font()).horizontalAdvance(
        grade->model()->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString());
    // With a 60-pixel title and a 16-pixel arrow, a 70-pixel section grows to 86, while one of 76
    // is left alone.
    if (h->sectionSize(coluna) < titulo + seta)
        h->resizeSection(coluna, titulo + seta + 10);
}

void moldaJanelaLista(QWidget *janela, int alturaPadrao)
{
    const auto &g = Globais::instancia();
    janela->setAutoFillBackground(true);
    QPalette pal = janela->palette();
    pal.setColor(QPalette::Window, g.xCorFormulario);
    janela->setPalette(pal);
    janela->move(0, 0);
    janela->resize(g.xLarguraTela > 0 ? g.xLarguraTela : 1000,
                   g.xAlturaTela > 0 ? g.xAlturaTela : alturaPadrao);
}
