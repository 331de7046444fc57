// Failures in the middle of an upload, made by triggers on the real server
// and the local file: both sides stay as they were, or the document ends
// sent exactly once.
#include "ordermgmt/EnvioFixture.h"

#include "common/Globais.h"

using Resultado = EnvioPedido::Resultado;

namespace {

const QString kSuporte = QStringLiteral("Entre em contato com o nosso suporte");

class Injecao : public EnvioFixture {
protected:
    void SetUp() override
    {
        EnvioFixture::SetUp();
        servidor("CREATE OR ALTER EXCEPTION E_FALHA_TESTE 'falha de teste'");
    }
    void gatilhoServidor(const QString &corpo)
    {
        objetoServidor("CREATE OR ALTER TRIGGER T_FALHA_TESTE " + corpo, "DROP TRIGGER T_FALHA_TESTE");
        reconecta();
    }
};

// An error at each server write: nothing stays on either side, with the
// step's own message or the database's text.
TEST_F(Injecao, ErroEmCadaGravacaoDesfazTudo)
{
    struct Caso {
        const char *nome;
        QString gatilho;
        QStringList mensagens;
    };
    const QString erroBanco = QStringLiteral("falha de teste");
    const QList<Caso> casos = {
        {"cabeçalho", "FOR CADPED_REP BEFORE INSERT AS BEGIN EXCEPTION E_FALHA_TESTE; END", {erroBanco}},
        {"item",
         "FOR CADITE_REP BEFORE INSERT AS BEGIN IF (NEW.IT_CODPRO = 'A004') THEN EXCEPTION "
         "E_FALHA_TESTE; END",
         {erroBanco}},
        {"registro de acesso",
         "FOR CADVEN_ACESSO BEFORE INSERT AS BEGIN EXCEPTION E_FALHA_TESTE; END",
         {"Data de Atualização no Servidor não concluída", kSuporte}},
        {"geradores do cliente",
         "FOR CADCLI BEFORE UPDATE AS BEGIN EXCEPTION E_FALHA_TESTE; END",
         {"Atualização do ID do Cliente não concluída", kSuporte}},
        // Runs in the committing transaction, the only one that sees a header.
        {"confirmação no servidor",
         "ACTIVE ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT 1 FROM CADPED_REP)) THEN EXCEPTION "
         "E_FALHA_TESTE; END",
         {"Atualização não concluída", kSuporte}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 doc = documento();
        item(doc);
        item(doc, "A004");
        gatilhoServidor(caso.gatilho);
        const QString antes = retrato();
        SaidaTexto s;
        EXPECT_EQ(EnvioPedido(s).enviaConfirmado(doc), Resultado::Falhou);
        QStringList mensagens = s.textosMensagens();
        if (!mensagens.isEmpty() && caso.mensagens.first() == erroBanco &&
            mensagens.first().contains(erroBanco))
            mensagens.first() = erroBanco; // the engine adds its own lines around the text
        EXPECT_EQ(mensagens, caso.mensagens);
        nadaMudou(antes);
        EXPECT_EQ(statusLocal(doc), "Digitado");
        servidor("DROP TRIGGER T_FALHA_TESTE");
        local(QStringLiteral("DELETE FROM PEDIDOS_ITENS WHERE PEDIDO = %1").arg(doc));
        local(QStringLiteral("DELETE FROM PEDIDOS WHERE PEDIDO = %1").arg(doc));
    }
}

// The local commit fails once after the server's: a fresh local update
// marks the document at once.
TEST_F(Injecao, ConfirmacaoLocalFalhaUmaVezERefaz)
{
    const qint64 doc = documento();
    item(doc);
    objetoLocal("CREATE SEQUENCE G_FALHAS_TESTE", "DROP SEQUENCE G_FALHAS_TESTE");
    local("ALTER SEQUENCE G_FALHAS_TESTE RESTART WITH 1");
    local("CREATE OR ALTER EXCEPTION E_FALHA_TESTE 'falha local de teste'");
    objetoLocal("CREATE OR ALTER TRIGGER T_FALHA_LOCAL ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                "IF (EXISTS(SELECT 1 FROM PEDIDOS WHERE STATUS = 'Enviado')) THEN "
                "IF (GEN_ID(G_FALHAS_TESTE, -1) >= 0) THEN EXCEPTION E_FALHA_TESTE; END",
                "DROP TRIGGER T_FALHA_LOCAL");
    reconecta();
    EXPECT_EQ(EnvioPedido(saida).enviaConfirmado(doc), Resultado::Enviado)
        << saida.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(saida.textosMensagens(), QStringList{});
    EXPECT_EQ(statusLocal(doc), "Enviado");
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 1);
    EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
    // The first commit failed (every commit after it counts down too).
    EXPECT_LT(valorLocal("SELECT GEN_ID(G_FALHAS_TESTE, 0) FROM RDB$DATABASE").toInt(), 0);
}

// The local file refuses every commit after the server's (a lost connection,
// a full disk): the document is on the server, the attempt stays on record,
// and settling it later marks the document sent with the server's time;
// it is never sent twice.
TEST_F(Injecao, ConfirmacaoLocalPerdidaResolvidaDepois)
{
    const qint64 doc = documento();
    item(doc);
    local("CREATE OR ALTER EXCEPTION E_FALHA_TESTE 'falha local de teste'");
    objetoLocal(
        "CREATE OR ALTER TRIGGER T_FALHA_LOCAL ACTIVE ON TRANSACTION COMMIT AS BEGIN "
        "IF (EXISTS(SELECT 1 FROM PEDIDOS WHERE STATUS = 'Enviado')) THEN EXCEPTION E_FALHA_TESTE; END",
        "DROP TRIGGER T_FALHA_LOCAL");
    reconecta();
    EXPECT_EQ(EnvioPedido(saida).enviaConfirmado(doc), Resultado::Enviado);
    ASSERT_EQ(saida.mensagens().size(), 1);
    EXPECT_EQ(saida.mensagens().first().tipo, TipoMensagem::Aviso);
    EXPECT_TRUE(saida.textosMensagens().first().startsWith(
        "Pedido No. 000123 enviado para DUNAVEL, mas não foi marcado como Enviado neste computador"));
    EXPECT_EQ(statusLocal(doc), "Digitado");
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 1);
    EXPECT_EQ(linhasLocal("SELECT COUNT(*) FROM PEDIDOS_ENVIO"), QStringList{"1"});
    local("DROP TRIGGER T_FALHA_LOCAL");
    reconecta();

    // The next attempt settles the record before anything is sent.
    SaidaTexto outra;
    EXPECT_EQ(EnvioPedido(outra).enviaConfirmado(doc), Resultado::Recusado);
    EXPECT_EQ(outra.textosMensagens(), QStringList{"Pedido já enviado para DUNAVEL"});
    EXPECT_EQ(statusLocal(doc), "Enviado");
    EXPECT_EQ(
        valorLocal(QStringLiteral("SELECT ENVIADO FROM PEDIDOS WHERE PEDIDO = %1").arg(doc)).toDateTime(),
        valorServidor("SELECT PD_ENVIADO FROM CADPED_REP").toDateTime());
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 1);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 1);
    EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
}

// Open records settled when the list opens: the one the server holds is
// marked sent, the one it lacks is dropped and the document stays sendable.
TEST_F(Injecao, ResolvePendentes)
{
    const qint64 enviado = documento();
    item(enviado);
    ASSERT_EQ(EnvioPedido(saida).enviaConfirmado(enviado), Resultado::Enviado);
    const QDateTime quando = valorServidor("SELECT PD_ENVIADO FROM CADPED_REP").toDateTime();
    const QVariant srv =
        valorLocal(QStringLiteral("SELECT PEDIDO_SRV FROM PEDIDOS WHERE PEDIDO = %1").arg(enviado));
    // As a lost local commit leaves it.
    local(QStringLiteral("UPDATE PEDIDOS SET STATUS = 'Digitado', ENVIADO = NULL WHERE PEDIDO = %1")
              .arg(enviado));
    local("INSERT INTO PEDIDOS_ENVIO (PEDIDO, PEDIDO_SRV, NOME_COMPUTADOR, ENVIADO) VALUES (:P, :S, "
          "'CAIXA-01', :E)",
          {{"P", enviado}, {"S", srv}, {"E", quando}});
    const qint64 perdido = documento({{"COD_PEDIDO", QString("000124")}});
    item(perdido);
    local("INSERT INTO PEDIDOS_ENVIO (PEDIDO, PEDIDO_SRV, NOME_COMPUTADOR, ENVIADO) VALUES (:P, 777777, "
          "'CAIXA-01', :E)",
          {{"P", perdido}, {"E", quando}});

    SaidaTexto s;
    EnvioPedido::resolvePendentes(s);
    EXPECT_EQ(s.textosMensagens(), QStringList{});
    EXPECT_EQ(s.linhas(), (QStringList{"Pedido No. 000123 confirmado pelo servidor: Enviado",
                                       "Pedido No. 000124 não chegou ao servidor: continua Digitado"}));
    EXPECT_EQ(statusLocal(enviado), "Enviado");
    EXPECT_EQ(
        valorLocal(QStringLiteral("SELECT ENVIADO FROM PEDIDOS WHERE PEDIDO = %1").arg(enviado)).toDateTime(),
        quando);
    EXPECT_EQ(statusLocal(perdido), "Digitado");
    EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
    EXPECT_EQ(transacoesAbertasServidor(), 0);

    // Nothing open: quiet, and no server needed.
    SaidaTexto vazia;
    Globais::instancia().xDatabaseServidor = "127.0.0.1:/nao/existe.fdb";
    EnvioPedido::resolvePendentes(vazia);
    EXPECT_EQ(vazia.linhas(), QStringList{});
}

} // namespace
