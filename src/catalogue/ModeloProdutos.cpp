/*
 * Gives the shared list model what is special to products: the grid's columns, the calculated
 * fields and the colour of the stock cell. A load first stores the discount choice and the margin,
 * then the base model runs the statement; preparaCampos notes where each field lies and calcula
 * completes each row in place. Painting and linha then only read stored values, so a new margin or
 * discount choice needs a new load. Two numberings must be kept apart: Coluna counts grid columns,
 * while m_c holds positions in the row's fields.
 */
#include "catalogue/ModeloProdutos.h"

#include "base/Erro.h"
#include "catalogue/CalculoProduto.h"
#include "common/Banco.h"
#include "lists/OrdemLista.h"

namespace FormatoProduto {

// Uses the grid's own formatter, so a price shown outside the grid reads the same as in its cell.
QString moeda(double valor)
{
    return ModeloLista::formata(valor, FormatoColuna::Moeda);
}

QString numero(double valor)
{
    return ModeloLista::formata(valor, FormatoColuna::Numero);
}

} // namespace FormatoProduto

namespace {

constexpr Qt::Alignment kCentro = Qt::AlignCenter;
// AlignRight says nothing about height, so the vertical part is added; AlignCenter already holds
// both.
constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Calculated fields, after the statement's own.
const char *const kDisponivel = "DISPONIVELGRID";
// These names link three places: the grid column, the field announced by camposCalculados and the
// position looked up in preparaCampos.
const char *const kPrecoLiquido = "PRECOLIQUIDOGRID";
const char *const kPrecoCliente = "PRECOCLIENTE";

} // namespace

// The entries must stand in the order of Coluna, since the code below and corTexto address columns
// by that enum. A new column needs its entry and its enum value at the same place.
QList<ColunaLista> ModeloProdutos::tabela(bool comPrecoCliente)
{
    using F = FormatoColuna;
    // The calculated columns sort by what they are made from.
    QList<ColunaLista> t = {
        {"COD_PRODUTO", "Código", 94, F::Texto, kCentro, "p.COD_PRODUTO" COLLATE_PORTUGUES},
        {"EMBALAGEM", "Emb.", 41, F::Numero, kCentro, "p.EMBALAGEM"},
        {"UNIDADE", "Unid.", 0, F::Texto, kCentro, "p.UNIDADE" COLLATE_PORTUGUES},
        {"PRECO", "Preço B.", 0, F::Moeda, kDireita, "p.PRECO", true},
        {kPrecoLiquido, "Preço L.", 0, F::Moeda, kDireita, "p.PRECO"},
        {"PROMOCAO", "Promoção", 72, F::Moeda, kDireita, "p.PROMOCAO"},
        {kDisponivel, "Estoque", 110, F::Texto, kCentro, "p.ESTOQUE"},
        {kPrecoCliente, "% Preço", 0, F::Moeda, kDireita, "p.PRECO", false, QColor(0xA6, 0xCA, 0xF0)},
        {"CADASTRO", "Lançamento", 84, F::Data, kCentro, "p.CADASTRO"},
        {"DESCRICAO", "Descrição", 447, F::Texto, {}, "p.DESCRICAO" COLLATE_PORTUGUES},
        {"MONTADORA", "Montadora", 216, F::Texto, {}, "p.MONTADORA" COLLATE_PORTUGUES},
        {"DESCRICAO2", "Descricao2", 472, F::Texto, {}, "p.DESCRICAO2" COLLATE_PORTUGUES},
        {"APLICACAO", "Aplicação", 0, F::Texto, {}, "p.APLICACAO" COLLATE_PORTUGUES},
        {"DESCRICAOGRUPO", "Grupo", 242, F::Texto, {}, "g.DESCRICAO" COLLATE_PORTUGUES},
        {"COD_ORIGINAL", "Cod. Original", 0, F::Texto, kCentro, "p.COD_ORIGINAL" COLLATE_PORTUGUES},
        {"COD_PRODUTO_FOR", "Cod. Produto For.", 0, F::Texto, {}, "p.COD_PRODUTO_FOR" COLLATE_PORTUGUES},
        {"RAZAO_FOR", "Fornecedor", 0, F::Texto, {}, "p.RAZAO_FOR" COLLATE_PORTUGUES},
        {"PAGINA_CATALOGO", "Pág. Catálogo", 106, F::Texto, kCentro, "p.PAGINA_CATALOGO" COLLATE_PORTUGUES},
    };
    // Checks the count only; two entries swapped would pass unnoticed.
    Q_ASSERT(t.size() == NColunas);
    // A sort in memory compares the same fields as the statement's.
    t[PrecoLiquidoGrid].campoOrdem = "PRECO";
    // Sorts by the quantity, not by the text of the stock class that the cell shows.
    t[DisponivelGrid].campoOrdem = "ESTOQUE";
    t[PrecoCliente].campoOrdem = "PRECO";
    // The similar list hides the column instead of dropping it, so the values of Coluna after it
    // still point at the right entries.
    if (!comPrecoCliente) {
        t[PrecoCliente].oculta = true;
        t[Unidade].titulo = "Unid.:";
        t[CodProdutoFor].titulo = "Cod. Produto";
        t[Descricao].largura = 512;
    }
    return t;
}

ModeloProdutos::ModeloProdutos(bool comPrecoCliente, QObject *parent)
    : ModeloLista(tabela(comPrecoCliente), parent)
{
}

void ModeloProdutos::carrega(const QString &conexao, const ConsultaProdutos &consulta, bool descontoMaximo,
                             std::optional<double> margem)
{
    // Both settings must be in place before the base call, because calcula reads them for the rows
    // being loaded.
    m_descontoMaximo = descontoMaximo;
    m_margem = margem;
    ModeloLista::carrega(conexao, consulta);
}

void ModeloProdutos::abre(const QString &conexao, const ConsultaProdutos &consulta, bool descontoMaximo,
                          std::optional<double> margem)
{
    // Set before opening, and left alone afterwards: the slices read later are calculated with the
    // same two values as the first screenful.
    m_descontoMaximo = descontoMaximo;
    m_margem = margem;
    ModeloLista::abre(conexao, consulta);
}

void ModeloProdutos::abre(std::unique_ptr<FonteLista> fonte, bool descontoMaximo,
                          std::optional<double> margem)
{
    // The rows of a given source pass through the same calculation, so the settings come first
    // here too.
    m_descontoMaximo = descontoMaximo;
    m_margem = margem;
    ModeloLista::abre(std::move(fonte));
}

QStringList ModeloProdutos::camposCalculados() const
{
    return {QString::fromLatin1(kDisponivel), QString::fromLatin1(kPrecoLiquido),
            QString::fromLatin1(kPrecoCliente)};
}

void ModeloProdutos::preparaCampos(const CamposLista &c)
{
    // Positions are looked up by name once per statement, so that calcula and linha can reach a
    // row's fields by number.
    m_c.produto = c.indice("PRODUTO");
    m_c.codProduto = c.indice("COD_PRODUTO");
    m_c.descricao = c.indice("DESCRICAO");
    m_c.preco = c.indice("PRECO");
    m_c.promocao = c.indice("PROMOCAO");
    m_c.embalagem = c.indice("EMBALAGEM");
    m_c.prSimilar = c.indice("PR_SIMILAR");
    m_c.nomeImagem = c.indice("NOME_IMAGEM");
    m_c.descricao2 = c.indice("DESCRICAO2");
    m_c.aplicacao = c.indice("APLICACAO");
    m_c.codOriginal = c.indice("COD_ORIGINAL");
    m_c.estoque = c.indice("ESTOQUE");
    m_c.desconto01 = c.indice("DESCONTO01");
    m_c.descontoMax01 = c.indice("DESCONTO_MAX01");
    // Only the first discount of each run is remembered and the other six are reached by adding d,
    // so the runs must be unbroken: for d = 1, DESCONTO02 has to lie at desconto01 + 1. A
    // statement that breaks this is refused here, before wrong discounts could enter a price.
    for (int d = 1; d < 7; ++d)
        if (c.indice(QStringLiteral("DESCONTO0%1").arg(d + 1)) != m_c.desconto01 + d ||
            c.indice(QStringLiteral("DESCONTO_MAX0%1").arg(d + 1)) != m_c.descontoMax01 + d)
            throw ErroSistema(QStringLiteral("Descontos fora de ordem na consulta de produtos."));
    m_c.paginaCatalogo = c.indice("PAGINA_CATALOGO");
    m_c.codProdutoFor = c.indice("COD_PRODUTO_FOR");
    m_c.razaoFor = c.indice("RAZAO_FOR");
    m_c.unidade = c.indice("UNIDADE");
    m_c.descontoAvista = c.indice("DESCONTO_AVISTA");
    m_c.status = c.indice("STATUS");
    m_c.liberado = c.indice("LIBERADO");
    m_c.descricaoGrupo = c.indice("DESCRICAOGRUPO");
    m_c.cadastro = c.indice("CADASTRO");
    m_c.montadora = c.indice("MONTADORA");
    m_c.estcon = c.indice("ESTCON");
    m_c.disponivel = c.indice(kDisponivel);
    m_c.precoLiquido = c.indice(kPrecoLiquido);
    m_c.precoCliente = c.indice(kPrecoCliente);
}

// v is one row's fields, read and completed in place. The plain figures must be turned into
// numbers first, as the net price and the stock class below are worked out from them.
void ModeloProdutos::calcula(QVariant *v) const
{
    // Empty figures count as 0, as the screens show and compute them.
    for (int i : {m_c.preco, m_c.promocao, m_c.embalagem, m_c.estoque})
        v[i] = Banco::comoNumero(v[i]);
    std::array<double, 7> descontos{}, maximos{};
    for (int d = 0; d < 7; ++d) {
        descontos[d] = Banco::comoNumero(v[m_c.desconto01 + d]);
        maximos[d] = Banco::comoNumero(v[m_c.descontoMax01 + d]);
        v[m_c.desconto01 + d] = descontos[d];
        v[m_c.descontoMax01 + d] = maximos[d];
    }
    const QString estcon = v[m_c.estcon].toString();
    // The maximum discounts replace the normal ones, they are not added to them. PROMOCAO plays no
    // part in this net price.
    const double liquido =
        CalculoProduto::precoLiquido(v[m_c.preco].toDouble(), m_descontoMaximo ? maximos : descontos);
    v[m_c.disponivel] = CalculoProduto::classeEstoque(v[m_c.estoque].toDouble(), estcon);
    v[m_c.precoLiquido] = liquido;
    // Tests whether there is a margin, not its size: a margin of 0 is still calculated. With none
    // the field is left untouched, which linha reports as no client price.
    if (m_margem)
        v[m_c.precoCliente] = CalculoProduto::precoCliente(liquido, *m_margem);
}

QColor ModeloProdutos::corTexto(int linha, int coluna) const
{
    if (coluna != DisponivelGrid)
        return {};
    // The field data is addressed by stored row, so the grid's row number has to be translated
    // first.
    const int g = guardadaDe(linha);
    // Red marks a stock of exactly 0 whose figure may be shown. An empty stock counts as well,
    // since calcula has made it 0.
    if (CalculoProduto::estoqueVisivel(dadosDoCampo(m_c.estcon).texto(g)) &&
        dadosDoCampo(m_c.estoque).numero(g) == 0)
        return QColor(Qt::red);
    return {};
}

// Copies the stored values of one grid row, calculated ones included, without working anything out
// again.
LinhaProduto ModeloProdutos::linha(int i) const
{
    const int g = guardadaDe(i);
    const auto txt = [this, g](int c) { return dadosDoCampo(c).texto(g); };
    const auto num = [this, g](int c) { return dadosDoCampo(c).numero(g); };
    LinhaProduto l;
    l.produto = static_cast<int>(dadosDoCampo(m_c.produto).inteiro(g));
    l.codProduto = txt(m_c.codProduto);
    l.descricao = txt(m_c.descricao);
    l.preco = num(m_c.preco);
    l.promocao = num(m_c.promocao);
    l.embalagem = num(m_c.embalagem);
    l.prSimilar = txt(m_c.prSimilar);
    l.nomeImagem = txt(m_c.nomeImagem);
    l.descricao2 = txt(m_c.descricao2);
    l.aplicacao = txt(m_c.aplicacao);
    l.codOriginal = txt(m_c.codOriginal);
    l.estoque = num(m_c.estoque);
    for (int d = 0; d < 7; ++d) {
        l.descontos[d] = num(m_c.desconto01 + d);
        l.descontosMax[d] = num(m_c.descontoMax01 + d);
    }
    l.paginaCatalogo = txt(m_c.paginaCatalogo);
    l.codProdutoFor = txt(m_c.codProdutoFor);
    l.razaoFor = txt(m_c.razaoFor);
    l.unidade = txt(m_c.unidade);
    l.descontoAvista = txt(m_c.descontoAvista);
    l.status = txt(m_c.status);
    l.liberado = txt(m_c.liberado);
    l.descricaoGrupo = txt(m_c.descricaoGrupo);
    // A product without a date gives an invalid QDateTime, so test isValid before showing it.
    l.cadastro = dadosDoCampo(m_c.cadastro).valor(g).toDateTime();
    l.montadora = txt(m_c.montadora);
    l.estcon = txt(m_c.estcon);
    l.disponivel = txt(m_c.disponivel);
    l.precoLiquido = num(m_c.precoLiquido);
    // Read as a QVariant because num would turn "no margin given" into a plain number.
    if (const QVariant cliente = dadosDoCampo(m_c.precoCliente).valor(g); cliente.isValid())
        l.precoCliente = cliente.toDouble();
    return l;
}
