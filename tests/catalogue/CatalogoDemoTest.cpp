/*
 * Runs the product list and the brand board against a generated catalogue of 1500 products. The
 * suite setup builds a separate demo database, copies its groups and products into the fixture's
 * local file and drops the demo connection, so the screens read local data alone. The single test
 * then searches with a blank filter, by words, by launch status and through a brand tile, waiting
 * for each load to end before it looks at the rows.
 */
#include "catalogue/CatalogoFixture.h"
#include "catalogue/ConPrincipaisMarcas_f.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/TelasCatalogo.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "datastore/CriaBanco.h"
#include "datastore/ScriptSql.h"
#include "shell/Formularios.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The demo distributor's catalogue copied into the local file the simple
// way (the real copy belongs to the registration), then browsed.
// QUILLMAR_CAPTURAS=<folder> also saves pictures of the screens there.
class CatalogoDemo : public ::testing::Test {
protected:
    // The order matters: the tables must exist before the generator fills them, and the copy reads
    // through the "demo" connection, so that is removed last.
    static void SetUpTestSuite()
    {
        fixture = new CatalogoFixture;
        const QString demo = fixture->pasta() + "/demo.fdb";
        CriaBanco::cria(demo, AmbienteTeste::kUsuarioLocal, AmbienteTeste::kSenhaLocal);
        Banco::configuraConexao("demo", demo, AmbienteTeste::kUsuarioLocal, AmbienteTeste::kSenhaLocal);
        Banco::abre("demo");
        ScriptSql::executa("demo", ScriptSql::le(":/db/servidor.sql"));
        OpcoesDemo opcoes;
        opcoes.produtos = 1500;
        opcoes.chaveCifra = AmbienteTeste::kChaveCifra;
        DemoDistribuidor::gera("demo", opcoes);
        copiaCatalogo();
        Banco::removeConexao("demo");
        registraTelasCatalogo();
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }
    static void copiaCatalogo()
    {
        // The fixture starts with two groups of its own; they go first, leaving the demo's groups
        // alone in the table.
        fixture->executa("DELETE FROM GRUPOS");
        Banco::Consulta grupos("demo");
        grupos.sql({"SELECT GRU_CODGRU, GRU_DESGRU FROM CADGRU"});
        for (grupos.abre(); !grupos.eof(); grupos.proximo())
            fixture->executa("INSERT INTO GRUPOS (GRUPO, COD_GRUPO, DESCRICAO) VALUES (:G, :C, :D)",
                             {{"G", grupos.inteiro("GRU_CODGRU")},
                              {"C", grupos.texto("GRU_CODGRU")},
                              {"D", grupos.texto("GRU_DESGRU")}});
        Banco::Consulta p("demo");
        // The supplier conditions sit in the joins, not in a WHERE, so a product without a
        // preferred or visible supplier is still copied, with a null supplier name.
        p.sql({"SELECT p.PRODUTO, p.PR_CODPRO, p.PR_DESCRI, p.PR_DESCRI2, p.PR_UNIPRO, p.PR_EMBALAGEM, "
               "p.PR_PRECO,",
               "       p.PR_QTDPRO1, p.PR_DESCONTO01, p.PR_SIMILAR, p.PR_ORIGINAL, p.PR_NOME_IMAGEM, "
               "p.PR_STATUS,",
               "       p.PR_APLICACAO, p.PR_PAGCAT, p.PR_LIBERADO, p.PR_GRUPO, p.CADASTRO, f.FR_FANTASIA",
               "  FROM CADPRO p", "  LEFT JOIN PROFOR pf ON pf.FR_CODPRO = p.PR_CODPRO AND pf.FR_PREF = 'S'",
               "  LEFT JOIN CADFOR f ON f.FR_CODFOR = pf.FR_CODFOR AND f.FR_MOSTRASISCLI = 'S'"});
        // The first six values fill the fixed fields and the map holds the other columns. Its
        // LIBERADO and GRUPO replace the "S" and 1 that insere() would put there, so unreleased
        // products stay unreleased in the copy.
        for (p.abre(); !p.eof(); p.proximo())
            fixture->insere({p.inteiro("PRODUTO"),
                             p.texto("PR_CODPRO"),
                             p.texto("PR_DESCRI"),
                             p.numero("PR_PRECO"),
                             p.numero("PR_QTDPRO1"),
                             p.texto("PR_STATUS"),
                             {{"DESCRICAO2", p.texto("PR_DESCRI2")},
                              {"UNIDADE", p.texto("PR_UNIPRO").left(3)},
                              {"EMBALAGEM", p.numero("PR_EMBALAGEM")},
                              {"DESCONTO01", p.numero("PR_DESCONTO01")},
                              {"PR_SIMILAR", p.texto("PR_SIMILAR")},
                              {"COD_ORIGINAL", p.texto("PR_ORIGINAL")},
                              {"NOME_IMAGEM", p.texto("PR_NOME_IMAGEM")},
                              {"APLICACAO", p.texto("PR_APLICACAO")},
                              {"PAGINA_CATALOGO", p.texto("PR_PAGCAT")},
                              {"LIBERADO", p.texto("PR_LIBERADO")},
                              {"GRUPO", p.texto("PR_GRUPO").toInt()},
                              {"CADASTRO", QDateTime(p.data("CADASTRO"), QTime(0, 0))},
                              {"RAZAO_FOR", p.texto("FR_FANTASIA")}}});
    }
    static void captura(QWidget *w, const QString &nome)
    {
        // Without the variable no picture is taken, so an ordinary run writes nothing here.
        const QString pasta = qEnvironmentVariable("QUILLMAR_CAPTURAS");
        if (!pasta.isEmpty())
            w->grab().save(pasta + "/" + nome + ".png");
    }
    static CatalogoFixture *fixture;
    Mensagens::Gravador gravador;
};
CatalogoFixture *CatalogoDemo::fixture = nullptr;

TEST_F(CatalogoDemo, ListaFiltraEAbrePelaMarca)
{
    // The number of rows a blank search must show. COALESCE keeps products with a null status,
    // since NULL <> 'F' is not true in SQL and would leave them out.
    const int liberados =
        fixture->valor("SELECT COUNT(*) FROM PRODUTOS WHERE LIBERADO = 'S' AND COALESCE(STATUS, '') <> 'F'")
            .toInt();
    // Guards the later checks: a nearly empty demo could satisfy them without exercising a load in
    // slices.
    ASSERT_GT(liberados, 1000);
    QPointer<TConProdutos> lista = new TConProdutos;
    lista->resize(1280, 800);
    lista->show();
    // The first screenful comes at once, the rest in slices behind it.
    const auto carregada = [&lista] {
        // qWaitFor runs the event loop while it polls, and the remaining slices need that to
        // arrive. It gives up after 60 seconds and returns false.
        return QTest::qWaitFor([&lista] { return !lista->modeloPrincipal()->carregando(); }, 60000);
    };
    lista->lbCtrlLClick();
    ASSERT_TRUE(carregada());
    EXPECT_EQ(lista->modeloPrincipal()->rowCount(), liberados);
    captura(lista, "produtos");

    // The catalogue keeps mixed case; the fields hold upper case.
    auto *grade = lista->findChild<QTableView *>("DBGrid1");
    grade->setFocus();
    // Keys typed on the grid move to a row whose description starts with them, whatever the case:
    // "alt" must land on "Alternador...".
    QTest::keyClicks(grade, "alt");
    EXPECT_TRUE(
        lista->modeloPrincipal()->linha(grade->currentIndex().row()).descricao.startsWith("Alternador"));
    lista->findChild<QLineEdit *>("meCodigo")->setText("ALTERNADOR FIAT");
    lista->lbCtrlLClick();
    ASSERT_TRUE(carregada());
    ASSERT_GT(lista->modeloPrincipal()->rowCount(), 0);
    // Each word has to occur somewhere in the four fields, but the two need not be adjacent or in
    // the same field. Both sides are compared in upper case because the catalogue is in mixed
    // case.
    for (int i = 0; i < lista->modeloPrincipal()->rowCount(); ++i) {
        const LinhaProduto &l = lista->modeloPrincipal()->linha(i);
        const QString tudo = (l.codProduto + l.descricao + l.descricao2 + l.aplicacao).toUpper();
        ASSERT_TRUE(tudo.contains("ALTERNADOR") && tudo.contains("FIAT")) << l.codProduto.toStdString();
    }
    // Text left here would narrow the launch search as well.
    lista->findChild<QLineEdit *>("meCodigo")->clear();

    // What F6 does: tick the launch box, then search.
    lista->findChild<QCheckBox *>("chbLancamento")->setChecked(true);
    lista->lbCtrlLClick();
    ASSERT_TRUE(carregada());
    const int lancamentos = lista->modeloPrincipal()->rowCount();
    for (int i = 0; i < lancamentos; ++i)
        ASSERT_EQ(lista->modeloPrincipal()->linha(i).status, "L");
    // Closed before the brand board opens, so that the lookup by name further down finds the list
    // opened by the tile and not this one.
    delete lista.data();

    QPointer<QWidget> quadro = abreFormulario("ConPrincipaisMarcas", nullptr);
    captura(quadro, "marcas");
    // The click has to open the product list and start its search by supplier, with no further
    // call from the test.
    QTest::mouseClick(quadro->findChild<TileMarca *>("Image2"), Qt::LeftButton);
    auto *daMarca = qobject_cast<TConProdutos *>(formularioAberto("ConProdutos"));
    ASSERT_NE(daMarca, nullptr);
    // The tile's search also loads in slices; checking before the end would cover the first rows
    // alone.
    ASSERT_TRUE(QTest::qWaitFor([daMarca] { return !daMarca->modeloPrincipal()->carregando(); }, 60000));
    ASSERT_GT(daMarca->modeloPrincipal()->rowCount(), 0);
    // This name was copied from the demo supplier's FR_FANTASIA, so the prefix ties the tile to
    // the joined supplier.
    for (int i = 0; i < daMarca->modeloPrincipal()->rowCount(); ++i)
        ASSERT_TRUE(daMarca->modeloPrincipal()->linha(i).razaoFor.startsWith("Freitec"));
    delete quadro.data();
}

} // namespace
