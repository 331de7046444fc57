// Stands in for Cliente in the launcher's tests: it does the client's handshake
// (ends the launcher announced in its folder), then writes to its standard
// error and appends one line to "cliente-iniciado.txt" beside itself:
// "<current folder>|<number of arguments>|<launcher still announced: 1/0>|
// <launcher ended by the termination request alone: 1/0, - when none ran>".
#include "platform/Anuncio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString pasta = QCoreApplication::applicationDirPath();
    QString pedidoAtendido = QStringLiteral("-");
    if (const auto lancador = Anuncio::procura(kTituloLancador, pasta)) {
        ::kill(pid_t(*lancador), SIGTERM);
        QElapsedTimer relogio;
        relogio.start();
        while (Processo::existe(*lancador) && relogio.elapsed() < 2500)
            QThread::msleep(20);
        pedidoAtendido = Processo::existe(*lancador) ? QStringLiteral("0") : QStringLiteral("1");
        Processo::finaliza(*lancador);
    }
    QThread::msleep(300);
    // With the launcher gone, a pipe to it would end this process here.
    for (int i = 0; i < 200; ++i)
        std::fprintf(stderr, "cliente simulado escrevendo na saida de erros %d\n", i);
    std::fflush(stderr);
    const bool lancadorAnunciado = Anuncio::procura(kTituloLancador, pasta).has_value();
    QFile marca(pasta + QStringLiteral("/cliente-iniciado.txt"));
    if (!marca.open(QIODevice::Append))
        return 3;
    marca.write(QStringLiteral("%1|%2|%3|%4\n")
                    .arg(QDir::currentPath())
                    .arg(argc - 1)
                    .arg(lancadorAnunciado ? 1 : 0)
                    .arg(pedidoAtendido)
                    .toUtf8());
    return 0;
}
