/*
 * Works the launcher window inside the test process with key presses and clicks. The fixture opens
 * it on a fresh InstalacaoLancador, whose platform records the program starts made through it;
 * Mensagens::Gravador collects the messages and answers the questions, so no dialog waits for a
 * person. Tests compare those messages, the recorded starts, files left by small scripts and the
 * local database. The caption test builds its own window, because the versions must be set before
 * FormCreate reads them.
 */
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "launcher/InstalacaoLancador.h"
#include "launcher/PorvenzaTelaInicial_f.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Kept in the global namespace, where googletest looks for it because QString is declared there.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// A program that leaves a mark in the folder given, when started.
void criaPrograma(const QString &caminho, const QString &marca)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The single quotes keep a path with spaces in one piece, so marca must not contain an
    // apostrophe itself.
    f.write("#!/bin/sh\necho iniciado > '" + marca.toUtf8() + "'\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

class TelaLancador : public ::testing::Test {
protected:
    void SetUp() override
    {
        tela = std::make_unique<TPorvenzaTelaInicial>(instalacao.plataforma(), instalacao.pasta());
        // A failure here keeps the test body from running, so tests may rely on a created window.
        ASSERT_TRUE(tela->FormCreate());
        tela->show();
    }
    // The window goes while instalacao still exists, as its platform functions point into it.
    void TearDown() override { tela.reset(); }

    InstalacaoLancador instalacao;
    std::unique_ptr<TPorvenzaTelaInicial> tela;
};

TEST_F(TelaLancador, WindowHasItsControlsAndCaption)
{
    EXPECT_EQ(tela->size(), QSize(517, 352));
    EXPECT_TRUE(tela->windowTitle().startsWith(QStringLiteral("Quillmar Network - Cliente - Versão ")));
    EXPECT_NE(tela->findChild<QPushButton *>(QStringLiteral("sbAcessar")), nullptr);
    EXPECT_NE(tela->findChild<QPushButton *>(QStringLiteral("sbAtualizar")), nullptr);
    EXPECT_TRUE(tela->findChild<QLabel *>(QStringLiteral("lbAcesso"))->text().isEmpty());
    // isVisible() is false for any child of a hidden window; as SetUp has shown this one, the bar
    // itself must be hidden.
    EXPECT_FALSE(tela->findChild<QProgressBar *>(QStringLiteral("pbProgresso"))->isVisible());
}

TEST_F(TelaLancador, CtrlWithShiftOrAltDoesNothing)
{
    const QString marca = instalacao.pasta() + QStringLiteral("/remoto-iniciado");
    // With the program in place and every question answered yes, a shortcut that did react would
    // leave a trace; otherwise the checks below would prove little.
    criaPrograma(instalacao.pasta() + u'/' + nomeExecutavel(QStringLiteral("remoto")), marca);
    Mensagens::Gravador gravador;
    gravador.defineRespostaPadrao(true);
    for (Qt::Key tecla : {Qt::Key_I, Qt::Key_S}) {
        for (Qt::KeyboardModifiers extra :
             {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier)}) {
            QTest::keyClick(tela.get(), tecla, Qt::ControlModifier | extra);
        }
        QTest::keyClick(tela.get(), tecla, Qt::NoModifier);
        QTest::keyClick(tela.get(), tecla, Qt::AltModifier);
    }
    EXPECT_TRUE(gravador.textos().isEmpty());
    EXPECT_TRUE(instalacao.partidas.isEmpty());
    EXPECT_FALSE(QFile::exists(marca));
    EXPECT_NE(instalacao.inst.valorLocal(QStringLiteral("SELECT INICIAL FROM USUARIOS")).toString(),
              QStringLiteral("T"));
}

TEST_F(TelaLancador, CtrlIMarksInitialLoadCommittedThenStartsClient)
{
    Mensagens::Gravador gravador;
    // The question is refused first, which must start nothing.
    gravador.responde(false);
    QTest::keyClick(tela.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("Confirma Atualização")});
    EXPECT_TRUE(instalacao.partidas.isEmpty());

    // Without this the next comparison would still see the first question.
    gravador.limpa();
    gravador.responde(true);
    QTest::keyClick(tela.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("Confirma Atualização")});
    ASSERT_EQ(instalacao.partidas.size(), 1);
    // The client is another process, so the local change has to be committed and both connections
    // closed by the time it starts.
    EXPECT_TRUE(instalacao.partidas.first().conexoesFechadas);
    EXPECT_EQ(instalacao.partidas.first().inicial.toString(), QStringLiteral("T"));
    EXPECT_EQ(instalacao.marcasCliente().size(), 1);
}

// The status label is emptied when the window first shows, not each time it is
// shown again (restored from the task bar).
TEST_F(TelaLancador, StatusSurvivesWindowShownAgain)
{
    const QString texto = QStringLiteral("Atualização OK");
    tela->lbAcesso->setText(texto);
    tela->hide();
    tela->show();
    EXPECT_EQ(tela->lbAcesso->text(), texto);
    tela->showMinimized();
    tela->showNormal();
    // Delivers the pending window events, so that a late show event would still be caught by the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(tela->lbAcesso->text(), texto);
}

// The caption shows the installed version as read once the customer is
// authenticated, as the client may have changed it meanwhile; a customer the
// server does not know leaves it alone.
TEST(TituloLancador, RefreshedAfterCustomerIsAuthenticated)
{
    struct Caso {
        const char *nome;
        bool senhaRecusada;
        const char *titulo;
    };
    for (const Caso &c : {Caso{"autenticado", false, "Quillmar Network - Cliente - Versão 10.02.013"},
                          Caso{"senha recusada", true, "Quillmar Network - Cliente - Versão 10.02.001"}}) {
        SCOPED_TRACE(c.nome);
        InstalacaoLancador instalacao;
        instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 1);
        TPorvenzaTelaInicial tela(instalacao.plataforma(), instalacao.pasta());
        ASSERT_TRUE(tela.FormCreate());
        ASSERT_EQ(tela.windowTitle(), QStringLiteral("Quillmar Network - Cliente - Versão 10.02.001"));

        // Changed behind the window, which read 10.02.001 in FormCreate. Only the click can bring
        // 10.02.013 into the caption, and with the refused password it must not.
        instalacao.defineVersoes(QStringLiteral("10.02.013"), QStringLiteral("10.02.013"), 2, 1);
        // The server value no longer equals the one copied from the local database when the
        // installation was built.
        if (c.senhaRecusada)
            instalacao.inst.noServidor(QStringLiteral("UPDATE CADCLI SET SENHA = 'ABCDEF'"));
        Mensagens::Gravador gravador;
        gravador.defineRespostaPadrao(false);
        tela.sbAtualizar->click();
        EXPECT_EQ(tela.windowTitle(), QString::fromUtf8(c.titulo))
            << gravador.textos().join(u'|').toStdString();
    }
}

// Ctrl+S starts only the installation's own program, never one found in the
// current folder or on the search path.
TEST_F(TelaLancador, CtrlSStartsOnlyTheProgramOfTheInstallationFolder)
{
    QTemporaryDir outra;
    const QString marcaIsca = outra.filePath(QStringLiteral("isca-iniciada"));
    criaPrograma(outra.filePath(nomeExecutavel(QStringLiteral("remoto"))), marcaIsca);
    const QString atual = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    QDir::setCurrent(outra.path());
    // The bait now sits both in the current folder and first on the search path.
    qputenv("PATH", outra.path().toLocal8Bit() + ':' + path);

    Mensagens::Gravador gravador;
    QTest::keyClick(tela.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(gravador.textos(),
              QStringList{QStringLiteral("Programa de acesso remoto não encontrado na pasta do sistema.")});
    EXPECT_FALSE(QFile::exists(marcaIsca));

    const QString marca = instalacao.pasta() + QStringLiteral("/remoto-iniciado");
    // The bait is still in place, so this also shows which of the two programs is preferred.
    criaPrograma(instalacao.pasta() + u'/' + nomeExecutavel(QStringLiteral("remoto")), marca);
    gravador.limpa();
    QTest::keyClick(tela.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(gravador.textos().isEmpty());
    EXPECT_TRUE(QFile::exists(marca));
    EXPECT_FALSE(QFile::exists(marcaIsca));

    // Folder and PATH belong to the whole process and would reach later tests. The checks above
    // are EXPECTs, which do not leave the test, so these lines run even after a failed one.
    QDir::setCurrent(atual);
    qputenv("PATH", path);
}

// Without a mouse: "Acessar" has the focus when the window opens, Tab moves to
// "Atualizar", and Enter (either key) presses the button that has the focus.
TEST_F(TelaLancador, BotoesPeloTecladoComEnter)
{
    tela->activateWindow();
    // focusWidget() is null while no window of the application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    EXPECT_EQ(QApplication::focusWidget(), tela->sbAcessar);

    // The buttons' own work is shown by other tests; here only who is pressed.
    QObject::disconnect(tela->sbAcessar, &QPushButton::clicked, nullptr, nullptr);
    // Null receiver and slot remove every connection of the signal, so the spies must come after
    // this; earlier ones would count nothing.
    QObject::disconnect(tela->sbAtualizar, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy acessar(tela->sbAcessar, &QPushButton::clicked);
    QSignalSpy atualizar(tela->sbAtualizar, &QPushButton::clicked);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(acessar.count(), 1);
    EXPECT_EQ(atualizar.count(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tela->sbAtualizar);
    // Key_Return above is the main key; Key_Enter with the keypad modifier is the one on the
    // number pad.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(acessar.count(), 1);
    EXPECT_EQ(atualizar.count(), 1);

    // Shift+Tab reaches Qt widgets as Key_Backtab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tela->sbAcessar);
    // QUILLMAR_CAPTURAS=<folder>: a picture of the window with the focus shown.
    if (const QString pasta = qEnvironmentVariable("QUILLMAR_CAPTURAS"); !pasta.isEmpty()) {
        QTest::qWait(300);
        tela->grab().save(pasta + "/porvenza-foco.png");
    }
}

} // namespace
