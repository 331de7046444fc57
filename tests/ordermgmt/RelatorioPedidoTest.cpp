/*
 * Checks the order report from its number formatting to its finished PDFs. The formatting and
 * instalment functions are called directly, without a database. The other tests insert rows
 * through the fixture, and most have paginasDe open the report and lay it out as a page model,
 * whose texts are then compared by element name. Tests of the outputs print, preview or export to
 * a temporary folder and read the PDF back with pdftotext, which must be installed. Callbacks take
 * the place of the user in the dialogs, so nothing waits for input.
 */
#include "ordermgmt/DadosPedido.h"
#include "ordermgmt/PedidoFixture.h"
#include "ordermgmt/QrpPedVenda01_f.h"

#include "common/Globais.h"
#include "platform/report/MolduraRelatorio.h"
#include "platform/report/Saidas.h"
#include "support/Captura.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Relatorios;
using Situacao = ResultadoRelatorio::Situacao;

// One step darker than the F0F0F0 that the fixture sets as report colour, so a row painted in the
// report colour fails the shading checks.
const QColor kCinza(0xEF, 0xEF, 0xEF);

class RelatorioPedido : public PedidoFixture {
protected:
    // Opens the report by the order's key, not by its printed code, so several orders may share
    // the code 000123. A failed open is recorded but doesn't stop the test. The report object ends
    // here; callers work on the returned pages alone.
    ModeloPaginas paginasDe(int chave)
    {
        TQrpPedVenda01 r;
        EXPECT_TRUE(r.abre(chave));
        return modelo(r.relatorio(), r.fonte());
    }
    // An order of n items of 1 x 1,00.
    int pedidoDe(int n, const QVariantMap &colunas = {})
    {
        const int p = pedido(colunas);
        // With a price of 1,00 and a weight of 0.5, n items give a total of n,00 and n/2 kg: 80
        // items make 80,00 and 40,000 kg. The items all share this one product.
        const int prod = produto("P-1", "PRODUTO DE TESTE", 0.5);
        itens(p, prod, n);
        return p;
    }
};

// --- Figures -------------------------------------------------------------------

TEST(NumerosRelatorio, ArredondaNoValorDecimalMetadesParaLongeDoZero)
{
    // The expected text is UTF-8 and depends on the number of decimal places and on whether
    // thousands are grouped.
    struct Caso {
        double valor;
        int casas;
        bool agrupa;
        const char *esperado;
    };
    // 1.005 and 2.675 are stored in binary slightly below their written value, so rounding the raw
    // double would give 1,00 and 2,67; the expected 1,01 and 2,68 need rounding on the decimal
    // value. Halves move away from zero, hence -1,01 for -1.005. A value that rounds to zero loses
    // its sign, as -0.004 does. 1234.5 without decimals or grouping becomes 1235.
    const Caso casos[] = {
        {41.0, 2, true, "41,00"},      {1.005, 2, true, "1,01"},   {10.005, 2, true, "10,01"},
        {2.675, 2, true, "2,68"},      {-1.005, 2, true, "-1,01"}, {1234567.891, 2, true, "1.234.567,89"},
        {-0.004, 2, true, "0,00"},     {0.0005, 3, true, "0,001"}, {2.9975, 3, true, "2,998"},
        {1234.5, 0, false, "1235"},    {0.5, 0, true, "1"},        {12500, 2, true, "12.500,00"},
        {3 * 3.335, 2, true, "10,01"}, {1e-9, 2, true, "0,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(formataNumero(c.valor, c.casas, c.agrupa), QString::fromUtf8(c.esperado));
    }
}

// Follows quantities, prices and weights from the item rows to the printed totals, including an
// order that has no items.
TEST_F(RelatorioPedido, TotaisDosItensDoPedidoEDoPeso)
{
    struct Item {
        double qtde;
        double preco;
        double peso;
    };
    struct Caso {
        const char *nome;
        QVector<Item> itens;
        QStringList totais;
        QString total;
        QString qtde;
        QString peso;
    };
    // The order total adds the row totals after rounding. In the half-cent case 3 x 3.335 = 10.005
    // prints as 10,01 and 1.005 as 1,01, which add up to 11,02; adding first would give 11,01.
    // Weight is quantity times unit weight: 3 x 0.25 + 2 x 1.1235 = 2.997 kg. An order without
    // items has no row totals but still prints its zero totals.
    const Caso casos[] = {
        {"3 x 10,00 e 2 x 5,50",
         {{3, 10.0, 0.25}, {2, 5.5, 1.1235}},
         {"30,00", "11,00"},
         "41,00",
         "5",
         "2,997 kg"},
        {"meio centavo sobe", {{3, 3.335, 0}, {1, 1.005, 0}}, {"10,01", "1,01"}, "11,02", "4", "0,000 kg"},
        {"milhares", {{1000, 12.5, 0.0125}}, {"12.500,00"}, "12.500,00", "1.000", "12,500 kg"},
        {"sem itens", {}, {}, "0,00", "0", "0,000 kg"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Orders from earlier cases stay in the table; the report is opened with the key just
        // inserted. The product code is built before produto raises the counter, so the first one
        // is C0 with key 1.
        executa("DELETE FROM PEDIDOS_ITENS");
        const int p = pedido();
        for (const Item &i : c.itens)
            item(p, produto("C" + QString::number(m_produtos), "PEÇA", i.peso), i.qtde, i.preco);
        const ModeloPaginas paginas = paginasDe(p);
        EXPECT_EQ(textos(paginas, "qrTotal"), c.totais);
        // Comparing with a list of one entry also proves that the total is printed once over all
        // the pages, not only that its value is right.
        EXPECT_EQ(textos(paginas, "qrTotalPedido"), QStringList{c.total});
        EXPECT_EQ(textos(paginas, "qrTotalQtde"), QStringList{c.qtde});
        EXPECT_EQ(textos(paginas, "qrPeso"), QStringList{c.peso});
        EXPECT_TRUE(todosTextos(paginas).contains("Total Pedido  ===>"));
    }
    // Unit prices and quantities as the rows print them.
    executa("DELETE FROM PEDIDOS_ITENS");
    // A different code, and a product whose weight is left at its default of 0, since this part
    // looks only at the row texts.
    const int p = pedido({{"COD_PEDIDO", QString("000124")}});
    item(p, produto("F-100", "FILTRO DE AR"), 3, 10);
    const ModeloPaginas paginas = paginasDe(p);
    EXPECT_EQ(textos(paginas, "qrProduto"), QStringList{"F-100 - FILTRO DE AR"});
    EXPECT_EQ(textos(paginas, "qrPreco"), QStringList{"10,00"});
    EXPECT_EQ(textos(paginas, "qrQtde"), QStringList{"3"});
}

// --- Instalments -----------------------------------------------------------------

TEST(ParcelasPedido, LinhaDeParcelasNuncaFalha)
{
    // A null that still has the type int, as opposed to the QVariant() used below, which has no
    // type at all. Both must count as zero instalments.
    const QVariant nulo(QMetaType::fromType<int>());
    QVector<QVariant> vinte;
    for (int i = 1; i <= 20; ++i)
        vinte.append(i * 10);
    struct Caso {
        const char *nome;
        QVariant n;
        QVector<QVariant> prazos;
        const char *esperado;
    };
    // The count and the days are read separately. The count alone picks the wording: 0 and 1 take
    // the singular, and null or negative counts become 0 and list no days. The days stop at the
    // count, so 3 with four days given lists three, or at the end of the list, so 25 with twenty
    // days still says 25 but lists twenty. A null day prints as 0 and keeps its place.
    const Caso casos[] = {
        {"nenhuma", 0, {}, "0 Parcela -"},
        {"uma", 1, {30}, "1 Parcela - 30"},
        {"duas", 2, {30, 60}, "2 Parcelas - 30 / 60"},
        {"três", 3, {28, 56, 84, 99}, "3 Parcelas - 28 / 56 / 84"},
        {"sem linha de pagamento", QVariant(), {}, "0 Parcela -"},
        {"quantidade nula", nulo, {30, 60}, "0 Parcela -"},
        {"negativa", -2, {30, 60}, "0 Parcela -"},
        {"dia nulo", 2, {30, nulo}, "2 Parcelas - 30 / 0"},
        {"acima de 20", 25, vinte,
         "25 Parcelas - 10 / 20 / 30 / 40 / 50 / 60 / 70 / 80 / 90 / 100 / 110 / 120 / 130 / 140 / 150 / 160 "
         "/ 170 / "
         "180 / 190 / 200"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DadosPedidos::linhaParcelas(c.n, c.prazos), QString::fromUtf8(c.esperado));
    }
}

TEST_F(RelatorioPedido, CondicaoDePagamentoDaLinhaDePagamentos)
{
    const QVariant nulo(QMetaType::fromType<int>());
    struct Caso {
        const char *nome;
        bool temLinha;
        QVariantMap colunas;
        QStringList esperado;
    };
    // The days are multiples of seven, from PRAZO1 = 7 to PRAZO20 = 140, so a missing or misplaced
    // one shows in the joined text. The second part has a single instalment at 45 days.
    QVariantMap vinteECinco{{"N_PARCELAS", 25}, {"N_PARCELASOS", 1}, {"PRAZOOS1", 45}};
    for (int i = 1; i <= 20; ++i)
        vinteECinco[QString("PRAZO%1").arg(i)] = 7 * i;
    // Two lines are expected in every case: the first from N_PARCELAS and the PRAZO columns, the
    // second from N_PARCELASOS and the PRAZOOS columns. An empty part still prints "0 Parcela -".
    // In the last case PRAZO2 is left out of the insert and must read as 0.
    const Caso casos[] = {
        {"sem linha de pagamento", false, {}, {"0 Parcela -", "0 Parcela -"}},
        {"uma",
         true,
         {{"N_PARCELAS", 1}, {"PRAZO1", 30}, {"N_PARCELASOS", 0}},
         {"1 Parcela - 30", "0 Parcela -"}},
        {"três e segunda parte vazia",
         true,
         {{"N_PARCELAS", 3}, {"PRAZO1", 28}, {"PRAZO2", 56}, {"PRAZO3", 84}, {"N_PARCELASOS", nulo}},
         {"3 Parcelas - 28 / 56 / 84", "0 Parcela -"}},
        {"segunda parte",
         true,
         {{"N_PARCELAS", 2},
          {"PRAZO1", 30},
          {"PRAZO2", 60},
          {"N_PARCELASOS", 2},
          {"PRAZOOS1", 90},
          {"PRAZOOS2", 120}},
         {"2 Parcelas - 30 / 60", "2 Parcelas - 90 / 120"}},
        {"quantidade nula", true, {{"N_PARCELAS", nulo}, {"PRAZO1", 30}}, {"0 Parcela -", "0 Parcela -"}},
        {"dia nulo", true, {{"N_PARCELAS", 2}, {"PRAZO1", 30}}, {"2 Parcelas - 30 / 0", "0 Parcela -"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts without payment rows and with an order of its own, so the case without
        // a row really has none to find.
        executa("DELETE FROM PAGAMENTOS");
        const int p = pedidoDe(1);
        if (c.temLinha)
            pagamento(p, c.colunas);
        EXPECT_EQ(textos(paginasDe(p), "qrParcelas"), c.esperado);
    }

    // Twenty-five instalments with twenty stored days: the days wrap onto a
    // second line and the observation starts below them.
    executa("DELETE FROM PAGAMENTOS");
    const int p = pedidoDe(1, {{"OBS", QString("Entregar pela manhã")}});
    pagamento(p, vinteECinco);
    const ModeloPaginas paginas = paginasDe(p);
    const QStringList linhas = textos(paginas, "qrParcelas");
    // A wrapped element yields one text per printed line, so at least two are needed here: one or
    // more for the first part and the last for the second part.
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas.last(), "1 Parcela - 45");
    // Joining the pieces with a blank restores the first part wherever it was broken, so the check
    // doesn't depend on font widths.
    QStringList primeira = linhas.mid(0, linhas.size() - 1);
    EXPECT_EQ(primeira.join(' '),
              "25 Parcelas - 7 / 14 / 21 / 28 / 35 / 42 / 49 / 56 / 63 / 70 / 77 / 84 / 91 / 98 / "
              "105 / 112 / 119 / 126 / 133 / 140");
    // Finds the lowest edge of the instalment lines. The observation must start at or below it; a
    // fixed position would overlap once the days wrap.
    double baseParcelas = 0;
    for (const TextoNaPagina &t : paginas.last().textosDe("qrParcelas"))
        baseParcelas = std::max(baseParcelas, t.caixa.bottom());
    // value(0) returns an empty element when there is no observation, so the text check fails
    // instead of the access going out of range.
    const TextoNaPagina obs = paginas.last().textosDe("qrObs").value(0);
    EXPECT_EQ(obs.texto, "Entregar pela manhã");
    // The small tolerance absorbs floating-point error in the layout sums.
    EXPECT_GE(obs.caixa.top(), baseParcelas - 1e-9);
}

// --- Customer block ----------------------------------------------------------------

TEST_F(RelatorioPedido, BlocoDoClienteCadastradoOuNovo)
{
    struct Caso {
        const char *nome;
        QVariantMap colunas;
        QStringList esperado; // customer, CNPJ, phone, fax, city, billing code, freight
    };
    // For a registered customer the texts come from row 7 of CLIENTES and the name is preceded by
    // its code. For a new one they come from the CN_ columns of the order, without a code. The
    // billing code and the freight belong to the order in both cases, which is why 11020 stays the
    // same.
    const Caso casos[] = {
        {"cadastrado",
         {},
         {"00007 - AUTO PEÇAS MODELO LTDA", "12.345.678/0001-90", "(11) 4000-1000", "(11) 4000-1001",
          "Santos - SP", "11020", "CIF"}},
        {"novo",
         {{"CLIENTE", 0},
          {"CN", QString("T")},
          {"CN_RAZAO", QString("OFICINA NOVA ME")},
          {"CN_FONE1", QString("(21) 2222-3333")},
          {"CN_FAX", QString("(21) 2222-4444")},
          {"CN_CIDADE", QString("Niterói")},
          {"CN_UF", QString("RJ")},
          {"CN_CNPJ", QString("98.765.432/0001-10")},
          {"TIPO_FRETE", QString("FOB")}},
         {"OFICINA NOVA ME", "98.765.432/0001-10", "(21) 2222-3333", "(21) 2222-4444", "Niterói - RJ",
          "11020", "FOB"}},
        // Marked new although a registered customer is set: the typed texts win.
        {"novo com cliente gravado",
         {{"CN", QString("T")}, {"CN_RAZAO", QString("OUTRA RAZÃO")}, {"CN_CIDADE", QString("Rio")}},
         {"OUTRA RAZÃO", "", "", "", "Rio - ", "11020", "CIF"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const ModeloPaginas paginas = paginasDe(pedidoDe(2, c.colunas));
        // Two items fit on one page, so each header element is expected once and the first text of
        // each name is enough below.
        ASSERT_EQ(paginas.size(), 1);
        QStringList bloco;
        for (const char *nome : {"qrCliente", "qrCnpj", "qrFone", "qrFax", "qrCidade", "qrCep", "qrFrete"})
            bloco.append(textos(paginas, nome).value(0));
        EXPECT_EQ(bloco, c.esperado);
        for (const char *rotulo : {"Cliente:", "Fone:", "Fax:", "Cidade:", "Cep:", "Frete:", "CNPJ:"})
            EXPECT_TRUE(todosTextos(paginas).contains(rotulo)) << rotulo;
    }
}

// Every table of the header statement holding rows, some of them twice: the
// document still prints once, with its items once.
TEST_F(RelatorioPedido, CabecalhoComAsTabelasLigadasPreenchidas)
{
    // The fixture doesn't empty this table, and the test needs user 7 to have exactly the two rows
    // inserted below.
    executa("DELETE FROM USUARIOS");
    executa(
        "INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) VALUES (12, '012', 'CARLOS')");
    executa(
        "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (3, '3', 'RAPIDO')");
    executa(
        "INSERT INTO CONDICOES_PGTO (CONDICAO_PGTO, COD_CONDICAO_PGTO, DESCRICAO) VALUES (5, '05', '30/60')");
    // Two rows for user 7 and two sales for order 1. Joined row by row, the five user columns and
    // the sales would multiply the header into 2^5 x 2 = 64 copies. The sales name order 1 before
    // it exists; the insert after the loop gives it that key.
    for (int i = 0; i < 2; ++i) {
        executa("INSERT INTO USUARIOS (USUARIO, USUARIO_ACESSO) VALUES (7, :U)",
                {{"U", QString("LOJA%1").arg(i)}});
        executa("INSERT INTO VENDAS (COD_VENDA, PEDIDO, CLIENTE) VALUES (:V, 1, 7)",
                {{"V", QString::number(i)}});
    }
    const int p = pedidoDe(2, {{"PEDIDO", 1},
                               {"REPRESENTANTE", 12},
                               {"TRANSPORTADORA", 3},
                               {"CONDICAO_PGTO", 5},
                               {"USUARIO_INC", 7},
                               {"USUARIO_ALT", 7},
                               {"USUARIO_LIB", 7},
                               {"USUARIO_EMAIL", 7},
                               {"USUARIO_CAN", 7}});
    // The sales rows above refer to key 1, so with another key the test would no longer cover
    // duplicated rows.
    ASSERT_EQ(p, 1);
    const ModeloPaginas paginas = paginasDe(p);
    EXPECT_EQ(textos(paginas, "qrCliente"), QStringList{"00007 - AUTO PEÇAS MODELO LTDA"});
    // Two rows and a total of 2,00 show that the items weren't repeated either; a doubled header
    // row could otherwise double both.
    EXPECT_EQ(textos(paginas, "qrTotal").size(), 2);
    EXPECT_EQ(textos(paginas, "qrTotalPedido"), QStringList{"2,00"});
}

// --- Observation ---------------------------------------------------------------------

TEST_F(RelatorioPedido, ObservacaoLongaSaiUmaVezEContinuaNaPaginaSeguinte)
{
    QStringList linhasObs;
    // Numbering the lines makes each one different, so a line lost, repeated or swapped at the
    // page break changes the list compared below.
    for (int i = 1; i <= 90; ++i)
        linhasObs.append(QString("Observação %1 do pedido").arg(i));
    const int p = pedidoDe(30, {{"OBS", linhasObs.join('\n')}});
    const ModeloPaginas paginas = paginasDe(p);
    ASSERT_GE(paginas.size(), 2);
    // Each line of the observation becomes one text, so equality covers content, order and the
    // absence of repeats over all the pages.
    EXPECT_EQ(textos(paginas, "qrObs"), linhasObs);
    EXPECT_EQ(todosTextos(paginas).count("Observação:"), 1);
    EXPECT_EQ(todosTextos(paginas).count("Total Pedido  ===>"), 1);
    // Every part inside the room between the page's frame bands.
    for (const PaginaModelo &pg : paginas) {
        // The usable room on a page runs from the bottom of the column header to the top of the
        // page footer, and a continued observation must respect it on the following pages too.
        const double topo = pg.bandasDe(TipoBanda::CabecalhoColuna).value(0).caixa.bottom();
        const double rodape = pg.bandasDe(TipoBanda::RodapePagina).value(0).caixa.top();
        for (const TextoNaPagina &t : pg.textosDe("qrObs")) {
            EXPECT_GE(t.caixa.top(), topo - 1e-9);
            EXPECT_LE(t.caixa.bottom(), rodape + 1e-9);
        }
    }
    // One number per page, counted from 1, with no gap or restart where the observation continues.
    QStringList numeros;
    for (int i = 1; i <= paginas.size(); ++i)
        numeros.append(QString::number(i));
    EXPECT_EQ(textos(paginas, kNumeroPagina), numeros);
}

// --- Runs ---------------------------------------------------------------------------

TEST_F(RelatorioPedido, PrepararEExportarDaoOsMesmosTotaisFiosESombras)
{
    const int p = pedidoDe(80);
    // The same open report is used for the whole test: laid out, exported and laid out again.
    // Totals or row counters carried over from one run to the next would show as a difference.
    TQrpPedVenda01 r;
    ASSERT_TRUE(r.abre(p));
    QTemporaryDir dir;
    // The row indices count from 0 and run on across pages. fios holds the rows with a rule below
    // them; cinzas and brancas split the rows by background.
    struct Retrato {
        QStringList totais;
        QVector<qint64> fios;
        QVector<qint64> cinzas;
        QVector<qint64> brancas;
    };
    // Lays the report out afresh on every call, since r is captured by reference, and also checks
    // that each row is either grey or white.
    auto retrato = [&] {
        const ModeloPaginas paginas = modelo(r.relatorio(), r.fonte());
        Retrato ret;
        ret.totais =
            textos(paginas, "qrTotalPedido") + textos(paginas, "qrTotalQtde") + textos(paginas, "qrPeso");
        for (const PaginaModelo &pg : paginas)
            for (const BandaNaPagina &b : pg.bandasDe(TipoBanda::Detalhe)) {
                if (b.fioInferior)
                    ret.fios.append(b.indice);
                (b.fundo == kCinza ? ret.cinzas : ret.brancas).append(b.indice);
                EXPECT_TRUE(b.fundo == kCinza || b.fundo == QColor(Qt::white));
            }
        return ret;
    };
    const Retrato primeiro = retrato();
    EXPECT_EQ(primeiro.totais, (QStringList{"80,00", "80", "40,000 kg"}));
    // A rule closes each block of 37 rows: index 36 is row 37 and index 73 is row 74. The last six
    // of the 80 rows don't fill a block and get none.
    EXPECT_EQ(primeiro.fios, (QVector<qint64>{36, 73}));
    // The count restarts after each 37th row: rows 37 and 38 (index 36, 37)
    // are both grey.
    for (qint64 i : {0, 2, 36, 37, 39, 73, 74})
        EXPECT_TRUE(primeiro.cinzas.contains(i)) << i;
    // Within a block the even positions are grey and the odd ones white. Index 72 is position 35
    // of the second block, so white; 73 is position 36 and 74 starts the third block at 0, so both
    // are grey.
    for (qint64 i : {1, 35, 38, 72, 75})
        EXPECT_TRUE(primeiro.brancas.contains(i)) << i;

    const QString arquivo = dir.filePath("pedido.pdf");
    gravaPdf(r.relatorio(), r.fonte(), arquivo);
    const Retrato depois = retrato();
    EXPECT_EQ(depois.totais, primeiro.totais);
    EXPECT_EQ(depois.fios, primeiro.fios);
    EXPECT_EQ(depois.cinzas, primeiro.cinzas);
    const QString texto = textoPdf(arquivo);
    // pdftotext reads the label's two blanks as one.
    EXPECT_TRUE(texto.contains(QRegularExpression("Total Pedido +===> +80 +80,00"))) << texto.toStdString();
    // The item rows print 1,00, so this text can come only from the order total; a second one
    // would mean that the total was printed twice.
    EXPECT_EQ(texto.count("80,00"), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains("40,000 kg"));
}

// --- Frame -----------------------------------------------------------------------------

TEST_F(RelatorioPedido, MolduraComRodapeExatoLogoEPaginaDoIndice)
{
    const int p = pedidoDe(60);
    struct Caso {
        const char *nome;
        QByteArray logo; // empty: no file
        bool temImagem;
    };
    // The logo is encoded in memory, so the test needs no image file of its own. The inner block
    // ends the buffer's life before jpg is used.
    QImage imagem(120, 40, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray jpg;
    {
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        imagem.save(&b, "JPG");
    }
    // A file that isn't an image must give the same result as no file: a complete report without a
    // logo.
    const Caso casos[] = {
        {"sem logo", {}, false}, {"logo ilegível", "não é uma imagem", false}, {"logo", jpg, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the previous case's logo from the folder the globals point at, so the case
        // without a logo really starts without one.
        QFile::remove(pasta() + "/logorel.jpg");
        if (!c.logo.isEmpty()) {
            // The file is closed, and its data flushed, when f goes out of scope at the end of
            // this block, before the report looks for the logo.
            QFile f(pasta() + "/logorel.jpg");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.logo);
        }
        const ModeloPaginas paginas = paginasDe(p);
        ASSERT_EQ(paginas.size(), 2);
        // Two copies of the expected line, one for each of the two pages.
        EXPECT_EQ(textos(paginas, kRodape1), QStringList(2, kFooter1));
        EXPECT_EQ(textos(paginas, kRodape2), QStringList(2, kFooter2));
        EXPECT_EQ(textos(paginas, kNumeroPagina), (QStringList{"1", "2"}));
        EXPECT_EQ(todosTextos(paginas).count("Página No."), 2);
        for (const PaginaModelo &pg : paginas) {
            EXPECT_EQ(pg.imagens.size(), c.temImagem ? 1 : 0);
            // Two shaded rules in the report colour, framing the footer lines.
            int regras = 0;
            // A fill refers to its band by index into the page's bands; that lookup leaves out the
            // fills of other bands, such as the row shading.
            for (const PreenchimentoNaPagina &f : pg.preenchimentos)
                if (pg.bandas.at(f.banda).tipo == TipoBanda::RodapePagina) {
                    ++regras;
                    EXPECT_EQ(f.cor, Globais::instancia().xCorRelatorio);
                    EXPECT_EQ(f.contorno, Globais::instancia().xCorRelatorio);
                }
            EXPECT_EQ(regras, 2);
        }
    }
    // The printed footer, word for word.
    QTemporaryDir dir;
    const ResultadoRelatorio r = geraPdfPedido(p, "Pedido Venda No. 000123", dir.filePath("p.pdf"));
    ASSERT_TRUE(r.ok()) << r.mensagem.toStdString();
    const QString texto = textoPdf(dir.filePath("p.pdf"));
    EXPECT_TRUE(texto.contains(kFooter1)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(kFooter2)) << texto.toStdString();
    // Only the shape of the date and time is checked, since the value changes with every run.
    EXPECT_TRUE(texto.contains(QRegularExpression("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")));
}

// --- Outputs and titles ------------------------------------------------------------------

TEST_F(RelatorioPedido, TituloImpressoEDaVisualizacaoPorTipoDeDocumento)
{
    struct Caso {
        const char *nome;
        const char *complemento;
        const char *cotacao;
        const char *impresso;
        const char *visualizado;
    };
    // A complement takes precedence over a quotation when both flags are set. The printed title
    // says "Venda" and the preview title "de Compra", with the same document number.
    const Caso casos[] = {
        {"pedido", "F", "F", "Pedido Venda No. 000123", "Pedido de Compra No. 000123"},
        {"cotação", "F", "T", "Cotação Venda No. 000123", "Cotação de Compra No. 000123"},
        {"complemento que também é cotação", "T", "T", "Complemento Venda No. 000123",
         "Complemento de Compra No. 000123"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const int p = pedidoDe(3, {{"COMPLEMENTO", QString(c.complemento)}, {"COTACAO", QString(c.cotacao)}});

        // Directing the printer to a PDF file lets the real printing path run without a device and
        // leaves something to read back.
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        const QString impresso = dir.filePath("impresso.pdf");
        impressora.setOutputFileName(impresso);
        // Cancel prints nothing.
        EXPECT_EQ(imprimePedido(
                      p, nullptr, [](QPrintDialog &) { return false; }, &impressora)
                      .situacao,
                  Situacao::Cancelado);
        EXPECT_FALSE(QFile::exists(impresso));
        // The same printer is used again after the cancelled attempt; returning true stands for
        // the user accepting the dialog.
        const ResultadoRelatorio r = imprimePedido(
            p, nullptr, [](QPrintDialog &) { return true; }, &impressora);
        EXPECT_TRUE(r.ok()) << r.mensagem.toStdString();
        const QString textoImpresso = textoPdf(impresso);
        EXPECT_TRUE(textoImpresso.contains(QString::fromUtf8(c.impresso))) << textoImpresso.toStdString();
        EXPECT_FALSE(textoImpresso.contains("de Compra"));

        OpcoesVisualizacao opcoes;
        const QString salvo = dir.filePath("previa.pdf");
        // Supplies the file name that the user would otherwise choose when saving from the
        // preview.
        opcoes.escolheArquivo = [&](QWidget *, const QString &) { return salvo; };
        QString janela;
        int paginasPrevia = 0;
        const ResultadoRelatorio v = visualizaPedido(p, nullptr, opcoes, [&](QPrintPreviewDialog &d) {
            janela = d.windowTitle();
            // updatePreview makes the widget request its pages, so it comes before the count. If
            // the widget isn't found, paginasPrevia stays 0 and the check after the call fails.
            if (auto *previa = d.findChild<QPrintPreviewWidget *>()) {
                previa->updatePreview();
                paginasPrevia = previa->pageCount();
                // Opens on the page's width.
                EXPECT_EQ(previa->zoomMode(), QPrintPreviewWidget::FitToWidth);
            }
            captura(d, "pedido-" + QString::fromUtf8(c.visualizado));
            // Saves through the window's own action. Without that action no file is written, and
            // the title check on its text fails.
            if (QAction *salvar = d.findChild<QAction *>("acSalvarPdf"))
                salvar->trigger();
        });
        EXPECT_TRUE(v.ok()) << v.mensagem.toStdString();
        EXPECT_EQ(janela, QString::fromUtf8(c.visualizado));
        EXPECT_EQ(paginasPrevia, 1);
        const QString textoPrevia = textoPdf(salvo);
        EXPECT_TRUE(textoPrevia.contains(QString::fromUtf8(c.visualizado))) << textoPrevia.toStdString();
    }
}

TEST_F(RelatorioPedido, DocumentoInexistenteNaoGeraNada)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("x.pdf");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    // Set only inside the callbacks, so they show whether a dialog was reached before the missing
    // order was noticed.
    bool perguntou = false;
    bool mostrou = false;
    // SetUp leaves PEDIDOS empty and this test adds no order, so key 999 can't exist. The three
    // outputs must report the same situation and message.
    const ResultadoRelatorio resultados[] = {
        geraPdfPedido(999, "Pedido Venda No. 1", arquivo),
        imprimePedido(
            999, nullptr,
            [&](QPrintDialog &) {
                perguntou = true;
                return true;
            },
            &impressora),
        visualizaPedido(999, nullptr, {}, [&](QPrintPreviewDialog &) { mostrou = true; }),
    };
    for (const ResultadoRelatorio &r : resultados) {
        EXPECT_EQ(r.situacao, Situacao::NaoLocalizado);
        EXPECT_EQ(r.mensagem, "Nenhum registro localizado");
    }
    EXPECT_FALSE(perguntou);
    EXPECT_FALSE(mostrou);
    // The direct export and the printer share this path, so one check covers both.
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(RelatorioPedido, PdfQueNaoPodeSerGravadoDizQualArquivo)
{
    // The order exists, so the failure must come from the file and be reported as Falhou rather
    // than NaoLocalizado.
    const int p = pedidoDe(2);
    // The folders in this path are not created by the test, so the file can't be opened for
    // writing.
    const QString arquivo = pasta() + "/nao/existe/pedido.pdf";
    const ResultadoRelatorio r = geraPdfPedido(p, "Pedido Venda No. 000123", arquivo);
    EXPECT_EQ(r.situacao, Situacao::Falhou);
    // Only the start of the message is compared, up to and including the full path; any text after
    // it is left open.
    EXPECT_TRUE(r.mensagem.startsWith("Não foi possível gravar o arquivo " + arquivo))
        << r.mensagem.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
}

} // namespace
