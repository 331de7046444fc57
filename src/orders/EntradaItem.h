#pragma once

#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"
#include "orders/ItensPedido.h"

#include <QString>

#include <optional>

// What a product and a quantity become as an order line, on values. The typed
// line, a product handed in by the product list, a paste and a file given to
// "Cliente --pedido" all go through these functions; only the questions and
// where the cursor goes differ between them.
namespace EntradaItem {

// The package quantities are rounded up to: a whole number, or nullopt (no
// rounding) when the product has none or a fractional one.
std::optional<qint64> embalagem(const ItensPedido::ProdutoLido &produto);

// The price and discounts the product starts with on this order.
CalculoPedido::DescontosCarregados carrega(const ItensPedido::ProdutoLido &produto, double descontoAVista,
                                           bool descontoMaximoAuto, const RegrasDistribuidor &regras);

// The line's net price for a quantity (a negative one prices as 0).
CalculoPedido::PrecoItem precifica(const CalculoPedido::DescontosCarregados &carregados, qint64 qtde,
                                   const CalculoPedido::CodigoFaturamento &codigo);

// What keeps a priced line out of the order, in the order the checks run.
enum class Impedimento {
    Nenhum,
    NaoLiberado,           // net price 0 or the product is not released
    ForaDeLinhaSemEstoque, // discontinued and nothing in stock
    ForaDeLinha,           // discontinued with stock: typed, it asks; brought in, it refuses
    DescontoMaior,         // the discounts pass the product's maximums
};
// foraDeLinhaAceito: the user confirmed a discontinued product with stock,
// so only the checks after that one are left.
Impedimento impedimento(const ItensPedido::ProdutoLido &produto,
                        const CalculoPedido::DescontosCarregados &carregados,
                        const CalculoPedido::PrecoItem &preco, double descontoAVista,
                        bool foraDeLinhaAceito = false);
// The message the user reads (for ForaDeLinha, the refusal of a line brought in).
QString mensagem(Impedimento impedimento);

inline const QString kForaDeLinha = QStringLiteral("Produto fora de linha.");
inline const QString kConfirmaForaDeLinha = QStringLiteral("Produto fora de linha. Confirma inclusão");

// The row an item of this product, quantity and price is stored with.
LinhaPedido monta(const ItensPedido::ProdutoLido &produto,
                  const CalculoPedido::DescontosCarregados &carregados, qint64 qtde,
                  const CalculoPedido::PrecoItem &preco, qint64 pedido, qint64 pedidoSrv);

} // namespace EntradaItem
