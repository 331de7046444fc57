/*
 * Checks the product search from filter to rows: a FiltroProdutos is filled in,
 * MontaConsultaProdutos turns it into a statement, and a ModeloProdutos loads that statement over
 * the local connection. Most expectations are lists of product codes in the order the rows come
 * back. The remaining ones cover dates refused while the statement is built, the fixed set of sort
 * orders, similar products, calculated prices and accent-blind matching. The tests share one set
 * of catalogue data, so those that update or insert rows restore them in their last statements.
 */
#include "catalogue/FiltroProdutos.h"
#include "base/Erro.h"
#include "catalogue/CatalogoFixture.h"
#include "catalogue/ModeloProdutos.h"
#include "common/Banco.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The catalogue is built once for the whole suite, not once per test. An ASSERT that stops a test
// early also skips the restoring statements at its end, so later tests may then fail as well.
class FiltroProdutosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = new CatalogoFixture;
        fixture->catalogoPadrao();
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }

    // Runs the filter through the real statement and model and keeps just the codes, in row order.
    // With an empty order the rows are expected by description, which is why the lists in the
    // tables below are not sorted by code.
    static QStringList codigos(const FiltroProdutos &f, const QString &ordem = {})
    {
        ModeloProdutos m(true);
        m.carrega(Banco::kConexaoLocal, MontaConsultaProdutos::monta(f, ordem), false, std::nullopt);
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.linha(i).codProduto;
        return r;
    }
    static CatalogoFixture *fixture;
};
CatalogoFixture *FiltroProdutosTest::fixture = nullptr;

TEST_F(FiltroProdutosTest, CadaCondicaoDoFiltro)
{
    // Each case changes one condition of a default filter, so its list shows the effect of that
    // condition alone. A trailing space changes the match: "123" finds only 1234, while "123 "
    // also finds 91234. Wildcards typed by the user stay active, so "A_B" finds AXB as well as
    // A_B.
    const struct {
        const char *caso;
        std::function<void(FiltroProdutos &)> ajusta;
        QStringList esperado; // ordered by description
    } casos[] = {
        {"sem filtro: liberados, fora de linha ignorados",
         [](FiltroProdutos &) {},
         {"B-1", "X-50", "X-500", "91234", "F-100", "F-200", "AXB", "A_B", "1234"}},
        {"fora de linha incluído",
         [](FiltroProdutos &f) { f.ignorarForaLinha = false; },
         {"B-1", "X-50", "X-500", "91234", "F-300", "F-100", "F-200", "AXB", "A_B", "1234"}},
        {"codigo sem espaço: só no início", [](FiltroProdutos &f) { f.codigo = "123"; }, {"1234"}},
        {"codigo com espaço: em qualquer parte",
         [](FiltroProdutos &f) { f.codigo = "123 "; },
         {"91234", "1234"}},
        {"palavras FILTRO e AR", [](FiltroProdutos &f) { f.codigo = "FILTRO AR"; }, {"F-100", "F-200"}},
        {"descrição em qualquer parte", [](FiltroProdutos &f) { f.codigo = "FREIO"; }, {"91234", "1234"}},
        {"informação complementar", [](FiltroProdutos &f) { f.codigo = "GERAL"; }, {"AXB"}},
        {"apóstrofo", [](FiltroProdutos &f) { f.codigo = "D'AGUA"; }, {"B-1"}},
        {"% é curinga", [](FiltroProdutos &f) { f.codigo = "X%0"; }, {"X-50", "X-500"}},
        {"_ é curinga", [](FiltroProdutos &f) { f.codigo = "A_B"; }, {"AXB", "A_B"}},
        {"\\ literal não casa nada", [](FiltroProdutos &f) { f.codigo = "A\\B"; }, {}},
        {"código original", [](FiltroProdutos &f) { f.numOriginal = "IG-7"; }, {"A_B"}},
        {"grupo", [](FiltroProdutos &f) { f.grupo = "FILTR"; }, {"F-100", "F-200"}},
        {"fornecedor em outra caixa", [](FiltroProdutos &f) { f.razaoFor = "FREITEC IND"; }, {"A_B"}},
        {"código do fornecedor", [](FiltroProdutos &f) { f.codProdutoFor = "ABC"; }, {"F-100"}},
        {"promoção", [](FiltroProdutos &f) { f.promocao = true; }, {"B-1"}},
        {"catálogo", [](FiltroProdutos &f) { f.catalogo = true; }, {"X-50"}},
        {"disponível",
         [](FiltroProdutos &f) { f.disponivel = true; },
         {"B-1", "X-50", "X-500", "91234", "F-100", "F-200", "AXB", "A_B"}},
        {"lançamento", [](FiltroProdutos &f) { f.lancamento = true; }, {"B-1", "91234"}},
        {"uma data: o dia inteiro", [](FiltroProdutos &f) { f.lancamentoInicial = "10/03/2026"; }, {"1234"}},
        {"só a data final", [](FiltroProdutos &f) { f.lancamentoFinal = "12/03/2026"; }, {"B-1"}},
        {"intervalo com os dois dias inteiros",
         [](FiltroProdutos &f) {
             // The interval takes in both end days. 1234 is found by 10/03 alone and B-1 by 12/03
             // alone; 91234 appears only here, so its date is the day between them.
             f.lancamentoInicial = "10/03/2026";
             f.lancamentoFinal = "12/03/2026";
         },
         {"B-1", "91234", "1234"}},
        {"máscara vazia não filtra",
         [](FiltroProdutos &f) { f.lancamentoInicial = "__/__/____"; },
         {"B-1", "X-50", "X-500", "91234", "F-100", "F-200", "AXB", "A_B", "1234"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A new filter for each case keeps a condition set by one from narrowing the next.
        FiltroProdutos f;
        c.ajusta(f);
        EXPECT_EQ(codigos(f), c.esperado);
    }
}

TEST_F(FiltroProdutosTest, DatasInvalidasRecusadasComMensagem)
{
    // A half-filled mask, a day the month does not have, and digits out of range. Only the wholly
    // empty mask of the earlier table counts as no date.
    for (const char *texto : {"10/03/20__", "31/02/2026", "99/99/9999"}) {
        FiltroProdutos f;
        f.lancamentoInicial = texto;
        try {
            MontaConsultaProdutos::monta(f, {});
            // Reached only when monta accepts the text; the refusal has to come while the
            // statement is built, before anything is loaded.
            ADD_FAILURE() << texto;
        } catch (const ErroSistema &e) {
            EXPECT_EQ(e.mensagem(), QString("Data de lançamento inválida: ") + texto);
        }
    }
    // Both dates are valid by themselves; it is their order that is refused.
    FiltroProdutos invertido;
    invertido.lancamentoInicial = "12/03/2026";
    invertido.lancamentoFinal = "10/03/2026";
    EXPECT_THROW(MontaConsultaProdutos::monta(invertido, {}), ErroSistema);
}

TEST_F(FiltroProdutosTest, OrdemSoDeUmaListaFixa)
{
    FiltroProdutos f;
    // The prefix also fits F-300, but the default filter leaves out products that are out of line,
    // so two rows remain to be ordered.
    f.codigo = "F-";
    // F-100: price 30, stock 12; F-200: price 25, stock 40
    EXPECT_EQ(codigos(f, MontaConsultaProdutos::linhaOrdem(ModeloProdutos::PrecoLiquidoGrid, false)),
              (QStringList{"F-200", "F-100"}));
    // True as the second argument means descending: 30 comes before 25, and in the next check
    // stock 40 comes before 12.
    EXPECT_EQ(codigos(f, MontaConsultaProdutos::linhaOrdem(ModeloProdutos::PrecoLiquidoGrid, true)),
              (QStringList{"F-100", "F-200"}));
    EXPECT_EQ(codigos(f, MontaConsultaProdutos::linhaOrdem(ModeloProdutos::DisponivelGrid, true)),
              (QStringList{"F-200", "F-100"}));
    // Nothing outside the grid's own columns reaches the statement.
    for (int fora : {-1, int(ModeloProdutos::NColunas), 1000})
        EXPECT_EQ(MontaConsultaProdutos::linhaOrdem(fora, false), " ORDER BY p.DESCRICAO") << fora;
}

TEST_F(FiltroProdutosTest, SimilaresSemOProprioCodigoDeSimilaridade)
{
    // All three products share the similarity code F-100. The query for that code must return the
    // other two and leave out F-100 itself; F-300 is returned although it is out of line.
    fixture->executa(
        "UPDATE PRODUTOS SET PR_SIMILAR = 'F-100' WHERE COD_PRODUTO IN ('F-100', 'F-200', 'F-300')");
    ModeloProdutos m(false);
    m.carrega(Banco::kConexaoLocal, MontaConsultaProdutos::similares("F-100"), false, std::nullopt);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.linha(0).codProduto, "F-300");
    EXPECT_EQ(m.linha(1).codProduto, "F-200");
    // Clears the column in the whole table, so no similarity code is left for the tests that
    // follow.
    fixture->executa("UPDATE PRODUTOS SET PR_SIMILAR = NULL");
}

TEST_F(FiltroProdutosTest, ColunasCalculadasNaCarga)
{
    fixture->executa(
        "UPDATE PRODUTOS SET DESCONTO01 = 10, DESCONTO02 = 5, DESCONTO_MAX01 = 50 WHERE PRODUTO = 1");
    FiltroProdutos f;
    f.codigo = "1234";
    ModeloProdutos comum(true), maximo(true);
    // The discounts are applied one after the other: 100 less 10% is 90, less 5% is 85.5. The last
    // argument is a percentage added on top for the customer's price: 85.5 x 1.20 = 102.6.
    comum.carrega(Banco::kConexaoLocal, MontaConsultaProdutos::monta(f, {}), false, 20.0);
    // True makes the load use the maximum discount in place of the common ones: 100 less 50% is
    // 50. Without a customer percentage that price has no value, and its cell is expected to be
    // empty text.
    maximo.carrega(Banco::kConexaoLocal, MontaConsultaProdutos::monta(f, {}), true, std::nullopt);
    ASSERT_EQ(comum.rowCount(), 1);
    EXPECT_DOUBLE_EQ(comum.linha(0).precoLiquido, 85.5);
    EXPECT_DOUBLE_EQ(*comum.linha(0).precoCliente, 102.6);
    EXPECT_EQ(comum.texto(0, ModeloProdutos::PrecoLiquidoGrid), "85,50");
    EXPECT_EQ(comum.texto(0, ModeloProdutos::PrecoCliente), "102,60");
    EXPECT_EQ(comum.texto(0, ModeloProdutos::DisponivelGrid), "Não Disponível");
    EXPECT_EQ(comum.data(comum.index(0, ModeloProdutos::DisponivelGrid), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_DOUBLE_EQ(maximo.linha(0).precoLiquido, 50);
    EXPECT_EQ(maximo.texto(0, ModeloProdutos::PrecoCliente), "");
    fixture->executa("UPDATE PRODUTOS SET DESCONTO01 = NULL, DESCONTO02 = NULL, DESCONTO_MAX01 = NULL");
}

// Typed with or without accents, in any case, the same products come.
TEST_F(FiltroProdutosTest, BuscaSemAcentoNemCaixa)
{
    // The two products carry accents in the description, the application, the original code and
    // the supplier's code, so every searched column is tried with unaccented text.
    fixture->insere({801, "ACE-1", "Triângulo de Segurança", 10, 5, "N", {{"APLICACAO", "Caminhão"}}});
    fixture->insere({802, "ACE-2", "Pára-choque dianteiro", 10, 5, "N", {{"COD_ORIGINAL", "AÇO-77"}}});
    fixture->executa("INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('ACE-1', 'Fç-01')");
    const struct {
        const char *caso;
        std::function<void(FiltroProdutos &)> ajusta;
        QStringList esperado;
    } casos[] = {
        {"sem acento", [](FiltroProdutos &f) { f.codigo = "TRIANGULO"; }, {"ACE-1"}},
        {"com acento", [](FiltroProdutos &f) { f.codigo = "TRIÂNGULO"; }, {"ACE-1"}},
        {"minúsculas", [](FiltroProdutos &f) { f.codigo = "seguranca"; }, {"ACE-1"}},
        {"palavras", [](FiltroProdutos &f) { f.codigo = "PARA CHOQUE"; }, {"ACE-2"}},
        {"aplicação", [](FiltroProdutos &f) { f.codigo = "CAMINHAO"; }, {"ACE-1"}},
        {"curinga mantido", [](FiltroProdutos &f) { f.codigo = "%ANGULO%SEG"; }, {"ACE-1"}},
        {"código original", [](FiltroProdutos &f) { f.numOriginal = "aco-7"; }, {"ACE-2"}},
        {"código do fornecedor", [](FiltroProdutos &f) { f.codProdutoFor = "FC-0"; }, {"ACE-1"}},
    };
    // "PARA CHOQUE" finds "Pára-choque" although the hyphen is not typed, because the words are
    // looked for separately.
    for (const auto &c : casos) {
        FiltroProdutos f;
        c.ajusta(f);
        EXPECT_EQ(codigos(f), c.esperado) << c.caso;
    }
    // These rows would otherwise appear in the full lists that the first test expects.
    fixture->executa("DELETE FROM PRODUTOS_FOR WHERE COD_PRODUTO = 'ACE-1'");
    fixture->executa("DELETE FROM PRODUTOS WHERE PRODUTO IN (801, 802)");
}

} // namespace
