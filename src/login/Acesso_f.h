#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
namespace Ui {
class Acesso;
}

// The login dialog. A registered installation logs in by itself from the
// stored user name and password; a new one (or a user name ending in
// "-INICIAL") is first registered against the distributor's server.
class TAcesso : public QDialog {
    Q_OBJECT
public:
    // acessou: the main window's flag, true only after a successful login.
    TAcesso(bool &acessou, QWidget *dono = nullptr);
    ~TAcesso() override;

    // The first registration against the server; the synchronisation installs
    // it. It sets xErro to false only when everything was committed.
    using Registro = std::function<void(TAcesso &acesso)>;
    static void defineAutenticaCliente(Registro registro);
    void AutenticaCliente();

    // Whether another client of this installation is open; the main window
    // sets it (by default the real look-up).
    std::function<bool()> clienteJaAberto;

    // Used by the registration while it runs.
    int tentou = 0;
    bool xErro = false;
    QString xUsuario;
    QString xSenha;
    QDateTime xDataServer;
    QDateTime xDataServerProdutos;

    QComboBox *cbUsuario;
    QLineEdit *edSenha;
    QPushButton *btOk;
    QPushButton *BtCancelar;
    QFrame *pAcesso;
    QLabel *lbAcesso;
    QProgressBar *pbProgresso;

public slots:
    void btOkClick();
    void BtCancelarClick();
    void Label2DblClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FormActivate();
    void encerraAplicacao();

    std::unique_ptr<Ui::Acesso> m_ui; // the layout, from Acesso_f.ui
    bool &m_acessou;
    bool m_ativado = false;
    QCheckBox *CheckBox1;
    QLabel *Label2;
    QLabel *Label3;
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
    QTimer *Timer4;
};

// Registers the dialog as "Acesso" for the start screen, which opens it modal
// and reads its Acessou flag afterwards.
void registraTelaLogin();
