/*
 * Specifies a strict reader of Brazilian numbers: a comma for decimals, and dots only between
 * correct groups of three digits. Text that breaks the rules yields no value at all, so callers
 * can tell a refusal from a real zero.
 */
#include "common/NumeroBR.h"

#include <gtest/gtest.h>

TEST(NumeroBR, Estrito)
{
    const struct {
        const char *texto;
        std::optional<double> valor;
    } casos[] = {
        {"1", 1},
        {"1234", 1234},
        {"1.234", 1234},
        {"1.234,5", 1234.5},
        {"12.345.678,90", 12345678.9},
        {"0,75", 0.75},
        {",5", 0.5},
        {"-3,5", -3.5},
        {"+2", 2},
        {" 15 ", 15},
        {"007", 7},
        // Refused, never read as a silent 0 or with the dots dropped.
        {"", {}},
        {"  ", {}},
        {"abc", {}},
        {"12.34", {}}, // English decimals
        {"1.2345", {}},
        {"1234.567", {}},
        {".123", {}},
        {"1..234", {}},
        {"1.234.", {}},
        {"0.500", {}},
        {"1,2,3", {}},
        {"1,", {}},
        {",", {}},
        {"-", {}},
        {"1 234", {}},
        {"1e5", {}},
        {"R$ 5", {}},
        {"5%", {}},
        {"1.234,5.0", {}},
    };
    // An empty {} in the table is an optional without a value, so a result of 0 would fail there.
    for (const auto &c : casos)
        EXPECT_EQ(NumeroBR::le(QString::fromUtf8(c.texto)), c.valor) << '"' << c.texto << '"';
}

TEST(NumeroBR, Inteiro)
{
    EXPECT_EQ(NumeroBR::leInteiro(QStringLiteral("1.000")), 1000);
    // A zero fraction still counts as whole; "12,5" is refused, not rounded.
    EXPECT_EQ(NumeroBR::leInteiro(QStringLiteral("12,0")), 12);
    EXPECT_EQ(NumeroBR::leInteiro(QStringLiteral("12,5")), std::nullopt);
    EXPECT_EQ(NumeroBR::leInteiro(QStringLiteral("x")), std::nullopt);
}
