#pragma once

#include "shell/Interfaces.h"
#include "sync/Sincronizador.h"

#include <QWidget>

class AnimacaoTerra;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;

// The window both download screens share: a log of the run, a progress bar,
// the "Aguarde..." label with the turning globe, the package gauge and the
// hidden entry button. The run starts with executaAteFim (or the button's
// sbAtualizaClick); the window closes itself after the commit and stays open
// after an early end or a failure. It cannot be closed while a run is under
// way.
class TJanelaSincronizacao : public QWidget, public SaidaSincronizacao, public JanelaSincronizacao {
    Q_OBJECT
public:
    TJanelaSincronizacao(const QString &nome, const QString &titulo, QWidget *dono);

    // SaidaSincronizacao: the log gets one line per status; messages and
    // questions become boxes.
    void status(const QString &texto) override;
    void acrescenta(const QString &texto) override;
    void progressoMaximo(int maximo) override;
    void progresso(int posicao) override;
    void mensagem(TipoMensagem tipo, const QString &texto) override;
    bool confirma(const QString &texto) override;

    // JanelaSincronizacao: returns when the run has ended. Events keep being
    // processed meanwhile, so the window repaints and its globe turns. After a
    // commit the window closes, but its deletion waits for the event loop:
    // the object is still there when this returns. Returns false at once when
    // a run is already under way (it is further down this very call stack and
    // cannot be waited for) or when there is no internet connection.
    bool executaAteFim() override;

    bool emExecucao() const { return m_executando; }

    QLabel *Label1;
    QPlainTextEdit *Memo1;
    QProgressBar *pbProgresso;
    QLabel *lbInformacao;
    QProgressBar *Gauge1;
    AnimacaoTerra *anTerra;
    QToolButton *sbAtualiza;
    QLabel *lbCtrlA;
    QLabel *lbAtualizar;
    QStatusBar *StatusBar1;

public slots:
    void sbAtualizaClick();

protected:
    // The run itself, one per window.
    virtual Sincronizador::Resultado executa(Sincronizador &sincronizador) = 0;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void fimDaExecucao();
    bool m_executando = false;
};
