/*
 * Drives the brand board and the product list as real widgets, with a recorder capturing the
 * messages they raise. The suite shares one catalogue database, filled once and reached through a
 * static pointer. One path clicks tiles on the board and follows the list that opens; the other
 * searches the list and calls AdicionaAoPedido while a fake order form is on screen. The quantity
 * question is replaced by a function installed statically on TConProdutos, so it has to be removed
 * again before a test ends. Two shorter tests check the board's geometry and its brands through
 * static functions alone.
 */
#include "catalogue/CatalogoFixture.h"
#include "catalogue/ConPrincipaisMarcas_f.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/TelasCatalogo.h"
#include "common/Globais.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// Stands in for the order form: records what the product list hands over.
class PedidoFalso : public QWidget, public EntradaPedido {
public:
    // No test passes this form to the list, which has to find the open order by itself; the object
    // name gives the fake the identity of the order form.
    PedidoFalso() { setObjectName("IncAltPedVendas"); }
    // While this is empty, AdicionaAoPedido warns and sends the focus back to the order instead of
    // adding a product.
    QString codFat;
    // Calls are kept as text in order of arrival, so one list comparison checks which came, with
    // what arguments, and that no other did. The two getters leave no entry.
    QStringList chamadas;

    QString codigoFaturamento() const override { return codFat; }
    void focaCodigoFaturamento() override { chamadas << "foca CEP"; }
    void adicionaProduto(const QString &codProduto, double quantidade) override
    {
        // arg(double) writes no trailing zeros, so a quantity of 7.0 reads "qtde 7".
        chamadas << QString("adiciona %1 qtde %2").arg(codProduto).arg(quantidade);
    }
    void defineCliente(const QString &) override { chamadas << "cliente"; }
    void defineTransportadora(const QString &) override { chamadas << "transportadora"; }
    qint64 documento() const override { return 0; }
};

class MarcasEPedido : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = new CatalogoFixture;
        fixture->catalogoPadrao();
        // The tests open screens by name through abreFormulario, so registration happens here,
        // before the first of them runs.
        registraTelasCatalogo();
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }
    static CatalogoFixture *fixture;
    // gtest builds a new fixture object for each test, so each starts with a new recorder.
    Mensagens::Gravador gravador;
};
CatalogoFixture *MarcasEPedido::fixture = nullptr;

TEST_F(MarcasEPedido, TileAbreAListaDaMarcaUmaVezSo)
{
    // QPointer turns null when its widget is destroyed; the end of the test relies on that to see
    // that both windows are gone.
    QPointer<QWidget> quadro = abreFormulario("ConPrincipaisMarcas", nullptr);
    ASSERT_TRUE(quadro);
    EXPECT_EQ(abreFormulario("ConPrincipaisMarcas", nullptr), quadro.data()); // no second board
    auto *freitec = quadro->findChild<TileMarca *>("Image2");
    ASSERT_NE(freitec, nullptr);
    ASSERT_EQ(freitec->marca(), "FREITEC");
    auto *vazio = quadro->findChild<TileMarca *>("Image17");
    ASSERT_NE(vazio, nullptr);
    QTest::mouseClick(vazio, Qt::LeftButton);
    EXPECT_FALSE(FormularioAberto("ConProdutos"));

    QTest::mouseClick(freitec, Qt::LeftButton);
    QPointer<TConProdutos> lista = qobject_cast<TConProdutos *>(formularioAberto("ConProdutos"));
    ASSERT_TRUE(lista);
    EXPECT_TRUE(lista->isVisible());
    // The click has already run the search with the brand as filter: the one row is there without
    // a call to lbCtrlLClick.
    ASSERT_EQ(lista->modeloPrincipal()->rowCount(), 1);
    EXPECT_EQ(lista->modeloPrincipal()->linha(0).codProduto, "A_B");

    // Another brand only brings the open list back.
    QTest::mouseClick(quadro->findChild<TileMarca *>("Image3"), Qt::LeftButton);
    EXPECT_EQ(lista->findChild<QLineEdit *>("edRazao_For")->text(), "FREITEC");
    EXPECT_EQ(lista->modeloPrincipal()->rowCount(), 1);

    // The list belongs to the board: closing the board frees both.
    QTest::keyClick(quadro, Qt::Key_Escape);
    // deleteLater waits for an event loop, which the test body does not run, so the pending
    // deletions are delivered by hand before the pointers are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(quadro.isNull());
    EXPECT_TRUE(lista.isNull());
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// On any screen the board's window, title bar included, stays inside the free
// area; where it does not fit whole, the tiles scroll.
TEST(QuadroMarcas, CabeNaAreaLivreDaTela)
{
    const int titulo = 30;
    const struct {
        QRect disponivel;
        // A null rectangle skips the exact comparison and leaves only the two general checks
        // below.
        QRect esperado; // exact where the usual place fits
    } casos[] = {
        {{0, 0, 1920, 1040}, {329, 62, 787, 760}},
        {{0, 0, 1280, 1024}, {329, 62, 787, 760}},
        {{0, 0, 1366, 738}, {}},
        {{0, 0, 1024, 768}, {}},
        {{0, 0, 800, 600}, {}},
        {{1920, 0, 1024, 738}, {}},
    };
    for (const auto &c : casos) {
        const QRect g = TConPrincipaisMarcas::geometria(c.disponivel, titulo);
        if (!c.esperado.isNull()) {
            EXPECT_EQ(g, c.esperado);
        }
        // The geometry leaves out the title bar, so the top edge is raised by its height first: in
        // the first case y goes from 62 to 32, still inside the screen.
        EXPECT_TRUE(c.disponivel.contains(g.adjusted(0, -titulo, 0, 0)))
            << c.disponivel.width() << "x" << c.disponivel.height() << " -> " << g.x() << "," << g.y() << " "
            << g.width() << "x" << g.height();
        // The height may fall below 760 only when the screen forces it: 1040 - 30 leaves the bound
        // at 760, while 738 - 30 lowers it to 708 and 600 - 30 to 570.
        EXPECT_GE(g.height(), std::min(760, c.disponivel.height() - titulo));
    }
}

TEST_F(MarcasEPedido, QuadroPorDistribuidor)
{
    EXPECT_EQ(TConPrincipaisMarcas::marcas("torvel").size(), 24);
    EXPECT_EQ(TConPrincipaisMarcas::marcas("valtresa").size(), 16);
    EXPECT_EQ(TConPrincipaisMarcas::marcas("oslena").size(), 16);
    // The pattern keeps entries with at least one character, so blank places in the list do not
    // count towards the 11.
    EXPECT_EQ(TConPrincipaisMarcas::marcas("dunavel").filter(QRegularExpression(".")).size(), 11);
    EXPECT_TRUE(TConPrincipaisMarcas::marcas("outro").isEmpty());
}

TEST_F(MarcasEPedido, ProdutoVaiParaOPedidoAberto)
{
    QStringList respostas;
    TConProdutos::definePerguntaQuantidade([&respostas](const QString &titulo, const QString &texto) {
        EXPECT_EQ(texto, "Digitar a Qtde.");
        EXPECT_FALSE(titulo.isEmpty());
        // Answers are used up from the front; an empty list gives nullopt, which stands for a
        // question left unanswered.
        return respostas.isEmpty() ? std::nullopt : std::optional<QString>(respostas.takeFirst());
    });
    PedidoFalso pedido;
    pedido.show();
    QPointer<TConProdutos> lista = new TConProdutos;
    lista->show();
    // The prefix has to match exactly two products, F-100 first: the first successful add moves to
    // row 1 and the second finds no row after it.
    lista->findChild<QLineEdit *>("meCodigo")->setText("F-");
    lista->lbCtrlLClick();
    auto *grade = lista->findChild<QTableView *>("DBGrid1");

    // No billing code yet.
    lista->AdicionaAoPedido(grade);
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{{Tipo::Aviso, "Digitar o CEP antes de adicionar o Produto"}}));
    EXPECT_EQ(pedido.chamadas, (QStringList{"foca CEP"}));
    pedido.chamadas.clear();
    pedido.codFat = "10203";
    gravador.limpa();

    respostas = {"-1"};
    lista->AdicionaAoPedido(grade);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Aviso, "Qtde. inválida"}}));
    EXPECT_TRUE(pedido.chamadas.isEmpty());

    // Leading zeros are accepted: "007" reaches the order as the number 7.
    respostas = {"007"};
    lista->AdicionaAoPedido(grade);
    EXPECT_EQ(pedido.chamadas, (QStringList{"adiciona F-100 qtde 7"}));
    EXPECT_EQ(grade->currentIndex().row(), 1); // on to the next product
    respostas = {"2"};
    lista->AdicionaAoPedido(grade);
    EXPECT_EQ(grade->currentIndex().row(), 1); // the last one stays

    // A product without a net price is not for sale.
    fixture->executa("UPDATE PRODUTOS SET PRECO = 0 WHERE COD_PRODUTO = 'F-100'");
    lista->lbCtrlLClick();
    gravador.limpa();
    lista->AdicionaAoPedido(grade);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Aviso, "Produto não liberado para a venda."}}));
    // The database outlives this test, so the price goes back for whichever test runs next.
    fixture->executa("UPDATE PRODUTOS SET PRECO = 30 WHERE COD_PRODUTO = 'F-100'");
    delete lista.data();
    // The installed function refers to the local respostas, so it must not stay behind once this
    // test returns.
    TConProdutos::definePerguntaQuantidade({});
}

TEST_F(MarcasEPedido, PedidoFechadoDuranteAPerguntaNaoRecebeNada)
{
    auto *pedido = new PedidoFalso;
    // A billing code is needed for the flow to get past the CEP warning and reach the question.
    pedido->codFat = "10203";
    pedido->show();
    QPointer<PedidoFalso> vivo = pedido;
    TConProdutos::definePerguntaQuantidade([&](const QString &, const QString &) {
        delete pedido; // the user closed the order while the box was open
        return std::optional<QString>("3");
    });
    QPointer<TConProdutos> lista = new TConProdutos;
    lista->show();
    lista->findChild<QLineEdit *>("meCodigo")->setText("F-");
    lista->lbCtrlLClick();
    auto *grade = lista->findChild<QTableView *>("DBGrid1");
    lista->AdicionaAoPedido(grade);
    // Shows that the question was really asked; a list that stopped earlier could also pass the
    // checks that follow.
    EXPECT_TRUE(vivo.isNull());
    EXPECT_EQ(grade->currentIndex().row(), 0); // nothing handed over, nothing moved
    EXPECT_TRUE(gravador.registros().isEmpty());
    delete lista.data();
    TConProdutos::definePerguntaQuantidade({});
}

} // namespace
