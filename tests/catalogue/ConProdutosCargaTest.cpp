/*
 * Checks how the product list behaves while a large result is still loading. The suite creates the
 * products once, and each test gets a new window and starts from a forgotten search. busca()
 * returns with the first rows in place, and esperaCarga() then runs the event loop until the rest
 * has arrived. Between the two calls the tests search again, sort or type. The last two compare
 * the ways of reading rows and print the whole list.
 */
#include "catalogue/BuscaProdutos.h"
#include "catalogue/CatalogoFixture.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/QrpListaPreco01_f.h"
#include "catalogue/TelasCatalogo.h"
#include "common/Banco.h"
#include "common/Mensagens.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Also used inside the SQL that makes the products. Changing it means changing the literal
// "P20000" and "20000 produtos" expected below, and the codes have room for five digits.
constexpr int kProdutos = 20000;

// The product list on 20 000 products: the first screenful shows at once,
// the rest follows while the window answers.
class ConProdutosCargaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One block on the database side saves 20000 separate inserts. The price is 20000 + 1 - I,
        // so P00001 costs 20000 and P20000 costs 1: sorting by price exactly reverses the order by
        // description.
        fixture = new CatalogoFixture;
        // PECA 00001 .. PECA 20000, the price falling as the number grows.
        fixture->executa(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                "  WHILE (I <= %1) DO BEGIN"
                "    INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, ESTOQUE, STATUS,"
                "                          LIBERADO, GRUPO, PROMOCAO, ESTCON)"
                "    VALUES (:I, 'P' || LPAD(:I, 5, '0'), 'PECA ' || LPAD(:I, 5, '0') || ' MODELO '"
                "            || MOD(:I, 7), %1 + 1 - :I, MOD(:I, 5), 'N', 'S', 1, 0, 'S');"
                "    I = I + 1;"
                "  END "
                "END")
                .arg(kProdutos));
        registraTelasCatalogo();
    }
    static void TearDownTestSuite()
    {
        // The display hook set by the price list test refers to that test's local variables, so it
        // is dropped with the suite.
        defineExibicaoListaPreco({});
        delete fixture;
        fixture = nullptr;
    }
    void SetUp() override
    {
        // The sort order is static and outlives a window, as does what BuscaProdutos remembers;
        // both are reset before the new window so that tests do not depend on their order.
        TConProdutos::ordemGrid1 = {};
        BuscaProdutos::esquece();
        tela = new TConProdutos;
        tela->show();
    }
    void TearDown() override { delete tela.data(); }

    ModeloProdutos &modelo() { return *tela->modeloPrincipal(); }
    QString situacao() { return tela->findChild<QLabel *>("lbSituacao")->text(); }
    // Goes through the same slot as the search label. On return a long result is still loading,
    // while an empty one has already ended.
    void busca(const QString &codigo)
    {
        tela->findChild<QLineEdit *>("meCodigo")->setText(codigo);
        tela->lbCtrlLClick();
    }
    bool esperaCarga()
    {
        // Waiting here also drives the load, because qWaitFor processes events between its checks.
        return QTest::qWaitFor([this] { return !modelo().carregando(); }, 120000);
    }
    QTableView *grade() { return tela->findChild<QTableView *>("DBGrid1"); }

    static CatalogoFixture *fixture;
    QPointer<TConProdutos> tela;
    Mensagens::Gravador gravador;
};
CatalogoFixture *ConProdutosCargaTest::fixture = nullptr;

TEST_F(ConProdutosCargaTest, PrimeirasLinhasComDetalhesAntesDaUltimaLida)
{
    // Connected before the search so that the first insertion is recorded too.
    QList<int> contagens; // the model's row count each time rows arrive
    QObject::connect(&modelo(), &QAbstractItemModel::rowsInserted, [&] { contagens << modelo().rowCount(); });
    busca(QString());
    // Back from the search: a screenful, the first row chosen with its details.
    ASSERT_TRUE(modelo().carregando());
    EXPECT_EQ(modelo().rowCount(), ModeloLista::kPrimeirasLinhas);
    EXPECT_EQ(grade()->currentIndex().row(), 0);
    EXPECT_EQ(tela->findChild<QLabel *>("lbCodigo")->text(), "P00001");
    EXPECT_TRUE(situacao().startsWith("Carregando")) << situacao().toStdString();
    // The window keeps answering: scrolling works on what is there.
    grade()->scrollToBottom();
    ASSERT_TRUE(esperaCarga());
    EXPECT_EQ(modelo().rowCount(), kProdutos);
    ASSERT_GE(contagens.size(), 3);
    EXPECT_EQ(contagens.first(), ModeloLista::kPrimeirasLinhas);
    // The last count but one is still short of the total, which shows that the rows came in pieces
    // and not as one large second batch.
    EXPECT_LT(contagens.at(contagens.size() - 2), kProdutos);
    EXPECT_EQ(situacao(), "Busca concluída: 20000 produtos");
    // A sample of every 997th row is enough to notice a slice that is lost, repeated or out of
    // place: row 997 must be P00998.
    for (int i = 0; i < kProdutos; i += 997)
        ASSERT_EQ(modelo().linha(i).codProduto, QStringLiteral("P%1").arg(i + 1, 5, 10, QLatin1Char('0')));
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST_F(ConProdutosCargaTest, SegundaBuscaDuranteAPrimeiraDeixaSoAsSuasLinhas)
{
    busca(QString());
    ASSERT_TRUE(modelo().carregando());
    // Lets the first load get under way, so the second search interrupts it in the middle.
    QTest::qWait(20);
    busca("MODELO 3");
    ASSERT_TRUE(esperaCarga());
    // Exactly the rows of the second search's statement, in its order.
    FiltroProdutos f;
    f.codigo = "MODELO 3";
    const ConsultaProdutos c = MontaConsultaProdutos::monta(f, {});
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql(c.linhas);
    for (const auto &p : c.parametros)
        q.param(p.first, p.second);
    QStringList esperados;
    for (q.abre(); !q.eof(); q.proximo())
        esperados << q.texto("COD_PRODUTO");
    q.fecha();
    // More than a screenful, so this search has slices of its own, yet fewer than all products, so
    // leftovers would show.
    ASSERT_GT(esperados.size(), ModeloLista::kPrimeirasLinhas);
    ASSERT_LT(esperados.size(), kProdutos);
    QStringList lidos;
    for (int i = 0; i < modelo().rowCount(); ++i)
        lidos << modelo().linha(i).codProduto;
    EXPECT_EQ(lidos, esperados);
    EXPECT_EQ(situacao(), QStringLiteral("Busca concluída: %1 produtos").arg(esperados.size()));

    // A search that ends empty says so once, and only then.
    busca("XYZ");
    // Nothing is left to load, so the search ends inside the call, with no wait needed.
    EXPECT_FALSE(modelo().carregando());
    EXPECT_EQ(modelo().rowCount(), 0);
    EXPECT_EQ(gravador.registros(),
              (QList<Mensagens::Registro>{{Mensagens::Tipo::Informacao, "Nenhum registro encontrado"}}));
}

TEST_F(ConProdutosCargaTest, TituloDuranteACargaOrdenaAoFim)
{
    busca(QString());
    ASSERT_TRUE(modelo().carregando());
    // A sort asked for during the load is remembered and announced, not carried out, so the rows
    // already shown keep their places.
    tela->ordenaPorColuna(ModeloProdutos::PrecoLiquidoGrid);
    EXPECT_TRUE(situacao().contains("ordenação por Preço L. será feita ao fim da carga"))
        << situacao().toStdString();
    EXPECT_EQ(modelo().linha(0).codProduto, "P00001"); // nothing moved yet
    ASSERT_TRUE(esperaCarga());
    // The cheapest first: the last product.
    EXPECT_EQ(modelo().linha(0).codProduto, "P20000");
    EXPECT_EQ(modelo().linha(kProdutos - 1).codProduto, "P00001");
    // After the deferred sort the first row is current again, and the details follow the product
    // that now stands there.
    EXPECT_EQ(grade()->currentIndex().row(), 0);
    EXPECT_EQ(tela->findChild<QLabel *>("lbCodigo")->text(), "P20000");
    EXPECT_EQ(situacao(), "Busca concluída: 20000 produtos");
    // Once loaded, a click sorts at once.
    tela->ordenaPorColuna(ModeloProdutos::PrecoLiquidoGrid);
    // The second request on the same column turns the direction round, so the dearest product
    // comes first.
    EXPECT_EQ(modelo().linha(0).codProduto, "P00001");
}

TEST_F(ConProdutosCargaTest, DigitacaoAchaOQueChegaDepois)
{
    busca(QString());
    ASSERT_TRUE(modelo().carregando());
    grade()->setFocus();
    // Row 70 is not among the first screenful: found when its slice arrives.
    QTest::keyClicks(grade(), "peca 00070");
    // Typed text is dropped after one second without a key, so the row must be found within that
    // time; 900 ms keeps the wait below it. Row index 69 is the 70th product.
    EXPECT_TRUE(QTest::qWaitFor([this] { return grade()->currentIndex().row() == 69; }, 900));
    EXPECT_EQ(modelo().linha(grade()->currentIndex().row()).codProduto, "P00070");
}

// The rows found are read by key, or past the first screenful through the
// search's statement: the same rows in the same order either way.
TEST_F(ConProdutosCargaTest, LinhasLidasPorChaveOuPelaConsulta)
{
    // The empty filter gives the whole table and the other one a part of it, so both a full and a
    // filtered result are read.
    for (const char *codigo : {"", "MODELO 3"}) {
        FiltroProdutos f;
        f.codigo = QString::fromUtf8(codigo);
        const ConsultaProdutos consulta = MontaConsultaProdutos::monta(f, {});
        std::vector<int> esperado;
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql(consulta.linhas);
        for (const auto &p : consulta.parametros)
            q.param(p.first, p.second);
        for (q.abre(); !q.eof(); q.proximo())
            esperado.push_back(q.inteiro("PRODUTO"));
        q.fecha();
        const auto achados = BuscaProdutos::procura(Banco::kConexaoLocal, f);
        ASSERT_TRUE(achados.has_value());
        // A limit of 0 leaves no result short enough to be read by key, which forces the statement
        // path; the normal limit applies the usual choice.
        for (int porChaveAte : {FonteProdutos::kPorChaveAte, 0}) {
            FonteProdutos fonte(Banco::kConexaoLocal, *achados, consulta, porChaveAte);
            const QStringList nomes = fonte.nomes();
            ASSERT_EQ(nomes.first(), "PRODUTO");
            // proxima() writes a row through a bare pointer, so the buffer needs one element for
            // each name. Element 0 is PRODUTO, as asserted just above.
            std::vector<QVariant> linha(static_cast<size_t>(nomes.size()));
            std::vector<int> lidos;
            while (fonte.proxima(linha.data()))
                lidos.push_back(linha[0].toInt());
            EXPECT_EQ(lidos, esperado) << codigo << " " << porChaveAte;
        }
    }
}

TEST_F(ConProdutosCargaTest, ListaDePrecoDepoisDaBuscaTemTodasAsLinhas)
{
    busca(QString());
    ASSERT_TRUE(esperaCarga());
    // Stays -1 if the hook is not called or finds no preview, which then fails the page count
    // below.
    int paginas = -1;
    defineExibicaoListaPreco([&](QPrintPreviewDialog &d) {
        auto *previa = d.findChild<QPrintPreviewWidget *>();
        ASSERT_NE(previa, nullptr);
        // The pages have to be produced before they are counted.
        previa->updatePreview();
        paginas = previa->pageCount();
    });
    QTest::keyClick(tela->findChild<QLineEdit *>("meCodigo"), Qt::Key_V, Qt::ControlModifier);
    // 280 products to a page.
    EXPECT_EQ(paginas, (kProdutos + 279) / 280);
    EXPECT_TRUE(gravador.registros().isEmpty());
}

} // namespace
