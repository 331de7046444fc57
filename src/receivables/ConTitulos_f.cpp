/*
 * Shows the list of titles in a fixed-size window and reloads it whenever a column header is
 * clicked. abre() must come first: it fetches the reference date that the days overdue are
 * computed from, then calls carrega(), which header clicks also use. Rows arrive in slices through
 * the model, whose signals clear the total when a load starts or breaks off and call mostraTotal()
 * when it ends. Escape, or a double click on a row, closes the window.
 */
#include "receivables/ConTitulos_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "lists/GradeLista.h"
#include "lists/SituacaoCarga.h"
#include "ui_ConTitulos_f.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableView>

// Static, so the column and direction last clicked outlive the window. A newly opened window still
// loads in the default order, and the next click continues from this state.
OrdemLista TConTitulos::ordemGrid1;

TConTitulos::TConTitulos(QWidget *dono, std::optional<int> cliente)
    : QWidget(dono, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::ConTitulos>())
    , m_cliente(cliente)
{
    // Closing destroys the window, so it has to be created with new, and a pointer to it must not
    // be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->setupUi(this); // names the window "ConTitulos" and holds its caption
    setFixedSize(414, 342);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Globais::instancia().xCorFormulario);
    setPalette(pal);

    m_modelo = new ModeloTitulos(this);
    // A slice read after the first screenful that fails stops the load there.
    connect(m_modelo, &ModeloLista::cargaFalhou, this,
            [](const QString &mensagem) { Mensagens::falha(Mensagens::Tipo::Erro, mensagem); });
    new SituacaoCarga(m_modelo, m_ui->lbSituacao, {QStringLiteral("título"), QStringLiteral("títulos")});
    // The total is over every title: none while rows are still to come, nor
    // when the load stopped short of its end.
    connect(m_modelo, &QAbstractItemModel::modelReset, m_ui->lbTotal, &QLabel::clear);
    // A reset clears the total at the start of a load; this covers a load that breaks off, so that
    // a partial sum is never displayed.
    connect(m_modelo, &ModeloLista::cargaInterrompida, m_ui->lbTotal, &QLabel::clear);
    connect(m_modelo, &ModeloLista::cargaTerminada, this, &TConTitulos::mostraTotal);
    DBGrid1 = m_ui->DBGrid1;
    configuraGrade(DBGrid1, m_modelo);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The grid normally has the focus and would handle the keys itself, so Escape and Enter are
    // intercepted before they reach it.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TConTitulos::ordenaPorColuna);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QWidget::close);

    // Relies on the fixed size set above. With 1920 by 1080 available from (0, 0), the centres
    // (959, 539) and (206, 170) put the corner at (753, 369).
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

// Defined here because the unique_ptr needs the complete Ui::ConTitulos to delete it, and the
// header only declares that class.
TConTitulos::~TConTitulos() = default;

// The date comes from the database server, not from this machine's clock. If it cannot be read
// nothing is loaded, since the days overdue could not be worked out.
void TConTitulos::abre()
{
    Banco::Consulta qrAux(Banco::kConexaoLocal);
    try {
        qrAux.sql({QStringLiteral("SELECT current_timestamp Data from RDB$DATABASE")});
        qrAux.abre();
        m_modelo->defineReferencia(qrAux.dataHora(QStringLiteral("Data")));
        qrAux.fecha();
    } catch (const ErroSistema &e) {
        qrAux.fecha();
        Mensagens::falha(Mensagens::Tipo::Erro, e.mensagem());
        return;
    }
    carrega(ModeloTitulos::ordemPadrao());
}

void TConTitulos::carrega(const QString &linhaOrdem)
{
    // Stored before opening, so consultaAtual() gives the statement last attempted even when it
    // fails.
    m_consulta = ModeloTitulos::consulta(m_cliente, linhaOrdem);
    try {
        // The first screenful now, the rest in slices; the total follows the
        // last one (mostraTotal).
        m_modelo->abre(Banco::kConexaoLocal, m_consulta);
    } catch (const ErroSistema &e) {
        Mensagens::falha(Mensagens::Tipo::Erro, e.mensagem());
    }
    // Also reached after a failure, hence the test for rows before selecting the first one.
    if (!m_modelo->vazio())
        DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
}

void TConTitulos::mostraTotal()
{
    m_ui->lbTotal->setText(textoTotalTitulos(m_modelo->totalCentavos(), m_modelo->rowCount()));
}

void TConTitulos::ordenaPorColuna(int coluna)
{
    // The index is used to look up a column, so one outside the table is ignored before it can
    // change the shared order.
    if (coluna < 0 || coluna >= ModeloTitulos::NColunas)
        return;
    ordemGrid1.clica(coluna);
    alargaParaSeta(DBGrid1, coluna);
    // More days overdue is an earlier due date.
    OrdemLista sentido = ordemGrid1;
    // For due dates of day 90 and day 95 seen on day 100, the delays are 10 and 5. Ascending delay
    // means 5, 10, which is day 95 before day 90: VENCIMENTO DESC. Only the copy is reversed.
    if (coluna == ModeloTitulos::Atraso)
        sentido.xOrdem = ordemGrid1.descendente() ? QString() : QStringLiteral("DESC");
    QString linha = linhaOrdem(m_modelo->colunas(), coluna, sentido, QStringLiteral("VENCIMENTO")).trimmed();
    carrega(linha);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // The arrow follows ordemGrid1 and not the reversed copy, so on the delay column it shows the
    // direction of the days the user sees.
    DBGrid1->horizontalHeader()->setSortIndicator(coluna, ordemGrid1.descendente() ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder);
}

bool TConTitulos::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == DBGrid1 && ev->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(ev);
        if (ke->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter moves the focus to the next control, as in a form; returning true keeps the grid
        // from acting on the key too.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void TConTitulos::keyPressEvent(QKeyEvent *ev)
{
    // Covers Escape when the focus is outside the grid, where the event filter does not see it.
    if (ev->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(ev);
}
