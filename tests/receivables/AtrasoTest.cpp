#include "receivables/Atraso.h"
#include "receivables/ModeloTitulos.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>

namespace {

QDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, mi, s, ms));
}

struct CasoAtraso {
    const char *nome;
    QDateTime referencia, vencimento;
    qint64 esperado;
};

// Due dates stored at midnight, read in the morning and in the afternoon;
// exact halves of both signs and the instant before them.
TEST(Atraso, DiasArredondadosComMeiosParaLongeDoZero)
{
    const QDateTime hoje = dh(2026, 5, 20);
    const CasoAtraso casos[] = {
        {"vence hoje, de manhã", dh(2026, 5, 20, 9), hoje, 0},
        {"vence hoje, à tarde", dh(2026, 5, 20, 15), hoje, 1},
        {"venceu ontem, de manhã", dh(2026, 5, 20, 9), dh(2026, 5, 19), 1},
        {"venceu ontem, à tarde", dh(2026, 5, 20, 15), dh(2026, 5, 19), 2},
        {"vence em três dias, de manhã", dh(2026, 5, 20, 9), dh(2026, 5, 23), -3},
        {"meio-dia exato do vencimento", dh(2026, 5, 20, 12), hoje, 1},
        {"um segundo antes do meio-dia", dh(2026, 5, 20, 11, 59, 59), hoje, 0},
        {"meio dia antes do vencimento", dh(2026, 5, 19, 12), hoje, -1},
        {"um segundo depois de meio dia antes", dh(2026, 5, 19, 12, 0, 1), hoje, 0},
        {"dois dias e meio", dh(2026, 5, 22, 12), hoje, 3},
        {"dois dias e meio antes", dh(2026, 5, 17, 12), hoje, -3},
        {"um milissegundo antes de dois e meio", dh(2026, 5, 22, 11, 59, 59, 999), hoje, 2},
        {"vencimento com hora", dh(2026, 5, 20, 18), dh(2026, 5, 20, 6), 1},
        {"virada de ano", dh(2027, 1, 1, 8), dh(2026, 12, 31), 1},
    };
    for (const auto &c : casos) {
        const auto dias = diasAtraso(c.referencia, c.vencimento);
        ASSERT_TRUE(dias.has_value()) << c.nome;
        EXPECT_EQ(*dias, c.esperado) << c.nome;
    }
    EXPECT_FALSE(diasAtraso(hoje, QDateTime()).has_value());
}

// Berlin moves its clocks on 31 Mar 2024 at 02:00: noon of that day is only
// 11 hours after midnight, yet the stored values say half a day.
TEST(Atraso, MudancaDeHorarioDeVeraoNaoConta)
{
    const QByteArray antes = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDateTime meiaNoite = dh(2024, 3, 31);
    const QDateTime meioDia = dh(2024, 3, 31, 12);
    ASSERT_EQ(meiaNoite.secsTo(meioDia), 11 * 3600); // the zone is in force
    EXPECT_EQ(diasAtraso(meioDia, meiaNoite), 1);
    EXPECT_EQ(diasAtraso(dh(2024, 3, 31, 11, 59, 59), meiaNoite), 0);
    EXPECT_EQ(diasAtraso(dh(2024, 4, 2), dh(2024, 3, 30)), 3);
    EXPECT_EQ(diasAtraso(dh(2024, 10, 27, 12), dh(2024, 10, 27)), 1); // and back in autumn
    if (antes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
}

TEST(Atraso, LinhaDoTotal)
{
    EXPECT_EQ(textoTotalTitulos(110055, 3), "Total: R$ 1.100,55 (3 títulos)");
    EXPECT_EQ(textoTotalTitulos(1999, 1), "Total: R$ 19,99 (1 título)");
    EXPECT_EQ(textoTotalTitulos(0, 0), "Total: R$ 0,00 (0 títulos)");
}

} // namespace
