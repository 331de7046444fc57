/*
 * Follows a ModeloItens list from load to screen: the columns and the calculated total, a failed
 * load, sorting, the search by typing and the look of the grid. The tests share one ITENS_LISTA
 * table, which they only read. Rows come in ID order unless a test sorts them, so row n is ID n +
 * 1 in the expected values. Sorting takes two routes: OrdemLista and linhaOrdem produce the ORDER
 * BY line for a new query, while ordena rearranges the rows already loaded.
 */
#include "TabelaTeste.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "lists/GradeLista.h"
#include "lists/OrdemLista.h"
#include "lists/ProcuraDigitada.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ModeloListaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tabela = new TabelaTeste; }
    static void TearDownTestSuite()
    {
        delete tabela;
        tabela = nullptr;
    }
    static ConsultaLista consulta(const QString &ordem = " ORDER BY i.ID")
    {
        return MontaConsulta(TabelaTeste::inicio()).termina(ordem);
    }
    static QStringList nomes(const ModeloLista &m)
    {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.texto(i, ModeloItens::Nome);
        return r;
    }
    static TabelaTeste *tabela;
};
TabelaTeste *ModeloListaTest::tabela = nullptr;

TEST_F(ModeloListaTest, ColunasDaTabelaECalculadasNaCarga)
{
    ModeloItens m;
    EXPECT_EQ(m.columnCount(), ModeloItens::NColunas);
    EXPECT_EQ(m.headerData(ModeloItens::Total, Qt::Horizontal, Qt::DisplayRole).toString(), "Total");
    EXPECT_TRUE(m.headerData(ModeloItens::Nome, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.headerData(ModeloItens::Nome, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::white));

    m.carrega(Banco::kConexaoLocal, consulta());
    ASSERT_EQ(m.rowCount(), 8);
    // The counter goes up in calcula, so 8 means one run for each row loaded.
    EXPECT_EQ(m.calculos, 8);
    // Total is VALOR times QTDE: 10.5 * 3 gives 31,50 on row 0 and 2 * 50 gives 100,00 on row 7.
    // Row 4 has a null date, shown as empty text.
    const struct {
        int linha, coluna;
        const char *texto;
    } celulas[] = {
        {0, ModeloItens::Nome, "ABACAXI"},     {0, ModeloItens::Valor, "10,50"},
        {0, ModeloItens::Total, "31,50"},      {7, ModeloItens::Total, "100,00"},
        {0, ModeloItens::Data, "10/03/2026"},  {4, ModeloItens::Data, ""},
        {4, ModeloItens::Nome, "O'BRIEN KIT"}, {2, ModeloItens::Categoria, "Oficina"},
    };
    for (const auto &c : celulas) {
        EXPECT_EQ(m.texto(c.linha, c.coluna), QString::fromUtf8(c.texto)) << c.linha << "," << c.coluna;
        EXPECT_EQ(m.data(m.index(c.linha, c.coluna), Qt::DisplayRole).toString(), QString::fromUtf8(c.texto));
    }
    // Painting reads what the load computed: the hook never runs again.
    for (int i = 0; i < m.rowCount(); ++i)
        for (int c = 0; c < m.columnCount(); ++c)
            (void)m.data(m.index(i, c), Qt::DisplayRole);
    EXPECT_EQ(m.calculos, 8);
    // Row 6 totals 6 * 0 = 0, which corTexto paints red; row 0 gets an invalid value, which leaves
    // the colour to the view.
    EXPECT_EQ(m.data(m.index(6, ModeloItens::Total), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m.data(m.index(0, ModeloItens::Total), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m.data(m.index(0, ModeloItens::Valor), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    m.limpa();
    EXPECT_TRUE(m.vazio());
    // After limpa row 0 no longer exists, and asking for its text gives an empty string instead of
    // failing.
    EXPECT_EQ(m.texto(0, ModeloItens::Nome), "");
}

TEST_F(ModeloListaTest, CampoQueAConsultaNaoTrazFalhaNaCarga)
{
    QList<ColunaLista> colunas = ModeloItens::tabela();
    colunas[ModeloItens::Categoria].campo = "CATEGORA"; // a typo
    ModeloItens m(colunas);
    // A try block instead of EXPECT_THROW, because the message is examined: it must name the field
    // that is missing.
    try {
        m.carrega(Banco::kConexaoLocal, consulta());
        ADD_FAILURE() << "no error";
    } catch (const ErroSistema &e) {
        EXPECT_TRUE(e.mensagem().contains("CATEGORA")) << e.mensagem().toStdString();
    }
    EXPECT_TRUE(m.vazio());
    // A statement the database refuses reports the driver's text and leaves the list empty.
    EXPECT_THROW(m.carrega(Banco::kConexaoLocal, {{"SELECT NADA FROM ITENS_LISTA"}, {}}), ErroSistema);
    EXPECT_TRUE(m.vazio());
}

TEST_F(ModeloListaTest, TituloAlternaOSentidoEOutraColunaRecomeca)
{
    const QList<ColunaLista> colunas = ModeloItens::tabela();
    OrdemLista ordem;
    // The steps share one OrdemLista, so their order matters. An empty xOrdem is ascending;
    // clicking the same column switches between it and DESC, and a different column starts again
    // from ascending, as Total does after Valor DESC.
    const struct {
        int clique;
        const char *xOrdem;
        const char *linha;
    } passos[] = {
        {ModeloItens::Valor, "", " ORDER BY i.VALOR"},
        {ModeloItens::Valor, "DESC", " ORDER BY i.VALOR DESC"},
        {ModeloItens::Valor, "", " ORDER BY i.VALOR"},
        {ModeloItens::Valor, "DESC", " ORDER BY i.VALOR DESC"},
        {ModeloItens::Total, "", " ORDER BY i.VALOR * i.QTDE"},
        {ModeloItens::Total, "DESC", " ORDER BY i.VALOR * i.QTDE DESC"},
        {ModeloItens::Nome, "", " ORDER BY i.NOME"},
        // A column without an expression, or none at all, sorts by the default.
        {ModeloItens::Data, "", " ORDER BY i.ID"},
        {ModeloItens::Data, "DESC", " ORDER BY i.ID DESC"},
        {ModeloItens::NColunas, "", " ORDER BY i.ID"},
        {-1, "", " ORDER BY i.ID"},
    };
    for (const auto &p : passos) {
        ordem.clica(p.clique);
        EXPECT_EQ(ordem.xColunaOrdem, p.clique);
        EXPECT_EQ(ordem.xOrdem, p.xOrdem) << p.linha;
        EXPECT_EQ(linhaOrdem(colunas, p.clique, ordem, "i.ID"), p.linha);
    }
    // The line drives the statement: most expensive first.
    ordem = {};
    // Two clicks are needed to reach DESC. The largest total is 2 * 50 = 100, ID 8, ahead of ID 3
    // with 80.
    ordem.clica(ModeloItens::Total);
    ordem.clica(ModeloItens::Total);
    EXPECT_EQ(TabelaTeste::ids(consulta(linhaOrdem(colunas, ModeloItens::Total, ordem, "i.ID"))).first(), 8);
}

TEST_F(ModeloListaTest, OrdemEmMemoriaEmPortugues)
{
    ModeloItens m;
    m.defineColunaProcura(ModeloItens::Nome);
    m.carrega(Banco::kConexaoLocal, consulta());
    QTableView grade;
    configuraGrade(&grade, &m);
    // The current cell is set before sorting, so the test can see that it stays with its item and
    // not with row number 3.
    grade.setCurrentIndex(m.index(3, 0)); // Lâmpadas

    m.ordena(ModeloItens::Nome, false);
    // Accents do not push a letter past the plain ones: by character code ABÓBORA would follow
    // ABRAÇADEIRA and Lâmpadas would follow Lubrificantes.
    EXPECT_EQ(nomes(m), (QStringList{"ABACAXI", "ABÓBORA", "ABRAÇADEIRA", "DESCONTO 50% OFF",
                                     "DESCONTO 500 OFF", "Lâmpadas", "Lubrificantes", "O'BRIEN KIT"}));
    EXPECT_EQ(m.texto(grade.currentIndex().row(), ModeloItens::Nome), "Lâmpadas"); // the current row follows
    EXPECT_EQ(m.localiza(ModeloItens::Nome, "lu"), 6); // the type-ahead follows the new order

    m.ordena(ModeloItens::Nome, true);
    EXPECT_EQ(nomes(m).first(), "O'BRIEN KIT");
    EXPECT_EQ(nomes(m).last(), "ABACAXI");
    EXPECT_EQ(m.localiza(ModeloItens::Nome, "ab"), 5); // ABRAÇADEIRA, the first AB from the top

    // Numbers by value, not by text ("80" after "12"); the empty date first.
    m.ordena(ModeloItens::Valor, false);
    // As text, 10,50 would come first; by value 2 does.
    EXPECT_EQ(m.texto(0, ModeloItens::Valor), "2,00");
    EXPECT_EQ(m.texto(7, ModeloItens::Valor), "80,00");
    m.ordena(ModeloItens::Data, false);
    EXPECT_EQ(m.texto(0, ModeloItens::Nome), "O'BRIEN KIT");
    EXPECT_EQ(m.texto(7, ModeloItens::Nome), "ABRAÇADEIRA");
}

TEST_F(ModeloListaTest, LocalizaPeloComecoEmQualquerCaixa)
{
    ModeloItens m;
    m.carrega(Banco::kConexaoLocal, consulta());
    // The match is at the start, so "BRIEN" misses O'BRIEN KIT. Money is matched as shown, "12,"
    // finding 12,00 on row 3, and a column outside the table gives -1.
    const struct {
        int coluna;
        const char *inicio;
        int linha;
    } casos[] = {
        {ModeloItens::Nome, "ab", 0},   {ModeloItens::Nome, "ABR", 7},    {ModeloItens::Nome, "lâ", 3},
        {ModeloItens::Nome, "LU", 2},   {ModeloItens::Nome, "BRIEN", -1}, {ModeloItens::Nome, "ZZ", -1},
        {ModeloItens::Valor, "12,", 3}, {ModeloItens::Total, "100", 7},   {ModeloItens::NColunas, "A", -1},
    };
    for (const auto &c : casos)
        EXPECT_EQ(m.localiza(c.coluna, QString::fromUtf8(c.inicio)), c.linha) << c.inicio;
}

TEST_F(ModeloListaTest, DigitacaoRecomecaDepoisDeUmSegundoSemTecla)
{
    ModeloItens m;
    m.carrega(Banco::kConexaoLocal, consulta());
    ProcuraDigitada procura;
    EXPECT_EQ(procura.tmGrid1->interval(), 1000);
    EXPECT_EQ(procura.tmGrid1->objectName(), "tmGrid1");
    // Passes the event straight to the search, with no window or focus needed, and returns whether
    // the key was taken.
    const auto tecla = [&procura](int k, const QString &texto, Qt::KeyboardModifiers mod = {}) {
        QKeyEvent ev(QEvent::KeyPress, k, mod, texto);
        return procura.tecla(&ev);
    };

    ASSERT_TRUE(tecla(Qt::Key_A, "a"));
    // Half the second goes by; the next key gives the text a full second again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return procura.tmGrid1->remainingTime() < 600; }, 3000));
    ASSERT_TRUE(tecla(Qt::Key_B, "b"));
    // The wait ended with less than 600 ms left, so more than 600 now shows that the key restarted
    // the timer.
    EXPECT_GT(procura.tmGrid1->remainingTime(), 600);
    EXPECT_EQ(procura.sProcura, "ab");
    EXPECT_EQ(procura.localiza(m, ModeloItens::Nome), 0); // ABACAXI
    ASSERT_TRUE(tecla(Qt::Key_R, "r"));
    EXPECT_EQ(procura.localiza(m, ModeloItens::Nome), 7); // ABRAÇADEIRA
    // Backspace carries no text, yet it is taken as typing: it removes the last letter, so "abr"
    // becomes "ab".
    ASSERT_TRUE(tecla(Qt::Key_Backspace, ""));
    EXPECT_EQ(procura.sProcura, "ab");
    // Keys that are not typing are left to the grid and change nothing.
    EXPECT_FALSE(tecla(Qt::Key_Down, ""));
    // The event carries the text "c", so the modifier is what must keep it out of the search.
    EXPECT_FALSE(tecla(Qt::Key_C, "c", Qt::ControlModifier));
    EXPECT_EQ(procura.sProcura, "ab");

    // A second without a key: the text is gone and "l" starts over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return procura.sProcura.isEmpty(); }, 3000));
    // With nothing typed the result is -1, not the first row.
    EXPECT_EQ(procura.localiza(m, ModeloItens::Nome), -1);
    ASSERT_TRUE(tecla(Qt::Key_L, "l"));
    EXPECT_EQ(procura.sProcura, "l");
    EXPECT_EQ(procura.localiza(m, ModeloItens::Nome), 2); // Lubrificantes, the first L in this order
}

TEST_F(ModeloListaTest, GradeSoLeituraComAsCoresDaCasa)
{
    auto &g = Globais::instancia();
    // Globais is a shared instance, so this colour stays set after the test until something
    // changes it.
    g.xCorCampo = QColor(Qt::white);
    ModeloItens m;
    m.carrega(Banco::kConexaoLocal, consulta());
    QTableView grade;
    configuraGrade(&grade, &m);
    EXPECT_EQ(grade.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grade.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grade.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grade.columnWidth(ModeloItens::Nome), 200);
    EXPECT_TRUE(grade.isColumnHidden(ModeloItens::Categoria));
    EXPECT_FALSE(grade.isColumnHidden(ModeloItens::Nome));
    // 12158805 is a Windows (BGR) colour: red 0x55, green 0x87, blue 0xB9.
    EXPECT_TRUE(grade.horizontalHeader()->styleSheet().contains("#5587b9"));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xDE, 0xDE, 0xDE));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    grade.resize(400, 300);
    grade.setColumnWidth(ModeloItens::Valor, 5);
    alargaParaSeta(&grade, ModeloItens::Valor);
    // The column starts at 5 pixels; merely adding 16 would give 21 and fail, so the width must
    // pass that.
    EXPECT_GT(grade.columnWidth(ModeloItens::Valor), 5 + 16);
}

} // namespace
