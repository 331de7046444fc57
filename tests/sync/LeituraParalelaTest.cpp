#include "sync/LeituraParalela.h"
#include "common/Banco.h"
#include "support/AmbienteTeste.h"

#include <gtest/gtest.h>

namespace {

using AmbienteTeste::mensagemDe;

// A server table of numbered rows, read on a connection cloned from "origem".
class Leitura : public ::testing::Test {
protected:
    static constexpr int kLinhas = 5000; // far more than wait between the threads

    void SetUp() override
    {
        Banco::configuraConexao(kOrigem, AmbienteTeste::criaBancoServidor(pasta, "leitura.fdb"),
                                AmbienteTeste::usuarioServidor(), AmbienteTeste::senhaServidor());
        Banco::abre(kOrigem);
        Banco::Consulta sql(kOrigem);
        sql.sql({"CREATE TABLE NUMEROS (N INTEGER, TEXTO VARCHAR(20))"});
        sql.executa();
        sql.sql({"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN",
                 "  WHILE (I < " + QString::number(kLinhas) + ") DO BEGIN",
                 "    INSERT INTO NUMEROS VALUES (:I, 'n' || :I); I = I + 1; END END"});
        sql.executa();
    }
    void TearDown() override { Banco::removeConexao(kOrigem); }

    static void converte(Fb::Comando &lida, QPair<int, QString> &linha)
    {
        linha = {int(lida.inteiro(0)), lida.texto(1)};
    }
    // User attachments to the server database, this one included.
    int anexos() const
    {
        return AmbienteTeste::valorSql(kOrigem,
                                       "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0")
            .toInt();
    }

    const QString kOrigem = QStringLiteral("leitura-origem");
    AmbienteTeste::Pasta pasta;
};

// Every row arrives once, in the statement's order, parameters bound.
TEST_F(Leitura, EntregaTodasAsLinhasNaOrdem)
{
    LeituraParalela<QPair<int, QString>> leitura(
        kOrigem, "SELECT N, TEXTO FROM NUMEROS WHERE N >= :De ORDER BY N", {{"De", 10}}, &Leitura::converte);
    QPair<int, QString> linha;
    int esperado = 10;
    while (leitura.proxima(linha)) {
        ASSERT_EQ(linha.first, esperado);
        ASSERT_EQ(linha.second, "n" + QString::number(esperado));
        ++esperado;
    }
    EXPECT_EQ(esperado, kLinhas);
    EXPECT_FALSE(leitura.proxima(linha));
}

// A refused statement is the server's error at once; a failure halfway is the
// server's error after the rows read before it; a reading left halfway ends
// its thread and its connection.
TEST_F(Leitura, ErrosEAbandono)
{
    EXPECT_TRUE(mensagemDe([&] {
                    LeituraParalela<QPair<int, QString>> l(kOrigem, "SELECT N FROM NAO_EXISTE", {},
                                                           &Leitura::converte);
                }).contains("NAO_EXISTE"));

    // 1/(N - 3000) divides by zero at the row 3000.
    LeituraParalela<QPair<int, QString>> falha(kOrigem, "SELECT 1/(N - 3000), TEXTO FROM NUMEROS ORDER BY N",
                                               {}, &Leitura::converte);
    QPair<int, QString> linha;
    int lidas = 0;
    const QString erro = mensagemDe([&] {
        while (falha.proxima(linha))
            ++lidas;
    });
    EXPECT_TRUE(erro.contains("divide", Qt::CaseInsensitive) || erro.contains("zero", Qt::CaseInsensitive))
        << erro.toStdString();
    EXPECT_LE(lidas, 3000);

    const int conexoes = anexos();
    {
        LeituraParalela<QPair<int, QString>> metade(kOrigem, "SELECT N, TEXTO FROM NUMEROS", {},
                                                    &Leitura::converte);
        ASSERT_TRUE(metade.proxima(linha));
    }
    EXPECT_EQ(anexos(), conexoes);
}

} // namespace
