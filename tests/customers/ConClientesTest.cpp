/*
 * Exercises the customer list, its detail view and the order form's links to them as real widgets
 * over a database shared by the suite. A typical test inserts rows, opens the list, which searches
 * as it is shown, and then reads the models, the windows' fields and the messages recorded on the
 * way. The detail view is reached by the list's double-click handler and the list's own pointer to
 * it, so a list with a current row has to come first. Saving is judged by comparing table
 * snapshots taken before and after. The longer fixture at the end loads enough customers to
 * observe a search while it is still reading.
 */
#include "common/Globais.h"
#include "customers/ConClientes_f.h"
#include "customers/ConsultaClientes.h"
#include "customers/IncAltClientes_f.h"
#include "customers/PedidoFalso.h"
#include "customers/TelasClientes.h"
#include "receivables/BaseLocal.h"
#include "shell/Formularios.h"
#include "support/Captura.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// A null that still carries the text type, so the case tables can tell a NULL column from an empty
// one.
const QVariant kNulo = QVariant(QMetaType::fromType<QString>());

// The database lives as long as the suite, while the message recorder is an ordinary member: gtest
// builds a new fixture object for each test, so recorded messages do not pass from one test to the
// next.
class Clientes : public ::testing::Test {
protected:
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
    // The tests reuse ids such as 1 and expect exact row counts, so rows of an earlier test must
    // be gone.
    void SetUp() override { base->limpa(); }
    void TearDown() override
    {
        // A failed ASSERT returns from a test before its own delete, and some windows are only
        // hidden by closing. Any left over would be found by the look-ups by name in a later test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "ConClientes" || w->objectName() == "ConTitulos")
                delete w;
        // Windows that asked for deletion later are destroyed here and now; without an event loop
        // running between tests they would linger into the next one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Takes the extras by value because it adds the three fixed columns to them; an extra with one
    // of those names is overwritten by the argument.
    static void cliente(int id, const QString &cod, const QString &razao, QVariantMap extras = {})
    {
        extras["CLIENTE"] = id;
        extras["COD_CLIENTE"] = cod;
        extras["RAZAO"] = razao;
        base->insere("CLIENTES", extras);
    }
    // A list searched with these code filters, shown.
    static TConClientes *lista(const QString &inicial = {}, const QString &final_ = {})
    {
        // It has no parent, so the calling test deletes it, or TearDown does.
        auto *l = new TConClientes;
        l->edCliInicial->setText(inicial);
        l->edCliFinal->setText(final_);
        // Showing the list runs the search, which is why the filters are filled in first.
        l->show();
        return l;
    }
    // Reads only the rows the model holds at this moment; for a long search still loading, wait
    // for the end before comparing the whole column.
    static QStringList coluna(TConClientes *l, int c)
    {
        QStringList r;
        for (int i = 0; i < l->modelo()->rowCount(); ++i)
            r << l->modelo()->texto(i, c);
        return r;
    }
    // The fixed order by id lets two snapshots be compared row by row by index.
    static QList<QVariantMap> tabela() { return base->linhas("SELECT * FROM CLIENTES ORDER BY CLIENTE"); }

    static BaseLocal *base;
    Mensagens::Gravador gravador;
};
BaseLocal *Clientes::base = nullptr;

// The region depends on an exact match of the state code: the lower-case "sp", the empty text and
// NULL all end up as unknown, and none of them raises a message.
TEST_F(Clientes, RegiaoDeCadaUF)
{
    const QList<QPair<QVariant, QString>> casos = {
        {"RS", "Sul"},
        {"SC", "Sul"},
        {"PR", "Sul"},
        {"SP", "Sudeste"},
        {"RJ", "Sudeste"},
        {"ES", "Sudeste"},
        {"MG", "Sudeste"},
        {"MS", "Centro-Oeste"},
        {"GO", "Centro-Oeste"},
        {"DF", "Centro-Oeste"},
        {"MT", "Centro-Oeste"},
        {"AC", "Norte"},
        {"RO", "Norte"},
        {"AM", "Norte"},
        {"RR", "Norte"},
        {"AP", "Norte"},
        {"PA", "Norte"},
        {"MA", "Nordeste"},
        {"PI", "Nordeste"},
        {"CE", "Nordeste"},
        {"RN", "Nordeste"},
        {"PB", "Nordeste"},
        {"PE", "Nordeste"},
        {"AL", "Nordeste"},
        {"SE", "Nordeste"},
        {"BA", "Nordeste"},
        {"TO", "Região Desconhecida"},
        {"", "Região Desconhecida"},
        {kNulo, "Região Desconhecida"},
        {"sp", "Região Desconhecida"},
    };
    // Codes follow the case index, from "00001" for case 0 to "00030" for case 29, so that in code
    // order row i of the list belongs to casos[i].
    for (int i = 0; i < casos.size(); ++i)
        cliente(i + 1, QString("%1").arg(i + 1, 5, 10, QChar('0')), "CLIENTE", {{"UF", casos[i].first}});
    auto *l = lista();
    l->cbOrdem->setCurrentIndex(0); // code order
    // The list already searched by name when it was shown, and these customers all share one name.
    // Searching again after the change of order is what lines the rows up with the cases.
    l->lbCtrlLClick();
    ASSERT_EQ(l->modelo()->rowCount(), casos.size());
    for (int i = 0; i < casos.size(); ++i)
        EXPECT_EQ(l->modelo()->texto(i, ModeloClientes::Regiao), casos[i].second)
            << casos[i].first.toString();
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// One filter alone, in either field, is trimmed and matches anywhere in the code: "12" finds
// 00012, 00120 and 01200 but not 00300. With both filled in, they are the ends of a range, so
// 00100 to 00300 takes 00120 and 00300 and leaves out 00012 and 01200.
TEST_F(Clientes, FiltrosDeCodigoEOrdem)
{
    cliente(1, "00012", "ZETA PECAS");
    cliente(2, "00120", "ALFA PECAS");
    cliente(3, "00300", "BETA'S AUTO");
    cliente(4, "01200", "GAMA");
    struct Caso {
        QString inicial, final_;
        QStringList razoes; // name order
    };
    const Caso casos[] = {
        {"12", "", {"ALFA PECAS", "GAMA", "ZETA PECAS"}}, // contains
        {"", " 12 ", {"ALFA PECAS", "GAMA", "ZETA PECAS"}},
        {"00100", "00300", {"ALFA PECAS", "BETA'S AUTO"}}, // between, inclusive
        {"'", "", {}},                                     // an apostrophe is a character
        {"", "", {"ALFA PECAS", "BETA'S AUTO", "GAMA", "ZETA PECAS"}},
    };
    for (const Caso &c : casos) {
        // The recorder accumulates, so the message of an empty search in one case would otherwise
        // count against the next.
        gravador.limpa();
        auto *l = lista(c.inicial, c.final_);
        EXPECT_EQ(coluna(l, ModeloClientes::Razao), c.razoes) << c.inicial << "/" << c.final_;
        if (c.razoes.isEmpty())
            EXPECT_EQ(gravador.registros(),
                      QList<Registro>({{Tipo::Informacao, "Nenhum registro localizado."}}));
        else
            EXPECT_TRUE(gravador.registros().isEmpty());
        delete l;
    }
    // The typed codes must not appear in the SQL text itself, which is also why an apostrophe in a
    // filter is just a character to look for. With false as the last argument the rows come in
    // code order.
    const ConsultaLista q = consultaClientes("00100", "00300", false);
    EXPECT_FALSE(q.texto().contains("00100"));
    EXPECT_EQ(q.linhas.last(), " ORDER BY cli.COD_Cliente");
}

TEST_F(Clientes, TransportadoraECamposDaLinha)
{
    base->insere("TRANSPORTADORAS",
                 {{"TRANSPORTADORA", 7}, {"COD_TRANSPORTADORA", "T07"}, {"RAZAO", "RAPIDO SUL"}});
    cliente(1, "00001", "COM TRANSPORTADORA", {{"TRANSPORTADORA", 7}});
    cliente(2, "00002", "SEM TRANSPORTADORA");
    auto *l = lista();
    ASSERT_EQ(l->modelo()->rowCount(), 2);
    EXPECT_EQ(l->modelo()->linha(0).value("TRANSPORTADORAGRID"), "T07 - RAPIDO SUL");
    // A customer without a carrier keeps its row; both halves of the text are blank and only the
    // separator remains.
    EXPECT_EQ(l->modelo()->linha(1).value("TRANSPORTADORAGRID"), " - ");
    EXPECT_EQ(l->modelo()->linha(0).value("RAZAOCLI"), "00001 - COM TRANSPORTADORA");
    // The list stands on its first row after the search, and CodigoID and Codigo follow the
    // current row. By name, "COM" comes before "SEM", so that is customer 1.
    EXPECT_EQ(l->CodigoID, 1);
    EXPECT_EQ(l->Codigo, "00001");
    EXPECT_EQ(l->windowTitle(), "Clientes");
    EXPECT_EQ(l->Campo, "COD_Cliente");
    EXPECT_EQ(l->CampoID, "Cliente");
    EXPECT_EQ(l->cbOrdem->currentText(), "RAZÃO");
}

// The opening row shows its titles with the days overdue counted from the
// database's date, read before the first search.
TEST_F(Clientes, TitulosDaLinhaAbertaEDaSeguinteDepoisDaPausa)
{
    cliente(1, "00001", "A PRIMEIRO");
    cliente(2, "00002", "B SEGUNDO");
    // Due dates are set from the database's clock, the same one the list counts from, so a
    // difference between the two clocks cannot shift the days: due at now minus 4 days gives "4".
    const QDateTime agora = base->agora();
    base->insere("DOCUMENTOS", {{"COD_DOCUMENTO", "500"},
                                {"NUMERO", "1"},
                                {"CLIENTE", 1},
                                {"VENCIMENTO", agora.addDays(-4)},
                                {"V_PRODUTOS", 10.0}});
    base->insere("DOCUMENTOS", {{"COD_DOCUMENTO", "600"},
                                {"NUMERO", "2"},
                                {"CLIENTE", 2},
                                {"VENCIMENTO", agora.addDays(-9)},
                                {"V_PRODUTOS", 10.0}});
    auto *l = lista();
    EXPECT_TRUE(l->xData.isValid());
    ASSERT_EQ(l->modeloTitulos()->rowCount(), 1);
    EXPECT_EQ(l->modeloTitulos()->texto(0, ModeloTitulos::Documento), "500/1");
    EXPECT_EQ(l->modeloTitulos()->texto(0, ModeloTitulos::Atraso), "4");
    captura(*l, "clientes");

    // Moving the row changes CodigoID immediately, while the titles wait for a pause. The old
    // title must therefore still be there right after the key press.
    QTest::keyClick(l->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(l->CodigoID, 2);                                                  // at once
    EXPECT_EQ(l->modeloTitulos()->texto(0, ModeloTitulos::Documento), "500/1"); // titles follow later
    // Polls for at most 100 rounds of 20 ms, about two seconds, and stops as soon as the second
    // customer's title arrives. On a timeout the check below fails, as the old title shows 4 days
    // and not 9.
    for (int i = 0; i < 100 && l->modeloTitulos()->texto(0, ModeloTitulos::Documento) != "600/2"; ++i)
        QTest::qWait(20);
    EXPECT_EQ(l->modeloTitulos()->texto(0, ModeloTitulos::Atraso), "9");
}

// Closing has three outcomes. With the order form open the list only hides and its detail view
// stays up; without it, an open detail view makes the list ask first; with neither, the list
// closes and is destroyed.
TEST_F(Clientes, FecharSoEscondeComOPedidoAbertoSenaoPerguntaComJanelas)
{
    cliente(1, "00001", "A PRIMEIRO");
    {
        PedidoFalso pedido;
        pedido.show();
        // A QPointer turns null if closing destroys the list, which lets the test tell hidden from
        // deleted without touching freed memory.
        QPointer<TConClientes> l = lista();
        l->dbGrid1DblClick();
        EXPECT_EQ(l->JanelasAlt, 1);
        l->close();
        ASSERT_TRUE(l);
        EXPECT_FALSE(l->isVisible());
        EXPECT_TRUE(l->IncAltClientes->isVisible());
        EXPECT_TRUE(gravador.registros().isEmpty());
        // Closing only hid this list, so it has to be removed before the second half opens its
        // own.
        delete l;
    }
    QPointer<TConClientes> l = lista();
    l->dbGrid1DblClick();
    // The answer has to be set beforehand, since the question is asked inside close(). Answering
    // no keeps the list open.
    gravador.responde(false);
    l->close();
    EXPECT_TRUE(l && l->isVisible());
    EXPECT_EQ(gravador.registros(),
              QList<Registro>({{Tipo::Confirmacao, "Existem Janelas abertas. Deseja realmente encerrar"}}));
    // Closing the detail view brings the list's count of open windows back to 0, so the next close
    // has nothing to ask about.
    l->IncAltClientes->close();
    EXPECT_EQ(l->JanelasAlt, 0);
    gravador.limpa();
    l->close();
    // The closed list is deleted through a deferred event; it must be delivered here for the
    // pointer to turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(l.isNull());
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// ---- detail view ----

struct CasoPessoa {
    QVariant fisJur;
    bool fisica;
};

// Only "F" selects the panel for a natural person; "J", empty text, an unknown letter and NULL all
// show the company panel. Each row has both sets of documents filled in, so a blank field comes
// from the kind of person and not from missing data.
TEST_F(Clientes, DetalheMostraOPainelDoTipoDePessoa)
{
    const CasoPessoa casos[] = {{"F", true}, {"J", false}, {"", false}, {"X", false}, {kNulo, false}};
    int id = 0;
    for (const CasoPessoa &c : casos) {
        ++id;
        cliente(id, QString::number(id), "PESSOA",
                {{"FIS_JUR", c.fisJur},
                 {"CNPJ", "12.345.678/0001-90"},
                 {"INSC_ESTADUAL", "123456"},
                 {"RG", "9876543"},
                 {"CPF", "123.456.789-09"}});
        // The ids 1 to 5 double as one-digit codes, so the contains filter finds just the customer
        // of this round although the earlier ones are still in the table.
        auto *l = lista(QString::number(id));
        l->dbGrid1DblClick();
        TIncAltClientes *d = l->IncAltClientes;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Consulta Cliente");
        EXPECT_EQ(d->pFisica->isVisible(), c.fisica) << c.fisJur.toString();
        EXPECT_EQ(d->pJuridica->isVisible(), !c.fisica) << c.fisJur.toString();
        EXPECT_EQ(d->cbFisJur->currentText(), c.fisica ? "Física" : "Jurídica");
        EXPECT_EQ(d->edRG->text(), c.fisica ? "9876543" : "");
        // The separators of the CNPJ field stay in its text when no digit is filled in, so the
        // blank value reads "../-" and not an empty string.
        EXPECT_EQ(d->meCNPJ->text(), c.fisica ? "../-" : "12.345.678/0001-90");
        // Opening and filling the fields does not count as a change; saving is enabled only after
        // an edit.
        EXPECT_FALSE(d->lbSalvar->isEnabled());
        delete l;
    }
}

// The code field is locked for the code "00000" only. An empty or NULL state shows a blank
// description silently, while an unknown one such as "XX" also shows a message. The e-mail is
// displayed in lower case whatever the stored spelling.
TEST_F(Clientes, DetalheCodigoZeradoEUF)
{
    struct Caso {
        QString cod;
        QVariant uf;
        QString descricao;
        QList<Registro> mensagens;
    };
    const Caso casos[] = {
        {"00000", "SP", "São Paulo", {}},
        {"00001", "", "   ", {}},
        {"00002", kNulo, "   ", {}},
        {"00003", "XX", "   ", {{Tipo::Informacao, "UF inválido."}}},
    };
    int id = 0;
    for (const Caso &c : casos) {
        cliente(++id, c.cod, "UF", {{"UF", c.uf}, {"EMAIL", "Compras@Loja.com"}});
        gravador.limpa();
        auto *l = lista(c.cod);
        l->dbGrid1DblClick();
        TIncAltClientes *d = l->IncAltClientes;
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible()); // opens even for an unknown UF
        EXPECT_EQ(d->edCodigo->isEnabled(), c.cod != "00000") << c.cod;
        EXPECT_EQ(d->cbUF->currentText(), c.descricao) << c.cod;
        EXPECT_EQ(gravador.registros(), c.mensagens) << c.cod;
        EXPECT_EQ(d->edEmail->text(), "compras@loja.com");
        EXPECT_EQ(d->edEmail->palette().color(QPalette::Text), QColor(Qt::blue));
        delete l;
    }
}

// Saving writes the observations, the time and the user, and nothing else:
// whole rows compared before and after.
TEST_F(Clientes, SalvarGravaSoObservacoesEVoltaAoCliente)
{
    base->insere("TRANSPORTADORAS",
                 {{"TRANSPORTADORA", 7}, {"COD_TRANSPORTADORA", "T07"}, {"RAZAO", "RAPIDO"}});
    // Customers 1 and 2 also have values in the columns of the panel that is not shown for them. A
    // save that wrote back the blank fields on screen would erase those, and the row comparison
    // would catch it.
    cliente(1, "00001", "PESSOA FÍSICA",
            {{"FIS_JUR", "F"},
             {"RG", "9876543"},
             {"CPF", "123.456.789-09"},
             {"CNPJ", "11.111.111/1111-11"},
             {"INSC_ESTADUAL", "ISENTO"},
             {"TRANSPORTADORA", 7},
             {"FONE1", "(11) 5555-1234"},
             {"CEP", "01001-000"},
             {"UF", "SP"},
             {"OBS", "antiga"}});
    cliente(2, "00002", "PESSOA JURÍDICA",
            {{"FIS_JUR", kNulo},
             {"CNPJ", "12.345.678/0001-90"},
             {"RG", "RG-GUARDADO"},
             {"CPF", "999.999.999-99"}});
    cliente(3, "00003", "OUTRO", {{"OBS", "intocado"}});
    auto &g = Globais::instancia();
    // The save is expected to store this number in USUARIO_ALT.
    g.xCodigoCliente = 1042;
    // Taken once, before both rounds, so in the second round customer 1 already differs from it by
    // its own save and is skipped.
    const QList<QVariantMap> antes = tabela();
    const QString obs = "Entregar às 8h.\nAvisar o João;\n\nPortão 'B' — ação";
    for (int id : {1, 2}) {
        gravador.limpa();
        auto *l = lista();
        // Rows are in name order and not in id order, so the row is looked up from the customer's
        // id.
        l->DBGrid1->setCurrentIndex(l->modelo()->index(l->modelo()->linhaDoCliente(id), 0));
        l->dbGrid1DblClick();
        QPointer<TIncAltClientes> d = l->IncAltClientes;
        l->hide(); // as behind the order form
        ASSERT_TRUE(d);
        d->mmObservacao->setFocus();
        // The old observation is emptied first, so the final text is exactly the typed "linha 1",
        // the line break from Return and then obs, inserted at the cursor.
        d->mmObservacao->setPlainText(QString());
        QTest::keyClicks(d->mmObservacao, "linha 1");
        QTest::keyClick(d->mmObservacao, Qt::Key_Return); // a new line, not the next field
        d->mmObservacao->insertPlainText(obs);
        EXPECT_TRUE(d->lbSalvar->isEnabled());
        // One second of slack on either side keeps the check from depending on the precision of
        // the stored time.
        const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
        QTest::keyClick(d->mmObservacao, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(gravador.registros(),
                  QList<Registro>({{Tipo::Informacao, "Operação executada com sucesso!"}}));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(l->JanelasAlt, 0);
        EXPECT_EQ(l->CodigoID, id); // the list stands on the same customer again
        const QList<QVariantMap> depois = tabela();
        ASSERT_EQ(depois.size(), antes.size());
        for (int i = 0; i < antes.size(); ++i) {
            // The expected row is the old one; for the saved customer only the three columns a
            // save may write are taken from the new row, after being checked on their own. Any
            // other changed column makes the final comparison fail.
            QVariantMap esperado = antes[i];
            if (antes[i]["CLIENTE"].toInt() == id) {
                EXPECT_EQ(depois[i]["OBS"].toString(), QString("linha 1\n") + obs);
                const QDateTime alteracao = depois[i]["ALTERACAO"].toDateTime();
                EXPECT_GE(alteracao, inicio);
                EXPECT_LE(alteracao, QDateTime::currentDateTime().addSecs(1));
                EXPECT_EQ(depois[i]["USUARIO_ALT"].toInt(), 1042);
                for (const char *c : {"OBS", "ALTERACAO", "USUARIO_ALT"})
                    esperado[c] = depois[i][c];
            } else if (antes[i]["CLIENTE"].toInt() < id) {
                continue; // saved in an earlier round
            }
            EXPECT_EQ(depois[i], esperado) << "cliente " << antes[i]["CLIENTE"].toInt();
        }
        delete l;
    }
}

// Escape on an untouched detail view writes nothing, not even the time of change. A save is
// refused when another customer has the same code, even though only the observations were edited.
TEST_F(Clientes, FecharSemMudarNaoGravaECodigoRepetidoNaoGrava)
{
    cliente(1, "00100", "PRIMEIRO");
    cliente(2, "00100", "SEGUNDO COM O MESMO CODIGO");
    const QList<QVariantMap> antes = tabela();
    auto *l = lista();
    l->dbGrid1DblClick();
    QTest::keyClick(l->IncAltClientes->edRazao, Qt::Key_Escape);
    EXPECT_FALSE(l->IncAltClientes->isVisible());
    EXPECT_EQ(l->JanelasAlt, 0);
    EXPECT_EQ(tabela(), antes);

    // Both customers share the code "00100", so only the id can single out the second one.
    l->DBGrid1->setCurrentIndex(l->modelo()->index(l->modelo()->linhaDoCliente(2), 0));
    l->dbGrid1DblClick();
    l->IncAltClientes->mmObservacao->setPlainText("nova");
    l->IncAltClientes->CtrlSSalvar();
    // This being the only message also shows that the earlier close without changes said nothing.
    EXPECT_EQ(gravador.registros(), QList<Registro>({{Tipo::Informacao, "Código já cadastrado."}}));
    EXPECT_EQ(tabela(), antes);
    delete l;
}

// The order form's customer link: list searched on the code and hidden, the
// detail view on top; with no such customer the view opens empty and saves
// nothing.
TEST_F(Clientes, LigacaoDoPedidoESemLinha)
{
    cliente(1, "00001", "ALFA");
    cliente(2, "00002", "BETA");
    PedidoFalso pedido;
    pedido.show();
    TelasCliente *telas = servico<TelasCliente>();
    ASSERT_NE(telas, nullptr);
    telas->abreCliente(&pedido, "00002");
    auto *l = qobject_cast<TConClientes *>(formularioAberto("ConClientes"));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->isVisible());
    ASSERT_TRUE(l->IncAltClientes);
    EXPECT_TRUE(l->IncAltClientes->isVisible());
    EXPECT_TRUE(l->IncAltClientes->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(l->IncAltClientes->edRazao->text(), "BETA");
    EXPECT_EQ(l->edCliInicial->text(), "00002");
    // The next link is looked up by window name, so the first list must be gone for that look-up
    // to return the new one.
    delete l;

    const QList<QVariantMap> antes = tabela();
    telas->abreCliente(&pedido, "99999");
    EXPECT_EQ(gravador.registros(), QList<Registro>({{Tipo::Informacao, "Nenhum registro localizado."}}));
    l = qobject_cast<TConClientes *>(formularioAberto("ConClientes"));
    ASSERT_NE(l, nullptr);
    TIncAltClientes *d = l->IncAltClientes;
    ASSERT_NE(d, nullptr);
    // The view knows it has no customer behind it: typing does not enable saving, and calling the
    // save directly neither writes a row nor adds a message to the one from the search.
    EXPECT_FALSE(d->temRegistro());
    EXPECT_TRUE(d->edRazao->text().isEmpty());
    d->mmObservacao->setPlainText("não vai");
    EXPECT_FALSE(d->lbSalvar->isEnabled());
    d->CtrlSSalvar();
    EXPECT_EQ(tabela(), antes);
    EXPECT_EQ(gravador.registros().size(), 1);
    delete l;

    telas->abreCliente(&pedido, "  "); // blank code: nothing
    EXPECT_FALSE(FormularioAberto("ConClientes"));
}

// The link opens a titles list of its own, limited to the customer, even when a general one is
// already open. The two titles differ only in customer and code, so the single row "2/1" shows
// that the customer filter was applied.
TEST_F(Clientes, TitulosDoClienteDoPedido)
{
    cliente(1, "00001", "ALFA");
    cliente(2, "00002", "BETA");
    const QDateTime agora = base->agora();
    base->insere("DOCUMENTOS", {{"COD_DOCUMENTO", "1"},
                                {"NUMERO", "1"},
                                {"CLIENTE", 1},
                                {"VENCIMENTO", agora.addDays(-3)},
                                {"V_PRODUTOS", 5.0}});
    base->insere("DOCUMENTOS", {{"COD_DOCUMENTO", "2"},
                                {"NUMERO", "1"},
                                {"CLIENTE", 2},
                                {"VENCIMENTO", agora.addDays(-3)},
                                {"V_PRODUTOS", 5.0}});
    QPointer<QWidget> geral = abreFormulario("ConTitulos", nullptr);
    servico<TelasCliente>()->abreTitulosCliente(nullptr, "00002");
    int abertas = 0;
    // Both lists have the same object name, so the general one is told apart by its pointer.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "ConTitulos" && w != geral) {
            ++abertas;
            auto *t = w->findChild<QTableView *>("DBGrid1");
            ASSERT_EQ(t->model()->rowCount(), 1);
            EXPECT_EQ(t->model()->index(0, 0).data().toString(), "2/1");
        }
    EXPECT_EQ(abertas, 1);
}

// More customers than one screenful: the search returns with the first rows
// and reads the rest in slices, the status line telling how far it got.
class ClientesLongos : public Clientes {
protected:
    // Must stay above the model's first slice of 60 rows, or the search would be finished before
    // the tests could see it loading.
    static constexpr int kClientes = 300;
    void SetUp() override
    {
        // The base class clears the tables first; the rows below use ids from 1 up and would
        // otherwise meet old ones.
        Clientes::SetUp();
        // 00001 .. 00300, "CLIENTE 0001" .. in the same order.
        base->executa(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                           "  WHILE (I <= %1) DO BEGIN"
                           "    INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, UF)"
                           "    VALUES (:I, LPAD(:I, 5, '0'), 'CLIENTE ' || LPAD(:I, 4, '0'), 'SP');"
                           "    I = I + 1;"
                           "  END "
                           "END")
                .arg(kClientes));
    }
    static QString situacao(TConClientes *l) { return l->findChild<QLabel *>("lbSituacao")->text(); }
    // Runs the event loop until the remaining slices have been read; false means they did not
    // finish within a minute.
    static bool esperaCarga(TConClientes *l)
    {
        return QTest::qWaitFor([l] { return !l->modelo()->carregando(); }, 60000);
    }
};

TEST_F(ClientesLongos, BuscaMostraAPrimeiraTelaEDizQuantosLeu)
{
    auto *l = lista();
    // No events have been processed since the list was shown, so only the first slice is in.
    // Waiting before these checks would let the loading go on and change both the count and the
    // status line.
    ASSERT_TRUE(l->modelo()->carregando());
    EXPECT_EQ(l->modelo()->rowCount(), ModeloLista::kPrimeirasLinhas);
    EXPECT_EQ(situacao(l), "Carregando... 60 clientes lidos");
    EXPECT_EQ(l->CodigoID, 1); // on the first row at once
    EXPECT_TRUE(l->resultadoMostrado());
    ASSERT_TRUE(esperaCarga(l));
    EXPECT_EQ(situacao(l), "Busca concluída: 300 clientes");
    const QStringList razoes = coluna(l, ModeloClientes::Razao);
    ASSERT_EQ(razoes.size(), kClientes);
    EXPECT_EQ(razoes.last(), "CLIENTE 0300");
    EXPECT_TRUE(gravador.registros().isEmpty());

    // An empty result replaces the finished status as well as showing the usual message.
    l->edCliInicial->setText("99999");
    l->lbCtrlLClick();
    EXPECT_EQ(situacao(l), "Nenhum registro encontrado");
    EXPECT_EQ(gravador.registros(), QList<Registro>({{Tipo::Informacao, "Nenhum registro localizado."}}));
}

// After a save the list searches again and stands on the same customer, also
// one past the first screenful of the new search.
TEST_F(ClientesLongos, VoltaAoClienteAlemDaPrimeiraTela)
{
    auto *l = lista();
    // Customer 250 lies beyond the first 60 rows, so the list must read further before it can
    // stand there; 30 is within them. There is no wait between the rounds, so each new search may
    // start while the previous one is still loading.
    for (int cliente : {250, 30}) {
        l->atualizaNoCliente(cliente);
        EXPECT_EQ(l->CodigoID, cliente);
        EXPECT_EQ(l->modelo()->texto(l->DBGrid1->currentIndex().row(), ModeloClientes::Razao),
                  QString("CLIENTE %1").arg(cliente, 4, 10, QChar('0')));
    }
    ASSERT_TRUE(esperaCarga(l));
    EXPECT_EQ(situacao(l), "Busca concluída: 300 clientes");
    // The slices that arrived after the list found its place must not move the current row.
    EXPECT_EQ(l->CodigoID, 30);
}

// Only a code made of digits is padded with zeros to the length of the mask, after trimming: "12"
// under "00000" becomes "00012". Letters leave the code as typed, and one longer than the mask is
// not cut.
TEST(CodigoDigitado, MascaraDeCodigo)
{
    EXPECT_EQ(formataCodigo("12", "00000"), "00012");
    EXPECT_EQ(formataCodigo(" 7 ", "000"), "007");
    EXPECT_EQ(formataCodigo("A12", "00000"), "A12");
    EXPECT_EQ(formataCodigo("123456", "000"), "123456");
    EXPECT_EQ(formataCodigo("", "000"), "");
    EXPECT_EQ(formataCodigo("12", ""), "12");
}

} // namespace
