// bench_lista_preco: the price list of 10 000 and 100 000 products of a
// generated local file written as PDF (about 360 pages for 100 000), through
// the product list's statement and the report, next to a bare program that
// runs the same statement and draws the same texts straight onto a QPdfWriter.
// Each case runs in a fresh process so its peak memory (VmHWM) is its own.
//
//   bench_lista_preco [repetições]          both sizes, both ways, median of 3 runs
//   bench_lista_preco camada|direto ARQUIVO.fdb [saida.pdf]   one case, one line
//   bench_lista_preco gera N ARQUIVO.fdb    makes a local file with N products
//
// Out-of-line products (one in 20 more) are in the file and left out of the list.
#include "ConexaoQt.h"
#include "base/Erro.h"
#include "catalogue/FiltroProdutos.h"
#include "catalogue/QrpListaPreco01_f.h"
#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "datastore/EsquemaLocal.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace Relatorios;

// Gives the peak resident size of this process in kB, from the VmHWM line of /proc/self/status, or
// -1 when that file can't be opened or has no such line. The peak covers the whole life of the
// process, connecting included, which is why each case needs a process of its own.
long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // mid(6) cuts the six characters of "VmHWM:", trimmed() drops the padding, and the first word
    // left is the number ahead of the "kB" unit.
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Fills in the global settings by hand and then opens the local connection. The settings come
// first because criaConexoes() takes no arguments. Local and server paths name the same file, and
// the company data gives the report a heading like the one direto() writes out as fixed text.
void conecta(const QString &arquivo, const QString &pasta)
{
    auto &g = Globais::instancia();
    g.configuracao.localUsuario = QStringLiteral("SYSDBA");
    g.xSenhaUsuario = QStringLiteral("masterkey");
    g.xDatabaseLocal = arquivo;
    g.xDatabaseServidor = arquivo;
    g.xPastaSistema = pasta + QLatin1Char('/');
    g.xEmpresaRazao = QStringLiteral("Distribuidora Exemplo Ltda");
    g.xEmpresaEndereco = QStringLiteral("Rua das Peças, 100");
    g.xEmpresaBairro = QStringLiteral("Centro");
    g.xEmpresaCep = QStringLiteral("01000-000");
    g.xCorRelatorio = QColor(0x80, 0x80, 0xA0);
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
}

// n products of the ordinary line and n / 20 out of line.
void preenche(const QString &arquivo, int n)
{
    // All the inserts share one transaction and one prepared statement, so the fill pays for a
    // single commit and a single parse. A row that fails throws before the commit.
    QSqlDatabase db = conexaoQt(Banco::kConexaoLocal);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO, DESCONTO01, DESCONTO02,"
        " DESCONTO03, DESCONTO04, DESCONTO05, STATUS, LIBERADO, GRUPO, PAGINA_CATALOGO)"
        " VALUES (:P, :C, :D, :PR, :PM, :D1, 0, :D3, 0, :D5, :S, 'S', 1, :PG)"));
    // Integer division: 10 000 gives 10 500 rows, and a count below 20 adds no out-of-line
    // product.
    const int total = n + n / 20;
    for (int i = 1; i <= total; ++i) {
        // The out-of-line products take the numbers after n, so products 1 to n are the ones the
        // list should show.
        const bool foraLinha = i > n;
        q.bindValue(QStringLiteral(":P"), i);
        q.bindValue(QStringLiteral(":C"), QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":D"), QStringLiteral("PECA %1").arg(i));
        // Prices run from 10.00 upwards, and every 97th product gets 1500 more so that some prices
        // have four digits before the decimals: product 97 costs 10 + 97 / 7 + 1500, about
        // 1523.86.
        q.bindValue(QStringLiteral(":PR"), 10.0 + (i % 1000) / 7.0 + (i % 97 == 0 ? 1500 : 0));
        // The promotion price of every 11th product, 9.99, lies below the lowest ordinary price of
        // 10.00; zero stands for the products without one.
        q.bindValue(QStringLiteral(":PM"), i % 11 == 0 ? 9.99 : 0.0);
        // The first discount cycles through 0, 5, 10 and 15: product 7 gets 7 % 4 * 5 = 15. With
        // the third and fifth discounts on other cycles, the price calculation meets many
        // combinations.
        q.bindValue(QStringLiteral(":D1"), double(i % 4 * 5));
        q.bindValue(QStringLiteral(":D3"), i % 3 == 0 ? 2.5 : 0.0);
        q.bindValue(QStringLiteral(":D5"), i % 5 == 0 ? 1.0 : 0.0);
        q.bindValue(QStringLiteral(":S"), foraLinha ? QStringLiteral("F") : QStringLiteral("N"));
        // Catalogue pages go from 1 to 400: product 399 is on page 400 and product 400 is back on
        // page 1.
        q.bindValue(QStringLiteral(":PG"), QString::number(1 + i % 400));
        if (!q.exec())
            throw ErroSistema(textoErroQt(q.lastError()));
    }
    if (!db.commit())
        throw ErroSistema(QStringLiteral("commit falhou em %1").arg(arquivo));
}

// Both ways of making the list take their statement from here, so a difference in their times
// can't come from a different query.
ConsultaProdutos consultaListaPreco()
{
    return MontaConsultaProdutos::listaPreco(MontaConsultaProdutos::monta(FiltroProdutos{}, QString()));
}

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// The same statement and the same page drawn by hand: the yardstick.
int direto(QIODevice &saida, qint64 &lidas)
{
    // Reads the whole result first and draws afterwards, because the "page/pages" text on the
    // first page already needs the total. The row count goes back through lidas and the page count
    // is returned.
    const ConsultaProdutos consulta = consultaListaPreco();
    QSqlQuery q(conexaoQt(Banco::kConexaoLocal));
    // Forward-only lets the driver skip caching rows for moving backwards; it has to be set before
    // exec().
    q.setForwardOnly(true);
    q.prepare(consulta.texto());
    for (const auto &p : consulta.parametros)
        q.bindValue(QLatin1Char(':') + p.first, p.second);
    if (!q.exec())
        throw ErroSistema(textoErroQt(q.lastError()));
    // The column positions are looked up once by name, not again for each row.
    const QSqlRecord r = q.record();
    const int cod = r.indexOf(QStringLiteral("COD_PRODUTO")),
              pg = r.indexOf(QStringLiteral("PAGINA_CATALOGO")), pr = r.indexOf(QStringLiteral("PRECO")),
              pm = r.indexOf(QStringLiteral("PROMOCAO"));
    // Only the first discount is looked up. The loop below reads d0 to d0 + 4, so the statement
    // must return the five discount columns side by side and in order.
    const int d0 = r.indexOf(QStringLiteral("DESCONTO01"));
    std::vector<LinhaListaPreco> linhas;
    while (q.next()) {
        std::array<double, 5> d{};
        for (int i = 0; i < 5; ++i)
            d[size_t(i)] = q.value(d0 + i).toDouble();
        linhas.push_back({q.value(cod).toString(),
                          precoListaPreco(q.value(pr).toDouble(), q.value(pm).toDouble(), d),
                          q.value(pg).toString()});
    }
    lidas = qint64(linhas.size());

    // Four columns of 70 rows make 280 products a page. Widths add up to 4 * 46.75 + 3 gaps of 1 =
    // 190 mm, which leaves 10 mm on each side of an A4 sheet. Rows start at 32 mm and 70 of them
    // take about 241.3 mm, ending near 273.3, above the footer bar at 275.5.
    constexpr int kPorColuna = 70, kColunas = 4;
    constexpr double kTopo = 27, kColuna = 46.75, kLinha = 243.0 / 70.5;
    const QColor prata(0xC0, 0xC0, 0xC0), rodape(0x80, 0x80, 0xA0);
    QPdfWriter pdf(&saida);
    // With zero margins the painter's origin is the corner of the paper, so the millimetres below
    // are page positions. The layout is set before the painter starts the first page.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    // Declared after pdf and so destroyed before it: the painting ends, and the document is
    // completed, while the caller's device is still open.
    QPainter p(&pdf);
    // Device dots per millimetre. Every position, and the pen width too, goes through this factor.
    const double e = pdf.logicalDpiX() / 25.4;
    auto mm = [e](double x, double y, double w, double h) { return QRectF(x * e, y * e, w * e, h * e); };
    const int esquerda = int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine;
    const int direita = int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine;
    const int centro = int(Qt::AlignCenter) | Qt::TextSingleLine;
    const qint64 n = qint64(linhas.size());
    // Rounds up: 10 000 products give 10 279 / 280 = 36 pages and 100 000 give 358. An empty list
    // still gets one page with its headings. The 280 is kPorColuna * kColunas and must change with
    // them.
    const int paginas = int(std::max<qint64>(1, (n + 279) / 280));
    const QString data = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QString l1 =
        QStringLiteral("Distribuidora Exemplo Ltda - Rua das Peças, 100 - Centro - CEP 01000-000");
    const QString l2 = QStringLiteral("Tels +55  - Fax +55 - e-mail  - ");
    // Runs on through columns and pages and is never reset; it is the one cursor into linhas.
    qint64 i = 0;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        // The writer already stands on its first page, so a call before page 1 would leave a blank
        // sheet in front.
        if (pagina > 1)
            pdf.newPage();
        p.setPen(Qt::black);
        p.setFont(fonte(13, true));
        p.drawText(mm(55, 12, 100, 8), centro, kTituloListaPreco);
        p.setFont(fonte(8));
        p.drawText(mm(155, 11, 45, 5), direita, data);
        p.drawText(mm(155, 17, 30, 5), direita, QStringLiteral("Página No."));
        p.drawText(mm(186, 17, 14, 5), direita, QStringLiteral("%1/%2").arg(pagina).arg(paginas));
        p.setFont(fonte(7, true));
        for (int c = 0; c < kColunas; ++c) {
            // Columns start at 10, 57.75, 105.5 and 153.25 mm. The offsets inside a column are
            // repeated for the headings and the rows, so a change to one needs the same change in
            // the other.
            const double x = 10 + c * (kColuna + 1);
            p.fillRect(mm(x, kTopo + 0.5, kColuna, 4), rodape);
            p.drawText(mm(x + 0.5, kTopo + 0.5, 24.7, 4), esquerda, QStringLiteral("Código"));
            p.drawText(mm(x + 25.2, kTopo + 0.5, 12.1, 4), direita, QStringLiteral("Preço"));
            p.drawText(mm(x + 38.3, kTopo + 0.5, 8, 4), centro, QStringLiteral("Pág."));
        }
        p.setFont(fonte(7));
        // The headings were drawn for all four columns; the rows stop at the last product, leaving
        // the rest of the last page bare.
        for (int c = 0; c < kColunas && i < n; ++c) {
            const double x = 10 + c * (kColuna + 1);
            for (int l = 0; l < kPorColuna && i < n; ++l, ++i) {
                const double y = kTopo + 5 + l * kLinha;
                // The stripes go by the row within the column, so each column starts with a white
                // row.
                p.fillRect(mm(x, y, kColuna, kLinha), l % 2 == 0 ? QColor(Qt::white) : prata);
                const LinhaListaPreco &linha = linhas[size_t(i)];
                p.drawText(mm(x + 0.5, y, 24.7, kLinha), esquerda, linha.codigo);
                p.drawText(mm(x + 25.2, y, 12.1, kLinha), direita, Dinheiro::texto(linha.centavos));
                p.drawText(mm(x + 38.3, y, 8, kLinha), centro, linha.pagina);
                // Closes the column with a rule under its 70th row, or under the last product when
                // the list ends earlier.
                if (l == kPorColuna - 1 || i == n - 1) {
                    p.setPen(QPen(Qt::black, 0.2 * e));
                    p.drawLine(QPointF(x * e, (y + kLinha - 0.1) * e),
                               QPointF((x + kColuna) * e, (y + kLinha - 0.1) * e));
                    p.setPen(Qt::black);
                }
            }
        }
        p.fillRect(mm(10, 275.5, 190, 1), rodape);
        p.drawText(mm(10, 277, 190, 4), centro, l1);
        p.drawText(mm(10, 281, 190, 4), centro, l2);
        p.fillRect(mm(10, 285.5, 190, 1), rodape);
    }
    return paginas;
}

// Makes the file, fills it and closes the connections, so the processes that measure it later open
// it afresh. The clock starts after the file is created and connected, so the printed time is that
// of the fill and the closing.
void gera(int total, const QString &banco, const QString &pasta)
{
    EsquemaLocal::criaArquivoEntregue(banco, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    conecta(banco, pasta);
    QElapsedTimer relogio;
    relogio.start();
    preenche(banco, total);
    Globais::instancia().encerraConexoes();
    std::printf("# %d produtos (+%d fora de linha) gravados em %.1f s\n", total, total / 20,
                relogio.elapsed() / 1000.0);
    std::fflush(stdout);
}

// Runs one case and prints one line. The clocks start after the connection is open, so they cover
// the query, the layout and the writing. Without a file name the PDF goes to a temporary folder
// that is removed on return.
int umCaso(const QString &modo, const QString &banco, const QString &arquivo)
{
    QTemporaryDir dir;
    conecta(banco, dir.path());
    QFile saida(arquivo.isEmpty() ? dir.filePath(QStringLiteral("lista.pdf")) : arquivo);
    if (!saida.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(saida.fileName()));
        return 1;
    }
    QElapsedTimer relogio;
    relogio.start();
    const std::clock_t cpu = std::clock();
    int paginas = 0;
    // leituraMs stays 0 for the bare program, which doesn't time its reading apart.
    qint64 doBanco = 0, lidas = 0, leituraMs = 0;
    if (modo == QStringLiteral("camada")) {
        TQrpListaPreco01 rel;
        doBanco = rel.abre(consultaListaPreco());
        leituraMs = relogio.elapsed();
        rel.defineTitulo(kTituloListaPreco);
        paginas = gravaPdf(rel.relatorio(), rel.fonte(), saida);
        lidas = rel.fonte().lidas();
    } else {
        paginas = direto(saida, doBanco);
        lidas = doBanco;
    }
    // Closed before the clock is read, so the time includes flushing the last buffered bytes to
    // the file.
    saida.close();
    const qint64 ms = relogio.elapsed();
    // Multiplying before dividing keeps the milliseconds: with a million ticks a second, 2 500 000
    // ticks give 2500.
    const long long cpuMs = static_cast<long long>(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
    // Nine fields with one space between them. main() splits this line and picks fields by
    // position, so the order and the count must match what it reads there.
    std::printf("%s %lld %d %lld %lld %ld %lld %lld %lld\n", qPrintable(modo),
                static_cast<long long>(doBanco), paginas, static_cast<long long>(ms), cpuMs, picoKb(),
                static_cast<long long>(lidas), static_cast<long long>(saida.size()),
                static_cast<long long>(leituraMs));
    Globais::instancia().encerraConexoes();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs without a display unless the caller chose a platform. It must come before QApplication,
    // which reads the variable when constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args.at(1) == QStringLiteral("gera")) {
            gera(args.at(2).toInt(), args.at(3), QDir::tempPath());
            return 0;
        }
        // args.value(3) gives an empty string when no PDF name was passed, and umCaso() then uses
        // its temporary folder.
        if (args.size() >= 3)
            return umCaso(args.at(1), args.at(2), args.value(3));

        // Text that isn't a number converts to 0 and is raised to one repetition.
        const int repeticoes = args.size() == 2 ? std::max(1, args.at(1).toInt()) : 3;
        QTemporaryDir pasta;
        std::printf("%-7s %8s %7s %9s %8s %12s %10s %8s %10s\n", "modo", "linhas", "páginas", "tempo ms",
                    "cpu ms", "pico RSS kB", "lidas", "PDF kB", "leitura ms");
        const char *const modos[] = {"direto", "camada"};
        for (const int total : {10000, 100000}) {
            const QString banco = QDir(pasta.path()).filePath(QStringLiteral("lista%1.fdb").arg(total));
            gera(total, banco, pasta.path());
            std::vector<QStringList> execucoes[2];
            // The two ways take turns, so a burst of load on the machine hits both.
            for (int r = 0; r < repeticoes; ++r)
                for (int m = 0; m < 2; ++m) {
                    QProcess filho;
                    // Starts this same program in its one-case form, with no PDF name.
                    filho.start(app.applicationFilePath(), {QString::fromLatin1(modos[m]), banco});
                    filho.waitForFinished(-1);
                    const QStringList c =
                        QString::fromUtf8(filho.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
                    // A run that didn't print the nine fields is left out of the medians and its
                    // error text is shown; the other runs go on.
                    if (c.size() == 9)
                        execucoes[m].push_back(c);
                    else
                        std::fprintf(stderr, "%s\n", filho.readAllStandardError().constData());
                }
            for (int m = 0; m < 2; ++m) {
                const std::vector<QStringList> &e = execucoes[m];
                if (e.empty()) {
                    std::printf("%s %d: falhou\n", modos[m], total);
                    continue;
                }
                // Needs at least one run, which the check above ensures. With three runs it takes
                // the second of the sorted values; with an even number, the upper of the middle
                // two.
                auto mediana = [&e](int coluna) {
                    std::vector<long long> v;
                    for (const QStringList &c : e)
                        v.push_back(c.at(coluna).toLongLong());
                    std::sort(v.begin(), v.end());
                    return v[v.size() / 2];
                };
                // Row, page and read counts and the PDF size come from the first run; the times
                // and the peak memory are medians.
                const QStringList &c = e.front();
                std::printf("%-7s %8s %7s %9lld %8lld %12lld %10s %8lld %10lld\n", modos[m],
                            qPrintable(c.at(1)), qPrintable(c.at(2)), mediana(3), mediana(4), mediana(5),
                            qPrintable(c.at(6)), c.at(7).toLongLong() / 1024, mediana(8));
            }
            std::fflush(stdout);
        }
        return 0;
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
