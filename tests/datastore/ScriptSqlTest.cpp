/*
 * Checks how a script is cut into single statements: the comment, the blank line and the SET TERM
 * lines are dropped, and a semicolon inside quotes cuts nothing.
 */
#include "datastore/ScriptSql.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptSql, DivideComandosComTerminadorTrocadoParaCorposDeGatilho)
{
    const QString script = "-- comentário\n"
                           "CREATE TABLE A (X INTEGER);\n"
                           "\n"
                           "INSERT INTO A VALUES (1);\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER T FOR A BEFORE INSERT AS\n"
                           "BEGIN\n"
                           "  NEW.X = 2;\n"
                           "END^\n"
                           "SET TERM ; ^\n"
                           "INSERT INTO A VALUES ('texto; com ponto e vírgula no meio');\n"
                           "COMMIT;\n";
    const QStringList comandos = ScriptSql::divide(script);
    ASSERT_EQ(comandos.size(), 5);
    EXPECT_EQ(comandos[0], "CREATE TABLE A (X INTEGER)");
    // Between the two SET TERM lines ^ ends a statement, so the semicolon after NEW.X = 2 stays in
    // the body and the trigger comes back whole, without its ^.
    EXPECT_EQ(comandos[2], "CREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 2;\nEND");
    EXPECT_EQ(comandos[3], "INSERT INTO A VALUES ('texto; com ponto e vírgula no meio')");
    EXPECT_EQ(comandos[4], "COMMIT");
}

} // namespace
