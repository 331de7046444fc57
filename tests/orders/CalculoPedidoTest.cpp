/*
 * Checks the order item arithmetic: splitting a price or quantity between NF and OS by the billing
 * code, compounding discounts, loading a product's discounts, and validating the quantity and
 * discount fields. Most tests walk a table of rows, each holding inputs and the expected result,
 * and use non-fatal expectations under a trace so that one run reports each row that fails. The
 * small builders turn literals into the discount arrays, billing codes and distributor rules that
 * the calculations take. No state passes from one test to another, so rows and tests can be added
 * or reordered freely.
 */
#include "orders/CalculoPedido.h"
#include "common/Dinheiro.h"
#include "common/RegrasDistribuidor.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures: gtest prints a QString as its bytes otherwise.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

#include <algorithm>
#include <initializer_list>

using namespace CalculoPedido;

namespace {

// Lets a row list just its leading discounts; the positions after them stay zero.
Sete sete(std::initializer_list<double> valores)
{
    // The braces zero the array before the copy, so sete({10}) means 10 % in position 1 and
    // nothing in the other six. The copy follows the length of the list, so a list must not be
    // longer than Sete.
    Sete s{};
    std::copy(valores.begin(), valores.end(), s.begin());
    return s;
}

// Parses a code that a test needs to be valid. An unreadable one is recorded as a failure naming
// the text, and the default code is returned instead of dereferencing an empty optional, so the
// remaining rows still run.
CodigoFaturamento codigo(const char *texto)
{
    const auto c = CodigoFaturamento::le(QString::fromLatin1(texto));
    EXPECT_TRUE(c.has_value()) << texto;
    return c.value_or(CodigoFaturamento{});
}

// Builds the rules from the company name alone. The name is compared literally by the tests below:
// "TORVEL" and "TORVEL." lead to different results.
RegrasDistribuidor regras(const char *empresa)
{
    return RegrasDistribuidor::de(QString::fromUtf8(empresa), QString());
}

} // namespace

// Pins which database column feeds each discount position. The numbering is not continuous: NF
// position 4 is DESCONTO07, because 04 to 06 belong to OS, and OS position 7 is DESCONTO17 and not
// 14. A shifted entry would load a discount into the wrong position or the wrong side.
TEST(TabelaDescontos, PosicoesEColunas)
{
    const char *nf[] = {"DESCONTO01", "DESCONTO02", "DESCONTO03", "DESCONTO07",
                        "DESCONTO08", "DESCONTO09", "DESCONTO13"};
    const char *os[] = {"DESCONTO04", "DESCONTO05", "DESCONTO06", "DESCONTO10",
                        "DESCONTO11", "DESCONTO12", "DESCONTO17"};
    for (int i = 0; i < 7; ++i) {
        // STREQ compares the characters; a plain EXPECT_EQ on two char pointers would compare
        // addresses. The printed i + 1 is the one-based position.
        EXPECT_STREQ(kColunasDesconto[i].nf, nf[i]) << i + 1;
        EXPECT_STREQ(kColunasDesconto[i].os, os[i]) << i + 1;
        EXPECT_EQ(QString::fromLatin1(kColunasDesconto[i].maximo),
                  QStringLiteral("DESCONTO_MAX0%1").arg(i + 1));
    }
}

// Every expected figure below was worked out on decimal numbers (Python's
// Decimal with ROUND_HALF_UP), not on doubles.
TEST(CalculaPrecoItem, TabelaEmCentavosExatos)
{
    // The code reads as one digit for the kind of split, two for the NF percentage and two for OS.
    // With a leading 1 the price is divided and both sides keep the full quantity: 17030 on 100,00
    // gives 70,00 and 30,00, and 10 % off NF leaves 63,00, so the net is 93,00. With a leading 0
    // the quantity is divided and both sides keep the full price. The prices are expected in whole
    // cents, the net price as pt-BR text.
    const struct {
        const char *caso;
        double preco, qtde;
        Sete nf, os;
        const char *codigo;
        qint64 nfCentavos, osCentavos;
        double qtdeNF, qtdeOS;
        const char *liquido;
    } casos[] = {
        // No discounts: every split gives back the gross price.
        {"divide o preço", 100, 10, {}, {}, "17030", 7000, 3000, 10, 10, "100,00"},
        {"divide a quantidade", 100, 10, {}, {}, "07030", 10000, 10000, 7, 3, "100,00"},
        {"10 % no NF, preço dividido", 100, 10, sete({10}), {}, "17030", 6300, 3000, 10, 10, "93,00"},
        // All OS and all NF.
        {"tudo OS", 100, 10, sete({50}), sete({10, 5}), "00000", 0, 8550, 0, 10, "85,50"},
        {"tudo NF", 100, 10, sete({10, 5}), sete({50}), "10000", 8550, 0, 10, 0, "85,50"},
        // Binary values just below half a cent: 5.025 is 5.02499... as a double.
        {"meio centavo, um passo NF", 10.05, 1, sete({50}), {}, "10000", 503, 0, 1, 0, "5,03"},
        {"meio centavo, um passo OS", 10.05, 1, {}, sete({50}), "00000", 0, 503, 0, 1, "5,03"},
        // 471.585 -> 471.59 -> 235.795 -> 235.80 -> 117.90
        {"meio centavo a cada passo", 943.17, 1, sete({50, 50, 50}), {}, "10000", 11790, 0, 1, 0, "117,90"},
        {"meio centavo no terceiro passo",
         833.12,
         1,
         sete({12.5, 7.5, 50}),
         {},
         "10000",
         33716,
         0,
         1,
         0,
         "337,16"},
        {"meio centavo no terceiro passo OS",
         117.02,
         1,
         {},
         sete({25, 10, 50}),
         "00000",
         0,
         3950,
         0,
         1,
         "39,50"},
        // The OS base is a difference of two cent amounts: 318.40 - 308.85 = 9.55
        // (9.549999999999955 as doubles), 10 % off 9.55 is 8.595 -> 8.60.
        {"base OS diferença de centavos", 318.40, 1, {}, sete({10}), "19703", 30885, 860, 1, 1, "317,45"},
        // 6003.44 - 5042.89 = 960.55, 90 % off is 96.055 -> 96.06.
        {"base OS diferença de centavos 2",
         6003.44,
         2,
         {},
         sete({90}),
         "18416",
         504289,
         9606,
         2,
         2,
         "5.138,95"},
        // Quantity splits whose NF share is exactly half a unit.
        {"quantidade 7,5 -> 8", 100, 10, {}, {}, "07525", 10000, 10000, 8, 2, "100,00"},
        // 0.58 × 25 is 14.499999999999998 as doubles; 14.5 goes up.
        {"quantidade 14,5 abaixo do meio em binário",
         10,
         25,
         sete({10}),
         {},
         "05842",
         900,
         1000,
         15,
         10,
         "9,40"},
        // 0.70 × 45 is 31.499999999999996 as doubles.
        {"quantidade 31,5 abaixo do meio em binário",
         10,
         45,
         {},
         sete({10}),
         "07030",
         1000,
         900,
         32,
         13,
         "9,71"},
        {"quantidade 28,5 abaixo do meio em binário", 10, 50, {}, {}, "05743", 1000, 1000, 29, 21, "10,00"},
        // Discounts of 0 or less are skipped, in both cascades.
        {"descontos <= 0 ignorados", 100, 10, sete({-5, 0, 10}), sete({0, -1, 5}), "15050", 4500, 4750, 10,
         10, "92,50"},
        // Net prices that are not whole cents: shown rounded, halves away from zero.
        {"líquido 9,333...", 10, 3, sete({10}), {}, "05050", 900, 1000, 2, 1, "9,33"},
        {"líquido 9,505", 10, 2, {}, sete({9.9}), "05050", 1000, 901, 1, 1, "9,51"},
        // No quantity yet: no division, the net price is 0,00.
        {"quantidade 0, preço dividido", 100, 0, sete({10}), {}, "17030", 6300, 3000, 0, 0, "0,00"},
        {"quantidade 0, quantidade dividida", 100, 0, {}, {}, "07030", 10000, 10000, 0, 0, "0,00"},
    };
    // In the quantity splits the net price is the average weighted by quantity. For code 05842
    // with 25 units, NF gets 15 and OS the remaining 10, so (15 × 9,00 + 10 × 10,00) / 25 = 9,40.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const PrecoItem r = CalculaPrecoItem(Linha{c.preco, c.qtde, Descontos{c.nf, c.os}}, codigo(c.codigo));
        EXPECT_EQ(r.centavosNF, c.nfCentavos);
        EXPECT_EQ(r.centavosOS, c.osCentavos);
        // Exact comparison is fine for these doubles because the expected quantities are whole
        // numbers.
        EXPECT_EQ(r.qtdeNF, c.qtdeNF);
        EXPECT_EQ(r.qtdeOS, c.qtdeOS);
        EXPECT_EQ(r.liquidoTexto(), QString::fromUtf8(c.liquido));
    }
}

// The net price is kept unrounded as well as in cents. Half of 3 units is 1.5, which goes up to 2
// for NF and leaves 1 for OS: 2 × 9,00 + 1 × 10,00 = 28,00, divided by 3. Rounding it early to
// 9,33 would fail here.
TEST(CalculaPrecoItem, LiquidoSemArredondar)
{
    const PrecoItem r = CalculaPrecoItem(Linha{10, 3, Descontos{sete({10}), {}}}, codigo("05050"));
    EXPECT_DOUBLE_EQ(r.liquido, 28.0 / 3.0);
    EXPECT_DOUBLE_EQ(r.precoNF(), 9.00);
    EXPECT_DOUBLE_EQ(r.precoOS(), 10.00);
    // With quantity 0 the average would divide by zero; the result must be a plain 0, not NaN or
    // infinity.
    const PrecoItem zero = CalculaPrecoItem(Linha{10, 0, {}}, codigo("05050"));
    EXPECT_EQ(zero.liquido, 0.0);
    EXPECT_EQ(zero.liquidoCentavos, 0);
}

// Two separate functions must round alike at each step, or the list and the order would show
// prices a cent apart. Here 833.12 becomes 728.98, then 674.3065 rounds to 674.31, and half of
// that, 337.155, rounds to 337.16.
TEST(CalculaPrecoItem, ListaEPedidoMostramOMesmoLiquido)
{
    // A product with its discounts in the list and in an all-NF order line.
    const Sete d = sete({12.5, 7.5, 50});
    // Code 10000 puts the whole price on NF, so centavosNF is the complete discounted price and
    // can be compared with the list's figure.
    const PrecoItem r = CalculaPrecoItem(Linha{833.12, 1, Descontos{d, {}}}, codigo("10000"));
    EXPECT_EQ(Dinheiro::centavos(Dinheiro::precoLiquido(833.12, d)), r.centavosNF);
}

// A code is valid when it starts with 0 or 1 and its two percentages add up to 100. The undivided
// codes are the exception: they are written with four zeros, and 11000 or 01000 is refused even
// though a full share might be expected to look like that.
TEST(CodigoFaturamento, Tabela)
{
    using D = CodigoFaturamento::Divisao;
    const struct {
        const char *codigo;
        bool valido;
        D divisao;
        int percentualOS;
    } casos[] = {
        {"17030", true, D::Preco, 30},
        {"07030", true, D::Quantidade, 30},
        {"15050", true, D::Preco, 50},
        {"09901", true, D::Quantidade, 1},
        {"10199", true, D::Preco, 99},
        {"10000", true, D::TudoNF, 0},
        {"00000", true, D::TudoOS, 0},
        {"170301", true, D::Preco, 30}, // "at least five characters": the sixth is not read
        {"27030", false, {}, 0},        // wrong T
        {"A7030", false, {}, 0},
        {" 7030", false, {}, 0},
        {"17031", false, {}, 0}, // 70 + 31 = 101
        {"17020", false, {}, 0}, // 90
        {"11000", false, {}, 0}, // 10 + 0
        {"01000", false, {}, 0},
        {"0A030", false, {}, 0},
        {"1703", false, {}, 0}, // short
        {"1000", false, {}, 0},
        {"", false, {}, 0},
    };
    // The parser and the yes/no check are run on the same text so that they can't drift apart.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto r = CodigoFaturamento::le(QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.has_value(), c.valido);
        EXPECT_EQ(CodigoFaturamentoValido(QString::fromLatin1(c.codigo)), c.valido);
        // Both conditions are needed: r guards the dereference, and c.valido skips the refused
        // rows, whose division and percentage are only fillers.
        if (r && c.valido) {
            EXPECT_EQ(r->divisao, c.divisao);
            EXPECT_EQ(r->percentualOS, c.percentualOS);
        }
    }
    EXPECT_EQ(kCodigoInvalido, QStringLiteral("Codigo inválido"));
}

// The check compares compounded discounts, not position by position. Discounts 10 and 5.5 leave
// 0.9 × 0.945 = 0.8505 of the price; maxima 10, 5 and 2 allow going down to 0.9 × 0.95 × 0.98 =
// 0.8379, so they pass although 5.5 exceeds the second maximum. NF and OS are judged separately
// against the same maxima, and one side over the limit is enough to refuse. Reordered but equal
// discounts must not fail through binary rounding.
TEST(ConfereDescontoMaximo, Tabela)
{
    const struct {
        const char *caso;
        Sete nf, os, maximos;
        double avista;
        bool passa;
    } casos[] = {
        {"sem descontos", {}, {}, {}, 0, true},
        {"no limite", sete({10, 5}), sete({10, 5}), sete({10, 5}), 0, true},
        // 0.8 × 0.875 × 0.9 is 0.6300000000000001 one way and 0.63 the other.
        {"mesmos descontos em outra ordem", sete({10, 12.5, 20}), sete({20, 12.5, 10}), sete({20, 12.5, 10}),
         0, true},
        {"mesmos descontos em outra ordem 2", sete({5, 10, 10, 2}), sete({5, 10, 10, 2}),
         sete({2, 10, 10, 5}), 0, true},
        {"um passo acima no NF", sete({10, 5.01}), sete({10, 5}), sete({10, 5}), 0, false},
        {"um passo acima no OS", sete({10, 5}), sete({10, 5, 0, 0, 0, 0, 0.01}), sete({10, 5}), 0, false},
        {"um desconto a mais", sete({10, 5, 1}), {}, sete({10, 5}), 0, false},
        {"menos que o máximo", sete({10}), sete({5}), sete({10, 5}), 0, true},
        {"descontos <= 0 ignorados", sete({-5, 0, 10}), {}, sete({0, 10}), 0, true},
        // The cash discount is an eighth maximum: it raises the allowance.
        {"à vista na posição 6", sete({10, 5, 0, 0, 0, 3.5}), sete({10, 5, 0, 0, 0, 3.5}), sete({10, 5}), 3.5,
         true},
        {"à vista ausente", sete({10, 5, 0, 0, 0, 3.5}), sete({10, 5, 0, 0, 0, 3.5}), sete({10, 5}), 0,
         false},
        {"à vista com máximo automático", sete({11, 12, 13, 14, 15, 3.5}), sete({11, 12, 13, 14, 15, 3.5}),
         sete({11, 12, 13, 14, 15, 16, 17}), 3.5, true},
        // Position 7 and maximum 7 count in the order form's check.
        {"posição 7 sem máximo 7", sete({0, 0, 0, 0, 0, 0, 5}), {}, {}, 0, false},
        {"máximo 7 amplia", sete({10, 5.5}), {}, sete({10, 5, 0, 0, 0, 0, 2}), 0, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(ConfereDescontoMaximo(Descontos{c.nf, c.os}, c.maximos, c.avista), c.passa);
    }
    EXPECT_EQ(kDescontoMaior, QStringLiteral("Desconto maior que o permitido"));
}

// The dialog's variant counts position 7 and maximum 7 for TORVEL only; for the others both are
// left out. That cuts both ways: a 5 % discount in position 7 without a maximum is refused for
// TORVEL but unnoticed for ZELTA, while a 2 % maximum 7 lets 10 and 5.5 pass for TORVEL and not
// for ZELTA, where 0.8505 is below the allowed 0.855.
TEST(ConfereDescontoMaximo, DialogoPosicao7SoParaTorvel)
{
    const RegrasDistribuidor torvel = regras("TORVEL");
    const RegrasDistribuidor outro = regras("ZELTA");
    const RegrasDistribuidor torvelPonto = regras("TORVEL."); // the dialog compares without the stop
    const struct {
        const char *caso;
        Sete nf, maximos;
        bool torvel, outro;
    } casos[] = {
        {"posição 7 sem máximo 7", sete({0, 0, 0, 0, 0, 0, 5}), {}, false, true},
        {"posição 7 no máximo 7", sete({0, 0, 0, 0, 0, 0, 5}), sete({0, 0, 0, 0, 0, 0, 5}), true, true},
        {"máximo 7 amplia só para TORVEL", sete({10, 5.5}), sete({10, 5, 0, 0, 0, 0, 2}), true, false},
        {"até o máximo 6", sete({10, 5}), sete({10, 5}), true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The same discounts go on both sides, so the expected result does not depend on which
        // side is checked.
        const Descontos d{c.nf, c.nf};
        EXPECT_EQ(ConfereDescontoMaximoDialogo(d, c.maximos, 0, torvel), c.torvel);
        EXPECT_EQ(ConfereDescontoMaximoDialogo(d, c.maximos, 0, outro), c.outro);
        EXPECT_EQ(ConfereDescontoMaximoDialogo(d, c.maximos, 0, torvelPonto), c.outro);
    }
    // The cash discount always enters the maxima.
    const Descontos avista{sete({10, 0, 0, 0, 0, 3}), sete({10, 0, 0, 0, 0, 3})};
    // The 3 % in position 6 has no maximum of its own; it passes only when the cash discount of 3
    // is handed over beside the maxima.
    EXPECT_TRUE(ConfereDescontoMaximoDialogo(avista, sete({10}), 3, outro));
    EXPECT_FALSE(ConfereDescontoMaximoDialogo(avista, sete({10}), 0, outro));
}

// The fourteen stored positions (NF and OS load alike) and the maxima, for
// product DESCONTO01..07 = 1..7, DESCONTO_MAX01..07 = 11..17. The rows were
// derived field by field from the loading rules on the twenty-eight fields.
TEST(CarregaDescontos, Tabela)
{
    // The 32 rows are all combinations of the five inputs. Cash needs both the "S" flag and a
    // nonzero xDesconto, and then replaces position 6. Automatic takes positions 1 to 6 from the
    // maxima and clears position 7. A promotion clears everything for TORVEL; for "TORVEL." it
    // clears positions 6 and 7 and maximum 7. Cash still applies after the clearing: the last row
    // starts from 11 to 16, loses 6 and 7, and gets 3.5 back in position 6.
    const struct {
        bool promocao, automatico;
        const char *descontoAvista;
        double xDesconto;
        const char *empresa;
        Sete posicoes, maximos;
    } casos[] = {
        {false, false, "N", 0, "TORVEL", {1, 2, 3, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "N", 0, "TORVEL.", {1, 2, 3, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "N", 3.5, "TORVEL", {1, 2, 3, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "N", 3.5, "TORVEL.", {1, 2, 3, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "S", 0, "TORVEL", {1, 2, 3, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "S", 0, "TORVEL.", {1, 2, 3, 4, 5, 6, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "S", 3.5, "TORVEL", {1, 2, 3, 4, 5, 3.5, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, false, "S", 3.5, "TORVEL.", {1, 2, 3, 4, 5, 3.5, 7}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "N", 0, "TORVEL", {11, 12, 13, 14, 15, 16, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "N", 0, "TORVEL.", {11, 12, 13, 14, 15, 16, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "N", 3.5, "TORVEL", {11, 12, 13, 14, 15, 16, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "N", 3.5, "TORVEL.", {11, 12, 13, 14, 15, 16, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "S", 0, "TORVEL", {11, 12, 13, 14, 15, 16, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "S", 0, "TORVEL.", {11, 12, 13, 14, 15, 16, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "S", 3.5, "TORVEL", {11, 12, 13, 14, 15, 3.5, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {false, true, "S", 3.5, "TORVEL.", {11, 12, 13, 14, 15, 3.5, 0}, {11, 12, 13, 14, 15, 16, 17}},
        {true, false, "N", 0, "TORVEL", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, false, "N", 0, "TORVEL.", {1, 2, 3, 4, 5, 0, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, false, "N", 3.5, "TORVEL", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, false, "N", 3.5, "TORVEL.", {1, 2, 3, 4, 5, 0, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, false, "S", 0, "TORVEL", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, false, "S", 0, "TORVEL.", {1, 2, 3, 4, 5, 0, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, false, "S", 3.5, "TORVEL", {0, 0, 0, 0, 0, 3.5, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, false, "S", 3.5, "TORVEL.", {1, 2, 3, 4, 5, 3.5, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, true, "N", 0, "TORVEL", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, true, "N", 0, "TORVEL.", {11, 12, 13, 14, 15, 0, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, true, "N", 3.5, "TORVEL", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, true, "N", 3.5, "TORVEL.", {11, 12, 13, 14, 15, 0, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, true, "S", 0, "TORVEL", {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, true, "S", 0, "TORVEL.", {11, 12, 13, 14, 15, 0, 0}, {11, 12, 13, 14, 15, 16, 0}},
        {true, true, "S", 3.5, "TORVEL", {0, 0, 0, 0, 0, 3.5, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {true, true, "S", 3.5, "TORVEL.", {11, 12, 13, 14, 15, 3.5, 0}, {11, 12, 13, 14, 15, 16, 0}},
    };
    // These rows have no name, so the trace spells out the five inputs to identify a failing
    // combination.
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << (c.promocao ? "promoção" : "normal") << " automático "
                                        << c.automatico << " DESCONTO_AVISTA " << c.descontoAvista
                                        << " xDesconto " << c.xDesconto << " " << c.empresa);
        // Each value differs from the others, so a wrong result shows where it came from: 1 to 7
        // are the product's discounts, 11 to 17 its maxima, 50 the normal price and 40 the
        // promotional one.
        Produto p;
        p.preco = 50;
        p.promocao = c.promocao ? 40 : 0;
        p.descontos = {1, 2, 3, 4, 5, 6, 7};
        p.maximos = {11, 12, 13, 14, 15, 16, 17};
        p.descontoAvista = QString::fromLatin1(c.descontoAvista);
        const DescontosCarregados r = CarregaDescontos(p, c.xDesconto, c.automatico, regras(c.empresa));
        EXPECT_EQ(r.promocao, c.promocao);
        EXPECT_EQ(r.preco, c.promocao ? 40 : 50);
        // One expected list serves NF and OS.
        EXPECT_EQ(r.descontos.nf, c.posicoes);
        EXPECT_EQ(r.descontos.os, c.posicoes);
        EXPECT_EQ(r.maximos, c.maximos);
    }
}

TEST(CarregaDescontos, PromocaoSemAvistaNaoMexeNoDescontoDoPedido)
{
    // The order's cash discount is a value the caller keeps: a promotion
    // product of "TORVEL." without the cash flag zeroes its own position 6
    // only, and the next normal product still gets the cash discount.
    const RegrasDistribuidor r = regras("TORVEL.");
    // This product must be loaded first: the test is about what its load could leave behind for
    // the second one.
    Produto promocao;
    promocao.preco = 50;
    promocao.promocao = 40;
    promocao.descontoAvista = QStringLiteral("N");
    const double xDesconto = 3.5;
    const auto a = CarregaDescontos(promocao, xDesconto, false, r);
    // Index 5 is position 6, the one the cash discount uses.
    EXPECT_EQ(a.descontos.nf[5], 0);
    Produto normal;
    normal.preco = 50;
    normal.descontoAvista = QStringLiteral("S");
    const auto b = CarregaDescontos(normal, xDesconto, false, r);
    EXPECT_EQ(b.descontos.nf[5], 3.5);
    EXPECT_EQ(b.descontos.os[5], 3.5);
}

// A promotion counts from one cent upwards. 0.004 is above zero but rounds to 0 cents, so a bare
// "greater than zero" test would wrongly turn the promotion on; a negative price doesn't count
// either.
TEST(CarregaDescontos, PromocaoAbaixoDeUmCentavoNaoConta)
{
    Produto p;
    p.preco = 50;
    p.promocao = 0.004;
    EXPECT_FALSE(CarregaDescontos(p, 0, false, regras("X")).promocao);
    p.promocao = -1;
    EXPECT_FALSE(CarregaDescontos(p, 0, false, regras("X")).promocao);
    p.promocao = 0.01;
    EXPECT_TRUE(CarregaDescontos(p, 0, false, regras("X")).promocao);
}

// The typed text is read as a pt-BR number, rounded to whole units and then to whole packages. For
// 1.000 with packages of 12, 1000 = 83 × 12 + 4, and 4 is below half, so 996 remains. The limit of
// five digits applies after the rounding: 99.995 fits, but packages of 10 take it to 100000 and it
// is refused. A refused entry resets the field to 1. The two messages differ in one capital
// letter: "Inválida" is for a quantity that comes out as zero.
TEST(ConfereQuantidade, Tabela)
{
    // An empty optional means that there is no package, which is distinct from a package of 0,
    // though both leave the quantity alone.
    const std::optional<qint64> sem;
    const struct {
        const char *digitado;
        std::optional<qint64> embalagem;
        const char *texto;    // the field afterwards
        const char *mensagem; // empty when accepted
    } casos[] = {
        {"20", 12, "24", ""},  // 8/12 above half: up
        {"17", 12, "12", ""},  // 5/12 below half: down
        {"18", 12, "24", ""},  // exactly half: up
        {"7", 2, "8", ""},     // half of a package of 2
        {"5", 12, "12", ""},   // smaller than a package: one package
        {"12", 12, "12", ""},  // one package
        {"30", 12, "36", ""},  // 6/12: up
        {"29", 12, "24", ""},  // 5/12: down
        {"10", sem, "10", ""}, // no package
        {"10", 0, "10", ""},   // package 0 keeps the quantity
        {"10", 1, "10", ""},   // package 1 keeps the quantity
        {"1", 1, "1", ""},
        {"1.000", 12, "996", ""}, // thousands separator; 1000 mod 12 = 4
        {"1.234", sem, "1234", ""},
        {"1.234,5", sem, "1235", ""}, // shown without decimals: halves away from zero
        {"2,5", sem, "3", ""},
        {"2,4", sem, "2", ""},
        {" 15 ", sem, "15", ""},
        {"99.999", sem, "99999", ""},
        {"99.994", 10, "99990", ""},
        {"abc", sem, "1", "Qtde. inválida"},
        {"", 12, "1", "Qtde. inválida"},
        {"12.34", sem, "1", "Qtde. inválida"}, // not pt-BR: refused, not read as 1234
        {"1,2,3", sem, "1", "Qtde. inválida"},
        {"-5", sem, "1", "Qtde. inválida"},
        {"0", 12, "1", "Qtde. Inválida"},
        {"0,4", sem, "1", "Qtde. Inválida"},     // shown as 0
        {"100.000", sem, "1", "Qtde. inválida"}, // six integer digits do not fit QTDE
        {"123456", sem, "1", "Qtde. inválida"},
        {"99.995", 10, "1", "Qtde. inválida"}, // rounds up to 100 000
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.digitado << "\" embalagem "
                     << (c.embalagem ? QString::number(*c.embalagem).toStdString() : "nenhuma"));
        const Quantidade q = ConfereQuantidade(QString::fromUtf8(c.digitado), c.embalagem);
        EXPECT_EQ(q.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(q.mensagem, QString::fromUtf8(c.mensagem));
        // A quantity is present exactly when there is no message. The "1" put in the field after a
        // refusal is only text and must not come back as an accepted quantity.
        EXPECT_EQ(q.qtde.has_value(), q.mensagem.isEmpty());
        if (q.qtde) {
            EXPECT_EQ(QString::number(*q.qtde), q.texto);
        }
    }
}

// A package must be a whole number. "0" is read as 0, while empty, fractional or unreadable text
// gives no package at all. Comparing the optional directly means an unexpected empty one fails the
// test and does not throw.
TEST(ConfereQuantidade, Embalagem)
{
    EXPECT_EQ(Embalagem(QStringLiteral("12")), 12);
    EXPECT_EQ(Embalagem(QStringLiteral("1.000")), 1000);
    EXPECT_EQ(Embalagem(QStringLiteral("0")), 0);
    EXPECT_EQ(Embalagem(QString()), std::nullopt);
    EXPECT_EQ(Embalagem(QStringLiteral("2,5")), std::nullopt);
    EXPECT_EQ(Embalagem(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(ArredondaEmbalagem(20, 12), 24);
    EXPECT_EQ(ArredondaEmbalagem(17, 12), 12);
    // 5 is below half of 12 and would round down to 0; the result is raised to one package.
    EXPECT_EQ(ArredondaEmbalagem(5, 12), 12);
    EXPECT_EQ(ArredondaEmbalagem(5, std::nullopt), 5);
}

// The value is rounded together with the text: 1.234,567 yields 1234.57, so the field and the
// calculation agree. In pt-BR the point separates thousands, so "3.5" is refused and not read as
// 35. Refused text gives the same 0,00 as a typed zero; only the message tells them apart.
TEST(ConfereDesconto, Tabela)
{
    const struct {
        const char *digitado;
        const char *texto;
        double valor;
        const char *mensagem;
    } casos[] = {
        {"10", "10,00", 10, ""},
        {"3,5", "3,50", 3.5, ""},
        {"1.234,567", "1.234,57", 1234.57, ""},
        {"0", "0,00", 0, ""},
        {"abc", "0,00", 0, "Desconto inválido"},
        {"", "0,00", 0, "Desconto inválido"},
        {"3.5", "0,00", 0, "Desconto inválido"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        const CampoDesconto d = ConfereDesconto(QString::fromUtf8(c.digitado));
        EXPECT_EQ(d.texto, QString::fromUtf8(c.texto));
        EXPECT_DOUBLE_EQ(d.valor, c.valor);
        EXPECT_EQ(d.mensagem, QString::fromUtf8(c.mensagem));
    }
}

// There are two separate reasons to mark an item. A mismatch between the item's table and the
// product's promotion (table 3 without a promotion, or table 1 with one) marks it whatever the
// price, even in a sent order. Otherwise the current price, or the promotional one when there is a
// promotion, must be at least ten cents above the item's, and the order must not be sent. A price
// that fell does not mark it.
TEST(PrecoDivergente, Tabela)
{
    const struct {
        const char *caso;
        const char *status;
        double precoAtual, promocaoAtual, precoItem;
        const char *tabela;
        bool vermelho;
    } casos[] = {
        {"dez centavos exatos", "Digitado", 10.10, 0, 10.00, "1", true},
        {"nove centavos", "Digitado", 10.09, 0, 10.00, "1", false},
        // 0.30 - 0.20 is 0.09999999999999998 as doubles: still ten cents.
        {"dez centavos em binário abaixo", "Digitado", 0.30, 0, 0.20, "1", true},
        {"preço caiu", "Digitado", 9.00, 0, 10.00, "1", false},
        {"dez centavos, pedido enviado", "Enviado", 10.10, 0, 10.00, "1", false},
        {"item da promoção, produto fora dela", "Enviado", 10.00, 0, 10.00, "3", true},
        {"tabela com espaços", "Enviado", 10.00, 0, 10.00, "3 ", true},
        {"promoção: dez centavos", "Digitado", 20.00, 8.10, 8.00, "3", true},
        {"promoção: nove centavos", "Digitado", 20.00, 8.09, 8.00, "3", false},
        {"promoção: item da tabela normal", "Aprovado", 20.00, 8.00, 8.00, "1", true},
        {"promoção: dez centavos, enviado", "Enviado", 20.00, 8.10, 8.00, "3", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(PrecoDivergente(QString::fromLatin1(c.status), c.precoAtual, c.promocaoAtual, c.precoItem,
                                  QString::fromLatin1(c.tabela)),
                  c.vermelho);
    }
}
