/*
 * Checks that the signing script and AssinaturaPacote accept each other's signatures. The test
 * runs the script as a child process to create keys and sign a file, and verifies the result in
 * C++. It then signs the same file with a test key and lets the script verify that. The steps
 * build on one another, so their order matters.
 */
#include "platform/AssinaturaPacote.h"
#include "support/AssinaturaTeste.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives the script's exit code, or -1 if it does not start, runs past 30 seconds or crashes, so
// none of these can pass for the 0 of success.
int roda(const QStringList &argumentos, QString *saida = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(QUILLMAR_SCRIPTS_DIR "/assina-pacote"), argumentos);
    if (!p.waitForFinished(30000))
        return -1;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The distributor's signing command and the programs' check agree both ways.
TEST(AssinaPacoteScript, SignaturesOfTheCommandPassTheProgramsCheckAndBack)
{
    QTemporaryDir dir;
    const QString pacote = dir.filePath(QStringLiteral("Cliente.zip"));
    QFile f(pacote);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'q') + "fim");
    f.close();

    ASSERT_EQ(roda({QStringLiteral("gera-chaves"), dir.filePath(QStringLiteral("chaves"))}), 0);
    // Keeps just the group and other read bits; an empty result means that neither may read the
    // private key.
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("chaves/chave-privada.pem"))).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // A second run never replaces an existing key.
    EXPECT_NE(roda({QStringLiteral("gera-chaves"), dir.filePath(QStringLiteral("chaves"))}), 0);
    const QString publica =
        QString::fromLatin1(le(dir.filePath(QStringLiteral("chaves/chave-publica.txt")))).trimmed();
    ASSERT_EQ(
        roda({QStringLiteral("assina"), dir.filePath(QStringLiteral("chaves/chave-privada.pem")), pacote}),
        0);
    const QByteArray assinatura = le(pacote + QStringLiteral(".sig"));
    // The .sig file holds the raw signature bytes, not base64 text.
    EXPECT_EQ(assinatura.size(), 64);
    EXPECT_TRUE(AssinaturaPacote::verifica(le(pacote), assinatura, publica));
    EXPECT_FALSE(AssinaturaPacote::verifica(le(pacote) + "x", assinatura, publica));

    // Signed by the tests' helper, checked by the command.
    const ParChavesTeste par = geraParChavesTeste();
    assinaArquivoTeste(par, pacote);
    EXPECT_EQ(roda({QStringLiteral("verifica"), par.publicaBase64, pacote}), 0);
    // Same file and signature, but the key of the first pair: the script must refuse it.
    EXPECT_NE(roda({QStringLiteral("verifica"), publica, pacote}), 0);
}

} // namespace
