/*
 * Checks how GravaPedido stores an order's header and its payment terms, by saving and then
 * reading the columns back. The order row has to exist beforehand, so the tests create it with
 * novoPedido and GravaPedido fills it in, for new and changed orders alike. A parameterised test
 * covers the rules that depend on company, customer, cash payment, carrier and item count.
 * Separate tests cover a repeated save, the rollback after a failure and an order that does not
 * exist.
 */
#include "orders/GravaPedido.h"
#include "orders/PedidoFixture.h"

#include "base/Erro.h"
#include "common/Banco.h"

#include <gtest/gtest.h>

namespace {

// A fixed moment passed to grava, so that stored times can be compared exactly. It has a time of
// day so that columns holding just the date can be told apart.
const QDateTime kAgora(QDate(2026, 5, 4), QTime(14, 25, 10));

CabecalhoPedido cabecalho(qint64 pedido, bool novo)
{
    CabecalhoPedido c;
    c.pedido = pedido;
    c.novo = novo;
    c.codPedido = "15";
    c.cliente = 7;
    c.representante = 5;
    c.transportadora = 41;
    c.codTransportadora = "12";
    c.cotacao = "F";
    c.retira = "F";
    c.picado = "F";
    c.complemento = "T";
    // The accent, semicolon and quotes must come back unchanged, which would fail if the text were
    // pasted into the SQL statement.
    c.obs = "Entregar pela manhã; portão 'B'";
    // One day before kAgora, so an issue date taken from the time of saving would be noticed.
    c.emissao = QDate(2026, 5, 3);
    c.codFaturamento = "10000";
    c.totalProdutos = 123.45;
    c.itens = 2;
    c.email = "compras@modelo.com.br";
    c.nomeComputador = "CAIXA-1";
    c.tipoFrete = "CIF";
    c.usuario = 77;
    return c;
}

PagamentoPedido pagamento()
{
    PagamentoPedido p;
    p.tipoPgto = 3;
    p.nParcelas = 3;
    p.nParcelasOS = 2;
    p.prazos[0] = 30;
    p.prazos[1] = 60;
    p.prazos[2] = 90;
    // The first and the last of the twenty second-track slots. Column numbers are one higher than
    // the index, so these go to PRAZOOS1 and PRAZOOS20.
    p.prazosOS[0] = 45;
    p.prazosOS[19] = 120;
    return p;
}

// One row of the table below: the inputs first, then the values expected in the database after the
// save.
struct CasoGrava {
    const char *nome;
    bool novo;
    const char *empresa;
    bool clienteNovo;
    bool avista;
    const char *prazoAvista;
    const char *codTransportadora;
    int itens;
    bool pagamentoAntes; // a payment row exists before the call
    // expected
    const char *status;    // STATUS afterwards ("" = left NULL)
    const char *conpag;    // CONPAG
    double descontoAvista; // DESCONTO_AVISTA
    int transportadora;    // TRANSPORTADORA
    double vProdutos;      // V_PRODUTOS
    bool temPagamento;     // PAGAMENTOS row afterwards
    QVariant prazoOS1;     // PRAZOOS1 afterwards
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const CasoGrava &caso, std::ostream *os)
{
    *os << caso.nome;
}

// Empty because the database fixture needs the company of the case, which is known only inside the
// test body.
class GravaPedidoTabela : public ::testing::TestWithParam<CasoGrava> {};

TEST_P(GravaPedidoTabela, GravaCabecalhoEPagamento)
{
    const CasoGrava &caso = GetParam();
    PedidoFixture f(caso.empresa);
    const qint64 id = f.novoPedido("15");
    // Starts with one instalment, so finding 3 afterwards shows that the existing row was updated.
    if (caso.pagamentoAntes)
        f.executa("INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS) VALUES (:P, 1)", {{"P", id}});

    CabecalhoPedido c = cabecalho(id, caso.novo);
    c.clienteNovo = caso.clienteNovo;
    // The new customer's data is filled in for every case, although it may be stored only when
    // clienteNovo is set; otherwise CN_RAZAO must stay empty.
    c.cn.razao = "OFICINA NOVA";
    c.cn.fisJur = "Física";
    // Nineteen digits, to show that the number is stored whole.
    c.cn.rg = "1234567890123456789";
    c.cn.cep = "01234-567";
    c.avista = caso.avista;
    c.prazoAvista = caso.prazoAvista;
    // Also given to every case: it must be stored as 3.5 for a cash order and as 0 for any other.
    c.descontoAvista = 3.5;
    c.codTransportadora = caso.codTransportadora;
    c.itens = caso.itens;
    GravaPedido(Banco::kConexaoLocal, caso.empresa).grava(c, pagamento(), kAgora);

    const QVariantMap k{{"P", id}};
    // COALESCE turns NULL into an empty text, so one comparison serves both the filled and the
    // unset status.
    EXPECT_EQ(f.valor("SELECT COALESCE(STATUS, '') FROM PEDIDOS WHERE PEDIDO = :P", k).toString(),
              QString(caso.status));
    EXPECT_EQ(f.valor("SELECT COALESCE(CONPAG, '') FROM PEDIDOS WHERE PEDIDO = :P", k).toString(),
              QString(caso.conpag));
    EXPECT_DOUBLE_EQ(f.valor("SELECT DESCONTO_AVISTA FROM PEDIDOS WHERE PEDIDO = :P", k).toDouble(),
                     caso.descontoAvista);
    EXPECT_EQ(f.valor("SELECT AVISTA FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), caso.avista ? "T" : "F");
    // A blank carrier code, even one made of spaces, gives carrier 1, while code 12 gives 41.
    EXPECT_EQ(f.valor("SELECT TRANSPORTADORA FROM PEDIDOS WHERE PEDIDO = :P", k).toInt(),
              caso.transportadora);
    // Without items the total is stored as 0, whatever totalProdutos says.
    EXPECT_DOUBLE_EQ(f.valor("SELECT V_PRODUTOS FROM PEDIDOS WHERE PEDIDO = :P", k).toDouble(),
                     caso.vProdutos);
    EXPECT_EQ(f.valor("SELECT CN FROM PEDIDOS WHERE PEDIDO = :P", k).toString(),
              caso.clienteNovo ? "T" : "F");
    EXPECT_EQ(f.valor("SELECT COALESCE(CN_RAZAO, '') FROM PEDIDOS WHERE PEDIDO = :P", k).toString(),
              caso.clienteNovo ? "OFICINA NOVA" : "");
    if (caso.clienteNovo) {
        // Only the first letter of the typed "Física" is stored.
        EXPECT_EQ(f.valor("SELECT CN_FIS_JUR FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "F");
        EXPECT_EQ(f.valor("SELECT CN_RG FROM PEDIDOS WHERE PEDIDO = :P", k).toString(),
                  "1234567890123456789");
    }
    // A new order gets the creation stamps and leaves ALTERACAO empty; a changed one gets the
    // change stamps and leaves CADASTRO empty.
    if (caso.novo) {
        EXPECT_EQ(f.valor("SELECT TIPO_PEDIDO FROM PEDIDOS WHERE PEDIDO = :P", k).toString(), "V");
        EXPECT_EQ(f.valor("SELECT CADASTRO FROM PEDIDOS WHERE PEDIDO = :P", k).toDateTime(), kAgora);
        // LIBERADO takes the date of kAgora at midnight, without its time.
        EXPECT_EQ(f.valor("SELECT LIBERADO FROM PEDIDOS WHERE PEDIDO = :P", k).toDateTime(),
                  QDateTime(kAgora.date(), QTime(0, 0)));
        EXPECT_EQ(f.valor("SELECT USUARIO_INC FROM PEDIDOS WHERE PEDIDO = :P", k).toInt(), 77);
        EXPECT_TRUE(f.valor("SELECT ALTERACAO FROM PEDIDOS WHERE PEDIDO = :P", k).isNull());
    } else {
        EXPECT_EQ(f.valor("SELECT ALTERACAO FROM PEDIDOS WHERE PEDIDO = :P", k).toDateTime(), kAgora);
        EXPECT_EQ(f.valor("SELECT USUARIO_ALT FROM PEDIDOS WHERE PEDIDO = :P", k).toInt(), 77);
        EXPECT_TRUE(f.valor("SELECT CADASTRO FROM PEDIDOS WHERE PEDIDO = :P", k).isNull());
    }
    // The date as typed, never the driver's 1858 for a text.
    EXPECT_EQ(f.valor("SELECT EMISSAO FROM PEDIDOS WHERE PEDIDO = :P", k).toDateTime(),
              QDateTime(QDate(2026, 5, 3), QTime(0, 0)));
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", k).toString(),
              "Entregar pela manhã; portão 'B'");

    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(),
              caso.temPagamento ? 1 : 0);
    if (caso.temPagamento) {
        EXPECT_EQ(f.valor("SELECT N_PARCELAS FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 3);
        EXPECT_EQ(f.valor("SELECT PRAZO3 FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 90);
        EXPECT_EQ(f.valor("SELECT TIPO_PGTO FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 3);
        const QVariant prazoOS1 = f.valor("SELECT PRAZOOS1 FROM PAGAMENTOS WHERE PEDIDO = :P", k);
        // The second track is written for ZELTA, where PRAZOOS1 becomes 45. For the other company
        // the column must stay NULL although the same terms were passed in, so a stored 0 would
        // not do.
        if (caso.prazoOS1.isNull())
            EXPECT_TRUE(prazoOS1.isNull());
        else
            EXPECT_EQ(prazoOS1.toInt(), caso.prazoOS1.toInt());
    }
}

// Stands for a column that must be NULL, as opposed to one holding 0.
const QVariant kNulo;

// GoogleTest uses the result as part of the test name, so each nome must be unique and made of
// ASCII letters and digits.
std::string nomeCaso(const ::testing::TestParamInfo<CasoGrava> &caso)
{
    return caso.param.nome;
}

// The first case is the plain one to read the others against. For cash orders the term AV goes
// into CONPAG, while 030 leaves it empty, yet both keep the discount of 3.5. The changed orders
// expect an empty status because the row had none before and a change does not set it.
INSTANTIATE_TEST_SUITE_P(
    Casos, GravaPedidoTabela,
    ::testing::Values(CasoGrava{"NovoInsereDigitado", true, "DUNAVEL", false, false, "", "12", 2, false,
                                "Digitado", "", 0, 41, 123.45, true, kNulo},
                      CasoGrava{"NovoClienteNovo", true, "DUNAVEL", true, false, "", "12", 2, false,
                                "Digitado", "", 0, 41, 123.45, true, kNulo},
                      CasoGrava{"AVistaTermoAV", true, "DUNAVEL", false, true, "AV", "12", 2, false,
                                "Digitado", "AV", 3.5, 41, 123.45, true, kNulo},
                      CasoGrava{"AVistaOutroTermo", true, "DUNAVEL", false, true, "030", "12", 2, false,
                                "Digitado", "", 3.5, 41, 123.45, true, kNulo},
                      CasoGrava{"SemTransportadoraGravaUm", true, "DUNAVEL", false, false, "", "  ", 2, false,
                                "Digitado", "", 0, 1, 123.45, true, kNulo},
                      CasoGrava{"SemItensTotalZero", true, "DUNAVEL", false, false, "", "12", 0, false,
                                "Digitado", "", 0, 41, 0, true, kNulo},
                      CasoGrava{"ZeltaGravaSegundaTrilha", true, "ZELTA", false, false, "", "12", 2, false,
                                "Digitado", "", 0, 41, 123.45, true, QVariant(45)},
                      CasoGrava{"NovoComPagamentoAtualiza", true, "DUNAVEL", false, false, "", "12", 2, true,
                                "Digitado", "", 0, 41, 123.45, true, kNulo},
                      CasoGrava{"AlteradoNaoMudaStatus", false, "DUNAVEL", false, false, "", "12", 2, true,
                                "", "", 0, 41, 123.45, true, kNulo},
                      // Terms typed into a changed order that came without a
                      // payment row (a billing order copied from the server) are kept.
                      CasoGrava{"AlteradoSemPagamentoGanhaUm", false, "DUNAVEL", false, false, "", "12", 2,
                                false, "", "", 0, 41, 123.45, true, kNulo}),
    nomeCaso);

TEST(GravaPedido, InsereEDepoisAtualizaUmaLinhaDePagamento)
{
    PedidoFixture f("ZELTA");
    const qint64 id = f.novoPedido("15");
    GravaPedido grava(Banco::kConexaoLocal, "ZELTA");
    PagamentoPedido p = pagamento();
    grava.grava(cabecalho(id, true), p, kAgora);
    // The second save changes one term of each track. It must overwrite the row of the first save,
    // not add another: 30 becomes 28 and 45 becomes 0, while the untouched last slot keeps its
    // 120.
    p.prazos[0] = 28;
    p.prazosOS[0] = 0;
    grava.grava(cabecalho(id, true), p, kAgora);
    const QVariantMap k{{"P", id}};
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 1);
    EXPECT_EQ(f.valor("SELECT PRAZO1 FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 28);
    EXPECT_EQ(f.valor("SELECT PRAZOOS1 FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 0);
    EXPECT_EQ(f.valor("SELECT PRAZOOS20 FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 120);
}

// A failure at the last statement must leave items, header and payment row as
// they were before the call.
TEST(GravaPedido, FalhaNoPagamentoDesfazTudo)
{
    PedidoFixture f;
    const qint64 id = f.novoPedido("15");
    // No payment row exists for this order, so grava has to insert one, and the trigger makes the
    // database refuse exactly that statement.
    f.executa("CREATE EXCEPTION PAGAMENTO_RECUSADO 'pagamento recusado'");
    f.executa("CREATE TRIGGER PAGAMENTOS_RECUSA FOR PAGAMENTOS BEFORE INSERT AS BEGIN "
              "EXCEPTION PAGAMENTO_RECUSADO; END");
    GravaPedido grava(Banco::kConexaoLocal, "DUNAVEL");
    bool itemGravado = false;
    // The callback runs as part of the save and writes an item through the same database. The flag
    // proves that it ran, so the count of zero below comes from the rollback and not from a step
    // that was skipped.
    grava.defineGravaItens([&] {
        f.item(id);
        itemGravado = true;
    });
    const QString erro =
        AmbienteTeste::mensagemDe([&] { grava.grava(cabecalho(id, true), pagamento(), kAgora); });
    EXPECT_TRUE(erro.contains("pagamento recusado")) << erro.toStdString();
    EXPECT_TRUE(itemGravado);
    // The failed save must also end its transaction, or the next work on this connection would run
    // inside it.
    EXPECT_FALSE(Banco::transacaoAtiva(Banco::kConexaoLocal));
    const QVariantMap k{{"P", id}};
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PEDIDOS_ITENS WHERE PEDIDO = :P", k).toInt(), 0);
    // STATUS and OBS are back to NULL, as novoPedido left them.
    EXPECT_TRUE(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", k).isNull());
    EXPECT_TRUE(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", k).isNull());
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PAGAMENTOS WHERE PEDIDO = :P", k).toInt(), 0);
}

TEST(GravaPedido, PedidoInexistenteNaoGravaNada)
{
    PedidoFixture f;
    GravaPedido grava(Banco::kConexaoLocal, "DUNAVEL");
    // There is no row 9999 to fill in, and this must raise an error instead of passing silently.
    // The payment table stays empty, so no terms are left without an order.
    EXPECT_FALSE(
        AmbienteTeste::mensagemDe([&] { grava.grava(cabecalho(9999, true), pagamento()); }).isEmpty());
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PAGAMENTOS").toInt(), 0);
}

} // namespace
