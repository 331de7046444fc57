// The order list through its real widgets on a real local file (and the test
// server for "Comprar"): filters, row rules, cancel, delete with its record,
// the one-entry-window rule, the send hook, closing.
#include "orders/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "ordermgmt/ConPedVendas_f.h"
#include "ordermgmt/ExclusaoPedido.h"
#include "ordermgmt/TelasConsultaPedidos.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/TelasPedidos.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Mensagens::Registro;
using Mensagens::Tipo;

namespace {

// A command blocked by an open entry window gives this message and the next one, in this order, so
// the tests expect them in pairs.
const QString kUmaTela = "Permitido somente 1 tela de Inclusão/Alteração de Pedido";
const QString kSalvarEFechar = "Salvar e fechar tela de Inclusão/Alteração de Pedido em aberto";
const QString kSucesso = "Operação executada com sucesso!";
const QString kNenhumSelecionado = "Nenhum pedido selecionado. Pesquise a lista novamente.";

// An order entry window: remembers what the list handed it when it opened.
struct EntradaFalsa : QWidget, EntradaPedido {
    explicit EntradaFalsa(QWidget *dono)
        : QWidget(dono, Qt::Window)
    {
        setObjectName(kTela);
        // Closing posts a deferred delete, so the object goes away when the event loop or an
        // explicit sendPostedEvents handles it.
        setAttribute(Qt::WA_DeleteOnClose);
        // The list must have its opening data ready before it creates the window, because the data
        // is read here, in the constructor. Without an open list recebido keeps its defaults.
        if (auto *lista = tela<ListaPedidos>())
            recebido = lista->abertura();
        ++criadas;
    }
    QString codigoFaturamento() const override { return {}; }
    void focaCodigoFaturamento() override {}
    void adicionaProduto(const QString &, double) override {}
    void defineCliente(const QString &) override {}
    void defineTransportadora(const QString &) override {}
    // The key received at opening; the list asks for it to learn which document the entry window
    // holds.
    qint64 documento() const override { return recebido.codigoId; }

    ListaPedidos::Abertura recebido;
    // Shared by all instances and kept from test to test, so the fixture sets it back to zero.
    static inline int criadas = 0;
};

// Stands in for the catalogue download window: it downloads nothing, counts the runs and reports
// success at once.
struct BaseFalsa : QWidget, JanelaSincronizacao {
    explicit BaseFalsa(QWidget *dono)
        : QWidget(dono, Qt::Window)
    {
        setObjectName("IncAltGeraBaseDados");
        setAttribute(Qt::WA_DeleteOnClose);
    }
    bool executaAteFim() override
    {
        ++execucoes;
        return true;
    }
    static inline int execucoes = 0;
};

// Base of the list tests. The constructor prepares the file, the fake windows and the hooks; a
// test adds documents with doc() and then calls abre(), whose opening search shows them. Documents
// added after that appear with the next search.
class ListaPedidosTest : public ::testing::Test {
protected:
    // With comServidor the fixture is asked for the test server as well; by default the tests work
    // on the local file.
    explicit ListaPedidosTest(bool comServidor = false)
        : f(QStringLiteral("DUNAVEL"), comServidor)
    {
        EntradaFalsa::criadas = 0;
        BaseFalsa::execucoes = 0;
        // The list opens its windows by these names, so the fakes registered here take the place
        // of the real screens until a test registers others.
        registraFormulario("IncAltPedVendas", [](QWidget *d) -> QWidget * { return new EntradaFalsa(d); });
        registraFormulario("IncAltGeraBaseDados", [](QWidget *d) -> QWidget * { return new BaseFalsa(d); });
        // A fixed clock of 06/05/2024 07:08:09, so the dates that a cancel writes can be compared
        // exactly.
        TConPedVendas::defineRelogio([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        // Reports a connection, so that including an order is not stopped by the Internet check.
        TConPedVendas::defineVerificaInternet([] { return true; });
        f.executa(
            "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO) VALUES (9001, 'FLT-001', 'FILTRO')");
        f.executa("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO) VALUES (9002, 'VELA-22', 'VELA')");
        // The cancel test expects key 77 in USUARIO_CAN and this name in the grid's column.
        f.executa("INSERT INTO USUARIOS (USUARIO, USUARIO_ACESSO) VALUES (77, 'loja.modelo')");
    }
    ~ListaPedidosTest() override
    {
        // The list goes first, while its parent and the database still exist. A test may have
        // closed it already; the QPointer is null then and the delete does nothing.
        delete lista.data();
        // Windows a test left open, such as entry windows that outlive the list. The main widget
        // is left out because principal owns it and would delete it a second time.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != principal.get())
                delete w;
        principal.reset();
        // The hooks are static and several capture local variables of a test by reference, so they
        // must not survive into the next one.
        TConPedVendas::defineEnvioPedido({});
        TConPedVendas::defineEnvioEmail({});
        TConPedVendas::definePerguntaMotivo({});
        TConPedVendas::defineRelogio({});
        TConPedVendas::defineVerificaInternet({});
        registraFormulario("IncAltPedVendas", {});
        registraFormulario("IncAltGeraBaseDados", {});
    }

    // A sales document; returns its key.
    qint64 doc(const QString &codigo, const QString &status = "Digitado", const QVariantMap &mais = {})
    {
        // The defaults make a complete sales document, type V; a test passes in mais just the
        // columns that matter to it.
        QVariantMap v{{"COD_PEDIDO", codigo},
                      {"STATUS", status},
                      {"TIPO_PEDIDO", QString("V")},
                      {"CLIENTE", 7},
                      {"REPRESENTANTE", 5},
                      {"TRANSPORTADORA", 41},
                      {"CN", QString("F")},
                      {"CEP", QString("10000")},
                      {"EMISSAO", QDateTime(QDate(2024, 3, 12), QTime(0, 0))},
                      {"OBS", QString("observação de ") + codigo}};
        // Values from mais replace the defaults of the same name or add new columns:
        // {"TIPO_PEDIDO", "C"} turns the document into one that the sales list leaves out.
        for (auto it = mais.begin(); it != mais.end(); ++it)
            v[it.key()] = it.value();
        // The same map builds the statement and supplies its values, so the columns and the
        // parameters cannot drift apart.
        return f.valor(AmbienteTeste::insercao("PEDIDOS", v, "PEDIDO"), v).toLongLong();
    }

    // Showing the window runs the opening search, so the rows are there on return, or the first
    // slice of them when the list is long. A new principal destroys the former one together with
    // its children.
    TConPedVendas *abre()
    {
        principal = std::make_unique<QWidget>();
        lista = new TConPedVendas(principal.get());
        lista->show();
        return lista;
    }

    // Codes in the order the grid shows them. It sees the rows loaded so far, so with a long list
    // wait for the load to end first.
    QStringList codigos() const
    {
        QStringList r;
        for (int i = 0; i < lista->modelo()->rowCount(); ++i)
            r << lista->modelo()->texto(i, ModeloPedidos::CodPedido);
        return r;
    }

    // Moves the grid to the document with that code.
    void vaiPara(const QString &codigo)
    {
        const int i = codigos().indexOf(codigo);
        // A failure here leaves this helper but not the calling test, which then goes on with the
        // row that was current before.
        ASSERT_GE(i, 0) << codigo.toStdString();
        // Changing the current index is what makes the list update Codigo, CodigoID and its
        // buttons, as a click on the row would.
        lista->dbGrid1->setCurrentIndex(lista->modelo()->index(i, ModeloPedidos::CodPedido));
    }

    // Reads the database itself, so a test can tell what was stored from what the grid shows.
    QVariant local(const QString &sql, const QVariantMap &p = {}) { return f.valor(sql, p); }

    // Declared first and therefore destroyed last: the database outlives the widgets and the
    // message recorder.
    PedidoFixture f;
    // Records the messages and questions that the screens raise and supplies the answers, so a
    // test can compare texts and order without a dialog waiting.
    Mensagens::Gravador gravador;
    std::unique_ptr<QWidget> principal;
    // Becomes null when the window deletes itself on closing, which the closing tests check.
    QPointer<TConPedVendas> lista;
};

// The same fixture with the server switched on, for the tests of "Comprar" that read or reach for
// it.
class ListaComServidorTest : public ListaPedidosTest {
protected:
    ListaComServidorTest()
        : ListaPedidosTest(true)
    {
    }
};

// ----------------------------------------------------------------- filters

TEST_F(ListaPedidosTest, FiltrosTrazemOsDocumentosCertos)
{
    // Issued at 14:30, so the one-day filter must cover the whole day and not just midnight.
    doc("000120", "Digitado", {{"EMISSAO", QDateTime(QDate(2024, 3, 10), QTime(14, 30))}});
    doc("000123", "Digitado", {{"EMISSAO", QDateTime(QDate(2024, 3, 11), QTime(0, 0))}});
    doc("000125", "Enviado");
    doc("000130");
    doc("000131");
    doc("001234");
    doc("AB'12");
    doc("000999", "Digitado", {{"TIPO_PEDIDO", QString("C")}});
    abre();
    // Opening lists every sales document, newest code first.
    EXPECT_EQ(codigos(), QStringList({"AB'12", "001234", "000131", "000130", "000125", "000123", "000120"}));

    struct Caso {
        const char *nome;
        QString de, ate, emissaoI, emissaoF, status;
        QStringList esperado;
    };
    // One code field alone means "contains", so 123 finds 000123 and 001234. Both fields together
    // make an inclusive text range. A single date, in either field, means that day alone: 11/03
    // does not bring the document of the 10th.
    const QList<Caso> casos = {
        {"so o primeiro contem", "123", "", "", "", "", {"001234", "000123"}},
        {"so o segundo contem", "", "123", "", "", "", {"001234", "000123"}},
        {"os dois sao faixa de texto",
         "000120",
         "000130",
         "",
         "",
         "",
         {"000130", "000125", "000123", "000120"}},
        {"apostrofo e so um caractere", "'", "", "", "", "", {"AB'12"}},
        {"sublinhado digitado vale um caractere", "0001_3", "", "", "", "", {"000123"}},
        {"um dia com hora", "", "", "10/03/2024", "", "", {"000120"}},
        {"so a segunda data", "", "", "", "11/03/2024", "", {"000123"}},
        {"entre dois dias", "", "", "10/03/2024", "11/03/2024", "", {"000123", "000120"}},
        {"status", "", "", "", "", "Enviado", {"000125"}},
        {"codigo e status juntos", "0001", "", "", "", "Digitado", {"000131", "000130", "000123", "000120"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Every filter is set in each case, so nothing typed for the previous case narrows this
        // one.
        lista->edCodigoI->setText(c.de);
        lista->edCodigoF->setText(c.ate);
        lista->meEmissaoI->setText(c.emissaoI);
        lista->meEmissaoF->setText(c.emissaoF);
        // Entry 0 is the blank one, which does not filter by status.
        lista->cbStatus->setCurrentIndex(c.status.isEmpty() ? 0 : lista->cbStatus->findText(c.status));
        gravador.limpa();
        lista->lbCtrlLClick();
        EXPECT_EQ(codigos(), c.esperado);
        // A search that finds something says nothing; the recorder was cleared just before it, so
        // older messages do not count.
        EXPECT_TRUE(gravador.registros().isEmpty());
    }
}

TEST_F(ListaPedidosTest, StatusEscolhidoSobreviveAPesquisaEDesapareceQuandoNaoExisteMais)
{
    const qint64 enviado = doc("000125", "Enviado");
    doc("000126");
    abre();
    EXPECT_EQ(lista->cbStatus->itemText(0), "  ");
    lista->cbStatus->setCurrentIndex(lista->cbStatus->findText("Enviado"));
    lista->lbCtrlLClick();
    EXPECT_EQ(lista->cbStatus->currentText(), "Enviado");
    EXPECT_EQ(codigos(), QStringList{"000125"});

    // Changed behind the list's back: no document has the chosen status any more, so the next
    // search finds nothing.
    f.executa("UPDATE PEDIDOS SET STATUS = 'Faturado' WHERE PEDIDO = :P", {{"P", enviado}});
    gravador.limpa();
    lista->lbCtrlLClick();
    EXPECT_EQ(gravador.textos(), QStringList{"Nenhum registro localizado."});
    // The choices are built again by the search, and a status that has gone leaves the box without
    // a selection, at -1 and not at the blank entry 0.
    EXPECT_EQ(lista->cbStatus->currentIndex(), -1);
    EXPECT_EQ(lista->cbStatus->findText("Enviado"), -1);
}

TEST_F(ListaPedidosTest, CampoDeCodigoRecebeAMascaraEDataInvalidaSegueOFoco)
{
    // The mask is applied when the field loses the focus: 12 becomes 000012, while AB1, which is
    // not a number, stays as typed.
    Globais::instancia().xFormatoPed = "000000";
    doc("000012");
    abre();
    lista->activateWindow();
    // Focus events need an active window, and activation is asynchronous, so the test waits for it
    // before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(lista));
    lista->edCodigoI->setFocus();
    QTest::keyClicks(lista->edCodigoI, "12");
    lista->edCodigoF->setFocus();
    EXPECT_EQ(lista->edCodigoI->text(), "000012");
    QTest::keyClicks(lista->edCodigoF, "AB1");
    lista->meEmissaoI->setFocus();
    EXPECT_EQ(lista->edCodigoF->text(), "AB1");

    gravador.limpa();
    // 31/02/2024 does not exist. Leaving the field gives the error and brings the focus back to
    // it.
    QTest::keyClicks(lista->meEmissaoI, "31022024");
    lista->meEmissaoF->setFocus();
    EXPECT_EQ(gravador.registros(), QList<Registro>({{Tipo::Erro, "Data de Emissão inválida!"}}));
    // The focus may come back after the event loop has run, so this polls for it instead of
    // checking once.
    QTRY_VERIFY(lista->meEmissaoI->hasFocus());

    lista->meEmissaoI->setText("");
    // Seven digits, with the day's leading zero left out, raise no error.
    QTest::keyClicks(lista->meEmissaoI, "5032024");
    gravador.limpa();
    lista->meEmissaoF->setFocus();
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// ----------------------------------------------------------------- row rules

TEST_F(ListaPedidosTest, BotoesSeguemOStatusEMantemOsNaoAlterados)
{
    doc("000001", "Digitado");
    doc("000002", "Enviado");
    doc("000003", "Aprovado");
    doc("000004", "Liberado");
    doc("000005", "Cancelado");
    doc("000006", "Faturado");
    abre();
    struct Passo {
        const char *codigo;
        bool excluir, cancelar, enviar;
    };
    // The order of the steps matters, since some statuses leave the buttons as the previous row
    // had them. 000003 (Aprovado) shows them off when reached from 000002, where they were off,
    // and on when reached from 000001, where they were on.
    const QList<Passo> passos = {
        {"000001", true, true, true},  {"000002", false, false, false}, {"000003", false, false, false},
        {"000004", true, true, false}, {"000005", true, false, false},  {"000001", true, true, true},
        {"000003", true, true, true},  {"000006", false, false, false}, {"000004", true, true, false},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.codigo);
        vaiPara(p.codigo);
        EXPECT_EQ(lista->Codigo, p.codigo);
        EXPECT_EQ(lista->btExcluir->isEnabled(), p.excluir);
        EXPECT_EQ(lista->btCancelar->isEnabled(), p.cancelar);
        EXPECT_EQ(lista->btEnviar->isEnabled(), p.enviar);
        // The shortcuts follow the same rules as the buttons and must agree with them on each row.
        EXPECT_EQ(lista->teclaCtrlE(), p.excluir);
        EXPECT_EQ(lista->teclaCtrlC(), p.cancelar);
    }
    // Searching again is offered after a filter changes, which has not happened here; altering
    // does not depend on the status.
    EXPECT_FALSE(lista->btLocalizar->isEnabled());
    EXPECT_TRUE(lista->btAlterar->isEnabled());
}

TEST_F(ListaPedidosTest, FiltroMudadoFechaAListaENenhumComandoDeLinhaAgeNaLinhaVelha)
{
    const qint64 d = doc("000001", "Digitado");
    int envios = 0;
    TConPedVendas::defineEnvioPedido([&](qint64, QWidget *) {
        ++envios;
        return TConPedVendas::RespostaEnvio::Nada;
    });
    abre();
    ASSERT_EQ(lista->CodigoID, d);
    // One typed character is enough to close the list, since its rows no longer match the filters.
    QTest::keyClicks(lista->edCodigoI, "9");
    EXPECT_FALSE(lista->listaAberta());
    EXPECT_TRUE(lista->btLocalizar->isEnabled());
    EXPECT_FALSE(lista->btAlterar->isEnabled());
    EXPECT_FALSE(lista->btExcluir->isEnabled());
    // As the table left them: the commands themselves refuse.
    ASSERT_TRUE(lista->btCancelar->isEnabled());
    ASSERT_TRUE(lista->btEnviar->isEnabled());

    // Questions would be answered with yes, so a command that went as far as asking would really
    // cancel or send, and the checks below would show it.
    gravador.defineRespostaPadrao(true);
    gravador.limpa();
    lista->btCancelar->click();
    lista->btEnviar->click();
    // Ctrl+C in a text field also reaches the list's cancel command, which gives the third
    // message.
    QTest::keyClick(lista->edCodigoI, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(gravador.textos(), QStringList({kNenhumSelecionado, kNenhumSelecionado, kNenhumSelecionado}));
    EXPECT_EQ(envios, 0);
    EXPECT_EQ(local("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toString(), "Digitado");
    EXPECT_EQ(lista->edCodigoI->text(), "9");
}

// ----------------------------------------------------------------- cancel

TEST_F(ListaPedidosTest, CancelamentoGravaOMotivoEDeixaAObservacao)
{
    // resposta is what the question for the reason returns, with nullopt for a dismissed box;
    // gravado is the text expected in MOTIVO_CANCEL.
    struct Caso {
        const char *nome;
        std::optional<QString> resposta;
        QString gravado;
    };
    const QString longo = QString(100, QChar('m'));
    // Dismissing the box does not stop the cancel, which has already been confirmed; the reason is
    // stored empty. A reason of 100 characters is cut to the first 80.
    const QList<Caso> casos = {
        {"caixa cancelada ainda cancela", std::nullopt, ""},
        {"motivo digitado", QString("Cliente desistiu"), "Cliente desistiu"},
        {"mais de 80 caracteres", longo, longo.left(80)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts again with two new documents and a new window, because the previous
        // case left its document cancelled.
        f.executa("DELETE FROM PEDIDOS");
        const qint64 vizinho = doc("000002");
        const qint64 d = doc("000001");
        delete lista.data();
        abre();
        vaiPara("000001");
        TConPedVendas::definePerguntaMotivo([&](QWidget *) { return c.resposta; });
        gravador.limpa();
        gravador.responde(true);
        lista->btCancelar->click();
        EXPECT_EQ(gravador.registros(),
                  QList<Registro>({{Tipo::Confirmacao, "Confirma Cancelamento do Pedido No. 000001"},
                                   {Tipo::Informacao, kSucesso}}));
        EXPECT_EQ(local("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toString(), "Cancelado");
        EXPECT_EQ(local("SELECT MOTIVO_CANCEL FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toString(),
                  c.gravado);
        EXPECT_EQ(local("SELECT USUARIO_CAN FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toInt(), 77);
        // CANCELADO takes the date alone, at midnight, while ALTERACAO below takes the full time
        // of the same clock.
        EXPECT_EQ(local("SELECT CANCELADO FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toDateTime(),
                  QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        EXPECT_EQ(local("SELECT ALTERACAO FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toDateTime(),
                  QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        // Neither the cancelled document nor its neighbour may lose its note: the reason goes into
        // a column of its own.
        for (qint64 k : {d, vizinho})
            EXPECT_EQ(local("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", k}}).toString(),
                      k == d ? "observação de 000001" : "observação de 000002");
        // The list shows it, still on the same document, with its commands off.
        EXPECT_EQ(lista->CodigoID, d);
        EXPECT_EQ(lista->modelo()->texto(lista->dbGrid1->currentIndex().row(), ModeloPedidos::Status),
                  "Cancelado");
        EXPECT_EQ(
            lista->modelo()->texto(lista->dbGrid1->currentIndex().row(), ModeloPedidos::UsuarioCancelamento),
            "loja.modelo");
        EXPECT_FALSE(lista->btCancelar->isEnabled());
        EXPECT_FALSE(lista->btEnviar->isEnabled());
    }
}

TEST_F(ListaPedidosTest, CancelamentoRecusadoOuQueFalhaNaoMudaNada)
{
    const qint64 d = doc("000001");
    abre();
    gravador.limpa();
    // Answering no ends the command after the question, with neither a success message nor a
    // change.
    gravador.responde(false);
    lista->btCancelar->click();
    EXPECT_EQ(gravador.textos(), QStringList{"Confirma Cancelamento do Pedido No. 000001"});
    EXPECT_EQ(local("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toString(), "Digitado");

    // From here on any update of PEDIDOS in this file fails with the exception's text, which must
    // reach the user in the error message.
    f.executa("CREATE EXCEPTION E_TESTE_CANCELA 'cancelamento recusado pelo teste'");
    f.executa("CREATE TRIGGER T_TESTE_CANCELA FOR PEDIDOS BEFORE UPDATE AS BEGIN "
              "EXCEPTION E_TESTE_CANCELA; END");
    TConPedVendas::definePerguntaMotivo([](QWidget *) { return QString("motivo"); });
    gravador.limpa();
    gravador.responde(true);
    lista->btCancelar->click();
    // An assertion, because the next lines read the second entry.
    ASSERT_EQ(gravador.registros().size(), 2);
    EXPECT_EQ(gravador.registros().at(1).tipo, Tipo::Erro);
    EXPECT_TRUE(gravador.registros().at(1).texto.contains("cancelamento recusado pelo teste"));
    EXPECT_FALSE(gravador.textos().contains(kSucesso));
    EXPECT_EQ(local("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", d}}).toString(), "Digitado");
    // After the failure the grid still shows the old status and the cancel can be tried again.
    EXPECT_EQ(lista->modelo()->texto(0, ModeloPedidos::Status), "Digitado");
    EXPECT_TRUE(lista->btCancelar->isEnabled());
}

// ----------------------------------------------------------------- delete

class ExclusaoTest : public ListaPedidosTest {
protected:
    // Prepares order 57 with two items and one payment, plus a neighbour that has to survive, and
    // opens the list with 57 as the current row.
    ExclusaoTest()
    {
        // The program folder lies inside the test's own folder. It ends with a slash because
        // arquivoLog() appends to it directly.
        Globais::instancia().xPastaSistema = f.pasta() + "/programa/";
        QDir().mkpath(Globais::instancia().xPastaSistema);
        // This name has 45 characters, five more than the 40 its column in the record is padded
        // to, so the stored sample covers a name that runs over.
        f.executa(
            "UPDATE CLIENTES SET RAZAO = 'AUTO PEÇAS MODELO DISTRIBUIDORA DE PEÇAS LTDA' WHERE CLIENTE = 7");
        vizinho = doc("000058");
        // Inserted with a fixed key instead of through doc(), because the key gives the record its
        // name: logsis00000057.
        f.executa("INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO, STATUS, TIPO_PEDIDO, CLIENTE, CEP, V_PRODUTOS, "
                  "EMISSAO, OBS) VALUES (57, '000057', 'Digitado', 'V', 7, '10000', 1234.5, :E, 'some')",
                  {{"E", QDateTime(QDate(2024, 3, 10), QTime(14, 30))}});
        f.executa(
            "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO_LIQUIDO) VALUES (57, 9001, 2, 10.5)");
        f.executa(
            "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO_LIQUIDO) VALUES (57, 9002, 1.5, 3)");
        f.executa("INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS, PRAZO1) VALUES (57, 1, 30)");
        abre();
        vaiPara("000057");
    }
    // Counts the order and its dependent rows in one statement: 1 order + 2 items + 1 payment = 4
    // while nothing is deleted, and 0 once everything is gone. RDB$DATABASE is Firebird's table of
    // exactly one row.
    int linhasDe57()
    {
        return local("SELECT (SELECT COUNT(*) FROM PEDIDOS WHERE PEDIDO = 57) + "
                     "(SELECT COUNT(*) FROM PEDIDOS_ITENS WHERE PEDIDO = 57) + "
                     "(SELECT COUNT(*) FROM PAGAMENTOS WHERE PEDIDO = 57) FROM RDB$DATABASE")
            .toInt();
    }
    QString arquivoLog() const { return Globais::instancia().xPastaSistema + "log/logsis00000057"; }
    qint64 vizinho = 0;
};

TEST_F(ExclusaoTest, GravaORegistroAntesEExcluiTudo)
{
    ASSERT_EQ(linhasDe57(), 4);
    gravador.responde(true);
    lista->btExcluir->click();
    EXPECT_EQ(gravador.registros(), QList<Registro>({{Tipo::Confirmacao, "Exclui Pedido Venda No. 000057"},
                                                     {Tipo::Informacao, kSucesso}}));
    QFile gravado(arquivoLog());
    ASSERT_TRUE(gravado.open(QIODevice::ReadOnly));
    QFile esperado(QStringLiteral(QUILLMAR_DADOS_TESTE) + "/logsis00000057");
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    // Compared byte by byte with a stored sample, so column widths, encoding and line ends are
    // covered too.
    EXPECT_EQ(gravado.readAll(), esperado.readAll());
    EXPECT_EQ(linhasDe57(), 0);
    EXPECT_EQ(local("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", vizinho}}).toString(),
              "observação de 000058");
    EXPECT_EQ(codigos(), QStringList{"000058"});
    // With its row gone, the list moves to the document that remains.
    EXPECT_EQ(lista->CodigoID, vizinho);
}

TEST_F(ExclusaoTest, PastaQueNaoPodeSerCriadaNaoExcluiNada)
{
    // A file where the folder should be.
    QFile bloqueio(Globais::instancia().xPastaSistema + "log");
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    gravador.responde(true);
    lista->btExcluir->click();
    // The record is written before anything is deleted, so when its folder cannot be made the
    // command ends with all four rows in place.
    EXPECT_EQ(gravador.registros(),
              QList<Registro>(
                  {{Tipo::Confirmacao, "Exclui Pedido Venda No. 000057"},
                   {Tipo::Erro, "Não foi possível criar a pasta para os logs. Verifique suas permissões."}}));
    EXPECT_EQ(linhasDe57(), 4);
}

TEST_F(ExclusaoTest, ErroNoMeioNaoExcluiNada)
{
    // The trigger makes the delete fail at the payment, after the items have already been removed.
    f.executa("CREATE EXCEPTION E_TESTE_EXCLUI 'pagamento preso'");
    f.executa(
        "CREATE TRIGGER T_TESTE_EXCLUI FOR PAGAMENTOS BEFORE DELETE AS BEGIN EXCEPTION E_TESTE_EXCLUI; END");
    gravador.responde(true);
    lista->btExcluir->click();
    EXPECT_EQ(gravador.registros(), QList<Registro>({{Tipo::Confirmacao, "Exclui Pedido Venda No. 000057"},
                                                     {Tipo::Erro, "Ocorreu um erro ao deletar Pedido Venda"},
                                                     {Tipo::Informacao, Mensagens::kSuporte}}));
    // The items went before the payment row in the same transaction: back.
    EXPECT_EQ(linhasDe57(), 4);
    // The file is not part of the database transaction, so the record written beforehand stays
    // after the rollback.
    EXPECT_TRUE(QFile::exists(arquivoLog()));
    // A failed delete must end its transaction, or the next command on this connection would find
    // it still open.
    EXPECT_FALSE(Banco::transacaoAtiva(Banco::kConexaoLocal));
}

TEST_F(ExclusaoTest, RespostaNaoOuDocumentoAbertoNaEntradaNaoExclui)
{
    // Answering no comes before the record is written, so there is neither a deletion nor a file.
    gravador.responde(false);
    lista->btExcluir->click();
    EXPECT_EQ(linhasDe57(), 4);
    EXPECT_FALSE(QFile::exists(arquivoLog()));

    // The entry window holds 57: neither delete, send nor cancel may touch it.
    int envios = 0;
    TConPedVendas::defineEnvioPedido([&](qint64, QWidget *) {
        ++envios;
        return TConPedVendas::RespostaEnvio::Nada;
    });
    // Opens the current document, 57, in the fake entry window, whose documento() then returns 57.
    lista->alteraPedido();
    ASSERT_EQ(EntradaFalsa::criadas, 1);
    gravador.limpa();
    // Yes to everything, so what stops the three commands is the open window and not a refused
    // question.
    gravador.defineRespostaPadrao(true);
    lista->btExcluir->click();
    lista->btEnviar->click();
    lista->btCancelar->click();
    EXPECT_EQ(gravador.textos(),
              QStringList({kUmaTela, kSalvarEFechar, kUmaTela, kSalvarEFechar, kUmaTela, kSalvarEFechar}));
    EXPECT_EQ(linhasDe57(), 4);
    EXPECT_EQ(local("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = 57").toString(), "Digitado");
    EXPECT_EQ(envios, 0);

    // Another document is free.
    vaiPara("000058");
    gravador.limpa();
    lista->btEnviar->click();
    // The block goes by the document held in the entry window: 58 is sent while 57 is still open
    // there.
    EXPECT_EQ(envios, 1);
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// Calls the record's functions directly, without a window or a database.
TEST(RegistroExclusao, NomeSoDaChaveECamposVaziosOuLongos)
{
    // The key is padded with zeros to eight digits; a longer one, such as the nine digits of
    // 123456789, is written whole.
    EXPECT_EQ(ExclusaoPedido::nomeArquivo(57), "logsis00000057");
    EXPECT_EQ(ExclusaoPedido::nomeArquivo(123456789), "logsis123456789");
    ExclusaoPedido::Cabecalho c;
    c.codPedido = QString("12345678901");
    const QByteArray t = ExclusaoPedido::texto(c, {}, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    // The header's fields are padded to 10, 40, 10, 15 and 15 characters. A code of 11 is not cut,
    // so the 80 blanks of the four empty fields follow it at once and the rest of the line moves
    // by one. The date is written month first.
    EXPECT_EQ(t, QByteArray("12345678901") + QByteArray(40 + 10 + 15 + 15, ' ') + "12/31/2024 23:59:58\r\n");

    // A customer name of 60 characters and an item code of 20: written whole,
    // the next field right after them.
    const QString razao =
        QString("Auto Peças Boa Viagem Comércio de Componentes Automotivos SA").leftJustified(60, '.', true);
    c.codPedido = QString("000057");
    c.razaoCliente = razao;
    c.cep = QString("T0101");
    const std::vector<ExclusaoPedido::Item> itens = {{QString("PASTILHA-DIANTEIRA-1"), 2.0, 9.45}};
    const QByteArray longo =
        ExclusaoPedido::texto(c, itens, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    // Quantity and price take 15 characters each, with a comma for the decimals and no needless
    // zeros: 2.0 becomes 2 and 9.45 becomes 9,45. The item code of 20 characters has no blank
    // after it, and each line ends in CR LF.
    EXPECT_EQ(QString::fromUtf8(longo), QString("000057    ") + razao + QString("T0101     ") +
                                            QString(15 + 15, ' ') + "12/31/2024 23:59:58\r\n" +
                                            "PASTILHA-DIANTEIRA-1" + QString("2").leftJustified(15) +
                                            QString("9,45").leftJustified(15) + "\r\n");
}

// ----------------------------------------------------------------- include, alter, closing

TEST_F(ListaPedidosTest, UmaSoJanelaDeEntrada)
{
    const qint64 d = doc("000001");
    abre();
    lista->dbGrid1->setFocus();
    // Enter in the grid opens the current document for alteration.
    QTest::keyClick(lista->dbGrid1, Qt::Key_Return);
    ASSERT_EQ(EntradaFalsa::criadas, 1);
    // tela returns the interface, so the cast reaches the fake behind it and the data it received.
    auto *entrada = dynamic_cast<EntradaFalsa *>(tela<EntradaPedido>());
    ASSERT_NE(entrada, nullptr);
    EXPECT_EQ(entrada->recebido.incAlt, "Alt");
    EXPECT_EQ(entrada->recebido.codigoId, d);
    EXPECT_EQ(entrada->recebido.tabela, "PEDIDOS");
    EXPECT_EQ(lista->JanelasAlt, 1);
    // The counter can also be read as a Qt property, by name, without knowing the class.
    EXPECT_EQ(lista->property("JanelasAlt").toInt(), 1);
    // Not a child of the list.
    EXPECT_FALSE(lista->isAncestorOf(entrada));

    gravador.limpa();
    // Three keys but two pairs of messages: one of the keys stays silent. None of them opens a
    // second window or changes the counters.
    QTest::keyClick(lista->dbGrid1, Qt::Key_Return);
    QTest::keyClick(lista->dbGrid1, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(lista->dbGrid1, Qt::Key_F4);
    EXPECT_EQ(gravador.textos(), QStringList({kUmaTela, kSalvarEFechar, kUmaTela, kSalvarEFechar}));
    EXPECT_EQ(EntradaFalsa::criadas, 1);
    EXPECT_EQ(lista->JanelasAlt, 1);
    EXPECT_EQ(lista->JanelasInc, 0);
}

TEST_F(ListaPedidosTest, FecharComJanelaAbertaPerguntaEDeixaAEntradaViva)
{
    doc("000001");
    abre();
    lista->incluiPedido();
    ASSERT_EQ(lista->JanelasInc, 1);
    // The entry window's life is followed separately from the list's, to see which of the two is
    // destroyed.
    QPointer<QWidget> entrada = formularioAberto("IncAltPedVendas");
    ASSERT_TRUE(entrada);
    EXPECT_EQ(dynamic_cast<EntradaFalsa *>(entrada.data())->recebido.incAlt, "Inc");

    gravador.limpa();
    gravador.responde(false);
    // close() returns false when the window refuses, here because the question was answered with
    // no.
    EXPECT_FALSE(lista->close());
    EXPECT_EQ(gravador.textos(), QStringList{"Existem Janelas abertas. Deseja realmente encerrar"});
    EXPECT_TRUE(lista->isVisible());

    gravador.responde(true);
    EXPECT_TRUE(lista->close());
    // The list deletes itself through a posted event; without this call it would still exist at
    // the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lista.isNull());
    // The entry window is not a child of the list, so it stays open with whatever was typed in it.
    EXPECT_TRUE(entrada);
    EXPECT_EQ(tela<ListaPedidos>(), nullptr);
}

TEST_F(ListaPedidosTest, EnvioChamaOGanchoEReleNaMesmaLinha)
{
    doc("000001");
    const qint64 d = doc("000002");
    doc("000003");
    abre();
    vaiPara("000002");
    // Unset: nothing at all.
    gravador.limpa();
    // Without a hook the button does nothing, not even give a message.
    lista->btEnviar->click();
    EXPECT_TRUE(gravador.registros().isEmpty());

    // The hook changes the row itself and answers Enviado; the list then reads again and must come
    // back to the same document, now with its new status and the send button off.
    TConPedVendas::defineEnvioPedido([&](qint64 pedido, QWidget *) {
        f.executa("UPDATE PEDIDOS SET STATUS = 'Enviado' WHERE PEDIDO = :P", {{"P", pedido}});
        return TConPedVendas::RespostaEnvio::Enviado;
    });
    lista->btEnviar->click();
    EXPECT_EQ(lista->CodigoID, d);
    EXPECT_EQ(lista->modelo()->texto(lista->dbGrid1->currentIndex().row(), ModeloPedidos::Status), "Enviado");
    EXPECT_FALSE(lista->btEnviar->isEnabled());

    // The e-mail re-reads on the same row too.
    vaiPara("000001");
    // This hook returns nothing, so the list reads again whatever the outcome was.
    TConPedVendas::defineEnvioEmail([&](qint64 pedido, QWidget *) {
        f.executa("UPDATE PEDIDOS SET EMAIL_ENVIADO = 'T' WHERE PEDIDO = :P", {{"P", pedido}});
    });
    const qint64 primeiro = lista->CodigoID;
    lista->acEnviarEmail->trigger();
    EXPECT_EQ(lista->CodigoID, primeiro);
    EXPECT_EQ(lista->modelo()
                  ->index(lista->dbGrid1->currentIndex().row(), ModeloPedidos::EmailEnviadoGrid)
                  .data(Qt::CheckStateRole)
                  .toInt(),
              Qt::Checked);
    // A filter change closed the list: nothing to mail.
    QTest::keyClicks(lista->edCodigoI, "9");
    gravador.limpa();
    lista->acEnviarEmail->trigger();
    // Without the final full stop: this is the text for a command without a list, while a search
    // that finds nothing ends its message with one.
    EXPECT_EQ(gravador.textos(), QStringList{"Nenhum registro localizado"});
    lista->edCodigoI->clear();
    lista->lbCtrlLClick();

    vaiPara("000003");
    // AbrirAlteracao makes the list open the document for alteration instead of reading it again.
    TConPedVendas::defineEnvioPedido(
        [](qint64, QWidget *) { return TConPedVendas::RespostaEnvio::AbrirAlteracao; });
    lista->acEnviarPedido->trigger();
    auto *entrada = dynamic_cast<EntradaFalsa *>(tela<EntradaPedido>());
    ASSERT_NE(entrada, nullptr);
    EXPECT_EQ(entrada->recebido.incAlt, "Alt");
    EXPECT_EQ(entrada->recebido.codigoId, lista->CodigoID);
}

TEST_F(ListaPedidosTest, ImprimirSemListaAvisaEVoltaAoCodigo)
{
    doc("000001");
    abre();
    lista->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lista));
    QTest::keyClicks(lista->edCodigoI, "X");
    for (auto tecla : {Qt::Key_P, Qt::Key_V}) {
        // The focus is moved away first, so finding it in the code field afterwards shows that the
        // command put it there.
        lista->dbGrid1->setFocus();
        gravador.limpa();
        QTest::keyClick(lista->edCodigoF, tecla, Qt::ControlModifier);
        EXPECT_EQ(gravador.textos(), QStringList{"Nenhum registro localizado"});
        EXPECT_TRUE(lista->edCodigoI->hasFocus());
    }
}

TEST_F(ListaPedidosTest, LinhaPorChaveTrazOsCamposQueAEntradaLe)
{
    // The other columns come from doc(): client 7, representative 5 and carrier 41, whose names
    // the expected texts below show.
    const qint64 d = doc("000001", "Digitado", {{"PLANO_CONTA", 3}});
    abre();
    const auto l = lista->linhaPorChave(d);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->value("COD_CLIENTE").toString(), "000077");
    EXPECT_EQ(l->value("CLIENTEGRID").toString(), "000077 - AUTO PECAS MODELO LTDA");
    EXPECT_EQ(l->value("REPRESENTANTEGRID").toString(), "005 - JOAO REPRESENTANTE");
    EXPECT_EQ(l->value("TRANSPORTADORAGRID").toString(), "12 - RAPIDO SUL");
    EXPECT_EQ(l->value("PLANO_CONTA").toInt(), 3);
    // A key without a document gives an empty result, so the caller has to test it before reading
    // a field.
    EXPECT_FALSE(lista->linhaPorChave(d + 1000));
}

TEST_F(ListaPedidosTest, AlteracaoAbreAEntradaDeVerdadeQueDevolveOContadorAoFechar)
{
    const qint64 d = doc("000002");
    f.item(d, 9001, 10);
    doc("000001");
    // Replaces the fake entry window registered by the fixture with the real one.
    registraTelasPedidos();
    abre();
    vaiPara("000002");
    lista->btAlterar->click();
    QPointer<TIncAltPedVendas> form = dynamic_cast<TIncAltPedVendas *>(tela<EntradaPedido>());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->IncAlt, "Alt");
    EXPECT_EQ(form->CodigoID, d);
    EXPECT_EQ(form->findChild<QLineEdit *>("edCodigo")->text(), "000002");
    EXPECT_EQ(lista->JanelasAlt, 1);
    // Meanwhile another row became current; closing re-reads on the document.
    vaiPara("000001");
    EXPECT_TRUE(form->close());
    // Carries out the deferred delete, so that the next check sees the form gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(lista->JanelasAlt, 0);
    // The list returns to the document that was edited, not to 000001, which was current when the
    // form closed.
    EXPECT_EQ(lista->CodigoID, d);
}

TEST_F(ListaPedidosTest, TeclasDaLista)
{
    const qint64 d = doc("000001");
    abre();
    lista->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lista));
    ASSERT_TRUE(lista->dbGrid1->hasFocus());

    // Ctrl+E deletes only from the grid.
    gravador.responde(false);
    QTest::keyClick(lista->edCodigoF, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(gravador.registros().isEmpty());
    QTest::keyClick(lista->dbGrid1, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(gravador.textos(), QStringList{"Exclui Pedido Venda No. 000001"});

    // Ctrl+L only after a filter change; Page Down searches from the filters.
    gravador.limpa();
    // The code changes in the file alone, so the grid tells whether a search ran: 000001 means it
    // did not and 000009 means it did.
    f.executa("UPDATE PEDIDOS SET COD_PEDIDO = '000009' WHERE PEDIDO = :P", {{"P", d}});
    QTest::keyClick(lista->dbGrid1, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(codigos(), QStringList{"000001"});
    lista->edCodigoI->setFocus();
    QTest::keyClicks(lista->edCodigoI, "9");
    QTest::keyClick(lista->edCodigoI, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(codigos(), QStringList{"000009"});
    // With a second 9 typed the filter matches no document, so the message shows that Page Down
    // searched.
    QTest::keyClicks(lista->edCodigoI, "9");
    lista->edCodigoI->setFocus();
    QTest::keyClick(lista->edCodigoI, Qt::Key_PageDown);
    EXPECT_EQ(gravador.textos(), QStringList{"Nenhum registro localizado."});

    // Enter outside the grid goes to the next field.
    lista->edCodigoI->setFocus();
    QTest::keyClick(lista->edCodigoI, Qt::Key_Return);
    EXPECT_TRUE(lista->edCodigoF->hasFocus());

    // A double-click on "Ordem" shows the hidden keys.
    ASSERT_TRUE(lista->dbGrid1->isColumnHidden(ModeloPedidos::Pedido));
    QTest::mouseDClick(lista->lbOrdem, Qt::LeftButton);
    EXPECT_FALSE(lista->dbGrid1->isColumnHidden(ModeloPedidos::Pedido));
    EXPECT_FALSE(lista->dbGrid1->isColumnHidden(ModeloPedidos::PedidoSrv));

    // Escape closes the window from a filter field too.
    QTest::keyClick(lista->edCodigoF, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lista.isNull());
}

// Enter walks the filters in the order the screen shows them, then reaches
// the first button.
TEST_F(ListaPedidosTest, EnterPercorreOsFiltrosNaOrdemDaTela)
{
    abre();
    const QList<QWidget *> ordem = {lista->edCodigoI,     lista->edCodigoF, lista->meEmissaoI,
                                    lista->meEmissaoF,    lista->cbStatus,  lista->cbOrdem,
                                    lista->btIncluiPedido};
    ordem.first()->setFocus();
    for (int i = 1; i < ordem.size(); ++i) {
        // The key goes to the widget holding the focus inside the list's window, so each step
        // starts where the previous one really ended.
        QTest::keyClick(lista->focusWidget(), Qt::Key_Return);
        ASSERT_NE(lista->focusWidget(), nullptr);
        EXPECT_EQ(lista->focusWidget()->objectName(), ordem[i]->objectName());
    }
    EXPECT_EQ(gravador.textos(), QStringList{"Nenhum registro localizado."}); // the opening search
}

// Enter on a focused button presses it (a button in a plain window takes only
// Space); re-reading on a document after a save leaves the window order alone.
TEST_F(ListaPedidosTest, EnterNoBotaoEReleituraSemVirParaAFrente)
{
    const qint64 d = doc("000001");
    abre();
    ASSERT_TRUE(lista->btAlterar->isEnabled());
    lista->btAlterar->setFocus();
    QTest::keyClick(lista->btAlterar, Qt::Key_Return);
    EXPECT_EQ(EntradaFalsa::criadas, 1);
    ASSERT_TRUE(tela<EntradaPedido>());
    EXPECT_EQ(tela<EntradaPedido>()->documento(), d);
    // Closes the opening part of the test, so that no entry window stands in the way of the focus
    // checks that follow.
    delete formularioAberto("IncAltPedVendas");
    EXPECT_TRUE(gravador.registros().isEmpty());

    QWidget pedido;
    pedido.setObjectName("TesteJanelaDoPedido");
    pedido.show();
    pedido.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pedido));
    // Called from outside the list, with the key it should return to, while another window is
    // active.
    lista->atualizaNaChave(d);
    // Lets a pending activation take effect, so the list could not come forward unnoticed after
    // the checks.
    QApplication::processEvents();
    EXPECT_TRUE(pedido.isActiveWindow());
    EXPECT_FALSE(lista->isActiveWindow());
    EXPECT_EQ(lista->CodigoID, d);
}

TEST_F(ListaPedidosTest, TituloOrdenaAsLinhasCarregadasEAlternaODirecao)
{
    // Carriers 43 and 44 share the code 12, so the name decides between them. By bare character
    // codes LÂMPADAS would come after LUBRIFICANTES, since the code of Â is higher than that of U.
    f.executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (43, '12', "
              "'LÂMPADAS')");
    f.executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (44, '12', "
              "'LUBRIFICANTES')");
    doc("000001", "Digitado", {{"TRANSPORTADORA", 44}});
    doc("000002", "Digitado", {{"TRANSPORTADORA", 43}});
    doc("000003", "Digitado", {{"TRANSPORTADORA", 42}});
    abre();
    const int coluna = ModeloPedidos::TransportadoraGrid;
    const auto transportadoras = [&] {
        QStringList r;
        for (int i = 0; i < lista->modelo()->rowCount(); ++i)
            r << lista->modelo()->texto(i, coluna);
        return r;
    };
    // A real mouse click, five pixels inside the column's title; the second click is simulated by
    // emitting the header's signal.
    QTest::mouseClick(lista->dbGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(lista->dbGrid1->horizontalHeader()->sectionViewportPosition(coluna) + 5, 5));
    const QStringList crescente = {"12 - LÂMPADAS", "12 - LUBRIFICANTES", "30 - EXPRESSO NORTE"};
    EXPECT_EQ(transportadoras(), crescente);
    // The same title again turns the order round.
    lista->dbGrid1->horizontalHeader()->sectionClicked(coluna);
    EXPECT_EQ(transportadoras(), QStringList(crescente.rbegin(), crescente.rend()));
    // A refresh keeps the order the title chose.
    lista->lbCtrlLClick();
    EXPECT_EQ(transportadoras(), QStringList(crescente.rbegin(), crescente.rend()));
}

// The status line under the list: what the search found, or that it found nothing.
TEST_F(ListaPedidosTest, LinhaDeSituacaoDepoisDaBusca)
{
    doc("000001");
    doc("000002");
    doc("000003");
    abre();
    auto *situacao = lista->findChild<QLabel *>("lbSituacao");
    ASSERT_TRUE(situacao);
    // The count picks the word: 3 pedidos here, 1 pedido after the narrower search.
    EXPECT_EQ(situacao->text(), "Busca concluída: 3 pedidos");
    lista->edCodigoI->setText("000002");
    lista->lbCtrlLClick();
    EXPECT_EQ(situacao->text(), "Busca concluída: 1 pedido");
    // A changed filter closes the list: the line says nothing of it any more.
    QTest::keyClicks(lista->edCodigoI, "9");
    EXPECT_EQ(situacao->text(), QString());
    gravador.limpa();
    lista->lbCtrlLClick();
    EXPECT_EQ(situacao->text(), "Nenhum registro encontrado");
    EXPECT_TRUE(situacao->isVisible());
    // The message appears as well as the line; the one does not replace the other.
    EXPECT_EQ(gravador.textos(), QStringList{"Nenhum registro localizado."});
}

// Enough documents for the search to go on in slices after it returns.
class ListaLongaTest : public ListaPedidosTest {
protected:
    static constexpr int kDocumentos = 3000;
    // Sorting by total turns the opening order upside down: the newest code, 003000, comes first
    // at opening, and 000001 with the smallest total comes first after the sort.
    ListaLongaTest()
    {
        // 000001 .. 003000, the total growing with the number.
        f.executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                                 "  WHILE (I <= %1) DO BEGIN"
                                 "    INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO, STATUS, TIPO_PEDIDO, CLIENTE,"
                                 "                         EMISSAO, V_PRODUTOS)"
                                 "    VALUES (:I, LPAD(:I, 6, '0'), 'Digitado', 'V', 7,"
                                 "            '2024-03-12', :I * 10);"
                                 "    I = I + 1;"
                                 "  END "
                                 "END")
                      .arg(kDocumentos));
    }
    QString situacao() const { return lista->findChild<QLabel *>("lbSituacao")->text(); }
    bool esperaCarga() const
    {
        // Waiting runs the event loop, which the remaining slices need in order to load; it gives
        // up after 60 seconds.
        return QTest::qWaitFor([this] { return !lista->modelo()->carregando(); }, 60000);
    }
    // Code of the current row, read from the grid and not from the list's Codigo.
    QString atual() const
    {
        return lista->modelo()->texto(lista->dbGrid1->currentIndex().row(), ModeloPedidos::CodPedido);
    }
};

TEST_F(ListaLongaTest, TituloDuranteACargaOrdenaAoFimEALinhaDizIsso)
{
    abre(); // the search runs as the window shows
    // The test has not run the event loop since the window was shown, so the load is still at its
    // first slice of 60 rows.
    ASSERT_TRUE(lista->modelo()->carregando());
    EXPECT_EQ(lista->modelo()->rowCount(), ModeloLista::kPrimeirasLinhas);
    EXPECT_EQ(situacao(), "Carregando... 60 pedidos lidos");
    EXPECT_EQ(codigos().first(), "003000");
    // Emitted directly, so no further slice arrives before the next checks. The sort is noted and
    // waits for the last row.
    lista->dbGrid1->horizontalHeader()->sectionClicked(ModeloPedidos::VProdutos);
    EXPECT_EQ(situacao(), "Carregando... 60 pedidos lidos (a ordenação por Total Venda será feita ao fim da "
                          "carga)");
    EXPECT_EQ(codigos().first(), "003000"); // nothing moved yet
    ASSERT_TRUE(esperaCarga());
    EXPECT_EQ(situacao(), QStringLiteral("Busca concluída: %1 pedidos").arg(kDocumentos));
    const QStringList lidos = codigos();
    ASSERT_EQ(lidos.size(), kDocumentos);
    EXPECT_EQ(lidos.first(), "000001");
    EXPECT_EQ(lidos.last(), "003000");
    // The current row followed its document through the sort.
    EXPECT_EQ(atual(), "003000");
}

// A refresh after a command comes back on the same document, also when it
// lies past the first screenful of the new search.
TEST_F(ListaLongaTest, RecargaVoltaAoMesmoDocumentoAlemDaPrimeiraTela)
{
    abre();
    ASSERT_TRUE(esperaCarga());
    vaiPara("000100"); // row 2900 in the list's order
    TConPedVendas::definePerguntaMotivo([](QWidget *) { return QString("Cliente desistiu"); });
    gravador.responde(true);
    // The cancel reads the list again, and row 2900 lies far beyond the first 60. The check
    // follows without waiting, so the list must have reached that row by the time the click
    // returns.
    lista->btCancelar->click();
    EXPECT_EQ(atual(), "000100");
    EXPECT_EQ(lista->modelo()->texto(lista->dbGrid1->currentIndex().row(), ModeloPedidos::Status),
              "Cancelado");
    EXPECT_EQ(lista->Codigo, "000100");
}

TEST_F(ListaPedidosTest, RegistradaAbreComoAListaDePedidosEPesquisa)
{
    doc("000001");
    registraTelasConsultaPedidos();
    principal = std::make_unique<QWidget>();
    lista = qobject_cast<TConPedVendas *>(abreFormulario("ConPedVendas", principal.get()));
    // The registration is static and is taken back before the first assertion, so a failure cannot
    // leave it to other tests.
    registraFormulario("ConPedVendas", {});
    ASSERT_TRUE(lista);
    // The window must be found through its interface as well, since other screens look it up that
    // way.
    EXPECT_EQ(tela<ListaPedidos>(), static_cast<ListaPedidos *>(lista.data()));
    EXPECT_EQ(lista->windowTitle(), "Pedidos");
    EXPECT_EQ(lista->pos(), QPoint(0, 0));
    EXPECT_EQ(codigos(), QStringList{"000001"});
    // The main window's F4 resets the counters by name.
    lista->JanelasInc = 2;
    // Writing the property by name changes the same counter that the list uses.
    lista->setProperty("JanelasInc", 0);
    EXPECT_EQ(lista->JanelasInc, 0);
}

// ----------------------------------------------------------------- "Comprar"

TEST_F(ListaComServidorTest, ComprarConfereInternetEIdadeDoCatalogo)
{
    // Leaves one row on the server, with a limit of three days for the age of the catalogue.
    f.noServidor("DELETE FROM CONTROLE");
    f.noServidor("INSERT INTO CONTROLE (CT_EMPRESA, CT_DIAS_ATUALIZACAO) VALUES ('DUNAVEL LTDA', 3)");
    abre();

    bool conectado = false;
    // Captured by reference, so the connection comes back below without setting another hook.
    TConPedVendas::defineVerificaInternet([&] { return conectado; });
    gravador.limpa();
    lista->btIncluiPedido->click();
    EXPECT_EQ(gravador.textos(), QStringList({"Conexão com Internet Inexistente",
                                              "Necessário conexão com Internet para prosseguir"}));
    EXPECT_EQ(EntradaFalsa::criadas, 0);

    conectado = true;
    struct Caso {
        const char *nome;
        int diasAtras; // -1: never downloaded
        bool baixa;
    };
    // With the limit of three days, two days old opens the entry at once, four days old downloads
    // first, and a catalogue never downloaded counts as too old.
    for (const Caso &c :
         {Caso{"em dia", 2, false}, Caso{"velho", 4, true}, Caso{"nunca baixado", -1, true}}) {
        SCOPED_TRACE(c.nome);
        // The age is counted back from the real current time, not from the fixed clock of the
        // fixture. A negative value stores a typed null.
        f.executa("UPDATE PARAMETROS SET ATUALIZACAO = :A",
                  {{"A", c.diasAtras < 0 ? QVariant(QMetaType(QMetaType::QDateTime))
                                         : QVariant(QDateTime::currentDateTime().addDays(-c.diasAtras))}});
        // Counters and windows are cleared in each round; an entry window left over from the case
        // before would block the next one.
        EntradaFalsa::criadas = 0;
        BaseFalsa::execucoes = 0;
        lista->JanelasInc = 0;
        gravador.limpa();
        lista->btIncluiPedido->click();
        EXPECT_EQ(gravador.textos(),
                  c.baixa ? QStringList{"Necessário fazer atualização do cadastro"} : QStringList{});
        EXPECT_EQ(BaseFalsa::execucoes, c.baixa ? 1 : 0);
        // In each of the three cases the entry window opens in the end, after the download where
        // one was due.
        EXPECT_EQ(EntradaFalsa::criadas, 1);
        EXPECT_EQ(lista->JanelasInc, 1);
        if (QWidget *w = formularioAberto("IncAltPedVendas"))
            delete w;
        if (QWidget *w = formularioAberto("IncAltGeraBaseDados"))
            delete w;
    }

    // A download window already open comes forward and nothing else happens.
    f.executa("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime().addDays(-10)}});
    // Opened here and not by the list, so its run count stays at zero unless the list starts it.
    auto *base = new BaseFalsa(nullptr);
    base->show();
    EntradaFalsa::criadas = 0;
    BaseFalsa::execucoes = 0;
    gravador.limpa();
    lista->btIncluiPedido->click();
    EXPECT_EQ(gravador.textos(), QStringList{"Necessário fazer atualização do cadastro"});
    EXPECT_EQ(BaseFalsa::execucoes, 0);
    EXPECT_EQ(EntradaFalsa::criadas, 0);
}

TEST_F(ListaComServidorTest, ComprarSemServidorParaComASuaMensagem)
{
    abre();
    // Points the server connection at a file that does not exist, after the list has opened on the
    // local one.
    Banco::mudaLocalizacao(Banco::kConexaoServidor, "127.0.0.1:/nao/existe/servidor.fdb");
    gravador.limpa();
    lista->btIncluiPedido->click();
    EXPECT_EQ(gravador.textos(), QStringList({"Verificação dos dias de Atualização não concluída",
                                              Mensagens::kSuporteSemPonto}));
    // When the age of the catalogue cannot be checked the order is not opened, just as without a
    // connection.
    EXPECT_EQ(EntradaFalsa::criadas, 0);
}

} // namespace
