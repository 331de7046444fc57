/*
 * Runs the sales order list: it searches the local database by the filter fields, shows the rows
 * in a grid and starts the commands on the current one. A search goes through AbreqrGrid1, and
 * moving to a row makes linhaMudou copy its code and key into Codigo and CodigoID and switch the
 * commands by status. Changing a filter closes the list until the next search. Commands that
 * change an order reload the list and return to the same key. Keys from the child widgets pass
 * through eventFilter to tecla, which calls the same methods as the buttons.
 */
#include "ordermgmt/ConPedVendas_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "lists/GradeLista.h"
#include "lists/SituacaoCarga.h"
#include "ordermgmt/ExclusaoPedido.h"
#include "ordermgmt/QrpPedVenda01_f.h"
#include "orders/NumeracaoPedido.h"
#include "shell/Formularios.h"
#include "ui_ConPedVendas_f.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

// Static, so the chosen column and direction are shared by the windows of this class and outlive
// each of them. AbreqrGrid1 applies them only while m_ordemTitulo is set.
OrdemLista TConPedVendas::ordemGrid1;

namespace {

// Including and altering open the entry window under this one name, so a single look-up finds it
// in either mode.
const QString kEntrada = QStringLiteral("IncAltPedVendas");
const QString kUmaTela = QStringLiteral("Permitido somente 1 tela de Inclusão/Alteração de Pedido");
const QString kSalvarEFechar =
    QStringLiteral("Salvar e fechar tela de Inclusão/Alteração de Pedido em aberto");
const QString kSucesso = QStringLiteral("Operação executada com sucesso!");
const QString kNenhumSelecionado = QStringLiteral("Nenhum pedido selecionado. Pesquise a lista novamente.");
// MOTIVO_CANCEL holds no more.
constexpr int kMotivoMaximo = 80;

// The hooks are function-local statics: they are created on first use, so they can be set before a
// list window exists and do not depend on the order of static initialisation. They are empty until
// the matching define method is called.
TConPedVendas::EnvioLista &envioDefinido()
{
    static TConPedVendas::EnvioLista f;
    return f;
}

TConPedVendas::EmailLista &emailDefinido()
{
    static TConPedVendas::EmailLista f;
    return f;
}

TConPedVendas::PerguntaMotivo &motivoDefinido()
{
    static TConPedVendas::PerguntaMotivo f;
    return f;
}

std::function<QDateTime()> &relogio()
{
    static std::function<QDateTime()> f;
    return f;
}

std::function<bool()> &internet()
{
    static std::function<bool()> f;
    return f;
}

// A clock set through defineRelogio wins over the computer's own. The cancellation and the
// deletion record take their time from here.
QDateTime agora()
{
    return relogio() ? relogio()() : QDateTime::currentDateTime();
}

// No value means the box was dismissed, while an empty string means it was accepted blank. A
// question set through definePerguntaMotivo replaces the box entirely.
std::optional<QString> perguntaMotivo(QWidget *dono)
{
    if (motivoDefinido())
        return motivoDefinido()(dono);
    QInputDialog caixa(dono);
    caixa.setWindowTitle(QStringLiteral("Cancelamento"));
    caixa.setLabelText(QStringLiteral("Motivo do Cancelamento:"));
    caixa.setInputMode(QInputDialog::TextInput);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    caixa.setMinimumWidth(420);
    // QInputDialog has no length setting of its own, so the limit is put on the edit inside it.
    if (auto *campo = caixa.findChild<QLineEdit *>())
        campo->setMaxLength(kMotivoMaximo);
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa.textValue();
}

// The code fields hold upper case only.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // The text comes by reference and the field takes over the changed version, so typing "ab12"
    // shows "AB12". Nothing is refused, since the answer is always Acceptable.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The wait cursor while the list waits on the database.
class CursorEspera {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // provides it even when a database error leaves the block.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and upset that balance.
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

void pintaCampo(QWidget *w, const QColor &cor)
{
    // This replaces the whole style sheet of the widget, so any other rule set directly on it
    // would be lost.
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(cor.name()));
}

} // namespace

// The function serves all list windows and replaces the one set before. While it is empty,
// EnviarPedidoExecute does nothing.
void TConPedVendas::defineEnvioPedido(EnvioLista envia)
{
    envioDefinido() = std::move(envia);
}

void TConPedVendas::defineEnvioEmail(EmailLista envia)
{
    emailDefinido() = std::move(envia);
}

void TConPedVendas::definePerguntaMotivo(PerguntaMotivo pergunta)
{
    motivoDefinido() = std::move(pergunta);
}

// Passing an empty function brings back the default, here the system clock. The reason question
// and the internet check fall back in the same way.
void TConPedVendas::defineRelogio(std::function<QDateTime()> f)
{
    relogio() = std::move(f);
}

void TConPedVendas::defineVerificaInternet(std::function<bool()> f)
{
    internet() = std::move(f);
}

TConPedVendas::TConPedVendas(QWidget *dono)
    // A window of its own that stays above its owner, the main window, and
    // not above the entry windows it opens.
    : QWidget(dono, Qt::Window)
    , m_ui(std::make_unique<Ui::ConPedVendas>())
{
    setObjectName(QString::fromLatin1(kTela));
    // Closing destroys the window, so code that keeps a pointer to it past a close needs a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela(); // the layout, from ConPedVendas_f.ui, holds the caption
    // A failure to read the statuses is only reported: an exception leaving the constructor would
    // stop the window from being created at all.
    try {
        AtualizacbStatus();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
}

// Defined here because deleting the Ui object through the unique_ptr needs its complete type,
// which the generated header supplies.
TConPedVendas::~TConPedVendas() = default;

void TConPedVendas::montaTela()
{
    auto &g = Globais::instancia();
    moldaJanelaLista(this, 650);
    m_ui->setupUi(this);
    // The menu is attached to the root layout, which exists only after setupUi.
    montaMenu(m_ui->raiz);

    // These are plain copies of the layout's pointers. The widgets belong to their Qt parents and
    // must not be deleted through them.
    edCodigoI = m_ui->edCodigoI;
    edCodigoF = m_ui->edCodigoF;
    meEmissaoI = m_ui->meEmissaoI;
    meEmissaoF = m_ui->meEmissaoF;
    cbStatus = m_ui->cbStatus;
    cbOrdem = m_ui->cbOrdem;
    lbOrdem = m_ui->lbOrdem;
    btIncluiPedido = m_ui->btIncluiPedido;
    btAlterar = m_ui->btAlterar;
    btExcluir = m_ui->btExcluir;
    btLocalizar = m_ui->btLocalizar;
    btCancelar = m_ui->btCancelar;
    btEnviar = m_ui->btEnviar;
    pResultado = m_ui->pResultado;
    dbGrid1 = m_ui->dbGrid1;

    // Each validator is a child of its field and is destroyed along with it.
    for (QLineEdit *e : {edCodigoI, edCodigoF})
        e->setValidator(new Maiusculas(e));

    m_modelo = new ModeloPedidos(this);
    // A slice read after the first screenful that fails stops the load there.
    connect(m_modelo, &ModeloLista::cargaFalhou, this,
            [](const QString &mensagem) { Mensagens::erro(mensagem); });
    m_modelo->defineColunaProcura(ModeloPedidos::CodPedido);
    // The commands take the key, code and status from the row (grid fields
    // all); the entry window reads its document on its own.
    m_modelo->guardaSoCamposDaGrade();
    new SituacaoCarga(m_modelo, m_ui->lbSituacao, {QStringLiteral("pedido"), QStringLiteral("pedidos")});
    configuraGrade(dbGrid1, m_modelo);
    // The grid waits for the first search; meanwhile the spacer under it keeps
    // the status bar at the bottom.
    pResultado->hide();

    QStatusBar *barra = m_ui->StatusBar1;
    auto *usuario = new QLabel(g.xUsuarioAcesso, barra);
    usuario->setObjectName(QStringLiteral("lbUsuario"));
    usuario->setContentsMargins(8, 0, 0, 0);
    barra->addWidget(usuario);

    // These fields get the focus colour, and saiDoFiltro runs when one of them is left.
    m_camposFiltro = {edCodigoI, edCodigoF, meEmissaoI, meEmissaoF, cbStatus, cbOrdem};
    // The filter reaches only widgets that exist at this point, so the menu, the grid and the
    // status bar have to be built before it. A widget added later must be given the filter
    // separately.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // textEdited fires for typing but not for setText. The reformatting in saiDoFiltro therefore
    // does not count as a filter change and does not close the list.
    for (QLineEdit *e : {edCodigoI, edCodigoF, meEmissaoI, meEmissaoF})
        connect(e, &QLineEdit::textEdited, this, &TConPedVendas::filtroMudou);
    // AtualizacbStatus refills this box right after the list has been opened; without the flag,
    // its index changes would close that list again.
    connect(cbStatus, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_carregando)
            filtroMudou();
    });
    // Choosing an order here drops the one picked by column title, so the next search shows the
    // order of the query.
    connect(cbOrdem, &QComboBox::currentIndexChanged, this, [this] {
        m_ordemTitulo = false;
        filtroMudou();
    });

    connect(btIncluiPedido, &QPushButton::clicked, this, &TConPedVendas::btIncluiPedidoClick);
    connect(btAlterar, &QPushButton::clicked, this, &TConPedVendas::alteraPedido);
    connect(btExcluir, &QPushButton::clicked, this, &TConPedVendas::lbCtrlEClick);
    connect(btLocalizar, &QPushButton::clicked, this, &TConPedVendas::lbCtrlLClick);
    connect(btCancelar, &QPushButton::clicked, this, &TConPedVendas::lbCtrlCClick);
    connect(btEnviar, &QPushButton::clicked, this, &TConPedVendas::EnviarPedidoExecute);
    // By now the click has made the row current, and alteraPedido works on the current row. A row
    // with a blank code is ignored.
    connect(dbGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && !m_modelo->texto(i.row(), ModeloPedidos::CodPedido).trimmed().isEmpty())
            alteraPedido();
    });
    // A view gets a new selection model whenever a model is set on it. This connection must
    // therefore come after the grid has its model, and would be lost if another were set.
    connect(dbGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TConPedVendas::linhaMudou);
    connect(dbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TConPedVendas::ordenaPorColuna);
}

void TConPedVendas::montaMenu(QVBoxLayout *raiz)
{
    auto *barra = new QMenuBar(this);
    barra->setObjectName(QStringLiteral("mmMenu"));
    QMenu *arquivo = barra->addMenu(QStringLiteral("&Arquivo"));
    arquivo->addAction(QStringLiteral("&Tela Cheia"))->setEnabled(false);
    arquivo->addSeparator();
    arquivo->addAction(QStringLiteral("&Configurar Página"))->setEnabled(false);
    acEnviarEmail = arquivo->addAction(QStringLiteral("&Enviar E-mail"), this, &TConPedVendas::EnviaEmail);
    acEnviarEmail->setObjectName(QStringLiteral("EnviaEmail"));
    acEnviarPedido =
        arquivo->addAction(QStringLiteral("Enviar &Pedido"), this, &TConPedVendas::EnviarPedidoExecute);
    acEnviarPedido->setObjectName(QStringLiteral("EnviarPedido"));
    acImprimir = arquivo->addAction(QStringLiteral("&Imprimir"), this, &TConPedVendas::ImprimirExecute);
    acImprimir->setObjectName(QStringLiteral("Imprimir"));
    acVisualizar = arquivo->addAction(QStringLiteral("&Visualizar"), this, &TConPedVendas::VisualizarExecute);
    acVisualizar->setObjectName(QStringLiteral("Visualizar"));
    // Shown beside the entries; the form's own key handling runs them.
    for (auto [acao, tecla] :
         {std::pair{acImprimir, Qt::CTRL | Qt::Key_P}, {acVisualizar, Qt::CTRL | Qt::Key_V}}) {
        acao->setShortcut(QKeySequence(tecla));
        // The narrow context keeps Qt from matching the shortcut while a field or the grid has the
        // focus, so it does not compete with tecla for the same key.
        acao->setShortcutContext(Qt::WidgetShortcut);
    }
    acFechar = arquivo->addAction(QStringLiteral("&Fechar"), this, &QWidget::close);
    acFechar->setObjectName(QStringLiteral("Fechar"));
    QMenu *ajuda = barra->addMenu(QStringLiteral("A&juda"));
    for (const QString &t : {QStringLiteral("&Conteúdo e Índice"), QStringLiteral("&Dicas"),
                             QStringLiteral("&Enviar Comentários")})
        ajuda->addAction(t)->setEnabled(false);
    raiz->setMenuBar(barra);
}

// ----------------------------------------------------------------- search

FiltroPedidos TConPedVendas::filtro() const
{
    FiltroPedidos f;
    f.codigoI = edCodigoI->text();
    f.codigoF = edCodigoF->text();
    const auto d1 = leDataDigitada(meEmissaoI->displayText());
    const auto d2 = leDataDigitada(meEmissaoF->displayText());
    // When leDataDigitada gives no value, or gives an impossible date, the filter ends up with an
    // invalid QDate either way, so the query cannot tell the two apart.
    f.emissaoI = d1 ? *d1 : QDate();
    f.emissaoF = d2 ? *d2 : QDate();
    f.status = cbStatus->currentText();
    // Only the second entry asks for the customer order; the first one, or no selection (-1),
    // gives false.
    f.ordemCliente = cbOrdem->currentIndex() == 1;
    return f;
}

void TConPedVendas::AtualizacbStatus()
{
    const QString lembrado = cbStatus->currentText();
    // Read before anything is touched: if this throws, the box keeps its old entries and
    // m_carregando has not been left set.
    const QStringList status = statusDosPedidos();
    m_carregando = true;
    cbStatus->clear();
    cbStatus->addItem(QStringLiteral("  "));
    cbStatus->addItems(status);
    // If the remembered status is no longer in the list, findText gives -1 and the box is left
    // with nothing selected.
    cbStatus->setCurrentIndex(cbStatus->findText(lembrado, Qt::MatchExactly));
    m_carregando = false;
}

// Reads the list again with the filters as they stand now. An ErroSistema passes through to the
// caller, and moving to a row is also left to the caller.
void TConPedVendas::AbreqrGrid1()
{
    CursorEspera espera;
    // The old rows go first, so a query that fails leaves a closed list and not rows that no
    // longer match the filters.
    fechaLista();
    // The first screenful now, the rest in slices; a title order waits for the end.
    m_modelo->abre(Banco::kConexaoLocal, consultaPedidos(filtro()));
    if (m_ordemTitulo && ordemGrid1.xColunaOrdem >= 0)
        m_modelo->ordena(ordemGrid1.xColunaOrdem, ordemGrid1.descendente());
    // Set only once the query has succeeded. Until then linhaAtual gives no row, so selection
    // signals raised during loading leave Codigo and CodigoID alone.
    m_aberta = true;
    AtualizacbStatus();
}

void TConPedVendas::fechaLista()
{
    // Cleared before the model is emptied, so that a selection change caused by the emptying finds
    // no row and cannot fill Codigo again. A CodigoID of 0 stands for no document.
    m_aberta = false;
    m_modelo->limpa();
    m_digitacao.limpa();
    Codigo.clear();
    CodigoID = 0;
}

void TConPedVendas::lbCtrlLClick()
{
    try {
        AbreqrGrid1();
    } catch (const ErroSistema &e) {
        // The failure may come after the rows were opened, when the statuses are read, so the list
        // is closed explicitly.
        fechaLista();
        Mensagens::erro(e.mensagem());
        return;
    }
    // With no rows the method stops before Locate is switched off, so another search can follow at
    // once.
    if (m_modelo->vazio()) {
        Mensagens::informacao(QStringLiteral("Nenhum registro localizado."));
        return;
    }
    pResultado->show();
    // These are the starting values. posiciona comes last because aplicaRegras then adjusts the
    // buttons to the status of the first row.
    btAlterar->setEnabled(true);
    btExcluir->setEnabled(true);
    m_ctrlE = true;
    // Repeating the same search would bring nothing new, so Locate rests until filtroMudou
    // switches it on again.
    btLocalizar->setEnabled(false);
    m_ctrlL = false;
    dbGrid1->setFocusPolicy(Qt::StrongFocus);
    dbGrid1->setFocus();
    posiciona(0);
}

void TConPedVendas::posiciona(int linha)
{
    if (m_modelo->vazio())
        return;
    // The row is forced into range: with 10 rows, 12 becomes 9. The current column is kept, and
    // with no current cell its -1 becomes 0.
    const QModelIndex i = m_modelo->index(std::clamp(linha, 0, m_modelo->rowCount() - 1),
                                          std::max(0, dbGrid1->currentIndex().column()));
    // currentRowChanged is not emitted when the row number stays the same, although a reload may
    // have put another document there. linhaMudou is then called directly.
    if (dbGrid1->currentIndex().row() == i.row())
        linhaMudou();
    else
        dbGrid1->setCurrentIndex(i);
}

void TConPedVendas::linhaMudou()
{
    // Without a current row the method leaves Codigo, CodigoID and the buttons as they were.
    const auto l = linhaAtual();
    if (!l)
        return;
    Codigo = l->value(QStringLiteral("COD_PEDIDO")).toString();
    CodigoID = l->value(QStringLiteral("PEDIDO")).toLongLong();
    aplicaRegras(l->value(QStringLiteral("STATUS")).toString());
}

void TConPedVendas::aplicaRegras(const QString &status)
{
    const RegraLinha r = regraDoStatus(status);
    // A rule left unset means the status has no say over that button, which then keeps its present
    // state.
    if (r.excluir)
        btExcluir->setEnabled(*r.excluir);
    if (r.cancelar)
        btCancelar->setEnabled(*r.cancelar);
    if (r.enviar)
        btEnviar->setEnabled(*r.enviar);
    // The key flags follow the buttons, so Ctrl+E and Ctrl+C are offered under the same conditions
    // as a click.
    m_ctrlE = btExcluir->isEnabled();
    m_ctrlC = btCancelar->isEnabled();
}

std::optional<QVariantMap> TConPedVendas::linhaAtual() const
{
    // The grid may still report a current cell while a list is being opened or closed, so the open
    // flag is checked before the index.
    if (!m_aberta)
        return std::nullopt;
    const int i = dbGrid1->currentIndex().row();
    if (i < 0 || i >= m_modelo->rowCount())
        return std::nullopt;
    return m_modelo->linha(i);
}

void TConPedVendas::recarrega(qint64 pedido)
{
    // Taken before the reload, which empties the grid and loses the current row.
    const int antes = dbGrid1->currentIndex().row();
    AbreqrGrid1();
    // The change itself can empty the list, for instance when a cancelled order no longer matches
    // the status filter. The empty grid stays visible and the row commands go off.
    if (m_modelo->vazio()) {
        pResultado->show();
        btAlterar->setEnabled(false);
        btExcluir->setEnabled(false);
        btCancelar->setEnabled(false);
        btEnviar->setEnabled(false);
        m_ctrlC = m_ctrlE = false;
        return;
    }
    int i = m_modelo->linhaDaChave(pedido);
    // After a deletion the key cannot be found, so in that case too the rest of the list is loaded
    // before the fallback below is used.
    if (i < 0 && m_modelo->carregando()) {
        // Past the first screenful: the list must come back on the same
        // document, not on whatever row now stands where it was.
        m_modelo->terminaCarga();
        i = m_modelo->linhaDaChave(pedido);
    }
    // When the key is gone, the selection stays at the same row number, or at the last row. If row
    // 5 of 6 rows (0 to 5) was deleted, the new selection is row 4.
    posiciona(i >= 0 ? i : std::min(std::max(antes, 0), m_modelo->rowCount() - 1));
    // A row the refresh left without a status offers neither key.
    const auto l = linhaAtual();
    if (l && l->value(QStringLiteral("STATUS")).toString().trimmed().isEmpty())
        m_ctrlC = m_ctrlE = false;
}

// Stays where it is in the window order: after a save the keys belong to the
// order form still; the form brings the list forward when it closes.
void TConPedVendas::atualizaNaChave(qint64 pedido)
{
    // An ErroSistema from the reload is not caught here and reaches the caller.
    recarrega(pedido);
    PosicaoGrid1 = dbGrid1->currentIndex().row();
}

std::optional<QVariantMap> TConPedVendas::linhaPorChave(qint64 pedido) const
{
    // A model of its own, so the read disturbs neither the rows nor the selection of the grid, and
    // the row is found even if the filters exclude it.
    ModeloPedidos m;
    try {
        m.carrega(Banco::kConexaoLocal, consultaPedidoPorChave(pedido));
    } catch (const ErroSistema &e) {
        // Read while the entry window opens: it goes on without the row.
        Mensagens::erro(e.mensagem());
        return std::nullopt;
    }
    if (m.vazio())
        return std::nullopt;
    return m.linha(0);
}

ListaPedidos::Abertura TConPedVendas::abertura() const
{
    // A snapshot of the present mode and key. incluiPedido and alteraPedido set IncAlt before
    // opening the entry window, so it is already right when asked for during the opening. In
    // include mode CodigoID still holds the row last selected.
    return {IncAlt, Tabela, Campo, CampoID, CodigoID};
}

// ----------------------------------------------------------------- filters

void TConPedVendas::filtroMudou()
{
    // The rows no longer belong to the filters on screen, so they are dropped at the first change
    // instead of staying open to commands.
    if (m_aberta)
        fechaLista();
    // Keeps the focus out of the emptied grid; the next successful search gives it back.
    dbGrid1->setFocusPolicy(Qt::NoFocus);
    btAlterar->setEnabled(false);
    btExcluir->setEnabled(false);
    m_ctrlE = false;
    btLocalizar->setEnabled(true);
    m_ctrlL = true;
}

// Restores the normal colour, then brings the text into its standard form. The answer is false
// only for an impossible date.
bool TConPedVendas::saiDoFiltro(QWidget *campo)
{
    const auto &g = Globais::instancia();
    pintaCampo(campo, g.xCorCampo);
    if (campo == edCodigoI || campo == edCodigoF) {
        auto *e = static_cast<QLineEdit *>(campo);
        const QString formatado = NumeracaoPedido::formataCodigo(e->text(), g.xFormatoPed);
        if (formatado != e->text())
            e->setText(formatado);
        return true;
    }
    if (campo == meEmissaoI || campo == meEmissaoF) {
        auto *e = static_cast<QLineEdit *>(campo);
        // There are three outcomes: no value is accepted as it is, an invalid date is reported,
        // and a valid one is rewritten with a four-digit year.
        const auto dia = leDataDigitada(e->displayText());
        if (!dia)
            return true;
        if (!dia->isValid()) {
            Mensagens::erro(QStringLiteral("Data de ") + e->toolTip() + QStringLiteral(" inválida!"));
            // The focus is still moving at this point, so taking it back waits for the event loop.
            // With the field as context, the call is dropped if the field is destroyed first.
            QTimer::singleShot(0, e, [e] { e->setFocus(); });
            return false;
        }
        e->setText(dia->toString(QStringLiteral("dd/MM/yyyy")));
    }
    return true;
}

// ----------------------------------------------------------------- include, alter

bool TConPedVendas::entradaAberta(bool soDocumento)
{
    if (!FormularioAberto(kEntrada))
        return false;
    if (soDocumento) {
        // If the open window does not offer EntradaPedido, its document is unknown and it blocks
        // the command.
        auto *entrada = tela<EntradaPedido>();
        if (entrada && entrada->documento() != CodigoID)
            return false;
    }
    Mensagens::informacao(kUmaTela);
    Mensagens::informacao(kSalvarEFechar);
    MostraFormulario(kEntrada);
    return true;
}

void TConPedVendas::AbreIncAltPedVendas()
{
    // Owned by the main window, so closing the list leaves it working.
    QWidget *janela = abreFormulario(kEntrada, parentWidget());
    // A window that could not be opened must not be counted, since closeEvent asks for
    // confirmation while either counter is above zero.
    if (!janela)
        return;
    if (IncAlt == QLatin1String("Inc"))
        ++JanelasInc;
    else
        ++JanelasAlt;
}

void TConPedVendas::incluiPedido()
{
    IncAlt = QStringLiteral("Inc");
    if (entradaAberta(false))
        return;
    AbreIncAltPedVendas();
}

// Answers whether a new order may be started. It compares the time of the last local update with
// the server's clock and the number of days the server allows, and starts the synchronisation when
// that limit has passed. If one of these values cannot be read, the order is not started.
bool TConPedVendas::verificaCatalogo()
{
    const bool conectado = internet() ? internet()() : ConectadoInternet();
    if (!conectado) {
        Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));
        Mensagens::informacao(QStringLiteral("Necessário conexão com Internet para prosseguir"));
        return false;
    }
    QDateTime atualizacao;
    int dias = 0;
    QDateTime dataServidor;
    try {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("SELECT ATUALIZACAO"), QStringLiteral("  FROM PARAMETROS")});
        q.abre();
        // With no row or a null column the date stays invalid, which the comparison below treats
        // as overdue.
        if (!q.eof() && !q.campoNulo(QStringLiteral("ATUALIZACAO")))
            atualizacao = q.dataHora(QStringLiteral("ATUALIZACAO"));
        q.fecha();
    } catch (const ErroSistema &e) {
        Mensagens::falha(Mensagens::Tipo::Erro, e.mensagem());
        return false;
    }
    try {
        // Declared inside the try block, so on an error the normal cursor is back before the
        // message in the handler appears.
        CursorEspera espera;
        // The query for the date further down uses this same connection, so this step has to
        // succeed first.
        Banco::abre(Banco::kConexaoServidor);
        Banco::Consulta q(Banco::kConexaoServidor);
        q.sql({QStringLiteral("SELECT CT_DIAS_ATUALIZACAO"), QStringLiteral("  FROM CONTROLE")});
        q.abre();
        dias = q.inteiro(QStringLiteral("CT_DIAS_ATUALIZACAO"));
        q.fecha();
    } catch (const ErroSistema &) {
        Mensagens::informacao(QStringLiteral("Verificação dos dias de Atualização não concluída"));
        Mensagens::informacao(Mensagens::kSuporteSemPonto);
        return false;
    }
    try {
        Banco::Consulta q(Banco::kConexaoServidor);
        // The time comes from the server, so a wrong date on this computer does not distort the
        // count of days.
        q.sql({QStringLiteral("SELECT current_timestamp as Data from rdb$database")});
        q.abre();
        dataServidor = q.dataHora(QStringLiteral("Data"));
        q.fecha();
    } catch (const ErroSistema &) {
        Mensagens::informacao(QStringLiteral("Verificação da Data de Atualização não concluída"));
        Mensagens::informacao(Mensagens::kSuporteSemPonto);
        return false;
    }
    // Never downloaded counts as out of date.
    const double passados =
        atualizacao.isValid() ? atualizacao.msecsTo(dataServidor) / 86400000.0 : double(dias) + 1;
    // Parts of a day count: with 3 days allowed, 72 hours give 3.0 and pass, while 73 hours give
    // about 3.04 and do not. A missing date gives 3 + 1 = 4 and fails as well.
    if (passados <= dias)
        return true;
    Mensagens::informacao(QStringLiteral("Necessário fazer atualização do cadastro"));
    const QString base = QStringLiteral("IncAltGeraBaseDados");
    // If the synchronisation window is already open it is only brought forward, and no order is
    // started meanwhile.
    if (MostraFormulario(base))
        return false;
    // QPointer turns null if the window is destroyed in the meantime, and the cast below then
    // gives null and skips the run.
    QPointer<QWidget> janela = abreFormulario(base, parentWidget());
    if (auto *sincronizacao = dynamic_cast<JanelaSincronizacao *>(janela.data()))
        sincronizacao->executaAteFim();
    return true;
}

void TConPedVendas::btIncluiPedidoClick()
{
    if (!verificaCatalogo())
        return;
    incluiPedido();
}

void TConPedVendas::alteraPedido()
{
    // The row is checked first, so IncAlt does not change when there is nothing to alter.
    if (!documentoAtual())
        return;
    IncAlt = QStringLiteral("Alt");
    if (entradaAberta(false))
        return;
    AbreIncAltPedVendas();
}

// Takes the code and key afresh from the current row, so the command works on what the grid shows.
// With no row it tells the user; with a key that is not positive it just answers false.
bool TConPedVendas::documentoAtual()
{
    const auto l = linhaAtual();
    if (!l) {
        Mensagens::informacao(kNenhumSelecionado);
        return false;
    }
    Codigo = l->value(QStringLiteral("COD_PEDIDO")).toString();
    CodigoID = l->value(QStringLiteral("PEDIDO")).toLongLong();
    return CodigoID > 0;
}

// ----------------------------------------------------------------- cancel, delete

void TConPedVendas::lbCtrlCClick()
{
    if (!documentoAtual())
        return;
    // The entry window writes the status back when it saves: it would undo
    // the cancellation.
    if (entradaAberta(true))
        return;
    if (!Mensagens::confirmacao(QStringLiteral("Confirma Cancelamento do Pedido No. ") + Codigo))
        return;
    // Cancel in the reason box still cancels, with no reason.
    const QString motivo = perguntaMotivo(this).value_or(QString()).left(kMotivoMaximo);
    // One reading serves both columns, so the cancellation day and the time of change cannot fall
    // on different sides of midnight.
    const QDateTime momento = agora();
    // A copy is needed because the reload clears CodigoID through fechaLista.
    const qint64 pedido = CodigoID;
    try {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("UPDATE PEDIDOS"),
               QStringLiteral(
                   "   SET MOTIVO_CANCEL = :Motivo, USUARIO_CAN = :Usuario, CANCELADO = :Cancelado,"),
               QStringLiteral("       ALTERACAO = :Alteracao, STATUS = 'Cancelado'"),
               QStringLiteral(" WHERE PEDIDO = :Pedido")});
        q.param(QStringLiteral("Motivo"), motivo);
        q.param(QStringLiteral("Usuario"), Globais::instancia().xCodigoCliente);
        // CANCELADO gets the day only, at midnight, while ALTERACAO keeps the full time.
        q.param(QStringLiteral("Cancelado"), QDateTime(momento.date(), QTime(0, 0)));
        q.param(QStringLiteral("Alteracao"), momento);
        q.param(QStringLiteral("Pedido"), pedido);
        q.executa();
        // An update that matches no row is not a database error, so an order that has meanwhile
        // disappeared is caught by the count.
        if (q.linhasAfetadas() != 1)
            throw ErroSistema(QStringLiteral("Pedido não encontrado."));
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    // Separate from the update: the cancellation has been made by now, so a failing reload is
    // reported without hiding the success message.
    try {
        recarrega(pedido);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    // Must follow the reload, since aplicaRegras has just set these buttons again for the current
    // row.
    btCancelar->setEnabled(false);
    btEnviar->setEnabled(false);
    m_ctrlC = false;
    Mensagens::informacao(kSucesso);
}

void TConPedVendas::lbCtrlEClick()
{
    if (!documentoAtual())
        return;
    if (entradaAberta(true))
        return;
    if (!Mensagens::confirmacao(QStringLiteral("Exclui Pedido Venda No. ") + Codigo))
        return;
    const qint64 pedido = CodigoID;
    const QString pasta = Globais::instancia().xPastaSistema + QStringLiteral("log");
    // There are two ways to fail: database errors arrive as exceptions, while a record that could
    // not be written comes back as false with its text here.
    QString erroRegistro;
    bool excluido = false;
    try {
        CursorEspera espera;
        // Header and items are read while the order still exists; after the deletion there would
        // be nothing left to record.
        const QByteArray registro = ExclusaoPedido::texto(ExclusaoPedido::leCabecalho(pedido),
                                                          ExclusaoPedido::leItens(pedido), agora());
        // Nothing is deleted unless the record of it was written first.
        if (ExclusaoPedido::gravaRegistro(pasta, pedido, registro, &erroRegistro)) {
            ExclusaoPedido::exclui(pedido);
            excluido = true;
        }
    } catch (const ErroSistema &) {
        Mensagens::falha(Mensagens::Tipo::Erro, QStringLiteral("Ocorreu um erro ao deletar Pedido Venda"));
        return;
    }
    if (!excluido) {
        Mensagens::erro(erroRegistro);
        return;
    }
    try {
        // The key no longer exists, so the selection moves to the row now standing in the same
        // place.
        recarrega(pedido);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    Mensagens::informacao(kSucesso);
}

// ----------------------------------------------------------------- send, mail, print

void TConPedVendas::EnviarPedidoExecute()
{
    if (!documentoAtual())
        return;
    if (entradaAberta(true))
        return;
    // Without a sending function set through defineEnvioPedido the command ends silently.
    if (!envioDefinido())
        return;
    const qint64 pedido = CodigoID;
    // The sending function decides what follows: only a sent order needs a reload, and it may
    // instead ask for the order to be opened for alteration.
    switch (envioDefinido()(pedido, this)) {
    case RespostaEnvio::Enviado:
        try {
            recarrega(pedido);
        } catch (const ErroSistema &e) {
            Mensagens::erro(e.mensagem());
        }
        break;
    case RespostaEnvio::AbrirAlteracao:
        alteraPedido();
        break;
    case RespostaEnvio::Nada:
        break;
    }
}

void TConPedVendas::EnviaEmail()
{
    if (!linhaAtual()) {
        Mensagens::informacao(kNenhumRegistro);
        edCodigoI->setFocus();
        return;
    }
    if (!emailDefinido())
        return;
    // CodigoID is already that of the current row, because linhaMudou keeps it in step with the
    // selection.
    const qint64 pedido = CodigoID;
    emailDefinido()(pedido, this);
    try {
        // The mail function returns no result, so the list is reloaded whether or not something
        // was sent.
        recarrega(pedido);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
}

void TConPedVendas::ImprimirExecute()
{
    if (!linhaAtual()) {
        Mensagens::informacao(kNenhumRegistro);
        edCodigoI->setFocus();
        return;
    }
    const ResultadoRelatorio r = imprimePedido(static_cast<int>(CodigoID), this);
    // An order not found is only information, while a failure is shown as an error. Any other
    // outcome needs no message.
    if (r.situacao == ResultadoRelatorio::Situacao::NaoLocalizado)
        Mensagens::informacao(r.mensagem);
    else if (r.situacao == ResultadoRelatorio::Situacao::Falhou)
        Mensagens::erro(r.mensagem);
}

void TConPedVendas::VisualizarExecute()
{
    if (!linhaAtual()) {
        Mensagens::informacao(kNenhumRegistro);
        edCodigoI->setFocus();
        return;
    }
    const ResultadoRelatorio r = visualizaPedido(static_cast<int>(CodigoID), this);
    if (r.situacao == ResultadoRelatorio::Situacao::NaoLocalizado)
        Mensagens::informacao(r.mensagem);
    else if (r.situacao == ResultadoRelatorio::Situacao::Falhou)
        Mensagens::erro(r.mensagem);
}

// ----------------------------------------------------------------- grid

void TConPedVendas::mostraChaves()
{
    // Reached by a double click on the order label or its box. Nothing in this class hides the two
    // key columns again.
    dbGrid1->setColumnHidden(ModeloPedidos::Pedido, false);
    dbGrid1->setColumnHidden(ModeloPedidos::PedidoSrv, false);
}

void TConPedVendas::ordenaPorColuna(int coluna)
{
    if (coluna < 0 || coluna >= m_modelo->columnCount())
        return;
    ordemGrid1.clica(coluna);
    alargaParaSeta(dbGrid1, coluna);
    // Makes the next AbreqrGrid1 sort by the same column, so a reload keeps the order chosen here.
    m_ordemTitulo = true;
    // Read before sorting, so the selection can follow the document to its new row instead of
    // staying on the row number.
    const qint64 pedido = CodigoID;
    // The loaded rows are sorted where they are: calculated columns too, texts
    // in Portuguese order, and no statement is touched.
    m_modelo->ordena(coluna, ordemGrid1.descendente());
    QHeaderView *h = dbGrid1->horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(coluna, ordemGrid1.descendente() ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (m_aberta && !m_modelo->vazio()) {
        const int i = m_modelo->linhaDaChave(pedido);
        posiciona(i >= 0 ? i : 0);
    }
}

// ----------------------------------------------------------------- keys, closing

bool TConPedVendas::tecla(QWidget *alvo, QKeyEvent *ke)
{
    const bool ctrl = ke->modifiers() & Qt::ControlModifier;
    const int k = ke->key();
    const bool naGrade = alvo == dbGrid1 || alvo == dbGrid1->viewport();
    if (ctrl) {
        switch (k) {
        case Qt::Key_I:
            incluiPedido();
            return true;
        case Qt::Key_L:
            // The key is used up even when the command is off, so it does not fall through to the
            // field. Ctrl+C, for instance, never copies text here.
            if (m_ctrlL && btLocalizar->isEnabled())
                lbCtrlLClick();
            return true;
        case Qt::Key_C:
            if (m_ctrlC && btCancelar->isEnabled())
                lbCtrlCClick();
            return true;
        case Qt::Key_E:
            // Deleting needs the focus in the grid, unlike cancelling, so the key does nothing
            // while a filter field is being edited.
            if (naGrade && m_ctrlE && btExcluir->isEnabled())
                lbCtrlEClick();
            return true;
        case Qt::Key_P:
            ImprimirExecute();
            return true;
        case Qt::Key_V:
            VisualizarExecute();
            return true;
        // Other Ctrl combinations go on to the widget, so that select-all, for example, still
        // works in the edits.
        default:
            return false;
        }
    }
    switch (k) {
    case Qt::Key_F4:
        // An entry window already open is brought forward; only without one is a new order
        // started.
        if (!MostraFormulario(kEntrada))
            incluiPedido();
        return true;
    case Qt::Key_F5:
        // The key works as a switch: it closes the product list if open and opens it otherwise.
        if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos")))
            produtos->close();
        else
            abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
        return true;
    case Qt::Key_PageDown:
        // In the grid the key keeps its usual paging; elsewhere it starts a search.
        if (naGrade)
            return false;
        lbCtrlLClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (naGrade) {
            alteraPedido();
        } else if (auto *botao = qobject_cast<QPushButton *>(alvo)) {
            // A button in a plain window takes only Space; Enter presses it too.
            if (botao->isEnabled())
                botao->click();
        } else {
            focusNextChild();
        }
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        break;
    }
    // Comes after the command keys, so those never become part of the typed search. When no code
    // matches, the row stays but the key still counts as used.
    if (naGrade && m_aberta && m_digitacao.tecla(ke)) {
        const int i = m_digitacao.localiza(*m_modelo, ModeloPedidos::CodPedido);
        if (i >= 0)
            posiciona(i);
        return true;
    }
    if (alvo == cbOrdem && k == Qt::Key_Space) {
        cbOrdem->showPopup();
        return true;
    }
    return false;
}

bool TConPedVendas::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    // isAncestorOf is false for widgets in another window, so the pop-up list of a combo box keeps
    // its own key handling.
    if (!w || !isAncestorOf(w))
        return QWidget::eventFilter(obj, ev);
    switch (ev->type()) {
    case QEvent::ShortcutOverride: {
        // The edits' own Ctrl+C / Ctrl+V must not take the form's keys.
        auto *ke = static_cast<QKeyEvent *>(ev);
        if (ke->modifiers() & Qt::ControlModifier) {
            switch (ke->key()) {
            case Qt::Key_I:
            case Qt::Key_L:
            case Qt::Key_C:
            case Qt::Key_E:
            case Qt::Key_P:
            case Qt::Key_V:
                // Accepting this event tells Qt that the key is wanted as ordinary input. It then
                // arrives as a KeyPress and reaches tecla below.
                ev->accept();
                return true;
            default:
                break;
            }
        }
        break;
    }
    case QEvent::KeyPress:
        if (tecla(w, static_cast<QKeyEvent *>(ev)))
            return true;
        break;
    case QEvent::FocusIn:
        if (m_camposFiltro.contains(w))
            pintaCampo(w, Globais::instancia().xCorFoco);
        break;
    case QEvent::FocusOut:
        // The result is not needed: the focus is leaving anyway, and for a wrong date saiDoFiltro
        // has already arranged its return.
        if (m_camposFiltro.contains(w))
            saiDoFiltro(w);
        break;
    case QEvent::MouseButtonDblClick:
        if (w == lbOrdem || w == cbOrdem) {
            mostraChaves();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(obj, ev);
}

void TConPedVendas::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Only a show made by the program starts the search.
    if (!ev->spontaneous())
        lbCtrlLClick();
}

void TConPedVendas::closeEvent(QCloseEvent *ev)
{
    if ((JanelasInc > 0 || JanelasAlt > 0) &&
        !Mensagens::confirmacao(QStringLiteral("Existem Janelas abertas. Deseja realmente encerrar"))) {
        // Ignoring the event keeps the window open; accepting it lets WA_DeleteOnClose destroy the
        // window.
        ev->ignore();
        return;
    }
    fechaLista();
    ev->accept();
}
