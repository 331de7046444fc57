/*
 * Checks the steps of a synchronisation one by one, outside a full run. Month columns,
 * availability and conversions are plain functions tried on tables of values. The database tests
 * share one path: prepare rows on the server and locally, build a context, open both transactions
 * with inicia(), call the steps, commit with confirma() and compare the resulting rows. The
 * context carries the run's time and catalogue date, on which the date limits depend, so tests fix
 * them to reach exact boundaries.
 */
#include "sync/DistribuidorTeste.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "sync/PassosCatalogo.h"
#include "sync/PassosConta.h"
#include "sync/Sincronizador.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The columns carry a month but no year, newest first. January 2026 therefore gives 12, 11 and 10,
// which belong to the year before. The day must not matter: 31 March still gives February, though
// that month has no day 31.
TEST(MesesDeVenda, TresMesesAntesDoMesDaExecucaoComVolta)
{
    const struct {
        QDate data;
        QStringList colunas;
    } casos[] = {
        {QDate(2026, 1, 15), {"PR_MES12", "PR_MES11", "PR_MES10"}},
        {QDate(2026, 2, 1), {"PR_MES01", "PR_MES12", "PR_MES11"}},
        {QDate(2026, 3, 31), {"PR_MES02", "PR_MES01", "PR_MES12"}},
        {QDate(2026, 6, 10), {"PR_MES05", "PR_MES04", "PR_MES03"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(colunasMeses(c.data), c.colunas) << c.data.toString().toStdString();
}

// Stock must be above zero and reach a tenth of the three months' average, with fractions dropped.
// An average of 100.9 would set the threshold at 10.09 and refuse a stock of 10; as 100 it gives
// 10 and accepts it. With no sales the threshold is 0, so the separate test for positive stock is
// what refuses 0.
TEST(Disponibilidade, EstoqueCobreUmDecimoDaMediaEPositivo)
{
    const struct {
        double estoque, m1, m2, m3;
        bool esperado;
    } casos[] = {
        {1, 0, 0, 0, true}, // no sales: available exactly when there is stock
        {0, 0, 0, 0, false},
        {-2, 0, 0, 0, false},
        {10, 100, 100, 100, true}, // threshold 10
        {9, 100, 100, 100, false},
        {9.9, 100, 100, 100, false}, // whole quantities
        {10, 100.9, 100.9, 100.9, true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(disponivel(c.estoque, c.m1, c.m2, c.m3), c.esperado) << c.estoque << " " << c.m1;
}

// Text that is not wholly an integer gives 0, so "A1" and "1.5" cannot be told from a real zero;
// blanks around the number are accepted. The mask sets a minimum width and never cuts: 7 becomes
// "007" under three zeros, while 1234567 stays whole under six.
TEST(Conversoes, GrupoELinhaDeTextoECodigosComMascara)
{
    EXPECT_EQ(inteiroDeTexto(""), 0);
    EXPECT_EQ(inteiroDeTexto("A1"), 0);
    EXPECT_EQ(inteiroDeTexto("12"), 12);
    EXPECT_EQ(inteiroDeTexto(" 806 "), 806);
    EXPECT_EQ(inteiroDeTexto("1.5"), 0);
    EXPECT_EQ(codigoComMascara(7, "000"), "007");
    EXPECT_EQ(codigoComMascara(7, "000000"), "000007");
    EXPECT_EQ(codigoComMascara(1234567, "000000"), "1234567");
}

// The steps run here inside transactions the test opens, as a flow does.
class Passos : public Distribuidor {
protected:
    // With the catalogue date at its minimum, products count as changed whatever their date; a
    // test of partial updates sets a later one. The context only points to Globais and to the
    // fixture's saida, so both must outlive it.
    ContextoSincronizacao contexto(Fluxo fluxo, const QDateTime &dataServer)
    {
        ContextoSincronizacao ctx;
        ctx.fluxo = fluxo;
        ctx.dataServer = dataServer;
        ctx.dataCatalogo = Banco::dataHoraMinima();
        ctx.globais = &Globais::instancia();
        ctx.saida = &saida;
        return ctx;
    }
    // The steps expect both transactions to be open already. Call this after globaisRegistrados()
    // and pair it with confirma().
    void inicia()
    {
        auto &g = Globais::instancia();
        g.xTransacaoLocal->inicia();
        g.xTransacaoServidor->inicia();
    }
    // Ends both transactions together, which lets a test call inicia() again for its next case.
    void confirma()
    {
        auto &g = Globais::instancia();
        Banco::confirmaLocalServidor(*g.xTransacaoLocal, *g.xTransacaoServidor);
    }
    SaidaTexto saida;
};

// Due date plus the grace days at or before the run's time, to the second.
TEST_F(Passos, TitulosEmAbertoNoLimiteDaCarenciaAoSegundo)
{
    globaisRegistrados();
    const QDateTime agora(QDate(2026, 3, 10), QTime(14, 30, 15));
    // The grace is five days here. "Limite" falls due on 5 March at 14:30:15, so date plus grace
    // equals the run's time and the title is copied; "Depois" is one second later and stays out.
    const QVariantMap p = {{"Limite", agora.addDays(-5)},
                           {"Depois", agora.addDays(-5).addSecs(1)},
                           {"Velho", agora.addDays(-40)}};
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATEMI, CR_DATVEN, CR_VLRDOC) "
             "VALUES ('R', 'NO-LIMITE', '1', 7, :Velho, :Limite, 150.25)",
             p);
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATEMI, CR_DATVEN, CR_VLRDOC) "
             "VALUES ('R', 'UM-SEGUNDO', '1', 7, :Velho, :Depois, 10)",
             p);
    // This row and the next two are old enough to qualify, and each misses by one thing: a payment
    // date, type 'P' instead of 'R', or another client.
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATEMI, CR_DATVEN, CR_DATPG1, "
             "CR_VLRDOC) VALUES ('R', 'PAGO', '1', 7, :Velho, :Velho, :Velho, 10)",
             p);
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATEMI, CR_DATVEN, CR_VLRDOC) "
             "VALUES ('P', 'A-PAGAR', '1', 7, :Velho, :Velho, 10)",
             p);
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATEMI, CR_DATVEN, CR_VLRDOC) "
             "VALUES ('R', 'OUTRO', '1', 8, :Velho, :Velho, 10)",
             p);
    // Forty days back is 29 January. The '2' in CR_DESDOB is expected in the local NUMERO, and
    // CR_NUMDOC in COD_DOCUMENTO.
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATEMI, CR_DATVEN, CR_VLRDOC) "
             "VALUES ('R', 'VELHO', '2', 7, :Velho, :Velho, 99)",
             p);
    // A title the server does not have: it must be gone afterwards, since the step replaces the
    // local list instead of adding to it.
    local("INSERT INTO DOCUMENTOS (COD_DOCUMENTO, NUMERO, CLIENTE) VALUES ('ANTIGO', '1', 7)");

    auto ctx = contexto(Fluxo::Base, agora);
    inicia();
    copiaTitulosEmAberto(ctx);
    confirma();
    EXPECT_EQ(linhasLocal("SELECT COD_DOCUMENTO, NUMERO, CLIENTE, VENCIMENTO, V_PRODUTOS FROM DOCUMENTOS "
                          "ORDER BY VENCIMENTO"),
              (QStringList{"VELHO|2|7|2026-01-29 14:30:15|99", "NO-LIMITE|1|7|2026-03-05 14:30:15|150.25"}));
}

TEST_F(Passos, PedidosDoServidorDosUltimos30Dias)
{
    globaisRegistrados();
    const QDateTime agora(QDate(2026, 3, 10), QTime(9, 0, 0));
    // Thirty days before the run is 8 February at 09:00:00, which is still included; "Antes", one
    // second earlier, is not.
    const QVariantMap p = {{"Limite", agora.addDays(-30)},
                           {"Antes", agora.addDays(-30).addSecs(-1)},
                           {"Recente", agora.addDays(-2)},
                           {"Faturado", agora.addDays(-1)}};
    const QString insere =
        "INSERT INTO CADPED (PD_NUMPED, PD_DESPED, PD_CODCLI, PD_CODVEN, PD_CODOPE, PD_DATPED, "
        "PD_FATURAM, PD_VLRTOT, PD_STATUS, PD_NUMNF, PD_VLRNF, PD_COTACAO) VALUES ";
    servidor(insere + "(1, 0, 7, 120, 1, :Limite, :Faturado, 100, 'FATURADO', 55, 100, 'N')", p);
    servidor(insere + "(2, 0, 7, 120, 1, :Antes, :Faturado, 100, 'FATURADO', 56, 100, 'N')", p);
    servidor(insere + "(3, 0, 7, 120, 1, :Recente, NULL, 80, 'ABERTO', NULL, NULL, 'N')", p);
    // From here on the orders are recent but must be left out: by PD_COTACAO 'S' or 'Y', by status
    // CANCELADO or SALDOS, by operation 2, and by client 8.
    servidor(insere + "(4, 0, 7, 120, 1, :Recente, NULL, 80, 'ABERTO', NULL, NULL, 'S')", p);
    servidor(insere + "(5, 0, 7, 120, 1, :Recente, NULL, 80, 'ABERTO', NULL, NULL, 'Y')", p);
    servidor(insere + "(6, 0, 7, 120, 1, :Recente, NULL, 80, 'CANCELADO', NULL, NULL, 'N')", p);
    servidor(insere + "(7, 0, 7, 120, 1, :Recente, NULL, 80, 'SALDOS', NULL, NULL, 'N')", p);
    servidor(insere + "(8, 0, 7, 120, 2, :Recente, NULL, 80, 'ABERTO', NULL, NULL, 'N')", p);
    servidor(insere + "(9, 0, 8, 120, 1, :Recente, NULL, 80, 'ABERTO', NULL, NULL, 'N')", p);

    auto ctx = contexto(Fluxo::Base, agora);
    inicia();
    copiaPedidosServidor(ctx);
    confirma();
    // Only orders 1 and 3 remain. The open order has no invoice date on the server, and its NULL
    // arrives as 1899-12-30 00:00:00, not as a local NULL.
    EXPECT_EQ(
        linhasLocal("SELECT PD_NUMPED, PD_DATPED, PD_FATURAM, PD_STATUS, CLIENTE FROM PEDIDOS_HISTORICO "
                    "ORDER BY PD_NUMPED"),
        (QStringList{"1|2026-02-08 09:00:00|2026-03-09 09:00:00|FATURADO|70",
                     "3|2026-03-08 09:00:00|1899-12-30 00:00:00|ABERTO|70"}));
}

// The carriers are refreshed on every fourth base download only.
TEST_F(Passos, TransportadorasNaQuartaAtualizacao)
{
    globaisRegistrados();
    // A NULL counter counts as 0 and becomes 1. The copy happens when the stored value is 3, which
    // then returns to 0, so three downloads pass between copies.
    const struct {
        QVariant contador;
        int depois;
        bool copia;
    } casos[] = {{QVariant(QMetaType::fromType<int>()), 1, false},
                 {0, 1, false},
                 {1, 2, false},
                 {2, 3, false},
                 {3, 0, true}};
    for (const auto &c : casos) {
        // The cases share one database, so the table and the counter are put back before each.
        local("DELETE FROM TRANSPORTADORAS");
        local("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (5, '5', "
              "'Antiga')");
        // The server has no carrier 9. It must survive the copy as it is: the step updates carrier
        // 5 in place but does not delete what the server lacks.
        local("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (9, '9', "
              "'Sumiu')");
        local("UPDATE PARAMETROS SET QTDE_ATU_CADTRAN = :C", {{"C", c.contador}});
        auto ctx = contexto(Fluxo::Base, QDateTime::currentDateTime());
        inicia();
        PassosCatalogo(ctx).transportadoras();
        confirma();
        EXPECT_EQ(valorLocal("SELECT QTDE_ATU_CADTRAN FROM PARAMETROS").toInt(), c.depois);
        const QStringList esperadas =
            c.copia ? QStringList{"5|000042|Transportes Rápidos Ltda|RAPIDO", "9|9|Sumiu|<null>"}
                    : QStringList{"5|5|Antiga|<null>", "9|9|Sumiu|<null>"};
        EXPECT_EQ(
            linhasLocal("SELECT TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO, FANTASIA FROM TRANSPORTADORAS "
                        "ORDER BY 1"),
            esperadas)
            << c.contador.toString().toStdString();
    }
}

// Distributor rules on the product rows and discounts of a base download.
TEST_F(Passos, RegrasDosDistribuidores)
{
    // The same server data gives different results by company name alone. Where DESCONTO01 comes
    // from the client's discounts, DESCONTO_MAX05 is four more: 1 and 5, 20 and 24, 80 and 84. The
    // line discount in the last case is flat, 9 and 9.
    const struct {
        QString empresa;
        double estoqueA001;
        QStringList descontos; // LINHA|DESCONTO01|DESCONTO_MAX05
    } casos[] = {
        {"DUNAVEL", 5, {"220|1|5", "300|1|5", "806|1|5"}},
        {"VALTRESA", 35, {"220|1|5", "300|1|5", "806|1|5"}},
        {"TORVEL", 5, {"220|20|24", "300|1|5", "806|80|84"}},
        {"ZELTA", 5, {"220|1|5", "300|9|9", "806|1|5"}},
    };
    for (const auto &c : casos) {
        // Without this the rows written under the previous company's rules would still be there
        // for the next case.
        local("DELETE FROM PRODUTOS");
        globaisRegistrados(c.empresa);
        auto ctx = contexto(Fluxo::Base, QDateTime::currentDateTime());
        inicia();
        PassosCatalogo passos(ctx);
        passos.produtos();
        passos.descontosCliente();
        if (c.empresa == "ZELTA")
            passos.descontosLinha();
        confirma();
        EXPECT_DOUBLE_EQ(valorLocal("SELECT ESTOQUE FROM PRODUTOS WHERE COD_PRODUTO = 'A001'").toDouble(),
                         c.estoqueA001)
            << c.empresa.toStdString();
        // DISTINCT also proves that a line is uniform: if two products of one line had different
        // discounts, the line would show up twice and the lists would differ.
        EXPECT_EQ(linhasLocal("SELECT DISTINCT LINHA, DESCONTO01, DESCONTO_MAX05 FROM PRODUTOS ORDER BY 1"),
                  c.descontos)
            << c.empresa.toStdString();
    }
}

// The codes of every changed product are replaced once, even when the
// server's rows of two products come interleaved and when one product's rows
// span more than one group of writes.
TEST_F(Passos, CodigosDeFornecedorDosProdutosAlterados)
{
    globaisRegistrados();
    // Adds 69 codes, H-2 to H-70, to product A002. With the H-1 it already has on the server, 70
    // are expected.
    servidor("EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN WHILE (I <= 70) DO BEGIN "
             "INSERT INTO CADFOR (FR_CODFOR, FR_FANTASIA) VALUES (100 + :I, 'F' || :I); "
             "INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A002', 100 + :I, 'H-' "
             "|| :I, 'N'); "
             "I = I + 1; END END");
    // The VELHO codes stand for an earlier download and must go once their product is processed.
    // Z999 has no codes on the server, so its row must stay in both runs.
    local("INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('A001', 'VELHO-1')");
    local("INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('A002', 'VELHO-2')");
    local("INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('A002', 'VELHO-3')");
    local("INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('Z999', 'INTACTO')");
    servidor("INSERT INTO CADFOR (FR_CODFOR, FR_FANTASIA) VALUES (3, 'TERCEIRA')");
    servidor("INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A001', 3, 'F-3', 'N')");
    auto ctx = contexto(Fluxo::Base, QDateTime::currentDateTime());
    // This date lies between the two products' changes: A002 changed after it, A001 did not. So
    // the new F-3 on the server must not reach the local table in this run.
    ctx.dataCatalogo = QDateTime(QDate(2026, 1, 10), QTime(23, 0));
    inicia();
    PassosCatalogo(ctx).codigosFornecedor();
    confirma();
    // A001 did not change after the catalogue date: its codes stay.
    EXPECT_EQ(linhasLocal("SELECT COD_PRODUTO, COD_PRODUTO_FOR FROM PRODUTOS_FOR WHERE COD_PRODUTO <> 'A002' "
                          "ORDER BY 1, 2"),
              (QStringList{"A001|VELHO-1", "Z999|INTACTO"}));
    // Both counts are needed. A total above 70 would mean old or repeated codes, and fewer
    // distinct codes would mean that a later group of writes had lost or repeated some.
    EXPECT_EQ(linhasLocal(
                  "SELECT COUNT(*), COUNT(DISTINCT COD_PRODUTO_FOR), MIN(COD_PRODUTO_FOR) FROM PRODUTOS_FOR "
                  "WHERE COD_PRODUTO = 'A002'"),
              QStringList{"70|70|H-1"});

    // Now A001 counts as changed too, and its old code gives way to the three from the server.
    ctx.dataCatalogo = Banco::dataHoraMinima();
    inicia();
    PassosCatalogo(ctx).codigosFornecedor();
    confirma();
    EXPECT_EQ(linhasLocal("SELECT COD_PRODUTO, COD_PRODUTO_FOR FROM PRODUTOS_FOR WHERE COD_PRODUTO <> 'A002' "
                          "ORDER BY 1, 2"),
              (QStringList{"A001|F-1", "A001|F-2", "A001|F-3", "Z999|INTACTO"}));
    // Still 70 after a second run: A002's codes were replaced, as adding them again would give
    // 140.
    EXPECT_EQ(valorLocal("SELECT COUNT(*) FROM PRODUTOS_FOR WHERE COD_PRODUTO = 'A002'").toInt(), 70);
}

TEST_F(Passos, RegistroDeAcessoEDadosDaEmpresa)
{
    globaisRegistrados();
    // The odd seconds show that the access row keeps the run's full time, not just its date or
    // minute.
    const QDateTime agora(QDate(2026, 3, 10), QTime(9, 15, 42));
    auto ctx = contexto(Fluxo::Base, agora);
    inicia();
    PassosConta conta(ctx);
    conta.registroAcesso(PassosConta::obsFluxo(Fluxo::Base));
    conta.clienteRepresentante();
    EXPECT_FALSE(conta.empresa());
    confirma();
    // The access row is written to the server, so it is read back over a connection to it, after
    // confirma() has committed the row.
    QSqlQuery q(QSqlDatabase::database("verifica-servidor"));
    ASSERT_TRUE(
        q.exec("SELECT CLIENTE, DATA, QTDE_PEDIDOS, VERSAO, OBS, NOME_COMPUTADOR, REPRESENTANTE, TIPO "
               "FROM CADVEN_ACESSO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kCliente);
    EXPECT_EQ(q.value(1).toDateTime(), agora);
    EXPECT_EQ(q.value(4).toString(), "Atualização do Cadastro");
    EXPECT_EQ(q.value(5).toString(), "CAIXA-01");
    EXPECT_EQ(q.value(7).toString(), "C");
    // The expected name ends in "Lt" because it is cut at 60 characters, an accented letter
    // counting as one.
    EXPECT_EQ(linhasLocal("SELECT CLIENTE, RAZAO, TRANSPORTADORA, MODFRETE FROM CLIENTES"),
              QStringList{"7|Auto Peças Boa Viagem Comércio de Componentes Automotivos Lt|0|0"});
    EXPECT_EQ(linhasLocal("SELECT REPRESENTANTE, RAZAO, EMAIL FROM REPRESENTANTES"),
              QStringList{"12|Carlos Representante|carlos@dunavel.com.br"});
    const QString email = valorLocal("SELECT EMPRESA_EMAIL FROM PARAMETROS").toString();
    // The address has 63 characters and is expected to be shortened to 50, not refused.
    EXPECT_EQ(email, QString("vendas.atacado.regiao.sudeste.campinas@dunavel-autopecas.com.br").left(50));
    const QString senha = valorLocal("SELECT EMPRESA_SENHA FROM PARAMETROS").toString();
    // The password must not be stored as plain text, yet CriptoHexToText() has to turn the stored
    // value back into it; checking the first alone would accept a damaged value.
    EXPECT_NE(senha, "segredo-smtp");
    EXPECT_EQ(Globais::instancia().Criptografa.CriptoHexToText(senha), "segredo-smtp");
    EXPECT_EQ(valorLocal("SELECT CEP FROM PARAMETROS").toString(), "T0101");
}

} // namespace
