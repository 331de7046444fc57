#include "base/Erro.h"
#include "common/Banco.h"
#include "common/EsperaLimitada.h"
#include "common/Globais.h"
#include "platform/firebird/Comando.h"
#include "support/AmbienteTeste.h"
#include "support/Peers.h"
#include "support/Revezamento.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace AmbienteTeste;

// The programs' two connections, pointed at a fresh local file and a server
// database of the test server.
class TransacoesBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new Pasta;
        servidor = new QString(criaBancoServidor(*pasta, QStringLiteral("transacoes.fdb")));
    }
    static void TearDownTestSuite()
    {
        Globais::instancia().encerraConexoes();
        delete servidor;
        delete pasta;
    }
    void SetUp() override
    {
        local = pasta->caminho(QString("transacoes-%1.fdb").arg(++contador));
        copiaArquivoLocal(local);
        preparaGlobais(local, *servidor);
        Banco::defineEsperaBloqueio(2);
    }
    void TearDown() override { Banco::defineEsperaBloqueio(120); }

    // "isolation/read-only/lock timeout" of a transaction of this attachment,
    // as the engine records it.
    static QString tipo(const QString &conexao, qint64 transacao)
    {
        return valorSql(conexao,
                        "SELECT MON$ISOLATION_MODE || '/' || MON$READ_ONLY || '/' || MON$LOCK_TIMEOUT "
                        "FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :T",
                        {{"T", transacao}})
            .toString();
    }
    static qint64 atual(const QString &conexao)
    {
        return valorSql(conexao, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").toLongLong();
    }

    static Pasta *pasta;
    static QString *servidor;
    static int contador;
    QString local;
};
Pasta *TransacoesBanco::pasta = nullptr;
QString *TransacoesBanco::servidor = nullptr;
int TransacoesBanco::contador = 0;

// A read outside a flow runs read-only read committed, always in the same
// long-lived transaction; a flow runs read committed (record versions,
// 2) with the lock timeout of [Banco] EsperaBloqueio (plus the second the
// lock manager's whole-second clock takes).
TEST_F(TransacoesBanco, TipoDaTransacaoPelaIntencao)
{
    for (const QString &conexao : {Banco::kConexaoLocal, Banco::kConexaoServidor}) {
        SCOPED_TRACE(conexao.toStdString());
        const qint64 leitura = atual(conexao);
        EXPECT_EQ(tipo(conexao, leitura), "2/1/-1");
        EXPECT_EQ(atual(conexao), leitura);

        Banco::Transacao fluxo(conexao);
        fluxo.inicia();
        const qint64 escrita = atual(conexao);
        EXPECT_NE(escrita, leitura);
        EXPECT_EQ(tipo(conexao, escrita), "2/0/3");
        fluxo.desfaz();

        // A write outside a flow: a transaction of its own, committed at once.
        Banco::Consulta qr(conexao);
        qr.sql({"CREATE TABLE TIPO_TESTE (ID INTEGER)"});
        qr.executa();
        qr.sql({"INSERT INTO TIPO_TESTE (ID) VALUES (CURRENT_TRANSACTION) RETURNING ID"});
        qr.abre();
        const qint64 propria = qr.inteiroLongo("ID");
        qr.fecha();
        EXPECT_NE(propria, leitura);
        EXPECT_EQ(valorSql(conexao, "SELECT COUNT(*) FROM TIPO_TESTE").toInt(), 1);
    }
}

// Reads write nothing: look-ups outside a flow move no transaction number of
// the local file; a statement run over several flows is prepared once.
TEST_F(TransacoesBanco, LeiturasNaoMovemATransacaoEComandosPreparamUmaVez)
{
    Fb::Conexao &conexao = Banco::conexaoFb(Banco::kConexaoLocal);
    valorSql(Banco::kConexaoLocal, "SELECT COUNT(*) FROM PRODUTOS");
    const qint64 proxima = conexao.proximaTransacao();
    for (int i = 0; i < 10; ++i) {
        Banco::Consulta qr(Banco::kConexaoLocal);
        qr.sql({"SELECT COUNT(*) AS N FROM PRODUTOS WHERE COD_PRODUTO STARTING WITH :C"});
        qr.param("C", QString::number(i));
        qr.abre();
        EXPECT_EQ(qr.inteiro("N"), 0);
        qr.fecha();
    }
    EXPECT_EQ(conexao.proximaTransacao(), proxima);

    const int preparos = conexao.preparos();
    Banco::Transacao fluxo(Banco::kConexaoLocal);
    Banco::Consulta insere(Banco::kConexaoLocal);
    for (int i = 0; i < 5; ++i) {
        fluxo.inicia();
        insere.sql({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES (:C)"});
        insere.param("C", QString("P%1").arg(i));
        insere.executa();
        fluxo.confirma();
    }
    EXPECT_EQ(conexao.preparos(), preparos + 1);
    EXPECT_EQ(
        valorSql(Banco::kConexaoLocal, "SELECT COUNT(*) FROM PEDIDOS WHERE COD_PEDIDO STARTING WITH 'P'")
            .toInt(),
        5);
}

// A flow that meets a row another attachment holds waits for it: when the
// holder rolls back within the wait, the flow goes on and commits; when the
// holder commits, the flow gets the engine's conflict at once (not the wait
// message) and the connection goes on working.
TEST_F(TransacoesBanco, EsperaPeloDonoDoRegistroAteEleTerminar)
{
    executaSql(Banco::kConexaoLocal, "CREATE TABLE DONO_TESTE (ID INTEGER, VALOR INTEGER)");
    executaSql(Banco::kConexaoLocal, "INSERT INTO DONO_TESTE VALUES (1, 0)");
    const struct {
        const char *nome;
        bool donoConfirma;
    } casos[] = {{"dono desfaz", false}, {"dono confirma", true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::atomic<bool> travou = false;
        std::thread dono([&] {
            Fb::Conexao conexao;
            conexao.abre(Banco::acesso(Banco::kConexaoLocal));
            Fb::Transacao t(conexao, Fb::TipoTransacao::Fluxo, 0);
            Fb::Comando trava(conexao, "UPDATE DONO_TESTE SET VALOR = VALOR + 100 WHERE ID = 1");
            trava.executa(t);
            travou = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            if (caso.donoConfirma)
                t.confirma();
            else
                t.desfaz();
        });
        while (!travou)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int antes = valorSql(Banco::kConexaoLocal, "SELECT VALOR FROM DONO_TESTE").toInt();
        QElapsedTimer relogio;
        relogio.start();
        Banco::Transacao fluxo(Banco::kConexaoLocal);
        fluxo.inicia();
        Banco::Consulta qr(Banco::kConexaoLocal);
        qr.sql({"UPDATE DONO_TESTE SET VALOR = VALOR + 1 WHERE ID = 1"});
        if (caso.donoConfirma) {
            const QString erro = mensagemDe([&] { qr.executa(); });
            EXPECT_TRUE(erro.contains("concurrent update")) << erro.toStdString();
            fluxo.desfaz();
            dono.join();
            EXPECT_EQ(valorSql(Banco::kConexaoLocal, "SELECT VALOR FROM DONO_TESTE").toInt(), antes + 100);
        } else {
            EXPECT_NO_THROW(qr.executa());
            EXPECT_NO_THROW(fluxo.confirma());
            dono.join();
            EXPECT_EQ(valorSql(Banco::kConexaoLocal, "SELECT VALOR FROM DONO_TESTE").toInt(), antes + 1);
        }
        EXPECT_GE(relogio.elapsed(), 300);
        EXPECT_LT(relogio.elapsed(), 1900);
        // The same connection works on.
        fluxo.inicia();
        qr.executa();
        fluxo.confirma();
    }
}

// A commit refused by a trigger leaves no transaction of the program open and
// the next flow works on the same connection.
TEST_F(TransacoesBanco, CommitRecusadoNaoDeixaTransacao)
{
    executaSql(Banco::kConexaoLocal, "CREATE EXCEPTION E_RECUSA_TESTE 'commit recusado no teste'");
    executaSql(
        Banco::kConexaoLocal,
        "CREATE TRIGGER T_RECUSA_TESTE ACTIVE ON TRANSACTION COMMIT AS BEGIN "
        "IF (EXISTS(SELECT 1 FROM PEDIDOS WHERE COD_PEDIDO = 'RECUSA')) THEN EXCEPTION E_RECUSA_TESTE; END");
    Banco::Transacao fluxo(Banco::kConexaoLocal);
    fluxo.inicia();
    executaSql(Banco::kConexaoLocal, "INSERT INTO PEDIDOS (COD_PEDIDO) VALUES ('RECUSA')");
    const QString erro = mensagemDe([&] { fluxo.confirma(); });
    EXPECT_TRUE(erro.contains("commit recusado no teste")) << erro.toStdString();
    EXPECT_FALSE(fluxo.ativa());
    // Writing transactions of this attachment still open (the look itself
    // runs read-only).
    EXPECT_EQ(valorSql(Banco::kConexaoLocal,
                       "SELECT COUNT(*) FROM MON$TRANSACTIONS "
                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION AND MON$READ_ONLY = 0")
                  .toInt(),
              0);
    fluxo.inicia();
    executaSql(Banco::kConexaoLocal, "INSERT INTO PEDIDOS (COD_PEDIDO) VALUES ('SEGUE')");
    fluxo.confirma();
    EXPECT_EQ(
        valorSql(Banco::kConexaoLocal, "SELECT COUNT(*) FROM PEDIDOS WHERE COD_PEDIDO IN ('RECUSA', 'SEGUE')")
            .toInt(),
        1);
}

// A server that stops answering in the middle of a statement (a lock timeout
// cannot bound that): the bound of EsperaLimitada ends it with the engine's
// abort, the flow gets the programs' message and the connection is given up,
// to be opened again by the next statement.
TEST_F(TransacoesBanco, ServidorMudoNoMeioDoComandoTemLimite)
{
    Revezamento relay(Peers::get().firebird.port);
    const QString viaRelay =
        QStringLiteral("127.0.0.1/%1:").arg(relay.porta()) + servidor->mid(servidor->indexOf(':') + 1);
    const QString mudo = QStringLiteral("servidor-mudo");
    Banco::configuraConexao(mudo, viaRelay, usuarioServidor(), senhaServidor());
    Banco::abre(mudo);
    QElapsedTimer relogio;
    {
        Banco::EsperaLimitada limite(2);
        Banco::Transacao t(mudo);
        t.inicia();
        relay.silencia();
        relogio.start();
        Banco::Consulta qr(mudo);
        qr.sql({"SELECT COUNT(*) FROM RDB$RELATIONS"});
        EXPECT_EQ(mensagemDe([&] { qr.abre(); }), Banco::mensagemEspera(2));
        EXPECT_FALSE(t.ativa());
        t.desfaz();
    }
    EXPECT_LT(relogio.elapsed(), 15000);
    EXPECT_FALSE(Banco::conexaoAberta(mudo));
    Banco::removeConexao(mudo);
}

} // namespace
