/*
 * Covers small helpers that split, repeat and strip text, and those that create and detect
 * folders.
 */
#include "common/Funcoes_f.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A maximo of 0 sets no limit; with 2, "30/60/90" gives "30" and "60" and the rest is dropped, not
// joined to the last piece. Empty pieces are kept, so empty text gives one empty piece.
struct CasoDivide {
    const char *texto;
    int maximo;
    QStringList esperado;
};

class DivideTexto : public ::testing::TestWithParam<CasoDivide> {};

TEST_P(DivideTexto, SeparaPelasBarras)
{
    const auto &caso = GetParam();
    EXPECT_EQ(Divide(QString::fromUtf8(caso.texto), QLatin1Char('/'), caso.maximo), caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, DivideTexto,
                         ::testing::Values(CasoDivide{"30/60/90", 0, {"30", "60", "90"}},
                                           CasoDivide{"30//90", 0, {"30", "", "90"}},
                                           CasoDivide{"30/60/", 0, {"30", "60", ""}},
                                           CasoDivide{"30/60/90", 2, {"30", "60"}}, CasoDivide{"", 0, {""}},
                                           CasoDivide{"28", 1, {"28"}}));

TEST(Texto, ReplicaETiraPonto)
{
    EXPECT_EQ(Replica("0", 5), "00000");
    EXPECT_EQ(Replica("0", 0), "");
    // A negative count gives empty text, like zero.
    EXPECT_EQ(Replica("ab", -2), "");
    EXPECT_EQ(TiraPonto("1.234.567,89"), "1234567,89");
    EXPECT_EQ(TiraPonto("..."), "");
}

TEST(Pastas, CriaDiretorioCriaOsPaisEExisteDiretorioVe)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/a/b/c";
    EXPECT_FALSE(ExisteDiretorio(pasta));
    EXPECT_TRUE(CriaDiretorio(pasta));
    EXPECT_TRUE(ExisteDiretorio(pasta));
    // Creating a folder that already exists counts as success, so callers need no check
    // beforehand.
    EXPECT_TRUE(CriaDiretorio(pasta));
}

} // namespace
