#include "common/Globais.h"
#include "common/Mensagens.h"
#include "login/Acesso_f.h"
#include "shell/Instalacao.h"
#include "shell/TelaInicial_f.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// Runs the start-up and the login; `acao` drives the dialog once it is open.
class Login : public ::testing::Test {
protected:
    void SetUp() override { registraTelaLogin(); }
    void TearDown() override
    {
        TTelaInicial::defineObservadorAcesso({});
        TAcesso::defineAutenticaCliente({});
    }

    bool entra(const std::function<void(TAcesso *)> &acao = {})
    {
        TTelaInicial::defineObservadorAcesso([&](QDialog *janela) {
            auto *acesso = qobject_cast<TAcesso *>(janela);
            QPointer<TAcesso> dialogo = acesso;
            QTimer::singleShot(50, acesso, [dialogo, acao] {
                if (dialogo && acao)
                    acao(dialogo);
            });
            // Nothing may keep a test waiting on a modal dialog.
            QTimer::singleShot(20000, acesso, [dialogo] {
                if (dialogo)
                    dialogo->close();
            });
        });
        tela = std::make_unique<TTelaInicial>(inst.plataforma(), inst.pasta());
        return tela->FormCreate();
    }

    static void digita(TAcesso *a, const QString &usuario, const QString &senha)
    {
        a->cbUsuario->setEditText(usuario);
        a->edSenha->setText(senha);
        a->btOk->click();
    }

    Instalacao inst;
    Mensagens::Gravador gravador;
    std::unique_ptr<TTelaInicial> tela;
};

TEST_F(Login, InstalacaoRegistradaEntraSozinhaComOUsuarioGuardado)
{
    inst.registra(1042, "DEMO", "1234");
    ASSERT_TRUE(entra()) << gravador.textos().join("|").toStdString();
    EXPECT_TRUE(tela->Acessou);
    const auto &g = Globais::instancia();
    EXPECT_EQ(g.xCodigoCliente, 1042);
    EXPECT_EQ(g.xUsuarioAcesso, "DEMO");
    EXPECT_EQ(g.xNomeCliente, "AUTO PEÇAS MODELO");
    EXPECT_EQ(g.xSenhaUsuario, g.Criptografa.TextToCriptoHex("1234"));
    EXPECT_FALSE(g.xLoginInicial);
    EXPECT_TRUE(gravador.registros().isEmpty());
    EXPECT_EQ(tela->windowTitle(), "Quillmar Network - Cliente - Versão 10.02.013");
}

// Typing takes five upper-case characters; the stored password of the
// automatic login is not cut.
TEST_F(Login, SenhaDigitadaTemCincoMaiusculasMasAGuardadaEntraInteira)
{
    inst.registra(7, "LOJA", "SEGREDO9");
    ASSERT_TRUE(entra());
    EXPECT_EQ(Globais::instancia().xCodigoCliente, 7);

    TAcesso dialogo(tela->Acessou);
    dialogo.show();
    // Centred on the screen, whatever the window behind it.
    const QPoint centro = dialogo.screen()->availableGeometry().center();
    EXPECT_LE((dialogo.frameGeometry().center() - centro).manhattanLength(), 12);
    dialogo.edSenha->clear();
    QTest::keyClicks(dialogo.edSenha, "abcdefg");
    EXPECT_EQ(dialogo.edSenha->text(), "ABCDE");
    EXPECT_EQ(
        dialogo.edSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialogo.edSenha),
        '*');
    QTest::keyClicks(dialogo.cbUsuario->lineEdit(), "loja");
    EXPECT_EQ(dialogo.cbUsuario->currentText(), "LOJA");
}

TEST_F(Login, TresSenhasErradasEncerram)
{
    inst.registra(1042, "", "1234"); // registered, but nothing to log in with by itself
    int tentativas = 0;
    const bool entrou = entra([&](TAcesso *a) {
        for (tentativas = 0; tentativas < 3 && a->isVisible(); ++tentativas)
            digita(a, "DEMO", "9999");
    });
    EXPECT_FALSE(entrou);
    EXPECT_EQ(tentativas, 3);
    const QList<Registro> esperado = {{Tipo::Erro, "Usuário ou Senha inválido"},
                                      {Tipo::Erro, "Usuário ou Senha inválido"},
                                      {Tipo::Aviso, "Limite de tentativas de acesso esgotadas"}};
    EXPECT_EQ(gravador.registros(), esperado);
}

TEST_F(Login, CancelarOuEscEncerram)
{
    inst.registra(1042, "", "1234");
    EXPECT_FALSE(entra([](TAcesso *a) { a->BtCancelar->click(); }));
    EXPECT_FALSE(entra([](TAcesso *a) { QTest::keyClick(a->edSenha, Qt::Key_Escape); }));
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// A pre-configured file registers by itself with the "-INICIAL" suffix, which
// is taken off before the registration; INICIAL goes back to 'F' first.
TEST_F(Login, ArquivoPreConfiguradoRegistraEEntra)
{
    inst.registra(0, "DEMO", "1234", "T");
    QString usuarioNoRegistro;
    TAcesso::defineAutenticaCliente([&](TAcesso &a) {
        usuarioNoRegistro = a.cbUsuario->currentText();
        EXPECT_TRUE(Globais::instancia().xLoginInicial);
        EXPECT_EQ(Globais::instancia().xCodigoCliente, 0);
        // What the registration writes: the customer's key from the server.
        inst.local("UPDATE USUARIOS SET USUARIO = 1042");
        a.xErro = false;
    });
    ASSERT_TRUE(entra()) << gravador.textos().join("|").toStdString();
    EXPECT_EQ(usuarioNoRegistro, "DEMO");
    EXPECT_EQ(Globais::instancia().xCodigoCliente, 1042);
    EXPECT_EQ(inst.valorLocal("SELECT INICIAL FROM USUARIOS").toString(), "F");
}

// A registration that fails leaves the globals as they were before the click,
// so the next OK registers again instead of logging in on half-set values.
TEST_F(Login, RegistroQueFalhaDevolveAsGlobaisEContinuaNaTela)
{
    inst.registra(0, "", "");
    int chamadas = 0;
    TAcesso::defineAutenticaCliente([&](TAcesso &a) {
        ++chamadas;
        Globais::instancia().xCodigoCliente = 555; // set before a later step failed
        Globais::instancia().xNomeCliente = "PARCIAL";
        a.lbAcesso->setText("Atualizando Produtos:");
        Mensagens::erro("Falha no servidor");
    });
    QString textoDepois;
    EXPECT_FALSE(entra([&](TAcesso *a) {
        const QString nomeAntes = Globais::instancia().xNomeCliente;
        digita(a, "-INICIAL", "1234");
        textoDepois = a->lbAcesso->text();
        EXPECT_EQ(a->cbUsuario->currentText(), ""); // a name of exactly the suffix leaves nothing
        EXPECT_EQ(Globais::instancia().xCodigoCliente, 0);
        EXPECT_EQ(Globais::instancia().xNomeCliente, nomeAntes);
        digita(a, "DEMO", "1234");
        a->BtCancelar->click();
    }));
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(textoDepois, "Seja Bem Vindo!");
    const QList<Registro> esperado = {{Tipo::Erro, "Falha no servidor"}, {Tipo::Erro, "Falha no servidor"}};
    EXPECT_EQ(gravador.registros(), esperado); // a failed registration is not a failed attempt
}

// A registered installation forced to register again ("-INICIAL"): when that
// registration fails, the retry registers again instead of logging in as the
// customer from before.
TEST_F(Login, ReRegistroForcadoQueFalhaRegistraNaNovaTentativa)
{
    // The stored name gets the suffix and the dialog clicks OK by itself.
    inst.registra(1042, "DEMO", "1234", "T");
    int chamadas = 0;
    TAcesso::defineAutenticaCliente([&](TAcesso &a) {
        ++chamadas;
        EXPECT_EQ(Globais::instancia().xCodigoCliente, 0);
        if (chamadas == 1) {
            Mensagens::erro("Falha no servidor");
            return;
        }
        inst.local("UPDATE USUARIOS SET USUARIO = 2077");
        a.xErro = false;
    });
    EXPECT_TRUE(entra([&](TAcesso *a) { digita(a, "DEMO", "1234"); }));
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(Globais::instancia().xCodigoCliente, 2077);
}

TEST_F(Login, CliqueDuploNoCantoPreencheOUsuarioDeSuporte)
{
    inst.registra(1042, "", "1234");
    QString usuario;
    entra([&](TAcesso *a) {
        a->edSenha->setText("X");
        auto *canto = a->findChild<QLabel *>("Label3");
        QTest::mouseDClick(canto, Qt::LeftButton);
        usuario = a->cbUsuario->currentText() + "|" + a->edSenha->text();
        a->BtCancelar->click();
    });
    EXPECT_EQ(usuario, "QUILLMAR|");
}

// Tab goes from the user name to the password, on to OK and Cancelar and back
// to the user name; the unused "remember" box takes no stop.
TEST_F(Login, TabPercorreUsuarioSenhaOkECancelar)
{
    inst.registra(1042, "", "1234");
    QStringList ordem;
    entra([&](TAcesso *a) {
        a->cbUsuario->setFocus();
        for (int i = 0; i < 5; ++i) {
            QWidget *foco = a->focusWidget();
            ordem << (foco ? foco->objectName() : QString());
            if (!foco)
                break;
            QTest::keyClick(foco, Qt::Key_Tab);
        }
        a->BtCancelar->click();
    });
    EXPECT_EQ(ordem, QStringList({"cbUsuario", "edSenha", "btOk", "BtCancelar", "cbUsuario"}));
}

TEST_F(Login, OutroClienteAbertoEncerra)
{
    inst.registra(1042, "DEMO", "1234");
    PlataformaCliente plataforma = inst.plataforma();
    plataforma.clienteJaAberto = [](const QString &) { return true; };
    TTelaInicial outra(plataforma, inst.pasta());
    EXPECT_FALSE(outra.FormCreate());
    const QList<Registro> esperado = {{Tipo::Informacao, "O aplicativo já está aberto!"}};
    EXPECT_EQ(gravador.registros(), esperado);
}

} // namespace
