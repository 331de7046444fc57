/*
 * Answers product searches from memory and then supplies the full rows of what was found.
 * BuscaProdutos::procura turns down filters the copy cannot answer, compares the change counter
 * with the one stored in the cached IndiceProdutos, rebuilds that index when they differ, and
 * scans it for product numbers in list order. FonteProdutos takes such a list of numbers and reads
 * the rows in batches by key, or goes over to the search's own statement for long lists. The
 * cached indices are shared under one mutex; a built index is const and held by shared_ptr, so a
 * search keeps its copy even if the cache drops it.
 */
#include "catalogue/BuscaProdutos.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "datastore/MudancaCatalogo.h"
#include "datastore/TextoBusca.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

// Code points of a UTF-8 text (what '_' counts), into a buffer reused per call.
const std::u32string &pontos(std::string_view u, std::u32string &r)
{
    r.clear();
    for (size_t i = 0; i < u.size();) {
        const auto b = static_cast<unsigned char>(u[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14,
        // so three. The text is taken to be well-formed UTF-8.
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        // Each following byte adds six bits: 0xC3 0xA7 gives 3, then (3 << 6) | 0x27 = 0xE7. The
        // bound on u.size() stops a sequence cut short at the end of the text.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < u.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(u[i + static_cast<size_t>(k)]) & 0x3Fu);
        r.push_back(c);
        i += static_cast<size_t>(n);
    }
    return r;
}

// Matches greedily and goes back only to the latest '%'. With text ABAC and pattern %A_, the first
// A and B use up the pattern too early; the '%' then swallows one more character at a time until A
// and C end text and pattern together.
bool casaComCuringaUnico(const std::u32string &t, const std::u32string &p)
{
    size_t ti = 0, pi = 0, estrela = std::u32string::npos, marca = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == U'_' || p[pi] == t[ti])) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'%') {
            estrela = pi++;
            marca = ti;
        } else if (estrela != std::u32string::npos) {
            // Let the latest '%' take one more character and retry what follows it. Earlier ones
            // need no retry, since the latest can absorb whatever they would have.
            pi = estrela + 1;
            ti = ++marca;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern must be able to match nothing.
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// A pattern taken apart once per search, matched against every product.
class PadraoEmMemoria {
public:
    // Prepares one of two forms. Without '_' the pattern is cut at each '%': %ABC% gives an empty
    // piece, ABC and an empty piece, while ABC alone gives a single piece.
    explicit PadraoEmMemoria(const QString &padrao)
        : m_utf8(padrao.toStdString())
    {
        // '_' counts characters, so it needs code points. Whole pieces can be compared as bytes,
        // because valid UTF-8 never matches in the middle of a character.
        m_curingaUnico = m_utf8.find('_') != std::string::npos;
        if (m_curingaUnico) {
            pontos(m_utf8, m_pontos);
            return;
        }
        size_t de = 0;
        for (;;) {
            const size_t ate = m_utf8.find('%', de);
            m_trechos.push_back(m_utf8.substr(de, ate == std::string::npos ? ate : ate - de));
            if (ate == std::string::npos)
                break;
            de = ate + 1;
        }
    }

    bool casa(std::string_view t) const
    {
        if (m_curingaUnico) {
            // One buffer per thread spares an allocation per product and lets several threads use
            // the same pattern.
            thread_local std::u32string texto;
            return casaComCuringaUnico(pontos(t, texto), m_pontos);
        }
        // A single piece means there was no '%': the whole text must be equal.
        if (m_trechos.size() == 1)
            return t == m_trechos.front();
        // The first piece starts the text, the last ends it, the ones between
        // come in order, each as early as it can.
        const std::string_view primeiro = m_trechos.front(), ultimo = m_trechos.back();
        // Keeps the first and last pieces from sharing characters: AB%BA must not match ABA, which
        // has 3 bytes where 4 are needed.
        if (t.size() < primeiro.size() + ultimo.size())
            return false;
        if (t.substr(0, primeiro.size()) != primeiro)
            return false;
        size_t pos = primeiro.size();
        for (size_t k = 1; k + 1 < m_trechos.size(); ++k) {
            if (m_trechos[k].empty())
                continue;
            const size_t achou = t.find(m_trechos[k], pos);
            if (achou == std::string_view::npos)
                return false;
            pos = achou + m_trechos[k].size();
        }
        // The last piece must also begin after the middle ones. For A%BC%C on ABC, pos is 3 after
        // BC and no byte is left for the final C.
        return t.size() >= pos + ultimo.size() && t.substr(t.size() - ultimo.size()) == ultimo;
    }

private:
    std::string m_utf8;
    bool m_curingaUnico = false;
    std::u32string m_pontos;
    std::vector<std::string> m_trechos; // the pieces between the '%'s
};

} // namespace

// Takes the pattern apart on each call; a loop over many texts should keep one PadraoEmMemoria, as
// IndiceProdutos::procura does.
bool casaLike(std::string_view texto, std::string_view padrao)
{
    return PadraoEmMemoria(QString::fromUtf8(padrao.data(), static_cast<qsizetype>(padrao.size())))
        .casa(texto);
}

// Keeps one more offset than there are texts: AB, an empty text and C give 0, 2, 2, 3, so de(2) is
// C. Null is recorded apart, because a null and an empty text both have length zero.
void IndiceProdutos::Textos::acrescenta(const std::string &texto, bool semValor)
{
    if (inicio.empty())
        inicio.push_back(0);
    nulo.push_back(semValor);
    dados += texto;
    inicio.push_back(static_cast<std::uint32_t>(dados.size()));
}

// Makes two passes over the same products, first their contents and then their order. The caller
// must read marca before calling, so that a later change is noticed.
IndiceProdutos::IndiceProdutos(const QString &conexao, qint64 marca)
    : m_marca(marca)
{
    const QString onde = QStringLiteral(" WHERE p.COD_PRODUTO IS NOT NULL AND p.LIBERADO = 'S'");
    // The copies as the engine reads them, and the default order of the list
    // (the product as the tie-breaker) in a statement of its own: sorting the
    // wide copies would cost the engine far more than reading them.
    Banco::Consulta q(conexao);
    q.sql({QStringLiteral("SELECT p.PRODUTO, UPPER(p.COD_PRODUTO), p.DESCRICAO_BUSCA, p.DESCRICAO2_BUSCA,"),
           QStringLiteral("       p.INFOCOMPLEMENTAR_BUSCA, p.APLICACAO_BUSCA, p.COD_ORIGINAL_BUSCA,"),
           QStringLiteral("       p.STATUS, p.PROMOCAO, p.ESTOQUE"), QStringLiteral("  FROM PRODUTOS p"),
           onde});
    q.abre();
    Fb::Comando &c = q.comando();
    for (; !q.eof(); q.proximo()) {
        m_ids.push_back(static_cast<int>(c.inteiro(0)));
        // Columns 1 to 6 follow the order of the Campo enum, and the marks start at column 7. A
        // new searched column has to change the enum, the SELECT and those positions together.
        for (int campo = 0; campo < NCampos; ++campo) {
            const bool nulo = c.nulo(campo + 1);
            // A null still adds an entry, so position i means the same product in each column, in
            // m_ids and in m_marcas.
            m_textos[campo].acrescenta(nulo ? std::string() : c.texto(campo + 1).toStdString(), nulo);
        }
        std::uint8_t marcas = 0;
        if (!c.nulo(7)) {
            const QString status = c.texto(7);
            if (status == QLatin1String("F"))
                marcas |= ForaLinha;
            if (status == QLatin1String("L"))
                marcas |= Lancamento;
        }
        if (!c.nulo(8) && c.numero(8) > 0)
            marcas |= EmPromocao;
        if (!c.nulo(9) && c.numero(9) > 0)
            marcas |= ComEstoque;
        m_marcas.push_back(marcas);
    }
    q.fecha();
    for (Textos &t : m_textos) {
        // With no products acrescenta never ran; this keeps the rule of one offset past the last
        // text.
        if (t.inicio.empty())
            t.inicio.push_back(0);
        t.dados.shrink_to_fit();
    }
    // Maps a product number to its position in the first pass, which is what m_ordem stores.
    std::unordered_map<int, int> lido;
    lido.reserve(m_ids.size());
    for (size_t i = 0; i < m_ids.size(); ++i)
        lido.emplace(m_ids[i], static_cast<int>(i));
    q.sql({QStringLiteral("SELECT p.PRODUTO FROM PRODUTOS p"), onde,
           QStringLiteral(" ORDER BY p.DESCRICAO, p.PRODUTO")});
    q.abre();
    m_ordem.reserve(m_ids.size());
    for (; !q.eof(); q.proximo()) {
        // One written between the two statements moved the change counter:
        // the next search rebuilds.
        const auto it = lido.find(static_cast<int>(q.comando().inteiro(0)));
        // A product missing from the first pass has no texts to search, so it gets no place in the
        // order.
        if (it != lido.end())
            m_ordem.push_back(it->second);
    }
    q.fecha();
}

size_t IndiceProdutos::bytes() const
{
    size_t b = (m_ids.capacity() + m_ordem.capacity()) * sizeof(int) + m_marcas.capacity();
    // vector<bool> is counted as one bit per entry, hence the division by 8.
    for (const Textos &t : m_textos)
        b += t.dados.capacity() + t.inicio.capacity() * sizeof(std::uint32_t) + t.nulo.capacity() / 8;
    return b;
}

// The copy has no data for these fields, so one that is filled in sends the search to the
// statement. The member procura does not look at them again and would answer as if they were
// empty.
bool IndiceProdutos::atende(const FiltroProdutos &f)
{
    return f.grupo.trimmed().isEmpty() && f.razaoFor.trimmed().isEmpty() &&
           TextoBusca::normaliza(f.codProdutoFor.trimmed()).isEmpty() && !f.catalogo &&
           !MontaConsultaProdutos::dataDigitada(f.lancamentoInicial) &&
           !MontaConsultaProdutos::dataDigitada(f.lancamentoFinal);
}

std::vector<int> IndiceProdutos::procura(const FiltroProdutos &f) const
{
    // The same conditions as the statement (MontaConsultaProdutos::monta):
    // each entry is one AND term, met when one of its columns matches.
    struct Termo {
        std::vector<std::pair<Campo, PadraoEmMemoria>> alternativas;
    };
    std::vector<Termo> termos;
    // Only the first 100 characters typed take part in the search.
    const QString codigo = TextoBusca::normaliza(f.codigo.left(100));
    const Campo buscados[] = {Descricao, Descricao2, Info, Aplicacao};
    if (!codigo.contains(QLatin1Char(' '))) {
        const QString t = codigo.trimmed();
        if (!t.isEmpty()) {
            Termo termo;
            // A single word must start the product code but may stand anywhere in the other
            // columns. With several words, each may stand anywhere in the code too.
            termo.alternativas.emplace_back(Codigo, PadraoEmMemoria(MontaConsultaProdutos::comecaCom(t)));
            for (Campo c : buscados)
                termo.alternativas.emplace_back(c, PadraoEmMemoria(MontaConsultaProdutos::contem(t)));
            termos.push_back(std::move(termo));
        }
    } else {
        // The added space makes the split end in an empty item, which the loop leaves out: "A B "
        // gives A, B and an empty one. Words may be found in different columns, but each must be
        // found.
        const QStringList palavras = (codigo + QLatin1Char(' ')).split(QLatin1Char(' '));
        for (int i = 0; i + 1 < palavras.size(); ++i) {
            const QString padrao = MontaConsultaProdutos::contem(palavras.at(i).trimmed());
            Termo termo;
            termo.alternativas.emplace_back(Codigo, PadraoEmMemoria(padrao));
            for (Campo c : buscados)
                termo.alternativas.emplace_back(c, PadraoEmMemoria(padrao));
            termos.push_back(std::move(termo));
        }
    }
    if (const QString t = TextoBusca::normaliza(f.numOriginal.trimmed()); !t.isEmpty()) {
        Termo termo;
        termo.alternativas.emplace_back(Original, PadraoEmMemoria(MontaConsultaProdutos::contem(t)));
        termos.push_back(std::move(termo));
    }
    // The ticked boxes become one mask. Promotion and stock give 4 | 8 = 12, so a product marked
    // 14 passes and one marked 4 does not.
    std::uint8_t exigidas = 0;
    if (f.lancamento)
        exigidas |= Lancamento;
    if (f.promocao)
        exigidas |= EmPromocao;
    if (f.disponivel)
        exigidas |= ComEstoque;

    // The copies are scanned in the order they were read (one pass through
    // memory), then the matches are listed in the list's order.
    std::vector<bool> casa(m_ids.size());
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const std::uint8_t marcas = m_marcas[i];
        // The marks are a single byte, so they are tested before the far slower text comparisons.
        if ((marcas & exigidas) != exigidas || (f.ignorarForaLinha && (marcas & ForaLinha)))
            continue;
        bool todos = true;
        for (const Termo &termo : termos) {
            bool algum = false;
            for (const auto &[campo, padrao] : termo.alternativas) {
                const Textos &t = m_textos[campo];
                // A null column matches no pattern, not even a lone '%', as with LIKE in SQL.
                if (!t.nulo[i] && padrao.casa(t.de(i))) {
                    algum = true;
                    break;
                }
            }
            if (!algum) {
                todos = false;
                break;
            }
        }
        if (todos)
            casa[i] = true;
    }
    std::vector<int> r;
    for (const int lido : m_ordem)
        if (casa[static_cast<size_t>(lido)])
            r.push_back(m_ids[static_cast<size_t>(lido)]);
    return r;
}

namespace BuscaProdutos {

namespace {

std::mutex &trava()
{
    static std::mutex m;
    return m;
}

// Hold trava() for as long as the returned reference is used.
QHash<QString, std::shared_ptr<const IndiceProdutos>> &indices()
{
    static QHash<QString, std::shared_ptr<const IndiceProdutos>> i;
    return i;
}

// A copy belongs to one attachment of one file.
QString chave(const QString &conexao)
{
    // When the generation number changes the key does too, so a copy made under the former
    // attachment is no longer found.
    return Banco::localizacao(conexao) + QLatin1Char('#') +
           QString::number(Banco::conexaoFb(conexao).geracao());
}

} // namespace

std::optional<std::vector<int>> procura(const QString &conexao, const FiltroProdutos &filtro)
{
    if (!IndiceProdutos::atende(filtro))
        return std::nullopt;
    const std::optional<qint64> marca = MudancaCatalogo::marca(conexao);
    if (!marca)
        return std::nullopt;
    const QString k = chave(conexao);
    std::shared_ptr<const IndiceProdutos> indice;
    {
        std::lock_guard<std::mutex> l(trava());
        // value() gives a null pointer for an unknown key, which leads to the first build below.
        indice = indices().value(k);
    }
    if (!indice || indice->marca() != *marca) {
        // The counter was read before the copy: a change committed while it
        // was read moves the counter past it, and the next search rebuilds.
        indice = std::make_shared<const IndiceProdutos>(conexao, *marca);
        // The lock is not held during the build, so other searches need not wait for it. Two
        // threads may build the same copy at once; the later insert stays and both results are
        // usable.
        std::lock_guard<std::mutex> l(trava());
        indices().insert(k, indice);
    }
    return indice->procura(filtro);
}

// Does not compare the change counter, so the copy returned may be older than the catalogue.
std::shared_ptr<const IndiceProdutos> indiceAtual(const QString &conexao)
{
    std::lock_guard<std::mutex> l(trava());
    return indices().value(chave(conexao));
}

void esquece()
{
    std::lock_guard<std::mutex> l(trava());
    indices().clear();
}

} // namespace BuscaProdutos

namespace {

constexpr int kLotePrimeiro = ModeloLista::kPrimeirasLinhas;
constexpr int kLote = 500;

// Builds the statement for a fixed number of keys: 3 gives :P0, :P1, :P2. It repeats the index's
// WHERE condition, so a product no longer released returns no row.
ConsultaLista porChave(int tamanho)
{
    QStringList linhas = MontaConsultaProdutos::colunas();
    QStringList marcadores;
    for (int i = 0; i < tamanho; ++i)
        marcadores << QStringLiteral(":P%1").arg(i);
    linhas << QStringLiteral(" WHERE p.COD_PRODUTO IS NOT NULL AND p.LIBERADO = 'S'")
           << QStringLiteral("   AND p.PRODUTO IN (") + marcadores.join(QStringLiteral(", ")) +
                  QLatin1Char(')');
    return {linhas, {}};
}

} // namespace

FonteProdutos::FonteProdutos(const QString &conexao, std::vector<int> produtos, ConsultaProdutos consulta,
                             int porChaveAte)
    : m_conexao(conexao)
    , m_produtos(std::move(produtos))
    , m_consulta(std::move(consulta))
    , m_porChaveAte(porChaveAte)
{
    // The first batch is read here, so nomes() has the column names before any row is asked for,
    // and a database error surfaces on construction.
    leLote();
}

FonteProdutos::~FonteProdutos() = default;

QStringList FonteProdutos::nomes() const
{
    return m_nomes;
}

void FonteProdutos::leLote()
{
    m_lote.clear();
    m_noLote = 0;
    // Statements of two fixed sizes, prepared once: the last batch repeats
    // its last product.
    const int tamanho = m_proximo == 0 ? kLotePrimeiro : kLote;
    // With 700 products and 600 already asked for, ate is 700: P0 to P99 take the remaining ones
    // and P100 to P499 repeat the last.
    const size_t ate = std::min(m_produtos.size(), m_proximo + static_cast<size_t>(tamanho));
    const ConsultaLista consulta = porChave(tamanho);
    Banco::Consulta q(m_conexao);
    q.sql(consulta.linhas);
    for (int i = 0; i < tamanho; ++i) {
        const size_t k = std::min(m_proximo + static_cast<size_t>(i), ate == 0 ? 0 : ate - 1);
        // An empty list binds -1 throughout. The statement still runs, because it supplies the
        // column names.
        q.param(QStringLiteral("P%1").arg(i), k < m_produtos.size() ? m_produtos[k] : -1);
    }
    q.abre();
    if (m_nomes.isEmpty())
        m_nomes = q.nomesColunas();
    const int n = static_cast<int>(m_nomes.size());
    std::unordered_map<int, std::vector<QVariant>> lidas;
    for (; !q.eof(); q.proximo()) {
        std::vector<QVariant> linha(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            linha[static_cast<size_t>(i)] = q.valor(i);
        // The first column must be the product number; proxima relies on the same for the rows of
        // m_resto.
        const int produto = linha[0].toInt();
        lidas.emplace(produto, std::move(linha));
    }
    q.fecha();
    // IN promises no row order, so the rows are put back in the order of m_produtos. Products
    // without a row are passed over, which can leave the batch short or even empty.
    for (size_t k = m_proximo; k < ate; ++k) {
        const auto it = lidas.find(m_produtos[k]);
        if (it != lidas.end())
            m_lote.push_back(std::move(it->second));
    }
    m_proximo = ate;
}

// Hands out the current batch, then either reads another one or changes for good to m_resto. The
// caller's array must have room for each column in nomes().
bool FonteProdutos::proxima(QVariant *linha)
{
    if (m_resto) {
        while (m_resto->proxima(linha))
            if (!std::binary_search(m_dados.begin(), m_dados.end(), linha[0].toInt()))
                return true;
        return false;
    }
    // A loop, because a batch whose products have all gone is empty and the next one must be
    // tried.
    while (m_noLote >= m_lote.size()) {
        if (m_proximo >= m_produtos.size())
            return false;
        // Reached once the first batch is used up. With the default limit, 30000 products go on by
        // key and 30001 change to the statement; m_dados then holds each product already asked
        // for, sorted for the binary search above.
        if (m_produtos.size() > static_cast<size_t>(m_porChaveAte)) {
            m_dados.assign(m_produtos.begin(), m_produtos.begin() + static_cast<ptrdiff_t>(m_proximo));
            std::sort(m_dados.begin(), m_dados.end());
            m_resto = std::make_unique<FonteConsulta>(m_conexao, m_consulta);
            return proxima(linha);
        }
        leLote();
    }
    std::vector<QVariant> &lida = m_lote[m_noLote++];
    // The values are moved out, so a row can be handed on only once.
    for (size_t i = 0; i < lida.size(); ++i)
        linha[i] = std::move(lida[i]);
    return true;
}
