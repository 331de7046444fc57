/*
 * Shows an order's items in a table over ModeloItens, with totals and a progress bar, and turns
 * what the user does there into signals. The owner passes lines in through carrega or acrescenta,
 * then calls mostraTotais, since neither of those refreshes the totals. Both end in
 * defineLinhaAtual; a change of current row runs mudouDeLinha, which offers the product photo.
 * Double click and plain Return or Delete are only announced by signal, and acting on them is left
 * to whoever is connected.
 */
#include "orders/PainelItens.h"

#include "common/Dinheiro.h"

#include "ui_PainelItens.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

PainelItens::PainelItens(QWidget *pai)
    : QWidget(pai)
    , m_ui(std::make_unique<Ui::PainelItens>())
{
    m_ui->setupUi(this);
    m_modelo = new ModeloItens(this);
    m_ui->cdGrid1->setModel(m_modelo);
    for (int c = 0; c < ModeloItens::NColunas; ++c)
        m_ui->cdGrid1->setColumnWidth(c, ModeloItens::kColunas[c].largura);
    m_ui->cdGrid1->installEventFilter(this);
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would not reach it.
    connect(m_ui->cdGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PainelItens::mudouDeLinha);
    connect(m_ui->cdGrid1, &QTableView::doubleClicked, this, &PainelItens::abrePrecos);
}

PainelItens::~PainelItens() = default;

void PainelItens::carrega(const QList<LinhaPedido> &itens, const QString &status)
{
    // The row is remembered by number, not by item. If row 4 was current and only 3 lines come
    // back, defineLinhaAtual ignores the 4.
    const int atual = linhaAtual();
    m_modelo->defineStatus(status);
    m_modelo->carrega(itens);
    defineLinhaAtual(atual);
}

void PainelItens::acrescenta(const LinhaPedido &item)
{
    m_modelo->acrescenta(item);
    defineLinhaAtual(m_modelo->rowCount() - 1);
}

void PainelItens::mostraTotais()
{
    m_ui->lbQtde->setText(QString::number(m_modelo->rowCount()));
    m_ui->lbTotalGeral->setText(Dinheiro::texto(m_modelo->totalCentavos()));
    m_ui->lbTotalQtde->setText(Dinheiro::textoInteiro(qint64(m_modelo->totalQtde())));
    m_ui->lbTotalPeso->setText(
        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_modelo->totalPeso(), 'f', 3));
}

int PainelItens::linhaAtual() const
{
    return m_ui->cdGrid1->currentIndex().row();
}

void PainelItens::defineLinhaAtual(int linha)
{
    // Out-of-range rows are ignored, so the -1 that linhaAtual gives when nothing is current can
    // be passed straight back.
    if (linha >= 0 && linha < m_modelo->rowCount())
        m_ui->cdGrid1->setCurrentIndex(m_modelo->index(linha, 0));
}

bool PainelItens::gradeTemFoco() const
{
    return m_ui->cdGrid1->hasFocus();
}

void PainelItens::congelaGrade(bool congelada)
{
    m_ui->cdGrid1->setUpdatesEnabled(!congelada);
}

void PainelItens::aplicaCorTitulos(const QColor &cor)
{
    QHeaderView *titulos = m_ui->cdGrid1->horizontalHeader();
    const QString estilo =
        QStringLiteral("QHeaderView::section { color: white; font-weight: bold; background: %1 }")
            .arg(cor.name());
    // Setting a style sheet makes Qt restyle the header, so an unchanged colour stops here.
    if (titulos->styleSheet() == estilo)
        return;
    QPalette p = m_ui->cdGrid1->palette();
    p.setColor(QPalette::Button, cor);
    titulos->setPalette(p);
    titulos->setStyleSheet(estilo);
}

QPoint PainelItens::pontoDialogoPrecos() const
{
    return m_ui->lbQtde->mapToGlobal(QPoint(0, 0));
}

void PainelItens::mostraProgresso(int total, bool recalculando)
{
    // A total of 0 makes the range 0 to 0, which Qt draws as a busy indicator.
    m_ui->pbAcertaPreco->setRange(0, total);
    m_ui->pbAcertaPreco->setValue(0);
    m_ui->pbAcertaPreco->show();
    if (recalculando)
        m_ui->lbAguarde->show();
}

QProgressBar *PainelItens::barraProgresso() const
{
    return m_ui->pbAcertaPreco;
}

void PainelItens::escondeProgresso()
{
    m_ui->pbAcertaPreco->hide();
    m_ui->lbAguarde->hide();
}

// The photo name comes with the item's row: no query per line scrolled.
void PainelItens::mudouDeLinha()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= m_modelo->rowCount() || m_modelo->item(linha).produto == 0)
        return;
    emit fotoDoItem(m_modelo->item(linha).nomeImagem);
}

bool PainelItens::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_ui->cdGrid1 && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->modifiers() != Qt::NoModifier)
            return false;
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // Returning true after the signal consumes the key, so the table does not act on it
            // too.
            emit abrePrecos();
            return true;
        }
        if (tecla->key() == Qt::Key_Delete) {
            emit excluiPedido();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
