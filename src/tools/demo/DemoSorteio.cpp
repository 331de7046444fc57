/*
 * Rounds amounts and turns UTF-8 literals into Qt strings and lists.
 */
#include "tools/demo/DemoSorteio.h"

#include <cmath>

namespace DemoDistribuidor {

double arredonda(double valor, int casas)
{
    const double fator = std::pow(10.0, casas);
    return std::round(valor * fator) / fator;
}

QString texto(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList opcoes(const char *utf8)
{
    const QString todas = texto(utf8);
    // Splitting an empty string would give one empty entry instead of none.
    return todas.isEmpty() ? QStringList() : todas.split(QLatin1Char('|'));
}

} // namespace DemoDistribuidor
