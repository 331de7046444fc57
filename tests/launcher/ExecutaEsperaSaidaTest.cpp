#include "launcher/ExecutaEspera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

// Apart from the other tests: once the application quits, no event loop of
// this process runs again.
namespace {

void escreveScript(const QString &caminho, const QByteArray &corpo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + corpo);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

TEST(ExecutaEspera, ClientKeepsRunningWhenTheLauncherQuitsMeanwhile)
{
    QTemporaryDir dir;
    const QString programa = dir.filePath(QStringLiteral("prog"));
    escreveScript(programa, "sleep 4; echo vivo > marca.txt\n");
    QElapsedTimer relogio;
    relogio.start();
    QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(ExecutaEspera(programa), -1);
    // Returned while the child still runs, and the child was not ended.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("marca.txt"))));
    while (!QFile::exists(dir.filePath(QStringLiteral("marca.txt"))) && relogio.elapsed() < 15000)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("marca.txt"))));
}

} // namespace
