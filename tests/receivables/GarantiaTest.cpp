/*
 * Builds the warranty report from cases and items in a server database and checks it as a page
 * model, in the preview dialog and as text read back from the saved PDF. The server database is
 * made once; each test gets a fresh local file, filled globals and emptied tables, then adds cases
 * with sac and itemSac. TQrpSac01 reads its rows in abre before modelo or gravaPdf lays them out,
 * while visualizaGarantia does the whole run and hands the dialog to a callback.
 */
#include "receivables/QrpSac01_f.h"
#include "receivables/TelasRecebiveis.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "platform/report/MolduraRelatorio.h"
#include "shell/Formularios.h"
#include "support/AmbienteTeste.h"
#include "support/Captura.h"

#include <QAction>
#include <QDateTime>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// googletest finds this through the argument's namespace. QString lives in the global one, so the
// function has to stand here and not in the unnamed namespace below.
inline void PrintTo(const QString &texto, std::ostream *saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

namespace {

using namespace Relatorios;
using Situacao = ResultadoGarantia::Situacao;

const QColor kPrata(0xC0, 0xC0, 0xC0);
// The footer as the report joins it from the company globals set in SetUp, so a change there needs
// one here. The comparison is exact, down to the blanks.
const QString kLinha1 =
    QStringLiteral("Distribuidora Zelta de Autopeças Ltda - Rua das Peças, 100 - Centro - CEP 13010-000");
const QString kLinha2 = QStringLiteral(
    "Tels +55 (19) 3232-0000 - Fax +55(19) 3232-0001 - e-mail vendas@zelta.com.br - www.zelta.com.br");

// Gathers the texts of one named report element in page order, so a test can compare a column over
// the whole report as one list.
QStringList textos(const ModeloPaginas &paginas, const QString &nome)
{
    QStringList r;
    for (const PaginaModelo &p : paginas)
        for (const TextoNaPagina &t : p.textosDe(nome))
            r.append(t.texto);
    return r;
}

// Reads the PDF back with the external pdftotext, "-" sending the text to standard output. A
// program that is absent, slow or failing yields a marker text instead of an empty one, so the
// caller's check fails and prints the cause.
QString textoPdf(const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falhou>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The server database on the real test server is made once for the suite; the
// guarantee tables are refilled by each test.
class Garantia : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first because making the database needs it.
        pasta = new AmbienteTeste::Pasta;
        servidor = new QString(AmbienteTeste::criaBancoServidor(*pasta));
    }
    static void TearDownTestSuite()
    {
        delete servidor;
        delete pasta;
    }

    void SetUp() override
    {
        const QString local = pasta->caminho(QStringLiteral("QuillmarCli"));
        AmbienteTeste::copiaArquivoLocal(local);
        // Receives the locations of both databases, so it has to precede the first servidorSql
        // below.
        AmbienteTeste::preparaGlobais(local, *servidor, true);
        auto &g = Globais::instancia();
        // visualizaGarantia is given no customer number; the cases it prints are those of this
        // one. Tests that call abre pass the number themselves.
        g.xCodigoCliente = 7;
        g.xPastaSistema = pasta->caminho() + "/";
        g.xEmpresaRazao = "Distribuidora Zelta de Autopeças Ltda";
        g.xEmpresaEndereco = "Rua das Peças, 100";
        g.xEmpresaBairro = "Centro";
        g.xEmpresaCep = "13010-000";
        g.xEmpresaFone = "(19) 3232-0000";
        g.xEmpresaFax = "(19) 3232-0001";
        g.xEmpresaEmail = "vendas@zelta.com.br";
        g.xEmpresaSite = "www.zelta.com.br";
        // Differs from both row colours the tests expect, silver and white, so a report that
        // shaded its rows with this global would fail.
        g.xCorRelatorio = QColor(0xF0, 0xF0, 0xF0);
        servidorSql("DELETE FROM SACITENS");
        servidorSql("DELETE FROM SAC");
        servidorSql("DELETE FROM CADPRO");
        for (const auto &[codigo, descricao] :
             {std::pair{"F-1", "FILTRO DE AR"}, std::pair{"P-2", "PASTILHA DE FREIO"},
              std::pair{"D-3", "DISCO DE FREIO"}, std::pair{"X-9", "PEÇA ALHEIA"}})
            servidorSql("INSERT INTO CADPRO (PR_CODPRO, PR_DESCRI) VALUES (:C, :D)",
                        {{"C", QString(codigo)}, {"D", QString(descricao)}});
    }
    void TearDown() override { Globais::instancia().encerraConexoes(); }

    void servidorSql(const QString &sql, const QVariantMap &params = {})
    {
        AmbienteTeste::executaSql(Banco::kConexaoServidor, sql, params);
    }
    // fim is a QVariant so that a case not yet finished can be stored without an end date.
    void sac(int numero, int cliente, const QDateTime &data, const QVariant &fim, const QString &status)
    {
        servidorSql("INSERT INTO SAC (SC_NUMSAC, SC_CODCLI, SC_DATA, SC_FINDATA, SC_STATUS) VALUES (:N, :C, "
                    ":D, :F, :S)",
                    {{"N", numero}, {"C", cliente}, {"D", data}, {"F", fim}, {"S", status}});
    }
    // The order number is 1230 + item and the second part is fixed at 1, so item 1 prints as
    // 1231/1.
    void itemSac(int numero, int item, const QString &produto, double qtde, const QString &ocorrencia,
                 const QString &solucao = "Troca em garantia", const QString &status = "Aguardando análise")
    {
        // The server lists no item number; the item tells its rows apart by its order number.
        servidorSql("INSERT INTO SACITENS (IS_NUMSAC, IS_CODPRO, IS_QTDE, IS_STATUS, IS_OCORRENCIA, "
                    "IS_NUMPED, IS_DESPED, IS_SOLUCAO) VALUES (:N, :P, :Q, :S, :O, :NP, :DP, :SO)",
                    {{"N", numero},
                     {"P", produto},
                     {"Q", qtde},
                     {"S", status},
                     {"O", ocorrencia},
                     {"NP", 1230 + item},
                     {"DP", 1},
                     {"SO", solucao}});
    }

    static inline AmbienteTeste::Pasta *pasta = nullptr;
    static inline QString *servidor = nullptr;
};

TEST_F(Garantia, UmGrupoPorSacEmOrdemComSeusItensSoDoCliente)
{
    // An empty value that still has the QDateTime type, for cases without an end date.
    const QVariant semFim(QMetaType::fromType<QDateTime>());
    // Case 11 is stored before case 10, and the items of both are stored in turns below. The
    // report has to sort and group them itself; rows in stored order would fail.
    sac(11, 7, QDateTime(QDate(2026, 3, 1), QTime(9, 30)), semFim, "Em análise");
    sac(10, 7, QDateTime(QDate(2026, 2, 10), QTime(0, 0)), QDateTime(QDate(2026, 2, 20), QTime(17, 0)),
        "Finalizado");
    sac(12, 8, QDateTime(QDate(2026, 2, 11), QTime(0, 0)), semFim, "Aberto");
    for (int i = 1; i <= 3; ++i) {
        itemSac(11, i, "F-1", i, QString("Ruído %1").arg(i));
        itemSac(10, i, "P-2", 2.5, QString("Desgaste %1").arg(i));
    }
    itemSac(12, 1, "X-9", 1, "Não é deste cliente");

    TQrpSac01 relatorio;
    // abre returns the number of item rows read, not of cases: two cases of three items give 6.
    ASSERT_EQ(relatorio.abre(7), 6);
    const ModeloPaginas paginas = modelo(relatorio.relatorio(), relatorio.fonte());
    ASSERT_EQ(paginas.size(), 1);
    const PaginaModelo &p = paginas.first();
    // Bands in order: G<case> header, D<occurrence> row, F footer.
    QStringList ordem;
    // Turns the page into a short string per band. In a group header the second text is the case
    // number, the first being its label; value(1) gives an empty string if it is absent, so a
    // changed header fails the comparison instead of crashing.
    for (int b = 0; b < p.bandas.size(); ++b) {
        const BandaNaPagina &banda = p.bandas.at(b);
        if (banda.tipo == TipoBanda::CabecalhoGrupo)
            ordem.append("G" + p.textosDaBanda(b).value(1));
        else if (banda.tipo == TipoBanda::RodapeGrupo)
            ordem.append("F");
        // A detail band is known by the occurrence text it holds. The last character is the item
        // number the test wrote, so "Ruído 2" becomes D2.
        for (const TextoNaPagina &t : p.textosDe(TQrpSac01::kOcorrencia))
            if (t.banda == b)
                ordem.append("D" + t.texto.right(1));
    }
    EXPECT_EQ(ordem, (QStringList{"G10", "D1", "D2", "D3", "F", "G11", "D1", "D2", "D3", "F"}));
    EXPECT_EQ(textos(paginas, TQrpSac01::kData), (QStringList{"10/02/2026", "01/03/2026"}));
    // One date for two cases: the open case prints nothing here.
    EXPECT_EQ(textos(paginas, TQrpSac01::kFinData), QStringList{"20/02/2026"});
    EXPECT_EQ(textos(paginas, TQrpSac01::kStatusSac), (QStringList{"Finalizado", "Em análise"}));
    EXPECT_EQ(textos(paginas, TQrpSac01::kProduto).mid(0, 4),
              (QStringList{"P-2 - PASTILHA DE FREIO", "P-2 - PASTILHA DE FREIO", "P-2 - PASTILHA DE FREIO",
                           "F-1 - FILTRO DE AR"}));
    // The first four rows are the three of case 10 and the first of case 11, whose quantity equals
    // its item number, hence 1,00.
    EXPECT_EQ(textos(paginas, TQrpSac01::kQtde).mid(0, 4), (QStringList{"2,50", "2,50", "2,50", "1,00"}));
    EXPECT_EQ(textos(paginas, TQrpSac01::kPedido).value(0), "1231/1");
    for (const char *rotulo : {"SAC:", "Data:", "Status:", "Finalizado em:", "Produto", "Pedido", "Qtde.",
                               "Ocorrência", "Solução", "Garantia - SAC", "Página No."})
        EXPECT_EQ(p.textos.end() != std::find_if(p.textos.begin(), p.textos.end(),
                                                 [&](const TextoNaPagina &t) { return t.texto == rotulo; }),
                  true)
            << rotulo;
    // Another customer's case is not read at all.
    const QStringList produtos = textos(paginas, TQrpSac01::kProduto);
    EXPECT_FALSE(produtos.contains("X-9 - PEÇA ALHEIA"));
    EXPECT_EQ(textos(paginas, kRodape1), QStringList{kLinha1});
    EXPECT_EQ(textos(paginas, kRodape2), QStringList{kLinha2});

    // Proves that the other customer's row does exist, so its absence above comes from the filter
    // and not from a failed insert.
    TQrpSac01 outro;
    EXPECT_EQ(outro.abre(8), 1);
}

TEST_F(Garantia, SombraPrataEFioACada37ItensPelaPosicaoNaExecucao)
{
    const QVariant semFim(QMetaType::fromType<QDateTime>());
    sac(20, 7, QDateTime(QDate(2026, 1, 5), QTime(0, 0)), semFim, "Aberto");
    sac(21, 7, QDateTime(QDate(2026, 1, 6), QTime(0, 0)), semFim, "Aberto");
    {
        // One transaction around the 80 inserts, confirmed before the report reads them.
        Banco::Transacao t(Banco::kConexaoServidor);
        t.inicia();
        for (int i = 1; i <= 40; ++i)
            itemSac(20, i, "D-3", 1, "Empenado");
        for (int i = 1; i <= 40; ++i)
            itemSac(21, i, "D-3", 1, "Trincado");
        t.confirma();
    }
    TQrpSac01 relatorio;
    ASSERT_EQ(relatorio.abre(7), 80);
    QTemporaryDir dir;
    // The second round runs after the report has already been laid out and written to a PDF. The
    // row count must start from zero again: carried on from 80, the first rule would fall at row
    // 30, since 110 % 37 is 36.
    for (int execucao = 0; execucao < 2; ++execucao) {
        SCOPED_TRACE(execucao);
        if (execucao == 1)
            gravaPdf(relatorio.relatorio(), relatorio.fonte(), dir.filePath("antes.pdf"));
        const ModeloPaginas paginas = modelo(relatorio.relatorio(), relatorio.fonte());
        QVector<qint64> fios, pratas;
        int linhas = 0;
        for (const PaginaModelo &p : paginas)
            for (const BandaNaPagina &b : p.bandasDe(TipoBanda::Detalhe)) {
                ++linhas;
                // Indexes start at 0, so the rule under each 37th row is at 36 and 73; the next
                // would be 110, past the last row, 79. Row 73 belongs to the second case, which
                // starts at row 40. A count restarted per case would give 76 instead.
                if (b.fioInferior)
                    fios.append(b.indice);
                if (b.fundo == kPrata)
                    pratas.append(b.indice);
                else
                    EXPECT_EQ(b.fundo, QColor(Qt::white)) << b.indice;
            }
        EXPECT_EQ(linhas, 80);
        // The count runs over the whole report, across the two cases.
        EXPECT_EQ(fios, (QVector<qint64>{36, 73}));
        QVector<qint64> esperadas;
        // The stripes restart after each rule. As 37 is odd, rows 36 and 37 are both silver, one
        // on each side of the rule; a plain i % 2 would make row 37 white.
        for (qint64 i = 0; i < 80; ++i)
            if ((i % 37) % 2 == 0)
                esperadas.append(i);
        EXPECT_EQ(pratas, esperadas);
        QStringList numeros;
        for (int i = 1; i <= paginas.size(); ++i)
            numeros.append(QString::number(i));
        // One number per page, starting at 1 in both rounds.
        EXPECT_EQ(textos(paginas, kNumeroPagina), numeros);
    }
}

TEST_F(Garantia, VisualizacaoComTituloESalvarComoPdf)
{
    const QVariant semFim(QMetaType::fromType<QDateTime>());
    sac(30, 7, QDateTime(QDate(2026, 4, 2), QTime(8, 0)), semFim, "Em análise");
    itemSac(30, 1, "F-1", 4, "Vazamento na junta", "Substituição do filtro por um novo do mesmo lote",
            "Aguardando retorno do fornecedor");
    QTemporaryDir dir;
    OpcoesVisualizacao opcoes;
    // Answers in place of the file dialog, which would otherwise wait for a user.
    opcoes.escolheArquivo = [&](QWidget *, const QString &) { return dir.filePath("garantia.pdf"); };
    QString janela;
    int paginas = 0;
    const ResultadoGarantia r = visualizaGarantia(nullptr, opcoes, [&](QPrintPreviewDialog &d) {
        janela = d.windowTitle();
        if (auto *previa = d.findChild<QPrintPreviewWidget *>()) {
            // The page count is known only after the preview has been painted, so it is painted
            // here before being read.
            previa->updatePreview();
            paginas = previa->pageCount();
            // Opens on the page's width.
            EXPECT_EQ(previa->zoomMode(), QPrintPreviewWidget::FitToWidth);
        }
        captura(d, "garantia");
        // Found by object name. Should the action be absent, no PDF is written and the text checks
        // after the preview fail.
        if (QAction *salvar = d.findChild<QAction *>("acSalvarPdf"))
            salvar->trigger();
    });
    ASSERT_TRUE(r.ok()) << r.mensagem.toStdString();
    EXPECT_EQ(janela, "Garantia - SAC");
    EXPECT_EQ(paginas, 1);
    const QString texto = textoPdf(dir.filePath("garantia.pdf"));
    // The case has no end date, yet the label "Finalizado em:" is still printed.
    for (const QString &esperado :
         {QString("Garantia - SAC"), QString("SAC:"), QString("30"), QString("02/04/2026"),
          QString("F-1 - FILTRO DE AR"), QString("1231/1"), QString("4,00"), QString("Vazamento na junta"),
          QString("Finalizado em:"), kLinha1, kLinha2})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

TEST_F(Garantia, SemSacOuSemServidorAvisaENaoMostraNada)
{
    // executaAcao finds the report by name, so the actions have to be registered first.
    registraTelasRecebiveis();
    // Cases of another customer only.
    sac(40, 8, QDateTime(QDate(2026, 4, 2), QTime(8, 0)), QVariant(QMetaType::fromType<QDateTime>()),
        "Aberto");
    itemSac(40, 1, "X-9", 1, "Quebrado");
    bool mostrou = false;
    // The callback would run only with a dialog to show, so mostrou staying false proves that none
    // was built.
    const ResultadoGarantia vazio =
        visualizaGarantia(nullptr, {}, [&](QPrintPreviewDialog &) { mostrou = true; });
    EXPECT_EQ(vazio.situacao, Situacao::NenhumSac);
    EXPECT_EQ(vazio.mensagem, "Nenhum SAC localizado");
    EXPECT_FALSE(mostrou);
    {
        // The block ends this recorder before the second one starts, so each holds the messages of
        // one run. A true result from executaAcao means the action was found and run, not that a
        // report was shown.
        Mensagens::Gravador gravador;
        EXPECT_TRUE(executaAcao("Garantia", nullptr));
        EXPECT_EQ(gravador.registros(),
                  (QList<Mensagens::Registro>{{Mensagens::Tipo::Informacao, "Nenhum SAC localizado"}}));
    }

    // The server cannot be reached: the driver's text, as an error.
    Banco::mudaLocalizacao(Banco::kConexaoServidor, "127.0.0.1:/nao/existe/servidor.fdb");
    // The changed location lasts for this test; the next SetUp passes the real one to
    // preparaGlobais again.
    const ResultadoGarantia falhou =
        visualizaGarantia(nullptr, {}, [&](QPrintPreviewDialog &) { mostrou = true; });
    EXPECT_EQ(falhou.situacao, Situacao::Falhou);
    // Only checked for not being empty, as the wording belongs to the driver.
    EXPECT_FALSE(falhou.mensagem.isEmpty());
    EXPECT_FALSE(mostrou);
    Mensagens::Gravador gravador;
    EXPECT_TRUE(executaAcao("Garantia", nullptr));
    ASSERT_EQ(gravador.registros().size(), 1);
    EXPECT_EQ(gravador.registros().first().tipo, Mensagens::Tipo::Erro);
    // Replaces the action with an empty one, so that it does not stay registered for later tests.
    registraAcao("Garantia", {});
}

// Every word of the PDF, status column included, stays inside the right
// margin (10 mm from the edge of the A4 sheet), however long the texts.
TEST_F(Garantia, ColunaStatusDentroDaMargemDireita)
{
    const QVariant semFim(QMetaType::fromType<QDateTime>());
    sac(31, 7, QDateTime(QDate(2026, 4, 2), QTime(8, 0)), semFim, "Em análise técnica");
    // This status has no blank to break at, so fitting the column means breaking inside the word.
    // The next item's status is long too but can wrap between words.
    itemSac(31, 1, "F-1", 4, "Vazamento na junta", "Substituição do filtro por um novo do mesmo lote",
            "AGUARDANDO_RETORNO_DO_FORNECEDOR_IMPORTADOR");
    itemSac(31, 2, "F-1", 1, "Ruído", "Troca",
            "Encaminhado ao laboratório para análise de garantia estendida e devolução");
    QTemporaryDir dir;
    OpcoesVisualizacao opcoes;
    opcoes.escolheArquivo = [&](QWidget *, const QString &) { return dir.filePath("garantia.pdf"); };
    const ResultadoGarantia r = visualizaGarantia(nullptr, opcoes, [&](QPrintPreviewDialog &d) {
        captura(d, "garantia-status");
        if (QAction *salvar = d.findChild<QAction *>("acSalvarPdf"))
            salvar->trigger();
    });
    ASSERT_TRUE(r.ok()) << r.mensagem.toStdString();
    QProcess p;
    p.start("pdftotext", {"-bbox", dir.filePath("garantia.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // With -bbox, pdftotext writes each word with its box in points. Group 2 is the right edge,
    // the one compared, and group 3 the word, used in the failure message.
    static const QRegularExpression palavra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    // Millimetres to points: (210 - 10) * 72 / 25.4 = 566.93. Half a point is allowed for
    // rounding, so a word may end at 567.43 at most.
    const double margem = (210 - 10) * 72 / 25.4;
    int palavras = 0;
    for (auto m = palavra.globalMatch(html); m.hasNext();) {
        const auto achado = m.next();
        ++palavras;
        EXPECT_LE(achado.captured(2).toDouble(), margem + 0.5) << achado.captured(3).toStdString();
    }
    // Guards the loop above: if the pattern matched nothing, no word would be checked and the test
    // would pass empty.
    EXPECT_GT(palavras, 20);
    // The last word of the long status has to be there: the text wraps and is not cut off.
    EXPECT_TRUE(html.contains("devolução")) << html.left(300).toStdString();
}

} // namespace
