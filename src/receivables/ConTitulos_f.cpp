#include "receivables/ConTitulos_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "lists/GradeLista.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

OrdemLista TConTitulos::ordemGrid1;

TConTitulos::TConTitulos(QWidget *dono, std::optional<int> cliente)
    : QWidget(dono, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_cliente(cliente)
{
    setObjectName(QStringLiteral("ConTitulos"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Títulos em atraso"));
    setFixedSize(414, 342);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Globais::instancia().xCorFormulario);
    setPalette(pal);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    m_modelo = new ModeloTitulos(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    configuraGrade(DBGrid1, m_modelo);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TConTitulos::ordenaPorColuna);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QWidget::close);
    raiz->addWidget(DBGrid1);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    QFont f = lbTotal->font();
    f.setBold(true);
    lbTotal->setFont(f);
    lbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    raiz->addWidget(lbTotal);

    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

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
    m_consulta = ModeloTitulos::consulta(m_cliente, linhaOrdem);
    try {
        m_modelo->carrega(Banco::kConexaoLocal, m_consulta);
    } catch (const ErroSistema &e) {
        Mensagens::falha(Mensagens::Tipo::Erro, e.mensagem());
    }
    if (!m_modelo->vazio())
        DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
    mostraTotal();
}

void TConTitulos::mostraTotal()
{
    lbTotal->setText(textoTotalTitulos(m_modelo->totalCentavos(), m_modelo->rowCount()));
}

void TConTitulos::ordenaPorColuna(int coluna)
{
    if (coluna < 0 || coluna >= ModeloTitulos::NColunas)
        return;
    ordemGrid1.clica(coluna);
    alargaParaSeta(DBGrid1, coluna);
    // More days overdue is an earlier due date.
    OrdemLista sentido = ordemGrid1;
    if (coluna == ModeloTitulos::Atraso)
        sentido.xOrdem = ordemGrid1.descendente() ? QString() : QStringLiteral("DESC");
    QString linha = linhaOrdem(m_modelo->colunas(), coluna, sentido, QStringLiteral("VENCIMENTO")).trimmed();
    carrega(linha);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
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
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void TConTitulos::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(ev);
}
