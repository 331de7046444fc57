/*
 * Opens the list of overdue titles on a local database and checks its rows, sorting, totals and
 * closing. One BaseLocal serves the suite; before each test the tables are emptied and four titles
 * are stored, with dates counted from the database's own clock. Tests open the window by its
 * registered name, drive it with simulated clicks and keys, then read the model's texts and the
 * labels. Windows still open after a test are found by object name and deleted.
 */
#include "receivables/BaseLocal.h"
#include "receivables/ConTitulos_f.h"
#include "receivables/TelasTitulos.h"
#include "shell/Formularios.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

class Titulos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        base = new BaseLocal;
        registraTelaTitulos();
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override
    {
        base->limpa();
        // The chosen order is a static of the window class and outlives the window, so a sort
        // clicked in one test would carry over into the next.
        TConTitulos::ordemGrid1 = {};
        // Taken from the database because the list measures the delay from the database's clock
        // too; a second time source could shift the day counts.
        agora = base->agora();
        // Customer 1: three titles, 10, 3 and 1 days overdue; customer 2: one.
        titulo("1001", "1", 1, -40, -10, 500.10);
        titulo("1002", "2", 1, -20, -3, 400.00);
        titulo("1003", "1", 1, -15, -1, 200.45);
        titulo("2001", "1", 2, -30, -5, 99.99);
    }
    void TearDown() override
    {
        // No parent was given at opening, so no other widget owns these windows. One left here
        // would still be open when the next test asks for the form.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "ConTitulos")
                delete w;
    }
    void titulo(const QString &doc, const QString &num, int cliente, int emissao, int vencimento,
                double valor)
    {
        // Due at the same time of day as now: whole days overdue.
        base->insere("DOCUMENTOS", {{"COD_DOCUMENTO", doc},
                                    {"NUMERO", num},
                                    {"CLIENTE", cliente},
                                    {"EMISSAO", agora.addDays(emissao)},
                                    {"VENCIMENTO", agora.addDays(vencimento)},
                                    {"V_PRODUTOS", valor}});
    }
    static QStringList coluna(TConTitulos *t, int c)
    {
        QStringList r;
        // rowCount covers just the rows read so far, so during a long load this gives the first
        // slices, not the full column.
        for (int i = 0; i < t->modelo()->rowCount(); ++i)
            r << t->modelo()->texto(i, c);
        return r;
    }
    static QHeaderView *titulos(TConTitulos *t)
    {
        return t->findChild<QTableView *>("DBGrid1")->horizontalHeader();
    }
    static void clicaTitulo(TConTitulos *t, int c)
    {
        QHeaderView *h = titulos(t);
        // The section's position is in viewport coordinates, so the click goes to the viewport, 5
        // pixels in from the section's left edge.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    }

    static BaseLocal *base;
    QDateTime agora;
    Mensagens::Gravador gravador;
};
BaseLocal *Titulos::base = nullptr;

TEST_F(Titulos, TodosOsTitulosComAtrasoValorETotal)
{
    QPointer<QWidget> janela = abreFormulario("ConTitulos", nullptr);
    auto *t = qobject_cast<TConTitulos *>(janela.data());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), "Títulos em atraso");
    EXPECT_EQ(t->size(), QSize(414, 342));
    // Equal limits fix the size: the window cannot be resized.
    EXPECT_EQ(t->minimumSize(), t->maximumSize());
    EXPECT_TRUE(t->windowFlags() & Qt::WindowStaysOnTopHint);
    // Without a click the oldest due date comes first. The text joins COD_DOCUMENTO and NUMERO:
    // 2001 and 1 read 2001/1.
    EXPECT_EQ(coluna(t, ModeloTitulos::Documento), QStringList({"1001/1", "2001/1", "1002/2", "1003/1"}));
    EXPECT_EQ(coluna(t, ModeloTitulos::Atraso), QStringList({"10", "5", "3", "1"}));
    EXPECT_EQ(coluna(t, ModeloTitulos::Valor),
              QStringList({"R$ 500,10", "R$ 99,99", "R$ 400,00", "R$ 200,45"}));
    EXPECT_EQ(t->modelo()->texto(0, ModeloTitulos::Vencimento), agora.addDays(-10).toString("dd/MM/yyyy"));
    EXPECT_EQ(t->modelo()->texto(0, ModeloTitulos::Emissao), agora.addDays(-40).toString("dd/MM/yyyy"));
    // 500,10 + 400,00 + 200,45 + 99,99 = 1.200,54.
    EXPECT_EQ(t->findChild<QLabel *>("lbTotal")->text(), "Total: R$ 1.200,54 (4 títulos)");
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// The order form asks for one customer while a list of every title is open.
TEST_F(Titulos, DeUmClienteSoMesmoComAListaGeralAberta)
{
    QPointer<QWidget> geral = abreFormulario("ConTitulos", nullptr);
    ASSERT_TRUE(geral);
    QPointer<QWidget> janela = abreTitulosDoCliente(nullptr, 2);
    auto *t = qobject_cast<TConTitulos *>(janela.data());
    ASSERT_NE(t, nullptr);
    // The request for one customer must build a second window instead of bringing back the open
    // one, and the general list must keep its four rows.
    EXPECT_NE(janela, geral);
    EXPECT_EQ(coluna(t, ModeloTitulos::Documento), QStringList({"2001/1"}));
    EXPECT_EQ(t->findChild<QLabel *>("lbTotal")->text(), "Total: R$ 99,99 (1 título)");
    EXPECT_EQ(qobject_cast<TConTitulos *>(geral.data())->modelo()->rowCount(), 4);
}

TEST_F(Titulos, OrdemPeloTitulo)
{
    auto *t = qobject_cast<TConTitulos *>(abreFormulario("ConTitulos", nullptr));
    ASSERT_NE(t, nullptr);
    // The first click sorts by ascending due date, which is the starting order too, so only the
    // second click shows a change.
    clicaTitulo(t, ModeloTitulos::Vencimento);
    EXPECT_EQ(coluna(t, ModeloTitulos::Atraso), QStringList({"10", "5", "3", "1"}));
    clicaTitulo(t, ModeloTitulos::Vencimento);
    EXPECT_EQ(coluna(t, ModeloTitulos::Atraso), QStringList({"1", "3", "5", "10"}));
    // The sort is the last line of the SQL: the database orders the rows, not the model.
    EXPECT_EQ(t->consultaAtual().linhas.last(), "ORDER BY VENCIMENTO DESC");
    // "Atraso" ascending: the latest due date first.
    clicaTitulo(t, ModeloTitulos::Atraso);
    EXPECT_EQ(coluna(t, ModeloTitulos::Atraso), QStringList({"1", "3", "5", "10"}));
    clicaTitulo(t, ModeloTitulos::Atraso);
    EXPECT_EQ(coluna(t, ModeloTitulos::Atraso), QStringList({"10", "5", "3", "1"}));
    // Sorted as numbers: as text, "R$ 99,99" would come last, after "R$ 500,10".
    clicaTitulo(t, ModeloTitulos::Valor);
    EXPECT_EQ(coluna(t, ModeloTitulos::Valor),
              QStringList({"R$ 99,99", "R$ 200,45", "R$ 400,00", "R$ 500,10"}));
    EXPECT_EQ(t->findChild<QLabel *>("lbTotal")->text(), "Total: R$ 1.200,54 (4 títulos)");
}

TEST_F(Titulos, EscEDuploCliqueFechamELiberam)
{
    // Round 0 closes with Esc, round 1 with a double click. Both must destroy the window, not just
    // hide it.
    for (int modo = 0; modo < 2; ++modo) {
        QPointer<QWidget> t = abreFormulario("ConTitulos", nullptr);
        ASSERT_TRUE(t);
        auto *grade = t->findChild<QTableView *>("DBGrid1");
        if (modo == 0) {
            QTest::keyClick(grade, Qt::Key_Escape);
        } else {
            // The cell's rectangle can be relied on only once the window is shown and laid out.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
            const QRect r = grade->visualRect(grade->model()->index(1, 0));
            ASSERT_TRUE(r.isValid());
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
            // The view accepts a double click only on the cell that was pressed just before, hence
            // the single click on the same point first.
            QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
        }
        // A deferred deletion waits for control to return to an event loop, which this test never
        // does by itself. Sending the event here destroys the window now and turns the QPointer
        // null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(t.isNull()) << modo;
        EXPECT_FALSE(FormularioAberto("ConTitulos"));
    }
}

// Due at midnight, the list reads its reference date from the database.
TEST_F(Titulos, AtrasoDeVencimentoAMeiaNoite)
{
    base->limpa();
    const QDateTime meiaNoite(agora.date().addDays(-2), QTime(0, 0));
    base->insere("DOCUMENTOS", {{"COD_DOCUMENTO", "9"},
                                {"NUMERO", "1"},
                                {"CLIENTE", 1},
                                {"VENCIMENTO", meiaNoite},
                                {"V_PRODUTOS", 1.0}});
    auto *t = qobject_cast<TConTitulos *>(abreFormulario("ConTitulos", nullptr));
    ASSERT_NE(t, nullptr);
    const QDateTime ref = t->modelo()->referencia();
    // The delay is rounded to the nearest day. From 00:00 two days ago, a reference of 09:00 is
    // 2.375 days later and shows 2; one of 15:00 is 2.625 days later and shows 3; noon itself
    // rounds up. Using the model's own reference keeps the test valid at whatever hour it runs.
    const int esperado = ref.time() >= QTime(12, 0) ? 3 : 2;
    EXPECT_EQ(coluna(t, ModeloTitulos::Atraso), QStringList({QString::number(esperado)}));
    // The row was stored without EMISSAO, and a null date shows as empty text.
    EXPECT_EQ(coluna(t, ModeloTitulos::Emissao), QStringList({""}));
}

// More titles than one screenful: the rows come in slices and the total,
// being over every title, shows only once the last one is read.
TEST_F(Titulos, ListaLongaTotalSoNoFimDaCarga)
{
    // 300 more, each I + 0,25: 45.225,00 beside the 1.200,54 of the four.
    base->executa("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                  "  WHILE (I <= 300) DO BEGIN"
                  "    INSERT INTO DOCUMENTOS (COD_DOCUMENTO, NUMERO, CLIENTE, VENCIMENTO, V_PRODUTOS)"
                  "    VALUES (5000 + :I, '1', 3, DATEADD(DAY, -:I, CURRENT_TIMESTAMP), :I + 0.25);"
                  "    I = I + 1;"
                  "  END "
                  "END");
    const QString total = "Total: R$ 46.425,54 (304 títulos)";
    auto *t = qobject_cast<TConTitulos *>(abreFormulario("ConTitulos", nullptr));
    ASSERT_NE(t, nullptr);
    auto *situacao = t->findChild<QLabel *>("lbSituacao");
    auto *lbTotal = t->findChild<QLabel *>("lbTotal");
    // qWaitFor keeps processing events while it polls, which lets the load go on; it gives up
    // after 60 seconds.
    const auto esperaCarga = [t] {
        return QTest::qWaitFor([t] { return !t->modelo()->carregando(); }, 60000);
    };
    // Checked before the test lets events run, so just the first slice is in. The 60 in the label
    // below is kPrimeirasLinhas written out: the two change together.
    ASSERT_TRUE(t->modelo()->carregando());
    EXPECT_EQ(t->modelo()->rowCount(), ModeloLista::kPrimeirasLinhas);
    EXPECT_EQ(situacao->text(), "Carregando... 60 títulos lidos");
    EXPECT_EQ(lbTotal->text(), ""); // not the total of the first screenful
    ASSERT_TRUE(esperaCarga());
    EXPECT_EQ(situacao->text(), "Busca concluída: 304 títulos");
    EXPECT_EQ(lbTotal->text(), total);

    // A title click while loading: the search starts again, the stopped one
    // leaves no total behind, the new one ends with the whole total again.
    clicaTitulo(t, ModeloTitulos::Valor);
    ASSERT_TRUE(t->modelo()->carregando());
    EXPECT_EQ(lbTotal->text(), "");
    // Lands while the ascending search is still loading, and turns the order to descending.
    clicaTitulo(t, ModeloTitulos::Valor);
    EXPECT_EQ(lbTotal->text(), "");
    ASSERT_TRUE(esperaCarga());
    EXPECT_EQ(situacao->text(), "Busca concluída: 304 títulos");
    EXPECT_EQ(lbTotal->text(), total);
    // The added values end at 300,25, so 500,10 from customer 1 is the highest.
    EXPECT_EQ(t->modelo()->texto(0, ModeloTitulos::Valor), "R$ 500,10"); // descending by value
    EXPECT_TRUE(gravador.registros().isEmpty());
}

} // namespace
