#pragma once

#include "common/RegrasDistribuidor.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// Pricing of an order line: which price and discounts a product is
// sold with, the discount cascades, the billing-code split into the invoiced
// (NF) and the second (OS) part, the maximum-discount check, the quantity and
// its package rounding, and the grid's price-drift rule. Plain values in,
// plain values out: no widget, no database. Money goes through
// common/Dinheiro (whole cents, halves away from zero on the decimal value),
// the same functions the product list uses, so a product shows the same net
// price in the list and in the order.
namespace CalculoPedido {

using Sete = std::array<double, 7>;

// The fourteen discounts of a line, position 1 to 7 of each part, in cascade
// order (xDes01...xDes07 and xDes01OS...xDes07OS).
struct Descontos {
    Sete nf{};
    Sete os{};
    bool operator==(const Descontos &) const = default;
};

// Where each position lives in PEDIDOS_ITENS; the only such table, for the
// entry, the re-pricing, the item dialog and the upload.
struct ColunasPosicao {
    const char *nf;     // NF discount column
    const char *os;     // OS discount column
    const char *maximo; // the maximum stored with the item
};
inline constexpr std::array<ColunasPosicao, 7> kColunasDesconto = {{
    {"DESCONTO01", "DESCONTO04", "DESCONTO_MAX01"},
    {"DESCONTO02", "DESCONTO05", "DESCONTO_MAX02"},
    {"DESCONTO03", "DESCONTO06", "DESCONTO_MAX03"},
    {"DESCONTO07", "DESCONTO10", "DESCONTO_MAX04"},
    {"DESCONTO08", "DESCONTO11", "DESCONTO_MAX05"},
    {"DESCONTO09", "DESCONTO12", "DESCONTO_MAX06"},
    {"DESCONTO13", "DESCONTO17", "DESCONTO_MAX07"},
}};
// Position 6 holds the cash discount.
inline constexpr int kPosicaoAvista = 6;

// ---------------------------------------------------------------- billing code

// The customer's billing code T AA BB (PEDIDOS.CEP, edCodFat).
struct CodigoFaturamento {
    enum class Divisao {
        TudoNF,     // "10000"
        TudoOS,     // "00000"
        Preco,      // T = "1": each unit's price is split
        Quantidade, // T = "0": the quantity is split
    };
    Divisao divisao = Divisao::TudoNF;
    int percentualOS = 0; // P: BB, the OS share in percent

    // The edCodFatExit rule: "10000", "00000", or T of "0"/"1", at least five
    // characters and AA + BB = 100 (characters after the fifth are not read).
    // nullopt for an invalid code ("Codigo inválido").
    static std::optional<CodigoFaturamento> le(const QString &codigo);
};
inline bool CodigoFaturamentoValido(const QString &codigo)
{
    return CodigoFaturamento::le(codigo).has_value();
}

// ------------------------------------------------------------------ line price

struct Linha {
    double preco = 0; // G, the gross unit price (brought to whole cents)
    double qtde = 0;  // Q
    Descontos descontos;
};

struct PrecoItem {
    qint64 centavosNF = 0; // xVlrNf
    qint64 centavosOS = 0; // xVlrOs
    double qtdeNF = 0;     // xQtdNf
    double qtdeOS = 0;     // xQtdOs
    // xVlrLiq = (NF quantity × NF price + OS quantity × OS price) / Q, not
    // rounded; 0 while the quantity is 0.
    double liquido = 0;
    // The same as shown with two decimals (halves away from zero, exact).
    qint64 liquidoCentavos = 0;

    double precoNF() const;
    double precoOS() const;
    QString liquidoTexto() const; // "1.234,56"
};

// The line price: both cascades, the split by the billing code, the net price.
PrecoItem CalculaPrecoItem(const Linha &linha, const CodigoFaturamento &codigo);

// -------------------------------------------------------------- discount check

// ConfereDescontoMaximo: each part's combined factor (the product of
// (100 − d) / 100 over the discounts above 0) must not be below the maxima's
// combined factor, the cash discount counting as an eighth maximum. The
// comparison allows 1e-9, so discounts equal to the maxima pass whatever their
// order. The order form's variant counts position 7 and maximum 7 ...
bool ConfereDescontoMaximo(const Descontos &descontos, const Sete &maximos, double descontoAvista);
// ... the item dialog's only when the rules say so (RegrasDistribuidor::posicao7NoDialogo).
bool ConfereDescontoMaximoDialogo(const Descontos &descontos, const Sete &maximos, double descontoAvista,
                                  const RegrasDistribuidor &regras);

// ------------------------------------------------------------ discount loading

// The product row values the loading reads.
struct Produto {
    double preco = 0;       // PRECO
    double promocao = 0;    // PROMOCAO: the promotion price, 0 when none
    Sete descontos{};       // DESCONTO01...DESCONTO07
    Sete maximos{};         // DESCONTO_MAX01...DESCONTO_MAX07
    QString descontoAvista; // DESCONTO_AVISTA: "S" when the cash discount applies to it
};

struct DescontosCarregados {
    bool promocao = false; // priced at the promotion price (TABELA "3", PROMOCAO "T")
    double preco = 0;      // the gross price G (PROMOCAO or PRECO)
    Descontos descontos;   // the fourteen positions the line is stored and priced with
    Sete maximos{};        // xDesMax01...xDesMax07
};

// Loading a product's discounts when it is typed. The order's cash discount
// `descontoAvista` (xDesconto) is only read: loading never changes it.
DescontosCarregados CarregaDescontos(const Produto &produto, double descontoAvista, bool descontoMaximoAuto,
                                     const RegrasDistribuidor &regras);

// ------------------------------------------------------------------- quantity

// QTDE holds at most five integer digits.
inline constexpr qint64 kQtdeMaxima = 99999;

// Package rounding: at least one package, else the
// nearest multiple of the package (a remainder of half a package or more goes
// up). No package, or a package of 0 or 1, keeps the quantity.
qint64 ArredondaEmbalagem(qint64 qtde, std::optional<qint64> embalagem);

// The package field's text as a whole number; nullopt when it is empty or not
// a whole number.
std::optional<qint64> Embalagem(const QString &texto);

struct Quantidade {
    std::optional<qint64> qtde; // the accepted quantity; nullopt when refused
    QString texto;              // what the quantity field shows afterwards
    QString mensagem;           // the message to show; empty when accepted
};

// aeQtdeExit: a typed quantity (pt-BR, thousands separators allowed, a
// fraction rounded to a whole number) checked and rounded to the package.
// Not a number, negative or above kQtdeMaxima (before or after rounding):
// "Qtde. inválida"; zero: "Qtde. Inválida"; the field then shows "1".
Quantidade ConfereQuantidade(const QString &digitado, std::optional<qint64> embalagem);
// The same for a quantity handed in as a number (the product list's).
Quantidade ConfereQuantidade(double valor, std::optional<qint64> embalagem);

// A discount field's exit: two decimals with separators, or "0,00" and
// "Desconto inválido" for a text that is not a number.
struct CampoDesconto {
    double valor = 0;
    QString texto;
    QString mensagem;
};
CampoDesconto ConfereDesconto(const QString &digitado);

// ------------------------------------------------------------------ the grid

// The item grid's price check (light red): the item was priced from the
// other table, or, while the order is "Digitado", the product's current price
// (its promotion price when it has one) is 10 cents or more above the item's.
bool PrecoDivergente(const QString &status, double precoAtual, double promocaoAtual, double precoItem,
                     const QString &tabela);

// ------------------------------------------------------------------- messages

inline const QString kCodigoInvalido = QStringLiteral("Codigo inválido");
inline const QString kDescontoMaior = QStringLiteral("Desconto maior que o permitido");
inline const QString kDescontoInvalido = QStringLiteral("Desconto inválido");
inline const QString kQtdeInvalida = QStringLiteral("Qtde. inválida");
inline const QString kQtdeZero = QStringLiteral("Qtde. Inválida");

} // namespace CalculoPedido
