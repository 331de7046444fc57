#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// One document (order, quotation or complement) as its report prints it,
// read from the local database.
struct CabecalhoImpressao {
    int pedido = 0;
    QString codigo; // COD_PEDIDO
    QString tipo;   // "Pedido", "Cotação" or "Complemento"
    // The customer block: the registered customer's record, or the new
    // customer's texts typed in the order.
    QString cliente;
    QString fone;
    QString fax;
    QString cidade;
    QString cnpj;
    QString cep; // the billing code
    QString frete;
    QString observacao;
    QString parcelas;   // first instalment line
    QString parcelasOs; // second component's instalment line
};

struct ItemPedido {
    QString produto; // code - description
    double preco = 0;
    double qtde = 0;
    double peso = 0; // of one unit
};

struct DadosPedido {
    CabecalhoImpressao cabecalho;
    QVector<ItemPedido> itens;
};

namespace DadosPedidos {

// "Complemento" when the complement flag is "T", else "Cotação" when the
// quotation flag is "T", else "Pedido".
QString tipoDocumento(const QString &complemento, const QString &cotacao);

// Instalment count and days as "2 Parcelas - 30 / 60". No count (no payment
// row, NULL or not above 0) gives "0 Parcela -"; a NULL day reads 0; only the
// 20 stored days can be listed, whatever the count says.
constexpr int kMaximoPrazos = 20;
QString linhaParcelas(const QVariant &quantidade, const QVector<QVariant> &prazos);

// Quantity times net price, in cents, rounded on the decimal value.
qint64 centavosItem(double qtde, double preco);

// The statements, as lines; each binds :Pedido.
QStringList sqlCabecalho();
QStringList sqlItens();
QStringList sqlPagamentos();

// Reads the document with that key from the local database; nothing when
// there is no such document. Database failures throw ErroSistema.
std::optional<DadosPedido> le(int pedido);

} // namespace DadosPedidos
