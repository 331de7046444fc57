/*
 * Checks that the application-wide state is split into four independent groups behind one shared
 * instance. Assigning a freshly built group resets the values the test reads directly from the
 * instance, which shows that both ways of access reach the same storage.
 */
#include "common/Globais.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each concern of the globals goes back to its start on its own (a logout,
// a test's fresh state) and leaves the others as they were.
TEST(Globais, CadaAssuntoVoltaAoInicioSemMexerNosOutros)
{
    Globais &g = Globais::instancia();
    const struct {
        const char *nome;
        std::function<void()> reinicia;
    } casos[] = {
        {"sessão", [&] { g.sessao() = SessaoCliente{}; }},
        {"empresa", [&] { g.empresa() = EmpresaDistribuidora{}; }},
        {"locais", [&] { g.locais() = LocaisInstalacao{}; }},
        {"aparência", [&] { g.aparencia() = Aparencia{}; }},
    };
    // One value per group is set again in each round, because the round before emptied one; then
    // only the reset group's value may differ.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        g.xCodigoCliente = 7;
        g.xEmpresaNome = QStringLiteral("DUNAVEL");
        g.xPastaSistema = QStringLiteral("/opt/quillmar/");
        g.xFormatoCli = QStringLiteral("000000");
        caso.reinicia();
        const QString nome = QString::fromUtf8(caso.nome);
        EXPECT_EQ(g.xCodigoCliente, nome == "sessão" ? 0 : 7);
        EXPECT_EQ(g.xEmpresaNome, nome == "empresa" ? QString() : QStringLiteral("DUNAVEL"));
        EXPECT_EQ(g.xPastaSistema, nome == "locais" ? QString() : QStringLiteral("/opt/quillmar/"));
        EXPECT_EQ(g.xFormatoCli, nome == "aparência" ? QString() : QStringLiteral("000000"));
    }
    // The instance outlives this test, so the sample values must not reach the tests that follow.
    g.sessao() = SessaoCliente{};
    g.empresa() = EmpresaDistribuidora{};
    g.locais() = LocaisInstalacao{};
    g.aparencia() = Aparencia{};
}

} // namespace
