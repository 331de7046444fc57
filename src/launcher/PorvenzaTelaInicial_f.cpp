/*
 * Draws the start window and turns its clicks and shortcuts into launcher flows. The constructor
 * only builds the widgets; FormCreate() then fills `estado` and opens the local connection, so it
 * has to succeed before a flow runs. Each flow object is made for a single action, works on the
 * shared `estado`, and reports a failure by throwing ErroSistema, which ends here as a message.
 * ocupa() brackets every flow so that a second one cannot start from the buttons or the keyboard
 * meanwhile.
 */
#include "launcher/PorvenzaTelaInicial_f.h"

#include "base/Erro.h"
#include "common/Mensagens.h"
#include "common/ProcessaEventos.h"
#include "launcher/AcessoCliente.h"
#include "launcher/AtualizacaoCliente.h"
#include "ui_PorvenzaTelaInicial_f.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Our own artwork for the two picture buttons: a rounded badge with a symbol
// and the caption.
QIcon desenhaBotao(const QColor &cor, bool seta, const QString &legenda)
{
    // All coordinates below are fixed to this 170 by 120 canvas; the badge is inset by 3 so its
    // 2-pixel outline is not cut off.
    QPixmap imagem(170, 120);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, 120);
    fundo.setColorAt(0, cor.lighter(140));
    fundo.setColorAt(1, cor.darker(120));
    p.setBrush(fundo);
    p.setPen(QPen(cor.darker(160), 2));
    p.drawRoundedRect(QRectF(3, 3, 164, 114), 18, 18);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (seta) { // an arrow into a door
        p.drawLine(55, 48, 105, 48);
        p.drawLine(88, 32, 105, 48);
        p.drawLine(88, 64, 105, 48);
        p.drawLine(120, 24, 120, 72);
    } else { // circular arrows: refresh
        // QPainter counts angles in sixteenths of a degree, counterclockwise from three o'clock.
        // The arc runs from 30 to 310 degrees around (86, 44) with radius 26, so it starts near
        // (108, 31), where the next two lines form the arrowhead.
        p.drawArc(QRectF(60, 18, 52, 52), 30 * 16, 280 * 16);
        p.drawLine(108, 28, 110, 14);
        p.drawLine(108, 28, 122, 30);
    }
    QFont fonte;
    fonte.setPixelSize(18);
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 80, 170, 30), Qt::AlignCenter, legenda);
    return QIcon(imagem);
}

} // namespace

TPorvenzaTelaInicial::TPorvenzaTelaInicial(PlataformaLancador plataforma, QString pastaPrograma, QWidget *pai)
    : QWidget(pai, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::PorvenzaTelaInicial>())
    , m_plataforma(std::move(plataforma))
    , m_pastaPrograma(std::move(pastaPrograma))
{
    m_ui->setupUi(this); // names the window, fixes its size and holds the caption
    sbAcessar = m_ui->sbAcessar;
    sbAtualizar = m_ui->sbAtualizar;
    lbAcesso = m_ui->lbAcesso;
    pbProgresso = m_ui->pbProgresso;

    // The layout lets Tab reach both buttons; Enter presses the one that has
    // the focus.
    sbAcessar->setIcon(desenhaBotao(QColor(0x2e, 0x7d, 0x32), true, sbAcessar->accessibleName()));
    // The caption in the picture is the button's accessible name, so the icons can only be drawn
    // after setupUi().
    sbAtualizar->setIcon(desenhaBotao(QColor(0x15, 0x65, 0xc0), false, sbAtualizar->accessibleName()));
    pbProgresso->hide();

    connect(sbAcessar, &QPushButton::clicked, this, &TPorvenzaTelaInicial::sbAcessarClick);
    connect(sbAtualizar, &QPushButton::clicked, this, &TPorvenzaTelaInicial::sbAtualizarClick);
}

TPorvenzaTelaInicial::~TPorvenzaTelaInicial() = default;

bool TPorvenzaTelaInicial::FormCreate()
{
    try {
        setWindowTitle(iniciaLancador(estado, m_plataforma, m_pastaPrograma));
        return true;
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return false;
    }
}

PainelLancador TPorvenzaTelaInicial::painel()
{
    PainelLancador p;
    // The callbacks capture this window, so the panel must not outlive it.
    p.status = [this](const QString &texto) {
        lbAcesso->setText(texto);
        processaEventos();
    };
    p.progresso = [this](int valor, int maximo, bool visivel) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with an
        // old maximum of 10, a step of 40 out of 100 would be dropped.
        pbProgresso->setMaximum(maximo);
        pbProgresso->setValue(valor);
        pbProgresso->setVisible(visivel);
    };
    p.titulo = [this](const QString &texto) { setWindowTitle(texto); };
    return p;
}

void TPorvenzaTelaInicial::ocupa(bool ocupado)
{
    // The enabled state of sbAcessar doubles as the busy flag that keyPressEvent() tests. It
    // matters because ExecutaEspera() keeps an event loop running, so input still reaches the
    // window while the client is open.
    sbAcessar->setEnabled(!ocupado);
    sbAtualizar->setEnabled(!ocupado);
}

void TPorvenzaTelaInicial::sbAcessarClick()
{
    ocupa(true);
    try {
        AcessoCliente(estado, m_plataforma).acessar();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    ocupa(false);
}

void TPorvenzaTelaInicial::sbAtualizarClick()
{
    ocupa(true);
    try {
        AtualizacaoCliente atualizacao(estado, m_plataforma, painel());
        if (atualizacao.executa() == AtualizacaoCliente::Resultado::Atualizado) {
            // The connections are closed before the client starts, since it ends this process
            // while the launcher is waiting. If the launcher survives, or the client could not be
            // started (-1), execution goes on and the connections are opened again.
            fechaConexoesLancador();
            m_plataforma.executaEspera(estado.xCmd);
            reabreConexoesLancador();
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    ocupa(false);
}

void TPorvenzaTelaInicial::showEvent(QShowEvent *evento)
{
    // Restoring the window from the task bar shows it again: the status it
    // holds then is still the one to read.
    if (!m_mostrada) {
        m_mostrada = true;
        lbAcesso->clear();
        sbAcessar->setFocus(Qt::OtherFocusReason);
    }
    QWidget::showEvent(evento);
}

void TPorvenzaTelaInicial::keyPressEvent(QKeyEvent *evento)
{
    // Ctrl alone: with Shift, Alt or Meta held the keys mean nothing here.
    const Qt::KeyboardModifiers mods = evento->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::ControlModifier || !sbAcessar->isEnabled()) {
        QWidget::keyPressEvent(evento);
        return;
    }
    ocupa(true);
    try {
        if (evento->key() == Qt::Key_I)
            AcessoCliente(estado, m_plataforma).cargaInicial();
        else if (evento->key() == Qt::Key_S)
            AcessoCliente(estado, m_plataforma).remoto();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    ocupa(false);
}

void TPorvenzaTelaInicial::paintEvent(QPaintEvent *)
{
    // Background artwork: a dark blue field with a road line and the name.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, height());
    fundo.setColorAt(0, QColor(0x0d, 0x1b, 0x2a));
    fundo.setColorAt(1, QColor(0x1b, 0x3a, 0x5c));
    p.fillRect(rect(), fundo);
    QPainterPath estrada;
    estrada.moveTo(0, 130);
    estrada.cubicTo(170, 90, 340, 150, width(), 105);
    p.setPen(QPen(QColor(0xf9, 0xa8, 0x25), 4, Qt::DashLine));
    p.drawPath(estrada);
    QFont titulo = font();
    titulo.setPointSize(22);
    titulo.setBold(true);
    p.setFont(titulo);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 25, width(), 45), Qt::AlignCenter, QStringLiteral("Quillmar Network"));
    // Starts again from the widget's font so the subtitle does not inherit the title's bold style.
    QFont sub = font();
    sub.setPointSize(11);
    p.setFont(sub);
    p.setPen(QColor(0xb0, 0xc4, 0xde));
    p.drawText(QRect(0, 68, width(), 24), Qt::AlignCenter, QStringLiteral("Pedidos de autopeças"));
}
