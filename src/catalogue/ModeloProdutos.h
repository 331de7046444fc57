#pragma once

#include "catalogue/FiltroProdutos.h"
#include "lists/ModeloLista.h"

#include <QDateTime>

#include <array>
#include <optional>

// One product row as the screens read it, with its calculated columns.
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
};

// The product list's grids on the shared list model: their columns, and the
// stock class, net price and client price worked out once per row at load.
class ModeloProdutos : public ModeloLista {
    Q_OBJECT
public:
    enum Coluna {
        CodProduto,
        Embalagem,
        Unidade,
        Preco,
        PrecoLiquidoGrid,
        Promocao,
        DisponivelGrid,
        PrecoCliente,
        Cadastro,
        Descricao,
        Montadora,
        Descricao2,
        Aplicacao,
        DescricaoGrupo,
        CodOriginal,
        CodProdutoFor,
        RazaoFor,
        PaginaCatalogo,
        NColunas
    };

    // The main list (comPrecoCliente) or the similar one, which hides
    // "% Preço" and names two columns slightly differently.
    explicit ModeloProdutos(bool comPrecoCliente, QObject *parent = nullptr);
    static QList<ColunaLista> tabela(bool comPrecoCliente);

    // Runs the statement and loads every row. The main list uses the maximum
    // discounts when descontoMaximo; margem fills "% Preço".
    void carrega(const QString &conexao, const ConsultaProdutos &consulta, bool descontoMaximo,
                 std::optional<double> margem);

    // The same, showing the first screenful at once and reading the rest in
    // slices (ModeloLista::abre): from the statement, or from a source of the
    // product list's own (the products of an in-memory search, by key).
    void abre(const QString &conexao, const ConsultaProdutos &consulta, bool descontoMaximo,
              std::optional<double> margem);
    void abre(std::unique_ptr<FonteLista> fonte, bool descontoMaximo, std::optional<double> margem);

    LinhaProduto linha(int i) const;

protected:
    QStringList camposCalculados() const override;
    void preparaCampos(const CamposLista &campos) override;
    void calcula(QVariant *linha) const override;
    QColor corTexto(int linha, int coluna) const override;

private:
    struct Campos {
        int produto, codProduto, descricao, preco, promocao, embalagem, prSimilar, nomeImagem, descricao2,
            aplicacao, codOriginal, estoque, desconto01, descontoMax01, paginaCatalogo, codProdutoFor,
            razaoFor, unidade, descontoAvista, status, liberado, descricaoGrupo, cadastro, montadora, estcon,
            disponivel, precoLiquido, precoCliente;
    };
    Campos m_c{};
    bool m_descontoMaximo = false;
    std::optional<double> m_margem;
};

namespace FormatoProduto {
QString moeda(double valor);
QString numero(double valor);
} // namespace FormatoProduto
