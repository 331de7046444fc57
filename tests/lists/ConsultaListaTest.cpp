/*
 * Runs the filters of MontaConsulta against the eight rows of ITENS_LISTA and compares the IDs
 * that come back. Each case starts from TabelaTeste::inicio(), adds its conditions, closes the
 * statement with termina and hands it to TabelaTeste::ids, which binds the values and runs it. The
 * last test checks the LIKE patterns as plain strings, without a database.
 */
#include "TabelaTeste.h"

#include "lists/ConsultaLista.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ConsultaListaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tabela = new TabelaTeste; }
    static void TearDownTestSuite()
    {
        delete tabela;
        tabela = nullptr;
    }
    static TabelaTeste *tabela;
};
TabelaTeste *ConsultaListaTest::tabela = nullptr;

using Curinga = MontaConsulta::Curinga;

TEST_F(ConsultaListaTest, FiltrosComValoresLigados)
{
    const struct {
        const char *caso;
        std::function<void(MontaConsulta &)> filtra;
        // The IDs are in the order the statement sorts them. Ranges include both ends: 5.0 to 12.0
        // keeps VALOR 5 and 12. Days run to their last moment: 10/03 keeps ID 2, at 23:59, and
        // leaves out ID 3, at 00:00 on the 11th.
        QList<int> esperado;  // by ID
        const char *digitado; // must never be part of the statement's text
    } casos[] = {
        {"sem filtro", [](MontaConsulta &) {}, {1, 2, 3, 4, 5, 6, 7, 8}, nullptr},
        {"apóstrofo é só um caractere",
         [](MontaConsulta &m) { m.contem("i.NOME", "O'BRIEN"); },
         {5},
         "O'BRIEN"},
        {"apóstrofo que fecharia o texto",
         [](MontaConsulta &m) { m.contem("i.NOME", "' OR 1 = 1 OR NOME = '"); },
         {},
         "OR 1 = 1"},
        {"% digitado continua curinga",
         [](MontaConsulta &m) { m.contem("i.NOME", "50%OFF"); },
         {6, 7},
         "50%OFF"},
        {"_ digitado continua curinga", [](MontaConsulta &m) { m.comecaCom("i.NOME", "AB_C"); }, {1}, "AB_C"},
        {"% literal quando pedido",
         [](MontaConsulta &m) { m.contem("i.NOME", "50%", Curinga::Literal); },
         {6},
         nullptr},
        {"_ literal quando pedido",
         [](MontaConsulta &m) { m.comecaCom("i.NOME", "AB_C", Curinga::Literal); },
         {},
         nullptr},
        {"começa com", [](MontaConsulta &m) { m.comecaCom("i.NOME", "AB"); }, {1, 2, 8}, nullptr},
        {"texto vazio não filtra",
         [](MontaConsulta &m) { m.contem("i.NOME", ""); },
         {1, 2, 3, 4, 5, 6, 7, 8},
         nullptr},
        {"padrão mais longo que a coluna",
         [](MontaConsulta &m) { m.contem("i.CATEGORIA", QString(60, QLatin1Char('X'))); },
         {},
         nullptr},
        {"igual", [](MontaConsulta &m) { m.igual("i.CATEGORIA", "Ofertas"); }, {6, 7}, nullptr},
        {"faixa fechada", [](MontaConsulta &m) { m.faixa("i.VALOR", 5.0, 12.0); }, {1, 4, 6, 7}, nullptr},
        {"faixa só com o início",
         [](MontaConsulta &m) { m.faixa("i.VALOR", 30.0, QVariant()); },
         {3, 5},
         nullptr},
        {"faixa só com o fim",
         [](MontaConsulta &m) { m.faixa("i.VALOR", QVariant(), 4.0); },
         {2, 8},
         nullptr},
        {"um dia inteiro",
         [](MontaConsulta &m) { m.dias("i.DATA", QDate(2026, 3, 10), QDate(2026, 3, 10)); },
         {1, 2},
         nullptr},
        {"dias com as duas pontas inteiras",
         [](MontaConsulta &m) { m.dias("i.DATA", QDate(2026, 3, 10), QDate(2026, 3, 11)); },
         {1, 2, 3},
         nullptr},
        {"dias só até",
         [](MontaConsulta &m) { m.dias("i.DATA", QDate(), QDate(2026, 3, 10)); },
         {1, 2},
         nullptr},
        {"condições somadas",
         [](MontaConsulta &m) {
             // Both conditions must hold: the category leaves IDs 3, 4, 5 and 8, and the name then
             // drops 5 and 8.
             m.igual("i.CATEGORIA", "Oficina");
             m.comecaCom("UPPER(i.NOME)", "L");
         },
         {3, 4},
         nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Conditions accumulate in the builder, so each case needs a new one.
        MontaConsulta m(TabelaTeste::inicio());
        c.filtra(m);
        const ConsultaLista consulta = m.termina(" ORDER BY i.ID");
        EXPECT_EQ(consulta.linhas.last(), " ORDER BY i.ID");
        // Cases with nullptr skip this check; in the others the typed text must have travelled as
        // a parameter.
        if (c.digitado) {
            EXPECT_FALSE(consulta.texto().contains(QString::fromUtf8(c.digitado)))
                << consulta.texto().toStdString();
        }
        EXPECT_EQ(TabelaTeste::ids(consulta), c.esperado);
    }
}

TEST(PadraoLike, CuringasMantidosOuEscapados)
{
    EXPECT_EQ(PadraoLike::contem("50%"), "%50%%");
    EXPECT_EQ(PadraoLike::comecaCom("A_B"), "A_B%");
    // The typed % gets a backslash before it, while the outer ones stay wildcards.
    EXPECT_EQ(PadraoLike::contemLiteral("50%"), "%50\\%%");
    // A typed backslash is doubled; left single, it would escape the closing % and turn it into a
    // literal.
    EXPECT_EQ(PadraoLike::comecaComLiteral("A_B\\"), "A\\_B\\\\%");
}

} // namespace
