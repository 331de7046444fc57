/*
 * Checks the printed price list at each stage: the price calculation, the page layout, the PDF,
 * the exported files, the statement, and the keys on the product screen that open or print it. A
 * TQrpListaPreco01 gets its rows either from carrega, with made-up data, or from abre, with a
 * statement derived from the product list's; its report and source then feed the page model, the
 * PDF writer or the preview. Files are read back with outside programs, or directly for plain
 * text. The database tests replace the preview and print dialogs with callbacks, which must be
 * cleared after each test.
 */
#include "catalogue/CatalogoFixture.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/FiltroProdutos.h"
#include "catalogue/QrpListaPreco01_f.h"
#include "catalogue/TelasCatalogo.h"
#include "common/Mensagens.h"
#include "platform/report/ModeloPaginas.h"
#include "support/Captura.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace Relatorios;
using Mensagens::Registro;
using Mensagens::Tipo;

// Background expected behind rows with an odd index; rows with an even index are white.
const QColor kPrata(0xC0, 0xC0, 0xC0);

// Returns the text of a PDF with its layout kept, the pages separated by form feeds. A failure
// comes back as a text in angle brackets, so the caller's comparison fails and can show the
// reason.
QString textoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // The exit code means something only once the process has finished, so the wait is tested
    // first; it is also false when the program could not be started.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falhou: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Splits into whole words so that a lookup is exact: 1234 is not found inside 91234, as it would
// be by searching the plain text.
QSet<QString> palavras(const QString &texto)
{
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    const QStringList lista = texto.split(espacos, Qt::SkipEmptyParts);
    return QSet<QString>(lista.begin(), lista.end());
}

Moldura molduraTeste()
{
    Moldura m;
    m.empresa = {
        "Distribuidora Teste Ltda", "Rua A, 1",        "Centro", "01000-000", "11 5555-0000", "11 5555-0001",
        "vendas@teste.com.br",      "www.teste.com.br"};
    m.cor = QColor(0x80, 0x80, 0xA0);
    // A fixed print time keeps the page frame the same on every run.
    m.impressao = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    return m;
}

// Turns an index from zero into a code numbered from one: 0 gives C00001 and 70 gives C00071. The
// padding keeps the codes equal in length up to 99999, so none is part of another when text is
// searched.
QString codigoSintetico(int i)
{
    return QStringLiteral("C%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

// Every value follows from the index, so a test can work out what a row must show. Row 70 has code
// C00071, 1070 cents printed as 10,70, and page 20, the remainder of 70 by 50.
QVector<LinhaListaPreco> linhasSinteticas(int n)
{
    QVector<LinhaListaPreco> r;
    for (int i = 0; i < n; ++i)
        r.append({codigoSintetico(i), 1000 + i, QString::number(i % 50)});
    return r;
}

TEST(PrecoListaPreco, PromocaoOuCascataDasCincoPrimeirasArredondadaACadaPasso)
{
    // Prices and promotions go in as decimal amounts, but the result is a whole number of cents,
    // so it can be compared exactly.
    struct Caso {
        const char *nome;
        double preco;
        double promocao;
        std::array<double, 5> descontos;
        qint64 esperado;
    };
    // Discounts are percentages taken in turn from what is left: 100 less 10% is 90, the zero
    // changes nothing, and less 5% gives 85,50, that is 8550. A promotion above zero replaces the
    // whole cascade; zero or a negative one leaves it in force.
    const Caso casos[] = {
        {"cascata com um desconto zero no meio", 100, 0, {10, 0, 5, 0, 0}, 8550},
        {"promoção acima de zero vale sozinha", 100, 79.90, {10, 0, 5, 0, 0}, 7990},
        {"sem desconto nenhum", 123.45, 0, {0, 0, 0, 0, 0}, 12345},
        {"desconto negativo é ignorado", 100, 0, {-5, 0, 0, 0, 10}, 9000},
        {"promoção negativa não é promoção", 100, -1, {10, 0, 0, 0, 0}, 9000},
        // 10,05 x 50% = 5,025: a double would round it down to 5,02.
        {"meio centavo sobe", 10.05, 0, {50, 0, 0, 0, 0}, 503},
        {"arredonda a cada passo", 10, 0, {33, 33, 0, 0, 0}, 449}, // 6,70 then 4,489
        {"milhares", 1234.5, 0, {0, 0, 0, 0, 0}, 123450},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(precoListaPreco(c.preco, c.promocao, c.descontos), c.esperado);
    }
}

// Which page, column, shading and rule every row gets, and the "n/N" labels.
TEST(PaginasListaPreco, SetentaLinhasPorColunaQuatroColunasPorPagina)
{
    struct Caso {
        int linhas;
        int paginas;
    };
    // A page holds 4 columns of 70 rows, 280 in all. 280 is the last count that fits one page and
    // 281 the first that needs two; 1000 rows fill three pages with 840 and leave 160 for the
    // fourth.
    for (const Caso c : {Caso{1, 1}, Caso{280, 1}, Caso{281, 2}, Caso{1000, 4}}) {
        SCOPED_TRACE(c.linhas);
        TQrpListaPreco01 rel(molduraTeste());
        rel.carrega(linhasSinteticas(c.linhas));
        const ModeloPaginas paginas = modelo(rel.relatorio(), rel.fonte());
        ASSERT_EQ(paginas.size(), c.paginas);
        // Counting the pages and laying them out: each row read twice at most.
        EXPECT_LE(rel.fonte().lidas(), 2 * c.linhas);

        // Gathered across all pages, so that the rules under the rows can be compared with one
        // list at the end.
        QVector<qint64> comFio;
        qint64 vistas = 0;
        for (const PaginaModelo &pg : paginas) {
            const QVector<TextoNaPagina> rotulo = pg.textosDe(kNumeroPagina);
            ASSERT_EQ(rotulo.size(), 1);
            // The label carries the total even on the first page, so the pages have to be counted
            // before any is laid out.
            EXPECT_EQ(rotulo.first().texto, QStringLiteral("%1/%2").arg(pg.numero).arg(c.paginas));
            EXPECT_EQ(pg.bandasDe(TipoBanda::CabecalhoColuna).size(), TQrpListaPreco01::kColunas);
            for (const BandaNaPagina &b : pg.bandasDe(TipoBanda::Detalhe)) {
                ++vistas;
                const qint64 i = b.indice;
                // Pages count from one and columns from zero. Row 350 is on page 350 / 280 + 1 =
                // 2, in column 70 / 70 = 1, and is white because its index is even.
                EXPECT_EQ(pg.numero, i / 280 + 1) << i;
                EXPECT_EQ(b.coluna, (i % 280) / 70) << i;
                EXPECT_EQ(b.fundo, i % 2 == 0 ? QColor(Qt::white) : kPrata) << i;
                if (b.fioInferior)
                    comFio.append(i);
            }
        }
        // Together with the checks on each index, this shows that no row is lost where a column or
        // page ends.
        EXPECT_EQ(vistas, c.linhas);
        QVector<qint64> esperado;
        // A rule closes each full column, below rows 69, 139, 209 and so on.
        for (qint64 i = 69; i < c.linhas; i += 70)
            esperado.append(i);
        // The last row of the list also gets a rule, unless it already ends a full column. With
        // 280 rows, 279 is in the list already; with 281, row 280 is added. The empty test comes
        // first because a list of one row has no full column and last() needs an element.
        if (esperado.isEmpty() || esperado.last() != c.linhas - 1)
            esperado.append(c.linhas - 1);
        EXPECT_EQ(comFio, esperado);
    }
}

TEST(PaginasListaPreco, UmaNovaSaidaRecomecaContadoresEPaginas)
{
    TQrpListaPreco01 rel(molduraTeste());
    rel.carrega(linhasSinteticas(75));
    const ModeloPaginas primeira = modelo(rel.relatorio(), rel.fonte());
    // The same report object is laid out again without reloading. Counters left over from the
    // first run would show here as a wrong page total or as rules below the wrong rows.
    const ModeloPaginas segunda = modelo(rel.relatorio(), rel.fonte());
    ASSERT_EQ(segunda.size(), 1);
    EXPECT_EQ(segunda.first().textosDe(kNumeroPagina).first().texto, "1/1");
    QVector<qint64> comFio;
    for (const BandaNaPagina &b : segunda.first().bandasDe(TipoBanda::Detalhe))
        if (b.fioInferior)
            comFio.append(b.indice);
    // 75 rows fill the first column, ending at 69, and leave five in the second, ending at 74.
    EXPECT_EQ(comFio, (QVector<qint64>{69, 74}));
}

TEST(PdfListaPreco, PaginasLidasDeVoltaComOsSeusCodigos)
{
    QTemporaryDir dir;
    TQrpListaPreco01 rel(molduraTeste());
    // One row more than a page holds, so the second page has a single row.
    QVector<LinhaListaPreco> linhas = linhasSinteticas(281);
    // A price above a thousand, to see the thousands point in the printed text.
    linhas[0].centavos = 123450;
    rel.carrega(linhas);
    rel.defineTitulo(kTituloListaPreco);
    const QString arquivo = dir.filePath("lista.pdf");
    EXPECT_EQ(gravaPdf(rel.relatorio(), rel.fonte(), arquivo), 2);
    // Splitting at the form feeds gives one text per page; empty parts are dropped because a form
    // feed may also follow the last page.
    const QStringList paginas = textoPdf(arquivo).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 2);
    const QSet<QString> p1 = palavras(paginas.at(0)), p2 = palavras(paginas.at(1));
    EXPECT_TRUE(paginas.at(0).contains("LISTA DE PREÇO")) << paginas.at(0).toStdString();
    EXPECT_TRUE(p1.contains("1/2"));
    EXPECT_TRUE(p2.contains("2/2"));
    // The heading is repeated above each of the four columns.
    EXPECT_EQ(paginas.at(0).count("Código"), 4);
    EXPECT_TRUE(p1.contains("1.234,50"));
    EXPECT_TRUE(p1.contains("10,01")); // the second row: 1001 cents
    // Each code must be on its own page and absent from the other, so a row that is repeated or
    // moved fails as well as one that is missing.
    for (int i = 0; i < 281; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p1.contains(codigoSintetico(i)), i < 280);
        EXPECT_EQ(p2.contains(codigoSintetico(i)), i == 280);
    }
}

// Runs a program to its end and returns its output read as UTF-8. A timeout, a crash or a nonzero
// exit gives a text in angle brackets with the program's error output instead, which the caller's
// checks then reject.
QString executa(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 falhou: %2>").arg(programa, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The preview's exports, each read back by a reader of its own: the text file
// itself, the workbook through openpyxl, the RTF through unrtf.
TEST(ExportacoesListaPreco, TextoPlanilhaERtfLidosDeVolta)
{
    QTemporaryDir dir;
    TQrpListaPreco01 rel(molduraTeste());
    QVector<LinhaListaPreco> linhas = linhasSinteticas(150);
    // The first three rows are special: an accented code with a price in the thousands, a page
    // that is not a number, and an empty page. The rest keep their calculated values.
    linhas[0] = {"AÇO-1", 123450, "12"};
    linhas[1].pagina = "12A";
    linhas[2].pagina.clear();
    rel.carrega(linhas);
    rel.defineTitulo(kTituloListaPreco);

    OpcoesVisualizacao opcoes;
    opcoes.exportacoes = rel.exportacoes();
    QStringList sugeridos;
    // Takes the place of the file dialog. It records the name suggested for each format and
    // answers with one base name for all three, so the files differ only in the extension.
    opcoes.escolheArquivoExportacao = [&](QWidget *, const Exportacao &, const QString &sugerido) {
        sugeridos << sugerido;
        return dir.filePath("lista"); // the extension is added
    };
    QStringList avisos;
    // Collects the warnings, so that a failed export shows its text in the check below.
    opcoes.avisa = [&](const QString &m) { avisos << m; };
    const auto dialogo = criaVisualizacao(rel.relatorio(), rel.fonte(), nullptr, opcoes);
    // One "Exportar" button with a menu beside "Salvar como PDF".
    QAction *exportar = dialogo->findChild<QAction *>("acExportar");
    ASSERT_NE(exportar, nullptr);
    ASSERT_NE(exportar->menu(), nullptr);
    EXPECT_TRUE(dialogo->findChild<QToolBar *>()->actions().contains(exportar));
    // The actions are found by object name and must sit in the button's menu. Triggering one
    // writes its file before the call returns, which is why the files can be read straight
    // afterwards.
    for (const char *nome : {"acSalvarTexto", "acSalvarPlanilha", "acSalvarRtf"}) {
        QAction *acao = dialogo->findChild<QAction *>(nome);
        ASSERT_NE(acao, nullptr) << nome;
        EXPECT_TRUE(exportar->menu()->actions().contains(acao)) << nome;
        acao->trigger();
    }
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(" | ").toStdString();
    // The suggested names are the report's title plus the extension of each format, in the order
    // in which the actions were triggered.
    EXPECT_EQ(sugeridos, (QStringList{"LISTA DE PREÇO.txt", "LISTA DE PREÇO.xlsx", "LISTA DE PREÇO.rtf"}));

    {
        SCOPED_TRACE("texto");
        QFile f(dir.filePath("lista.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList texto = QString::fromUtf8(f.readAll()).split(u'\n');
        EXPECT_TRUE(texto.filter("LISTA DE PREÇO").size() == 1) << texto.join('\n').toStdString();
        // The rows as laid out: code, price and page side by side, the four
        // columns of the page on one line (rows 1, 71, 141 of 150).
        const QStringList primeira = texto.filter("AÇO-1");
        ASSERT_EQ(primeira.size(), 1);
        static const QRegularExpression espacos(QStringLiteral("\\s+"));
        // Indexes 0, 70 and 140 head the three columns in use. Their prices are 123450 (set
        // above), 1070 and 1140 cents, and the pages of the last two are 70 and 140 modulo 50,
        // giving 20 and 40.
        EXPECT_EQ(primeira.first().split(espacos, Qt::SkipEmptyParts),
                  (QStringList{"AÇO-1", "1.234,50", "12", codigoSintetico(70), "10,70", "20",
                               codigoSintetico(140), "11,40", "40"}))
            << primeira.first().toStdString();
        EXPECT_EQ(texto.filter(codigoSintetico(149)).size(), 1);
        // The headings of all the columns share one line, so the pattern fits a single line of the
        // file.
        EXPECT_EQ(texto.filter(QRegularExpression("^\\s+Código\\s+Preço\\s+Pág\\.")).size(), 1);
    }
    {
        SCOPED_TRACE("planilha");
        // Debian's Python, which has openpyxl.
        const QString json = executa(QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                                     {"-c", R"(
import json, sys, openpyxl
folha = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[c.value for c in linha] for linha in folha.iter_rows()], ensure_ascii=False))
)",
                                      dir.filePath("lista.xlsx")});
        // If the script failed, its text is not JSON and the array comes out empty; the size check
        // then stops the block and prints the start of that text.
        const QJsonArray linhasLidas = QJsonDocument::fromJson(json.toUtf8()).array();
        // One heading row and 150 product rows; the sheet is a single table, without the four
        // columns of the page.
        ASSERT_EQ(linhasLidas.size(), 151) << json.left(300).toStdString();
        EXPECT_EQ(linhasLidas[0], QJsonArray({"Código", "Preço", "Pág."}));
        // Numbers are numbers; a page that is no number stays text.
        EXPECT_EQ(linhasLidas[1], QJsonArray({"AÇO-1", 1234.5, 12}));
        EXPECT_EQ(linhasLidas[2], QJsonArray({codigoSintetico(1), 10.01, "12A"}));
        // The empty page is read as an empty cell, which Python prints as null.
        EXPECT_EQ(linhasLidas[3], QJsonArray({codigoSintetico(2), 10.02, QJsonValue()}));
        EXPECT_EQ(linhasLidas[150], QJsonArray({codigoSintetico(149), 11.49, 49}));
    }
    {
        SCOPED_TRACE("rtf");
        // unrtf reads the code page's characters, not the Unicode ones, and
        // writes them in Latin-1.
        QProcess unrtf;
        // Started directly rather than through executa, which would decode the output as UTF-8 and
        // spoil the accented letters.
        unrtf.start("unrtf", {"--text", dir.filePath("lista.rtf")});
        ASSERT_TRUE(unrtf.waitForFinished(60000));
        const QString texto = QString::fromLatin1(unrtf.readAllStandardOutput());
        EXPECT_TRUE(texto.contains("LISTA DE PREÇO")) << texto.left(600).toStdString();
        const QSet<QString> p = palavras(texto);
        for (const QString &esperado :
             {QString("Código"), QString("Preço"), QString("AÇO-1"), QString("1.234,50"), QString("12A"),
              codigoSintetico(149), QString("11,49")})
            EXPECT_TRUE(p.contains(esperado)) << esperado.toStdString();
        // Row after row, in the list's order.
        EXPECT_LT(texto.indexOf(codigoSintetico(1)), texto.indexOf(codigoSintetico(2)));
        EXPECT_LT(texto.indexOf("AÇO-1"), texto.indexOf(codigoSintetico(149)));
    }
}

// The statement: the product list's own, with its values, then the builder's
// condition and order.
TEST(ConsultaListaPreco, ContinuaAConsultaDaListaComOsValores)
{
    FiltroProdutos f;
    f.codigo = "D'AGUA";
    f.ignorarForaLinha = false;
    const ConsultaProdutos lista = MontaConsultaProdutos::monta(f, " ORDER BY p.ESTOQUE DESC");
    const ConsultaProdutos preco = MontaConsultaProdutos::listaPreco(lista);
    // The list's last line, its order, gives way to two lines: the condition on the status and the
    // order by code. That makes one line more in all.
    ASSERT_EQ(preco.linhas.size(), lista.linhas.size() + 1);
    EXPECT_EQ(preco.linhas.mid(0, lista.linhas.size() - 1), lista.linhas.mid(0, lista.linhas.size() - 1));
    EXPECT_EQ(preco.linhas.at(preco.linhas.size() - 2), "   AND COALESCE(p.STATUS, '') <> 'F'");
    EXPECT_EQ(preco.linhas.last(), " ORDER BY p.COD_PRODUTO");
    // The added condition has its value written in the statement, so the bound values are the
    // list's own, unchanged.
    EXPECT_EQ(preco.parametros, lista.parametros);
    // The searched text travels as a bound value; its apostrophe never becomes part of the
    // statement.
    EXPECT_FALSE(preco.texto().contains("D'AGUA"));

    // A value added later never takes the name of one already bound.
    MontaConsulta m = MontaConsulta::continua(lista);
    const QString nome = m.parametro(1);
    for (const auto &p : lista.parametros)
        EXPECT_NE(p.first, nome);
}

// The catalogue is shared by the whole suite, while googletest creates a new object for each test,
// so the screen pointer and the message recorder start afresh every time.
class ListaPrecoBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = new CatalogoFixture;
        fixture->catalogoPadrao();
        // Builds the discount columns of a product. The sixth is zero unless given, and only the
        // product that shows it is ignored gives it.
        auto desc = [](double d1, double d2, double d3, double d6 = 0) {
            return QVariantMap{
                {"DESCONTO01", d1}, {"DESCONTO02", d2}, {"DESCONTO03", d3}, {"DESCONTO06", d6}};
        };
        QVariantMap promo = desc(10, 0, 5);
        promo["PROMOCAO"] = 79.90;
        QVariantMap pagina = desc(0, 0, 0);
        pagina["PAGINA_CATALOGO"] = "123";
        fixture->insere({20, "P-100", "PECA CASCATA", 100, 1, "N", desc(10, 0, 5)});
        fixture->insere({21, "P-101", "PECA PROMOCAO", 100, 1, "N", promo});
        fixture->insere({22, "P-102", "PECA MILHAR", 1234.5, 1, "N", pagina});
        fixture->insere({23, "P-103", "PECA MEIO", 10.05, 1, "N", desc(50, 0, 0)});
        // Only the first five discounts count in the price list.
        fixture->insere({24, "P-104", "PECA SEXTO", 50, 1, "N", desc(0, 0, 0, 50)});
        fixture->insere({25, "T-1", "TAMPA D'AGUA", 12, 1, "N"});
        // Has the same "D'AGUA" as T-1 but is out of line, so a search can list it while the price
        // list must leave it out.
        fixture->insere({26, "T-2", "BOMBA D'AGUA REFORCADA", 300, 1, "F"});
        registraTelasCatalogo();
    }
    static void TearDownTestSuite()
    {
        defineExibicaoListaPreco({});
        defineDecisaoListaPreco({});
        delete fixture;
        fixture = nullptr;
    }
    void TearDown() override
    {
        // The pointer is null when the test opened no screen or the screen is already gone, and
        // deleting null does nothing.
        delete tela.data();
        // The callbacks refer to local variables of the test that set them, so they must not
        // outlive it.
        defineExibicaoListaPreco({});
        defineDecisaoListaPreco({});
    }

    // Reads the rows as loaded, without laying out any page.
    static QStringList codigos(TQrpListaPreco01 &rel)
    {
        QStringList r;
        for (const LinhaListaPreco &l : rel.fonte().linhas())
            r << l.codigo;
        return r;
    }

    static CatalogoFixture *fixture;
    QPointer<TConProdutos> tela;
    Mensagens::Gravador gravador;
};
CatalogoFixture *ListaPrecoBanco::fixture = nullptr;

TEST_F(ListaPrecoBanco, PrecoImpressoDeCadaProduto)
{
    FiltroProdutos f;
    // Matches the start of the five codes P-100 to P-104, leaving the standard catalogue out.
    f.codigo = "P-10";
    TQrpListaPreco01 rel(molduraTeste());
    ASSERT_EQ(rel.abre(MontaConsultaProdutos::listaPreco(MontaConsultaProdutos::monta(f, {}))), 5);
    const ModeloPaginas paginas = modelo(rel.relatorio(), rel.fonte());
    ASSERT_EQ(paginas.size(), 1);
    const QVector<TextoNaPagina> cod = paginas.first().textosDe(TQrpListaPreco01::kCodigo);
    const QVector<TextoNaPagina> preco = paginas.first().textosDe(TQrpListaPreco01::kPreco);
    // A blank page number puts no text on the page, so unlike codes and prices this list cannot be
    // matched to the rows by position.
    const QVector<TextoNaPagina> pag = paginas.first().textosDe(TQrpListaPreco01::kPagina);
    ASSERT_EQ(cod.size(), 5);
    ASSERT_EQ(preco.size(), 5);
    QStringList obtido;
    for (int i = 0; i < 5; ++i)
        obtido << cod.at(i).texto + " " + preco.at(i).texto;
    // 85,50 is the cascade, 79,90 the promotion that replaces it, 5,03 the half cent of 5,025
    // rounded up, and 50,00 a price untouched by its sixth discount.
    EXPECT_EQ(obtido,
              (QStringList{"P-100 85,50", "P-101 79,90", "P-102 1.234,50", "P-103 5,03", "P-104 50,00"}));
    ASSERT_EQ(pag.size(), 1); // only P-102 has a catalogue page
    EXPECT_EQ(pag.first().texto, "123");
}

TEST_F(ListaPrecoBanco, ForaDeLinhaFicaDeForaMesmoListadoEOrdemPeloCodigo)
{
    FiltroProdutos f;
    f.ignorarForaLinha = false;
    // This list does contain the products out of line; the price list statement has to drop them
    // by its own condition.
    const ConsultaProdutos lista = MontaConsultaProdutos::monta(f, {});
    TQrpListaPreco01 rel(molduraTeste());
    rel.abre(MontaConsultaProdutos::listaPreco(lista));
    const QStringList obtido = codigos(rel);
    EXPECT_FALSE(obtido.contains("F-300"));
    EXPECT_FALSE(obtido.contains("T-2"));
    EXPECT_TRUE(obtido.contains("AXB")) << "a product without status is of the ordinary line";
    EXPECT_FALSE(obtido.contains("Z-1")) << "not released: not in the product list either";
    QStringList ordenado = obtido;
    // Compares character codes, so AXB must come before A_B, since X is lower than the underscore.
    // The database has to sort the same way for the lists to agree.
    std::sort(ordenado.begin(), ordenado.end());
    EXPECT_EQ(obtido, ordenado);
    // Nine products of the standard catalogue that are released and in line, the five P codes and
    // T-1.
    EXPECT_EQ(obtido.size(), 15);
}

TEST_F(ListaPrecoBanco, ListaFiltradaComApostrofoImprimeExatamenteAsSuasLinhas)
{
    // The test creates the screen and TearDown deletes it, even when an ASSERT ends the test
    // early.
    tela = new TConProdutos;
    tela->show();
    tela->findChild<QCheckBox *>("chbIgnorarForaLinha")->setChecked(false);
    tela->findChild<QLineEdit *>("meCodigo")->setText("D'AGUA");
    // Runs the search. The price list prints the list loaded by it, so this has to come before the
    // print key.
    tela->lbCtrlLClick();
    ASSERT_EQ(tela->modeloPrincipal()->rowCount(), 3); // B-1, T-2 (out of line) and T-1

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("impresso.pdf");
    int perguntas = 0;
    // Answers in place of the user: it sends the output to a PDF file and returns true to go on
    // with the printing.
    defineDecisaoListaPreco([&](QPrintDialog &d) {
        ++perguntas;
        d.printer()->setOutputFormat(QPrinter::PdfFormat);
        d.printer()->setOutputFileName(arquivo);
        return true;
    });
    QTest::keyClick(tela->findChild<QLineEdit *>("meCodigo"), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(gravador.registros().isEmpty());
    const QString texto = textoPdf(arquivo);
    const QSet<QString> impresso = palavras(texto);
    // Every code in the catalogue is looked for in the printed text, so an extra product is
    // noticed as well as a missing one. The matches come out in the order of this list, not in the
    // printed order.
    const QStringList todos = {"1234", "91234", "F-100", "F-200", "F-300", "B-1",   "X-50",  "X-500", "A_B",
                               "AXB",  "Z-1",   "P-100", "P-101", "P-102", "P-103", "P-104", "T-1",   "T-2"};
    QStringList obtido;
    for (const QString &c : todos)
        if (impresso.contains(c))
            obtido << c;
    EXPECT_EQ(obtido, (QStringList{"B-1", "T-1"})) << texto.toStdString();
    EXPECT_TRUE(impresso.contains("140,00")); // B-1's promotion
    EXPECT_TRUE(impresso.contains("1/1"));
}

TEST_F(ListaPrecoBanco, VisualizacaoMaximizadaNaFrentePaginaInteira)
{
    tela = new TConProdutos;
    tela->show();
    tela->lbCtrlLClick();
    ASSERT_GT(tela->modeloPrincipal()->rowCount(), 0);
    int mostradas = 0;
    defineExibicaoListaPreco([&](QPrintPreviewDialog &d) {
        // The checks below run only if the dialog is really shown; the count tested after the key
        // press proves that they did.
        ++mostradas;
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(d.windowTitle(), kTituloListaPreco);
        auto *previa = d.findChild<QPrintPreviewWidget *>();
        ASSERT_NE(previa, nullptr);
        EXPECT_EQ(previa->zoomMode(), QPrintPreviewWidget::FitInView);
        // Makes the preview produce its pages now, so that the page count can be read.
        previa->updatePreview();
        EXPECT_EQ(previa->pageCount(), 1);
        // The screen's available area, whether or not a window manager maximises it.
        const QRect area = d.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(d.geometry()));
        EXPECT_GT(d.width(), area.width() * 0.95);
        captura(d, "lista-preco");
        // Taking the picture must not have changed the zoom; the whole page still fits the view.
        EXPECT_EQ(previa->zoomMode(), QPrintPreviewWidget::FitInView);
    });
    QTest::keyClick(tela->findChild<QLineEdit *>("meCodigo"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(mostradas, 1);
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST_F(ListaPrecoBanco, TeclasAntesDaPrimeiraBuscaSoAvisam)
{
    tela = new TConProdutos;
    tela->show();
    bool abriu = false;
    defineExibicaoListaPreco([&](QPrintPreviewDialog &) { abriu = true; });
    // Notes that the dialog was reached and, with the same expression, returns true to accept it.
    defineDecisaoListaPreco([&](QPrintDialog &) { return abriu = true; });
    auto *codigo = tela->findChild<QLineEdit *>("meCodigo");
    QTest::keyClick(codigo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(codigo, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(abriu);
    // One message for each key: preview and print both stop before any dialog when no search has
    // been made.
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Nenhum registro localizado"},
                                                     {Tipo::Informacao, "Nenhum registro localizado"}}));
}

TEST_F(ListaPrecoBanco, SoForaDeLinhaNaListaAvisaSemAbrirNada)
{
    tela = new TConProdutos;
    tela->show();
    tela->findChild<QCheckBox *>("chbIgnorarForaLinha")->setChecked(false);
    tela->findChild<QLineEdit *>("meCodigo")->setText("REFORCADA");
    tela->lbCtrlLClick();
    // The screen does list one product, T-2, so the message below comes from the price list being
    // empty, not from the search.
    ASSERT_EQ(tela->modeloPrincipal()->rowCount(), 1);
    bool abriu = false;
    defineExibicaoListaPreco([&](QPrintPreviewDialog &) { abriu = true; });
    QTest::keyClick(tela->findChild<QLineEdit *>("meCodigo"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Nenhum registro localizado"}}));
}

} // namespace
