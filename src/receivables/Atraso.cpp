#include "receivables/Atraso.h"

namespace {

constexpr qint64 kMsDia = 24 * 60 * 60 * 1000;

// Milliseconds of the wall-clock value from a fixed origin, free of any time zone.
qint64 relogio(const QDateTime &d)
{
    return d.date().toJulianDay() * kMsDia + d.time().msecsSinceStartOfDay();
}

} // namespace

std::optional<qint64> diasAtraso(const QDateTime &referencia, const QDateTime &vencimento)
{
    if (!referencia.isValid() || !vencimento.isValid())
        return std::nullopt;
    const qint64 ms = relogio(referencia) - relogio(vencimento);
    // Whole milliseconds: half a day is exact, never a binary fraction.
    if (ms >= 0)
        return (ms + kMsDia / 2) / kMsDia;
    return -((-ms + kMsDia / 2) / kMsDia);
}
