// bench_relatorio: a price list of synthetic rows (4 columns of 70 rows a
// page, "n/N" in the header, shaded rows, a rule under each column) written as
// PDF through the report layer, next to a bare program that draws the same
// texts, fills and rules straight onto a QPdfWriter. Each case runs in a fresh
// process so its peak memory (VmHWM) is its own.
//
//   bench_relatorio [repetições]        10 000 and 100 000 rows, both ways,
//                                       median of 3 (or the given) runs
//   bench_relatorio camada|direto N [arquivo.pdf]   one case, one result line
//
// CPU time is shown beside wall time: on a shared machine it is the steadier
// figure.
#include "platform/report/Saidas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace Relatorios;

// Page geometry in millimetres, shared by the layer's report and by direto, so a change here moves
// both and keeps the comparison fair.
constexpr int kColunas = 4;
constexpr int kLinhasPorColuna = 70;
constexpr double kEspaco = 1;
constexpr double kMargem = 10;
constexpr double kCabecalho = 17;
constexpr double kCabecalhoColuna = 5;
constexpr double kRodape = 12;
constexpr double kAltura = 297 - 2 * kMargem - kCabecalho - kCabecalhoColuna - kRodape;
constexpr double kLinha = kAltura / kLinhasPorColuna;
const QColor kPrata(0xC0, 0xC0, 0xC0);
const QColor kCorRodape(0x80, 0x80, 0xA0);

// Peak resident memory of this process in kB, taken from the kernel's own counter. Gives -1 where
// /proc cannot be read or has no such line.
long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The index counts from zero and the code from one: 0 gives "0000001". Seven digits is a minimum
// width, so longer numbers are not cut.
QString codigo(qint64 i)
{
    return QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0'));
}

// Runs from 10.00 up to about 152.71 and repeats every 1000 rows. Dividing by 7 leaves long
// fractions, so the formatting has rounding to do: row index 1 is 10.142857, printed as 10,14.
double preco(qint64 i)
{
    return 10.0 + double(i % 1000) / 7.0;
}

// Cycles through 1 to 400: index 399 gives 400 and index 400 starts again at 1.
int paginaCatalogo(qint64 i)
{
    return int(1 + i % 400);
}

// Rows made up as they are read; nothing is held.
class FonteSintetica : public FonteLinhas {
public:
    explicit FonteSintetica(qint64 total)
        : m_total(total)
    {
    }
    // The position of each name here is the index that valor answers to, so the two must change
    // together.
    QStringList campos() const override
    {
        return {QStringLiteral("COD_PRODUTO"), QStringLiteral("PRECO"), QStringLiteral("PAGINA_CATALOGO")};
    }
    // Goes back to before the first row but leaves m_lidas alone. The counter therefore adds up
    // over passes: two full passes over 10 000 rows would show 20 000.
    void reinicia() override { m_atual = -1; }
    bool proxima() override
    {
        // At the end the cursor stays on the last row, so further calls keep returning false and
        // valor still answers for that row. A total of 0 ends on the first call.
        if (m_atual + 1 >= m_total)
            return false;
        ++m_atual;
        ++m_lidas;
        return true;
    }
    // Works each value out from the current row number, so it has a real row to answer for only
    // after proxima has returned true.
    QVariant valor(int campo) const override
    {
        switch (campo) {
        case 0:
            return codigo(m_atual);
        case 1:
            return preco(m_atual);
        default:
            return paginaCatalogo(m_atual);
        }
    }
    qint64 lidas() const { return m_lidas; }

private:
    qint64 m_total;
    qint64 m_atual = -1;
    qint64 m_lidas = 0;
};

// Both ways of drawing take their fonts from here, so they measure and embed the same typeface.
QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

const QString kTitulo = QStringLiteral("LISTA DE PREÇOS");
const QString kData = QStringLiteral("01/03/2026 10:00:00");
const QString kRodape1 =
    QStringLiteral("Distribuidora Exemplo Ltda - Rua das Peças, 100 - Centro - CEP 01000-000");
const QString kRodape2 = QStringLiteral(
    "Tels +55 11 5555-0000 - Fax +5511 5555-0001 - e-mail vendas@exemplo.com.br - www.exemplo.com.br");

// Only describes the page; no row is read until gravaPdf walks the source. Band positions leave
// the margins out: the title at (40, 2) here is the one direto draws at (50, 12).
Relatorio listaDePrecos(qint64 total)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Relatorio r;
    r.margens = QMarginsF(kMargem, kMargem, kMargem, kMargem);
    r.colunas = kColunas;
    r.espacoColunas = kEspaco;
    r.info.titulo = kTitulo;

    r.cabecalhoPagina.altura = kCabecalho;
    r.cabecalhoPagina.texto({40, 2, 110, 8}, kTitulo).fonte = fonte(14, true);
    r.cabecalhoPagina.texto({150, 2, 20, 5}, QStringLiteral("Página No.")).fonte = fonte(7);
    Texto &pg = r.cabecalhoPagina.texto({170, 2, 20, 5});
    // No string is given because the layer fills in the page and the total; direto has to count
    // its pages beforehand for the same text.
    pg.especial = Texto::Especial::PaginaDeTotal;
    pg.fonte = fonte(7);
    r.cabecalhoPagina.texto({150, 8, 40, 5}, kData).fonte = fonte(7);

    r.cabecalhoColuna.altura = kCabecalhoColuna;
    // Asked for only after margins, column count and gap are set, as the width follows from them.
    // The matching sum in direto is (190 - 3) / 4 = 46.75 mm.
    const double w = r.larguraColuna();
    // The three cells take 0.45, 0.35 and 0.2 of the column, which add up to 1. The detail band
    // uses the same shares, so headings stand over their values.
    r.cabecalhoColuna.texto({0, 0, w * 0.45, kCabecalhoColuna}, QStringLiteral("Código")).fonte =
        fonte(7, true);
    r.cabecalhoColuna.texto({w * 0.45, 0, w * 0.35, kCabecalhoColuna}, QStringLiteral("Preço")).fonte =
        fonte(7, true);
    r.cabecalhoColuna.texto({w * 0.8, 0, w * 0.2, kCabecalhoColuna}, QStringLiteral("Pág.")).fonte =
        fonte(7, true);

    r.detalhe.altura = kLinha;
    // Field names are the ones FonteSintetica::campos returns and must be spelled alike.
    r.detalhe.campo({0, 0, w * 0.45, kLinha}, QStringLiteral("COD_PRODUTO")).fonte = fonte(6);
    Texto &p = r.detalhe.campo({w * 0.45, 0, w * 0.35, kLinha}, QStringLiteral("PRECO"));
    p.fonte = fonte(6);
    p.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    // The locale is captured by value because this function runs long after listaDePrecos has
    // returned. The same holds for total in antesImprimir below.
    p.formato = [br](const QVariant &v) { return br.toString(v.toDouble(), 'f', 2); };
    Texto &pc = r.detalhe.campo({w * 0.8, 0, w * 0.2, kLinha}, QStringLiteral("PAGINA_CATALOGO"));
    pc.fonte = fonte(6);
    pc.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    r.detalhe.antesImprimir = [total](Contexto &ctx, AjusteBanda &b) {
        const qint64 n = ctx.indice() + 1;
        b.fundo = n % 2 == 0 ? kPrata : QColor(Qt::white);
        // A column ends at every multiple of 70, and the last row ends its column early. With 100
        // rows the rules fall under rows 70 and 100.
        b.fioInferior = n % kLinhasPorColuna == 0 || n == total;
    };

    r.rodapePagina.altura = kRodape;
    r.rodapePagina.retangulo({0, 0, 190, 1}, kCorRodape, kCorRodape);
    r.rodapePagina.texto({0, 2, 190, 4}, kRodape1).fonte = fonte(6);
    r.rodapePagina.texto({0, 6, 190, 4}, kRodape2).fonte = fonte(6);
    r.rodapePagina.retangulo({0, 11, 190, 1}, kCorRodape, kCorRodape);
    return r;
}

// The same page drawn by hand: the yardstick for the layer's overhead.
int direto(qint64 total, QIODevice &saida)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QPdfWriter pdf(&saida);
    // With zero margins the painter's origin is the corner of the paper, which is why kMargem is
    // added by hand below. The layout is set before the painter starts the first page.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    QPainter p(&pdf);
    // Device dots per millimetre; r uses it to turn millimetre rectangles into the painter's
    // units.
    const double e = pdf.logicalDpiX() / 25.4;
    auto r = [e](double x, double y, double w, double h) { return QRectF(x * e, y * e, w * e, h * e); };
    const int porPagina = kColunas * kLinhasPorColuna;
    // Rounds up at 280 rows a page: 10 000 rows need 36 pages and 100 000 need 358. An empty list
    // still gets one page, with header and footer.
    const int paginas = int(qMax<qint64>(1, (total + porPagina - 1) / porPagina));
    const double w = (190 - (kColunas - 1) * kEspaco) / kColunas;
    const QFont titulo = fonte(14, true), pequena = fonte(7), negrito = fonte(7, true), linha = fonte(6);
    const int esquerda = int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine;
    const int direita = int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine;
    // Runs on across columns and pages; it is never set back, or rows would be repeated.
    qint64 i = 0;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        // The painter has already opened page one, so asking for a new page there would leave a
        // blank sheet in front.
        if (pagina > 1)
            pdf.newPage();
        p.setFont(titulo);
        p.drawText(r(50, 12, 110, 8), esquerda, kTitulo);
        p.setFont(pequena);
        p.drawText(r(160, 12, 20, 5), esquerda, QStringLiteral("Página No."));
        p.drawText(r(180, 12, 20, 5), esquerda, QStringLiteral("%1/%2").arg(pagina).arg(paginas));
        p.drawText(r(160, 18, 40, 5), esquerda, kData);
        const double topo = kMargem + kCabecalho;
        p.setFont(negrito);
        for (int c = 0; c < kColunas; ++c) {
            // The columns start at 10, 57.75, 105.5 and 153.25 mm, and the last one ends at 200,
            // the right margin.
            const double x = kMargem + c * (w + kEspaco);
            p.drawText(r(x, topo, w * 0.45, kCabecalhoColuna), esquerda, QStringLiteral("Código"));
            p.drawText(r(x + w * 0.45, topo, w * 0.35, kCabecalhoColuna), esquerda, QStringLiteral("Preço"));
            p.drawText(r(x + w * 0.8, topo, w * 0.2, kCabecalhoColuna), esquerda, QStringLiteral("Pág."));
        }
        p.setFont(linha);
        // Rows fill one column before the next. Both loops test i, so the last page can stop
        // anywhere: with 10 000 rows it holds 200, in columns of 70, 70 and 60, and the fourth has
        // only its heading.
        for (int c = 0; c < kColunas && i < total; ++c) {
            const double x = kMargem + c * (w + kEspaco);
            for (int l = 0; l < kLinhasPorColuna && i < total; ++l, ++i) {
                const double y = topo + kCabecalhoColuna + l * kLinha;
                const qint64 n = i + 1;
                // The fill comes before the texts, which it would otherwise cover. White rows are
                // filled too, as in the layer's report.
                p.fillRect(r(x, y, w, kLinha), n % 2 == 0 ? kPrata : QColor(Qt::white));
                p.setPen(Qt::black);
                p.drawText(r(x, y, w * 0.45, kLinha), esquerda, codigo(i));
                p.drawText(r(x + w * 0.45, y, w * 0.35, kLinha), direita, br.toString(preco(i), 'f', 2));
                p.drawText(r(x + w * 0.8, y, w * 0.2, kLinha), direita, QString::number(paginaCatalogo(i)));
                if (n % kLinhasPorColuna == 0 || n == total) {
                    p.setPen(QPen(Qt::black, 0.2 * e));
                    p.drawLine(QPointF(x * e, (y + kLinha) * e), QPointF((x + w) * e, (y + kLinha) * e));
                }
            }
        }
        // 275 mm, exactly where the rows end: 10 + 17 + 5 + 243.
        const double rodape = 297 - kMargem - kRodape;
        p.fillRect(r(kMargem, rodape, 190, 1), kCorRodape);
        p.setPen(QPen(kCorRodape, 0.2 * e));
        p.drawRect(r(kMargem, rodape, 190, 1));
        // Back to black after the bar's outline, or the footer texts would take the bar's colour.
        p.setPen(Qt::black);
        p.drawText(r(kMargem, rodape + 2, 190, 4), esquerda, kRodape1);
        p.drawText(r(kMargem, rodape + 6, 190, 4), esquerda, kRodape2);
        p.fillRect(r(kMargem, rodape + 11, 190, 1), kCorRodape);
        p.setPen(QPen(kCorRodape, 0.2 * e));
        p.drawRect(r(kMargem, rodape + 11, 190, 1));
        p.setFont(linha);
    }
    return paginas;
}

// Runs one case and prints eight fields parted by single spaces. main picks them out by position,
// so their order and number are a contract between the two. Any mode other than "camada" is drawn
// by direto.
int umCaso(const QString &modo, qint64 total, const QString &arquivo)
{
    // Declared before the file so that it is destroyed after it: the PDF is closed before its
    // temporary folder is removed.
    QTemporaryDir dir;
    QFile saida(arquivo.isEmpty() ? dir.filePath(QStringLiteral("lista.pdf")) : arquivo);
    if (!saida.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(saida.fileName()));
        return 1;
    }
    QElapsedTimer relogio;
    relogio.start();
    const std::clock_t cpu = std::clock();
    int paginas = 0;
    // direto has no source to count, so it reports the total itself. For the layer this becomes
    // the number of rows actually stepped through, over all passes.
    qint64 lidas = total;
    if (modo == QStringLiteral("camada")) {
        FonteSintetica fonte(total);
        paginas = gravaPdf(listaDePrecos(total), fonte, saida);
        lidas = fonte.lidas();
    } else {
        paginas = direto(total, saida);
    }
    // Closed before the clocks are read, so flushing the last buffered bytes counts as part of the
    // work and size() sees the whole file.
    saida.close();
    const qint64 ms = relogio.elapsed();
    const long long cpuMs = static_cast<long long>(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
    std::printf("%s %lld %d %lld %lld %ld %lld %lld\n", qPrintable(modo), static_cast<long long>(total),
                paginas, static_cast<long long>(ms), cpuMs, picoKb(), static_cast<long long>(lidas),
                static_cast<long long>(saida.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is built, which picks its platform then. Offscreen needs no
    // display; a value already set is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Two arguments or more mean a single case, which is also how the child processes below are
    // called. A missing file name comes through as an empty string, and umCaso then uses a
    // temporary file.
    if (args.size() >= 3)
        return umCaso(args.at(1), args.at(2).toLongLong(), args.value(3));

    // Text that is not a number reads as 0 and is raised to 1 run.
    const int repeticoes = args.size() == 2 ? qMax(1, args.at(1).toInt()) : 3;
    std::printf("%-7s %8s %7s %9s %8s %12s %10s %8s\n", "modo", "linhas", "páginas", "tempo ms", "cpu ms",
                "pico RSS kB", "lidas", "PDF kB");
    // The two ways take turns, so a burst of load on the machine hits both.
    const char *const modos[] = {"direto", "camada"};
    for (const qint64 total : {10000, 100000}) {
        std::vector<QStringList> execucoes[2];
        for (int r = 0; r < repeticoes; ++r)
            for (int m = 0; m < 2; ++m) {
                QProcess filho;
                filho.start(app.applicationFilePath(),
                            {QString::fromLatin1(modos[m]), QString::number(total)});
                // Waits without a limit, since the default of 30 seconds could cut off a long run.
                filho.waitForFinished(-1);
                const QStringList c =
                    QString::fromUtf8(filho.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
                // A child that could not write its file leaves standard output empty, so it is
                // dropped and the median covers only the runs that worked.
                if (c.size() == 8)
                    execucoes[m].push_back(c);
            }
        for (int m = 0; m < 2; ++m) {
            const std::vector<QStringList> &e = execucoes[m];
            // Has to come first: front() and the median below both need at least one run.
            if (e.empty()) {
                std::printf("%s %lld: falhou\n", modos[m], static_cast<long long>(total));
                continue;
            }
            // Sorts each column by itself, so time, CPU and memory may come from different runs.
            // With 3 runs it takes the second; with an even count, the upper of the middle two.
            auto mediana = [&e](int coluna) {
                std::vector<long long> v;
                for (const QStringList &c : e)
                    v.push_back(c.at(coluna).toLongLong());
                std::sort(v.begin(), v.end());
                return v[v.size() / 2];
            };
            // Rows, pages and rows read do not depend on the machine's load, so the first run
            // speaks for all.
            const QStringList &c = e.front();
            std::printf("%-7s %8s %7s %9lld %8lld %12lld %10s %8lld\n", modos[m], qPrintable(c.at(1)),
                        qPrintable(c.at(2)), mediana(3), mediana(4), mediana(5), qPrintable(c.at(6)),
                        c.at(7).toLongLong() / 1024);
        }
    }
    return 0;
}
