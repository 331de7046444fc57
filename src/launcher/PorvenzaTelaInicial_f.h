#pragma once

#include "launcher/EstadoLancador.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
namespace Ui {
class PorvenzaTelaInicial;
}

// The launcher's start window: two picture buttons, the status label and the
// gauge. The flows live in AcessoCliente and AtualizacaoCliente.
class TPorvenzaTelaInicial : public QWidget {
    Q_OBJECT
public:
    TPorvenzaTelaInicial(PlataformaLancador plataforma, QString pastaPrograma, QWidget *pai = nullptr);
    ~TPorvenzaTelaInicial() override;

    // False after reporting why the launcher cannot go on.
    bool FormCreate();

    EstadoLancador estado;
    QPushButton *sbAcessar = nullptr;
    QPushButton *sbAtualizar = nullptr;
    QLabel *lbAcesso = nullptr;
    QProgressBar *pbProgresso = nullptr;

public slots:
    void sbAcessarClick();
    void sbAtualizarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    PainelLancador painel();
    // The buttons stay off while a flow or the client runs.
    void ocupa(bool ocupado);

    std::unique_ptr<Ui::PorvenzaTelaInicial> m_ui; // the layout, from PorvenzaTelaInicial_f.ui
    PlataformaLancador m_plataforma;
    QString m_pastaPrograma;
    bool m_mostrada = false;
};
