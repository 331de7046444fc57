/*
 * Runs the client's main window: start-up and login, the buttons and keys that open the other
 * screens, and the orderly end of the program. FormCreate() must succeed before the window is of
 * use, because the handlers rely on the globals and connections that the start-up prepares.
 * Buttons and function keys lead to the same handlers, and those that depend on prices pass
 * portaoPrecos() first. Screens are opened by registered name and driven through their interfaces,
 * and a QPointer guards a window that may vanish while its own code runs.
 */
#include "shell/TelaInicial_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/RegrasDistribuidor.h"
#include "platform/Anuncio.h"
#include "shell/ArteBotoes.h"
#include "shell/Formularios.h"
#include "shell/InicioCliente.h"
#include "shell/PortaoPrecos.h"
#include "ui_TelaInicial_f.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// One observer shared by the whole process, returned by reference so that it can be set and read
// through the same function. It is empty until defineObservadorAcesso() fills it.
std::function<void(QDialog *)> &observadorAcesso()
{
    static std::function<void(QDialog *)> observador;
    return observador;
}

// Runs a download window to its end once the key press that opened it has
// been handled.
void executaDepois(QWidget *form)
{
    // A zero timer fires when control is back in the event loop. The form is the timer's context,
    // so the call is dropped if the form is destroyed first; a form without JanelaSincronizacao is
    // left alone.
    QTimer::singleShot(0, form, [janela = QPointer<QWidget>(form)] {
        if (auto *sincronizacao = dynamic_cast<JanelaSincronizacao *>(janela.data()))
            sincronizacao->executaAteFim();
    });
}

} // namespace

TTelaInicial::TTelaInicial(PlataformaCliente plataforma, QString pastaPrograma, QWidget *pai)
    : QWidget(pai)
    , m_ui(std::make_unique<Ui::TelaInicial>())
    , m_plataforma(std::move(plataforma))
    , m_pastaPrograma(std::move(pastaPrograma))
    , m_anuncio(new Anuncio(this))
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    montaTela(); // the layout names the window, fixes its size and holds the caption's start
}

// Defined here, where the included ui header makes Ui::TelaInicial a complete type, as the
// unique_ptr needs in order to delete it.
TTelaInicial::~TTelaInicial() = default;

// Has to be called before FormCreate(), which hands the login dialog to the observer just before
// running it.
void TTelaInicial::defineObservadorAcesso(std::function<void(QDialog *)> observador)
{
    observadorAcesso() = std::move(observador);
}

void TTelaInicial::montaTela()
{
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, corWindows(15400959));
    setPalette(fundo);

    imgTelaInicial = m_ui->imgTelaInicial;
    StatusBar1 = m_ui->StatusBar1;
    lbAcesso = m_ui->lbAcesso;
    pbProgresso = m_ui->pbProgresso;
    // Each row ties a button member to its widget in the layout and to its handler. botao is a
    // reference, so the assignment in the loop sets the window's own member.
    const struct {
        QToolButton *&botao;
        QToolButton *doLayout;
        void (TTelaInicial::*acao)();
    } botoes[] = {
        {sbIncluiPedido, m_ui->sbIncluiPedido, &TTelaInicial::sbIncluiPedidoClick},
        {sbConsultaProduto, m_ui->sbConsultaProduto, &TTelaInicial::sbConsultaProdutoClick},
        {sbPrincipaisMarcas, m_ui->sbPrincipaisMarcas, &TTelaInicial::sbPrincipaisMarcasClick},
        {sbConsultaPedido, m_ui->sbConsultaPedido, &TTelaInicial::sbConsultaPedidoClick},
        {sbPromocoes, m_ui->sbPromocoes, &TTelaInicial::sbPromocoesClick},
        {sbGarantia, m_ui->sbGarantia, &TTelaInicial::sbGarantiaClick},
        {sbAtualizarFotos, m_ui->sbAtualizarFotos, &TTelaInicial::sbAtualizarFotosClick},
        {sbAtualizacao, m_ui->sbAtualizacao, &TTelaInicial::sbAtualizacaoClick},
        {sbDuplicatasPendentes, m_ui->sbDuplicatasPendentes, &TTelaInicial::sbDuplicatasPendentesClick},
    };
    for (const auto &b : botoes) {
        b.botao = b.doLayout;
        // The art is looked up by the object name from the layout, so renaming a button there also
        // changes which picture is asked for.
        b.botao->setIcon(arteBotao(b.botao->objectName(), b.botao->iconSize()));
        connect(b.botao, &QToolButton::clicked, this, b.acao);
        // The window sees Enter and Esc before its buttons.
        b.botao->installEventFilter(this);
    }

    // The photo update reports on the free part of the status bar, so the
    // picture's footer stays readable; both show while it runs.
    lbAcesso->hide();
    pbProgresso->hide();
}

// Start-up, then login, then the announcement. False means that the program should end; it is
// returned when the start-up fails, when no login dialog is available, or when the login was not
// completed.
bool TTelaInicial::FormCreate()
{
    Acessou = false;
    // Receives copies of the platform and folder, because this window still needs its own for the
    // price gate and the announcement.
    InicioCliente inicio(m_plataforma, m_pastaPrograma);
    if (!inicio.executa())
        return false;
    // Appends to the caption that the layout set, so a second call would add the version again.
    setWindowTitle(windowTitle() + Globais::instancia().xVersao);

    // The login library registers the dialog; it sets Acessou on success.
    QPointer<QDialog> acesso = qobject_cast<QDialog *>(abreFormulario(QStringLiteral("Acesso"), this, false));
    if (!acesso)
        return false;
    // Comes before exec(), which does not return until the dialog has closed.
    if (observadorAcesso())
        observadorAcesso()(acesso);
    acesso->exec();
    // The dialog may have been deleted while it ran; the QPointer is then null and there is
    // nothing left to release.
    if (acesso)
        acesso->deleteLater();
    move(0, 0);
    if (!Acessou)
        return false;
    // A second client of this installation finds this one and stops.
    m_anuncio->anuncia(kTituloCliente, m_pastaPrograma);
    return true;
}

// Runs each time the window is shown, so the colours follow the current palette. The picture is
// sought in g.xPastaSistema, which is why the start-up has to come first.
void TTelaInicial::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    auto &g = Globais::instancia();
    g.defineCores(QApplication::palette().color(QPalette::Button));
    g.xCorGrade = corWindows(12158805);

    QImageReader leitor(g.xPastaSistema + QStringLiteral("logo.jpg"));
    const QImage logo = leitor.read();
    // A missing or unreadable picture is reported, but the window still opens without it.
    if (logo.isNull()) {
        Mensagens::informacao(QStringLiteral("Problema ao carregar Imagem da Tela Inicial"));
        return;
    }
    // The picture is stretched to the label's exact size, without keeping its proportions.
    imgTelaInicial->setPixmap(QPixmap::fromImage(
        logo.scaled(imgTelaInicial->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// The other windows close first, each by its own rules (the open order is
// saved and its PDF written), while the connections still stand: a window
// left open after them would only meet a closed database. One that refuses
// (a value the user must correct) keeps the program running.
void TTelaInicial::closeEvent(QCloseEvent *evento)
{
    // Answers whether the window is out of the way: gone, this one, hidden, or closed now.
    // Visibility is asked again after a refused close(), since a window that hid itself instead
    // also counts.
    const auto fecha = [this](QWidget *janela) {
        return !janela || janela == this || !janela->isVisible() || janela->close() || !janela->isVisible();
    };
    // The order entry goes before the rest, so that it closes while the other windows are still
    // there.
    if (!fecha(formularioAberto(QString::fromLatin1(EntradaPedido::kTela)))) {
        evento->ignore();
        return;
    }
    // Works on a copy of the window list held in QPointers, because closing one window may delete
    // others; a deleted one reads as null, and fecha() accepts that.
    for (const QPointer<QWidget> &janela : [] {
             QList<QPointer<QWidget>> abertas;
             for (QWidget *w : QApplication::topLevelWidgets())
                 abertas << w;
             return abertas;
         }()) {
        if (!fecha(janela.data())) {
            evento->ignore();
            return;
        }
    }
    // Reached only when no window refused. Until then the announcement and connections stay, so a
    // cancelled close leaves the program fully working.
    m_anuncio->retira();
    Globais::instancia().encerraConexoes();
    QWidget::closeEvent(evento);
}

// Enter moves the focus on like Tab, and Esc asks before closing, which closeEvent() can still
// refuse. Of the keys here, F6 is the one whose handler has no button in montaTela().
void TTelaInicial::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        break;
    case Qt::Key_Escape:
        if (Mensagens::confirmacao(QStringLiteral("Deseja realmente fechar o sistema")))
            close();
        break;
    case Qt::Key_F3:
        sbConsultaPedidoClick();
        break;
    case Qt::Key_F4:
        sbIncluiPedidoClick();
        break;
    case Qt::Key_F5:
        sbConsultaProdutoClick();
        break;
    case Qt::Key_F6:
        sbLancamentosClick();
        break;
    case Qt::Key_F7:
        sbPromocoesClick();
        break;
    case Qt::Key_F12:
        sbAtualizacaoClick();
        break;
    default:
        // Returns before accept(), so a key not handled here keeps Qt's normal treatment.
        QWidget::keyPressEvent(evento);
        return;
    }
    evento->accept();
}

// Sends the window's keys to keyPressEvent() even while a button has the focus, and returns true
// so that the button does not handle them as well. The list must match the cases there: a key
// added only in keyPressEvent() would reach the focused button first. Other keys, such as Space,
// go to the button as usual.
bool TTelaInicial::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        switch (tecla->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_F3:
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F7:
        case Qt::Key_F12:
            keyPressEvent(tecla);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The price refresh is shown and run to its end when the prices are too old,
// so the screen that follows reads the new prices; when it was already open,
// the key stops there.
bool TTelaInicial::portaoPrecos()
{
    const auto abreAtualizacao = [this] {
        // True tells the gate that the refresh was already open, and the action stops.
        if (MostraFormulario(QStringLiteral("IncAltAtualizaPrecos")))
            return true;
        QWidget *form = abreFormulario(QStringLiteral("IncAltAtualizaPrecos"), this);
        // The result of the refresh is not examined: the action goes on even when executaAteFim()
        // says that nothing was committed.
        if (auto *sincronizacao = dynamic_cast<JanelaSincronizacao *>(form))
            sincronizacao->executaAteFim();
        return false;
    };
    // Server errors are already handled inside the gate; this catches what its local query may
    // throw.
    try {
        return verificaPortaoPrecos(m_plataforma.conectadoInternet, abreAtualizacao) ==
               ResultadoPortao::Segue;
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return false;
    }
}

void TTelaInicial::sbConsultaProdutoClick()
{
    if (portaoPrecos())
        abreFormulario(QStringLiteral("ConProdutos"), this);
}

// The product list with one of its filter boxes ticked and its search run.
ListaProdutos *TTelaInicial::produtosComFiltro(ListaProdutos::FiltroRapido filtro)
{
    QPointer<QWidget> form = abreFormulario(QString::fromLatin1(ListaProdutos::kTela), this, false);
    auto *lista = dynamic_cast<ListaProdutos *>(form.data());
    if (!lista)
        return nullptr;
    // The search runs before show(), and the form is tested again afterwards because it may be
    // gone by then.
    lista->pesquisaFiltroRapido(filtro);
    if (form) {
        form->show();
        form->raise();
        form->activateWindow();
    }
    return lista;
}

// A list that is already open is only brought up, with its current search left as it is.
void TTelaInicial::sbLancamentosClick()
{
    if (MostraFormulario(QString::fromLatin1(ListaProdutos::kTela)))
        return;
    produtosComFiltro(ListaProdutos::FiltroRapido::Lancamento);
}

void TTelaInicial::sbPromocoesClick()
{
    if (!portaoPrecos())
        return;
    const auto &g = Globais::instancia();
    // The distributor's rules decide which filter box this button stands for: some show launches
    // here instead of promotions.
    const auto filtro = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).promocoesMostraLancamentos
                            ? ListaProdutos::FiltroRapido::Lancamento
                            : ListaProdutos::FiltroRapido::Promocao;
    // Unlike sbLancamentosClick(), an open list is searched again with the filter.
    if (MostraFormulario(QString::fromLatin1(ListaProdutos::kTela))) {
        if (auto *lista = tela<ListaProdutos>())
            lista->pesquisaFiltroRapido(filtro);
        return;
    }
    produtosComFiltro(filtro);
}

void TTelaInicial::sbConsultaPedidoClick()
{
    abreFormulario(QStringLiteral("ConPedVendas"), this);
}

// A new order always goes through the order list, which holds the mode the
// order entry reads when it is shown; the list is closed afterwards.
void TTelaInicial::sbIncluiPedidoClick()
{
    if (!portaoPrecos())
        return;
    const QString lista = QString::fromLatin1(ListaPedidos::kTela);
    const QString entrada = QString::fromLatin1(EntradaPedido::kTela);
    // Both screens are checked before either opens, so a missing order entry does not leave the
    // list open on its own.
    if (!formularioRegistrado(lista) || !formularioRegistrado(entrada))
        return;

    QPointer<QWidget> pedidos = formularioAberto(lista);
    if (!pedidos)
        pedidos = abreFormulario(lista, this, false);
    if (!pedidos)
        return;
    QPointer<QWidget> pedido = formularioAberto(entrada);
    // An entry that is already open keeps its mode and contents and is just brought forward.
    if (!pedido) {
        if (auto *modo = dynamic_cast<ListaPedidos *>(pedidos.data())) {
            // Set before the entry opens, because it takes its mode from the list: no windows
            // counted yet, and "Inc" for a new order.
            modo->defineJanelasInc(0);
            modo->defineJanelasAlt(0);
            modo->defineModo(QStringLiteral("Inc"));
        }
        pedido = abreFormulario(entrada, this, false);
    }
    if (pedido)
        pedido->show();
    // Tested again because show() runs the form's own code, which may have closed and deleted it.
    if (pedido) {
        pedido->raise();
        pedido->activateWindow();
    }
    // The list closes in every case, even when the user had it open before pressing the key.
    if (pedidos)
        pedidos->close();
}

void TTelaInicial::sbAtualizacaoClick()
{
    if (MostraFormulario(QStringLiteral("IncAltGeraBaseDados")))
        return;
    // The download starts only after this handler has returned, unlike the price refresh in
    // portaoPrecos(), which must finish before the action goes on.
    if (QWidget *form = abreFormulario(QStringLiteral("IncAltGeraBaseDados"), this))
        executaDepois(form);
}

void TTelaInicial::sbPrincipaisMarcasClick()
{
    abreFormulario(QStringLiteral("ConPrincipaisMarcas"), this);
}

void TTelaInicial::sbGarantiaClick()
{
    executaAcao(QStringLiteral("Garantia"), this);
}

void TTelaInicial::sbAtualizarFotosClick()
{
    executaAcao(QStringLiteral("AtualizarFotos"), this);
}

// Opens the titles screen only if DOCUMENTOS has at least one row; which row it is does not
// matter.
void TTelaInicial::sbDuplicatasPendentesClick()
{
    auto &qr = *Globais::instancia().qrLocal;
    try {
        qr.sql({QStringLiteral("SELECT COD_DOCUMENTO"), QStringLiteral("  FROM DOCUMENTOS")});
        qr.abre();
        const bool temDuplicatas = !qr.eof();
        // Closed before the message, and again in the handler below, because other screens use the
        // same query object.
        qr.fecha();
        if (!temDuplicatas) {
            Mensagens::informacao(QStringLiteral("Nehuma Duplicata em aberto"));
            return;
        }
    } catch (const ErroSistema &e) {
        qr.fecha();
        Mensagens::erro(e.mensagem());
        return;
    }
    abreFormulario(QStringLiteral("ConTitulos"), this);
}

void TTelaInicial::mostraStatus(const QString &texto)
{
    lbAcesso->setText(texto);
    lbAcesso->show();
}

void TTelaInicial::mostraProgresso(int atual, int total)
{
    // The maximum is set first because QProgressBar ignores a value outside its range. The value
    // is then kept within it: 12 of 10 shows 10, and a negative total becomes 0. With a maximum of
    // 0 the bar shows Qt's busy state instead of a percentage.
    pbProgresso->setMaximum(std::max(total, 0));
    pbProgresso->setValue(std::clamp(atual, 0, std::max(total, 0)));
    pbProgresso->show();
}

// Only hides the two widgets; the old text and value stay until the next task sets its own.
void TTelaInicial::terminaProgresso()
{
    lbAcesso->hide();
    pbProgresso->hide();
}
