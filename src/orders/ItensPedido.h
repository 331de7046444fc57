#pragma once

#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Banco {
class Consulta;
}
#include <optional>

// One line of an order as PEDIDOS_ITENS holds it, with what the item statement
// joins from PRODUTOS (the product's current price, promotion and discounts).
struct LinhaPedido {
    qint64 pedidoItem = 0;    // PEDIDO_ITEM, given by the database
    qint64 pedido = 0;        // PEDIDO
    qint64 pedidoSrv = 0;     // PEDIDO_SRV
    qint64 pedidoItemSrv = 0; // PEDIDO_ITEM_SRV, given by the database
    int produto = 0;
    double preco = 0;        // PRECO, the gross unit price
    double precoLiquido = 0; // PRECO_LIQUIDO
    double qtde = 0;
    CalculoPedido::Descontos descontos;
    CalculoPedido::Sete maximos{}; // DESCONTO_MAX01...07
    QString descontoAvista;        // "S" when the cash discount applies to the product
    QString promocao;              // "T" priced at the promotion price
    QString tabela;                // "3" promotion, "1" normal
    QString unidade;
    double ipi = 0;
    double precoNF = 0, qtdeNF = 0, precoOS = 0, qtdeOS = 0;
    double embalagem = 0; // as the table holds it (never written by the form)

    // Joined from PRODUTOS; produtoExiste is false once a download dropped it.
    bool produtoExiste = false;
    QString codProduto;
    QString descProduto;
    double peso = 0;
    int linha = 0;
    QString estcon;
    double prPreco = 0;                     // PR_PRECO, the product's current price
    double prPromocao = 0;                  // PR_PRECO3, its current promotion price
    CalculoPedido::Sete descontosProduto{}; // DESCONTOPRO01...07
    QString nomeImagem;                     // the product's photo name

    QString produtoGrid() const { return codProduto + QStringLiteral(" - ") + descProduto; }
    // PRECO_LIQUIDO × QTDE in whole cents.
    qint64 totalCentavos() const;
    // Stores the computed line: net price and split.
    void aplica(const CalculoPedido::PrecoItem &preco);
};

namespace ItensPedido {

// The order's items in the order they were typed.
QList<LinhaPedido> le(qint64 pedido);
// The statement le() runs (parameter :Pedido).
QStringList sqlDoPedido();
// One item by its key; nullopt when it is not there.
std::optional<LinhaPedido> leItem(qint64 pedidoItem);

// Inserts the item (the database gives PEDIDO_ITEM and PEDIDO_ITEM_SRV) and
// returns it as the table holds it, both keys included, the product's columns
// kept from the argument. Runs in the caller's transaction.
LinhaPedido insere(const LinhaPedido &item);
void exclui(qint64 pedidoItem);

// Writes an item's prices, quantity, table, split and the discounts of
// positions 1 to 7 of the NF part and 1 to 6 of the OS part (DESCONTO17 is
// left as stored) with one statement prepared once for many items.
class GravaPrecos {
public:
    GravaPrecos();
    ~GravaPrecos();
    void grava(const LinhaPedido &item);

private:
    struct Dados;
    std::unique_ptr<Dados> m;
};

// The item as "Atualizar Preços" and a cash-term change leave it: the
// product's current table price or promotion, its current discounts, the
// cash discount in position 6 where the rules put it, priced again. nullopt
// when the product row is gone: such an item is left as it is.
std::optional<LinhaPedido> RecalculaItem(const LinhaPedido &item, double descontoAvista,
                                         const RegrasDistribuidor &regras,
                                         const CalculoPedido::CodigoFaturamento &codigo);

// The product row the item entry reads.
struct ProdutoLido {
    int produto = 0;
    QString codProduto;
    QString descricao;
    QString unidade;
    std::optional<double> embalagem; // NULL stays unknown
    CalculoPedido::Produto precos;
    double estoque = 0;
    QString prSimilar;
    QString nomeImagem;
    QString liberado;
    QString status; // "F" out of line
    double peso = 0;
    int linha = 0;
    QString estcon;
};
// A released product (LIBERADO = 'S') by its code.
std::optional<ProdutoLido> consultaProduto(const QString &codProduto);
// The same look-up for many codes: inside a transaction the statement is
// prepared once.
class LeitorProduto {
public:
    LeitorProduto();
    ~LeitorProduto();
    std::optional<ProdutoLido> le(const QString &codProduto);

private:
    std::unique_ptr<Banco::Consulta> m_consulta;
};
// Codes of the released products similar to it, by description.
QStringList similares(const QString &prSimilar);
// The photo name of a product ("" when none).
QString nomeImagem(int produto);

} // namespace ItensPedido

// The item grid: the order's lines with the totals kept as lines come and go
// (no re-read of the order for an add or a delete).
class ModeloItens : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Produto, Preco, Tabela, Qtde, Total, Promocao, Peso, PesoTotal, NColunas };
    struct DefColuna {
        const char *campo;
        const char *titulo;
        int largura;
    };
    static const DefColuna kColunas[NColunas];

    explicit ModeloItens(QObject *pai = nullptr);

    int rowCount(const QModelIndex &pai = {}) const override;
    int columnCount(const QModelIndex &pai = {}) const override;
    QVariant data(const QModelIndex &indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    void carrega(const QList<LinhaPedido> &itens);
    void acrescenta(const LinhaPedido &item);
    void remove(int linha);
    void substitui(int linha, const LinhaPedido &item);
    const LinhaPedido &item(int linha) const { return m_itens.at(linha); }
    const QList<LinhaPedido> &itens() const { return m_itens; }
    int linhaDoProduto(int produto) const;
    int linhaDoItem(qint64 pedidoItem) const;

    // The drift colour applies only while the order is "Digitado".
    void defineStatus(const QString &status);
    // Whether the line is painted light red.
    bool divergente(int linha) const;

    qint64 totalCentavos() const { return m_total; } // TotalGeral
    double totalQtde() const { return m_qtde; }      // TotalQtde
    double totalPeso() const { return m_peso; }      // TotalPeso

private:
    void soma(const LinhaPedido &item, int sinal);
    QList<LinhaPedido> m_itens;
    QString m_status;
    qint64 m_total = 0;
    double m_qtde = 0;
    double m_peso = 0;
};
