#pragma once

#include "shell/Interfaces.h"
#include "shell/PlataformaCliente.h"

#include <QWidget>

#include <memory>

class Anuncio;
class QLabel;
class QProgressBar;
class QToolButton;
class QDialog;
namespace Ui {
class TelaInicial;
}

// The start screen of the client: nine picture buttons and the function keys
// that open the other screens. FormCreate runs the start-up and the login;
// only after a successful login does the window appear.
class TTelaInicial : public QWidget, public SaidaProgresso {
    Q_OBJECT
public:
    TTelaInicial(PlataformaCliente plataforma, QString pastaPrograma, QWidget *pai = nullptr);
    ~TTelaInicial() override;

    // Start-up and modal login; false when the program must end.
    bool FormCreate();

    // True once the login dialog let the customer in.
    bool Acessou = false;

    QToolButton *sbIncluiPedido;
    QToolButton *sbConsultaProduto;
    QToolButton *sbPrincipaisMarcas;
    QToolButton *sbConsultaPedido;
    QToolButton *sbPromocoes;
    QToolButton *sbGarantia;
    QToolButton *sbAtualizarFotos;
    QToolButton *sbAtualizacao;
    QToolButton *sbDuplicatasPendentes;
    QProgressBar *pbProgresso;
    QLabel *lbAcesso;

    // Gives the login dialog to a caller before it runs (tests drive it).
    static void defineObservadorAcesso(std::function<void(QDialog *)> observador);

    const PlataformaCliente &plataforma() const { return m_plataforma; }
    const QString &pastaPrograma() const { return m_pastaPrograma; }

    // Long tasks of this window (the photo update) report in the access label
    // and the bar above the status bar.
    void mostraStatus(const QString &texto) override;
    void mostraProgresso(int atual, int total) override;
    void terminaProgresso() override;

public slots:
    void sbIncluiPedidoClick();
    void sbConsultaProdutoClick();
    void sbLancamentosClick();
    void sbPromocoesClick();
    void sbConsultaPedidoClick();
    void sbAtualizacaoClick();
    void sbPrincipaisMarcasClick();
    void sbGarantiaClick();
    void sbAtualizarFotosClick();
    void sbDuplicatasPendentesClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool portaoPrecos();
    ListaProdutos *produtosComFiltro(ListaProdutos::FiltroRapido filtro);
    void montaTela();

    std::unique_ptr<Ui::TelaInicial> m_ui; // the layout, from TelaInicial_f.ui
    PlataformaCliente m_plataforma;
    QString m_pastaPrograma;
    QLabel *imgTelaInicial;
    QWidget *StatusBar1;
    Anuncio *m_anuncio;
};
