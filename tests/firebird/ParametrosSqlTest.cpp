/*
 * Checks that Fb::traduzParametros replaces each :NAME parameter with a question mark and returns
 * the names in the order of those marks. Colons inside literals, quoted identifiers and comments
 * must survive untouched, as must the bodies of triggers, functions, procedures and blocks, where
 * a colon marks a local variable. Each table row becomes a test of its own, run by one shared
 * body.
 */
#include "platform/firebird/ParametrosSql.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // or underscores, as GoogleTest requires.
    const char *nome;
    QString sql;
    QString esperado;
    // One entry per question mark, not per distinct name: nomeRepetido expects PEDIDO twice, then
    // Outro, so values can be bound by position.
    QStringList nomes;
};

class ParametrosSqlTest : public ::testing::TestWithParam<Caso> {};

TEST_P(ParametrosSqlTest, TraduzNomesParaInterrogacoes)
{
    const Caso &c = GetParam();
    const Fb::SqlTraduzido t = Fb::traduzParametros(c.sql);
    // Compared as std::string so that a failure prints readable SQL.
    EXPECT_EQ(t.sql.toStdString(), c.esperado.toStdString());
    EXPECT_EQ(t.nomes, c.nomes);
}

// In blocoComEntrada only the two :PEDIDO input values become marks, while :P and :Q after AS
// stay. TRIGGERS_LOG shows that a table name containing the keyword does not switch translation
// off, and an unclosed literal runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParametrosSqlTest,
    ::testing::Values(
        Caso{"simples",
             "SELECT * FROM T WHERE A = :A AND B = :Bx_1",
             "SELECT * FROM T WHERE A = ? AND B = ?",
             {"A", "Bx_1"}},
        Caso{"nomeRepetido",
             "UPDATE P SET X = :PEDIDO WHERE Y = :PEDIDO OR Z=:Outro",
             "UPDATE P SET X = ? WHERE Y = ? OR Z=?",
             {"PEDIDO", "PEDIDO", "Outro"}},
        Caso{"literal",
             "SELECT ':NAO', 'it''s :nao' FROM T WHERE A = :SIM",
             "SELECT ':NAO', 'it''s :nao' FROM T WHERE A = ?",
             {"SIM"}},
        Caso{"nomeEntreAspas",
             "SELECT \"A:B\" FROM T WHERE C = :C",
             "SELECT \"A:B\" FROM T WHERE C = ?",
             {"C"}},
        Caso{"comentarios",
             "SELECT 1 -- :NAO\nFROM T /* :NAO\n :NAO */ WHERE A = :A",
             "SELECT 1 -- :NAO\nFROM T /* :NAO\n :NAO */ WHERE A = ?",
             {"A"}},
        Caso{"horaNaoEhParametro",
             "SELECT '10:30' FROM T WHERE H = :H",
             "SELECT '10:30' FROM T WHERE H = ?",
             {"H"}},
        Caso{"doisPontosSozinho", "SELECT A : B FROM T", "SELECT A : B FROM T", {}},
        Caso{"gatilho",
             "CREATE OR ALTER TRIGGER TG FOR T BEFORE INSERT AS BEGIN NEW.A = :X; END",
             "CREATE OR ALTER TRIGGER TG FOR T BEFORE INSERT AS BEGIN NEW.A = :X; END",
             {}},
        Caso{
            "funcao",
            "CREATE FUNCTION F(A INTEGER) RETURNS INTEGER AS DECLARE V INTEGER; BEGIN V = :A; RETURN :V; END",
            "CREATE FUNCTION F(A INTEGER) RETURNS INTEGER AS DECLARE V INTEGER; BEGIN V = :A; RETURN :V; END",
            {}},
        Caso{"procedimentoRecriado",
             "RECREATE PROCEDURE P AS DECLARE X INT; BEGIN SELECT 1 FROM T INTO :X; END",
             "RECREATE PROCEDURE P AS DECLARE X INT; BEGIN SELECT 1 FROM T INTO :X; END",
             {}},
        Caso{"blocoComEntrada",
             "EXECUTE BLOCK (P INTEGER = :PEDIDO, Q INTEGER = :PEDIDO) RETURNS (R INTEGER) AS BEGIN R = :P + "
             ":Q; "
             "SUSPEND; END",
             "EXECUTE BLOCK (P INTEGER = ?, Q INTEGER = ?) RETURNS (R INTEGER) AS BEGIN R = :P + :Q; "
             "SUSPEND; END",
             {"PEDIDO", "PEDIDO"}},
        Caso{"blocoComentadoAntes",
             "/* :NAO */ EXECUTE BLOCK AS DECLARE X INT = 1; BEGIN X = :X; END",
             "/* :NAO */ EXECUTE BLOCK AS DECLARE X INT = 1; BEGIN X = :X; END",
             {}},
        Caso{"tabelaChamadaTrigger",
             "INSERT INTO TRIGGERS_LOG (A) VALUES (:A)",
             "INSERT INTO TRIGGERS_LOG (A) VALUES (?)",
             {"A"}},
        Caso{"literalNaoFechado", "SELECT 'abc :X", "SELECT 'abc :X", {}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

} // namespace
