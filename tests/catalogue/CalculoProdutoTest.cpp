/*
 * Table-driven checks of the product calculations, called as plain functions with no window or
 * database. Stock and supplier consent give a class, a text and a colour; a list price goes
 * through its discounts to a net price, and a margin turns that into the client's price. The last
 * tests cover typed quantities and picture file names.
 */
#include "catalogue/CalculoProduto.h"
#include "catalogue/ConProdutos_f.h"

#include <gtest/gtest.h>

using namespace CalculoProduto;

TEST(ClasseEstoque, FaixasDeEstoque)
{
    // The bands leave gaps between whole numbers: 9 is "Abaixo de 10" and 10 is "Acima de 10",
    // while 9.5 falls in neither, so its class is empty and no text comes back.
    const struct {
        double estoque;
        const char *estcon;
        const char *classe;
        const char *detalhe; // nullptr: the panel keeps its text
    } casos[] = {
        {0, "S", "Não Disponível", "Estoque não Disponível"},
        {-3, "S", "Abaixo de 3", "Estoque abaixo de 3"},
        {2, "S", "Abaixo de 3", "Estoque abaixo de 3"},
        {2.5, "S", "Abaixo de 5", "Estoque abaixo de 5"},
        {9, "S", "Abaixo de 10", "Estoque Abaixo de 10 Peças"},
        {9.5, "S", "", nullptr},
        {10, "S", "Acima de 10", "Estoque Acima de 10 Peças"},
        {25, "S", "Acima de 10", "Estoque Acima de 10 Peças"},
        {25.5, "S", "", nullptr},
        {26, "S", "Abaixo de 50", "Estoque Abaixo de 50 Peças"},
        {50.5, "S", "", nullptr},
        {51, "S", "Acima de 50", "Estoque Acima de 50 Peças"},
        // Without the supplier's consent the stock stays hidden.
        {0, "N", "Consultar", "Consultar Estoque"},
        {80, "N", "Consultar", "Consultar Estoque"},
        {80, "", "Consultar", "Consultar Estoque"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.estoque << " " << c.estcon);
        EXPECT_EQ(classeEstoque(c.estoque, c.estcon), QString::fromUtf8(c.classe));
        const auto d = textoEstoque(c.estoque, c.estcon);
        if (c.detalhe)
            EXPECT_EQ(d.value().texto, QString::fromUtf8(c.detalhe));
        else
            EXPECT_FALSE(d.has_value());
    }
    // Consent is weighed before quantity: the same zero stock is red with "S" and navy with "N".
    EXPECT_EQ(textoEstoque(0, "S")->cor, CorEstoque::Vermelho);
    EXPECT_EQ(textoEstoque(0, "N")->cor, CorEstoque::Marinho);
    EXPECT_EQ(textoEstoque(30, "S")->cor, CorEstoque::Normal);
}

TEST(PrecoLiquido, CascataArredondadaACadaPasso)
{
    // Each discount works on the rounded result of the one before: 100 less 10% is 90.00, less 5%
    // is 85.50, not the 85.00 of a summed 15%.
    const struct {
        double preco;
        std::array<double, 7> descontos;
        double esperado;
    } casos[] = {
        {100, {10, 5, 0, 0, 0, 0, 0}, 85.50},
        {10.05, {50, 0, 0, 0, 0, 0, 0}, 5.03},     // 5.025 goes up, not down
        {100, {-5, 0, 10, 0, 0, 0, 0}, 90.00},     // 0 or less is skipped
        {33.33, {33.33, 0, 0, 0, 0, 0, 0}, 22.22}, // 22.2210...
        {1.01, {50, 50, 0, 0, 0, 0, 0}, 0.26},     // 0.505 -> 0.51 -> 0.255 -> 0.26
        {0, {10, 10, 10, 10, 10, 10, 10}, 0},
    };
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(precoLiquido(c.preco, c.descontos), c.esperado) << c.preco;
    // A half goes away from zero for negatives too, although the double nearest to 2.675 lies just
    // under it.
    EXPECT_DOUBLE_EQ(arredonda2(-2.675), -2.68);
}

TEST(PrecoCliente, MargemSobreOLiquido)
{
    EXPECT_DOUBLE_EQ(precoCliente(50, 20), 60);
    EXPECT_EQ(margem(""), std::nullopt);
    EXPECT_EQ(margem("  "), std::nullopt);
    EXPECT_EQ(margem("20"), 20.0);
}

TEST(Quantidade, SoInteirosDepoisDeZero)
{
    // A lone "0" is refused but "00" passes as 0; a sign, a space or a letter rejects the whole
    // text instead of being dropped.
    const struct {
        const char *texto;
        std::optional<int> esperado;
    } casos[] = {{"5", 5},   {"007", 7}, {"00", 0},  {"-1", {}}, {"0", {}},
                 {" 5", {}}, {"", {}},   {"AB", {}}, {"5A", {}}};
    for (const auto &c : casos)
        EXPECT_EQ(quantidadeDigitada(c.texto), c.esperado) << c.texto;
}

TEST(NomeImagem, SoNomeDeArquivoNaPastaDasFotos)
{
    // A separator or bracket is dropped from the name, but ".." or a colon empties the whole
    // result.
    const struct {
        const char *nome;
        const char *esperado;
    } casos[] = {
        {"1234.jpg", "1234.jpg"},
        {"12/34.jpg", "1234.jpg"},
        {"(A)*B\\C.png", "ABC.png"},
        {"../x.jpg", ""},
        {"..\\..\\x.jpg", ""},
        {"C:x.jpg", ""},
        {"a..b.jpg", ""},
        {"", ""},
        {"()", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(nomeImagemSeguro(c.nome), QString::fromUtf8(c.esperado)) << c.nome;
}
