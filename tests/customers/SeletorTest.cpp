#include "common/Globais.h"
#include "customers/FilClientes_f.h"
#include "customers/FilTransportadoras_f.h"
#include "customers/PedidoFalso.h"
#include "customers/TelasClientes.h"
#include "receivables/BaseLocal.h"
#include "receivables/TelasTitulos.h"
#include "shell/Formularios.h"
#include "support/Captura.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

class Seletores : public ::testing::Test {
protected:
    // The database and the registered screens are set up once for all the tests; what a single
    // test needs fresh is reset in SetUp.
    static void SetUpTestSuite()
    {
        base = new BaseLocal;
        registraTelasClientes();
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override
    {
        base->limpa();
        // The sort order is static in the picker class and outlives each picker, so an order left
        // by an earlier test would change the row numbers the next one relies on.
        TFilClientes::ordem = {};
        cliente(1, "00010", "ABACAXI DISTRIBUIDORA", "ABX", "MARIA", "12.345.678/0001-90", "111");
        cliente(2, "00020", "ABCD AUTO PECAS", "D'OURO", "JOSE", "98.765.432/0001-10", "222");
        cliente(3, "00030", "BETA 50% PECAS", "BETA", "ANA", "", "333");
        cliente(4, "00040", "BETA 500 PECAS", "BETA2", "JOAO", "", "444");
        cliente(5, "00050", "CARRO & CIA", "CARRO", "ANA", "", "555");
        pedido.show();
    }
    // Removes the windows a test left open, also after a failed ASSERT. They are picked by name
    // because the order form is a top-level widget too, and as a member of the fixture it must not
    // be deleted here.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith("Fil") || w->objectName() == "ConTitulos")
                delete w;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void cliente(int id, const QString &cod, const QString &razao, const QString &fantasia,
                        const QString &contato, const QString &cnpj, const QString &insc)
    {
        base->insere("CLIENTES", {{"CLIENTE", id},
                                  {"COD_CLIENTE", cod},
                                  {"RAZAO", razao},
                                  {"FANTASIA", fantasia},
                                  {"CONTATO", contato},
                                  {"CNPJ", cnpj},
                                  {"INSC_ESTADUAL", insc}});
    }
    // A customer picker opened by the stand-in order form, its opening search done.
    QPointer<TFilClientes> abre()
    {
        // The guarded pointer turns null when the picker deletes itself, which is how the tests
        // detect that it closed.
        auto *s = new TFilClientes(&pedido);
        // The picker hands its choice to the order form only under this caller name; with another
        // one, Selecionar records nothing.
        s->Hint = "IncAltPedVendas";
        s->show();
        s->activateWindow();
        QApplication::processEvents();
        return s;
    }
    static QStringList razoes(SeletorLista *s)
    {
        QStringList r;
        for (int i = 0; i < s->modelo()->rowCount(); ++i)
            r << s->modelo()->texto(i, TFilClientes::Razao);
        return r;
    }
    // Clicks five pixels inside the left edge of the column's title. The position comes from the
    // header's viewport, so it already allows for column widths and scrolling.
    static void clicaTitulo(SeletorLista *s, int c)
    {
        QHeaderView *h = s->DBGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
    }
    // Runs pending deleteLater calls now. With no event loop running around the test,
    // processEvents alone leaves them waiting, and a closed picker would still look alive.
    static void libera() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static BaseLocal *base;
    PedidoFalso pedido;
    // Optional so that a test can take the recorder away to get a real message box, then put a new
    // one back.
    std::optional<Mensagens::Gravador> gravador{std::in_place};
};
BaseLocal *Seletores::base = nullptr;

TEST_F(Seletores, AbreNaListaInteiraOrdenadaPorRazao)
{
    auto s = abre();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->pGrid->isVisible());
    // Before Voltar the filter panel is disabled as well as hidden, so tests that type into a
    // filter call Voltar first.
    EXPECT_FALSE(s->pFiltrar->isVisible());
    EXPECT_FALSE(s->pFiltrar->isEnabled());
    EXPECT_EQ(razoes(s), QStringList({"ABACAXI DISTRIBUIDORA", "ABCD AUTO PECAS", "BETA 50% PECAS",
                                      "BETA 500 PECAS", "CARRO & CIA"}));
    EXPECT_TRUE(s->windowFlags() & Qt::WindowStaysOnTopHint);
    captura(*s, "seletor-clientes");
}

TEST_F(Seletores, FiltrosLigadosAosSeusCampos)
{
    struct Caso {
        const char *campo;
        QString texto;
        QStringList esperado;
    };
    const QStringList todos = {"ABACAXI DISTRIBUIDORA", "ABCD AUTO PECAS", "BETA 50% PECAS", "BETA 500 PECAS",
                               "CARRO & CIA"};
    // A filter matches anywhere in the column, after trimming and without regard to case: " beta "
    // finds both BETA rows, and "20" finds code 00020. A typed "%" matches any run of characters,
    // so "50%PECAS" fits "50% PECAS" as well as "500 PECAS".
    const Caso casos[] = {
        {"edRazao", "   ", todos},                                     // spaces only: no filter
        {"meCNPJ", "", todos},                                         // the empty mask: no filter
        {"meCNPJ", "98765432000110", {"ABCD AUTO PECAS"}},             // the full mask
        {"edFantasia", "D'OURO", {"ABCD AUTO PECAS"}},                 // an apostrophe is a character
        {"edRazao", "50%PECAS", {"BETA 50% PECAS", "BETA 500 PECAS"}}, // "%" keeps its meaning
        {"edRazao", " beta ", {"BETA 50% PECAS", "BETA 500 PECAS"}},
        {"edContato", "ana", {"BETA 50% PECAS", "CARRO & CIA"}},
        {"edCodigo", "20", {"ABCD AUTO PECAS"}},
        {"edInsc_Estadual", "55", {"CARRO & CIA"}},
    };
    for (const Caso &c : casos) {
        auto s = abre();
        ASSERT_TRUE(s);
        s->Voltar();
        QLineEdit *e = s->filtro(c.campo);
        ASSERT_NE(e, nullptr) << c.campo;
        e->setFocus();
        QTest::keyClicks(e, c.texto);
        // Ctrl+L runs the search from within the field, and the picker switches to the grid to
        // show the rows.
        QTest::keyClick(e, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(razoes(s), c.esperado) << c.campo << " " << c.texto;
        EXPECT_TRUE(s->pGrid->isVisible());
        // The typed text must travel as a parameter and not inside the statement. That is also why
        // the apostrophe in D'OURO cannot break the SQL.
        EXPECT_FALSE(s->consultaAtual().texto().contains("OURO"));
        s->close();
        libera();
    }
    EXPECT_TRUE(gravador->registros().isEmpty());
}

// Enter walks the filter fields in the order the panel shows them and comes
// back to the first: the buttons take no focus. Each field keeps its length,
// and the unmasked ones upper-case what is typed.
TEST_F(Seletores, CamposDoFiltroEmOrdemComSeusLimites)
{
    struct Campo {
        const char *nome;
        int limite;
        QString digitado, fica;
    };
    // Longer than the largest limit below, 60, so each field given this text has to cut it:
    // edRazao keeps 40 letters, edInsc_Estadual 19.
    const QString longo = QString("a").repeated(70);
    const Campo campos[] = {
        {"edCodigo", 10, "abc", "ABC"},
        {"edRazao", 40, longo, longo.left(40).toUpper()},
        {"edFantasia", 60, longo, longo.left(60).toUpper()},
        {"edContato", 40, "ana", "ANA"},
        {"meCNPJ", 18, "12345678000190", "12.345.678/0001-90"},
        {"edInsc_Estadual", 19, longo, longo.left(19).toUpper()},
    };
    // Both pickers share the base class and the filter names, so one check serves both. A failing
    // ASSERT in here leaves only this lambda, not the whole test.
    const auto confere = [&](SeletorLista *aberto) {
        QPointer<SeletorLista> seletor = aberto;
        ASSERT_TRUE(seletor);
        seletor->Voltar();
        seletor->filtro(campos[0].nome)->setFocus();
        for (const Campo &c : campos) {
            QLineEdit *e = seletor->filtro(c.nome);
            ASSERT_NE(e, nullptr) << c.nome;
            // Asks the picker for its own focus child, which does not depend on the window being
            // the active one at this moment.
            EXPECT_EQ(seletor->focusWidget(), e) << c.nome;
            EXPECT_EQ(e->maxLength(), c.limite) << c.nome;
            QTest::keyClicks(e, c.digitado);
            EXPECT_EQ(e->text(), c.fica) << c.nome;
            e->clear();
            QTest::keyClick(e, Qt::Key_Return);
        }
        // Enter on the last field, edInsc_Estadual, has to land on edCodigo again.
        EXPECT_EQ(seletor->focusWidget(), seletor->filtro(campos[0].nome));
        seletor->close();
        libera();
    };
    confere(abre().data());
    alternaSeletorTransportadoras(&pedido); // opens on its filter panel
    confere(qobject_cast<SeletorLista *>(formularioAberto("FilTransportadoras")));
    EXPECT_TRUE(gravador->registros().isEmpty());
}

// A real box (no recorder), closed by a timer: the picker stays on its filter
// panel, also when the table is empty at the opening search.
TEST_F(Seletores, SemResultadoComCaixaDeVerdadeFicaNoFiltro)
{
    // Runs the action without the recorder and returns the text of the box it raised, or an empty
    // string if none came. The box blocks inside its own event loop, where the timer still fires,
    // reads the text and accepts it.
    auto semGravador = [&](const std::function<void()> &acao) {
        gravador.reset(); // the recorder would answer instead of a box
        QString visto;
        QTimer fechaCaixa;
        fechaCaixa.setInterval(50);
        QObject::connect(&fechaCaixa, &QTimer::timeout, [&] {
            if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                visto = caixa->text();
                caixa->accept();
            }
        });
        fechaCaixa.start();
        acao();
        // Allows up to a second, 50 waits of 20 ms, for a box that appears only after the action
        // has returned.
        for (int i = 0; i < 50 && visto.isEmpty(); ++i)
            QTest::qWait(20);
        gravador.emplace();
        return visto;
    };
    QPointer<TFilClientes> s;
    const QString caixa1 = semGravador([&] {
        s = abre();
        ASSERT_TRUE(s);
        s->Voltar();
        s->filtro("edRazao")->setText("NAO EXISTE");
        s->AbreqrGrid1();
    });
    EXPECT_EQ(caixa1, "Nenhum registro encontrado");
    // Had the picker closed on losing the focus to its own message box, this would delete it and
    // the next check would fail.
    libera();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->pFiltrar->isVisible());
    EXPECT_TRUE(s->isVisible());
    s->close();
    libera();

    // With no customers left, the opening search itself finds nothing and raises the box, with no
    // filter typed.
    base->limpa();
    const QString caixa2 = semGravador([&] {
        s = abre();
        // Waits up to half a second for the opening search, and stops early once the picker is
        // gone or hidden, has rows, or a box is open.
        for (int i = 0;
             i < 50 && s && s->isVisible() && s->modelo()->vazio() && !QApplication::activeModalWidget(); ++i)
            QTest::qWait(10);
    });
    EXPECT_EQ(caixa2, "Nenhum registro encontrado");
    libera();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->pFiltrar->isVisible());
}

TEST_F(Seletores, EscolhaVaiAoPedidoEFechaUmaVez)
{
    auto s = abre();
    ASSERT_TRUE(s);
    // Row 1 in the default order by name is ABCD AUTO PECAS, whose code is 00020.
    s->DBGrid1->setCurrentIndex(s->modelo()->index(1, 0));
    QTest::keyClick(s->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(pedido.chamadas, QStringList({"cliente 00020"}));
    libera();
    EXPECT_TRUE(s.isNull());

    // The order form's exit opens the receivables list (another window takes
    // the focus) and shows a box: the choice completes, the picker goes once.
    pedido.chamadas.clear();
    registraTelaTitulos();
    // This runs inside defineCliente, while the picker is still in the middle of its choice. The
    // loss of focus it causes would by itself close the picker, so closing twice or handing over
    // twice would show here.
    pedido.aoDefinirCliente = [] {
        abreTitulosDoCliente(nullptr, 1);
        Mensagens::informacao("Cliente não encontrado.");
    };
    s = abre();
    // The clicks below use the on-screen place of a row, so the window has to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    // A plain click comes before the double click, as with a real mouse. Together they must hand
    // over the customer exactly once.
    QTest::mouseClick(s->DBGrid1->viewport(), Qt::LeftButton, {},
                      s->DBGrid1->visualRect(s->modelo()->index(0, 0)).center());
    QTest::mouseDClick(s->DBGrid1->viewport(), Qt::LeftButton, {},
                       s->DBGrid1->visualRect(s->modelo()->index(0, 0)).center());
    EXPECT_EQ(pedido.chamadas, QStringList({"cliente 00010"}));
    libera();
    EXPECT_TRUE(s.isNull());
    pedido.aoDefinirCliente = nullptr;

    // Another caller than the order form: nothing handed over.
    s = abre();
    s->Hint = "OutraTela";
    s->Selecionar();
    // Still the single call from the double click above, since the record was not cleared in
    // between.
    EXPECT_EQ(pedido.chamadas.size(), 1);
}

TEST_F(Seletores, PerderOFocoFechaSemEscolher)
{
    auto s = abre();
    ASSERT_TRUE(s);
    QWidget outra;
    outra.setObjectName("TesteOutra");
    outra.show();
    outra.activateWindow();
    // activateWindow only asks the window system, so Qt's own active window is set as well to make
    // sure the picker loses its activation.
    QApplication::setActiveWindow(&outra);
    QApplication::processEvents();
    libera();
    EXPECT_TRUE(s.isNull());
    EXPECT_TRUE(pedido.chamadas.isEmpty());

    // Escape and Ctrl+C each close a picker from inside a filter field, and each needs a new
    // picker because the previous one is deleted.
    for (auto tecla :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_C, Qt::ControlModifier}}) {
        s = abre();
        s->Voltar();
        QTest::keyClick(s->filtro("edRazao"), tecla.first, tecla.second);
        libera();
        EXPECT_TRUE(s.isNull());
    }
    // Ctrl with Shift is not the hot key.
    s = abre();
    s->Voltar();
    QTest::keyClick(s->filtro("edRazao"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    libera();
    EXPECT_FALSE(s.isNull());
}

TEST_F(Seletores, TresCliquesNoTituloEOrdemQueFica)
{
    auto s = abre();
    ASSERT_TRUE(s);
    // The list starts in order of name, so the first click on another column sorts it ascending
    // and the second click turns it round.
    clicaTitulo(s, TFilClientes::CodCliente);
    EXPECT_EQ(s->consultaAtual().linhas.last(), "ORDER BY COD_CLIENTE");
    EXPECT_EQ(s->modelo()->texto(0, TFilClientes::CodCliente), "00010");
    clicaTitulo(s, TFilClientes::CodCliente);
    EXPECT_EQ(s->consultaAtual().linhas.last(), "ORDER BY COD_CLIENTE DESC");
    EXPECT_EQ(s->modelo()->texto(0, TFilClientes::CodCliente), "00050");
    s->close();
    libera();
    // The order belongs to the unit: a new picker toggles on from it.
    s = abre();
    clicaTitulo(s, TFilClientes::CodCliente);
    EXPECT_EQ(s->consultaAtual().linhas.last(), "ORDER BY COD_CLIENTE");
    EXPECT_EQ(s->modelo()->texto(0, TFilClientes::CodCliente), "00010");
    // A change of column starts ascending again, whatever direction the previous column had.
    clicaTitulo(s, TFilClientes::Fantasia);
    EXPECT_EQ(s->consultaAtual().linhas.last(), "ORDER BY FANTASIA");
}

// Letters typed in the grid add up to a search prefix that moves to the first matching name,
// regardless of case: "ab" stops at ABACAXI, "abc" at ABCD. After a pause the prefix is dropped
// and the next letter starts a new one.
TEST_F(Seletores, DigitacaoEPausa)
{
    auto s = abre();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tmGrid1()->interval(), 1000);
    QTest::keyClicks(s->DBGrid1, "ab");
    EXPECT_EQ(s->sProcura(), "ab");
    EXPECT_EQ(s->DBGrid1->currentIndex().row(), 0); // ABACAXI
    QTest::keyClicks(s->DBGrid1, "c");
    EXPECT_EQ(s->DBGrid1->currentIndex().row(), 1); // ABCD
    // Waits up to 1.5 seconds, longer than the one-second timer. If the prefix stayed, the next
    // key would make "abcC", which matches no customer, instead of reaching CARRO.
    for (int i = 0; i < 150 && !s->sProcura().isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(s->sProcura().isEmpty());
    QTest::keyClicks(s->DBGrid1, "C");
    EXPECT_EQ(s->sProcura(), "C");
    EXPECT_EQ(s->DBGrid1->currentIndex().row(), 4); // CARRO
}

TEST_F(Seletores, TransportadorasEBotoesQueAlternam)
{
    base->insere("TRANSPORTADORAS",
                 {{"TRANSPORTADORA", 1}, {"COD_TRANSPORTADORA", "T1"}, {"RAZAO", "RAPIDO"}});
    base->insere("TRANSPORTADORAS",
                 {{"TRANSPORTADORA", 2}, {"COD_TRANSPORTADORA", "T2"}, {"RAZAO", "LENTO"}});
    alternaSeletorTransportadoras(&pedido);
    QPointer<TFilTransportadoras> t =
        qobject_cast<TFilTransportadoras *>(formularioAberto("FilTransportadoras"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->pFiltrar->isVisible()); // no search of its own
    // "PID" occurs in RAPIDO but not in LENTO, so just one row is left for Selecionar to take.
    t->filtro("edRazao")->setText("PID");
    t->AbreqrGrid1();
    ASSERT_EQ(t->modelo()->rowCount(), 1);
    t->Selecionar();
    EXPECT_EQ(pedido.chamadas, QStringList({"transportadora T1"}));
    libera();
    EXPECT_TRUE(t.isNull());

    alternaSeletorTransportadoras(&pedido);
    t = qobject_cast<TFilTransportadoras *>(formularioAberto("FilTransportadoras"));
    ASSERT_TRUE(t);
    // The same call that opened the picker closes it when it is already open.
    alternaSeletorTransportadoras(&pedido);
    libera();
    EXPECT_TRUE(t.isNull());

    servico<TelasCliente>()->alternaSeletorCliente(&pedido);
    QPointer<QWidget> c = formularioAberto("FilClientes");
    ASSERT_TRUE(c);
    // Opened this way, the picker gets its caller name without the test setting it, unlike in
    // abre().
    EXPECT_EQ(static_cast<TFilClientes *>(c.data())->Hint, "IncAltPedVendas");
    servico<TelasCliente>()->alternaSeletorCliente(&pedido);
    libera();
    EXPECT_TRUE(c.isNull());
}

// The status line under both panels: what the search found, in the picker's
// own words, or that it found nothing (the filter panel stays, and shows it).
TEST_F(Seletores, LinhaDeSituacaoDepoisDaBusca)
{
    base->insere("TRANSPORTADORAS",
                 {{"TRANSPORTADORA", 1}, {"COD_TRANSPORTADORA", "T1"}, {"RAZAO", "RAPIDO"}});
    base->insere("TRANSPORTADORAS",
                 {{"TRANSPORTADORA", 2}, {"COD_TRANSPORTADORA", "T2"}, {"RAZAO", "LENTO"}});
    // Each case builds its own kind of picker and gives a name filter; an empty one lists all
    // rows. "ABC" leaves only ABCD AUTO PECAS, which also checks the singular form of the message.
    const struct {
        const char *caso;
        std::function<SeletorLista *()> cria;
        const char *razao;
        QString situacao;
    } casos[] = {
        {"clientes, todos", [] { return new TFilClientes; }, "", "Busca concluída: 5 clientes"},
        {"clientes, um", [] { return new TFilClientes; }, "ABC", "Busca concluída: 1 cliente"},
        {"clientes, nenhum", [] { return new TFilClientes; }, "NAO EXISTE", "Nenhum registro encontrado"},
        {"transportadoras, todas", [] { return new TFilTransportadoras; }, "",
         "Busca concluída: 2 transportadoras"},
        {"transportadoras, uma", [] { return new TFilTransportadoras; }, "PID",
         "Busca concluída: 1 transportadora"},
        {"transportadoras, nenhuma", [] { return new TFilTransportadoras; }, "XYZ",
         "Nenhum registro encontrado"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QPointer<SeletorLista> s = c.cria();
        s->show();
        QApplication::processEvents(); // the customers' opening search
        ASSERT_TRUE(s);
        // The customer picker has moved to its grid after the opening search, while the carrier
        // picker is still on its filter panel; this puts both on the same footing.
        s->Voltar();
        s->filtro("edRazao")->setText(QString::fromLatin1(c.razao));
        s->AbreqrGrid1();
        auto *situacao = s->findChild<QLabel *>("lbSituacao");
        ASSERT_TRUE(situacao);
        EXPECT_EQ(situacao->text(), c.situacao);
        EXPECT_TRUE(situacao->isVisible());
        // The picker was created without a parent, so the test deletes it itself before the next
        // case.
        delete s.data();
    }
}

// Enough carriers for a search to go on in slices: a title click during the
// load runs the search again in the column's order, which the first screenful
// already shows.
TEST_F(Seletores, TituloDuranteACargaDasTransportadoras)
{
    constexpr int kTransportadoras = 3000;
    // Codes 00001 .. 03000, the names the other way round.
    base->executa(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                       "  WHILE (I <= %1) DO BEGIN"
                       "    INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO)"
                       "    VALUES (:I, LPAD(:I, 5, '0'), 'TRANSPORTES ' || LPAD(%1 + 1 - :I, 5, '0'));"
                       "    I = I + 1;"
                       "  END "
                       "END")
            .arg(kTransportadoras));
    // The carriers' order is static as well and SetUp does not reset it, so the default order by
    // name is restored here.
    TFilTransportadoras::ordem = {};
    QPointer<SeletorLista> s = new TFilTransportadoras;
    s->show();
    s->AbreqrGrid1();
    auto *situacao = s->findChild<QLabel *>("lbSituacao");
    const auto codigos = [&] {
        QStringList r;
        for (int i = 0; i < s->modelo()->rowCount(); ++i)
            r << s->modelo()->texto(i, TFilTransportadoras::CodTransportadora);
        return r;
    };
    // AbreqrGrid1 returns with the first 60 rows in place and the rest still to come through the
    // event loop, so nothing may process events before these checks.
    ASSERT_TRUE(s->modelo()->carregando());
    EXPECT_EQ(situacao->text(), "Carregando... 60 transportadoras lidas");
    EXPECT_EQ(codigos().first(), "03000");
    s->ordenaPorColuna(TFilTransportadoras::CodTransportadora);
    ASSERT_TRUE(s->modelo()->carregando());
    // The count is 60 again and not 120: the new search starts from nothing instead of adding to
    // the rows already read.
    EXPECT_EQ(situacao->text(), "Carregando... 60 transportadoras lidas");
    EXPECT_EQ(codigos().first(), "00001");
    // The wait also ends if the picker disappears, so the condition never reaches through a null
    // pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s || !s->modelo()->carregando(); }, 60000));
    ASSERT_TRUE(s);
    EXPECT_EQ(situacao->text(), "Busca concluída: 3000 transportadoras");
    QStringList esperados;
    for (int i = 1; i <= kTransportadoras; ++i)
        esperados << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    // Comparing the whole list shows that no row of the abandoned first load got mixed in and that
    // none was lost or repeated between slices.
    EXPECT_EQ(codigos(), esperados);
    EXPECT_TRUE(gravador->registros().isEmpty());
    delete s.data();
}

// Each picker drops down from its own field of the order entry, which tells
// where that field is; an entry that does not know opens it at its corner.
TEST_F(Seletores, AbremSobOCampoQueAEntradaIndica)
{
    pedido.move(40, 30);
    // These points are in screen coordinates, so the form's own position at (40, 30) must not be
    // added to them.
    pedido.cantoCliente = QPoint(300, 200);
    pedido.cantoTransportadora = QPoint(500, 260);

    servico<TelasCliente>()->alternaSeletorCliente(&pedido);
    QPointer<QWidget> c = formularioAberto("FilClientes");
    ASSERT_TRUE(c);
    // The picker sits one pixel left of the given point and 19 below it: (300, 200) becomes (299,
    // 219).
    EXPECT_EQ(c->pos(), QPoint(299, 219));
    QPointer<QWidget> t = abreFormulario("FilTransportadoras", &pedido);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pos(), QPoint(499, 279));
    delete c;
    delete t;

    pedido.cantoCliente.reset();
    servico<TelasCliente>()->alternaSeletorCliente(&pedido);
    c = formularioAberto("FilClientes");
    ASSERT_TRUE(c);
    // Without a field position the same offset applies from the corner of the form. The corner is
    // asked of the widget because a window frame can shift it away from the point given to move().
    const QPoint cantoDoForm = pedido.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(c->pos(), cantoDoForm + QPoint(-1, 19));
}

TEST_F(Seletores, CodigoNumericoReescritoComAMascara)
{
    Globais::instancia().xFormatoRep = "00000";
    auto s = abre();
    s->Voltar();
    QLineEdit *e = s->filtro("edCodigo");
    e->setFocus();
    QTest::keyClicks(e, "30");
    // Leaving the field is what triggers the rewrite: "30" is padded by the mask "00000" to
    // "00030".
    s->filtro("edRazao")->setFocus();
    EXPECT_EQ(e->text(), "00030");
    // The format lives in a shared instance, so it is cleared for the tests that type codes
    // without a mask.
    Globais::instancia().xFormatoRep.clear();
}

} // namespace
