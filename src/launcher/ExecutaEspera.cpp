#include "launcher/ExecutaEspera.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#ifndef Q_OS_WIN
#include <csignal>
#endif

namespace {
#ifndef Q_OS_WIN
extern "C" void terminaAgora(int sinal)
{
    // Only async-signal-safe calls: back to the default action, then again.
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}
#endif
} // namespace

void terminaAoPedido()
{
#ifndef Q_OS_WIN
    struct sigaction acao = {};
    acao.sa_handler = terminaAgora;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGTERM, &acao, nullptr);
#endif
}

int ExecutaEspera(const QString &programa)
{
    const QFileInfo info(programa);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return -1;
    // On the heap: when the launcher quits while the client still runs, the
    // client is left running (a QProcess ends its child when destroyed).
    auto *processo = new QProcess;
    processo->setProgram(info.absoluteFilePath());
    processo->setArguments({});
    processo->setWorkingDirectory(info.absolutePath());
    // The launcher is usually gone while the client still writes: a closed pipe
    // would end the client at its first message.
    processo->setStandardInputFile(QProcess::nullDevice());
    processo->setStandardOutputFile(QProcess::nullDevice());
    processo->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop espera;
    QObject::connect(processo, &QProcess::finished, &espera, &QEventLoop::quit);
    QObject::connect(processo, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError erro) {
        if (erro == QProcess::FailedToStart)
            espera.quit();
    });
    processo->start();
    if (processo->state() != QProcess::NotRunning)
        espera.exec();
    if (processo->state() != QProcess::NotRunning) {
        // The application is quitting: leave the client alone.
        QObject::disconnect(processo, nullptr, &espera, nullptr);
        return -1;
    }
    int resultado = -1;
    if (processo->error() != QProcess::FailedToStart && processo->exitStatus() == QProcess::NormalExit)
        resultado = processo->exitCode();
    delete processo;
    return resultado;
}
