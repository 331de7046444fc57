#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "login/Acesso_f.h"
#include "shell/Formularios.h"
#include "shell/Instalacao.h"
#include "shell/Interfaces.h"
#include "shell/TelaInicial_f.h"
#include "sync/AtualizacaoAutomatica.h"
#include "sync/IncAltGeraBaseDados_f.h"
#include "sync/Sincronizador.h"
#include "sync/TelasSync.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// A whole installation whose server holds the demo distributor and whose local
// file is pre-configured for the demo customer, as the demo delivers it.
class Instalada : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString conexao = QStringLiteral("demo-telas-sync");
        Banco::configuraConexao(conexao, inst.servidor(), AmbienteTeste::usuarioServidor(),
                                AmbienteTeste::senhaServidor());
        Banco::abre(conexao);
        OpcoesDemo opcoes;
        opcoes.produtos = 300;
        opcoes.chaveCifra = AmbienteTeste::kChaveCifra;
        DemoDistribuidor::gera(conexao, opcoes);
        Banco::removeConexao(conexao);
        inst.registra(0, "DEMO", "1234", "T");
        registraTelasSync();
    }
    void TearDown() override
    {
        TTelaInicial::defineObservadorAcesso({});
        TAcesso::defineAutenticaCliente({});
        registraFormulario("IncAltGeraBaseDados", {});
        registraFormulario("IncAltAtualizaPrecos", {});
    }

    bool entra()
    {
        registraTelaLogin();
        TTelaInicial::defineObservadorAcesso([](QDialog *acesso) {
            QPointer<QDialog> dialogo = acesso;
            QTimer::singleShot(60000, acesso, [dialogo] {
                if (dialogo)
                    dialogo->close();
            });
        });
        tela = std::make_unique<TTelaInicial>(inst.plataforma(), inst.pasta());
        return tela->FormCreate();
    }

    Instalacao inst{true};
    std::unique_ptr<TTelaInicial> tela;
};

// The pre-configured demo file registers itself at its first start and the
// customer is in; then F12's window runs to the commit and closes itself.
TEST_F(Instalada, ArquivoDaDemoRegistraNoPrimeiroInicioEAtualizaComF12)
{
    Mensagens::Gravador gravador;
    ASSERT_TRUE(entra()) << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(Globais::instancia().xCodigoCliente, DemoDistribuidor::kClienteDemo);
    EXPECT_TRUE(gravador.textos().contains("Operação executada com sucesso!"));
    EXPECT_EQ(inst.valorLocal("SELECT USUARIO FROM USUARIOS").toInt(), DemoDistribuidor::kClienteDemo);
    EXPECT_GT(inst.valorLocal("SELECT COUNT(*) FROM PRODUTOS").toInt(), 0);

    gravador.limpa();
    QPointer<QWidget> janela = abreFormulario("IncAltGeraBaseDados", tela.get());
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->windowFlags() & Qt::WindowStaysOnTopHint);
    auto *memo = janela->findChild<QPlainTextEdit *>("Memo1");
    ASSERT_TRUE(memo);
    QStringList log;
    // Halfway through, closing the window and starting another run are refused.
    bool tentou = false, fechou = true;
    QObject::connect(memo, &QPlainTextEdit::textChanged, [&] {
        log = memo->toPlainText().split('\n');
        if (!tentou && log.last() == "Atualizando Produtos:") {
            tentou = true;
            fechou = janela->close();
            QMetaObject::invokeMethod(janela, "sbAtualizaClick");
        }
    });
    ASSERT_TRUE(QMetaObject::invokeMethod(janela, "sbAtualizaClick"));
    EXPECT_TRUE(tentou);
    EXPECT_FALSE(fechou);
    EXPECT_EQ(log.filter(QRegularExpression("^Autenticando Cliente:")).size(), 1)
        << log.join("\n").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(janela) << gravador.textos().join(" | ").toStdString();
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    EXPECT_TRUE(log.contains("Finalizando Atualizações: OK")) << log.join("\n").toStdString();
}

// A run that ends early leaves the window open with the log of how far it got.
TEST_F(Instalada, JanelaFicaAbertaQuandoAExecucaoTerminaAntes)
{
    Mensagens::Gravador gravador;
    ASSERT_TRUE(entra());
    inst.noServidor("UPDATE CONTROLE SET CT_VERSAO_CLI = '99.99.999'");
    gravador.limpa();
    QPointer<QWidget> janela = abreFormulario("IncAltAtualizaPrecos", tela.get());
    ASSERT_TRUE(janela);
    ASSERT_TRUE(QMetaObject::invokeMethod(janela, "sbAtualizaClick"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(janela);
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{
                  {Tipo::Informacao,
                   "Existe uma atualização obrigatória do sistema. Favor providenciar a atualização."}}));
    EXPECT_EQ(janela->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), "Autenticando Cliente:");
    EXPECT_TRUE(janela->findChild<QLabel *>("lbCtrlA")->isEnabled());
    EXPECT_TRUE(janela->close());
}

// The start screen runs the price refresh through the window's interface and
// goes on only when the run is over: by then the new prices are committed in
// the local file, and the window, closed after the commit, still exists until
// the event loop deletes it.
TEST_F(Instalada, AtualizacaoDePrecosPelaInterfaceVoltaDepoisDoCommit)
{
    Mensagens::Gravador gravador;
    ASSERT_TRUE(entra()) << gravador.textos().join(" | ").toStdString();
    const QString codigo = inst.valorLocal("SELECT MIN(COD_PRODUTO) FROM PRODUTOS").toString();
    ASSERT_FALSE(codigo.isEmpty());
    inst.noServidor("UPDATE CADPRO SET PR_PRECO = 4321.5, ALTERACAO = CURRENT_TIMESTAMP WHERE PR_CODPRO = :C",
                    {{"C", codigo}});
    const QString sqlPreco =
        QStringLiteral("SELECT PRECO FROM PRODUTOS WHERE COD_PRODUTO = '%1'").arg(codigo);
    ASSERT_NE(inst.valorLocal(sqlPreco).toDouble(), 4321.5);

    gravador.limpa();
    QPointer<QWidget> janela = abreFormulario("IncAltAtualizaPrecos", tela.get());
    ASSERT_TRUE(janela);
    JanelaSincronizacao *sincronizacao = ::tela<JanelaSincronizacao>("IncAltAtualizaPrecos");
    ASSERT_TRUE(sincronizacao);
    // Events run while the window works: the globe shows and the run is on.
    bool atendeuDuranteAExecucao = false;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (Sincronizador::emExecucao() && janela->findChild<QWidget *>("anTerra")->isVisible())
            atendeuDuranteAExecucao = true;
    });
    relogio.start(0);
    EXPECT_TRUE(sincronizacao->executaAteFim()) << gravador.textos().join(" | ").toStdString();
    relogio.stop();
    EXPECT_TRUE(atendeuDuranteAExecucao);
    EXPECT_FALSE(Sincronizador::emExecucao());
    EXPECT_DOUBLE_EQ(inst.valorLocal(sqlPreco).toDouble(), 4321.5);
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    ASSERT_TRUE(janela);
    EXPECT_FALSE(janela->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(janela);
}

// F5 with prices older than the distributor allows: the refresh runs to its
// commit first, so the product list opens on the new prices.
TEST_F(Instalada, F5ComPrecosVencidosAbreAListaDepoisDosPrecosNovos)
{
    Mensagens::Gravador gravador;
    ASSERT_TRUE(entra()) << gravador.textos().join(" | ").toStdString();
    const QString codigo = inst.valorLocal("SELECT MIN(COD_PRODUTO) FROM PRODUTOS").toString();
    inst.noServidor(
        "UPDATE CADPRO SET PR_PRECO = 1234.25, ALTERACAO = CURRENT_TIMESTAMP WHERE PR_CODPRO = :C",
        {{"C", codigo}});
    inst.local("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime().addDays(-30)}});
    const QString sqlPreco =
        QStringLiteral("SELECT PRECO FROM PRODUTOS WHERE COD_PRODUTO = '%1'").arg(codigo);
    double precoAoAbrir = -1;
    bool emExecucaoAoAbrir = true;
    registraFormulario("ConProdutos", [&](QWidget *dono) -> QWidget * {
        precoAoAbrir = inst.valorLocal(sqlPreco).toDouble();
        emExecucaoAoAbrir = Sincronizador::emExecucao();
        return new QWidget(dono, Qt::Window);
    });
    gravador.limpa();
    QTest::keyClick(tela.get(), Qt::Key_F5);
    registraFormulario("ConProdutos", {});
    EXPECT_EQ(gravador.textos(), QStringList{"Necessário fazer atualização do preços"});
    EXPECT_DOUBLE_EQ(precoAoAbrir, 1234.25);
    EXPECT_FALSE(emExecucaoAoAbrir);
    EXPECT_TRUE(formularioAberto("ConProdutos"));
    if (QWidget *lista = formularioAberto("ConProdutos"))
        lista->close();
}

// The unattended command: 0 only when the run committed.
TEST_F(Instalada, AtualizacaoAutomaticaDevolveZeroSoQuandoConfirma)
{
    Mensagens::Gravador gravador;
    const struct {
        QString modo;
        int codigo;
    } casos[] = {{"base", 1}, {"inicial", 0}, {"base", 0}, {"precos", 0}, {"tudo", 2}};
    for (const auto &c : casos) {
        EXPECT_EQ(AtualizacaoAutomatica::executa(c.modo, inst.pasta(), inst.plataforma()), c.codigo)
            << c.modo.toStdString() << ": " << gravador.textos().join(" | ").toStdString();
        gravador.limpa();
    }
    EXPECT_EQ(inst.valorLocal("SELECT USUARIO FROM USUARIOS").toInt(), DemoDistribuidor::kClienteDemo);
    EXPECT_EQ(inst.valorLocal("SELECT INICIAL FROM USUARIOS").toString(), "F");

    // A password the server no longer knows: nothing is committed.
    inst.noServidor("UPDATE CADCLI SET SENHA = 'outra'");
    EXPECT_EQ(AtualizacaoAutomatica::executa("precos", inst.pasta(), inst.plataforma()), 1);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Usuário ou Senha não localizado"},
                                                     {Tipo::Informacao, Mensagens::kSuporteSemPonto}}));
    Mensagens::defineModoNaoInterativo(false);
}

} // namespace
