/*
 * Calculates an order line without touching database or windows: it reads the billing code, splits
 * price or quantity between the NF and OS parts, loads and checks discounts, and tests typed
 * quantities. The functions share no state; results travel in the returned structures, and a
 * refused entry carries its message there. Money is brought to whole cents before it is split or
 * compared, so results do not hang on how a double happens to round.
 */
#include "orders/CalculoPedido.h"

#include "common/Dinheiro.h"
#include "common/NumeroBR.h"

#include <cmath>

namespace CalculoPedido {

// ---------------------------------------------------------------- billing code

namespace {

// Two digits as a number; -1 when either is not a digit.
int doisDigitos(QChar a, QChar b)
{
    // isDigit also accepts digits of other scripts, whose codes lie above '9'; the subtraction
    // below works only for ASCII ones.
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9')
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

} // namespace

std::optional<CodigoFaturamento> CodigoFaturamento::le(const QString &codigo)
{
    // These two are read first because their shares add up to 0 and would fail the test for 100
    // below.
    if (codigo == QLatin1String("10000"))
        return CodigoFaturamento{Divisao::TudoNF, 0};
    if (codigo == QLatin1String("00000"))
        return CodigoFaturamento{Divisao::TudoOS, 0};
    if (codigo.size() < 5)
        return std::nullopt;
    // "14060" divides the price with 40 for NF and 60 for OS, "04060" the quantity. Two digits
    // reach 99 at most, so both shares lie between 1 and 99 here. Characters after the fifth are
    // ignored.
    const QChar t = codigo.at(0);
    if (t != QLatin1Char('0') && t != QLatin1Char('1'))
        return std::nullopt;
    const int nf = doisDigitos(codigo.at(1), codigo.at(2));
    const int os = doisDigitos(codigo.at(3), codigo.at(4));
    if (nf < 0 || os < 0 || nf + os != 100)
        return std::nullopt;
    return CodigoFaturamento{t == QLatin1Char('1') ? Divisao::Preco : Divisao::Quantidade, os};
}

// ------------------------------------------------------------------ line price

double PrecoItem::precoNF() const
{
    return Dinheiro::reais(centavosNF);
}
double PrecoItem::precoOS() const
{
    return Dinheiro::reais(centavosOS);
}
QString PrecoItem::liquidoTexto() const
{
    return Dinheiro::texto(liquidoCentavos);
}

// Yields unit prices and quantities of both parts, then the net price per piece over the two
// together. Parts that the division does not use are left as the result was created.
PrecoItem CalculaPrecoItem(const Linha &linha, const CodigoFaturamento &codigo)
{
    using Divisao = CodigoFaturamento::Divisao;
    const qint64 g = Dinheiro::centavos(linha.preco);
    const double qtde = linha.qtde;
    const int p = codigo.percentualOS;

    PrecoItem r;
    switch (codigo.divisao) {
    case Divisao::TudoOS:
        r.centavosOS = Dinheiro::cascata(g, linha.descontos.os);
        r.qtdeOS = qtde;
        break;
    case Divisao::TudoNF:
        r.centavosNF = Dinheiro::cascata(g, linha.descontos.nf);
        r.qtdeNF = qtde;
        break;
    case Divisao::Preco: {
        // With g = 999, P = 50 and no discounts, the NF share of 499.5 goes up to 500 and the OS
        // starts from 499, so the two still make 999. Each part then takes its own discounts.
        const qint64 n = Dinheiro::cascata(g, linha.descontos.nf);
        r.centavosNF = Dinheiro::multiplicaDivide(n, 100 - p, 100);
        // The OS part of the gross price is what the NF share leaves of it,
        // a difference of two cent amounts, exact in whole cents.
        const qint64 baseOS = g - Dinheiro::multiplicaDivide(g, 100 - p, 100);
        r.centavosOS = Dinheiro::cascata(baseOS, linha.descontos.os);
        r.qtdeNF = r.qtdeOS = qtde;
        break;
    }
    case Divisao::Quantidade: {
        r.centavosNF = Dinheiro::cascata(g, linha.descontos.nf);
        r.centavosOS = Dinheiro::cascata(g, linha.descontos.os);
        // q × (100 − P) / 100 on exact values: 25 × 58 / 100 is 14.5 and goes
        // up, though 0.58 × 25 is 14.4999... as doubles.
        const qint64 q = Dinheiro::escala(qtde, 0);
        r.qtdeNF = double(Dinheiro::multiplicaDivide(q, 100 - p, 100));
        // The OS takes what is left, so the parts add up to the quantity: 25 with P = 42 gives 15
        // and 10.
        r.qtdeOS = qtde - r.qtdeNF;
        break;
    }
    }

    // Must come before the divisions by `qtde` below.
    if (qtde == 0)
        return r; // no quantity typed yet: the net price stays 0,00
    // Whole quantities are calculated in integers. The limit keeps the casts to qint64 in range,
    // and a whole NF part of a whole quantity leaves a whole OS part.
    const bool inteiras =
        qtde == std::trunc(qtde) && std::fabs(qtde) <= 1e9 && r.qtdeNF == std::trunc(r.qtdeNF);
    if (inteiras) {
        const qint64 total = qint64(r.qtdeNF) * r.centavosNF + qint64(r.qtdeOS) * r.centavosOS;
        r.liquido = double(total) / qtde / 100.0;
        // Rounded from the exact total and not from `liquido`: 1000 cents over 3 pieces give 333.
        r.liquidoCentavos = Dinheiro::multiplicaDivide(total, 1, qint64(qtde));
    } else {
        r.liquido = (r.qtdeNF * double(r.centavosNF) + r.qtdeOS * double(r.centavosOS)) / qtde / 100.0;
        r.liquidoCentavos = Dinheiro::centavos(r.liquido);
    }
    return r;
}

// -------------------------------------------------------------- discount check

namespace {

// The same discounts multiplied in another order can differ in the last bits; without this margin
// a discount exactly at the maximum could be refused.
constexpr double kTolerancia = 1e-9;

// The product of (100 − d) / 100 over the first `quantos` discounts above 0.
double fator(const Sete &descontos, int quantos)
{
    double f = 1.0;
    for (int i = 0; i < quantos; ++i)
        if (descontos[i] > 0)
            f *= (100.0 - descontos[i]) / 100.0;
    return f;
}

// Compares what remains of the price, not position by position. Maximums of 10 and 5 leave 0.9 ×
// 0.95 = 0.855, so a single discount of 14 passes (0.86) and one of 15 does not (0.85). A cash
// discount lowers the limit further. NF and OS must each pass.
bool confere(const Descontos &d, const Sete &maximos, double descontoAvista, int posicoes)
{
    double m = fator(maximos, posicoes);
    if (descontoAvista > 0)
        m *= (100.0 - descontoAvista) / 100.0;
    return fator(d.nf, posicoes) >= m - kTolerancia && fator(d.os, posicoes) >= m - kTolerancia;
}

} // namespace

bool ConfereDescontoMaximo(const Descontos &descontos, const Sete &maximos, double descontoAvista)
{
    return confere(descontos, maximos, descontoAvista, 7);
}

// Without the rule, position 7 is left out on both sides, the discounts and the maximums.
bool ConfereDescontoMaximoDialogo(const Descontos &descontos, const Sete &maximos, double descontoAvista,
                                  const RegrasDistribuidor &regras)
{
    return confere(descontos, maximos, descontoAvista, regras.posicao7NoDialogo ? 7 : 6);
}

// ------------------------------------------------------------ discount loading

DescontosCarregados CarregaDescontos(const Produto &produto, double descontoAvista, bool descontoMaximoAuto,
                                     const RegrasDistribuidor &regras)
{
    // Positions count from 1, array indexes from 0.
    constexpr int p6 = kPosicaoAvista - 1;
    const bool avista = produto.descontoAvista == QLatin1String("S") && descontoAvista > 0;
    DescontosCarregados r;
    // A promotion price that is not at least a cent is no promotion (the grid
    // and VerificaPrecosPedido look at whole cents too).
    r.promocao = Dinheiro::centavos(produto.promocao) > 0;

    if (r.promocao) {
        r.preco = produto.promocao;
        // Everything zero unless the rules load the promotion's discounts;
        // position 7 of the promotion set is never loaded.
        if (regras.promocaoCarregaDescontos) {
            for (int i = 0; i < 6; ++i)
                r.maximos[i] = produto.maximos[i];
            const Sete &fonte = descontoMaximoAuto ? r.maximos : produto.descontos;
            // Stops before position 6, which on a promotion is filled only by the cash discount
            // below.
            for (int i = 0; i < 5; ++i)
                r.descontos.nf[i] = r.descontos.os[i] = fonte[i];
        }
        // Position 6 of this line only: the order's cash discount itself stays.
        if (avista)
            r.descontos.nf[p6] = r.descontos.os[p6] = descontoAvista;
        return r;
    }

    r.preco = produto.preco;
    if (descontoMaximoAuto) {
        for (int i = 0; i < 6; ++i)
            r.descontos.nf[i] = r.descontos.os[i] = produto.maximos[i];
        // maximum 7 is not loaded as a discount: position 7 stays 0
    } else {
        r.descontos.nf = r.descontos.os = produto.descontos;
    }
    // All seven are kept for the later check, even where maximum 7 was not loaded as a discount.
    r.maximos = produto.maximos;
    // Replaces whatever was loaded at this position; it is not added to it.
    if (avista)
        r.descontos.nf[p6] = r.descontos.os[p6] = descontoAvista;
    return r;
}

// ------------------------------------------------------------------- quantity

qint64 ArredondaEmbalagem(qint64 qtde, std::optional<qint64> embalagem)
{
    if (!embalagem)
        return qtde;
    const qint64 e = *embalagem;
    // Less than one package becomes one: 5 with packages of 12 gives 12.
    if (e >= qtde)
        return e;
    // Also keeps zero and negative sizes away from the division below.
    if (e <= 1)
        return qtde;
    // Goes to the nearest multiple, halves up: with packages of 12, 17 becomes 12 and 18 becomes
    // 24.
    const qint64 resto = qtde % e;
    return (qtde / e + (2 * resto >= e ? 1 : 0)) * e;
}

std::optional<qint64> Embalagem(const QString &texto)
{
    return NumeroBR::leInteiro(texto);
}

Quantidade ConfereQuantidade(const QString &digitado, std::optional<qint64> embalagem)
{
    const auto recusa = [](const QString &mensagem) {
        return Quantidade{std::nullopt, QStringLiteral("1"), mensagem};
    };
    const auto valor = NumeroBR::le(digitado);
    if (!valor)
        return recusa(kQtdeInvalida);
    return ConfereQuantidade(*valor, embalagem);
}

// A refusal has no value, offers "1" as the field's text and says why.
Quantidade ConfereQuantidade(double valor, std::optional<qint64> embalagem)
{
    const auto recusa = [](const QString &mensagem) {
        return Quantidade{std::nullopt, QStringLiteral("1"), mensagem};
    };
    // Tested before the conversion to an integer, which could not hold such values.
    if (!std::isfinite(valor) || valor >= 1e15 || valor <= -1e15)
        return recusa(kQtdeInvalida);
    const qint64 q = Dinheiro::escala(valor, 0); // shown without decimals, then read back
    // Tested after rounding, so 0.4 is refused as zero as well.
    if (q == 0)
        return recusa(kQtdeZero);
    if (q < 0 || q > kQtdeMaxima)
        return recusa(kQtdeInvalida);
    const qint64 arredondada = ArredondaEmbalagem(q, embalagem);
    // Checked again because rounding up to a full package can pass the maximum that the typed
    // quantity kept.
    if (arredondada > kQtdeMaxima)
        return recusa(kQtdeInvalida);
    return Quantidade{arredondada, Dinheiro::textoInteiro(arredondada, false), {}};
}

CampoDesconto ConfereDesconto(const QString &digitado)
{
    const auto valor = NumeroBR::le(digitado);
    if (!valor || std::fabs(*valor) >= 1e15)
        return CampoDesconto{0, QStringLiteral("0,00"), kDescontoInvalido};
    // Value and text both come from the rounded cents, so they agree: 5.678 becomes 568, shown
    // with two decimals.
    const qint64 c = Dinheiro::centavos(*valor);
    return CampoDesconto{Dinheiro::reais(c), Dinheiro::texto(c), {}};
}

// ------------------------------------------------------------------ the grid

bool PrecoDivergente(const QString &status, double precoAtual, double promocaoAtual, double precoItem,
                     const QString &tabela)
{
    const bool digitado = status == QLatin1String("Digitado");
    const QString t = tabela.trimmed();
    const qint64 item = Dinheiro::centavos(precoItem);
    const qint64 promocao = Dinheiro::centavos(promocaoAtual);
    // Only an item below the current price by 10 cents or more differs: at 10.00 now, 9.95 passes
    // and 9.90 does not. In cents that limit is exact, while 10.00 − 9.90 as doubles falls just
    // short of 0.10. The table test holds for any status.
    if (promocao <= 0)
        return (digitado && Dinheiro::centavos(precoAtual) - item >= 10) || t == QLatin1String("3");
    // While a promotion runs, its price takes the place of the normal one in the same comparison,
    // and another table value counts as different.
    return (digitado && promocao - item >= 10) || t == QLatin1String("1");
}

} // namespace CalculoPedido
