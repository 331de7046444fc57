/*
 * Proves that a typed order outlives a killed program by running this same test binary a second
 * time as a child process. The parent hands over the database path in an environment variable, and
 * without that variable the child test skips itself in an ordinary run. The child prints PRONTO
 * and the order key once its work should be saved. The parent then kills it, opens the file again
 * and checks the row and the next order number.
 */
#include "orders/IncAltPedVendas_f.h"
#include "orders/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char *kArquivoFilho = "QUILLMAR_PEDIDO_FILHO";

// Keeps the Qt event loop turning while it waits, so timers such as the autosave still fire. A
// condition that always returns false turns it into a plain pause of ms milliseconds.
bool esperaAte(const std::function<bool()> &condicao, int ms)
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

// Run only as the child of the test below: opens a new order on the given
// file, takes one item, types an observation, lets the autosave run, says so
// and waits to be killed.
TEST(ProcessoFilho, PedidoAbertoAteSerMorto)
{
    const QString arquivo = qEnvironmentVariable(kArquivoFilho);
    if (arquivo.isEmpty())
        GTEST_SKIP() << "only as a child process";
    AmbienteTeste::preparaGlobais(arquivo, QString(), false);
    auto &g = Globais::instancia();
    g.xEmpresaNome = "DUNAVEL";
    g.xCodFat = "10000";
    g.xCodigoCliente = 77;
    auto *form = new TIncAltPedVendas;
    // The 500 ms pause below leaves room for about ten of these 50 ms intervals.
    form->defineIntervaloGravacaoAutomatica(50);
    form->show();
    const qint64 id = form->CodigoID;
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({"INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, TABELA) VALUES (:P, 1, 1, 10, '1')"});
    q.param("P", id);
    q.executa();
    form->recarregaItens();
    QTest::keyClicks(form->findChild<QPlainTextEdit *>("mmObservacao"), "deixar na portaria");
    esperaAte([] { return false; }, 500); // the autosave runs meanwhile
    std::printf("PRONTO %lld\n", static_cast<long long>(id));
    // Output to a pipe is buffered, so without the flush the parent would not see the line while
    // the child waits.
    std::fflush(stdout);
    // The limit lets the child end by itself if the parent never kills it.
    esperaAte([] { return false; }, 60000);
}

// A typed order survives the program being killed, and the next start
// numbers the order after it.
TEST(PedidoMorto, ObservacaoSobreviveEOProximoNumeroSegue)
{
    PedidoFixture f;
    // The parent drops its own connections before the child opens the same file.
    Globais::instancia().encerraConexoes();
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kArquivoFilho, f.arquivo());
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProcessoFilho.*"});
    ASSERT_TRUE(filho.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(esperaAte(
        [&] {
            // Output can arrive in pieces, so it is accumulated. A child that exits early also
            // ends the wait, and the assertion below then shows what it printed.
            filho.waitForReadyRead(50);
            saida += filho.readAllStandardOutput();
            return saida.contains("PRONTO") || filho.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_TRUE(saida.contains("PRONTO")) << saida.toStdString();
    // A kill gives the child no chance to save on closing, so only what it had already written can
    // be found.
    filho.kill();
    filho.waitForFinished();
    // Skips the six letters of PRONTO and the space, then keeps the first line: "PRONTO 1\n" gives
    // 1. Text that is not a number gives 0, which the assertion rejects.
    const qint64 id = saida.mid(saida.indexOf("PRONTO") + 7).trimmed().split('\n').value(0).toLongLong();
    ASSERT_GT(id, 0);

    AmbienteTeste::preparaGlobais(f.arquivo(), QString(), false);
    auto &g = Globais::instancia();
    g.xCodFat = "10000";
    g.xEmpresaNome = "DUNAVEL";
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(),
              "deixar na portaria");
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toString(), "Digitado");
    TIncAltPedVendas proximo;
    proximo.show();
    // The fixture emptied PEDIDOS, so the killed order holds number 1 and the next must be 2.
    EXPECT_EQ(proximo.findChild<QLineEdit *>("edCodigo")->text(), "2");
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PEDIDOS WHERE PEDIDO = :P", {{"P", id}}).toInt(), 1);
}

} // namespace
