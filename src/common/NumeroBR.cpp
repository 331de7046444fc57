#include "common/NumeroBR.h"

#include <cmath>

namespace NumeroBR {

std::optional<double> le(const QString &texto)
{
    const QString t = texto.trimmed();
    QByteArray c; // the same number in C notation, for the conversion
    c.reserve(t.size());
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (t[i] == QLatin1Char('-'))
            c += '-';
        ++i;
    }
    // Integer part: digits, or groups "d{1,3}(.ddd)*" when dots are used.
    int digitosInteiros = 0;
    int grupo = 0; // digits since the last dot
    bool comPontos = false;
    QChar primeiro; // first integer digit: "0.500" is no grouping
    for (; i < t.size() && t[i] != QLatin1Char(','); ++i) {
        const QChar ch = t[i];
        if (ch == QLatin1Char('.')) {
            if (grupo == 0 || (comPontos && grupo != 3) || (!comPontos && grupo > 3) ||
                primeiro == QLatin1Char('0'))
                return std::nullopt;
            comPontos = true;
            grupo = 0;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            if (digitosInteiros == 0)
                primeiro = ch;
            c += char(ch.unicode());
            ++grupo;
            ++digitosInteiros;
        } else {
            return std::nullopt;
        }
    }
    if (comPontos && grupo != 3)
        return std::nullopt;
    int digitosFracao = 0;
    if (i < t.size()) { // the comma
        c += '.';
        for (++i; i < t.size(); ++i) {
            const QChar ch = t[i];
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return std::nullopt;
            c += char(ch.unicode());
            ++digitosFracao;
        }
        if (digitosFracao == 0)
            return std::nullopt;
    }
    if (digitosInteiros + digitosFracao == 0)
        return std::nullopt;
    bool ok = false;
    const double v = c.toDouble(&ok); // C notation whatever the process locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> leInteiro(const QString &texto)
{
    const auto v = le(texto);
    if (!v || *v != std::trunc(*v) || std::fabs(*v) >= 9e15)
        return std::nullopt;
    return qint64(*v);
}

} // namespace NumeroBR
