/*
 * Drives the main window with simulated keys and clicks, then compares the messages it raised and
 * the windows it opened with the expected ones. One installation serves the whole suite, while
 * each test gets freshly written rows, a new message recorder and a new window. The recorder
 * supplies the user's answers and keeps the list the tests compare, so set-up empties it once the
 * window is shown. Tear-down drops the recorder, leftover windows, the main window and the
 * connections, in that order.
 */
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "login/Acesso_f.h"
#include "shell/Formularios.h"
#include "shell/Instalacao.h"
#include "shell/Interfaces.h"
#include "shell/TelaInicial_f.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// The main window after a successful start-up, on a file with fresh prices.
class TelaPrincipal : public ::testing::Test {
protected:
    static void SetUpTestSuite() { inst = new Instalacao(true); }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        inst->registra(1042, "DEMO", "1234");
        // The installation outlives each test, so the row inserted by the test before has to go
        // first.
        inst->noServidor("DELETE FROM CONTROLE");
        inst->noServidor("INSERT INTO CONTROLE (CT_EMPRESA, CT_DIAS_ATUALIZACAO) VALUES ('DUNAVEL LTDA', 3)");
        inst->local("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime()}});
        // Must exist before the window does: showing the window already raises a message, and the
        // recorder has to catch it.
        gravador = std::make_unique<Mensagens::Gravador>();
        registraTelaLogin();
        tela = std::make_unique<TTelaInicial>(inst->plataforma(), inst->pasta());
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // therefore has to cope with a window that was never shown.
        ASSERT_TRUE(tela->FormCreate());
        tela->show(); // without logo.jpg in the folder: one message, checked below
        gravador->limpa();
    }
    void TearDown() override
    {
        gravador.reset();
        // The main window is left out because its unique_ptr owns it; deleting it here would free
        // it twice.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != tela.get() && w->objectName().startsWith("Teste"))
                delete w;
        tela.reset();
        Globais::instancia().encerraConexoes();
    }

    static Instalacao *inst;
    std::unique_ptr<TTelaInicial> tela;
    std::unique_ptr<Mensagens::Gravador> gravador;
};
Instalacao *TelaPrincipal::inst = nullptr;

TEST_F(TelaPrincipal, TamanhoFixoNoveBotoesEStatusComOUsuario)
{
    EXPECT_EQ(tela->size(), QSize(778, 524));
    // Equal minimum and maximum sizes are what stop the user from resizing a Qt window.
    EXPECT_EQ(tela->minimumSize(), tela->maximumSize());
    for (const char *nome :
         {"sbIncluiPedido", "sbConsultaProduto", "sbPrincipaisMarcas", "sbConsultaPedido", "sbPromocoes",
          "sbGarantia", "sbAtualizarFotos", "sbAtualizacao", "sbDuplicatasPendentes"})
        EXPECT_NE(tela->findChild<QWidget *>(nome), nullptr) << nome;
    EXPECT_EQ(tela->pos(), QPoint(0, 0));
    EXPECT_FALSE(tela->pbProgresso->isVisible());
    // The photo update's label and bar sit in the status bar, off the picture.
    const QRect barra = tela->findChild<QWidget *>("StatusBar1")->geometry();
    // geometry() is relative to the parent widget, so these two checks mean something only while
    // the status bar, the progress bar and the label share one parent.
    EXPECT_TRUE(barra.contains(tela->pbProgresso->geometry()));
    EXPECT_TRUE(barra.contains(tela->lbAcesso->geometry()));
}

// Enter moves through the nine buttons in reading order, row by row, and comes
// back to the first.
TEST_F(TelaPrincipal, EnterPercorreOsBotoesNaOrdemDeLeitura)
{
    // Ten entries for nine buttons: the first is repeated at the end, so the ninth press (i = 9)
    // checks the return to the start.
    const QList<QToolButton *> ordem = {
        tela->sbIncluiPedido,   tela->sbConsultaProduto, tela->sbPrincipaisMarcas,
        tela->sbConsultaPedido, tela->sbPromocoes,       tela->sbGarantia,
        tela->sbAtualizarFotos, tela->sbAtualizacao,     tela->sbDuplicatasPendentes,
        tela->sbIncluiPedido,
    };
    ordem.first()->setFocus();
    for (int i = 1; i < ordem.size(); ++i) {
        // The key goes to whatever holds the focus, so each press starts where the previous one
        // ended, and one wrong step shifts the later checks too.
        QTest::keyClick(tela->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(tela->focusWidget(), ordem[i]) << ordem[i]->objectName().toStdString();
    }
    // Shows that Enter moved the focus without clicking: a click on sbDuplicatasPendentes, for
    // one, would have left a message.
    EXPECT_TRUE(gravador->registros().isEmpty());
}

TEST_F(TelaPrincipal, SemLogoAvisaEAbreMesmoAssim)
{
    // Set-up discarded the message of the first showing. Hiding and showing again must give
    // exactly one more, so the logo is looked for at each showing.
    tela->hide();
    tela->show();
    const QList<Registro> esperado = {{Tipo::Informacao, "Problema ao carregar Imagem da Tela Inicial"}};
    EXPECT_EQ(gravador->registros(), esperado);
    EXPECT_TRUE(tela->isVisible());
}

TEST_F(TelaPrincipal, EscPerguntaESoFechaComSim)
{
    // The answer is set before the key because the question is asked and answered while keyClick
    // runs.
    gravador->responde(false);
    QTest::keyClick(tela.get(), Qt::Key_Escape);
    EXPECT_TRUE(tela->isVisible());
    gravador->responde(true);
    QTest::keyClick(tela->sbConsultaProduto, Qt::Key_Escape); // seen by the window before the button
    EXPECT_FALSE(tela->isVisible());
    // Both questions are recorded, the refused one as well as the accepted one.
    const QList<Registro> esperado = {{Tipo::Confirmacao, "Deseja realmente fechar o sistema"},
                                      {Tipo::Confirmacao, "Deseja realmente fechar o sistema"}};
    EXPECT_EQ(gravador->registros(), esperado);
}

TEST_F(TelaPrincipal, SemDuplicatasAvisa)
{
    tela->sbDuplicatasPendentes->click();
    const QList<Registro> esperado = {{Tipo::Informacao, "Nehuma Duplicata em aberto"}};
    EXPECT_EQ(gravador->registros(), esperado);
}

// Keys whose screens are not part of this program yet do nothing visible.
TEST_F(TelaPrincipal, TeclasSemTelaNaoFazemNada)
{
    // topLevelWidgets() counts hidden windows too, so a window created but never shown would also
    // change the number.
    const int janelas = QApplication::topLevelWidgets().size();
    for (Qt::Key tecla : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F12})
        QTest::keyClick(tela.get(), tecla);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), janelas);
    EXPECT_TRUE(gravador->registros().isEmpty());
}

// F4 goes through the order list: it hands the list the "Inc" mode, opens one
// order entry however often it is pressed, and closes the list.
TEST_F(TelaPrincipal, F4AbreUmaSoEntradaDePedidoPelaListaDePedidos)
{
    int listas = 0;
    int entradas = 0;
    QString modoVisto;
    // The order list as the main window reaches it, left in "Alt" by an
    // earlier change.
    struct Lista : QWidget, ListaPedidos {
        explicit Lista(QWidget *dono)
            : QWidget(dono, Qt::Window)
        {
            setObjectName("ConPedVendas");
            // close() then frees the list through a deferred delete, which is why the loop below
            // has to dispatch those events itself.
            setAttribute(Qt::WA_DeleteOnClose);
        }
        // Starts as "Alt" so that reading "Inc" later proves the main window called defineModo.
        Abertura a{"Alt", "PEDIDOS", "COD_PEDIDO", "PEDIDO", 7};
        // Both start above zero (3 + 2 = 5), so a sum of 0 shows that both were reset.
        int inc = 3, alt = 2;
        Abertura abertura() const override { return a; }
        void defineModo(const QString &modo) override { a.incAlt = modo; }
        int janelasInc() const override { return inc; }
        void defineJanelasInc(int n) override { inc = n; }
        int janelasAlt() const override { return alt; }
        void defineJanelasAlt(int n) override { alt = n; }
        void atualizaNaChave(qint64) override {}
        std::optional<QVariantMap> linhaPorChave(qint64) const override { return std::nullopt; }
    };
    // Stays -1 if the entry is created while no list can be found, which keeps that case apart
    // from a real 0.
    int contadores = -1;
    registraFormulario("ConPedVendas", [&](QWidget *dono) {
        ++listas;
        return new Lista(dono);
    });
    registraFormulario("IncAltPedVendas", [&](QWidget *dono) {
        ++entradas;
        // The leading :: is needed because the fixture's member tela hides the function of the
        // same name. The list must still be open at this moment.
        if (auto *lista = ::tela<ListaPedidos>()) {
            modoVisto = lista->abertura().incAlt;
            contadores = lista->janelasInc() + lista->janelasAlt();
        }
        return new QWidget(dono, Qt::Window);
    });

    for (int vez = 0; vez < 2; ++vez) {
        QTest::keyClick(tela.get(), Qt::Key_F4);
        // The event loop frees the closed list between two key presses.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // First press: list 1, entry 1. Second press: list 2, but the entry is still open, so no
    // second one is made. The mode and the counters therefore come from the first press.
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(listas, 2);
    EXPECT_EQ(modoVisto, "Inc");
    EXPECT_EQ(contadores, 0);
    EXPECT_TRUE(FormularioAberto("IncAltPedVendas"));
    EXPECT_TRUE(gravador->registros().isEmpty());
    // Tear-down deletes by hand only windows whose name starts with "Teste", so this one is
    // removed here.
    delete formularioAberto("IncAltPedVendas");
    // The factories above hold references to this test's local variables, so they are replaced
    // before those variables go out of scope.
    registraFormulario("ConPedVendas", {});
    registraFormulario("IncAltPedVendas", {});
}

} // namespace
