#pragma once

#include "catalogue/FiltroProdutos.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>

#include <array>
#include <optional>
#include <vector>

// One product row as the lists hold it, with its calculated columns.
struct LinhaProduto {
    int produto = 0;
    QString codProduto, descricao, prSimilar, nomeImagem, descricao2, aplicacao, codOriginal, paginaCatalogo,
        codProdutoFor, razaoFor, unidade, descontoAvista, status, liberado, descricaoGrupo, montadora, estcon;
    double preco = 0, promocao = 0, embalagem = 0, estoque = 0;
    std::array<double, 7> descontos{}, descontosMax{};
    QDateTime cadastro;
    // calculated at load
    QString disponivel;
    double precoLiquido = 0;
    std::optional<double> precoCliente;
    QChar inicialDescricao; // upper case, lets the type-ahead skip rows quickly
};

// The rows of one search, fetched once into memory; the calculated columns
// are computed once per row at load, so painting never touches the database.
class ModeloProdutos : public QAbstractTableModel {
    Q_OBJECT
public:
    // Column fields in grid order; the similar list has no PRECOCLIENTE.
    explicit ModeloProdutos(bool comPrecoCliente, QObject *parent = nullptr);

    // Runs the statement on the connection and loads every row. The main list
    // uses the maximum discounts when descontoMaximo; margem fills PRECOCLIENTE.
    void carrega(const QString &conexao, const ConsultaProdutos &consulta, bool descontoMaximo,
                 std::optional<double> margem);
    void limpa();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const LinhaProduto &linha(int i) const { return m_linhas.at(static_cast<size_t>(i)); }
    bool vazio() const { return m_linhas.empty(); }
    QString campo(int coluna) const { return m_campos.at(coluna); }
    int coluna(const QString &campo) const { return m_campos.indexOf(campo); }

    // The first row whose field starts with the text, in any case (the typed
    // text is upper case, the catalogue keeps its own spelling); -1 if none.
    int localiza(const QString &campo, const QString &inicio) const;

    // Text of a field of a row, as the grid shows it.
    QString texto(int linha, const QString &campo) const;

private:
    QVariant valor(const LinhaProduto &l, int coluna) const;

    QStringList m_campos;
    QStringList m_titulos;
    std::vector<LinhaProduto> m_linhas;
    QColor m_corPar;
};

namespace FormatoProduto {
QString moeda(double valor);
QString numero(double valor);
} // namespace FormatoProduto
