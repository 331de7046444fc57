/*
 * Holds the in-memory product search to the answers of the SQL statement: the same filter goes
 * through daConsulta and daMemoria, and both must give the same product numbers in the same order.
 * One catalogue, created for the whole suite, serves these tests, so a test that writes to it has
 * to undo its changes. Further tests cover the filters the memory search declines, the renewal of
 * the copy after a commit, and the wildcard matcher casaLike on its own.
 */
#include "catalogue/BuscaProdutos.h"
#include "catalogue/CatalogoFixture.h"
#include "common/Banco.h"
#include "support/AmbienteTeste.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BuscaProdutosTest : public ::testing::Test {
protected:
    // Runs once for the suite, which is why the fixture is a static raw pointer that
    // TearDownTestSuite deletes.
    static void SetUpTestSuite()
    {
        fixture = new CatalogoFixture;
        fixture->catalogoPadrao();
        // Accents, NULLs and the wildcards' own characters in every searched column.
        fixture->insere({30,
                         "AG-1",
                         "Água destilada",
                         5,
                         0,
                         "N",
                         {{"DESCRICAO2", "Reservatório"}, {"APLICACAO", "Caminhões à diesel"}}});
        // A QVariant built from the type alone is a null string, which stands for NULL in the
        // column, unlike the empty description of product 33.
        fixture->insere({31,
                         "PC-1",
                         "PÁRA-CHOQUE TRASEIRO",
                         90,
                         2,
                         "N",
                         {{"DESCRICAO2", QVariant(QMetaType::fromType<QString>())},
                          {"INFOCOMPLEMENTAR", "Pintura em 50% do conjunto"}}});
        // The lower case "ç" in the code and the original code is searched below as "Ç-" and
        // "ÇX_7", so both searches must agree on case beyond ASCII. The underscores are there
        // because "_" is also a wildcard.
        fixture->insere(
            {32, "ç-9", "ÇAPATA 100_200", 12, 1, "L", {{"COD_ORIGINAL", "çx_7"}, {"PROMOCAO", 10.0}}});
        // The two spaces in the application text are deliberate: one of the cases searches for
        // "UNO  MILLE" with both.
        fixture->insere({33, "SEM-DESC", "", 1, 1, "N", {{"APLICACAO", "UNO  MILLE"}}});
        fixture->insere({34,
                         "NULA",
                         "ZZ SEM APLICACAO",
                         1,
                         0,
                         "N",
                         {{"APLICACAO", QVariant(QMetaType::fromType<QString>())}}});
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }
    // Each test begins by calling this, so none relies on a copy that an earlier test left behind.
    void SetUp() override { BuscaProdutos::esquece(); }

    // The products the statement lists, in its order.
    static std::vector<int> daConsulta(const FiltroProdutos &f)
    {
        const ConsultaProdutos c = MontaConsultaProdutos::monta(f, {});
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql(c.linhas);
        // Parameters are bound by name, and before the query is opened.
        for (const auto &p : c.parametros)
            q.param(p.first, p.second);
        std::vector<int> r;
        for (q.abre(); !q.eof(); q.proximo())
            r.push_back(q.inteiro("PRODUTO"));
        q.fecha();
        return r;
    }
    // A declined filter is reported as a failure and turned into {-1}, which no real result
    // equals, so the comparison fails too instead of reading an empty optional. An empty vector
    // keeps its own meaning: nothing was found. ASSERT cannot be used here because the function
    // returns a value.
    static std::vector<int> daMemoria(const FiltroProdutos &f)
    {
        const auto r = BuscaProdutos::procura(Banco::kConexaoLocal, f);
        EXPECT_TRUE(r.has_value());
        return r.value_or(std::vector<int>{-1});
    }

    static CatalogoFixture *fixture;
};
// A static data member that is not inline needs this definition outside the class.
CatalogoFixture *BuscaProdutosTest::fixture = nullptr;

TEST_F(BuscaProdutosTest, MesmasLinhasNaMesmaOrdemQueAConsulta)
{
    // Each case changes only the fields it names on a default filter. No expected rows are listed,
    // since the database's answer is the reference; a case may therefore match nothing, like
    // "XYZ". Some pairs differ by one character: "123" looks at the start of the code, while "123
    // " with its trailing space looks anywhere.
    const struct {
        const char *caso;
        std::function<void(FiltroProdutos &)> ajusta;
    } casos[] = {
        {"sem filtro", [](FiltroProdutos &) {}},
        {"fora de linha incluído", [](FiltroProdutos &f) { f.ignorarForaLinha = false; }},
        {"código pelo começo", [](FiltroProdutos &f) { f.codigo = "123"; }},
        {"código em qualquer parte (com espaço)", [](FiltroProdutos &f) { f.codigo = "123 "; }},
        {"duas palavras", [](FiltroProdutos &f) { f.codigo = "FILTRO AR"; }},
        {"espaços repetidos e no começo", [](FiltroProdutos &f) { f.codigo = "  FREIO   DISCO"; }},
        {"só espaços", [](FiltroProdutos &f) { f.codigo = "   "; }},
        {"descrição no meio", [](FiltroProdutos &f) { f.codigo = "FREIO"; }},
        {"informação complementar", [](FiltroProdutos &f) { f.codigo = "GERAL"; }},
        {"apóstrofo", [](FiltroProdutos &f) { f.codigo = "D'AGUA"; }},
        {"% no meio", [](FiltroProdutos &f) { f.codigo = "X%0"; }},
        {"% sozinho", [](FiltroProdutos &f) { f.codigo = "%"; }},
        {"%% e palavras", [](FiltroProdutos &f) { f.codigo = "%% KIT"; }},
        {"_ um caractere", [](FiltroProdutos &f) { f.codigo = "A_B"; }},
        {"_ antes de acento", [](FiltroProdutos &f) { f.codigo = "P_RA"; }},
        {"_ no fim", [](FiltroProdutos &f) { f.codigo = "DESCONTO 50_"; }},
        {"_ e % juntos", [](FiltroProdutos &f) { f.codigo = "_A%O"; }},
        {"_ sozinho", [](FiltroProdutos &f) { f.codigo = "_"; }},
        {"sem acento acha acentuado", [](FiltroProdutos &f) { f.codigo = "AGUA"; }},
        {"acento digitado", [](FiltroProdutos &f) { f.codigo = "ÁGUA DESTILADA"; }},
        {"cedilha", [](FiltroProdutos &f) { f.codigo = "ÇAPATA"; }},
        {"código com cedilha pelo começo", [](FiltroProdutos &f) { f.codigo = "Ç-"; }},
        {"minúsculas", [](FiltroProdutos &f) { f.codigo = "caminhoes"; }},
        {"aplicação com dois espaços", [](FiltroProdutos &f) { f.codigo = "UNO  MILLE"; }},
        {"50% literal", [](FiltroProdutos &f) { f.codigo = "50%"; }},
        {"nada", [](FiltroProdutos &f) { f.codigo = "XYZ"; }},
        {"texto longo", [](FiltroProdutos &f) { f.codigo = QString(150, 'A'); }},
        {"código original", [](FiltroProdutos &f) { f.numOriginal = "orig"; }},
        {"código original com _", [](FiltroProdutos &f) { f.numOriginal = "ÇX_7"; }},
        {"código original e descrição",
         [](FiltroProdutos &f) {
             f.numOriginal = "77";
             f.codigo = "PARAFUSO";
         }},
        {"lançamento", [](FiltroProdutos &f) { f.lancamento = true; }},
        {"promoção", [](FiltroProdutos &f) { f.promocao = true; }},
        {"disponível", [](FiltroProdutos &f) { f.disponivel = true; }},
        {"disponível e texto",
         [](FiltroProdutos &f) {
             f.disponivel = true;
             f.codigo = "FILTRO";
         }},
        {"lançamento fora de linha incluído",
         [](FiltroProdutos &f) {
             f.lancamento = true;
             f.ignorarForaLinha = false;
             f.codigo = "%";
         }},
    };
    for (const auto &c : casos) {
        // A new filter for each case, so no setting carries over to the next.
        FiltroProdutos f;
        c.ajusta(f);
        // The case must be one the memory search accepts, otherwise there would be nothing to
        // compare. ASSERT stops the test at the first that is not.
        ASSERT_TRUE(IndiceProdutos::atende(f)) << c.caso;
        const std::vector<int> consulta = daConsulta(f);
        // Vectors compare element by element, so a different order fails just like a missing
        // product.
        EXPECT_EQ(daMemoria(f), consulta) << c.caso;
    }
}

TEST_F(BuscaProdutosTest, FiltrosQueACopiaNaoTemFicamComAConsulta)
{
    // Each of these fields, set alone on a default filter, is enough for the search to be
    // declined. The result is then an empty optional, not an empty list, which tells the caller to
    // run the query instead of showing no products.
    const std::function<void(FiltroProdutos &)> casos[] = {
        [](FiltroProdutos &f) { f.grupo = "FREIOS"; },
        [](FiltroProdutos &f) { f.razaoFor = "FREITEC"; },
        [](FiltroProdutos &f) { f.codProdutoFor = "FORN"; },
        [](FiltroProdutos &f) { f.catalogo = true; },
        [](FiltroProdutos &f) { f.lancamentoInicial = "11/03/2026"; },
        [](FiltroProdutos &f) { f.lancamentoFinal = "11/03/2026"; },
    };
    for (const auto &ajusta : casos) {
        FiltroProdutos f;
        ajusta(f);
        EXPECT_FALSE(BuscaProdutos::procura(Banco::kConexaoLocal, f).has_value());
    }
    // Blanks, or a mask with nothing typed, are no filter.
    FiltroProdutos f;
    // Both are set at once, so neither the blanks nor the empty mask may count as a filter.
    f.grupo = "  ";
    f.lancamentoInicial = "__/__/____";
    EXPECT_TRUE(BuscaProdutos::procura(Banco::kConexaoLocal, f).has_value());
}

// Whatever writes to the catalogue, committed, is seen at the next search;
// what is not committed yet is not, until it is.
TEST_F(BuscaProdutosTest, MudancaDoCatalogoRefazACopia)
{
    // Nothing in the catalogue contains this word at first, so product 40, inserted below, is the
    // only possible match.
    FiltroProdutos f;
    f.codigo = "ESCAPAMENTO";
    EXPECT_TRUE(daMemoria(f).empty());
    // Kept to compare the index itself, not its contents: equality after another search shows that
    // the copy was reused, and a difference after the commit shows that it was replaced.
    const auto primeira = BuscaProdutos::indiceAtual(Banco::kConexaoLocal);
    ASSERT_TRUE(primeira);
    EXPECT_TRUE(daMemoria(f).empty());
    EXPECT_EQ(BuscaProdutos::indiceAtual(Banco::kConexaoLocal), primeira); // nothing changed: kept

    // Another attachment writes in a transaction that stays open meanwhile.
    const QString outra = QStringLiteral("outraCopia");
    // A second connection to the same database. Its uncommitted rows are hidden from
    // kConexaoLocal, which writing through the same connection would not show.
    Banco::configuraConexao(outra, Banco::localizacao(Banco::kConexaoLocal), AmbienteTeste::kUsuarioLocal,
                            AmbienteTeste::kSenhaLocal);
    Banco::abre(outra);
    {
        // The block ends the transaction object's life before the later statements and before the
        // connection is removed.
        Banco::Transacao t(outra);
        t.inicia();
        AmbienteTeste::executaSql(outra, "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, LIBERADO) "
                                         "VALUES (40, 'E-1', 'ESCAPAMENTO ESPORTIVO', 'S')");
        // The row has been inserted but not committed, so the search must still find nothing.
        EXPECT_TRUE(daMemoria(f).empty());
        t.confirma();
    }
    // The next search after the commit must find the row without any call to esquece.
    EXPECT_EQ(daMemoria(f), (std::vector<int>{40}));
    EXPECT_NE(BuscaProdutos::indiceAtual(Banco::kConexaoLocal), primeira);

    // An update keeps the number of products the same, so a row count alone would not reveal it.
    // The old word must stop matching and the new one must find product 40.
    AmbienteTeste::executaSql(outra, "UPDATE PRODUTOS SET DESCRICAO = 'SILENCIOSO' WHERE PRODUTO = 40");
    EXPECT_TRUE(daMemoria(f).empty());
    f.codigo = "SILENCIOSO";
    EXPECT_EQ(daMemoria(f), (std::vector<int>{40}));
    // Tests the removal and also gives the shared catalogue back to the other tests as it was.
    AmbienteTeste::executaSql(outra, "DELETE FROM PRODUTOS WHERE PRODUTO = 40");
    EXPECT_TRUE(daMemoria(f).empty());
    // Comes last, when no transaction or statement of this test needs the connection.
    Banco::removeConexao(outra);
}

// Checks the matcher without a database. The pattern has to cover the whole text, so "AB" does not
// match "ABC"; "%" stands for any run of characters, even an empty one, and "_" for exactly one.
TEST(CasaLike, CuringasComoOMotor)
{
    // "A%A" rejects "A" because one letter cannot serve both ends. "%AB%AB%" rejects "ABA": after
    // the first "AB" only "A" is left. "%ABD" on "ABCABD" fails at the first "AB", where "C"
    // follows, and must try again from the second. "_C" accepts "ÁC", so "_" counts characters,
    // not UTF-8 bytes.
    const struct {
        const char *texto, *padrao;
        bool casa;
    } casos[] = {
        {"ABC", "ABC", true},
        {"ABC", "AB", false},
        {"ABC", "AB%", true},
        {"ABC", "%BC", true},
        {"ABC", "%B%", true},
        {"ABC", "%D%", false},
        {"ABC", "A%C", true},
        {"AC", "A%C", true},
        {"A", "A%A", false},
        {"AA", "A%A", true},
        {"ABC", "A_C", true},
        {"AC", "A_C", false},
        {"ÁC", "_C", true},
        {"ÇÃO", "Ç_O", true},
        {"", "%", true},
        {"", "_", false},
        {"", "", true},
        {"X", "", false},
        {"ABAB", "%AB%AB%", true},
        {"ABA", "%AB%AB%", false},
        {"50% OFF", "%50%", true},
        {"A_B", "%A_B%", true},
        {"AXB", "A_B", true},
        {"ABCABD", "%ABD", true},
    };
    // EXPECT lets the remaining pairs run after a failure, and the message names the pair that
    // failed.
    for (const auto &c : casos)
        EXPECT_EQ(casaLike(c.texto, c.padrao), c.casa) << c.texto << " LIKE " << c.padrao;
}

} // namespace
