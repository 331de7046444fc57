/*
 * Provides the picker window that concrete pickers set up through a ConfiguracaoSeletor. It
 * switches between a filter panel and a result grid: AbreqrGrid1 turns the filled filters into a
 * query and opens the model, and Selecionar hands the chosen code to the order form and closes.
 * The picker closes itself when it loses activation, so message boxes and calls into the order
 * form have to run inside semFecharAoPerderFoco. Closing also deletes the window, since it is
 * created with WA_DeleteOnClose.
 */
#include "customers/SeletorLista.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "customers/ConsultaClientes.h"
#include "lists/GradeLista.h"
#include "shell/Interfaces.h"
#include "ui_SeletorLista.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Accepts any input and rewrites it in capitals as it is typed; QLineEdit takes over the text a
// validator changes.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The masked text as typed: up to its last letter or digit, so an empty
// mask is no filter and a partly typed one matches what was typed.
QString textoMascara(const QLineEdit *e)
{
    // displayText keeps the mask's own characters and blanks. A display of "12.3__/__" is cut back
    // to "12.3".
    QString t = e->displayText();
    while (!t.isEmpty() && !t.back().isLetterOrNumber())
        t.chop(1);
    return t;
}

} // namespace

SeletorLista::SeletorLista(ConfiguracaoSeletor config, QWidget *dono)
    : QWidget(dono, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::SeletorLista>())
    , m_config(std::move(config))
{
    setObjectName(m_config.nomeForm);
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

SeletorLista::~SeletorLista() = default;

void SeletorLista::montaTela()
{
    auto &g = Globais::instancia();
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(pal);
    resize(520, 300);

    pFiltrar = m_ui->pFiltrar;
    pGrid = m_ui->pGrid;
    DBGrid1 = m_ui->DBGrid1;

    for (const FiltroSeletor &f : m_config.filtros) {
        auto *e = pFiltrar->findChild<QLineEdit *>(QString::fromLatin1(f.nome));
        if (!e) {
            qWarning("SeletorLista: no filter field %s in the layout", f.nome);
            continue;
        }
        // A masked field takes what its mask allows; the others upper-case.
        if (e->inputMask().isEmpty())
            e->setValidator(new Maiusculas(e));
        if (f.codigo)
            connect(e, &QLineEdit::editingFinished, this,
                    [this, e] { e->setText(formataCodigo(e->text(), m_config.mascaraCodigo)); });
        // The two lists run in parallel: montaConsulta pairs field i with column i, so both are
        // appended together or not at all.
        m_filtros.append(e);
        m_colunasFiltro.append(QString::fromLatin1(f.coluna));
    }
    connect(m_ui->lbCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->lbLocalizar, &QPushButton::clicked, this, &SeletorLista::AbreqrGrid1);

    m_modelo = new ModeloLista(m_config.colunas, this);
    // A slice read after the first screenful that fails stops the load there.
    connect(m_modelo, &ModeloLista::cargaFalhou, this,
            [this](const QString &mensagem) { semFecharAoPerderFoco([&] { Mensagens::erro(mensagem); }); });
    m_modelo->defineColunaProcura(m_config.colunaProcura);
    new SituacaoCarga(m_modelo, m_ui->lbSituacao, m_config.nomeLinhas);
    configuraGrade(DBGrid1, m_modelo);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &SeletorLista::ordenaPorColuna);
    connect(DBGrid1, &QTableView::doubleClicked, this, &SeletorLista::Selecionar);
    connect(m_ui->lbSelecionar, &QPushButton::clicked, this, &SeletorLista::Selecionar);
    connect(m_ui->lbVoltar, &QPushButton::clicked, this, &SeletorLista::Voltar);
    mostraGrade(false);
}

QLineEdit *SeletorLista::filtro(const char *nome) const
{
    for (QLineEdit *e : m_filtros)
        if (e->objectName() == QLatin1String(nome))
            return e;
    return nullptr;
}

// The hidden panel is disabled too, because tecla and Selecionar read isEnabled to tell which
// panel is in use.
void SeletorLista::mostraGrade(bool grade)
{
    pGrid->setVisible(grade);
    pGrid->setEnabled(grade);
    pFiltrar->setVisible(!grade);
    pFiltrar->setEnabled(!grade);
    if (grade)
        DBGrid1->setFocus();
    else if (!m_filtros.isEmpty())
        m_filtros.first()->setFocus();
}

ConsultaLista SeletorLista::montaConsulta() const
{
    MontaConsulta m(m_config.inicio);
    for (int i = 0; i < m_filtros.size(); ++i) {
        const QLineEdit *e = m_filtros.at(i);
        const QString texto = e->inputMask().isEmpty() ? e->text().trimmed() : textoMascara(e);
        if (!texto.isEmpty())
            m.contem(m_colunasFiltro.at(i), texto);
    }
    return m.termina(m_config.ordemPadrao);
}

// Runs an action that may take the activation away, such as a message box, without the picker
// closing. m_ocupado is a counter so that one such call can sit inside another; it is lowered on
// an exception too, which goes on to the caller.
void SeletorLista::semFecharAoPerderFoco(const std::function<void()> &acao)
{
    ++m_ocupado;
    try {
        acao();
    } catch (...) {
        --m_ocupado;
        throw;
    }
    --m_ocupado;
}

// Runs the search from the filters and switches to the grid only if rows came back. On an error or
// an empty result the filter panel stays, with its texts, for another try.
void SeletorLista::AbreqrGrid1()
{
    m_consulta = montaConsulta();
    m_digitacao.limpa();
    try {
        // The first screenful is read before abre() returns and the slices
        // only follow a full one: no row now means the search ended empty.
        m_modelo->abre(Banco::kConexaoLocal, m_consulta);
    } catch (const ErroSistema &e) {
        semFecharAoPerderFoco([&] { Mensagens::erro(e.mensagem()); });
        return;
    }
    if (m_modelo->vazio()) {
        semFecharAoPerderFoco([] { Mensagens::informacao(QStringLiteral("Nenhum registro encontrado")); });
        return;
    }
    mostraGrade(true);
    DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
}

void SeletorLista::Voltar()
{
    mostraGrade(false);
}

// Double click, the button and Enter end here. Unless it is already closing, the window closes
// even when no row is current and no code is handed over.
void SeletorLista::Selecionar()
{
    if (m_fechando)
        return;
    const int linha = DBGrid1->currentIndex().row();
    if (pGrid->isEnabled() && linha >= 0 && linha < m_modelo->rowCount() &&
        Hint == QLatin1String(EntradaPedido::kTela) && m_config.entrega) {
        const QString codigo = m_modelo->texto(linha, m_config.colunaCodigo);
        if (EntradaPedido *pedido = tela<EntradaPedido>(Hint)) {
            // The order form's own checks may show boxes or open windows;
            // its errors do not stop the choice.
            semFecharAoPerderFoco([&] {
                try {
                    m_config.entrega(pedido, codigo);
                } catch (const ErroSistema &) {
                }
            });
        }
    }
    close();
}

// Sorts by the clicked title by running the query again in the database, not by moving the loaded
// rows. The order object lives outside the picker and keeps its state after the close.
void SeletorLista::ordenaPorColuna(int coluna)
{
    if (coluna < 0 || coluna >= m_modelo->columnCount() || !m_config.ordem)
        return;
    OrdemLista &ordem = *m_config.ordem;
    ordem.clica(coluna);
    alargaParaSeta(DBGrid1, coluna);
    ConsultaLista c = m_consulta.linhas.isEmpty() ? montaConsulta() : m_consulta;
    // The last line of the query is its ORDER BY and is swapped for the new one. mid(9) drops
    // "ORDER BY ", so "ORDER BY RAZAO" passes on "RAZAO".
    c.linhas.last() = linhaOrdem(m_modelo->colunas(), coluna, ordem, m_config.ordemPadrao.mid(9)).trimmed();
    m_consulta = c;
    try {
        m_modelo->abre(Banco::kConexaoLocal, m_consulta);
    } catch (const ErroSistema &e) {
        semFecharAoPerderFoco([&] { Mensagens::erro(e.mensagem()); });
    }
    m_digitacao.limpa();
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid1->horizontalHeader()->setSortIndicator(coluna, ordem.descendente() ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder);
    if (!m_modelo->vazio())
        DBGrid1->setCurrentIndex(m_modelo->index(0, coluna));
}

// Returns true for a key it used up and false to let the widget handle it. Esc closes from either
// panel; the other keys depend on which panel is enabled.
bool SeletorLista::tecla(QWidget *alvo, QKeyEvent *ke)
{
    const int k = ke->key();
    const bool soCtrl = ke->modifiers() == Qt::ControlModifier;
    if (k == Qt::Key_Escape) {
        close();
        return true;
    }
    if (pFiltrar->isEnabled() && pFiltrar->isAncestorOf(alvo)) {
        if (soCtrl && k == Qt::Key_C) {
            close();
            return true;
        }
        if (soCtrl && k == Qt::Key_L) {
            AbreqrGrid1();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (pGrid->isEnabled() && (alvo == DBGrid1 || pGrid->isAncestorOf(alvo))) {
        if (soCtrl && k == Qt::Key_V) {
            Voltar();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Selecionar();
            return true;
        }
        // An empty grid is tested first, so no key enters the typed search without rows to look
        // in.
        if (m_modelo->vazio() || !m_digitacao.tecla(ke))
            return false;
        // The typed text is looked up in colunaProcura. With no match the row stays, and the key
        // is used up all the same.
        const int i = m_digitacao.localiza(*m_modelo, m_config.colunaProcura);
        if (i >= 0)
            DBGrid1->setCurrentIndex(m_modelo->index(i, std::max(0, DBGrid1->currentIndex().column())));
        return true;
    }
    return false;
}

bool SeletorLista::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    if (w && isAncestorOf(w)) {
        if (ev->type() == QEvent::KeyPress)
            return tecla(w, static_cast<QKeyEvent *>(ev));
        auto *e = qobject_cast<QLineEdit *>(w);
        if (e && m_filtros.contains(e)) {
            const auto &g = Globais::instancia();
            if (ev->type() == QEvent::FocusIn)
                e->setStyleSheet(QStringLiteral("background-color: %1;").arg(g.xCorFoco.name()));
            else if (ev->type() == QEvent::FocusOut)
                e->setStyleSheet(QStringLiteral("background-color: %1;").arg(g.xCorCampo.name()));
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void SeletorLista::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // Only the program's own show counts; a window restored by the system must not search again.
    if (ev->spontaneous())
        return;
    m_digitacao.limpa();
    if (m_config.pesquisaAoMostrar)
        // After the window is up, so that its "nothing found" box has a parent
        // that is already shown.
        QTimer::singleShot(0, this, &SeletorLista::AbreqrGrid1);
}

void SeletorLista::changeEvent(QEvent *ev)
{
    QWidget::changeEvent(ev);
    // Losing activation means the user went elsewhere. The picker stays open while m_ocupado is
    // above 0, and m_fechando stops a second close during the first.
    if (ev->type() != QEvent::ActivationChange || isActiveWindow() || m_ocupado > 0 || m_fechando)
        return;
    if (isVisible())
        close();
}

void SeletorLista::closeEvent(QCloseEvent *ev)
{
    m_digitacao.tmGrid1->stop();
    // Set before the window is hidden, since hiding it can take the activation away and call
    // changeEvent again.
    m_fechando = true;
    QWidget::closeEvent(ev);
}

// Sets the columns and filters of a register picker; only the code field differs. The column order
// is a contract with each picker's Coluna enum, where the name is 0 and the code 1.
void colunasEFiltrosCadastro(ConfiguracaoSeletor &c, const char *campoCodigo, bool codigoComMascara)
{
    constexpr Qt::Alignment centro = Qt::AlignCenter;
    c.colunas = {
        {"RAZAO", "Razão Social", 299, FormatoColuna::Texto, {}, "RAZAO"},
        {campoCodigo, "Código", 78, FormatoColuna::Texto, centro, campoCodigo},
        {"FANTASIA", "Fantasia", 323, FormatoColuna::Texto, {}, "FANTASIA"},
        {"CONTATO", "Contato", 286, FormatoColuna::Texto, {}, "CONTATO"},
        {"FONE1", "Fone", 140, FormatoColuna::Texto, centro, "FONE1"},
        {"CNPJ", "CNPJ", 47, FormatoColuna::Texto, centro, "CNPJ"},
        {"INSC_ESTADUAL", "Inscrição Estadual", 149, FormatoColuna::Texto, centro, "INSC_ESTADUAL"},
    };
    // The names must match the layout's line edits. The first entry gets the focus when the filter
    // panel is shown.
    c.filtros = {
        {"edCodigo", campoCodigo, codigoComMascara},
        {"edRazao", "RAZAO"},
        {"edFantasia", "FANTASIA"},
        {"edContato", "CONTATO"},
        {"meCNPJ", "CNPJ"},
        {"edInsc_Estadual", "INSC_ESTADUAL"},
    };
}
