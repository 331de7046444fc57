#pragma once

#include "launcher/EstadoLancador.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The launcher's start window: two picture buttons, the status label and the
// gauge. The flows live in AcessoCliente and AtualizacaoCliente.
class TPorvenzaTelaInicial : public QWidget {
    Q_OBJECT
public:
    TPorvenzaTelaInicial(PlataformaLancador plataforma, QString pastaPrograma, QWidget *pai = nullptr);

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

    PlataformaLancador m_plataforma;
    QString m_pastaPrograma;
    bool m_mostrada = false;
};
