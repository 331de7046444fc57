#include "platform/Encerramento.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// A stop request reaches a nested loop too (a message box open, a flow
// waiting): every loop returns and the program gets 128 + signal.
TEST(Encerramento, StopRequestEndsNestedAndMainLoops)
{
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        Encerramento encerramento;
        int codigoAninhado = 0;
        QTimer::singleShot(0, [&] {
            QEventLoop aninhado;
            QTimer::singleShot(0, [sinal] { std::raise(sinal); });
            codigoAninhado = aninhado.exec();
        });
        const int codigo = QCoreApplication::exec();
        EXPECT_EQ(codigoAninhado, 128 + sinal);
        EXPECT_EQ(codigo, 128 + sinal);
        EXPECT_EQ(encerramento.sinal(), sinal);
        EXPECT_EQ(encerramento.codigoSaida(codigo), 128 + sinal);
    }
    // Without a request the loop's own code stands.
    Encerramento encerramento;
    QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(encerramento.codigoSaida(QCoreApplication::exec()), 3);
}

TEST(Encerramento, SignalsGoBackToDefaultAfterwards)
{
    {
        Encerramento encerramento;
    }
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction atual = {};
        sigaction(sinal, nullptr, &atual);
        EXPECT_EQ(atual.sa_handler, SIG_DFL) << sinal;
    }
}

using EncerramentoDeathTest = ::testing::Test;

// A second request while the program cleans up ends it at once.
TEST_F(EncerramentoDeathTest, SecondRequestEndsAtOnce)
{
    EXPECT_EXIT(
        {
            Encerramento encerramento;
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// exit() called by a library runs the program's cleanup first and ends with 1;
// after the orderly end exit() is left alone.
TEST_F(EncerramentoDeathTest, ExitFromElsewhereRunsCleanupFirst)
{
    EXPECT_EXIT(
        {
            Encerramento encerramento;
            encerramento.protegeSaida([] { std::fputs("limpeza feita\n", stderr); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "limpeza feita");
    EXPECT_EXIT(
        {
            Encerramento encerramento;
            encerramento.protegeSaida([] { std::fputs("limpeza feita\n", stderr); });
            encerramento.concluiu();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

} // namespace
