#pragma once

#include <QString>

#include <array>
#include <optional>

// Figures every product row shows besides its own columns: the stock class,
// the net price after the cascade of discounts and the customer's own price.
namespace CalculoProduto {

// Rounds to two decimals with halves away from zero, working on the decimal
// value the user sees (10.005 is 10.01 even though the double is 10.00499...).
// The order's pricing rounds with the same function (common/Dinheiro).
double arredonda2(double valor);

// Applies each discount above 0, in order, rounding after every step; the
// price is taken in whole cents and every step is exact in cents, as the
// order's cascade (Dinheiro::precoLiquido), so list and order agree.
double precoLiquido(double preco, const std::array<double, 7> &descontos);

// Net price plus the margin in percent (not rounded).
double precoCliente(double liquido, double margem);

// The grid's stock class: "Consultar", "Não Disponível", "Abaixo de 3" ...
// "Acima de 50"; empty for a fractional stock between two bands.
bool estoqueVisivel(const QString &estcon);
QString classeEstoque(double estoque, const QString &estcon);

// The detail panel's stock text; nullopt for a fractional stock between two
// bands (the panel keeps its previous text).
enum class CorEstoque { Marinho, Vermelho, Normal };
struct TextoEstoque {
    QString texto;
    CorEstoque cor;
};
std::optional<TextoEstoque> textoEstoque(double estoque, const QString &estcon);

// The margin typed by the customer: empty (or not a number) gives nullopt.
std::optional<double> margem(const QString &texto);

} // namespace CalculoProduto
