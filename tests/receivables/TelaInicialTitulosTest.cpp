/*
 * Starts the main window on a registered installation and checks what its overdue-titles button
 * does without and with a stored title. SetUp fills the databases and registers the login and list
 * windows before FormCreate runs. Messages go to a recorder that is cleared after start-up, so the
 * test sees just those caused by the button.
 */
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "login/Acesso_f.h"
#include "receivables/ConTitulos_f.h"
#include "receivables/TelasTitulos.h"
#include "shell/Formularios.h"
#include "shell/Instalacao.h"
#include "shell/TelaInicial_f.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// The main window's overdue-titles button, with the list registered.
class TelaInicialTitulos : public ::testing::Test {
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
        inst->noServidor("DELETE FROM CONTROLE");
        inst->noServidor("INSERT INTO CONTROLE (CT_EMPRESA, CT_DIAS_ATUALIZACAO) VALUES ('DUNAVEL LTDA', 3)");
        inst->local("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime()}});
        inst->local("DELETE FROM DOCUMENTOS");
        gravador = std::make_unique<Mensagens::Gravador>();
        registraTelaLogin();
        registraTelaTitulos();
        tela = std::make_unique<TTelaInicial>(inst->plataforma(), inst->pasta());
        // Start-up includes the login, so its window has to be registered by now. If this fails,
        // the test body is skipped but TearDown still runs.
        ASSERT_TRUE(tela->FormCreate());
        tela->show();
        gravador->limpa();
    }
    void TearDown() override
    {
        gravador.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "ConTitulos")
                delete w;
        tela.reset();
        // Closed last, once the windows that read through these connections are gone.
        Globais::instancia().encerraConexoes();
    }

    static Instalacao *inst;
    std::unique_ptr<TTelaInicial> tela;
    std::unique_ptr<Mensagens::Gravador> gravador;
};
Instalacao *TelaInicialTitulos::inst = nullptr;

TEST_F(TelaInicialTitulos, SemTitulosAvisaComTitulosAbreALista)
{
    // DOCUMENTOS is empty, so the click ends in a notice and opens no list.
    tela->sbDuplicatasPendentes->click();
    EXPECT_EQ(gravador->registros(), QList<Registro>({{Tipo::Informacao, "Nehuma Duplicata em aberto"}}));
    EXPECT_FALSE(FormularioAberto("ConTitulos"));

    gravador->limpa();
    inst->local("INSERT INTO DOCUMENTOS (COD_DOCUMENTO, NUMERO, CLIENTE, VENCIMENTO, V_PRODUTOS) "
                "VALUES ('77', '1', 1042, :V, 1100.55)",
                {{"V", QDateTime::currentDateTime().addDays(-6)}});
    // The table is looked up again on this click, so the new row is enough; the main window need
    // not be restarted.
    tela->sbDuplicatasPendentes->click();
    auto *t = qobject_cast<TConTitulos *>(formularioAberto("ConTitulos"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->modelo()->rowCount(), 1);
    // Due exactly six days before the insert; the moments passed since then vanish in the rounding
    // to whole days.
    EXPECT_EQ(t->modelo()->texto(0, ModeloTitulos::Atraso), "6");
    EXPECT_EQ(t->findChild<QLabel *>("lbTotal")->text(), "Total: R$ 1.100,55 (1 título)");
    EXPECT_TRUE(gravador->registros().isEmpty());
}

} // namespace
