#pragma once

#include "catalogue/FiltroProdutos.h"
#include "lists/ModeloLista.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The product list's text searches answered from memory: the accent-free
// copies of the searched columns of every released product, in the list's
// default order (description, then product). A search with the text
// filters and the boxes the copy holds gives the matching products in that
// order at once; the engine then reads only their rows, by key.
//
// The copy is built at the first search and rebuilt when the catalogue's
// change counter (datastore/MudancaCatalogo.h) moved, so a synchronisation
// by another program is seen at the next search.
class IndiceProdutos {
public:
    // Reads the copies from the connection (throws ErroSistema).
    IndiceProdutos(const QString &conexao, qint64 marca);

    qint64 marca() const { return m_marca; }
    int produtos() const { return static_cast<int>(m_ordem.size()); }
    size_t bytes() const;

    // Whether the filter uses only what the copy holds (the text fields,
    // "lançamento", "promoção", "disponível", "ignorar fora de linha").
    static bool atende(const FiltroProdutos &filtro);
    // The products the filter's statement lists, in its default order; the
    // filter must be one the copy answers.
    std::vector<int> procura(const FiltroProdutos &filtro) const;

private:
    // One searched column of every product: UTF-8 texts end to end.
    struct Textos {
        std::string dados;
        std::vector<std::uint32_t> inicio; // per product, and one past the last
        std::vector<bool> nulo;
        std::string_view de(size_t i) const
        {
            return std::string_view(dados).substr(inicio[i], inicio[i + 1] - inicio[i]);
        }
        void acrescenta(const std::string &texto, bool semValor);
    };
    enum Campo { Codigo, Descricao, Descricao2, Info, Aplicacao, Original, NCampos };
    enum Marca : std::uint8_t { ForaLinha = 1, Lancamento = 2, EmPromocao = 4, ComEstoque = 8 };

    qint64 m_marca = 0;
    // Per product in the order read; m_ordem gives them in the list's order.
    std::vector<int> m_ids;
    std::vector<int> m_ordem;
    std::vector<std::uint8_t> m_marcas;
    Textos m_textos[NCampos];
};

namespace BuscaProdutos {

// The products of the filter in the list's order, from the connection's
// copy (built or rebuilt first when needed); nullopt when the statement
// must answer (a filter the copy does not hold, or an old file without the
// change counter). Throws ErroSistema when the copy cannot be read.
std::optional<std::vector<int>> procura(const QString &conexao, const FiltroProdutos &filtro);
// The connection's copy as it stands (nullptr before the first search).
std::shared_ptr<const IndiceProdutos> indiceAtual(const QString &conexao);
// Drops every copy (the connection was re-pointed; the benchmark's fresh opens).
void esquece();

} // namespace BuscaProdutos

// Whether a LIKE pattern ('%' any run, '_' one character, no escape)
// matches the whole UTF-8 text, as the engine compares them.
bool casaLike(std::string_view texto, std::string_view padrao);

// The rows of the product statement for products given in order: the first
// screenful read by key and handed on in the order given (a product gone
// meanwhile is left out); the rest by key in batches too, or, when most of
// the catalogue was found, through the search's own statement (one pass of
// the engine costs less than that many look-ups), skipping the rows already
// given.
class FonteProdutos : public FonteLista {
public:
    static constexpr int kPorChaveAte = 30000;

    FonteProdutos(const QString &conexao, std::vector<int> produtos, ConsultaProdutos consulta,
                  int porChaveAte = kPorChaveAte);
    ~FonteProdutos() override;
    QStringList nomes() const override;
    bool proxima(QVariant *linha) override;
    int total() const override { return static_cast<int>(m_produtos.size()); }

private:
    void leLote();

    QString m_conexao;
    std::vector<int> m_produtos;
    size_t m_proximo = 0; // first product not asked yet
    QStringList m_nomes;
    std::vector<std::vector<QVariant>> m_lote; // rows of the batch, in the order given
    size_t m_noLote = 0;
    ConsultaProdutos m_consulta;
    int m_porChaveAte;
    std::unique_ptr<FonteConsulta> m_resto;
    std::vector<int> m_dados; // products already handed on, sorted (with the statement)
};
