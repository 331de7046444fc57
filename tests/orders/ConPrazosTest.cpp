/*
 * Checks which payment terms are offered for an order total and which one the picker hands back.
 * SetUp fills PRAZOS in the fixture's database; prazosParaTotal is then asked directly at the
 * edges of the ranges, and TConPrazos dialogs are filled and closed to read their choice.
 */
#include "orders/ConPrazos_f.h"
#include "orders/PedidoFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class PrazosTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto prazo = [this](double n, const char *prazos, double inicial, double final) {
            f.executa(
                "INSERT INTO PRAZOS (PRAZO, PRAZOS, VALOR_INICIAL, VALOR_FINAL) VALUES (:N, :T, :I, :F)",
                {{"N", n}, {"T", QString(prazos)}, {"I", inicial}, {"F", final}});
        };
        prazo(1, "28", 0, 0);
        prazo(2, "28/56", 0.01, 500);
        prazo(3, "28/56/84", 500.01, 1000);
        prazo(4, "AV", 0, 100000);
        prazo(5, "30/60/90/AV", 0, 1000);
    }
    static QStringList prazos(double total)
    {
        QStringList r;
        for (const PrazoPagamento &p : prazosParaTotal(total, total))
            r << p.prazos;
        return r;
    }
    PedidoFixture f;
};

TEST_F(PrazosTeste, FaixasNasBordasMaiorFaixaPrimeiroSemAVista)
{
    // A term is offered from VALOR_INICIAL upwards and stays on offer above VALOR_FINAL: 5000
    // still gets 28/56/84, whose range ends at 1000. The two rows containing AV stay out even at
    // 500, which lies inside both their ranges.
    const std::vector<std::pair<double, QStringList>> casos = {
        {0, {"28"}},
        {0.01, {"28/56", "28"}},
        {500, {"28/56", "28"}},
        {500.01, {"28/56/84", "28/56", "28"}},
        {1000, {"28/56/84", "28/56", "28"}},
        {5000, {"28/56/84", "28/56", "28"}},
    };
    for (const auto &[total, esperado] : casos)
        EXPECT_EQ(prazos(total), esperado) << total;
}

// Whatever way the picker closes, the terms of its current row go back.
TEST_F(PrazosTeste, FecharEntregaOPrazoDaLinhaAtual)
{
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        TConPrazos dlg;
        // Both values go in before AbreqrGrid1 fills the grid; 600 puts 28/56/84, which starts at
        // 500.01, on the first row.
        dlg.Valor = 600;
        dlg.Valor2 = 600;
        dlg.AbreqrGrid1();
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key(tecla));
        EXPECT_EQ(dlg.prazosEscolhidos(), "28/56/84");
    }
    TConPrazos vazio;
    // -1 lies below every VALOR_INICIAL, so there is no row to hand back.
    vazio.Valor = -1;
    vazio.Valor2 = -1;
    vazio.AbreqrGrid1();
    vazio.show();
    vazio.close();
    EXPECT_EQ(vazio.prazosEscolhidos(), "");
}

} // namespace
