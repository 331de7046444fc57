/*
 * Checks how a report definition and a row source become pages, a PDF file, a print job or a
 * preview. Small builders make a report whose row height is chosen so that the page breaks can be
 * worked out by hand, and a numbered source to feed it. The layout tests run both through modelo()
 * and read positions and texts from the resulting page model. The output tests write real PDFs and
 * read them back with the command-line programs pdfinfo, pdftotext and pdfimages, which must be
 * installed. Sources and reports are reused across runs on purpose, so state left behind by one
 * run shows up in the next.
 */
#include "base/Erro.h"
#include "platform/report/Saidas.h"

#include "support/AmbienteTeste.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in QString's own
// namespace, the global one; inside the anonymous namespace below it would not be found. With it,
// a failed comparison shows readable text.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using namespace Relatorios;
using AmbienteTeste::mensagemDe;

// A4 with 10 mm margins: 277 mm between the margins, 245 mm of it left for the
// rows once the page header (17), the column header (5) and the footer (10)
// are in place.
constexpr double kArea = 245;

// Builds the basic list report that the other report builders extend. The page header carries two
// numbers: "qrlPg" shows "n/N" and so needs the page count beforehand, while "pagina" shows only
// the current number.
Relatorio lista(int linhasPorColuna, int colunas = 1, double espaco = 0)
{
    Relatorio r;
    r.colunas = colunas;
    r.espacoColunas = espaco;
    r.cabecalhoPagina.altura = 17;
    r.cabecalhoPagina.texto({0, 0, 100, 6}, QStringLiteral("LISTA DE PREÇOS"));
    // The reference points into the band's list of texts, so it is filled in before the next
    // texto() call adds to that list and may move its elements.
    Texto &pg = r.cabecalhoPagina.texto({150, 0, 40, 6});
    pg.nome = QStringLiteral("qrlPg");
    pg.especial = Texto::Especial::PaginaDeTotal;
    Texto &n = r.cabecalhoPagina.texto({150, 8, 40, 6});
    n.nome = QStringLiteral("pagina");
    n.especial = Texto::Especial::Pagina;
    r.cabecalhoColuna.altura = 5;
    r.cabecalhoColuna.texto({0, 0, 20, 5}, QStringLiteral("Código"));
    r.cabecalhoColuna.texto({20, 0, 20, 5}, QStringLiteral("Preço"));
    // Exactly linhasPorColuna rows fill one column: 10 rows give 24.5 mm each, 70 rows give 3.5
    // mm. One row more must go to the next column or page.
    r.detalhe.altura = kArea / linhasPorColuna;
    r.detalhe.campo({0, 0, 20, r.detalhe.altura}, QStringLiteral("COD")).nome = QStringLiteral("cod");
    r.rodapePagina.altura = 10;
    r.rodapePagina.texto({0, 0, 190, 5}, QStringLiteral("Distribuidora Exemplo - CEP 01000-000"));
    return r;
}

// Row i gets code P00001 + i, price 10 + i and group i / itensPorGrupo + 1. The division is
// between integers, so the large default puts the rows of these tests in group 1.
FonteTabela linhas(int n, int itensPorGrupo = 1000000)
{
    FonteTabela f({QStringLiteral("COD"), QStringLiteral("PRECO"), QStringLiteral("GRUPO")});
    for (int i = 0; i < n; ++i)
        f.adiciona(
            {QStringLiteral("P%1").arg(i + 1, 5, 10, QLatin1Char('0')), 10.0 + i, i / itensPorGrupo + 1});
    return f;
}

// Collects the texts with this name in page order, then in the order of each page. A text that
// wraps or has line breaks gives one entry per printed line, which the tests of growing text
// depend on.
QStringList textos(const ModeloPaginas &paginas, const QString &nome)
{
    QStringList r;
    for (const PaginaModelo &p : paginas)
        for (const TextoNaPagina &t : p.textosDe(nome))
            r.append(t.texto);
    return r;
}

// Page, column and top of a row's detail band; page 0 when it was not printed.
struct Lugar {
    // Pages count from 1 and columns from 0, so the defaults 0 and -1 cannot be mistaken for a
    // real place.
    int pagina = 0;
    int coluna = -1;
    double topo = -1;
};

// Stops at the first page where detalhe() returns a band; a null pointer means the row is not on
// that page. The index is the row's position in the source, counted from 0.
Lugar lugar(const ModeloPaginas &paginas, qint64 indice)
{
    for (const PaginaModelo &p : paginas)
        if (const BandaNaPagina *b = p.detalhe(indice))
            return {p.numero, b->coluna, b->caixa.top()};
    return {};
}

// Runs a program to its end and returns what it printed. A failure to start, 30 seconds without
// finishing or a non-zero exit code gives a "<... falhou: ...>" text instead of an exception, so
// the caller's own comparison fails and can show the reason.
QString executa(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // The order matters: exitCode() means something only once waitForFinished() has returned true.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 falhou: %2>").arg(programa, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the number after "Pages:" in pdfinfo's output; 6 is the length of that label. When the
// line is absent, also because the program failed, the result is -1, which matches no real page
// count.
int paginasDoPdf(const QString &arquivo)
{
    for (const QString &linha : executa(QStringLiteral("pdfinfo"), {arquivo}).split(QLatin1Char('\n')))
        if (linha.startsWith(QStringLiteral("Pages:")))
            return linha.mid(6).trimmed().toInt();
    return -1;
}

// --- Page numbers ----------------------------------------------------------

TEST(RelatorioPaginas, NumeroEPaginaDeTotalVemDoIndiceDaPagina)
{
    // The list in esperado holds one "n/N" per page, so its size is also the expected page count.
    struct Caso {
        const char *nome;
        int linhas;
        QStringList esperado;
    };
    const int porPagina = 10;
    // The cases sit on the edges of a page of 10 rows: 10 rows still fit on one, 11 need two, and
    // 34 need four with the last one partly filled. A source without rows still gives one page,
    // numbered 1/1.
    const Caso casos[] = {
        {"uma linha", 1, {"1/1"}},
        {"página exatamente cheia", porPagina, {"1/1"}},
        {"uma linha a mais", porPagina + 1, {"1/2", "2/2"}},
        {"várias páginas", 3 * porPagina + 4, {"1/4", "2/4", "3/4", "4/4"}},
        {"sem linhas", 0, {"1/1"}},
    };
    const Relatorio r = lista(porPagina);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FonteTabela f = linhas(c.linhas);
        const ModeloPaginas paginas = modelo(r, f);
        EXPECT_EQ(textos(paginas, QStringLiteral("qrlPg")), c.esperado);
        QStringList numeros;
        for (int i = 1; i <= c.esperado.size(); ++i)
            numeros.append(QString::number(i));
        EXPECT_EQ(textos(paginas, QStringLiteral("pagina")), numeros);
        // Counting on its own must agree with the pages really laid out, or the N of "n/N" would
        // be wrong. It uses the same source again after modelo() has read it to the end.
        EXPECT_EQ(contaPaginas(r, f), c.esperado.size());
        // Every row once, in order.
        QStringList codigos = textos(paginas, QStringLiteral("cod"));
        EXPECT_EQ(codigos.size(), c.linhas);
        // last() must not be called on an empty list, so the case without rows stops at the size
        // check.
        if (c.linhas > 0) {
            EXPECT_EQ(codigos.last(), QStringLiteral("P%1").arg(c.linhas, 5, 10, QLatin1Char('0')));
        }
    }
}

TEST(RelatorioPaginas, CadaExecucaoNumeraDesdeAPrimeiraELeNoMaximoDuasVezes)
{
    const Relatorio r = lista(10);
    FonteTabela f = linhas(25);
    const ModeloPaginas primeira = modelo(r, f);
    EXPECT_EQ(f.lidas(), 2 * 25); // the counting pass and the drawing pass
    // The source was left at its end by the first run, so this only works because modelo() rewinds
    // it. Numbering that carried on from the first run would give 4 here instead of 1.
    const ModeloPaginas segunda = modelo(r, f);
    EXPECT_EQ(textos(segunda, QStringLiteral("qrlPg")), textos(primeira, QStringLiteral("qrlPg")));
    EXPECT_EQ(textos(segunda, QStringLiteral("qrlPg")), (QStringList{"1/3", "2/3", "3/3"}));

    // Without "n/N" one pass is enough.
    Relatorio semTotal = lista(10);
    // "qrlPg" is the one text that needs the total. "pagina" stays, which shows that the current
    // page number alone does not cost a second reading.
    semTotal.cabecalhoPagina.textos.removeIf(
        [](const Texto &t) { return t.nome == QStringLiteral("qrlPg"); });
    FonteTabela g = linhas(25);
    modelo(semTotal, g);
    EXPECT_EQ(g.lidas(), 25);
}

// --- Columns -----------------------------------------------------------------

TEST(RelatorioColunas, QuatroColunasDeSetentaLinhasDescendoColunaAColuna)
{
    // 4 columns of 70 rows hold 280 rows per page, so 281 rows put a single row on page 2.
    const Relatorio r = lista(70, 4, 1);
    FonteTabela f = linhas(281);
    const ModeloPaginas paginas = modelo(r, f);
    ASSERT_EQ(paginas.size(), 2);

    // First row's top edge in mm: top margin, page header and column header, 32 in all.
    const double topo = 10 + 17 + 5;
    struct Caso {
        qint64 indice;
        Lugar esperado;
    };
    // Rows fill a column downwards before the next one starts: index 69 is the last of column 0,
    // 70 the first of column 1, and 279 = 3 x 70 + 69 the last of column 3.
    const Caso casos[] = {
        {0, {1, 0, topo}},   {69, {1, 0, topo + 69 * kArea / 70}},
        {70, {1, 1, topo}},  {279, {1, 3, topo + 69 * kArea / 70}},
        {280, {2, 0, topo}}, // row 281
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.indice);
        const Lugar l = lugar(paginas, c.indice);
        EXPECT_EQ(l.pagina, c.esperado.pagina);
        EXPECT_EQ(l.coluna, c.esperado.coluna);
        EXPECT_NEAR(l.topo, c.esperado.topo, 1e-6);
    }

    // Columns of (190 - 3 x 1) / 4 mm, 1 mm apart; each headed by the column header.
    const QVector<BandaNaPagina> cabecalhos = paginas.at(1).bandasDe(TipoBanda::CabecalhoColuna);
    ASSERT_EQ(cabecalhos.size(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(cabecalhos.at(c).caixa.left(), 10 + c * (46.75 + 1), 1e-9);
        EXPECT_NEAR(cabecalhos.at(c).caixa.width(), 46.75, 1e-9);
    }
    // Column 3 starts at 10 + 3 x 47.75 = 153.25 mm, so the last row of page 1 must share its left
    // edge with the column's header.
    EXPECT_NEAR(paginas.at(0).detalhe(279)->caixa.left(), 10 + 3 * 47.75, 1e-9);
    EXPECT_EQ(paginas.at(0).textosDe(QStringLiteral("cod")).size(), 280);
}

// --- Groups ------------------------------------------------------------------

TEST(RelatorioGrupos, CabecalhoACadaMudancaDeChaveERodapeAoFimDoGrupo)
{
    Relatorio r = lista(40);
    Grupo g;
    g.campo = QStringLiteral("GRUPO");
    g.cabecalho.altura = 6;
    g.cabecalho.texto({0, 0, 30, 6}, QStringLiteral("SAC:"));
    g.cabecalho.campo({30, 0, 30, 6}, QStringLiteral("GRUPO")).nome = QStringLiteral("sac");
    g.rodape.altura = 2;
    r.grupos.append(g);

    // A new group opens when the key differs from that of the row before, not when it is new to
    // the report. Keys 7, 8, 7 therefore give three groups, and the source has to be sorted by the
    // key if each is to appear once.
    struct Caso {
        const char *nome;
        QVector<int> chaves;
        QStringList esperado; // bands in order: G<key> header, row index, F footer
    };
    const Caso casos[] = {
        {"dois SACs de três itens", {1, 1, 1, 2, 2, 2}, {"G1", "0", "1", "2", "F", "G2", "3", "4", "5", "F"}},
        {"a chave que volta abre outro grupo", {7, 8, 7}, {"G7", "0", "F", "G8", "1", "F", "G7", "2", "F"}},
        {"um só item", {3}, {"G3", "0", "F"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FonteTabela f({QStringLiteral("COD"), QStringLiteral("GRUPO")});
        for (int i = 0; i < c.chaves.size(); ++i)
            f.adiciona({QString::number(i), c.chaves.at(i)});
        const ModeloPaginas paginas = modelo(r, f);
        ASSERT_EQ(paginas.size(), 1);
        const PaginaModelo &p = paginas.first();
        QStringList ordem;
        // The loop runs by index because textosDaBanda() takes the band's position in the page's
        // list.
        for (int b = 0; b < p.bandas.size(); ++b) {
            const BandaNaPagina &banda = p.bandas.at(b);
            // Text 0 of the header is the label "SAC:" and text 1 the key. value() gives an empty
            // string when there is no such text, so a missing key fails the comparison instead of
            // stopping the test program.
            if (banda.tipo == TipoBanda::CabecalhoGrupo)
                ordem.append(QLatin1Char('G') + p.textosDaBanda(b).value(1));
            else if (banda.tipo == TipoBanda::Detalhe)
                ordem.append(QString::number(banda.indice));
            else if (banda.tipo == TipoBanda::RodapeGrupo)
                ordem.append(QStringLiteral("F"));
        }
        EXPECT_EQ(ordem, c.esperado);
    }
}

// --- Hooks: shading, rules, totals ----------------------------------------------

// The order report's rules: rows shaded alternately, a rule under every 37th
// row, totals of the rows in the summary.
Relatorio comGanchos(int linhasPorPagina)
{
    Relatorio r = lista(linhasPorPagina);
    r.detalhe.campo({20, 0, 20, r.detalhe.altura}, QStringLiteral("PRECO"));
    // The hook works from the row's index and keeps no state of its own; sums go to the context.
    // That is what lets one const report be run repeatedly with the same result.
    r.detalhe.antesImprimir = [](Contexto &ctx, AjusteBanda &b) {
        b.fundo = ctx.indice() % 2 == 0 ? QColor(0xEF, 0xEF, 0xEF) : QColor(Qt::white);
        // Indexes start at 0, so the rule falls under index 36 (row 37), then 73 (row 74).
        b.fioInferior = (ctx.indice() + 1) % 37 == 0;
        ctx.soma(QStringLiteral("Total"), ctx.valor(QStringLiteral("PRECO")).toDouble());
        ctx.soma(QStringLiteral("Linhas"), 1);
        // Replaces a text of this one row by its name; the report definition itself is not
        // changed, so the next row and the next run start from the field's value again.
        if (ctx.ultimaLinha())
            b.textos.insert(QStringLiteral("cod"), QStringLiteral("último"));
    };
    r.resumo.altura = 8;
    Texto &total = r.resumo.texto({0, 0, 60, 8});
    total.nome = QStringLiteral("total");
    // Evaluated for the summary, which comes after the last row, when the sums made by the detail
    // hook are complete.
    total.calcula = [](const Contexto &ctx) {
        return QStringLiteral("%1 em %2")
            .arg(ctx.total(QStringLiteral("Total")))
            .arg(ctx.total(QStringLiteral("Linhas")));
    };
    return r;
}

TEST(RelatorioGanchos, SombraEFioACada37LinhasRecomecamACadaExecucao)
{
    // 80 rows at 30 per page make three pages: the rule at index 36 falls on page 2, the one at 73
    // on page 3, and the total is printed after the last row.
    const Relatorio r = comGanchos(30);
    FonteTabela f = linhas(80);
    QTemporaryDir dir;
    for (int execucao = 0; execucao < 3; ++execucao) {
        SCOPED_TRACE(execucao);
        if (execucao == 1) // a PDF between two runs must not shift the next one
            gravaPdf(r, f, dir.filePath(QStringLiteral("meio.pdf")));
        const ModeloPaginas paginas = modelo(r, f);
        QVector<qint64> comFio;
        int sombreadas = 0;
        for (const PaginaModelo &p : paginas)
            for (const BandaNaPagina &b : p.bandasDe(TipoBanda::Detalhe)) {
                if (b.fioInferior)
                    comFio.append(b.indice);
                if (b.fundo == QColor(0xEF, 0xEF, 0xEF)) {
                    ++sombreadas;
                    EXPECT_EQ(b.indice % 2, 0);
                }
            }
        // The positions count through the whole report. A counter restarted on each page, or one
        // carried over from an earlier run, would put the rules elsewhere.
        EXPECT_EQ(comFio, (QVector<qint64>{36, 73}));
        EXPECT_EQ(sombreadas, 40);
        // 10 + 11 + ... + 89, counted once although the rows were read twice.
        EXPECT_EQ(textos(paginas, QStringLiteral("total")), QStringList{QStringLiteral("3960 em 80")});
        EXPECT_EQ(textos(paginas, QStringLiteral("cod")).last(), QStringLiteral("último"));
        // Shading is painted under the row, the rule along its bottom edge,
        // wholly inside the row so the next row's shading cannot cover it.
        const PaginaModelo &p2 = paginas.at(1);
        const BandaNaPagina *linha36 = p2.detalhe(36);
        ASSERT_NE(linha36, nullptr);
        bool temFio = false;
        for (const FioNaPagina &fio : p2.fios) {
            const double base = linha36->caixa.bottom();
            // A line is drawn centred on its y, so its lower edge is y + thickness / 2. The two
            // comparisons together demand that this edge equals the row's bottom within 1e-9, and
            // the last two that the line spans the row from left to right.
            temFio |= fio.linha.y1() == fio.linha.y2() && fio.linha.y1() + fio.espessura / 2 <= base + 1e-9 &&
                      fio.linha.y1() + fio.espessura / 2 >= base - 1e-9 &&
                      qAbs(fio.linha.x1() - linha36->caixa.left()) < 1e-9 &&
                      qAbs(fio.linha.x2() - linha36->caixa.right()) < 1e-9;
        }
        EXPECT_TRUE(temFio);
    }
}

TEST(RelatorioGanchos, BandaQueOGanchoEscondeNaoOcupaLugar)
{
    Relatorio r = lista(10);
    // Hides rows 0, 2, 4 and so on. The 10 rows that remain fill exactly one page of 10; if hidden
    // rows took up space, the 20 rows would need two.
    r.detalhe.antesImprimir = [](Contexto &ctx, AjusteBanda &b) { b.imprime = ctx.indice() % 2 == 1; };
    FonteTabela f = linhas(20);
    const ModeloPaginas paginas = modelo(r, f);
    EXPECT_EQ(paginas.size(), 1);
    EXPECT_EQ(textos(paginas, QStringLiteral("cod")).size(), 10);
    EXPECT_EQ(lugar(paginas, 0).pagina, 0);
    // Rows 1 and 3 become neighbours once row 2 is hidden, so their tops differ by one row height,
    // 24.5 mm, not two.
    EXPECT_NEAR(lugar(paginas, 3).topo - lugar(paginas, 1).topo, kArea / 10, 1e-9);
}

// --- Summary and growing text -----------------------------------------------------

TEST(RelatorioResumo, ResumoUmaVezDepoisDaUltimaLinha)
{
    struct Caso {
        const char *nome;
        int linhas;
        int paginaDoResumo;
    };
    // A row is 245 / 30, about 8.17 mm high. 5 rows leave ample room for the 8 mm summary, while
    // 30 rows leave none and it gets page 2 to itself. Since the summary closes the report,
    // paginaDoResumo is also the page count.
    const Caso casos[] = {
        {"cabe na página", 5, 1},
        {"página cheia empurra o resumo", 30, 2},
        {"sem linhas", 0, 1},
    };
    const Relatorio r = comGanchos(30);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FonteTabela f = linhas(c.linhas);
        const ModeloPaginas paginas = modelo(r, f);
        ASSERT_EQ(paginas.size(), c.paginaDoResumo);
        int resumos = 0;
        for (const PaginaModelo &p : paginas)
            resumos += p.bandasDe(TipoBanda::Resumo).size();
        EXPECT_EQ(resumos, 1);
        const PaginaModelo &ultima = paginas.last();
        const BandaNaPagina resumo = ultima.bandasDe(TipoBanda::Resumo).first();
        // Checks that no row on the summary's page reaches below its top edge. When the summary
        // stands alone on its page there are no rows and the loop does nothing.
        for (const BandaNaPagina &b : ultima.bandasDe(TipoBanda::Detalhe))
            EXPECT_LE(b.caixa.bottom(), resumo.caixa.top() + 1e-9);
        // arg() replaces both %1 marks with the same number, giving for example "2/2".
        EXPECT_EQ(textos(paginas, QStringLiteral("qrlPg")).last(),
                  QStringLiteral("%1/%1").arg(c.paginaDoResumo));
    }
}

// Gives the list a 12 mm summary whose last text may grow downwards from 6 mm below the band's
// top. Callers rely on that text being the last in the list to change its font.
Relatorio comObservacao(const QString &observacao)
{
    Relatorio r = lista(30);
    r.resumo.altura = 12;
    r.resumo.texto({0, 0, 40, 5}, QStringLiteral("Total Pedido  ===>"));
    r.resumo.texto({0, 6, 30, 5}, QStringLiteral("Observação:"));
    Texto &obs = r.resumo.texto({30, 6, 160, 5}, observacao);
    obs.nome = QStringLiteral("obs");
    obs.cresce = true;
    return r;
}

TEST(RelatorioResumo, ObservacaoMaiorQueUmaPaginaContinuaNaSeguinteUmaVezSo)
{
    QStringList linhasObs;
    for (int i = 1; i <= 150; ++i)
        linhasObs.append(QStringLiteral("Observação linha %1").arg(i));
    const Relatorio r = comObservacao(linhasObs.join(QLatin1Char('\n')));
    FonteTabela f = linhas(20);
    const ModeloPaginas paginas = modelo(r, f);
    // 20 rows take about 163 mm and leave some 82 mm on page 1, far too little for 150 lines, and
    // what remains does not fit on one further page either.
    ASSERT_GE(paginas.size(), 3);

    // Each line once and in order, inside the room between the page's header and footer.
    EXPECT_EQ(textos(paginas, QStringLiteral("obs")), linhasObs);
    for (const PaginaModelo &p : paginas)
        for (const TextoNaPagina &t : p.textosDe(QStringLiteral("obs"))) {
            // The limits are 32 mm, below the column header, and 277 mm, above the page footer.
            // The 1e-9 only absorbs rounding.
            EXPECT_GE(t.caixa.top(), 10 + 17 + 5 - 1e-9);
            EXPECT_LE(t.caixa.bottom(), 297 - 10 - 10 + 1e-9);
        }
    // The label is a fixed text of the same band. It belongs to the part where the band starts and
    // must not be repeated on the pages where only the long text goes on.
    int rotulos = 0;
    for (const PaginaModelo &p : paginas)
        for (const TextoNaPagina &t : p.textos)
            rotulos += t.texto == QStringLiteral("Observação:");
    EXPECT_EQ(rotulos, 1);

    // The band is marked as carrying on, and starts on the page of the last row.
    const BandaNaPagina inicio = paginas.first().bandasDe(TipoBanda::Resumo).value(0);
    EXPECT_TRUE(inicio.continua);
    EXPECT_FALSE(inicio.continuacao);
    const BandaNaPagina fim = paginas.last().bandasDe(TipoBanda::Resumo).value(0);
    EXPECT_TRUE(fim.continuacao);
    EXPECT_FALSE(fim.continua);
    QStringList esperado;
    for (int i = 1; i <= paginas.size(); ++i)
        esperado.append(QStringLiteral("%1/%2").arg(i).arg(paginas.size()));
    EXPECT_EQ(textos(paginas, QStringLiteral("qrlPg")), esperado);
}

// At 11 and 6.5 points the lines have different heights, so a page break falls after a different
// number of lines in each text. Each text needs its own place to resume; a shared one would drop
// or repeat lines in the other.
TEST(RelatorioResumo, DoisTextosQueCrescemComLetrasDiferentesSaemUmaVezCada)
{
    QStringList grande, pequena;
    for (int i = 1; i <= 120; ++i) {
        grande.append(QStringLiteral("Observação %1").arg(i));
        pequena.append(QStringLiteral("Condição %1").arg(i));
    }
    Relatorio r = comObservacao(grande.join(QLatin1Char('\n')));
    // Must come before the next text is added, because last() is the observation only until then.
    r.resumo.textos.last().fonte.setPointSizeF(11);
    Texto &outra = r.resumo.texto({120, 6, 70, 5}, pequena.join(QLatin1Char('\n')));
    outra.nome = QStringLiteral("cond");
    outra.cresce = true;
    outra.fonte.setPointSizeF(6.5);
    // The rows before the summary move the page breaks across the two texts' lines.
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        FonteTabela f = linhas(n);
        const ModeloPaginas paginas = modelo(r, f);
        ASSERT_GE(paginas.size(), 2);
        EXPECT_EQ(textos(paginas, QStringLiteral("obs")), grande);
        EXPECT_EQ(textos(paginas, QStringLiteral("cond")), pequena);
    }
}

TEST(RelatorioResumo, ObservacaoCurtaQueNaoCabeVaiInteiraParaAProximaPagina)
{
    const QString obs = QStringLiteral("Entregar após as 14h.\nNão dobrar.\nConferir volumes.");
    const Relatorio r = comObservacao(obs);
    struct Caso {
        const char *nome;
        int linhas;
        int paginaDoResumo;
    };
    // 30 rows fill the page; with 29 the band's 3 lines do not fit the last row's space.
    const Caso casos[] = {{"cabe", 10, 1}, {"não cabe", 29, 2}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FonteTabela f = linhas(c.linhas);
        const ModeloPaginas paginas = modelo(r, f);
        ASSERT_EQ(paginas.size(), c.paginaDoResumo);
        // One band on the last page and the three lines in order show that the summary was moved
        // as a whole. A text that fits on an empty page is not split, unlike the 150 lines above.
        EXPECT_EQ(paginas.last().bandasDe(TipoBanda::Resumo).size(), 1);
        EXPECT_EQ(textos(paginas, QStringLiteral("obs")), obs.split(QLatin1Char('\n')));
        // The band grew past its 12 mm to hold three lines from 6 mm down.
        EXPECT_GT(paginas.last().bandasDe(TipoBanda::Resumo).first().caixa.height(), 12);
    }
}

TEST(RelatorioResumo, TextoLongoQuebraNaLarguraDaCaixa)
{
    // The text has no line breaks of its own, so more than one part can only come from wrapping at
    // the box's 160 mm. The space at each break is dropped, which is why joining the parts with
    // one space must give back the original.
    const QString palavras = QStringLiteral("peça ").repeated(200).trimmed();
    const Relatorio r = comObservacao(palavras);
    FonteTabela f = linhas(1);
    const ModeloPaginas paginas = modelo(r, f);
    const QStringList partes = textos(paginas, QStringLiteral("obs"));
    ASSERT_GT(partes.size(), 3);
    EXPECT_EQ(partes.join(QLatin1Char(' ')), palavras);
}

// --- Definitions that cannot be paged -------------------------------------------

TEST(RelatorioDefinicao, LayoutImpossivelEhRecusadoSemGravarNada)
{
    // Each case damages a sound report in one point and names the message expected for it.
    struct Caso {
        const char *nome;
        std::function<void(Relatorio &)> estraga;
        QString mensagem;
    };
    // The limits come from the page: 245 mm are free for rows, so 246 is just too much, and three
    // gaps of 70 mm make 210, more than the 190 mm between the side margins.
    const Caso casos[] = {
        {"sem colunas", [](Relatorio &r) { r.colunas = 0; }, "O relatório precisa de pelo menos uma coluna."},
        {"detalhe mais alto que a página", [](Relatorio &r) { r.detalhe.altura = 246; },
         "A banda de detalhe (246,0 mm) não cabe no espaço livre da página (245,0 mm)."},
        {"margem negativa", [](Relatorio &r) { r.margens.setLeft(-1); },
         "As margens e o espaço entre colunas do relatório não podem ser negativos."},
        {"colunas largas demais",
         [](Relatorio &r) {
             r.colunas = 4;
             r.espacoColunas = 70;
         },
         "As colunas do relatório não cabem na largura da página."},
    };
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("r.pdf"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Relatorio r = lista(10);
        c.estraga(r);
        FonteTabela f = linhas(5);
        EXPECT_EQ(mensagemDe([&] { modelo(r, f); }), c.mensagem);
        // The same definition must be refused by the PDF writer too, before it creates the file.
        // The row count of 0 below shows that the definition is checked before the source is read.
        EXPECT_EQ(mensagemDe([&] { gravaPdf(r, f, arquivo); }), c.mensagem);
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_EQ(f.lidas(), 0);
    }
}

// --- PDF -----------------------------------------------------------------------

Relatorio pedido()
{
    Relatorio r = comObservacao(QStringLiteral("Entregar após as 14h; não dobrar."));
    r.cabecalhoColuna.texto({40, 0, 20, 5}, QStringLiteral("Qtde."));
    r.info.titulo = QStringLiteral("Pedido Venda No. 000123");
    r.info.criador = QStringLiteral("Cliente 10.2");
    r.info.assunto = QStringLiteral("Cotação <urgente> & revisada");
    r.info.contato = QStringLiteral("vendas@distribuidora.com.br");
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    r.cabecalhoPagina.imagem({0, 7, 30, 10}, logo);
    r.cabecalhoPagina.imagem({100, 7, 30, 10}, QImage()); // a logo file that could not be read
    return r;
}

TEST(RelatorioPdf, TextoSelecionavelComAcentosEInformacoesDoDocumento)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("pedido.pdf"));
    const Relatorio r = pedido();
    FonteTabela f = linhas(45);
    // 45 rows at 30 per page make two pages, and gravaPdf() returns that number; pdfinfo then
    // confirms it from the file itself.
    EXPECT_EQ(gravaPdf(r, f, arquivo), 2);
    EXPECT_EQ(paginasDoPdf(arquivo), 2);

    const QString texto =
        executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    for (const char *esperado : {"LISTA DE PREÇOS", "Código", "Preço", "Qtde.",
                                 "Observação:", "Entregar após as 14h; não dobrar.", "P00045", "1/2", "2/2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // The logo once per page, and nothing for the missing one.
    const QStringList imagens = executa(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivo})
                                    .trimmed()
                                    .split(QLatin1Char('\n'));
    // pdfimages prints two heading lines before its entries, so two pages with one logo each give
    // four lines, and index 2 is the first image.
    ASSERT_EQ(imagens.size(), 2 + 2) << imagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(imagens.at(2).contains(QStringLiteral(" 80    40 "))) << imagens.at(2).toStdString();

    const QString info = executa(QStringLiteral("pdfinfo"), {arquivo});
    EXPECT_TRUE(info.contains(QStringLiteral("Pedido Venda No. 000123"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Cliente 10.2"))) << info.toStdString();
    // Option -meta prints the XMP metadata as raw XML, so the subject is looked for in its escaped
    // form.
    const QString meta = executa(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), arquivo});
    EXPECT_TRUE(meta.contains(QStringLiteral("Cotação &lt;urgente&gt; &amp; revisada")))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("vendas@distribuidora.com.br"))) << meta.toStdString();
}

// A source whose query fails after some rows.
class FonteQueFalha : public FonteTabela {
public:
    FonteQueFalha()
        : FonteTabela(linhas(100))
    {
    }
    bool proxima() override
    {
        // Calls 1 to 50 deliver rows and the 51st throws, well before the 100 rows end.
        if (++m_chamadas > 50)
            throw ErroSistema(QStringLiteral("Conexão perdida"));
        return FonteTabela::proxima();
    }
    // The count restarts with each rewind, so a pass gets 50 rows and then fails, however much was
    // read earlier.
    void reinicia() override
    {
        m_chamadas = 0;
        FonteTabela::reinicia();
    }

private:
    int m_chamadas = 0;
};

TEST(RelatorioPdf, FalhaNoMeioNaoEstragaOArquivoAnterior)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("pedido.pdf"));
    const Relatorio r = pedido();
    FonteTabela boa = linhas(3);
    gravaPdf(r, boa, arquivo);
    QFile antes(arquivo);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    // The good file is kept in memory byte by byte, since the failing call below writes to the
    // same path. Comparing contents also catches a file that was truncated or only partly
    // replaced.
    const QByteArray conteudo = antes.readAll();
    antes.close();

    FonteQueFalha ruim;
    EXPECT_EQ(mensagemDe([&] { gravaPdf(r, ruim, arquivo); }), QStringLiteral("Conexão perdida"));
    QFile depois(arquivo);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), conteudo);

    const QString semPasta = dir.filePath(QStringLiteral("nao/existe/pedido.pdf"));
    // Only the start of the message is compared; the text after the path is left open.
    EXPECT_TRUE(mensagemDe([&] {
                    gravaPdf(r, boa, semPasta);
                }).startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + semPasta));
}

// --- Printing --------------------------------------------------------------------

TEST(RelatorioImpressao, CancelarODialogoNaoImprimeNada)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("impresso.pdf"));
    const Relatorio r = lista(10);
    FonteTabela f = linhas(25);
    // A printer that outputs to a PDF file runs the normal printing path without a device and
    // leaves a result that can be read back.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);

    // The last argument stands in for showing the dialog: returning false means cancelled, true
    // accepted. Nothing may be read or written on cancel, and the same printer and source must
    // still work for the accepted run that follows.
    EXPECT_FALSE(imprimeComDialogo(r, f, impressora, nullptr, [](QPrintDialog &) { return false; }));
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(f.lidas(), 0);

    EXPECT_TRUE(imprimeComDialogo(r, f, impressora, nullptr, [](QPrintDialog &) { return true; }));
    EXPECT_EQ(paginasDoPdf(arquivo), 3);
    const QString texto =
        executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("3/3")));
}

TEST(RelatorioImpressao, FonteQueFalhaAoContarNaoComecaAImpressao)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    FonteQueFalha ruim; // fails while the pages are being counted
    EXPECT_EQ(mensagemDe([&] { imprime(pedido(), ruim, impressora); }), QStringLiteral("Conexão perdida"));
    // QPrinter creates its PDF file when painting begins, so no file means the error came out
    // before that point.
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST(RelatorioImpressao, FaixaDePaginasEscolhidaGuardaANumeracaoDoRelatorio)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("faixa.pdf"));
    const Relatorio r = lista(10);
    FonteTabela f = linhas(25);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    preparaImpressora(r, impressora);
    impressora.setPrintRange(QPrinter::PageRange);
    // Page numbers here start at 1 and both ends are included, so this selects just the second
    // page.
    impressora.setFromTo(2, 2);

    // The result counts the pages printed, not the report's three. Page 2 holds rows 11 to 20,
    // hence P00011 but not P00010, and it keeps its label 2/3 because the total is still that of
    // the whole report.
    EXPECT_EQ(imprime(r, f, impressora), 1);
    EXPECT_EQ(paginasDoPdf(arquivo), 1);
    const QString texto =
        executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("2/3"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("P00011")));
    EXPECT_FALSE(texto.contains(QStringLiteral("P00010")));
}

// --- Preview -------------------------------------------------------------------

TEST(RelatorioVisualizacao, RepintarNaoMudaAsPaginasESalvarComoPdfGravaOArquivo)
{
    QTemporaryDir dir;
    // Chosen without an extension, so that the test sees ".pdf" being added to the name.
    const QString escolhido = dir.filePath(QStringLiteral("salvo"));
    const Relatorio r = pedido();
    FonteTabela f = linhas(45);
    OpcoesVisualizacao opcoes;
    // Takes the place of the file chooser. It captures escolhido by reference, which works because
    // that variable is declared before the dialog and so outlives it. The suggested name is the
    // report's title plus ".pdf".
    opcoes.escolheArquivo = [&](QWidget *, const QString &sugerido) {
        EXPECT_EQ(sugerido, QStringLiteral("Pedido Venda No. 000123.pdf"));
        return escolhido;
    };
    const auto dialogo = criaVisualizacao(r, f, nullptr, opcoes);
    auto *previa = dialogo->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(previa, nullptr);
    // Each update asks for the pages to be painted again. Pages added to the earlier ones instead
    // of replacing them would make the count grow to 4 and 6.
    for (int vez = 0; vez < 3; ++vez) {
        previa->updatePreview();
        EXPECT_EQ(previa->pageCount(), 2);
    }

    QAction *salvar = dialogo->findChild<QAction *>(QStringLiteral("acSalvarPdf"));
    ASSERT_NE(salvar, nullptr);
    EXPECT_EQ(salvar->text(), QStringLiteral("Salvar como PDF"));
    EXPECT_TRUE(dialogo->findChild<QToolBar *>()->actions().contains(salvar));
    // trigger() runs the connected code before it returns, so the file can be examined right away.
    salvar->trigger();
    const QString arquivo = escolhido + QStringLiteral(".pdf");
    EXPECT_EQ(paginasDoPdf(arquivo), 2);
    const QString texto =
        executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("1/2")));
    EXPECT_TRUE(texto.contains(QStringLiteral("2/2")));
}

// Without a window manager a maximised window keeps its first size: the
// preview takes the screen's available area itself, and its zoom fits the
// page's width, or the whole page when asked, whatever the window manager does.
TEST(RelatorioVisualizacao, AbreNaAreaDaTelaComAPaginaAjustada)
{
    const Relatorio r = pedido();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        OpcoesVisualizacao::Zoom zoom;
        QPrintPreviewWidget::ZoomMode modo;
    } casos[] = {{OpcoesVisualizacao::Zoom::LarguraPagina, QPrintPreviewWidget::FitToWidth},
                 {OpcoesVisualizacao::Zoom::PaginaInteira, QPrintPreviewWidget::FitInView}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(int(caso.modo));
        FonteTabela f = linhas(45);
        OpcoesVisualizacao opcoes;
        opcoes.zoom = caso.zoom;
        const auto dialogo = criaVisualizacao(r, f, nullptr, opcoes);
        dialogo->show();
        // Showing only queues part of the work; the pending resize and layout events have to be
        // handled before sizes and zoom are measured.
        QCoreApplication::processEvents();
        auto *previa = dialogo->findChild<QPrintPreviewWidget *>();
        ASSERT_NE(previa, nullptr);
        // The whole area less what a window frame takes.
        EXPECT_TRUE(area.contains(dialogo->frameGeometry())) << dialogo->frameGeometry().width();
        // width() and height() leave out the window frame, unlike frameGeometry() above, so a
        // little less than the full area is accepted, with more slack in height for a title bar.
        EXPECT_GT(dialogo->width(), area.width() * 0.95);
        EXPECT_GT(dialogo->height(), area.height() * 0.9);
        EXPECT_EQ(previa->zoomMode(), caso.modo);
        // A page, not a strip: at least a third of its size on a 800 x 600 screen.
        EXPECT_GT(previa->zoomFactor(), 0.3);
        dialogo->close();
    }
}

} // namespace
