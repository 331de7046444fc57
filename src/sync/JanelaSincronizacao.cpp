/*
 * Builds the shared download window and carries a run from start to end. The window passes itself
 * to the Sincronizador as its output, so status texts land in the log and positions in the
 * progress bar while the derived class's executa is working. One flag marks the run: it refuses a
 * second start and keeps the window from closing. It must therefore be cleared before the window
 * closes itself after a commit.
 */
#include "sync/JanelaSincronizacao.h"

#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/ProcessaEventos.h"
#include "sync/AnimacaoTerra.h"
#include "sync/SaidaTela.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

TJanelaSincronizacao::TJanelaSincronizacao(const QString &nome, const QString &titulo, QWidget *dono)
    : QWidget(dono, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(nome);
    // Closing deletes the object, so it has to be created with new and callers must not use it
    // after the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    const Globais &g = Globais::instancia();
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(paleta);
    setAutoFillBackground(true);
    move(0, 0);

    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QMenu *arquivo = menu->addMenu(QStringLiteral("Arquivo"));
    arquivo->addAction(QStringLiteral("&Fechar"), this, &QWidget::close);
    menu->addMenu(QStringLiteral("Ajuda"));
    layout->setMenuBar(menu);

    Label1 = new QLabel(QStringLiteral("Informações de transferência de dados:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);
    QFont pequena = Memo1->font();
    // One point smaller than the default but never below 6: 9 becomes 8. A font sized in pixels
    // reports -1 and also ends at 6.
    pequena.setPointSize(qMax(6, pequena.pointSize() - 1));
    Memo1->setFont(pequena);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->hide();
    lbInformacao = new QLabel(QStringLiteral("Aguarde..."), this);
    lbInformacao->setObjectName(QStringLiteral("lbInformacao"));
    lbInformacao->hide();
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->hide();
    anTerra = new AnimacaoTerra(this);
    anTerra->setObjectName(QStringLiteral("anTerra"));
    anTerra->hide();
    // The button and the two labels after it are hidden and never enter the layout, so they take
    // no space in the window.
    sbAtualiza = new QToolButton(this);
    sbAtualiza->setObjectName(QStringLiteral("sbAtualiza"));
    sbAtualiza->hide();
    connect(sbAtualiza, &QToolButton::clicked, this, &TJanelaSincronizacao::sbAtualizaClick);
    lbCtrlA = new QLabel(QStringLiteral("Ctrl + A "), this);
    lbCtrlA->setObjectName(QStringLiteral("lbCtrlA"));
    lbCtrlA->hide();
    lbAtualizar = new QLabel(QStringLiteral(" Atualizar"), this);
    lbAtualizar->setObjectName(QStringLiteral("lbAtualizar"));
    lbAtualizar->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addWidget(new QLabel(g.xUsuarioAcesso, StatusBar1), 0);

    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(pbProgresso);
    auto *aguarde = new QHBoxLayout;
    aguarde->addWidget(anTerra);
    aguarde->addWidget(lbInformacao, 1);
    layout->addLayout(aguarde);
    layout->addWidget(Gauge1);
    layout->addWidget(StatusBar1);
    resize(520, 380);
}

void TJanelaSincronizacao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Replaces the constructor's title at every show, so the customer name is the one held in
    // Globais at that moment.
    setWindowTitle(QStringLiteral("Atualização Cliente: ") + Globais::instancia().xNomeCliente);
}

void TJanelaSincronizacao::status(const QString &texto)
{
    Memo1->appendPlainText(texto);
}

void TJanelaSincronizacao::acrescenta(const QString &texto)
{
    // A cursor of its own at the end of the document extends the last line without a new paragraph
    // and leaves the log's visible cursor alone.
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(texto);
}

void TJanelaSincronizacao::progressoMaximo(int maximo)
{
    pbProgresso->setMaximum(maximo);
}

void TJanelaSincronizacao::progresso(int posicao)
{
    // Passing the maximum means the announced total was too low, so the bar turns to the busy look
    // of a 0 to 0 range instead of stopping at full.
    if (pbProgresso->maximum() > 0 && posicao > pbProgresso->maximum())
        pbProgresso->setMaximum(0);
    pbProgresso->setValue(posicao);
}

void TJanelaSincronizacao::mensagem(TipoMensagem tipo, const QString &texto)
{
    SaidaTela::mostra(tipo, texto);
}

bool TJanelaSincronizacao::confirma(const QString &texto)
{
    return SaidaTela::pergunta(texto);
}

void TJanelaSincronizacao::sbAtualizaClick()
{
    executaAteFim();
}

bool TJanelaSincronizacao::executaAteFim()
{
    // One run at a time, in this window and in the whole program.
    if (m_executando || Sincronizador::emExecucao())
        return false;
    processaEventosAgora();
    // Cleared before the connection test, so the log of the previous run is gone even when this
    // start is refused.
    Memo1->clear();
    if (!ConectadoInternet()) {
        mensagem(TipoMensagem::Informacao, QStringLiteral("Conexão com Internet Inexistente"));
        return false;
    }
    m_executando = true;
    lbCtrlA->setEnabled(false);
    lbAtualizar->setEnabled(false);
    lbInformacao->show();
    pbProgresso->show();
    anTerra->show();
    Sincronizador sincronizador(*this);
    sincronizador.progressoPacote = [this](qint64 recebidos, qint64 total) {
        Gauge1->show();
        // An unknown total, 0 or less, gives the busy look. The bar counts in int, so
        // 3,000,000,000 bytes are cut to INT_MAX instead of overflowing.
        Gauge1->setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
        Gauge1->setValue(int(qMin<qint64>(recebidos, INT_MAX)));
    };
    // Events run during executa can destroy this window. The QPointer then becomes null, and being
    // a local variable it can still be read when the members cannot.
    const QPointer<TJanelaSincronizacao> aberta(this);
    const bool confirmou = executa(sincronizador) == Sincronizador::Resultado::Confirmado;
    // Touch nothing more if the owner destroyed the window meanwhile.
    if (!aberta)
        return confirmou;
    // Has to come before close(), because closeEvent ignores the request while the flag is set.
    m_executando = false;
    fimDaExecucao();
    // With WA_DeleteOnClose, close() only schedules the deletion
    // (deleteLater): nothing is freed under the caller.
    if (confirmou)
        close();
    return confirmou;
}

// Puts the controls back to their idle state but leaves the log, so the lines of a run that did
// not commit stay readable.
void TJanelaSincronizacao::fimDaExecucao()
{
    anTerra->hide();
    Gauge1->hide();
    pbProgresso->hide();
    lbInformacao->hide();
    lbCtrlA->setEnabled(true);
    lbAtualizar->setEnabled(true);
}

void TJanelaSincronizacao::closeEvent(QCloseEvent *evento)
{
    if (m_executando) {
        // An ignored close event keeps the window open and so also prevents the deletion on close.
        // Escape and the Fechar entry both go through close() and are stopped here too.
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

void TJanelaSincronizacao::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Enter moves the focus on as Tab does, and the key is not passed to the base class.
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(evento);
}
