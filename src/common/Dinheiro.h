#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Money as the customer sees it: whole cents, rounded on the decimal value with
// halves away from zero. A double such as 10.005 is stored as 10.00499...; the
// rounding works on the decimal number the double stands for (its 15
// significant digits), so 10.005 becomes 10.01 as the user expects.
//
// Amounts that go through several steps are carried as whole cents (qint64):
// the difference of two cent amounts, or a price times a share, is then exact,
// and every rounding step sees the decimal value, never binary noise.
namespace Dinheiro {

// The decimal value of `valor` (its 15 significant digits) times 10^casas,
// rounded to a whole number with halves away from zero. casas is 0 to 9;
// the result saturates at the qint64 range.
qint64 escala(double valor, int casas);

inline qint64 centavos(double valor)
{
    return escala(valor, 2);
}
inline double reais(qint64 centavos)
{
    return double(centavos) / 100.0;
}

// Two decimals and whole numbers, halves away from zero.
inline double arredonda2(double valor)
{
    return reais(centavos(valor));
}
inline double arredonda0(double valor)
{
    return double(escala(valor, 0));
}

// a × m / d rounded to a whole number with halves away from zero, exact for
// |m| and d up to 10^9 (no intermediate product beyond that range).
qint64 multiplicaDivide(qint64 a, qint64 m, qint64 d);

// One step of the discount cascade on a cent amount: round2((100 − d) × v / 100),
// the discount taken at its decimal value (up to six decimals of a percent).
// A discount of 0 or less leaves the amount as it is.
qint64 aplicaDesconto(qint64 centavos, double desconto);

// The cascade: every discount above 0, in order, each step rounded to cents.
qint64 cascata(qint64 centavos, const std::array<double, 7> &descontos);
// The same on a price in reais (first brought to whole cents).
double precoLiquido(double preco, const std::array<double, 7> &descontos);

// pt-BR text of an amount in cents: "1.234,56" (milhares) or "1234,56".
QString texto(qint64 centavos, bool milhares = true);
// pt-BR text of a whole number: "1.234" or "1234".
QString textoInteiro(qint64 valor, bool milhares = true);

} // namespace Dinheiro
