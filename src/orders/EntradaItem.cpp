/*
 * Turns a product and a quantity into an order line through a chain of value functions. The
 * discounts loaded by carrega feed precifica, and its price together with those discounts feeds
 * impedimento and finally monta. Nothing is kept between calls, so the caller must pass the same
 * product, discounts and quantity all the way through. monta does not run the checks itself; the
 * caller asks impedimento first.
 */
#include "orders/EntradaItem.h"

#include "common/Dinheiro.h"

#include <algorithm>
#include <cmath>

namespace EntradaItem {

std::optional<qint64> embalagem(const ItensPedido::ProdutoLido &produto)
{
    if (!produto.embalagem)
        return std::nullopt;
    const double e = *produto.embalagem;
    // 12.0 gives 12 and 2.5 gives nullopt. NaN fails the floor comparison and infinity the
    // magnitude limit, so the cast below only sees whole numbers that fit a qint64.
    if (e != std::floor(e) || std::fabs(e) >= 1e15)
        return std::nullopt;
    return qint64(e);
}

CalculoPedido::DescontosCarregados carrega(const ItensPedido::ProdutoLido &produto, double descontoAVista,
                                           bool descontoMaximoAuto, const RegrasDistribuidor &regras)
{
    return CalculoPedido::CarregaDescontos(produto.precos, descontoAVista, descontoMaximoAuto, regras);
}

CalculoPedido::PrecoItem precifica(const CalculoPedido::DescontosCarregados &carregados, qint64 qtde,
                                   const CalculoPedido::CodigoFaturamento &codigo)
{
    CalculoPedido::Linha linha;
    linha.preco = carregados.preco;
    // Only the pricing clamps a negative quantity; monta stores the one it is given.
    linha.qtde = double(std::max<qint64>(0, qtde));
    linha.descontos = carregados.descontos;
    return CalculoPedido::CalculaPrecoItem(linha, codigo);
}

Impedimento impedimento(const ItensPedido::ProdutoLido &produto,
                        const CalculoPedido::DescontosCarregados &carregados,
                        const CalculoPedido::PrecoItem &preco, double descontoAVista, bool foraDeLinhaAceito)
{
    // Comes first, so its message wins over the others. A quantity of 0 also ends here, because
    // its net price is 0.
    if (preco.liquido <= 0 || produto.liberado == QLatin1String("N"))
        return Impedimento::NaoLiberado;
    if (produto.status == QLatin1String("F")) {
        // The cast drops the fraction, so a stock of 0.9 counts as none. The user's confirmation
        // cannot override this case.
        if (qint64(produto.estoque) <= 0)
            return Impedimento::ForaDeLinhaSemEstoque;
        if (!foraDeLinhaAceito)
            return Impedimento::ForaDeLinha;
    }
    // Also reached by a confirmed discontinued product: the confirmation skips one refusal, not
    // the discount limit.
    if (!CalculoPedido::ConfereDescontoMaximo(carregados.descontos, carregados.maximos, descontoAVista))
        return Impedimento::DescontoMaior;
    return Impedimento::Nenhum;
}

QString mensagem(Impedimento impedimento)
{
    switch (impedimento) {
    case Impedimento::Nenhum:
        return {};
    case Impedimento::NaoLiberado:
        return QStringLiteral("Produto não liberado para a venda.");
    case Impedimento::ForaDeLinhaSemEstoque:
        return QStringLiteral("Produto fora de linha e sem estoque. Produto não liberado para a venda");
    case Impedimento::ForaDeLinha:
        return kForaDeLinha;
    case Impedimento::DescontoMaior:
        return CalculoPedido::kDescontoMaior;
    }
    return {};
}

LinhaPedido monta(const ItensPedido::ProdutoLido &produto,
                  const CalculoPedido::DescontosCarregados &carregados, qint64 qtde,
                  const CalculoPedido::PrecoItem &preco, qint64 pedido, qint64 pedidoSrv)
{
    LinhaPedido item;
    item.pedido = pedido;
    item.pedidoSrv = pedidoSrv;
    item.produto = produto.produto;
    item.preco = Dinheiro::arredonda2(carregados.preco);
    item.qtde = double(qtde);
    item.unidade = produto.unidade;
    item.descontoAvista = produto.precos.descontoAvista;
    // TABELA and PROMOCAO come from the same flag and must agree: "3" with "T" for the promotion
    // price, "1" with "F" otherwise.
    item.tabela = carregados.promocao ? QStringLiteral("3") : QStringLiteral("1");
    item.promocao = carregados.promocao ? QStringLiteral("T") : QStringLiteral("F");
    item.descontos = carregados.descontos;
    item.maximos = carregados.maximos;
    item.aplica(preco);
    // What the grid shows before the row is read back.
    item.codProduto = produto.codProduto;
    item.descProduto = produto.descricao;
    item.peso = produto.peso;
    item.linha = produto.linha;
    item.estcon = produto.estcon;
    // These are the product's own current prices, kept beside the item's price, which may be the
    // promotion one.
    item.prPreco = produto.precos.preco;
    item.prPromocao = produto.precos.promocao;
    item.descontosProduto = produto.precos.descontos;
    item.nomeImagem = produto.nomeImagem;
    item.produtoExiste = true;
    return item;
}

} // namespace EntradaItem
