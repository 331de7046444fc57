/*
 * Pins down money arithmetic in whole cents: converting doubles, scaling integers, chaining
 * discounts and formatting Brazilian text. Halves round away from zero, judged on the decimal
 * value a user typed and not on the nearest binary double. The discount tests build on that rule,
 * since rounding at each step changes the final cent.
 */
#include "common/Dinheiro.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures: gtest prints a QString as its bytes otherwise.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

#include <limits>

using namespace Dinheiro;

TEST(Dinheiro, CentavosNoValorDecimal)
{
    const struct {
        double valor;
        qint64 centavos;
    } casos[] = {
        {10.005, 1001}, // 10.00499... as a double
        {1.005, 101},   // 1.00499...
        {2.675, 268},   // 2.67499...
        {-2.675, -268}, // halves away from zero on both sides
        {0.285, 29},    // 0.285 * 100 is 28.499999999999996
        {5.025, 503},    {5.0249, 502}, {5.0251, 503},
        {0.125, 13}, // an exact binary half
        {-0.125, -13},   {0, 0},        {1234567.895, 123456790},
        {0.1 + 0.2, 30}, // binary noise far from a half
        {-0.004, 0},
    };
    // Plain rounding of value * 100 would fail here: 0.285 gives 28.499999999999996, hence 28 and
    // not 29.
    for (const auto &c : casos) {
        EXPECT_EQ(centavos(c.valor), c.centavos) << c.valor;
        EXPECT_DOUBLE_EQ(arredonda2(c.valor), c.centavos / 100.0) << c.valor;
    }
    EXPECT_EQ(arredonda0(2.5), 3);
    EXPECT_EQ(arredonda0(-2.5), -3);
    EXPECT_EQ(arredonda0(14.499999999999998), 15); // 0.58 * 25 as doubles: the decimal value is 14.5
    EXPECT_EQ(arredonda0(14.4999), 14);
    EXPECT_EQ(escala(3.5, 6), 3500000);
    EXPECT_EQ(escala(33.3333333, 6), 33333333);
    // Input with no usable integer still gives a defined result: NaN becomes 0 and an overflow
    // stops at the largest qint64.
    EXPECT_EQ(escala(std::numeric_limits<double>::quiet_NaN(), 2), 0);
    EXPECT_EQ(escala(1e300, 2), std::numeric_limits<qint64>::max());
}

TEST(Dinheiro, MultiplicaDivideArredondaMeioParaLonge)
{
    EXPECT_EQ(multiplicaDivide(25, 58, 100), 15); // 14.5
    EXPECT_EQ(multiplicaDivide(25, 57, 100), 14); // 14.25
    EXPECT_EQ(multiplicaDivide(-25, 58, 100), -15);
    EXPECT_EQ(multiplicaDivide(1901, 1, 2), 951);
    // The product is about 1e20, beyond qint64, although the quotient fits; the intermediate needs
    // a wider type.
    EXPECT_EQ(multiplicaDivide(1000000000000LL, 99999999, 100000000), 999999990000LL);
    // A zero divisor yields 0 and does not raise.
    EXPECT_EQ(multiplicaDivide(7, 1, 0), 0);
}

TEST(Dinheiro, CascataArredondadaACadaPasso)
{
    EXPECT_EQ(cascata(10000, {10, 5, 0, 0, 0, 0, 0}), 8550);    // 90.00 then 85.50
    EXPECT_EQ(cascata(1005, {50, 0, 0, 0, 0, 0, 0}), 503);      // 5.025
    // 47158.5 becomes 47159, 23579.5 becomes 23580, and the last half is exactly 11790.
    EXPECT_EQ(cascata(94317, {50, 50, 50, 0, 0, 0, 0}), 11790); // a half cent at each step
    EXPECT_EQ(cascata(10000, {-5, 0, 10, 0, 0, 0, 0}), 9000);   // 0 or less is skipped
    EXPECT_EQ(cascata(3333, {33.33, 0, 0, 0, 0, 0, 0}), 2222);
    EXPECT_EQ(cascata(10000, {0.005, 0, 0, 0, 0, 0, 0}), 10000); // 99.995 -> 100.00
    EXPECT_EQ(cascata(10000, {0.015, 0, 0, 0, 0, 0, 0}), 9999);  // 99.985 -> 99.99
    // In cents: 72898, then 67430.65 to 67431, then 33715.5 to 33716. Rounding only at the end
    // would give 337.15.
    EXPECT_DOUBLE_EQ(precoLiquido(833.12, {12.5, 7.5, 50, 0, 0, 0, 0}), 337.16);
    EXPECT_EQ(aplicaDesconto(955, 10), 860); // 8.595
}

TEST(Dinheiro, Textos)
{
    EXPECT_EQ(texto(0), QStringLiteral("0,00"));
    EXPECT_EQ(texto(5), QStringLiteral("0,05"));
    EXPECT_EQ(texto(123456), QStringLiteral("1.234,56"));
    EXPECT_EQ(texto(123456, false), QStringLiteral("1234,56"));
    EXPECT_EQ(texto(-123456789), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(texto(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(textoInteiro(1000), QStringLiteral("1.000"));
    EXPECT_EQ(textoInteiro(999), QStringLiteral("999"));
    EXPECT_EQ(textoInteiro(1234567, false), QStringLiteral("1234567"));
    EXPECT_EQ(textoInteiro(-1000), QStringLiteral("-1.000"));
    // The smallest qint64 has no positive counterpart, so formatting by negating first would
    // overflow.
    EXPECT_EQ(textoInteiro(std::numeric_limits<qint64>::min(), false),
              QStringLiteral("-9223372036854775808"));
}
