#include "orders/IncAltPedVendas_f.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Formularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

bool espera(const std::function<bool()> &condicao, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void liberaFechados()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form opened the way the registry opens it: freed when it closes.
class Tela {
public:
    explicit Tela(ListaPedidosTeste &lista)
        : m_lista(lista)
    {
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->defineIntervaloGravacaoAutomatica(30);
        form->show();
        form->activateWindow();
        espera([this] { return form && form->isActiveWindow(); }, 2000);
    }
    ~Tela()
    {
        if (form)
            delete form.data();
    }
    template <class T>
    T *filho(const char *nome) const
    {
        return form->findChild<T *>(QString::fromLatin1(nome));
    }
    bool fecha()
    {
        const bool fechou = form->close();
        liberaFechados();
        return fechou;
    }
    QPointer<TIncAltPedVendas> form;

private:
    ListaPedidosTeste &m_lista;
};

class PedidoTela : public ::testing::Test {
protected:
    void SetUp() override { lista.show(); }
    void TearDown() override
    {
        TIncAltPedVendas::defineGeraPdfPedido({});
        TIncAltPedVendas::defineEnviaPedido({});
    }

    qint64 pedidoGravado(const QString &codigo, const QString &status)
    {
        const qint64 id = f.novoPedido(codigo);
        f.executa("UPDATE PEDIDOS SET STATUS = :S, TIPO_PEDIDO = 'V', CLIENTE = 7, REPRESENTANTE = 5, "
                  "TRANSPORTADORA = 41, CEP = '10000', TIPO_FRETE = 'FOB', OBS = 'obs antiga', AVISTA = 'T', "
                  "DESCONTO_AVISTA = 3.5, "
                  "EMISSAO = :E WHERE PEDIDO = :P",
                  {{"S", status}, {"E", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}, {"P", id}});
        f.executa("INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS, PRAZO1) VALUES (:P, 1, 30)", {{"P", id}});
        f.item(id);
        return id;
    }
    void abreAlteracao(qint64 id)
    {
        lista.a.incAlt = "Alt";
        lista.a.codigoId = id;
    }
    QVariant versao(const QString &tabela, qint64 id)
    {
        return f.valor("SELECT MAX(RDB$RECORD_VERSION) FROM " + tabela + " WHERE PEDIDO = :P", {{"P", id}});
    }
    int conta(const QString &tabela, qint64 id)
    {
        return f.valor("SELECT COUNT(*) FROM " + tabela + " WHERE PEDIDO = :P", {{"P", id}}).toInt();
    }

    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
};

TEST_F(PedidoTela, NovoPedidoFechadoVazioNaoDeixaLinha)
{
    Tela t(lista);
    const qint64 id = t.form->CodigoID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(t.filho<QLineEdit>("edCodigo")->text(), "1");
    EXPECT_EQ(conta("PEDIDOS", id), 1);
    EXPECT_EQ(t.filho<QComboBox>("cbCli")->currentText(), "AUTO PECAS MODELO LTDA");
    // The customer names carrier "12"; the order keeps that carrier's key.
    EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, 41);
    EXPECT_FALSE(t.filho<QPushButton>("btIncluiPedido")->isEnabled());
    // "Adicionar" waits for a product code.
    EXPECT_FALSE(t.filho<QPushButton>("btnAdicionar")->isEnabled());
    t.filho<QLineEdit>("edProInicial")->setText("X1");
    EXPECT_TRUE(t.filho<QPushButton>("btnAdicionar")->isEnabled());
    t.filho<QLineEdit>("edProInicial")->clear();
    lista.inc = 1;
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(conta("PEDIDOS", id), 0);
    EXPECT_EQ(lista.inc, 0);
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// An item added (header and payment row saved) and deleted again: closing
// leaves no trace of the order.
TEST_F(PedidoTela, ItemIncluidoEExcluidoNaoDeixaNada)
{
    Tela t(lista);
    const qint64 id = t.form->CodigoID;
    f.item(id);
    t.form->recarregaItens();
    QTest::keyClicks(t.filho<QPlainTextEdit>("mmObservacao"), "ligar antes");
    ASSERT_TRUE(espera([&] { return conta("PAGAMENTOS", id) == 1; }));
    f.executa("DELETE FROM PEDIDOS_ITENS WHERE PEDIDO = :P", {{"P", id}});
    t.form->recarregaItens();
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(conta("PEDIDOS", id), 0);
    EXPECT_EQ(conta("PAGAMENTOS", id), 0);
    EXPECT_EQ(conta("PEDIDOS_ITENS", id), 0);
}

// The observation typed after the last item is saved before the PDF is asked
// for, and the PDF is asked for the order that was on screen.
TEST_F(PedidoTela, NovoPedidoComItensGravaAntesDoPdf)
{
    QString obsNoPdf;
    qint64 pedidoPdf = 0;
    QString codigoPdf, tipoPdf;
    TIncAltPedVendas::defineGeraPdfPedido([&](qint64 pedido, const QString &codigo, const QString &tipo) {
        pedidoPdf = pedido;
        codigoPdf = codigo;
        tipoPdf = tipo;
        obsNoPdf = f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", pedido}}).toString();
    });
    f.executa("DELETE FROM PRODUTOS"); // nothing for the save's price refresh to ask the server
    Tela t(lista);
    const qint64 id = t.form->CodigoID;
    f.item(id);
    t.form->recarregaItens();
    t.filho<QCheckBox>("chbComplemento")->click();
    t.form->defineIntervaloGravacaoAutomatica(60000);
    QTest::keyClicks(t.filho<QPlainTextEdit>("mmObservacao"), "entregar sexta");
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "Digitado");
    EXPECT_EQ(f.valor("SELECT TIPO_PEDIDO FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "V");
    EXPECT_EQ(obsNoPdf, "entregar sexta");
    EXPECT_EQ(pedidoPdf, id);
    EXPECT_EQ(codigoPdf, "1");
    EXPECT_EQ(tipoPdf, "Complemento");
    EXPECT_EQ(conta("PAGAMENTOS", id), 1);
    // Closing runs the save command: its success message, no upload offer.
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Operação executada com sucesso!"}}));
}

TEST_F(PedidoTela, PedidoAlteradoGravaAoFechar)
{
    const qint64 id = pedidoGravado("5", "Digitado");
    abreAlteracao(id);
    lista.alt = 1;
    Tela t(lista);
    EXPECT_EQ(t.form->CodigoID, id);
    EXPECT_EQ(t.filho<QLineEdit>("edCodigo")->text(), "5");
    EXPECT_EQ(t.filho<QComboBox>("cbFrete")->currentText(), "FOB");
    EXPECT_EQ(t.form->Item, 1);
    EXPECT_EQ(t.filho<QComboBox>("cbPrazos")->currentText(), "030");
    EXPECT_EQ(t.filho<QLineEdit>("edPrazo1")->text(), "30");
    auto *obs = t.filho<QPlainTextEdit>("mmObservacao");
    EXPECT_EQ(obs->toPlainText(), "obs antiga");
    t.form->defineIntervaloGravacaoAutomatica(60000);
    obs->selectAll();
    QTest::keyClicks(obs, "obs nova");
    EXPECT_TRUE(t.fecha());
    const QVariantMap k{{"P", id}};
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "obs nova");
    EXPECT_TRUE(f.valor("SELECT ALTERACAO FROM PEDIDOS WHERE PEDIDO = :P", k).toDateTime().isValid());
    EXPECT_EQ(f.valor("SELECT USUARIO_ALT FROM PEDIDOS WHERE PEDIDO = :P", k).toInt(), 77);
    // Loading a cash order keeps its stored terms and discount.
    EXPECT_EQ(f.valor("SELECT PRAZO1 FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 30);
    EXPECT_EQ(f.valor("SELECT AVISTA FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "T");
    EXPECT_DOUBLE_EQ(f.valor("SELECT DESCONTO_AVISTA FROM PEDIDOS WHERE PEDIDO = :P", k).toDouble(), 3.5);
    EXPECT_EQ(lista.alt, 0);
    EXPECT_EQ(lista.atualizacoes, QList<qint64>{id});
}

// Opening and closing an order without touching it writes nothing; neither
// does closing a sent order after a change.
TEST_F(PedidoTela, SoAbrirOuEnviadoNaoRegrava)
{
    for (const char *status : {"Digitado", "Enviado", "Faturado", "Cancelado"}) {
        SCOPED_TRACE(status);
        const qint64 id = pedidoGravado(QString::number(qHash(QString(status)) % 1000), status);
        const QVariant antesPedido = versao("PEDIDOS", id);
        const QVariant antesPagamento = versao("PAGAMENTOS", id);
        abreAlteracao(id);
        Tela t(lista);
        if (QString(status) == "Enviado")
            QTest::keyClicks(t.filho<QPlainTextEdit>("mmObservacao"), " mudou");
        EXPECT_TRUE(t.fecha());
        EXPECT_EQ(versao("PEDIDOS", id), antesPedido);
        EXPECT_EQ(versao("PAGAMENTOS", id), antesPagamento);
        EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "obs antiga");
    }
}

// The list may stand on another order by now: only the one on screen changes.
TEST_F(PedidoTela, AtivarMudaSoOPedidoNaTela)
{
    const qint64 naTela = pedidoGravado("5", "Cancelado");
    const qint64 outro = pedidoGravado("6", "Cancelado");
    f.executa("UPDATE PEDIDOS SET MOTIVO_CANCEL = 'desistiu', CANCELADO = :C",
              {{"C", QDateTime(QDate(2026, 4, 2), QTime(9, 0))}});
    abreAlteracao(naTela);
    Tela t(lista);
    lista.a.codigoId = outro;
    gravador.responde(true);
    QTest::keyClick(t.form, Qt::Key_A, Qt::ControlModifier);
    liberaFechados();
    EXPECT_FALSE(t.form);
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", naTela}}).toString(),
              "Liberado");
    EXPECT_TRUE(f.valor("SELECT MOTIVO_CANCEL FROM PEDIDOS WHERE PEDIDO = :P", {{"P", naTela}}).isNull());
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", outro}}).toString(),
              "Cancelado");
    EXPECT_EQ(f.valor("SELECT MOTIVO_CANCEL FROM PEDIDOS WHERE PEDIDO = :P", {{"P", outro}}).toString(),
              "desistiu");
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{{Tipo::Confirmacao, "Confirma alteração do Status 'Cancelado' p/ 'Liberado'"},
                               {Tipo::Informacao, "Operação executada com sucesso!"}}));
    EXPECT_TRUE(lista.atualizacoes.contains(naTela));
}

TEST_F(PedidoTela, AtivarSoParaCancelado)
{
    const qint64 id = pedidoGravado("5", "Digitado");
    abreAlteracao(id);
    Tela t(lista);
    QTest::keyClick(t.form, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(t.form);
    EXPECT_TRUE(gravador.registros().isEmpty());
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "Digitado");
}

// A lower-case code among type "V" orders makes the numbering fail: no order
// is started and nothing can be added or saved.
TEST_F(PedidoTela, NumeracaoFalhaNaoComecaPedido)
{
    pedidoGravado("12k", "Digitado");
    const int antes = f.valor("SELECT COUNT(*) FROM PEDIDOS").toInt();
    Tela t(lista);
    EXPECT_EQ(t.form->CodigoID, 0);
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PEDIDOS").toInt(), antes);
    EXPECT_FALSE(t.filho<QPushButton>("btnAdicionar")->isEnabled());
    EXPECT_FALSE(t.filho<QPushButton>("btIncluiPedido")->isEnabled());
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{{Tipo::Erro, "Ocorreu um erro ao verificar o Maior Código."},
                               {Tipo::Informacao, Mensagens::kSuporte}}));
    gravador.limpa();
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PEDIDOS").toInt(), antes);
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// A program killed with an empty new order open left a row holding only a
// code; the next order takes that number again and saves.
TEST_F(PedidoTela, PedidoAbandonadoNaoBloqueiaONumero)
{
    pedidoGravado("1", "Digitado");
    const qint64 abandonado = f.novoPedido("2");
    f.executa("INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS) VALUES (:P, 1)", {{"P", abandonado}});
    Tela t(lista);
    EXPECT_EQ(conta("PEDIDOS", abandonado), 0);
    EXPECT_EQ(conta("PAGAMENTOS", abandonado), 0);
    EXPECT_EQ(t.filho<QLineEdit>("edCodigo")->text(), "2");
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PEDIDOS WHERE COD_PEDIDO = '2'").toInt(), 1);
}

// The program ends while the form is open (its owner dies without closing
// it): the closing rules still run.
TEST_F(PedidoTela, FimDoProgramaAplicaRegrasDeFechamento)
{
    auto *dono = new QWidget;
    auto *form = new TIncAltPedVendas(dono);
    form->show();
    const qint64 vazio = form->CodigoID;
    ASSERT_GT(vazio, 0);
    delete dono;
    EXPECT_EQ(conta("PEDIDOS", vazio), 0);
}

TEST_F(PedidoTela, CodigoFaturamentoInvalidoAvisaUmaVez)
{
    Globais::instancia().xCodFat = "12345";
    Tela t(lista);
    EXPECT_GT(t.form->CodigoID, 0);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Codigo inválido"}}));
    EXPECT_FALSE(t.filho<QPushButton>("btnAdicionar")->isEnabled());
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(gravador.registros().size(), 1);
}

TEST_F(PedidoTela, GravacaoAutomaticaGuardaOQueFoiDigitado)
{
    Tela t(lista);
    const qint64 id = t.form->CodigoID;
    f.item(id);
    t.form->recarregaItens();
    QTest::keyClicks(t.filho<QPlainTextEdit>("mmObservacao"), "portao azul");
    // Committed: a connection of its own (a restarted program) reads it.
    const auto obsDeFora = [&] {
        const QString conexao = "verifica-autosave";
        Banco::configuraConexao(conexao, f.arquivo(), AmbienteTeste::kUsuarioLocal,
                                AmbienteTeste::kSenhaLocal);
        Banco::abre(conexao);
        QString obs;
        {
            Banco::Consulta q(conexao);
            q.sql({"SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P"});
            q.param("P", id);
            q.abre();
            obs = q.eof() ? QString() : q.textoBlob("OBS");
            q.fecha();
        }
        Banco::removeConexao(conexao);
        return obs;
    };
    ASSERT_TRUE(espera([&] { return obsDeFora() == "portao azul"; }));
    EXPECT_FALSE(Banco::transacaoAtiva(Banco::kConexaoLocal));
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "Digitado");
    EXPECT_TRUE(gravador.registros().isEmpty());
    // A commit reaches the disk before the call returns.
    EXPECT_EQ(f.valor("SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(), 1);
}

struct CasoCliente {
    const char *nome;
    const char *codigo;
    bool encontrado;
    bool clienteNovo;
    const char *mensagem;
};

// The customer handed over by the pickers and the receivables list.
TEST_F(PedidoTela, ClienteEntregueAoPedido)
{
    f.executa("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, TRANSPORTADORA) VALUES (8, '000000', "
              "'CLIENTE NOVO', 30)");
    const CasoCliente casos[] = {
        {"registrado", "000077", true, false, ""},
        {"novo abre o quadro", "000000", true, true, ""},
        {"inexistente", "999", false, false, "Cliente não encontrado."},
    };
    for (const CasoCliente &caso : casos) {
        SCOPED_TRACE(caso.nome);
        gravador.limpa();
        Tela t(lista);
        t.form->defineCliente(caso.codigo);
        EXPECT_EQ(t.form->cabecalhoPedido()->Cliente,
                  caso.encontrado ? (QString(caso.codigo) == "000000" ? 8 : 7) : 0);
        EXPECT_EQ(t.form->cabecalhoPedido()->xClienteNovo, caso.clienteNovo);
        EXPECT_EQ(t.filho<QWidget>("sbCliente")->isVisible(), caso.clienteNovo);
        if (QString(caso.mensagem).isEmpty())
            EXPECT_TRUE(gravador.registros().isEmpty());
        else
            EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, caso.mensagem}}));
        if (caso.clienteNovo) {
            // The customer's carrier comes along, stored by its key.
            EXPECT_EQ(t.filho<QLineEdit>("edTra")->text(), "30");
            EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, 42);
        }
        EXPECT_TRUE(t.fecha());
    }
}

TEST_F(PedidoTela, TransportadoraDesconhecidaLimpaOCampo)
{
    Tela t(lista);
    t.form->defineTransportadora("30");
    EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, 42);
    t.form->defineTransportadora("77");
    EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, 0);
    EXPECT_EQ(t.filho<QLineEdit>("edTra")->text(), "");
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Transportadora não encontrada."}}));
}

TEST_F(PedidoTela, RgLimitadoAoTamanhoDaColuna)
{
    Tela t(lista);
    EXPECT_EQ(t.filho<QLineEdit>("edRG")->maxLength(), 19);
}

// The window opens whole on the screen, however many instalment fields and
// boxes it holds.
TEST_F(PedidoTela, JanelaCabeNaTela)
{
    Tela t(lista);
    const QRect livre = t.form->screen()->availableGeometry();
    EXPECT_LE(t.form->width(), livre.width());
    EXPECT_LE(t.form->height(), livre.height());
    EXPECT_GT(t.filho<QWidget>("cdGrid1")->height(), 60);
}

// The registry's window is built ahead while the program waits. Until it is
// taken it is no open form and closing it closes no order; the order it then
// shows follows the settings of that moment, not those it was built under, and
// each opening gets a window of its own.
TEST_F(PedidoTela, JanelaConstruidaAntesDeAbrirUmPedido)
{
    auto &g = Globais::instancia();
    const QString usuarioAntes = g.xUsuarioAcesso;
    const QColor corAntes = g.xCorFormulario;
    const qint64 comClienteNovo = pedidoGravado("21", "Digitado");
    const qint64 semClienteNovo = pedidoGravado("22", "Digitado");
    f.executa("UPDATE PEDIDOS SET CN = 'T', CN_RAZAO = 'OFICINA NOVA' WHERE PEDIDO = :P",
              {{"P", comClienteNovo}});
    // On terms, where the distributor decides whether instalments are typed.
    f.executa("UPDATE PEDIDOS SET AVISTA = 'F' WHERE PEDIDO IN (:A, :B)",
              {{"A", comClienteNovo}, {"B", semClienteNovo}});
    const auto reserva = [] { return formularioAberto(QString::fromLatin1(TIncAltPedVendas::kReserva)); };

    TIncAltPedVendas::preparaReserva(nullptr);
    QPointer<QWidget> construida = reserva();
    ASSERT_TRUE(construida);
    EXPECT_FALSE(FormularioAberto("IncAltPedVendas"));
    EXPECT_EQ(tela<EntradaPedido>(), nullptr);
    lista.alt = 1;
    construida->close();
    EXPECT_EQ(lista.alt, 1);
    EXPECT_TRUE(gravador.registros().isEmpty());

    struct Caso {
        qint64 pedido;
        const char *empresa;
        const char *usuario;
        QColor cor;
        const char *codigo;
        bool parcelasEditaveis;
        bool clienteNovo;
    };
    for (const Caso &caso : {Caso{comClienteNovo, "TORVEL", "MARIA", QColor(10, 20, 30), "21", true, true},
                             Caso{semClienteNovo, "ZELTA", "JOSE", QColor(40, 50, 60), "22", false, false}}) {
        SCOPED_TRACE(caso.codigo);
        if (caso.pedido == semClienteNovo) { // built by the wait after the last opening
            ASSERT_TRUE(espera([&] { return reserva() != nullptr; }, 5000));
        }
        construida = reserva();
        g.xEmpresaNome = QString::fromLatin1(caso.empresa);
        g.xUsuarioAcesso = QString::fromLatin1(caso.usuario);
        g.xCorFormulario = caso.cor;
        abreAlteracao(caso.pedido);
        QPointer<TIncAltPedVendas> form = TIncAltPedVendas::cria(nullptr);
        EXPECT_EQ(form.data(), construida.data());
        EXPECT_EQ(reserva(), nullptr);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        EXPECT_EQ(tela<EntradaPedido>(), form.data());
        const auto filho = [&](const char *nome) { return form->findChild<QWidget *>(nome); };
        EXPECT_EQ(qobject_cast<QLineEdit *>(filho("edCodigo"))->text(), caso.codigo);
        EXPECT_EQ(form->Item, 1);
        EXPECT_EQ(qobject_cast<QPlainTextEdit *>(filho("mmObservacao"))->toPlainText(), "obs antiga");
        EXPECT_EQ(filho("edPrazo1")->isEnabled(), caso.parcelasEditaveis);
        EXPECT_EQ(filho("edNParcelas")->isEnabled(), caso.parcelasEditaveis);
        EXPECT_EQ(qobject_cast<QLabel *>(filho("lbUsuario"))->text(), caso.usuario);
        EXPECT_EQ(form->palette().color(QPalette::Window), caso.cor);
        EXPECT_EQ(filho("sbCliente")->isVisible(), caso.clienteNovo);
        EXPECT_EQ(qobject_cast<QLineEdit *>(filho("edRazao"))->text(),
                  caso.clienteNovo ? "OFICINA NOVA" : "");
        // The reads ran in a transaction of their own, ended before the user types.
        EXPECT_FALSE(Banco::transacaoAtiva(Banco::kConexaoLocal));
        EXPECT_TRUE(form->close());
        liberaFechados();
        EXPECT_FALSE(form);
    }
    EXPECT_TRUE(gravador.registros().isEmpty());
    g.xUsuarioAcesso = usuarioAntes;
    g.xCorFormulario = corAntes;
    delete reserva();
}

// A caller's transaction is left to it: the opening neither commits nor
// rolls it back.
TEST_F(PedidoTela, AberturaDeixaATransacaoDeQuemChama)
{
    const qint64 id = pedidoGravado("23", "Digitado");
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    f.executa("UPDATE PEDIDOS SET OBS = 'ainda na transacao' WHERE PEDIDO = :P", {{"P", id}});
    abreAlteracao(id);
    {
        Tela tela(lista);
        EXPECT_EQ(tela.filho<QPlainTextEdit>("mmObservacao")->toPlainText(), "ainda na transacao");
        EXPECT_TRUE(Banco::transacaoAtiva(Banco::kConexaoLocal));
        EXPECT_TRUE(tela.fecha());
    }
    t.desfaz();
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "obs antiga");
}

// ------------------------------------------------- what a shop owner meets

// A half-typed date is caught when the field is left, and the save command,
// closing and the autosave never store the order without it.
TEST_F(PedidoTela, EmissaoIncompletaNuncaGravaSemData)
{
    const QString invalida = "Data de Emissão inválida!";
    f.executa("DELETE FROM PRODUTOS");
    Tela t(lista);
    const qint64 id = t.form->CodigoID;
    f.item(id);
    t.form->recarregaItens();
    auto *emissao = t.filho<QLineEdit>("meEmissao");
    auto *obs = t.filho<QPlainTextEdit>("mmObservacao");
    // Focus moves (and leaves the date) only in the active window.
    t.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.form));
    emissao->setFocus();
    ASSERT_TRUE(espera([&] { return emissao->hasFocus(); }));
    emissao->selectAll();
    QTest::keyClicks(emissao, "1205");
    ASSERT_EQ(emissao->displayText(), "12/05/____");

    // Leaving the field.
    QTest::keyClick(emissao, Qt::Key_Tab);
    ASSERT_TRUE(espera([&] { return !gravador.registros().isEmpty(); }));
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Erro, invalida}}));
    EXPECT_EQ(t.form->focusWidget(), emissao);
    EXPECT_EQ(emissao->displayText(), "12/05/____");

    // The autosave skips the header while the date is invalid, and says nothing.
    gravador.limpa();
    QTest::keyClicks(obs, "portao azul");
    espera([] { return false; }, 300);
    EXPECT_TRUE(gravador.registros().isEmpty());
    EXPECT_TRUE(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).isNull());

    // Ctrl+S and closing refuse, and the form keeps what was typed.
    QTest::keyClick(emissao, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Erro, invalida}}));
    EXPECT_EQ(t.form->focusWidget(), emissao);
    gravador.limpa();
    QTest::keyClick(emissao, Qt::Key_Escape);
    liberaFechados();
    ASSERT_TRUE(t.form);
    EXPECT_TRUE(t.form->isVisible());
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Erro, invalida}}));
    EXPECT_EQ(obs->toPlainText(), "portao azul");
    EXPECT_TRUE(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).isNull());

    // Completed, the date goes with the order.
    gravador.limpa();
    emissao->setFocus();
    emissao->setCursorPosition(6);
    QTest::keyClicks(emissao, "2026");
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(f.valor("SELECT EMISSAO FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toDate(),
              QDate(2026, 5, 12));
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "portao azul");
    EXPECT_FALSE(gravador.textos().contains(invalida));
}

// The customer's row names its carrier by the carrier's key; a file whose
// keys and codes differ (as the distributor's do) must still get that
// carrier, on the screen and in the saved order.
TEST_F(PedidoTela, TransportadoraDoClientePelaChave)
{
    f.executa("DELETE FROM PRODUTOS");
    f.executa("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (1, '101', "
              "'PADRAO')");
    f.executa(
        "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (3, '103', 'TRES')");
    // A carrier whose code is another's key must not be taken for it.
    f.executa(
        "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (9, '3', 'ENGANO')");
    struct Caso {
        const char *nome;
        int doCliente;
        int chave;
        const char *codigo;
        const char *razao;
        int gravada;
    };
    const Caso casos[] = {
        {"pela chave", 3, 3, "103", "TRES", 3},
        {"código de arquivo antigo", 12, 41, "12", "RAPIDO SUL", 41},
        {"sem transportadora", 0, 0, "", "", 1},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        f.executa("UPDATE CLIENTES SET TRANSPORTADORA = :T", {{"T", caso.doCliente}});
        Tela t(lista);
        EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, caso.chave);
        EXPECT_EQ(t.filho<QLineEdit>("edTra")->text(), caso.codigo);
        EXPECT_EQ(t.filho<QComboBox>("cbTra")->currentText(), caso.razao);
        // The same from the customer field, as the pickers hand a customer in.
        t.form->defineCliente("000077");
        EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, caso.chave);
        const qint64 id = t.form->CodigoID;
        f.item(id);
        t.form->recarregaItens();
        EXPECT_TRUE(t.fecha());
        EXPECT_EQ(f.valor("SELECT TRANSPORTADORA FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toInt(),
                  caso.gravada);
        f.executa("DELETE FROM PEDIDOS_ITENS");
        f.executa("DELETE FROM PAGAMENTOS");
        f.executa("DELETE FROM PEDIDOS");
    }
    // A carrier typed by hand is still looked up by its code.
    Tela t(lista);
    t.form->defineTransportadora("3");
    EXPECT_EQ(t.form->cabecalhoPedido()->Transportadora, 9);
    EXPECT_FALSE(gravador.textos().contains("Transportadora não encontrada."));
}

// Keyboard first: code, quantity, Page Down, Enter adds the item; Enter in a
// field still moves on, and Tab leaves the observations without typing a tab.
TEST_F(PedidoTela, TecladoAdicionaItemESaiDasObservacoes)
{
    f.executa("DELETE FROM PRODUTOS");
    ProdutoTeste p;
    p.embalagem = 1;
    f.produto(p);
    Tela t(lista);
    const qint64 id = t.form->CodigoID;
    auto *codigo = t.filho<QLineEdit>("edProInicial");
    auto *qtde = t.filho<QLineEdit>("aeQtde");
    auto *adicionar = t.filho<QPushButton>("btnAdicionar");
    t.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.form));
    QTest::mouseClick(codigo, Qt::LeftButton);
    QTest::keyClicks(codigo, "P1");
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_NE(t.form->focusWidget(), codigo); // Enter moved on, the look-up ran
    EXPECT_EQ(t.filho<QComboBox>("cbProInicial")->currentText(), "PASTILHA");
    QTest::mouseClick(qtde, Qt::LeftButton);
    qtde->selectAll();
    QTest::keyClicks(qtde, "3");
    QTest::keyClick(qtde, Qt::Key_PageDown);
    ASSERT_EQ(t.form->focusWidget(), adicionar);
    QTest::keyClick(adicionar, Qt::Key_Return);
    EXPECT_EQ(f.itensNoBanco(id), 1);
    EXPECT_DOUBLE_EQ(f.doItem(id, "QTDE", 1).toDouble(), 3);
    EXPECT_EQ(t.form->Item, 1);
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();

    auto *obs = t.filho<QPlainTextEdit>("mmObservacao");
    QTest::mouseClick(obs->viewport(), Qt::LeftButton);
    ASSERT_EQ(t.form->focusWidget(), obs);
    QTest::keyClicks(obs, "ligar");
    QTest::keyClick(obs, Qt::Key_Tab);
    EXPECT_NE(t.form->focusWidget(), obs);
    QTest::keyClick(obs, Qt::Key_Return); // a new line still goes in
    EXPECT_EQ(obs->toPlainText(), "ligar\n");
    t.form->defineIntervaloGravacaoAutomatica(60000);
    EXPECT_TRUE(t.fecha());
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "ligar\n");
}

// After the save command the form keeps the keys; closing a changed order
// hands them back to the list.
TEST_F(PedidoTela, SoOFechamentoTrazAListaParaAFrente)
{
    f.executa("DELETE FROM PRODUTOS");
    TIncAltPedVendas::defineEnviaPedido([](qint64) { return true; });
    Tela nova(lista);
    f.item(nova.form->CodigoID);
    nova.form->recarregaItens();
    ASSERT_TRUE(nova.form->isActiveWindow());
    QTest::keyClick(nova.filho<QLineEdit>("edProInicial"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(gravador.textos().contains("Operação executada com sucesso!"));
    EXPECT_EQ(lista.atualizacoes.size(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(nova.form->isActiveWindow());
    EXPECT_FALSE(lista.isActiveWindow());
    nova.fecha();

    const qint64 id = pedidoGravado("5", "Digitado");
    abreAlteracao(id);
    Tela alterada(lista);
    ASSERT_TRUE(alterada.form->isActiveWindow());
    EXPECT_TRUE(alterada.fecha());
    EXPECT_TRUE(espera([&] { return lista.isActiveWindow(); }));
}

// A sent order says why it cannot change, and its header takes no typing.
TEST_F(PedidoTela, PedidoEnviadoDizPorQueNaoMuda)
{
    const QString motivo = "Pedido já enviado para DUNAVEL";
    for (const char *status : {"Enviado", "Digitado"}) {
        SCOPED_TRACE(status);
        const bool enviado = QString(status) == "Enviado";
        const qint64 id = pedidoGravado(enviado ? "7" : "8", status);
        abreAlteracao(id);
        Tela t(lista);
        EXPECT_EQ(t.filho<QLineEdit>("meEmissao")->isReadOnly(), enviado);
        EXPECT_EQ(t.filho<QLineEdit>("edTra")->isReadOnly(), enviado);
        EXPECT_EQ(t.filho<QLineEdit>("edPrazo1")->isReadOnly(), enviado);
        EXPECT_EQ(t.filho<QPlainTextEdit>("mmObservacao")->isReadOnly(), enviado);
        EXPECT_EQ(t.filho<QComboBox>("cbFrete")->isEnabled(), !enviado);
        EXPECT_EQ(t.filho<QCheckBox>("chbAVista")->isEnabled(), !enviado);
        EXPECT_EQ(t.filho<QCheckBox>("chbComplemento")->isEnabled(), !enviado);
        EXPECT_EQ(t.filho<QPushButton>("btAtuPre")->isEnabled(), !enviado);
        if (!enviado) {
            EXPECT_TRUE(t.fecha());
            continue;
        }
        QTest::keyClicks(t.filho<QPlainTextEdit>("mmObservacao"), " mudou");
        EXPECT_EQ(t.filho<QPlainTextEdit>("mmObservacao")->toPlainText(), "obs antiga");

        auto *grade = t.filho<QTableView>("cdGrid1");
        const std::pair<const char *, std::function<void()>> acoes[] = {
            {"Adicionar", [&] { t.filho<QPushButton>("btnAdicionar")->click(); }},
            {"Ctrl+I",
             [&] { QTest::keyClick(t.filho<QLineEdit>("edProInicial"), Qt::Key_I, Qt::ControlModifier); }},
            {"Excluir Ítem", [&] { t.filho<QPushButton>("BTExcluirItem")->click(); }},
            {"Ctrl+E",
             [&] {
                 grade->setFocus();
                 QTest::keyClick(grade, Qt::Key_E, Qt::ControlModifier);
             }},
            {"Delete",
             [&] {
                 grade->setFocus();
                 QTest::keyClick(grade, Qt::Key_Delete);
             }},
        };
        for (const auto &[nome, acao] : acoes) {
            SCOPED_TRACE(nome);
            gravador.limpa();
            acao();
            EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, motivo}}));
        }
        EXPECT_EQ(conta("PEDIDOS_ITENS", id), 1);
        EXPECT_TRUE(t.fecha());
    }
}

// Masked texts of the new-customer box are stored with blanks as spaces, as
// the customer screens show them; the state list drops down before a state
// is typed.
TEST_F(PedidoTela, ClienteNovoComBrancosEUFsNaLista)
{
    f.executa("DELETE FROM PRODUTOS");
    f.executa("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO) VALUES (8, '000000', 'CLIENTE NOVO')");
    Tela t(lista);
    t.form->defineCliente("000000");
    ASSERT_TRUE(t.form->cabecalhoPedido()->xClienteNovo);
    auto *uf = t.filho<QComboBox>("cbUF");
    EXPECT_EQ(uf->count(), 0);
    uf->showPopup();
    EXPECT_EQ(uf->count(), 3); // a blank and the two states
    uf->hidePopup();
    auto *cnpj = t.filho<QLineEdit>("meCNPJ");
    cnpj->setFocus();
    cnpj->setCursorPosition(0);
    QTest::keyClicks(cnpj, "12345");
    QTest::keyClicks(t.filho<QLineEdit>("edRazao"), "OFICINA NOVA");
    const qint64 id = t.form->CodigoID;
    f.item(id);
    t.form->recarregaItens();
    EXPECT_TRUE(t.fecha());
    const QVariantMap k{{"P", id}};
    EXPECT_EQ(f.valor("SELECT CN_CNPJ FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "12.345.   /    -  ");
    EXPECT_EQ(f.valor("SELECT CN_FONE1 FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "(    )    -    ");
    EXPECT_EQ(f.valor("SELECT CN_CEP FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "     -   ");
    EXPECT_EQ(f.valor("SELECT CN_CPF FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "   .   .   -  ");
}

} // namespace
