// "Cliente --enviar": every typed sales document in code order, one line
// each, exit 0 only when all were accepted.
#include "ordermgmt/EnvioFixture.h"

#include "common/Globais.h"
#include "ordermgmt/EnvioLinhaComando.h"
#include "shell/LinhaComando.h"

#include <QDir>
#include <QProcess>

namespace {

class EnviarPendentes : public EnvioFixture {};

TEST_F(EnviarPendentes, CodigoDeSaidaPorSituacao)
{
    // Nothing typed: nothing to do, and that is a success.
    local("UPDATE PEDIDOS SET STATUS = 'Enviado'");
    EXPECT_EQ(EnvioLinhaComando::enviaPendentes(saida), 0);
    EXPECT_EQ(saida.linhas(), QStringList{"Nenhum pedido a enviar."});

    // Two sales documents (typed out of order) and a purchase one, which is
    // not the distributor's: both sales go, in code order, without a question.
    const qint64 b = documento({{"COD_PEDIDO", QString("000124")}});
    item(b);
    const qint64 a = documento({{"COD_PEDIDO", QString("000123")}});
    item(a, "A004");
    const qint64 compra = documento({{"COD_PEDIDO", QString("000125")}, {"TIPO_PEDIDO", QString("C")}});
    item(compra);
    SaidaTexto todos;
    EXPECT_EQ(EnvioLinhaComando::enviaPendentes(todos), 0)
        << todos.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(todos.linhas(), (QStringList{"Pedido No. 000123: enviado", "Pedido No. 000124: enviado"}));
    EXPECT_EQ(todos.textosMensagens(), QStringList{});
    EXPECT_EQ(statusLocal(a), "Enviado");
    EXPECT_EQ(statusLocal(b), "Enviado");
    EXPECT_EQ(statusLocal(compra), "Digitado");

    // One with an old price is reported and stays typed; the other goes.
    const qint64 velho = documento({{"COD_PEDIDO", QString("000126")}});
    item(velho, "A001", {{"PRECO", 9.0}});
    const qint64 novo = documento({{"COD_PEDIDO", QString("000127")}});
    item(novo);
    SaidaTexto alguns;
    EXPECT_EQ(EnvioLinhaComando::enviaPendentes(alguns), 1);
    EXPECT_EQ(alguns.linhas(), (QStringList{"Pedido No. 000126: preços desatualizados, continua Digitado",
                                            "Pedido No. 000127: enviado"}));
    EXPECT_EQ(alguns.textosMensagens(),
              (QStringList{"Existem Produtos no Pedido com valores diferentes da Tabela Atual",
                           "Verifique os produtos em vermelho no pedido e click no botão Atualizar Preços"}));
    EXPECT_EQ(statusLocal(velho), "Digitado");
    EXPECT_EQ(statusLocal(novo), "Enviado");

    // Without Internet nothing goes.
    SaidaTexto semRede;
    EXPECT_EQ(EnvioLinhaComando::enviaPendentes(semRede, [] { return false; }), 1);
    EXPECT_EQ(semRede.linhas(), QStringList{"Pedido No. 000126: recusado"});
    EXPECT_EQ(semRede.textosMensagens(), QStringList{"Conexão com Internet Inexistente"});
    EXPECT_EQ(transacoesAbertasServidor(), 0);
}

TEST(EnviarArgumentos, SemValores)
{
    EXPECT_EQ(LinhaComando::analisa({"--enviar"}).tarefa, LinhaComando::Tarefa::Enviar);
    EXPECT_EQ(LinhaComando::analisa({"--enviar", "000123"}).tarefa, LinhaComando::Tarefa::Invalida);
    EXPECT_EQ(LinhaComando::analisa({"--enviar=000123"}).tarefa, LinhaComando::Tarefa::Invalida);
    EXPECT_TRUE(LinhaComando::uso().contains("--enviar"));

    // The real program refuses before any window or database.
    QProcess cliente;
    cliente.start(QDir(QStringLiteral(QUILLMAR_RUNTIME_DIR)).filePath("Cliente"), {"--enviar", "000123"});
    ASSERT_TRUE(cliente.waitForFinished(30000));
    EXPECT_EQ(cliente.exitCode(), 2);
    EXPECT_TRUE(
        QString::fromLocal8Bit(cliente.readAllStandardError()).contains("argumento inesperado: 000123"));
}

} // namespace
