/*
 * Runs the order window from numbering a new order or loading an existing one to its save and
 * close. The panels hold the fields, while this class gathers them into one header and payment
 * record and writes these with the item change in a single GravaPedido transaction. The grid's
 * model is updated after a successful write, and mostraTotais then refreshes the item count and
 * total that later headers carry. Edits mark the order changed and start a short timer that saves
 * the header. Closing stores the order, or deletes it when it is new and has no item.
 */
#include "orders/IncAltPedVendas_f.h"

#include "base/Erro.h"
#include "catalogue/ConProdutos_f.h"
#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/ProcessaEventos.h"
#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"
#include "orders/CamposPedido.h"
#include "orders/ImportaItens.h"
#include "orders/IncAltPedVendasPrecos_f.h"
#include "orders/NumeracaoPedido.h"
#include "orders/PainelCabecalho.h"
#include "orders/PainelClienteNovo.h"
#include "orders/PainelEntradaItem.h"
#include "orders/PainelItens.h"
#include "orders/PainelPagamento.h"
#include "orders/RegrasPedido.h"

#include "ui_IncAltPedVendas_f.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// The three hooks live in function-local statics, shared by the order windows and built on first
// use, so they can be set before a window exists. An empty hook means the feature is not offered;
// callers test it before the call.
TIncAltPedVendas::GeracaoPdf &geraPdf()
{
    static TIncAltPedVendas::GeracaoPdf f;
    return f;
}
TIncAltPedVendas::EnvioPedido &enviaPedido()
{
    static TIncAltPedVendas::EnvioPedido f;
    return f;
}
TIncAltPedVendas::ImpressaoPedido &imprimePedido()
{
    static TIncAltPedVendas::ImpressaoPedido f;
    return f;
}

const QString kTabela = QStringLiteral("PEDIDOS");
const QString kCampo = QStringLiteral("COD_PEDIDO");
const QString kCampoId = QStringLiteral("PEDIDO");
const QString kEmissaoVazia = QStringLiteral("  /  /    ");

// A progress bar repaints at once when its value changes: it moves at most
// every ~50 ms, when the window also gets its events.
class Progresso {
public:
    // The clock starts here, so work that ends within 50 ms does not touch the bar at all.
    explicit Progresso(QProgressBar *barra)
        : m_barra(barra)
    {
        m_relogio.start();
    }
    // Steps that come too soon are dropped, possibly the last one as well, so the bar may end
    // short of its maximum and the caller has to hide it.
    void passo(int valor)
    {
        if (m_relogio.elapsed() < 50)
            return;
        m_barra->setValue(valor);
        // Events handled here can reach the form while a write is still under way; m_recalculando
        // is there to turn away a close or a second recalculation at that moment.
        processaEventos();
        m_relogio.restart();
    }

private:
    QProgressBar *m_barra;
    QElapsedTimer m_relogio;
};

// Height of the window with every box open; room left for a title bar.
constexpr int kAlturaInicial = 764;
constexpr int kBarraTitulo = 30;

// The push and tool buttons, not the check boxes (Enter moves on from those).
QAbstractButton *botaoDeComando(QWidget *w)
{
    if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))
        return static_cast<QAbstractButton *>(w);
    return nullptr;
}

} // namespace

void TIncAltPedVendas::defineGeraPdfPedido(GeracaoPdf gera)
{
    geraPdf() = std::move(gera);
}
void TIncAltPedVendas::defineEnviaPedido(EnvioPedido envia)
{
    enviaPedido() = std::move(envia);
}
void TIncAltPedVendas::defineImprimePedido(ImpressaoPedido imprime)
{
    imprimePedido() = std::move(imprime);
}

// Builds the window without opening an order: that waits for the first showEvent, which allows a
// window to be built ahead. montaTela comes first because the following steps use the pointers it
// sets.
TIncAltPedVendas::TIncAltPedVendas(QWidget *dono)
    : QWidget(dono, Qt::Window)
{
    setObjectName(QString::fromLatin1(kTela));
    montaTela();
    aplicaConfiguracao();
    ligaSinais();
    m_gravacao = new QTimer(this);
    m_gravacao->setSingleShot(true);
    // Being single-shot and restarted by edits, the timer fires two seconds after the last edit,
    // not two seconds after the first.
    m_gravacao->setInterval(2000);
    connect(m_gravacao, &QTimer::timeout, this, &TIncAltPedVendas::gravacaoAutomatica);
    // Windows owned by the main window die with it without a close event, and
    // an order left open then would stay a bare numbered row.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TIncAltPedVendas::encerraNoFimDoPrograma);
}

// Done in this body because the panels it reads are child widgets, which QWidget's destructor
// deletes afterwards. After a normal close, or for a window that was not shown, the call returns
// at once.
TIncAltPedVendas::~TIncAltPedVendas()
{
    encerraNoFimDoPrograma();
}

namespace {
// Holds the window built ahead. The QPointer turns null by itself when the owner is destroyed and
// takes the window with it.
QPointer<TIncAltPedVendas> &reserva()
{
    static QPointer<TIncAltPedVendas> janela;
    return janela;
}

// The next window is built once the program has been waiting this long after
// the last one was opened: the one just opened is painted first, and a burst
// of openings builds one window at its end.
constexpr int kEsperaReserva = 700;

class PreparacaoReserva : public QTimer {
public:
    explicit PreparacaoReserva(QObject *pai)
        : QTimer(pai)
    {
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, [this] {
            // A null m_dono can mean that no owner was given or that the owner has died since.
            // m_semDono tells them apart, and in the second case nothing is built.
            if (m_semDono || m_dono)
                TIncAltPedVendas::preparaReserva(m_dono.data());
        });
    }
    void agenda(QWidget *dono)
    {
        m_dono = dono;
        m_semDono = dono == nullptr;
        // Starting a running timer begins the wait again, so a burst of requests ends in one
        // window for the latest owner.
        start(kEsperaReserva);
    }

private:
    QPointer<QWidget> m_dono;
    bool m_semDono = false;
};

void agendaReserva(QWidget *dono)
{
    // One timer serves the program and belongs to the application object; the QPointer notices
    // when that deletes it.
    static QPointer<PreparacaoReserva> preparacao;
    if (!preparacao)
        preparacao = new PreparacaoReserva(qApp);
    preparacao->agenda(dono);
}
} // namespace

// A window already waiting for the same owner is kept. One built for another owner is deleted
// first, so at most one is in reserve.
void TIncAltPedVendas::preparaReserva(QWidget *dono)
{
    QPointer<TIncAltPedVendas> &guardada = reserva();
    if (guardada && guardada->parentWidget() == dono)
        return;
    delete guardada.data();
    auto *janela = new TIncAltPedVendas(dono);
    // The different object name keeps the waiting window apart from open order windows; cria gives
    // it the usual name when it is handed out.
    janela->setObjectName(QString::fromLatin1(kReserva));
    // Styles and sizes worked out now rather than when it is shown.
    janela->ensurePolished();
    janela->layout()->activate();
    guardada = janela;
}

// Hands out the reserved window when its owner matches, or builds one on the spot, and then
// schedules the next. The order itself is not opened here but when the caller shows the window.
TIncAltPedVendas *TIncAltPedVendas::cria(QWidget *dono)
{
    QPointer<TIncAltPedVendas> &guardada = reserva();
    TIncAltPedVendas *janela = nullptr;
    if (guardada && guardada->parentWidget() == dono) {
        janela = guardada.data();
        // Cleared so that the next reserve does not find, and delete, a window now in use.
        guardada.clear();
        janela->setObjectName(QString::fromLatin1(kTela));
    } else {
        janela = new TIncAltPedVendas(dono);
    }
    agendaReserva(dono);
    return janela;
}

void TIncAltPedVendas::defineIntervaloGravacaoAutomatica(int ms)
{
    m_gravacao->setInterval(ms);
}

// ------------------------------------------------------------------ layout

void TIncAltPedVendas::montaTela()
{
    // The layout, from IncAltPedVendas_f.ui; the form keeps the controls it
    // works with.
    Ui::IncAltPedVendas ui;
    // The ui struct is a local: the widgets it names are children of this form and outlive it, so
    // the pointers copied below stay valid.
    ui.setupUi(this);
    m_cabecalho = ui.painelCabecalho;
    m_clienteNovo = ui.sbCliente;
    m_pagamento = ui.painelPagamento;
    m_entrada = ui.painelEntradaItem;
    m_itens = ui.painelItens;
    // Points into the item panel, so it is good for as long as that panel lives.
    m_modelo = &m_itens->modelo();
    lbCtrlS = ui.lbCtrlS;
    lbSalvar = ui.lbSalvar;
    lbCtrlI = ui.lbCtrlI;
    lbIncluir = ui.lbIncluir;
    lbCtrlE = ui.lbCtrlE;
    lbExcluir = ui.lbExcluir;
    lbCtrlA = ui.lbCtrlA;
    lbAtivar = ui.lbAtivar;
    btIncluiPedido = ui.btIncluiPedido;
    BTExcluirItem = ui.BTExcluirItem;
    btAtuPre = ui.btAtuPre;
    btImportar = ui.btImportar;
    StatusBar1 = ui.StatusBar1;
    connect(ui.Fechar1, &QPushButton::clicked, this, &QWidget::close);
    // A status bar takes its labels in code only.
    lbUsuario = new QLabel;
    lbUsuario->setObjectName(QStringLiteral("lbUsuario"));
    lbUsuario->setContentsMargins(8, 1, 0, 0);
    StatusBar1->addWidget(lbUsuario);
    lbPainel1 = new QLabel;
    lbPainel1->setObjectName(QStringLiteral("lbPainel1"));
    StatusBar1->addWidget(lbPainel1, 1);
    move(0, 0);
    // The room the closed new-customer box leaves goes to the item grid: the
    // window opens as tall as with the box open, within the screen. Sized
    // here, the window built ahead does not work its size out when shown.
    int largura = sizeHint().width();
    int altura = kAlturaInicial;
    if (const QScreen *tela = screen()) {
        largura = std::min(largura, tela->availableGeometry().width());
        altura = std::min(altura, tela->availableGeometry().height() - kBarraTitulo);
    }
    resize(largura, altura);
}

// What the settings decide, applied when the window is built and checked
// again when an order opens: a window built ahead may wait through a
// registration that changes the distributor, its colours or the user.
void TIncAltPedVendas::aplicaConfiguracao()
{
    const auto &g = Globais::instancia();
    // Compared first because a palette change is passed on to the child widgets, and this runs
    // again when the order opens, mostly with the same colour.
    if (palette().color(QPalette::Window) != g.xCorFormulario) {
        QPalette paleta = palette();
        paleta.setColor(QPalette::Window, g.xCorFormulario);
        setPalette(paleta);
    }
    m_itens->aplicaCorTitulos(g.xCorGrade);
    m_pagamento->aplicaConfiguracao();
    lbUsuario->setText(g.xUsuarioAcesso);
}

// Called once, from the constructor: a second call would double the connections, and a click would
// then run its command twice.
void TIncAltPedVendas::ligaSinais()
{
    const auto &g = Globais::instancia();
    // Colours on entry and exit; Enter moves on (the memo keeps its new lines).
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QPlainTextEdit *>(w) || botaoDeComando(w))
            w->installEventFilter(this);
    }
    Q_UNUSED(g);

    // Only what the user does marks the order changed: programmatic fills use
    // setText/setChecked, which these signals do not report.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // textEdited reports typing and marks the order changed. textChanged also reports setText,
        // so the save and add commands are judged again after a programmatic fill too.
        connect(e, &QLineEdit::textEdited, this, &TIncAltPedVendas::marcaAlterado);
        connect(e, &QLineEdit::textChanged, this, &TIncAltPedVendas::edCodigoChange);
    }
    connect(m_cabecalho, &PainelCabecalho::observacoesMudaram, this, [this] {
        if (!m_carregando)
            marcaAlterado();
    });
    connect(m_cabecalho, &PainelCabecalho::alterado, this, &TIncAltPedVendas::marcaAlterado);
    connect(m_cabecalho, &PainelCabecalho::condicoesMudaram, this, &TIncAltPedVendas::edCodigoChange);
    connect(m_cabecalho, &PainelCabecalho::saiuDaEmissao, this, &TIncAltPedVendas::saiuDaEmissao);
    // Unticking the new customer empties that panel as well as closing it, so no old entries come
    // back if it is ticked again.
    connect(m_cabecalho, &PainelCabecalho::clienteNovoMudou, this, [this](bool novo) {
        m_clienteNovo->abre(novo);
        if (!novo)
            m_clienteNovo->limpa();
    });
    connect(m_clienteNovo, &PainelClienteNovo::alterado, this, &TIncAltPedVendas::marcaAlterado);
    connect(m_pagamento, &PainelPagamento::alterado, this, &TIncAltPedVendas::marcaAlterado);
    connect(m_pagamento, &PainelPagamento::parcelasMudaram, this, &TIncAltPedVendas::CtrlSSalvar);
    connect(m_pagamento, &PainelPagamento::pedeRecalculo, this, &TIncAltPedVendas::RecalculaPrecos);
    connect(btAtuPre, &QPushButton::clicked, this, &TIncAltPedVendas::btAtuPreClick);
    connect(btImportar, &QPushButton::clicked, this, &TIncAltPedVendas::btImportarClick);

    connect(btIncluiPedido, &QPushButton::clicked, this, &TIncAltPedVendas::lbCtrlSClick);
    connect(m_entrada, &PainelEntradaItem::adicionar, this, &TIncAltPedVendas::btnAdicionarClick);
    connect(BTExcluirItem, &QPushButton::clicked, this, &TIncAltPedVendas::lbCtrlEClick);
    connect(m_entrada, &PainelEntradaItem::alternaListaProdutos, this, &TIncAltPedVendas::SpeedButton1Click);
    connect(m_entrada, &PainelEntradaItem::mostraSimilares, this, &TIncAltPedVendas::mostraSimilares);
    connect(m_entrada, &PainelEntradaItem::pedeCodigoFaturamento, this,
            &TIncAltPedVendas::focaCodigoFaturamento);
    connect(m_entrada, &PainelEntradaItem::inclusaoHabilitada, this, [this](bool habilitada) {
        lbCtrlI->setEnabled(habilitada);
        lbIncluir->setEnabled(habilitada);
    });
    // Passed as a function rather than as values, so the entry panel gets the status, discount and
    // billing code as they stand at the moment it asks.
    m_entrada->defineCondicoes([this] { return condicoesEntrada(); });
    connect(m_itens, &PainelItens::fotoDoItem, m_entrada, &PainelEntradaItem::mostraImagem);
    connect(m_itens, &PainelItens::abrePrecos, this, &TIncAltPedVendas::AbrePrecos);
    connect(m_itens, &PainelItens::excluiPedido, this, [this] {
        if (BTExcluirItem->isEnabled())
            lbCtrlEClick();
    });

    // Window scope makes a shortcut work from whichever field of this window has the focus. The
    // handlers test the matching label first, because a disabled label does not stop a shortcut by
    // itself.
    const auto atalho = [this](const QKeySequence &tecla, auto &&acao) {
        auto *s = new QShortcut(tecla, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, acao);
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (lbCtrlS->isEnabled())
            lbCtrlSClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        if (lbCtrlI->isEnabled()) {
            setFocus(); // the current field's exit runs first
            btnAdicionarClick();
        }
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        // Asks for the grid's focus, so that Ctrl+E typed in a text field does not delete an item.
        if (m_itens->gradeTemFoco() && lbCtrlE->isEnabled())
            lbCtrlEClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { alternaDescontoMaximo(); });
    atalho(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { colaItens(); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        if (lbCtrlA->isEnabled())
            AtivarClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        // Without a print hook, or with no order open, the key does nothing.
        if (imprimePedido() && CodigoID > 0)
            imprimePedido()(this, CodigoID);
    });
    atalho(QKeySequence(Qt::Key_Escape), [this] { close(); });
    atalho(QKeySequence(Qt::Key_F5), [this] {
        if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos")))
            produtos->close();
        else
            abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
    });
    atalho(QKeySequence(Qt::Key_PageDown), [this] { m_entrada->focaProximo(); });
}

// Serves the fields and command buttons registered in ligaSinais: buttons react to Enter, fields
// change colour with the focus, and Enter moves on from a field.
bool TIncAltPedVendas::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto &g = Globais::instancia();
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w)
        return false;
    if (QAbstractButton *botao = botaoDeComando(w)) {
        // A button in a plain window takes only Space; Enter presses it too.
        if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            // The Enter key of the numeric keypad carries its own modifier, which is masked out so
            // that it presses the button too. Enter with Shift, Ctrl or Alt is left alone.
            if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
                (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (botao->isEnabled())
                    botao->click();
                // The key is used up even when the button is disabled, so it does not travel on to
                // the parent window.
                return true;
            }
        }
        return false;
    }
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        QPalette p = w->palette();
        QColor cor = evento->type() == QEvent::FocusIn ? g.xCorFoco : g.xCorCampo;
        if (evento->type() == QEvent::FocusOut && w == m_clienteNovo->campoUF())
            cor = corWindows(15921906);
        p.setColor(QPalette::Base, cor);
        w->setPalette(p);
    } else if (evento->type() == QEvent::KeyPress && !qobject_cast<QPlainTextEdit *>(w)) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------------- opening

void TIncAltPedVendas::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A window is shown again after being hidden or minimised; the flag keeps that from opening,
    // and numbering, another order.
    if (m_abriu)
        return;
    m_abriu = true;
    abrePedido();
}

// Opens what the order list asks for, or a new order when there is no list window. Settings are
// applied again first, then the order is loaded with change tracking switched off, and the command
// states are set last.
void TIncAltPedVendas::abrePedido()
{
    const auto &g = Globais::instancia();
    aplicaConfiguracao();
    xOnClose = false;
    // While this is set, marcaAlterado ignores the fills below, so opening an order neither marks
    // it changed nor starts the timed save. Errors thrown by the loading block are caught, so the
    // flag is reset after a failed load too.
    m_carregando = true;
    m_cabecalho->iniciaAbertura(g.xCodFat);
    m_pagamento->edNParcelasChange();
    xDescontoMaxAuto = g.xDescMax == QLatin1String("S");
    lbPainel1->setText(xDescontoMaxAuto ? QStringLiteral("Desconto Máximo") : QString());
    ListaPedidos::Abertura abertura;
    abertura.incAlt = QStringLiteral("Inc");
    abertura.tabela = kTabela;
    abertura.campo = kCampo;
    abertura.campoId = kCampoId;
    std::optional<QVariantMap> linha;
    // The reads of a changed order write nothing: outside a flow they run in
    // the connection's read-only transaction, which moves no transaction
    // number of the local file.
    std::optional<Banco::TransacaoSeNenhuma> leitura;
    if (auto *lista = tela<ListaPedidos>()) {
        abertura = lista->abertura();
        if (abertura.incAlt == QLatin1String("Alt")) {
            try {
                leitura.emplace(Banco::kConexaoLocal, Banco::Intencao::Leitura);
            } catch (const ErroSistema &) {
                // each statement then runs on its own
            }
            // Read inside the transaction begun just above, so this row and the items and payment
            // read later come from the same transaction.
            linha = lista->linhaPorChave(abertura.codigoId);
        }
    }
    IncAlt = abertura.incAlt;
    Tabela = abertura.tabela;
    Campo = abertura.campo;
    CampoID = abertura.campoId;
    m_cabecalho->preencheFretes();

    try {
        // The statements name their table and columns themselves; the list
        // only has to agree on which table this is.
        if (Tabela != kTabela || Campo != kCampo || CampoID != kCampoId) {
            Mensagens::erro(QStringLiteral("Tabela de pedidos inválida."));
            abreNenhum();
        } else if (IncAlt == QLatin1String("Alt")) {
            // Set before the hold is taken, because seguraDocumento holds whatever number CodigoID
            // has.
            CodigoID = abertura.codigoId;
            seguraDocumento();
            if (linha)
                abreAlteracao(*linha);
            else {
                Mensagens::informacao(QStringLiteral("Pedido não encontrado."));
                abreNenhum();
            }
        } else {
            abreInclusao();
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    // Ended before the user can act: a write started inside this read-only transaction would join
    // it instead of opening its own.
    leitura.reset();
    m_carregando = false;
    // The fills above have run CtrlSSalvar through textChanged and may have enabled saving; an
    // order just opened has nothing to save yet.
    btIncluiPedido->setEnabled(false);
    lbCtrlS->setEnabled(false);
    lbSalvar->setEnabled(false);
    validaCodigoFaturamento();
    m_cabecalho->focaCodigo();
}

// Leaves the form in its "no order" state. CodigoID 0 is what the save, delete, import and close
// paths test before they touch the database.
void TIncAltPedVendas::abreNenhum()
{
    CodigoID = 0;
    seguraDocumento();
    m_status = QString();
    atualizaIncluir();
}

// The order gets its database row before anything is typed, since items and header are written
// against that key. Closing removes the row again if no item was added.
void TIncAltPedVendas::abreInclusao()
{
    setWindowTitle(QStringLiteral("Inclui Pedido"));
    m_status = RegrasPedido::kDigitado;
    m_cabecalho->mostraStatus(RegrasPedido::kDigitado, false);
    m_pagamento->xTagAVISTA = true;
    if (!numeraPedido())
        return;
    recarregaItens();
    m_cabecalho->preencheInclusao();
    m_clienteNovo->abre(false);
    atualizaIncluir();
}

// Both keys go to 0 before a new number is asked for, so a failure leaves the form without an
// order instead of with the previous one. The hold is updated on both changes.
bool TIncAltPedVendas::numeraPedido()
{
    CodigoID = 0;
    CodigoIDSrv = 0;
    seguraDocumento();
    m_cabecalho->defineCodigo({});
    const auto numero = NumeracaoPedido::novo(Globais::instancia().xFormatoPed);
    if (!numero) {
        atualizaIncluir();
        CtrlSSalvar();
        return false;
    }
    m_cabecalho->defineCodigo(numero->codigo);
    CodigoID = numero->pedido;
    CodigoIDSrv = numero->pedidoSrv;
    seguraDocumento();
    return true;
}

// Loads items, header, payment and cash terms in turn, and applies the status near the end,
// because the button states need the item count and the fields must be filled before they are
// locked.
void TIncAltPedVendas::abreAlteracao(const QVariantMap &linha)
{
    setWindowTitle(QStringLiteral("Altera Pedido"));
    recarregaItens();

    m_cabecalho->preencheAlteracao(linha);
    PlanoConta = Banco::comoInteiro(campoDaLinha(linha, QStringLiteral("PLANO_CONTA")));
    m_pagamento->xTagAVISTA = false;

    auto &qr = *Globais::instancia().qrLocal;
    qr.sql(sqlPagamentoDoPedido());
    qr.param(QStringLiteral("PEDIDO"), CodigoID);
    qr.abre();
    if (!qr.eof()) {
        PagamentoPedido lido;
        lido.tipoPgto = qr.inteiro(QStringLiteral("TIPO_PGTO"));
        lido.nParcelas = qr.inteiro(QStringLiteral("N_PARCELAS"));
        lido.nParcelasOS = qr.inteiro(QStringLiteral("N_PARCELASOS"));
        // Columns PRAZO1 to PRAZO20 and PRAZOOS1 to PRAZOOS20 go to indexes 0 to 19.
        for (size_t n = 0; n < 20; ++n) {
            lido.prazos[n] = qr.inteiro(QStringLiteral("PRAZO%1").arg(n + 1));
            lido.prazosOS[n] = qr.inteiro(QStringLiteral("PRAZOOS%1").arg(n + 1));
        }
        m_pagamento->preenche(lido);
    }
    // This query object is shared by the whole program, so it is closed before anything else uses
    // it.
    qr.fecha();

    if (textoDaLinha(linha, QStringLiteral("AVista")) == QLatin1String("T")) {
        m_pagamento->preencheAVista(Banco::comoNumero(campoDaLinha(linha, QStringLiteral("Desconto_AVista"))),
                                    textoDaLinha(linha, QStringLiteral("CONPAG")) == QLatin1String("AV"));
    }
    m_pagamento->xTagAVISTA = true;

    aplicaStatus(textoDaLinha(linha, QStringLiteral("Status")));
    m_clienteNovo->abre(m_cabecalho->xClienteNovo);
    if (m_cabecalho->xClienteNovo)
        m_clienteNovo->preenche(linha);
}

// Passes one status on to the grid model, the header, the command buttons and the field locks, so
// these do not disagree about what the order allows.
void TIncAltPedVendas::aplicaStatus(const QString &status)
{
    m_status = status;
    m_modelo->defineStatus(status);
    m_cabecalho->mostraStatus(status, true);
    const auto p = RegrasPedido::permissoes(status);
    lbCtrlA->setEnabled(p.ativar);
    lbAtivar->setEnabled(p.ativar);
    // The delete button also stays enabled for a sent order when avisaEnviado is set; the click
    // then explains why nothing is deleted.
    BTExcluirItem->setEnabled((p.excluirItem && Item > 0) || p.avisaEnviado);
    lbCtrlE->setEnabled(BTExcluirItem->isEnabled());
    lbExcluir->setEnabled(BTExcluirItem->isEnabled());
    aplicaEdicaoCabecalho(p.cabecalhoEditavel);
    atualizaIncluir();
}

// A sent order is never written back from this form: its header, observation
// and payment fields show what was sent and take no typing.
void TIncAltPedVendas::aplicaEdicaoCabecalho(bool editavel)
{
    m_cabecalho->defineEditavel(editavel);
    m_clienteNovo->defineEditavel(editavel);
    m_pagamento->defineEditavel(editavel);
    btAtuPre->setEnabled(editavel);
}

// An invalid billing code is told once when the order opens; the order can
// still be looked at and closed, but takes no item.
void TIncAltPedVendas::validaCodigoFaturamento()
{
    m_codigoValido = CalculoPedido::CodigoFaturamentoValido(m_cabecalho->codigoFaturamento());
    // Without an open order there is no code to complain about, so the message is left out.
    if (!m_codigoValido && CodigoID > 0)
        Mensagens::informacao(CalculoPedido::kCodigoInvalido);
    atualizaIncluir();
}

QString TIncAltPedVendas::status() const
{
    return m_status;
}

// ------------------------------------------------------------- the header

void TIncAltPedVendas::edCodigoChange()
{
    // Both commands depend on the header fields, so a change in one of them has to refresh both.
    CtrlSSalvar();
    atualizaIncluir();
}

// Saves nothing: it gathers what RegrasPedido needs and turns the save button and its two labels
// on or off together. It has to run after a change to one of these values, since salva() relies on
// the button's state.
void TIncAltPedVendas::CtrlSSalvar()
{
    RegrasPedido::CondicoesSalvar c;
    c.status = status();
    c.pedido = CodigoID;
    c.itens = Item;
    c.codigo = m_cabecalho->codigo();
    c.cliente = m_cabecalho->cliente();
    c.emissao = m_cabecalho->textoEmissao();
    c.codFaturamento = m_cabecalho->codigoFaturamento();
    c.frete = m_cabecalho->frete();
    const bool pode = RegrasPedido::salvarHabilitado(c);
    btIncluiPedido->setEnabled(pode);
    lbCtrlS->setEnabled(pode);
    lbSalvar->setEnabled(pode);
}

// A half-typed mask emits no editingFinished, so the date is checked whenever
// the field loses the focus inside the form. The box waits until the focus
// has moved: it is not opened in the middle of that move.
void TIncAltPedVendas::saiuDaEmissao(Qt::FocusReason motivo)
{
    // Focus lost to another window or to a popup does not count as leaving the field. Neither does
    // the focus cleared by salva(), which checks the date itself.
    if (m_carregando || m_semConferirEmissao || motivo == Qt::ActiveWindowFocusReason ||
        motivo == Qt::PopupFocusReason || !m_cabecalho->emissaoEditavel())
        return;
    QTimer::singleShot(0, this, [this] {
        // The call is queued, so the situation is looked at again when it runs: the form may have
        // closed meanwhile, or the focus may be back in the date.
        if (m_fechado || !isVisible() || m_cabecalho->emissaoTemFoco())
            return;
        m_cabecalho->confereEmissao();
    });
}

// ------------------------------------------------------------- reactivation

// Works on the order on screen, whatever row the list stands on.
void TIncAltPedVendas::AtivarClick()
{
    if (!Mensagens::confirmacao(QStringLiteral("Confirma alteração do Status 'Cancelado' p/ 'Liberado'")))
        return;
    try {
        NumeracaoPedido::reativa(CodigoID);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    // Applied before close(), because the closing step asks the current status whether a changed
    // order may be written.
    aplicaStatus(RegrasPedido::kLiberado);
    lbCtrlA->setEnabled(false);
    lbAtivar->setEnabled(false);
    atualizaLista();
    Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
    close();
}

// ------------------------------------------------------------------- items

void TIncAltPedVendas::recarregaItens()
{
    QList<LinhaPedido> lidos;
    // Without an order the grid is loaded with an empty list, which is how resetaParaNovo clears
    // it.
    if (CodigoID > 0)
        lidos = ItensPedido::le(CodigoID);
    m_itens->carrega(lidos, m_status);
    mostraTotais();
}

// After a failed write: the grid shows what the database holds.
void TIncAltPedVendas::recarregaDoBanco()
{
    // A second failure goes to the status bar and not to a box, since after a failed write the
    // user has just been shown one.
    try {
        recarregaItens();
    } catch (const ErroSistema &e) {
        StatusBar1->showMessage(e.mensagem());
    }
}

// Has to follow a change to the grid's rows: it takes Item and TotalGeral from the model, and
// cabecalho() writes those two into the next header.
void TIncAltPedVendas::mostraTotais()
{
    Item = m_modelo->rowCount();
    // The lines are summed as whole cents and turned into reais once, so rounding errors do not
    // pile up.
    TotalGeral = Dinheiro::reais(m_modelo->totalCentavos());
    m_salvoSemMudanca = false; // an item written, deleted or priced again
    m_itens->mostraTotais();
    const auto p = RegrasPedido::permissoes(status());
    // For a sent order the command stays available even without items, so that it can give its
    // message.
    const bool exclui = (Item > 0 && p.excluirItem) || (p.avisaEnviado && CodigoID > 0);
    BTExcluirItem->setEnabled(exclui);
    lbCtrlE->setEnabled(exclui);
    lbExcluir->setEnabled(exclui);
    CtrlSSalvar();
}

// What the line being entered needs from the order, as it stands now.
PainelEntradaItem::Condicoes TIncAltPedVendas::condicoesEntrada() const
{
    const auto p = RegrasPedido::permissoes(status());
    PainelEntradaItem::Condicoes c;
    c.codigoFaturamento = m_cabecalho->codigoFaturamento();
    c.descontoAVista = m_pagamento->xDesconto;
    c.descontoMaximoAuto = xDescontoMaxAuto;
    c.incluiPermitido = incluiPermitido();
    c.avisaEnviado = p.avisaEnviado && CodigoID > 0;
    return c;
}

bool TIncAltPedVendas::incluiPermitido() const
{
    // An item needs an existing order row, a billing code that can price it and a status that
    // takes items.
    return CodigoID > 0 && m_codigoValido && RegrasPedido::permissoes(status()).incluirItem;
}

void TIncAltPedVendas::HabilitaIncluir()
{
    m_entrada->HabilitaIncluir();
}

void TIncAltPedVendas::atualizaIncluir()
{
    HabilitaIncluir();
}

void TIncAltPedVendas::btnAdicionarClick()
{
    adicionaItem(false);
}

// Checks the line, writes it with the header and payment, and then shows it. Returns true once the
// item is stored; doCatalogo just tells the entry panel where to put the focus.
bool TIncAltPedVendas::adicionaItem(bool doCatalogo)
{
    const auto &g = Globais::instancia();
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + g.xEmpresaNome);
        return false;
    }
    if (!incluiPermitido() || m_entrada->Produto == 0)
        return false;
    // A product may stand once in an order; the import applies the same rule to its lines.
    if (m_modelo->linhaDoProduto(m_entrada->Produto) >= 0) {
        Mensagens::informacao(QStringLiteral("Produto já Adicionado"));
        m_entrada->devolveFoco(doCatalogo);
        return false;
    }
    const auto conferido = m_entrada->itemConferido(CodigoID, CodigoIDSrv, m_pagamento->xDesconto);
    if (!conferido)
        return false;
    const LinhaPedido &novo = *conferido;

    // The item, the header and the payment row in one transaction; the grid
    // takes the stored row back, as the table holds it.
    CabecalhoPedido c = cabecalho();
    // The grid does not hold the new line yet, so count and total are worked out ahead: 2 items
    // worth 100,00 plus a line of 25,50 are written as 3 items and 125,50.
    c.itens = Item + 1;
    c.totalProdutos = Dinheiro::reais(m_modelo->totalCentavos() + novo.totalCentavos());
    std::optional<LinhaPedido> gravado;
    try {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        // Runs inside grava(), before the header. Capturing by reference works because that call
        // ends before this scope does.
        grava.defineGravaItens([&] { gravado = ItensPedido::insere(novo); });
        grava.grava(c, pagamento());
        // The header has just been stored with the item, so the pending timed save has nothing
        // left to do. On an error this is skipped and the order still counts as changed.
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return false;
    }
    if (gravado) {
        m_itens->acrescenta(*gravado);
        mostraTotais();
    } else {
        // The insert gave no row back, so the grid is read again to show what the table really
        // holds.
        recarregaDoBanco();
    }
    m_entrada->devolveFoco(doCatalogo);
    return true;
}

// Mirrors adicionaItem: the header is prepared without the line, line and header are written
// together, and the grid loses the row after the transaction has succeeded.
void TIncAltPedVendas::lbCtrlEClick()
{
    const auto &g = Globais::instancia();
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + g.xEmpresaNome);
        return;
    }
    const int linha = m_itens->linhaAtual();
    if (linha < 0 || linha >= m_modelo->rowCount() || !RegrasPedido::permissoes(status()).excluirItem)
        return;
    const LinhaPedido item = m_modelo->item(linha);
    if (!Mensagens::confirmacao(QStringLiteral("Exclui Ítem ") + item.produtoGrid()))
        return;
    CabecalhoPedido c = cabecalho();
    // The model still contains the line at this point, so it is subtracted here: 3 items worth
    // 125,50 less one of 25,50 are written as 2 items and 100,00.
    c.itens = Item - 1;
    c.totalProdutos = Dinheiro::reais(m_modelo->totalCentavos() - item.totalCentavos());
    try {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] { ItensPedido::exclui(item.pedidoItem); });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return;
    }
    m_modelo->remove(linha);
    mostraTotais();
}

void TIncAltPedVendas::SpeedButton1Click()
{
    if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos")))
        produtos->close();
    else
        abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
}

// A product out of stock with similar ones: the list shows the product
// typed, its similar ones beside it (or closes, as its key does).
void TIncAltPedVendas::mostraSimilares(const QString &codigo)
{
    if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos"))) {
        produtos->close();
        return;
    }
    // The window is looked up again by type afterwards; if it did not open, the search is skipped.
    abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
    if (auto *lista = tela<ListaProdutos>())
        lista->pesquisaCodigo(codigo);
}

// ----------------------------------------------------- payment and prices

void TIncAltPedVendas::alternaDescontoMaximo()
{
    // Takes effect for items typed or imported from now on. Lines already in the order keep their
    // prices, and RecalculaPrecos does not use this switch.
    xDescontoMaxAuto = !xDescontoMaxAuto;
    lbPainel1->setText(xDescontoMaxAuto ? QStringLiteral("Desconto Máximo") : QString());
}

// Every item priced again from the product's current table, in one
// transaction with the header: either all items change or none.
bool TIncAltPedVendas::RecalculaPrecos()
{
    // Refuses to start while a recalculation is running, because the progress bar lets window
    // events through and a second request could arrive in the middle.
    const auto &g = Globais::instancia();
    if (m_modelo->rowCount() == 0 || CodigoID <= 0 || m_recalculando)
        return false;
    // A sent order is never written from this form.
    if (status() == RegrasPedido::kEnviado)
        return false;
    const auto codigo = CalculoPedido::CodigoFaturamento::le(m_cabecalho->codigoFaturamento().trimmed());
    if (!codigo)
        return false;
    const auto regras = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa);
    const int atual = m_itens->linhaAtual();
    const int total = m_modelo->rowCount();
    m_recalculando = true;
    // From here the function has no early return, because the grid must be released, the bar
    // hidden and the flag cleared at the end after a failure too.
    m_itens->congelaGrade(true);
    m_itens->mostraProgresso(total, true);

    // Priced first (plain computation), so the header carries the new total.
    QList<LinhaPedido> novos = m_modelo->itens();
    QList<bool> mudou(total, false);
    qint64 soma = 0;
    for (int i = 0; i < total; ++i) {
        // A line for which no new price comes back keeps the old one, and its total still counts
        // in the order's sum.
        if (const auto r = ItensPedido::RecalculaItem(novos.at(i), m_pagamento->xDesconto, regras, *codigo)) {
            novos[i] = *r;
            mudou[i] = true;
        }
        soma += novos.at(i).totalCentavos();
    }
    CabecalhoPedido c = cabecalho();
    // cabecalho() has filled in the total from before the recalculation, so it is replaced by the
    // new sum.
    c.itens = total;
    c.totalProdutos = Dinheiro::reais(soma);
    bool ok = true;
    try {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] {
            ItensPedido::GravaPrecos precos;
            Progresso progresso(m_itens->barraProgresso());
            for (int i = 0; i < total; ++i) {
                // Just the lines with a new price are written, while the bar advances for the
                // others too.
                if (mudou.at(i))
                    precos.grava(novos.at(i));
                progresso.passo(i + 1);
            }
        });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        ok = false;
        Mensagens::erro(e.mensagem());
    }
    if (ok) {
        // The grid takes the new prices after the commit; after a failure it is read again from
        // the database instead.
        m_modelo->carrega(novos);
        mostraTotais();
    } else {
        recarregaDoBanco();
    }
    // Loading the model again loses the current row, so the one remembered at the start is put
    // back.
    m_itens->defineLinhaAtual(atual);
    m_itens->congelaGrade(false);
    m_itens->escondeProgresso();
    m_recalculando = false;
    return ok;
}

void TIncAltPedVendas::btAtuPreClick()
{
    if (status() != RegrasPedido::kDigitado)
        return;
    // The save command follows when every price was stored, so a failed recalculation does not end
    // in a saved message.
    if (RecalculaPrecos())
        lbCtrlSClick();
}

void TIncAltPedVendas::AbrePrecos()
{
    const int linha = m_itens->linhaAtual();
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    // One dialog at a time: the open one stores its item first.
    if (m_precos && m_precos->isVisible()) {
        m_precos->close();
        if (m_precos && m_precos->isVisible())
            return; // kept open by a value it refused
    }
    // One closed, or hidden after a refused check, goes.
    if (m_precos)
        m_precos->deleteLater();
    m_precos = new TIncAltPedVendasPrecos(this, linha);
    // Placed before it is shown, so it does not appear somewhere else first and then jump.
    m_precos->posiciona();
    m_precos->show();
    m_precos->raise();
    m_precos->activateWindow();
}

QString TIncAltPedVendas::observacoes() const
{
    return m_cabecalho->observacoes();
}

void TIncAltPedVendas::defineObservacoes(const QString &texto)
{
    m_cabecalho->defineObservacoes(texto);
}

int TIncAltPedVendas::linhaAtual() const
{
    return m_itens->linhaAtual();
}

void TIncAltPedVendas::defineLinhaAtual(int linha)
{
    m_itens->defineLinhaAtual(linha);
}

QPoint TIncAltPedVendas::pontoDialogoPrecos() const
{
    return m_itens->pontoDialogoPrecos();
}

// Stores a line changed in the item dialog. False means the grid was not updated with it, either
// because the order is sent, the line is gone, or the write or the read-back failed.
bool TIncAltPedVendas::gravaItemAlterado(const LinhaPedido &item)
{
    if (status() == RegrasPedido::kEnviado || CodigoID <= 0)
        return false;
    // Looked up by the item's key and not by the current row, which may have moved since the
    // dialog loaded the line.
    const int linha = m_modelo->linhaDoItem(item.pedidoItem);
    if (linha < 0)
        return false;
    CabecalhoPedido c = cabecalho();
    c.itens = Item;
    // The line's old total is exchanged for the new one: 300,00 with a line going from 50,00 to
    // 80,00 gives 330,00.
    c.totalProdutos = Dinheiro::reais(m_modelo->totalCentavos() - m_modelo->item(linha).totalCentavos() +
                                      item.totalCentavos());
    std::optional<LinhaPedido> lido;
    try {
        GravaPedido grava(Banco::kConexaoLocal, Globais::instancia().xEmpresaNome);
        grava.defineGravaItens([&] { ItensPedido::GravaPrecos().grava(item); });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
        // Read back after the commit, so grid and dialog continue with the values as the table
        // holds them.
        lido = ItensPedido::leItem(item.pedidoItem);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return false;
    }
    if (!lido) {
        recarregaDoBanco();
        return false;
    }
    m_modelo->substitui(linha, *lido);
    mostraTotais();
    return true;
}

// ----------------------------------------------------- lines brought in

void TIncAltPedVendas::colaItens()
{
    importaTexto(QGuiApplication::clipboard()->text(), true);
}

void TIncAltPedVendas::btImportarClick()
{
    const QString caminho =
        QFileDialog::getOpenFileName(this, QStringLiteral("Importar Ítens"), QString(),
                                     QStringLiteral("Arquivos CSV (*.csv *.txt);;Todos (*)"));
    if (caminho.isEmpty())
        return;
    QString erro;
    const auto texto = ImportaItens::leArquivo(caminho, &erro);
    if (!texto) {
        Mensagens::erro(erro);
        return;
    }
    importaTexto(*texto, true);
}

// Returns nullopt when nothing was processed or the write failed. A returned result may still have
// no accepted line, so the caller has to look at its lists.
std::optional<ImportaItens::Resultado> TIncAltPedVendas::importaTexto(const QString &texto,
                                                                      bool mostraRelatorio)
{
    const auto &g = Globais::instancia();
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + g.xEmpresaNome);
        return std::nullopt;
    }
    HabilitaIncluir();
    const auto codigo = CalculoPedido::CodigoFaturamento::le(m_cabecalho->codigoFaturamento().trimmed());
    if (!incluiPermitido() || !codigo)
        return std::nullopt;
    const QList<ImportaItens::Linha> linhas = ImportaItens::le(texto);
    if (linhas.isEmpty()) {
        if (mostraRelatorio)
            Mensagens::informacao(QStringLiteral("Nenhum ítem para importar."));
        return std::nullopt;
    }
    ImportaItens::Contexto contexto;
    contexto.pedido = CodigoID;
    contexto.pedidoSrv = CodigoIDSrv;
    contexto.codigo = *codigo;
    contexto.descontoAvista = m_pagamento->xDesconto;
    contexto.descontoMaximoAuto = xDescontoMaxAuto;
    contexto.regras = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa);
    // The products already in the order go along, so prepara refuses them as duplicates.
    for (const LinhaPedido &i : m_modelo->itens())
        contexto.produtosNoPedido.insert(i.produto);

    // The look-ups, every accepted line and one header rewrite in one
    // transaction: all or nothing.
    ImportaItens::Resultado r;
    // Opened here and not by GravaPedido, which finds it already open and leaves the commit or
    // rollback to this function. That keeps look-ups and inserts in one transaction.
    Banco::Transacao transacao(Banco::kConexaoLocal);
    m_itens->mostraProgresso(int(linhas.size()), false);
    try {
        transacao.inicia();
        r = ImportaItens::prepara(linhas, contexto);
        if (!r.aceitos.isEmpty()) {
            CabecalhoPedido c = cabecalho();
            // Starts from the lines already in the grid, because the header has to carry the total
            // of the whole order and not just of the import.
            qint64 total = m_modelo->totalCentavos();
            for (const LinhaPedido &i : r.aceitos)
                total += i.totalCentavos();
            c.itens = Item + int(r.aceitos.size());
            c.totalProdutos = Dinheiro::reais(total);
            GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
            grava.defineGravaItens([&] {
                Progresso progresso(m_itens->barraProgresso());
                int n = 0;
                for (const LinhaPedido &i : r.aceitos) {
                    ItensPedido::insere(i);
                    progresso.passo(++n);
                }
            });
            grava.grava(c, pagamento());
        }
        transacao.confirma();
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        // One failed insert undoes the whole import; the reload below then shows the order as it
        // was before.
        transacao.desfaz();
        m_itens->escondeProgresso();
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return std::nullopt;
    }
    m_itens->escondeProgresso();
    if (!r.aceitos.isEmpty())
        recarregaDoBanco();
    if (mostraRelatorio)
        Mensagens::informacao(ImportaItens::relatorio(r));
    return r;
}

std::optional<QPoint> TIncAltPedVendas::cantoDoCampo(CampoSeletor campo) const
{
    return m_cabecalho->cantoDoCampo(campo);
}

QString TIncAltPedVendas::codigoFaturamento() const
{
    return m_cabecalho->codigoFaturamento().trimmed();
}

void TIncAltPedVendas::focaCodigoFaturamento()
{
    m_cabecalho->focaCodigoFaturamento();
}

// Entry point for a product picked elsewhere: it goes through the same entry panel and the same
// checks as a typed one, so prices and refusals do not differ.
void TIncAltPedVendas::adicionaProduto(const QString &codProduto, double quantidade)
{
    HabilitaIncluir();
    if (!incluiPermitido()) {
        if (status() == RegrasPedido::kEnviado)
            Mensagens::informacao(QStringLiteral("Pedido já enviado para ") +
                                  Globais::instancia().xEmpresaNome);
        return;
    }
    m_entrada->procuraProduto(codProduto, true);
    // The look-up leaves Produto at 0 when it finds nothing, and then no quantity is set.
    if (m_entrada->Produto == 0)
        return;
    m_entrada->defineQuantidade(quantidade);
    adicionaItem(true);
}

void TIncAltPedVendas::defineCliente(const QString &codCliente)
{
    m_cabecalho->procuraCliente(codCliente);
}

void TIncAltPedVendas::defineTransportadora(const QString &codTransportadora)
{
    m_cabecalho->procuraTransportadora(codTransportadora);
}

// ------------------------------------------------------------------ saving

CabecalhoPedido TIncAltPedVendas::cabecalho() const
{
    // Collects the header from the panels and from this form's own members as they stand now. Item
    // and TotalGeral describe the grid before a pending change, so callers that add, remove or
    // reprice a line overwrite both.
    const auto &g = Globais::instancia();
    CabecalhoPedido c;
    c.pedido = CodigoID;
    // Anything but "Alt" counts as new, so a new order keeps getting its creation data on each
    // write until it leaves the form.
    c.novo = IncAlt != QLatin1String("Alt");
    m_cabecalho->preencheGravacao(c);
    c.condicaoPgto = CondicaoPgto;
    c.totalProdutos = TotalGeral;
    c.itens = Item;
    c.avista = m_pagamento->aVista();
    c.prazoAvista = m_pagamento->prazoAVista();
    c.descontoAvista = m_pagamento->xDesconto;
    c.nomeComputador = g.xNomeComputador;
    if (c.clienteNovo)
        c.cn = m_clienteNovo->dados();
    c.usuario = g.xCodigoCliente;
    return c;
}

PagamentoPedido TIncAltPedVendas::pagamento() const
{
    return m_pagamento->pagamento();
}

// The form is left as it is on failure, so nothing typed is lost.
bool TIncAltPedVendas::gravaPedido(bool mostraErro)
{
    // Writes header and payment without an item step. The timed save passes false, so its errors
    // go to the status bar instead of interrupting the typing with a box.
    if (CodigoID <= 0)
        return false;
    try {
        GravaPedido(Banco::kConexaoLocal, Globais::instancia().xEmpresaNome).grava(cabecalho(), pagamento());
        return true;
    } catch (const ErroSistema &e) {
        if (mostraErro)
            Mensagens::erro(e.mensagem());
        else
            StatusBar1->showMessage(e.mensagem());
        return false;
    }
}

void TIncAltPedVendas::marcaAlterado()
{
    if (m_carregando)
        return;
    m_salvoSemMudanca = false;
    m_alterado = true;
    // An order without items is not saved by the timer: a new one would be deleted on closing
    // anyway. The changed mark is set all the same.
    if (Item > 0)
        m_gravacao->start();
}

// Keeps what was typed safe against a crash: only an order that closing
// would save, and only its header and payment fields.
void TIncAltPedVendas::gravacaoAutomatica()
{
    // Stopped explicitly because changeEvent also calls this function while the timer is still
    // running.
    m_gravacao->stop();
    if (m_fechado || !m_alterado || Item <= 0 || CodigoID <= 0)
        return;
    if (IncAlt == QLatin1String("Alt") && !RegrasPedido::permissoes(status()).fechamentoGrava)
        return;
    // The header waits for a valid date (m_alterado stays); no box from a timer.
    if (!m_cabecalho->emissaoDigitada().isValid())
        return;
    // m_alterado stays set whatever the outcome, so closing a changed order still writes it.
    gravaPedido(false);
}

void TIncAltPedVendas::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // When the user turns to another window, a pending save is done at once instead of waiting for
    // the timer.
    if (evento->type() == QEvent::ActivationChange && !isActiveWindow() && m_gravacao->isActive())
        gravacaoAutomatica();
}

void TIncAltPedVendas::lbCtrlSClick()
{
    salva();
}

// The save command; true when the order was stored (its price check may
// still have failed: precosConferidos() says).
bool TIncAltPedVendas::salva()
{
    // Checks, stores and, for a new order, refreshes and verifies the prices and offers the
    // upload. A new order then makes room for the next one, while a changed order closes the form.
    const auto &g = Globais::instancia();
    m_precosConferidos = false;
    if (QWidget *atual = focusWidget()) {
        // The date is checked below, once.
        m_semConferirEmissao = true;
        // Leaving the field makes its exit handling run, so a value still being typed is taken in
        // before the order is read.
        atual->clearFocus();
        m_semConferirEmissao = false;
    }
    // Judged again because the field exit just above may have changed a value the save depends on.
    CtrlSSalvar();
    if (!btIncluiPedido->isEnabled())
        return false;
    if (!m_cabecalho->confereEmissao())
        return false;
    try {
        // The order's own key is passed along with the code. The answer "T" stops the save and
        // sends the user back to the code field.
        if (VerificaCodigo(kTabela, kCampo, m_cabecalho->codigo(), int(CodigoID)) == QLatin1String("T")) {
            Mensagens::informacao(QStringLiteral("Código já cadastrado."));
            m_cabecalho->focaCodigo();
            return false;
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return false;
    }
    // A missing customer or company name is mentioned but does not stop the order from being
    // stored; it does stop the upload further down.
    if (m_cabecalho->cliente().trimmed().isEmpty())
        Mensagens::informacao(QStringLiteral("Pedido sem Cliente"));
    if (m_cabecalho->xClienteNovo && m_clienteNovo->razao().trimmed().isEmpty())
        Mensagens::informacao(QStringLiteral("Pedido sem Razão Social"));
    if (!gravaPedido(true))
        return false;
    m_gravacao->stop();
    btIncluiPedido->setEnabled(false);
    lbCtrlS->setEnabled(false);
    lbSalvar->setEnabled(false);
    Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));

    const bool novo = IncAlt != QLatin1String("Alt");
    if (novo) {
        bool precosOk = false;
        try {
            // Works on the order already stored, so it has to come after gravaPedido. An error in
            // either step leaves precosOk false.
            AtualizaPrecosPedido(int(CodigoID));
            precosOk = VerificaPrecosPedido(int(CodigoID));
            m_precosConferidos = precosOk;
        } catch (const ErroSistema &e) {
            Mensagens::erro(e.mensagem());
        }
        if (!precosOk) {
            // The price update may have changed stored lines, so the grid is read again.
            // m_salvoSemMudanca is set after that, because mostraTotais clears it during the
            // reload.
            recarregaItens();
            m_salvoSemMudanca = true;
            return true;
        }
        // The question comes last in the condition, so it is not asked when the form is closing or
        // no upload hook is set.
        if (!xOnClose && enviaPedido() &&
            Mensagens::confirmacao(QStringLiteral("Enviar Pedido para ") + g.xEmpresaNome)) {
            if (!ConectadoInternet()) {
                Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));
            } else if ((!m_cabecalho->xClienteNovo && m_cabecalho->Cliente == 0) ||
                       (m_cabecalho->xClienteNovo && m_clienteNovo->razao().trimmed().isEmpty())) {
                // An order goes out with a registered customer or with a new customer's name;
                // without one it stays stored and can be sent later.
                Mensagens::informacao(QStringLiteral("Pedido N. ") + m_cabecalho->codigo() +
                                      QStringLiteral(" sem Cliente informado"));
                Mensagens::informacao(QStringLiteral("Incluir Cliente no Pedido antes do envio"));
            } else if (enviaPedido()(CodigoID)) {
                Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
            }
        }
    }
    // Has to happen while CodigoID still names the saved order, since resetaParaNovo sets it to 0.
    atualizaLista();
    if (novo) {
        resetaParaNovo();
    } else {
        // Cleared before close(), so the closing step does not write the order a second time. With
        // xOnClose set, the form is already closing and is not asked again.
        m_alterado = false;
        if (!xOnClose)
            close();
    }
    return true;
}

// CodigoID goes to 0 first, which makes recarregaItens load an empty grid; the panels are then
// cleared with change tracking off.
void TIncAltPedVendas::resetaParaNovo()
{
    const auto &g = Globais::instancia();
    m_carregando = true;
    CodigoID = 0;
    seguraDocumento();
    recarregaItens();
    m_cabecalho->reinicia(g.xCodFat);
    m_entrada->reinicia();
    m_pagamento->reinicia();
    m_alterado = false;
    m_carregando = false;
    // While closing, no new number is taken, since that would leave a bare order row behind.
    if (!xOnClose)
        numeraPedido();
    // The billing code may have been set anew by the reset, so it is judged again, this time
    // without a message.
    m_codigoValido = CalculoPedido::CodigoFaturamentoValido(m_cabecalho->codigoFaturamento());
    atualizaIncluir();
    CtrlSSalvar();
    m_cabecalho->focaCodigo();
}

// Called after each change of CodigoID, so that the hold follows the order on screen.
void TIncAltPedVendas::seguraDocumento()
{
    // A hold another process's upload has now is not waited for: that upload
    // finds the document as it was when it began.
    m_documentoAberto.segura(Globais::instancia().xDatabaseLocal, CodigoID, ReservaDocumento::Modo::Edicao);
}

void TIncAltPedVendas::atualizaLista()
{
    // An error here is dropped on purpose: the order is already stored and the list is just a view
    // of it.
    if (auto *lista = tela<ListaPedidos>()) {
        try {
            lista->atualizaNaChave(CodigoID);
        } catch (const ErroSistema &) {
        }
    }
}

// ----------------------------------------------------------------- closing

void TIncAltPedVendas::closeEvent(QCloseEvent *evento)
{
    // A window never shown (the one built ahead) holds no order.
    if (!m_abriu) {
        evento->accept();
        return;
    }
    // The progress bar lets events through during a recalculation, so a close can arrive while the
    // items are being written; it is turned away.
    if (m_recalculando) {
        evento->ignore();
        return;
    }
    if (m_fechado || executaFechamento()) {
        // The hold ends when the close really goes ahead; a form that stays open keeps it.
        m_documentoAberto.libera();
        evento->accept();
        return;
    }
    evento->ignore();
}

// False when the form must stay: a save that failed keeps what was typed on
// screen.
bool TIncAltPedVendas::executaFechamento()
{
    // The item dialog stores its item before the order is saved.
    if (m_precos)
        m_precos->close();
    // Tells salva() to skip the upload offer, the next number and its own close(). The returns
    // that keep the form on screen set it back to false.
    xOnClose = true;
    m_gravacao->stop();
    const bool novo = IncAlt != QLatin1String("Alt");
    auto *lista = tela<ListaPedidos>();
    if (novo && CodigoID > 0) {
        if (Item > 0) {
            // Saved as the save command saves it, without the upload offer;
            // the form closes also when the price check failed.
            if (!m_encerrando && !m_cabecalho->emissaoDigitada().isValid()) {
                xOnClose = false;
                m_cabecalho->confereEmissao();
                return false;
            }
            // Copied now because a complete save ends in resetaParaNovo, which sets CodigoID to 0
            // and clears the header before the PDF step needs these values.
            const qint64 pedido = CodigoID;
            const QString codigo = m_cabecalho->codigo();
            const QString tipo = m_cabecalho->tipoDocumento();
            // Brings the save button up to date, since its state picks the branch below.
            CtrlSSalvar();
            bool salvou = false;
            bool listaAtualizada = false;
            if (m_salvoSemMudanca) {
                // Saved by the command just now and untouched since: its
                // messages are not repeated.
                salvou = true;
            } else if (btIncluiPedido->isEnabled() && !m_encerrando) {
                salvou = salva();
                // A complete save has refreshed the list and set CodigoID to 0, so a second
                // refresh would look for the wrong key. After a failed price check neither has
                // happened.
                listaAtualizada = salvou && m_precosConferidos;
            } else {
                // Saving is not offered (no freight type, say): what was typed
                // is kept all the same.
                salvou = gravaPedido(true);
            }
            if (!salvou) {
                xOnClose = false;
                return false;
            }
            // A save whose price check failed left the list as it was.
            if (!listaAtualizada)
                atualizaLista();
            // From the saved order, with its refreshed prices and the text
            // typed after the last item.
            if (geraPdf())
                geraPdf()(pedido, codigo, tipo);
        } else {
            try {
                // A new order without items is just the row numeraPedido created, so it is deleted
                // and not stored.
                NumeracaoPedido::excluiPedidoVazio(CodigoID);
            } catch (const ErroSistema &) {
                Mensagens::falha(Mensagens::Tipo::Erro,
                                 QStringLiteral("Ocorreu um erro ao deletar ") + kCampoId);
                // Marks the form as done, so a later close goes straight through instead of trying
                // the deletion again.
                m_fechado = true;
                hide();
                return false;
            }
        }
    } else if (!novo && CodigoID > 0 && m_alterado && RegrasPedido::permissoes(status()).fechamentoGrava) {
        if (!m_encerrando && !m_cabecalho->emissaoDigitada().isValid()) {
            xOnClose = false;
            m_cabecalho->confereEmissao();
            return false;
        }
        // Writes directly instead of through salva(), so closing a changed order brings up no
        // success message and no price check.
        if (!gravaPedido(true)) {
            xOnClose = false;
            return false;
        }
    }
    m_fechado = true;
    if (lista) {
        // The list counts its open order windows by kind; the max keeps the count from going below
        // 0.
        if (novo)
            lista->defineJanelasInc(std::max(0, lista->janelasInc() - 1));
        else
            lista->defineJanelasAlt(std::max(0, lista->janelasAlt() - 1));
        // A changed order is refreshed here even when nothing was written; new ones were dealt
        // with above.
        if (!novo && CodigoID > 0) {
            atualizaLista();
            // A changed order closed: the list it came from takes the keys.
            if (auto *janela = dynamic_cast<QWidget *>(lista); janela && janela->isVisible())
                MostraFormulario(QString::fromLatin1(ListaPedidos::kTela));
        }
    }
    m_cabecalho->fechaSeletor();
    return true;
}

void TIncAltPedVendas::encerraNoFimDoPrograma()
{
    // Reached both from the application's end and from the destructor. The flag set on the last
    // line makes the second call do nothing.
    if (m_fechado || !m_abriu)
        return;
    // Nothing can be refused or asked any more: what was typed is stored.
    m_encerrando = true;
    try {
        // Once the local connection is closed nothing can be stored, so the closing step is
        // skipped. Exceptions are stopped here because one leaving a destructor would end the
        // program.
        if (Banco::conexaoAberta(Banco::kConexaoLocal))
            executaFechamento();
    } catch (...) {
        // the next numbering removes a row left behind
    }
    m_fechado = true;
}

TIncAltPedVendasPrecos *TIncAltPedVendas::dialogoPrecos() const
{
    return m_precos.data();
}

QString TIncAltPedVendas::codigoPedido() const
{
    return m_cabecalho->codigo();
}
