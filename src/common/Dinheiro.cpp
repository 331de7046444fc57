#include "common/Dinheiro.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Dinheiro {

namespace {

constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();

constexpr qint64 potencia10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

qint64 comSinal(bool negativo, qint64 v)
{
    return negativo ? -v : v;
}

// The slow, exact path: write the double with 15 significant digits (the
// decimal value it stands for) and round that digit string.
qint64 escalaDecimal(double valor, int casas)
{
    char texto[64];
    const auto r = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::scientific, 14);
    const char *p = texto;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    qint64 mantissa = 0; // 15 digits, below 10^15
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    int expoente = 0;
    if (p < r.ptr) {
        const char *e = p + 1;
        if (e < r.ptr && *e == '+') // from_chars takes a minus sign only
            ++e;
        std::from_chars(e, r.ptr, expoente);
    }

    const int deslocamento = expoente - 14 + casas;
    if (deslocamento >= 0) {
        qint64 v = mantissa;
        for (int i = 0; i < deslocamento; ++i) {
            if (v > kMaximo / 10)
                return comSinal(negativo, kMaximo);
            v *= 10;
        }
        return comSinal(negativo, v);
    }
    if (-deslocamento > 18)
        return 0; // below 10^-3 of a unit: 0 either way
    const qint64 divisor = potencia10(-deslocamento);
    qint64 v = mantissa / divisor;
    if (2 * (mantissa % divisor) >= divisor)
        ++v; // half away from zero
    return comSinal(negativo, v);
}

} // namespace

qint64 escala(double valor, int casas)
{
    static constexpr double potencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (!std::isfinite(valor) || casas < 0 || casas > 9)
        return 0;
    const double x = valor * potencias[casas];
    if (std::fabs(x) >= 9.2e18)
        return x < 0 ? -kMaximo : kMaximo;
    // Fast path: where the binary product is clearly off a half, the decimal
    // value (within a few units of the 15th digit) rounds the same way.
    const double fracao = std::fabs(x - std::trunc(x));
    if (std::fabs(fracao - 0.5) > 1e-13 * std::fabs(x) + 1e-300)
        return std::llround(x);
    return escalaDecimal(valor, casas);
}

qint64 multiplicaDivide(qint64 a, qint64 m, qint64 d)
{
    const bool negativo = ((a < 0) != (m < 0)) != (d < 0);
    a = a < 0 ? -a : a;
    m = m < 0 ? -m : m;
    d = d < 0 ? -d : d;
    if (d == 0)
        return 0;
    // a × m / d = (a div d) × m + (a mod d) × m / d, every product in range.
    const qint64 resto = a % d;
    qint64 v = (a / d) * m + (resto * m) / d;
    if (2 * ((resto * m) % d) >= d)
        ++v;
    return comSinal(negativo, v);
}

qint64 aplicaDesconto(qint64 centavos, double desconto)
{
    if (!(desconto > 0))
        return centavos;
    constexpr qint64 cem = 100'000'000; // 100 % in millionths of a percent
    return multiplicaDivide(centavos, cem - escala(desconto, 6), cem);
}

qint64 cascata(qint64 centavos, const std::array<double, 7> &descontos)
{
    for (double d : descontos)
        centavos = aplicaDesconto(centavos, d);
    return centavos;
}

double precoLiquido(double preco, const std::array<double, 7> &descontos)
{
    return reais(cascata(centavos(preco), descontos));
}

QString textoInteiro(qint64 valor, bool milhares)
{
    const bool negativo = valor < 0;
    // Work on the unsigned magnitude: -INT64_MIN does not fit a qint64.
    quint64 v = negativo ? quint64(0) - quint64(valor) : quint64(valor);
    char buffer[40];
    char *p = buffer + sizeof buffer;
    int digitos = 0;
    do {
        if (milhares && digitos > 0 && digitos % 3 == 0)
            *--p = '.';
        *--p = char('0' + v % 10);
        v /= 10;
        ++digitos;
    } while (v);
    if (negativo)
        *--p = '-';
    return QString::fromLatin1(p, int(buffer + sizeof buffer - p));
}

QString texto(qint64 centavos, bool milhares)
{
    const bool negativo = centavos < 0;
    const quint64 v = negativo ? quint64(0) - quint64(centavos) : quint64(centavos);
    QString t = textoInteiro(qint64(v / 100), milhares);
    t += QLatin1Char(',');
    t += QLatin1Char(char('0' + (v % 100) / 10));
    t += QLatin1Char(char('0' + v % 10));
    if (negativo)
        t.prepend(QLatin1Char('-'));
    return t;
}

} // namespace Dinheiro
