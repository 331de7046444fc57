/*
 * Tests with real processes: shell scripts run through ExecutaEspera, the engine configuration
 * written into a temporary folder, and the launcher started as a program that clicks its own
 * button. For the last, the program is copied into a fresh installation and shares no memory with
 * the test, so what it did is judged from its exit status, its standard error, the local database
 * and the marks the client leaves.
 */
#include "launcher/AmbienteLancador.h"
#include "launcher/ExecutaEspera.h"
#include "launcher/InstalacaoLancador.h"
#include "platform/Anuncio.h"
#include "shell/PlataformaCliente.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

// Googletest finds this through the namespace of QString, so it must stay outside the unnamed
// namespace below.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

void escreveScript(const QString &caminho, const QByteArray &corpo)
{
    QFile f(caminho);
    // ASSERT_TRUE leaves only this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + corpo);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QStringList esperaMarcas(const InstalacaoLancador &instalacao, int quantas)
{
    QElapsedTimer relogio;
    relogio.start();
    // The client may still be at work after the launcher ended, so the file is polled for up to 15
    // seconds. On timeout the shorter list comes back, and the caller must check its size.
    while (instalacao.marcasCliente().size() < quantas && relogio.elapsed() < 15000)
        QThread::msleep(50);
    return instalacao.marcasCliente();
}

TEST(ExecutaEspera, StartsByAbsolutePathInItsFolderWithoutArgumentsAndReturnsExitCode)
{
    // The space and the accent in the folder name show that the path reaches the system as one
    // piece.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pasta com espaço-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString programa = dir.filePath(QStringLiteral("prog"));
    escreveScript(programa, "pwd > saida.txt; echo $# >> saida.txt; echo ruido >&2; exit 7\n");
    EXPECT_EQ(ExecutaEspera(programa), 7);
    QFile saida(dir.filePath(QStringLiteral("saida.txt")));
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    // The shell prints the real folder, so links in the temporary path are resolved before
    // comparing. The 0 is $#, the number of arguments.
    EXPECT_EQ(QString::fromUtf8(saida.readAll()), QDir(dir.path()).canonicalPath() + QStringLiteral("\n0\n"));

    EXPECT_EQ(ExecutaEspera(dir.filePath(QStringLiteral("nao-existe"))), -1);
    EXPECT_EQ(ExecutaEspera(QStringLiteral("prog")),
              -1); // never through the current folder or the search path
    // The shell kills itself and so has no exit code; -1 cannot be mistaken for one, as those run
    // from 0 to 255.
    const QString morto = dir.filePath(QStringLiteral("morto"));
    escreveScript(morto, "kill -9 $$\n");
    EXPECT_EQ(ExecutaEspera(morto), -1);
}

TEST(AmbienteLancador, WritesEngineConfigurationWhenMissingOrChanged)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("firebird/firebird.conf"));
    garanteAmbienteFirebird(dir.path());
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    f.close();
    for (const char *linha : {"ServerMode = SuperClassic", "ExternalFileAccess = None", "UdfAccess = None"})
        EXPECT_TRUE(escrito.contains(linha)) << linha;
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("firebird/plugins"))));

    // A configuration someone opened up is put back.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("ServerMode = Super\nExternalFileAccess = Full\n");
    f.close();
    garanteAmbienteFirebird(dir.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared with the whole first text: UdfAccess was missing from the altered file and must be
    // back as well.
    EXPECT_EQ(f.readAll(), escrito);
}

// The launcher process starts the client; the client ends the launcher and
// keeps running, writing to its standard error; what the launcher counted is
// in the local file afterwards.
TEST(Handshake, ClientEndsLauncherAndOutlivesIt)
{
    InstalacaoLancador instalacao;
    // One access counted of two permitted: this start makes it 2, still within the limit, so the
    // client starts after a warning.
    instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 1);
    const QString lancador = instalacao.pasta() + QStringLiteral("/Porvenza");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMAR_PORVENZA_AUTOMATICO), lancador));

    QProcess processo;
    // A different folder on purpose: the client's mark must still name the installation's.
    processo.setWorkingDirectory(QDir::tempPath());
    processo.start(lancador, {QStringLiteral("acessar")});
    ASSERT_TRUE(processo.waitForStarted(10000));
    ASSERT_TRUE(processo.waitForFinished(30000));
    // QProcess reports a process ended by a signal as CrashExit, a plain quit as NormalExit.
    const QString erros = QString::fromUtf8(processo.readAllStandardError());
    // Ended by the client, not by its own quit after the click.
    EXPECT_EQ(processo.exitStatus(), QProcess::CrashExit) << erros.toStdString();
    EXPECT_TRUE(
        erros.contains(QStringLiteral("INFORMACAO: Necessário fazer atualização de versão do sistema")))
        << erros.toStdString();

    const QStringList marcas = esperaMarcas(instalacao, 1);
    ASSERT_EQ(marcas.size(), 1);
    // Started in the program folder with no arguments; the launcher was gone
    // before the client wrote to its standard error and carried on.
    // ... and it honoured the termination request without being killed.
    EXPECT_EQ(marcas.first(), QDir(instalacao.pasta()).canonicalPath() + QStringLiteral("|0|0|1"));
    EXPECT_EQ(instalacao.contador().toInt(), 2);
    EXPECT_FALSE(Anuncio::procura(kTituloLancador, instalacao.pasta()).has_value());
    // The launcher wrote the engine configuration beside itself.
    EXPECT_TRUE(QFileInfo::exists(instalacao.pasta() + QStringLiteral("/firebird/firebird.conf")));
}

TEST(Handshake, RefusedStartLeavesCountInFileAndNoClient)
{
    InstalacaoLancador instalacao;
    // Two counted of two permitted: this try brings it to 3, past the limit, and no client starts.
    instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 2);
    const QString lancador = instalacao.pasta() + QStringLiteral("/Porvenza");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMAR_PORVENZA_AUTOMATICO), lancador));
    QProcess processo;
    processo.start(lancador, {QStringLiteral("acessar")});
    ASSERT_TRUE(processo.waitForFinished(30000));
    const QString erros = QString::fromUtf8(processo.readAllStandardError());
    // With no client to end it, the launcher gets to its own quit after the click.
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
    // The warning of a permitted start begins with the same words; the ending about continuing
    // tells the refusal apart.
    EXPECT_TRUE(erros.contains(QStringLiteral(
        "INFORMACAO: Necessário fazer atualização de versão do sistema para continuar acessando")))
        << erros.toStdString();
    EXPECT_EQ(instalacao.contador().toInt(), 3);
    EXPECT_TRUE(instalacao.marcasCliente().isEmpty());
}

} // namespace
