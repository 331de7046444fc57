#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

// Deleting a typed document from the list: first a text record of what goes
// (the folder "log" beside the program, one file per document key), then
// the items, the payment row and the header in one local transaction.
namespace ExclusaoPedido {

struct Cabecalho {
    QVariant codPedido, razaoCliente, cep, vProdutos, emissao;
};
struct Item {
    QVariant codProduto, qtde, precoLiquido;
};

// "logsis" + the key as eight digits. The name comes from the integer key
// alone, so nothing typed can steer where the file goes.
QString nomeArquivo(qint64 pedido);

// The record, fixed-width fields left-aligned, padded and cut to their width:
// the header line (code 10, customer 40, billing code 10, total 15, emission
// 15, then the moment of the deletion "MM/dd/yyyy hh:mm:ss", never cut), then
// one line per item with its three values in 15 each; every line ends in
// CR LF. Values are written as text: numbers with a
// decimal comma, dates as dd/MM/yyyy (with the time when there is one).
QByteArray texto(const Cabecalho &cabecalho, const std::vector<Item> &itens, const QDateTime &agora);

// Reads the document and its items from the local file; throws ErroSistema.
Cabecalho leCabecalho(qint64 pedido);
std::vector<Item> leItens(qint64 pedido);

// Makes sure pasta exists and writes the record there as a whole (an earlier
// file of that name is replaced, a failed write leaves the old one). Returns
// false with the reason in *erro.
bool gravaRegistro(const QString &pasta, qint64 pedido, const QByteArray &registro, QString *erro);

// Deletes items, payment row and header in one local transaction: either
// all of them go or none. Throws ErroSistema with the driver's text.
void exclui(qint64 pedido);

} // namespace ExclusaoPedido
