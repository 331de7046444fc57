/*
 * Works out the prices and stock wording shown for a product. Rounding and the discount cascade
 * are passed on to Dinheiro, while the customer's margin is applied here. Both stock texts take
 * the same path: estoqueVisivel decides whether the figure may be told, then faixa turns it into
 * an index into each function's own table, so both tables must keep the order of the bands.
 */
#include "catalogue/CalculoProduto.h"

#include "common/Dinheiro.h"

namespace CalculoProduto {

double arredonda2(double valor)
{
    return Dinheiro::arredonda2(valor);
}

double precoLiquido(double preco, const std::array<double, 7> &descontos)
{
    return Dinheiro::precoLiquido(preco, descontos);
}

double precoCliente(double liquido, double margem)
{
    // A net price of 80 with a margin of 25 gives 80 + 25 * 80 / 100 = 100.
    return liquido + margem * liquido / 100.0;
}

namespace {

// Band index: 0 = none, 1 = zero, 2 = below 3, 3 = below 5, 4 = below 10,
// 5 = above 10, 6 = below 50, 7 = above 50.
int faixa(double e)
{
    if (e == 0)
        return 1;
    if (e <= 2)
        return 2;
    if (e <= 4)
        return 3;
    if (e <= 9)
        return 4;
    // From here on the bands leave gaps: 9.5, 25.5 and 50.5 fall through to 0, whereas 2.5 was
    // already taken by band 3.
    if (e >= 10 && e <= 25)
        return 5;
    if (e >= 26 && e <= 50)
        return 6;
    if (e >= 51)
        return 7;
    return 0;
}

} // namespace

// ESTCON 'S' is the supplier's consent to show its stock to the customer; any
// other value (also an empty one) keeps the stock hidden.
bool estoqueVisivel(const QString &estcon)
{
    return estcon == QLatin1String("S");
}

QString classeEstoque(double estoque, const QString &estcon)
{
    if (!estoqueVisivel(estcon))
        return QStringLiteral("Consultar");
    static const char *const textos[] = {"",
                                         "Não Disponível",
                                         "Abaixo de 3",
                                         "Abaixo de 5",
                                         "Abaixo de 10",
                                         "Acima de 10",
                                         "Abaixo de 50",
                                         "Acima de 50"};
    return QString::fromUtf8(textos[faixa(estoque)]);
}

std::optional<TextoEstoque> textoEstoque(double estoque, const QString &estcon)
{
    if (!estoqueVisivel(estcon))
        return TextoEstoque{QStringLiteral("Consultar Estoque"), CorEstoque::Marinho};
    static const char *const textos[] = {"",
                                         "Estoque não Disponível",
                                         "Estoque abaixo de 3",
                                         "Estoque abaixo de 5",
                                         "Estoque Abaixo de 10 Peças",
                                         "Estoque Acima de 10 Peças",
                                         "Estoque Abaixo de 50 Peças",
                                         "Estoque Acima de 50 Peças"};
    const int f = faixa(estoque);
    // Band 0 has no wording, and nullopt lets the caller tell that from a real text.
    if (f == 0)
        return std::nullopt;
    return TextoEstoque{QString::fromUtf8(textos[f]), f == 1 ? CorEstoque::Vermelho : CorEstoque::Normal};
}

std::optional<double> margem(const QString &texto)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

} // namespace CalculoProduto
