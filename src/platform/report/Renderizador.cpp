/*
 * Turns a stream of rows into pages by placing bands downwards, column after column. Renderizador
 * checks the layout and runs a Passo over the rows, after a counting one without a Destino when
 * the page total is needed. Within a pass, flui prepares a band through its hook, coloca finds
 * room for it, and fragmento and desenha send its pieces out. These steps share the vertical
 * position and the column, which avanca moves on, closing one page before opening the next. Both
 * passes must break pages alike, so hooks run and positions move even when nothing is drawn.
 */
#include "platform/report/Renderizador.h"

#include "base/Erro.h"

#include <algorithm>

namespace Relatorios {

namespace {

// Tolerance in millimetres for positions built up by repeated addition; without it a band that
// exactly fills a column could be pushed to the next one by rounding.
constexpr double kEps = 1e-6;
constexpr double kEspessuraFioInferior = 0.2;

// A band ready to be placed: its hook has run and its growing texts are broken
// into lines.
struct BandaPreparada {
    struct Crescente {
        const Texto *texto = nullptr;
        QStringList linhas;
        double alturaLinha = 0;

        double topo(int i) const { return texto->caixa.top() + i * alturaLinha; }
    };

    const Banda *banda = nullptr;
    TipoBanda tipo = TipoBanda::Detalhe;
    AjusteBanda ajuste;
    // Declared height plus the growth of the wrapped texts. It stays the same while the band is
    // cut; Trecho records how far the printing got.
    double altura = 0;
    QVector<Crescente> crescentes;
};

// The piece of a band placed in one column: from `inicio` (band position at the
// column's top) on, and what earlier pieces already printed, up to `anterior`.
struct Trecho {
    double inicio = 0;
    // Far above any line, so the first piece skips none as already printed.
    double anterior = -1e9;
    bool primeiro = true;
};

} // namespace

// One pass over the rows. A new pass gets a new context: totals, counters and
// page numbers never leak from an earlier run.
class Passo {
public:
    Passo(const Relatorio &relatorio, FonteLinhas &fonte, const Medidor &medidor, Destino *destino,
          int totalPaginas)
        : m_rel(relatorio)
        , m_fonte(fonte)
        , m_medidor(medidor)
        , m_destino(destino)
    {
        m_ctx.m_totalPaginas = totalPaginas;
    }

    int executa();

private:
    bool le(Linha &linha);
    QVector<QVariant> chaves();
    BandaPreparada prepara(const Banda &banda, TipoBanda tipo, bool cresce);
    QString textoDe(const Texto &t, const AjusteBanda &ajuste) const;
    void flui(const Banda &banda, TipoBanda tipo, bool larguraTotal);
    void coloca(const BandaPreparada &b, bool larguraTotal);
    double proximoInicio(const BandaPreparada &b, double limite) const;
    void fragmento(const BandaPreparada &b, const Trecho &t, double altura, bool ultimo, bool larguraTotal);
    void desenha(const BandaPreparada &b, const BandaNaPagina &onde, const Trecho &t);
    void avanca(bool larguraTotal);
    void abrePagina();
    void fechaPagina();

    const Relatorio &m_rel;
    FonteLinhas &m_fonte;
    const Medidor &m_medidor;
    Destino *m_destino; // null in the counting pass
    Contexto m_ctx;
    Linha m_atual;
    Linha m_seguinte;

    int m_pagina = 0;
    int m_coluna = 0;
    double m_y = 0;     // next free position in the current column, mm
    double m_yTopo = 0; // top of the column area
    double m_yFim = 0;  // bottom of the column area (top of the page footer)
    double m_yMax = 0;  // lowest point any column reached on this page
};

int Passo::executa()
{
    // Rewinding here is what lets a counting pass be followed by a drawing pass over the same
    // source.
    m_fonte.reinicia();
    const QStringList campos = m_fonte.campos();
    m_atual.nomes(campos);
    m_seguinte.nomes(campos);

    bool tem = le(m_atual);
    QVector<QVariant> chavesAtual;
    QVector<QVariant> chavesSeguinte;
    if (tem) {
        m_ctx.m_linha = &m_atual;
        chavesAtual = chaves();
    }
    // The first row is read before the page opens, so the page header's hook and fields can
    // already use it. With an empty source the row stays null, and the page still opens and gets
    // its summary and footer.
    abrePagina();

    const int niveis = int(m_rel.grupos.size());
    int nivelInicio = 0; // groups from this level on open with the current row
    qint64 indice = 0;
    while (tem) {
        const bool temSeguinte = le(m_seguinte);
        int nivelFim = 0; // groups from this level on close after the current row
        if (temSeguinte) {
            // The context points at the row ahead just long enough to compute its keys. Index and
            // totals still belong to earlier rows, so a computed key should depend on the row's
            // values alone.
            m_ctx.m_linha = &m_seguinte;
            chavesSeguinte = chaves();
            m_ctx.m_linha = &m_atual;
            // The outermost changed key closes its own level and every level inside it. With two
            // groups, keys (A,1) then (A,2) give 1, so only the inner group closes; (A,1) then
            // (B,1) give 0 and both close, although the inner key is equal. After the last row the
            // value stays 0 and all groups close.
            nivelFim = niveis;
            for (int g = 0; g < niveis; ++g)
                if (chavesAtual.at(g) != chavesSeguinte.at(g)) {
                    nivelFim = g;
                    break;
                }
        }
        m_ctx.m_indice = indice;
        m_ctx.m_ultimaLinha = !temSeguinte;
        for (int g = nivelInicio; g < niveis; ++g)
            flui(m_rel.grupos.at(g).cabecalho, TipoBanda::CabecalhoGrupo, false);
        flui(m_rel.detalhe, TipoBanda::Detalhe, false);
        // Footers run from the inner group outwards while the context is still on the group's last
        // row.
        for (int g = niveis - 1; g >= nivelFim; --g)
            flui(m_rel.grupos.at(g).rodape, TipoBanda::RodapeGrupo, false);
        if (!temSeguinte)
            break;
        // Swapping the values keeps the context's pointer to m_atual valid while that object takes
        // on the next row. Both rows were given the same field names, so their indices agree.
        m_atual.valores.swap(m_seguinte.valores);
        chavesAtual.swap(chavesSeguinte);
        nivelInicio = nivelFim;
        ++indice;
    }

    // The summary runs across the columns, below the longest one.
    m_y = m_yMax;
    m_coluna = 0;
    m_ctx.m_coluna = 0;
    flui(m_rel.resumo, TipoBanda::Resumo, true);
    fechaPagina();
    return m_pagina;
}

bool Passo::le(Linha &linha)
{
    if (!m_fonte.proxima())
        return false;
    // Values are read by position, in the order of campos(), and copied because the source moves
    // on before this row is printed.
    for (int i = 0; i < linha.valores.size(); ++i)
        linha.valores[i] = m_fonte.valor(i);
    return true;
}

QVector<QVariant> Passo::chaves()
{
    QVector<QVariant> resultado;
    resultado.reserve(m_rel.grupos.size());
    for (const Grupo &g : m_rel.grupos)
        resultado.append(g.chave ? g.chave(m_ctx) : m_ctx.valor(g.campo));
    return resultado;
}

BandaPreparada Passo::prepara(const Banda &banda, TipoBanda tipo, bool cresce)
{
    BandaPreparada b;
    b.banda = &banda;
    b.tipo = tipo;
    b.ajuste.fundo = banda.fundo;
    b.ajuste.fioInferior = banda.fioInferior;
    // The hook runs before any text is measured, so the texts it replaces are the ones wrapped. It
    // runs once per band, however many pieces the band is cut into.
    if (banda.antesImprimir)
        banda.antesImprimir(m_ctx, b.ajuste);
    b.altura = banda.altura;
    if (!cresce || !b.ajuste.imprime)
        return b;
    double crescimento = 0;
    for (const Texto &t : banda.textos) {
        if (!t.cresce)
            continue;
        BandaPreparada::Crescente c;
        c.texto = &t;
        c.linhas = m_medidor.quebra(textoDe(t, b.ajuste), t.fonte, t.caixa.width());
        c.alturaLinha = m_medidor.alturaLinha(t.fonte);
        // The growing texts share the added height, so the largest excess counts, not the sum;
        // starting from 0 keeps short texts from shrinking the band. Three 4 mm lines in a 5 mm
        // box add 7 mm, and a 6 mm band becomes 13 mm tall.
        crescimento = std::max(crescimento, c.linhas.size() * c.alturaLinha - t.caixa.height());
        b.crescentes.append(std::move(c));
    }
    b.altura += crescimento;
    return b;
}

QString Passo::textoDe(const Texto &t, const AjusteBanda &ajuste) const
{
    if (!t.nome.isEmpty()) {
        const auto trocado = ajuste.textos.constFind(t.nome);
        // An entry set to an empty string still wins, so a hook can blank an element for one
        // print.
        if (trocado != ajuste.textos.constEnd())
            return trocado.value();
    }
    if (t.calcula)
        return t.calcula(m_ctx);
    switch (t.especial) {
    case Texto::Especial::Pagina:
        return QString::number(m_ctx.m_pagina);
    case Texto::Especial::PaginaDeTotal:
        return QString::number(m_ctx.m_pagina) + QLatin1Char('/') + QString::number(m_ctx.m_totalPaginas);
    case Texto::Especial::Nenhum:
        break;
    }
    if (!t.campo.isEmpty()) {
        const QVariant valor = m_ctx.valor(t.campo);
        return t.formato ? t.formato(valor) : valor.toString();
    }
    return t.texto;
}

void Passo::flui(const Banda &banda, TipoBanda tipo, bool larguraTotal)
{
    if (!banda.ativa())
        return;
    // Preparation comes before placement, so the hook sees the page and column in force before the
    // band is moved to a new one.
    const BandaPreparada b = prepara(banda, tipo, true);
    if (b.ajuste.imprime)
        coloca(b, larguraTotal);
}

// A band that fits goes where it is. One that does not fit but would fit an
// empty column starts the next column or page whole. One taller than a column
// is cut between two lines of its growing texts and carries on.
void Passo::coloca(const BandaPreparada &b, bool larguraTotal)
{
    const double alturaArea = m_yFim - m_yTopo;
    Trecho t;
    for (;;) {
        const double espaco = m_yFim - m_y;
        const double restante = b.altura - t.inicio;
        // In an empty column moving on gains no room, so a band that does not fit there has to be
        // cut or refused.
        const bool vazia = m_y <= m_yTopo + kEps;
        if (restante <= espaco + kEps) {
            fragmento(b, t, restante, true, larguraTotal);
            m_y += restante;
            break;
        }
        const bool cabeNaProxima = restante <= alturaArea + kEps;
        // Fixed elements are drawn with the first piece alone, so that piece needs room for the
        // whole declared height; later pieces carry just lines.
        const bool cabeParteFixa = !t.primeiro || b.banda->altura <= espaco + kEps;
        if (!b.crescentes.isEmpty() && cabeParteFixa && (vazia || !cabeNaProxima)) {
            const double limite = t.inicio + espaco;
            const double proximo = proximoInicio(b, limite);
            if (proximo < 0) {
                // Every line is placed; only the space below them is left over.
                fragmento(b, t, espaco, true, larguraTotal);
                // Marks the column as full, so the next band moves on to a new one.
                m_y = m_yFim;
                break;
            }
            // A later piece must get past its own start. A line taller than the column makes no
            // progress, falls through to the empty-column test and ends in the exception instead
            // of looping for ever.
            if (t.primeiro || proximo > t.inicio + kEps) {
                fragmento(b, t, espaco, false, larguraTotal);
                m_yMax = std::max(m_yMax, m_yFim);
                // The next piece starts at the first unfinished line, not at the cut. With 4 mm
                // lines from the band's top and 10 mm free, two lines fit; the third spans 8 to
                // 12, so the piece restarts at 8 and remembers 10 as already covered.
                t = Trecho{proximo, limite, false};
                avanca(larguraTotal);
                continue;
            }
        }
        if (vazia)
            throw ErroSistema(
                QStringLiteral("Uma linha de texto do relatório é mais alta que o espaço da página."));
        avanca(larguraTotal);
    }
    m_yMax = std::max(m_yMax, m_y);
}

// Band position of the first growing line that does not end by `limite`, or
// -1 when every line does.
double Passo::proximoInicio(const BandaPreparada &b, double limite) const
{
    // Each growing text contributes its first unfinished line and the highest one wins. At a limit
    // of 10, 4 mm lines stop at 8 and 5 mm lines at 10, giving 8; the second text keeps its 2 mm
    // offset in the next piece.
    double proximo = -1;
    for (const BandaPreparada::Crescente &c : b.crescentes)
        for (int i = 0; i < c.linhas.size(); ++i)
            if (c.topo(i) + c.alturaLinha > limite + kEps) {
                proximo = proximo < 0 ? c.topo(i) : std::min(proximo, c.topo(i));
                break;
            }
    return proximo;
}

void Passo::fragmento(const BandaPreparada &b, const Trecho &t, double altura, bool ultimo, bool larguraTotal)
{
    // Nothing is drawn while counting; coloca moves the position itself, so page breaks do not
    // depend on this call.
    if (!m_destino)
        return;
    BandaNaPagina onde;
    onde.tipo = b.tipo;
    onde.caixa = larguraTotal ? QRectF(m_rel.margens.left(), m_y, m_rel.larguraUtil(), altura)
                              : QRectF(m_rel.xColuna(m_coluna), m_y, m_rel.larguraColuna(), altura);
    const bool deLinha = b.tipo == TipoBanda::Detalhe || b.tipo == TipoBanda::CabecalhoGrupo ||
                         b.tipo == TipoBanda::RodapeGrupo;
    // The summary belongs to no row and gets -1.
    onde.indice = deLinha ? m_ctx.m_indice : -1;
    onde.coluna = m_coluna;
    onde.fundo = b.ajuste.fundo;
    onde.fioInferior = ultimo && b.ajuste.fioInferior;
    onde.continuacao = !t.primeiro;
    onde.continua = !ultimo;
    desenha(b, onde, t);
}

void Passo::desenha(const BandaPreparada &b, const BandaNaPagina &onde, const Trecho &t)
{
    if (!m_destino)
        return;
    Destino &d = *m_destino;
    d.banda(onde);
    const QRectF &area = onde.caixa;
    if (onde.fundo.isValid())
        d.retangulo(area, onde.fundo, QColor(), 0);
    // Shifts the band so that position t.inicio falls on the top of the area. A piece that resumes
    // at 8 in an area starting at 20 has its origin at 12, and the line at 8 prints at 20.
    const QPointF origem(area.left(), area.top() - t.inicio);
    const Banda &banda = *b.banda;
    if (t.primeiro) {
        for (const Retangulo &r : banda.retangulos)
            d.retangulo(r.caixa.translated(origem), r.preenchimento, r.contorno, r.espessura);
        for (const Imagem &i : banda.imagens)
            if (!i.imagem.isNull())
                d.imagem(i.caixa.translated(origem), i.imagem);
        for (const Texto &e : banda.textos) {
            // Growing texts are printed line by line further down. In the page frame's bands none
            // were broken into lines, so they print here as plain boxes.
            if (e.cresce && !b.crescentes.isEmpty())
                continue;
            const QString texto = textoDe(e, b.ajuste);
            if (!texto.isEmpty())
                d.texto(e.caixa.translated(origem), texto, e);
        }
        for (const Fio &f : banda.fios)
            d.fio(f.linha.translated(origem), f.espessura, f.cor);
    }
    // Lines ending in this piece and not in the one before it.
    const double limite = t.inicio + area.height();
    for (const BandaPreparada::Crescente &c : b.crescentes)
        for (int i = 0; i < c.linhas.size(); ++i) {
            const double topo = c.topo(i);
            const double base = topo + c.alturaLinha;
            if (base <= t.anterior + kEps)
                continue;
            if (base > limite + kEps)
                break;
            if (!c.linhas.at(i).isEmpty())
                d.texto(QRectF(c.texto->caixa.left(), topo, c.texto->caixa.width(), c.alturaLinha)
                            .translated(origem),
                        c.linhas.at(i), *c.texto);
        }
    if (onde.fioInferior) {
        // Inside the band: centred on its edge, half of it would lie under the
        // shading of the band below, which is painted later.
        const double y = area.bottom() - kEspessuraFioInferior / 2;
        d.fio(QLineF(area.left(), y, area.right(), y), kEspessuraFioInferior, Qt::black);
    }
}

void Passo::avanca(bool larguraTotal)
{
    // A full-width band has no next column and goes straight to a new page. Changing column leaves
    // m_yMax alone, since the summary later needs the longest column of the page.
    if (!larguraTotal && m_coluna + 1 < m_rel.colunas) {
        ++m_coluna;
        m_ctx.m_coluna = m_coluna;
        m_y = m_yTopo;
        return;
    }
    // The footer must be printed before abrePagina raises the page number in the context.
    fechaPagina();
    abrePagina();
}

void Passo::abrePagina()
{
    ++m_pagina;
    m_ctx.m_pagina = m_pagina;
    m_coluna = 0;
    m_ctx.m_coluna = 0;
    if (m_destino)
        m_destino->comecaPagina(m_pagina);

    double y = m_rel.margens.top();
    auto moldura = [&](const Banda &banda, TipoBanda tipo, double x, double largura, int coluna) {
        // Prepared even without a Destino, so the header's hook has the same effect on the context
        // in both passes.
        const BandaPreparada b = prepara(banda, tipo, false);
        if (!b.ajuste.imprime || !m_destino)
            return;
        BandaNaPagina onde;
        onde.tipo = tipo;
        onde.caixa = QRectF(x, y, largura, banda.altura);
        onde.coluna = coluna;
        onde.fundo = b.ajuste.fundo;
        onde.fioInferior = b.ajuste.fioInferior;
        desenha(b, onde, Trecho{});
    };
    if (m_rel.cabecalhoPagina.ativa()) {
        moldura(m_rel.cabecalhoPagina, TipoBanda::CabecalhoPagina, m_rel.margens.left(), m_rel.larguraUtil(),
                0);
        // The height is taken even when the hook suppresses the header, so the column area is the
        // same on every page.
        y += m_rel.cabecalhoPagina.altura;
    }
    if (m_rel.cabecalhoColuna.ativa()) {
        // One hook call per page; the same texts head every column.
        const BandaPreparada b = prepara(m_rel.cabecalhoColuna, TipoBanda::CabecalhoColuna, false);
        if (b.ajuste.imprime && m_destino)
            for (int c = 0; c < m_rel.colunas; ++c) {
                BandaNaPagina onde;
                onde.tipo = TipoBanda::CabecalhoColuna;
                onde.caixa = QRectF(m_rel.xColuna(c), y, m_rel.larguraColuna(), m_rel.cabecalhoColuna.altura);
                onde.coluna = c;
                onde.fundo = b.ajuste.fundo;
                onde.fioInferior = b.ajuste.fioInferior;
                desenha(b, onde, Trecho{});
            }
        y += m_rel.cabecalhoColuna.altura;
    }
    m_yTopo = m_y = m_yMax = y;
    // With A4 portrait, 10 mm margins, a 17 mm header and an 8 mm column header, the area starts
    // at 35; a 12 mm footer ends it at 297 - 10 - 12 = 275. These are the 240 mm that valida
    // checks bands against.
    m_yFim = m_rel.tamanhoPaginaMm().height() - m_rel.margens.bottom() - m_rel.rodapePagina.altura;
}

void Passo::fechaPagina()
{
    if (m_rel.rodapePagina.ativa()) {
        // When a band that did not fit causes the break, its hook has already run, so the footer's
        // hook sees that band's row and totals.
        const BandaPreparada b = prepara(m_rel.rodapePagina, TipoBanda::RodapePagina, false);
        if (b.ajuste.imprime && m_destino) {
            BandaNaPagina onde;
            onde.tipo = TipoBanda::RodapePagina;
            onde.caixa = QRectF(m_rel.margens.left(), m_yFim, m_rel.larguraUtil(), m_rel.rodapePagina.altura);
            onde.fundo = b.ajuste.fundo;
            onde.fioInferior = b.ajuste.fioInferior;
            desenha(b, onde, Trecho{});
        }
    }
    if (m_destino)
        m_destino->terminaPagina(m_pagina);
}

Renderizador::Renderizador(const Relatorio &relatorio, FonteLinhas &fonte)
    : m_relatorio(relatorio)
    , m_fonte(fonte)
{
}

int Renderizador::contaPaginas()
{
    m_relatorio.valida();
    // A total of 0 tells hooks and computed texts that the pages are still being counted.
    return Passo(m_relatorio, m_fonte, m_medidor, nullptr, 0).executa();
}

int Renderizador::executa(Destino &destino)
{
    // The extra pass reads all rows again, so it is made only if the report asks for the total;
    // otherwise totalPaginas() stays 0 while drawing.
    return desenha(destino, m_relatorio.usaTotalPaginas() ? contaPaginas() : 0);
}

int Renderizador::desenha(Destino &destino, int totalPaginas)
{
    m_relatorio.valida();
    return Passo(m_relatorio, m_fonte, m_medidor, &destino, totalPaginas).executa();
}

} // namespace Relatorios
