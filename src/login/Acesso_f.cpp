/*
 * Logs the user in against the local USUARIOS table and tells the caller through the bool it
 * passed by reference. Showing the dialog queues FormActivate, which fills in the stored user and
 * presses OK by itself. btOkClick registers the customer first when there is no customer code,
 * then checks user and password. A match starts the chain Timer1 to Timer4, whose last step sets
 * the result and closes the dialog.
 */
#include "login/Acesso_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Formularios.h"
#include "shell/PlataformaCliente.h"
#include "shell/TelaInicial_f.h"
#include "ui_Acesso_f.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValidator>

namespace {

const QString kSufixoInicial = QStringLiteral("-INICIAL");

// Holds the registration routine shared by all login dialogs. Being a static inside the function,
// it is built at first use, and it stays empty until defineAutenticaCliente stores one.
TAcesso::Registro &registroInicial()
{
    static TAcesso::Registro registro;
    return registro;
}

// Typed text is upper-cased; the password also takes at most five characters.
// Text set by the program (the automatic login) is not limited.
class MaiusculasValidator : public QValidator {
public:
    MaiusculasValidator(int maximo, QObject *pai)
        : QValidator(pai)
        , m_maximo(maximo)
    {
    }
    // A maximum of 0 means no limit. With 5, "abcde" becomes "ABCDE" and is accepted, while a
    // sixth typed character gives Invalid and the field refuses it.
    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return m_maximo > 0 && texto.size() > m_maximo ? Invalid : Acceptable;
    }

private:
    int m_maximo;
};

// The customer globals the registration may change, kept so that a failed
// registration leaves the installation exactly as it was before the click.
struct GlobaisCliente {
    int codigoCliente;
    QString usuarioAcesso, nomeCliente, senhaUsuario;
    int codigoRepresentante;
    QString nomeRepresentante, emailRepresentante, codFat, descMax;
    int diasAtrasoTitulo;
    QString mensagemVendas, mensagemVendasRep, empresaNome, empresaSenha;

    static GlobaisCliente guarda()
    {
        const auto &g = Globais::instancia();
        // The values are matched to the members by position, so this order must follow the
        // declarations above. Two texts swapped here would still compile and be restored into the
        // wrong globals.
        return {g.xCodigoCliente,
                g.xUsuarioAcesso,
                g.xNomeCliente,
                g.xSenhaUsuario,
                g.xCodigoRepresentante,
                g.xNomeRepresentante,
                g.xEmailRepresentante,
                g.xCodFat,
                g.xDescMax,
                g.xDiasAtrasoTitulo,
                g.xMensagemVendas,
                g.xMensagemVendasRep,
                g.xEmpresaNome,
                g.xEmpresaSenha};
    }
    void restaura() const
    {
        auto &g = Globais::instancia();
        g.xCodigoCliente = codigoCliente;
        g.xUsuarioAcesso = usuarioAcesso;
        g.xNomeCliente = nomeCliente;
        g.xSenhaUsuario = senhaUsuario;
        g.xCodigoRepresentante = codigoRepresentante;
        g.xNomeRepresentante = nomeRepresentante;
        g.xEmailRepresentante = emailRepresentante;
        g.xCodFat = codFat;
        g.xDescMax = descMax;
        g.xDiasAtrasoTitulo = diasAtrasoTitulo;
        g.xMensagemVendas = mensagemVendas;
        g.xMensagemVendasRep = mensagemVendasRep;
        g.xEmpresaNome = empresaNome;
        g.xEmpresaSenha = empresaSenha;
    }
};

// A single-shot timer of one millisecond: each step of the login chain goes back to the event loop
// before the next one runs.
QTimer *criaTimer(QObject *pai, const char *nome)
{
    auto *timer = new QTimer(pai);
    timer->setObjectName(QString::fromLatin1(nome));
    timer->setSingleShot(true);
    timer->setInterval(1);
    return timer;
}

} // namespace

TAcesso::TAcesso(bool &acessou, QWidget *dono)
    : QDialog(dono)
    , m_ui(std::make_unique<Ui::Acesso>())
    , m_acessou(acessou)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint);
    // The dialog deletes itself once closed, so the outcome is left in the caller's bool, which
    // must outlive the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->setupUi(this); // names the dialog "Acesso" and holds its caption

    cbUsuario = m_ui->cbUsuario;
    edSenha = m_ui->edSenha;
    btOk = m_ui->btOk;
    BtCancelar = m_ui->BtCancelar;
    pAcesso = m_ui->pAcesso;
    lbAcesso = m_ui->lbAcesso;
    pbProgresso = m_ui->pbProgresso;
    CheckBox1 = m_ui->CheckBox1;
    Label2 = m_ui->Label2;
    Label3 = m_ui->Label3;

    cbUsuario->lineEdit()->setValidator(new MaiusculasValidator(0, cbUsuario));
    // The layout shows each typed character of the password as "*", whatever
    // the platform's own bullet.
    edSenha->setValidator(new MaiusculasValidator(5, edSenha));
    CheckBox1->hide();
    pbProgresso->hide();
    // Never smaller than 420 by 220: a hint of 380 by 240 gives 420 by 240.
    setFixedSize(sizeHint().expandedTo(QSize(420, 220)));

    Timer1 = criaTimer(this, "Timer1");
    Timer2 = criaTimer(this, "Timer2");
    Timer3 = criaTimer(this, "Timer3");
    Timer4 = criaTimer(this, "Timer4");
    connect(Timer1, &QTimer::timeout, Timer2, qOverload<>(&QTimer::start));
    connect(Timer2, &QTimer::timeout, this, [this] {
        lbAcesso->setText(QStringLiteral("Verificando Acesso..."));
        // Paints the message at once, as the next step follows about a millisecond later.
        lbAcesso->repaint();
        Timer3->start();
    });
    connect(Timer3, &QTimer::timeout, this, [this] {
        lbAcesso->setText(QStringLiteral("Inicializando Sistema..."));
        lbAcesso->repaint();
        Timer4->start();
    });
    connect(Timer4, &QTimer::timeout, this, [this] {
        // Set only at the end of the chain, so closing the dialog before this point does not
        // report a login.
        m_acessou = true;
        close();
    });

    connect(btOk, &QPushButton::clicked, this, &TAcesso::btOkClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TAcesso::BtCancelarClick);
    Label2->installEventFilter(this);
    Label3->installEventFilter(this);
    // The dialog sees Enter and Esc before its fields do.
    cbUsuario->lineEdit()->installEventFilter(this);
    edSenha->installEventFilter(this);

    // The default check for a running client; the form factory below replaces it with one that
    // asks the start screen.
    clienteJaAberto = [] {
        return PlataformaCliente::real().clienteJaAberto(Globais::instancia().xPastaSistema);
    };
}

TAcesso::~TAcesso() = default;

void TAcesso::defineAutenticaCliente(Registro registro)
{
    registroInicial() = std::move(registro);
}

void TAcesso::AutenticaCliente()
{
    if (registroInicial()) {
        // The routine gets the dialog itself and must set xErro to false when it succeeds;
        // btOkClick takes anything else as a failure.
        registroInicial()(*this);
        return;
    }
    Mensagens::falha(Mensagens::Tipo::Erro,
                     QStringLiteral("O cadastro inicial desta instalação não está disponível nesta versão."));
}

void TAcesso::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog can be shown more than once, for example when restored from minimised; centring and
    // the automatic login happen only the first time.
    if (m_ativado)
        return;
    m_ativado = true;
    // Centred on the screen: the start screen behind it is not shown yet.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // Queued so that the show event finishes first: FormActivate may open messages or start the
    // login.
    QTimer::singleShot(0, this, &TAcesso::FormActivate);
}

void TAcesso::FormActivate()
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrLocal;
    try {
        qr.sql({QStringLiteral("SELECT USUARIO_ACESSO"), QStringLiteral("  FROM USUARIOS")});
        qr.abre();
        const QString usuario = qr.eof() ? QString() : qr.texto(QStringLiteral("USUARIO_ACESSO"));
        qr.fecha();
        // No stored user: the fields stay empty and the dialog waits for typing.
        if (usuario.isEmpty())
            return;

        qr.sql({QStringLiteral("SELECT USUARIO_ACESSO, SENHA, INICIAL"), QStringLiteral("  FROM USUARIOS")});
        qr.abre();
        // The suffix carries the INICIAL flag to btOkClick, which then forces a new registration.
        const bool inicial = qr.texto(QStringLiteral("INICIAL")) == QLatin1String("T");
        cbUsuario->setEditText(qr.texto(QStringLiteral("USUARIO_ACESSO")) +
                               (inicial ? kSufixoInicial : QString()));
        // Decoded for the field; btOkClick encodes it again before comparing it with the table.
        edSenha->setText(g.Criptografa.CriptoHexToText(qr.texto(QStringLiteral("SENHA"))));
        qr.fecha();

        // Runs after the flag has been read, so the forced registration is asked for once and the
        // next start logs in normally. If this update fails, the automatic login is skipped.
        qr.sql({QStringLiteral("UPDATE USUARIOS"), QStringLiteral("   SET INICIAL = 'F'")});
        qr.executa();
    } catch (const ErroSistema &e) {
        qr.fecha();
        Mensagens::erro(e.mensagem());
        return;
    }
    // This automatic try goes through the same counter as a typed one.
    btOkClick();
}

void TAcesso::encerraAplicacao()
{
    m_acessou = false;
    close();
}

void TAcesso::btOkClick()
{
    auto &g = Globais::instancia();
    // An empty function skips the check.
    if (clienteJaAberto && clienteJaAberto()) {
        Mensagens::informacao(QStringLiteral("O aplicativo já está aberto!"));
        encerraAplicacao();
        return;
    }

    QString usuario = cbUsuario->currentText();
    // "MARIA-INICIAL" becomes "MARIA" in the field too, because the query below reads the field
    // again. The customer code goes to 0, which leads into the registration.
    if (usuario.size() >= kSufixoInicial.size() && usuario.endsWith(kSufixoInicial)) {
        usuario.chop(kSufixoInicial.size());
        cbUsuario->setEditText(usuario);
        g.xCodigoCliente = 0;
        g.xLoginInicial = true;
    } else {
        g.xLoginInicial = false;
    }
    // Taken after a forced re-registration has cleared the customer, so a
    // failed registration leaves it cleared and the next OK registers again.
    const GlobaisCliente antes = GlobaisCliente::guarda();

    if (g.xCodigoCliente <= 0) {
        // Failure is assumed beforehand, so a routine that returns early, or none being set,
        // counts as a failed registration.
        xErro = true;
        AutenticaCliente();
        if (xErro) {
            // A failed registration leaves nothing behind: the next OK must
            // register again, never log in on half-set globals.
            antes.restaura();
            lbAcesso->setText(QStringLiteral("Seja Bem Vindo!"));
            pbProgresso->hide();
            return;
        }
    }

    try {
        // The table holds the encoded password, so the typed one is encoded before the comparison.
        // The global keeps this value even when no user matches.
        g.xSenhaUsuario = g.Criptografa.TextToCriptoHex(edSenha->text());
        auto &qr = *g.qrLocal;
        qr.sql({QStringLiteral("SELECT USUARIO, USUARIO_ACESSO, NOME, SENHA, SENHA_NET, SEXO"),
                QStringLiteral("  FROM USUARIOS"), QStringLiteral(" WHERE USUARIO_ACESSO = :Usuario"),
                QStringLiteral("   AND SENHA = :Senha")});
        qr.param(QStringLiteral("Usuario"), cbUsuario->currentText());
        qr.param(QStringLiteral("Senha"), g.xSenhaUsuario);
        qr.abre();
        // Counted once the statement has run: a database error goes to the catch below and uses up
        // no attempt.
        ++tentou;
        if (!qr.eof()) {
            g.xSexo = qr.texto(QStringLiteral("SEXO"));
            g.xCodigoCliente = qr.inteiro(QStringLiteral("USUARIO"));
            g.xSenhaNet = qr.texto(QStringLiteral("SENHA_NET"));
            g.xNomeCliente = qr.texto(QStringLiteral("NOME"));
            g.xUsuarioAcesso = cbUsuario->currentText();
            qr.fecha();
            pAcesso->show();
            lbAcesso->setText(QStringLiteral("Verificando Usuário..."));
            // The fields are copied before the query closes. The login is not reported yet; that
            // waits for Timer4.
            Timer1->start();
            return;
        }
        qr.fecha();
    } catch (const ErroSistema &e) {
        g.qrLocal->fecha();
        Mensagens::erro(e.mensagem());
        return;
    }

    // Misses 1 and 2 clear the fields for another try; the third closes the dialog with access
    // denied.
    if (tentou < 3) {
        Mensagens::erro(QStringLiteral("Usuário ou Senha inválido"));
        cbUsuario->setFocus();
        cbUsuario->setEditText(QString());
        edSenha->clear();
        return;
    }
    Mensagens::aviso(QStringLiteral("Limite de tentativas de acesso esgotadas"));
    encerraAplicacao();
}

void TAcesso::BtCancelarClick()
{
    encerraAplicacao();
}

void TAcesso::Label2DblClick()
{
    cbUsuario->setEditText(QStringLiteral("QUILLMAR"));
    edSenha->clear();
}

void TAcesso::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on to the next field instead of pressing OK.
        focusNextChild();
        evento->accept();
        return;
    case Qt::Key_Escape:
        evento->accept();
        close(); // Acessou stays as it was: false at start-up
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

bool TAcesso::eventFilter(QObject *objeto, QEvent *evento)
{
    // Either label, double-clicked, fills in the same user name and empties the password.
    if ((objeto == Label2 || objeto == Label3) && evento->type() == QEvent::MouseButtonDblClick) {
        Label2DblClick();
        return true;
    }
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter ||
            tecla->key() == Qt::Key_Escape) {
            keyPressEvent(tecla);
            // Stops the key here. Passed on, it could come back to the dialog from the field and
            // be handled twice, making Enter skip a field.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void registraTelaLogin()
{
    registraFormulario(QStringLiteral("Acesso"), [](QWidget *dono) -> QWidget * {
        auto *tela = qobject_cast<TTelaInicial *>(dono);
        // The login needs the start screen's result and platform, so any other owner gets no form.
        if (!tela)
            return nullptr;
        auto *acesso = new TAcesso(tela->Acessou, tela);
        // Capturing the start screen by pointer holds because it is the dialog's parent and
        // outlives it.
        acesso->clienteJaAberto = [tela] {
            return tela->plataforma().clienteJaAberto(tela->pastaPrograma());
        };
        return acesso;
    });
}
