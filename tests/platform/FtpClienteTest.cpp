/*
 * Runs FtpCliente against the FTP server described by Peers and checks nomeArquivoSeguro on its
 * own. The fixture puts files straight into the server's root on disk and the client fetches them
 * over FTP, so pastaDisco and pastaRemota are two names for one folder. Downloads go to a separate
 * temporary folder, whose contents are checked for leftovers after success and after failure.
 */
#include "platform/FtpCliente.h"
#include "base/Erro.h"
#include "support/Peers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Has to stand outside the anonymous namespace: gtest finds PrintTo by argument-dependent lookup,
// which searches the namespace of QString, here the global one.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

// A folder of its own under the FTP root, named after the running test.
class FtpClienteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        pastaRemota = QStringLiteral("ftpcliente-%1").arg(QString::fromLatin1(info->name()));
        pastaDisco = Peers::get().ftp.root + u'/' + pastaRemota;
        // A run that was cut short never reaches TearDown, and its files would turn up in the
        // listing test.
        QDir(pastaDisco).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pastaDisco));
        ASSERT_TRUE(local.isValid());
        cliente.configura(conta());
    }
    void TearDown() override { QDir(pastaDisco).removeRecursively(); }

    // Returned by value, so a test can spoil the password or the port of its copy without touching
    // the fixture's client.
    static ContaFtpConexao conta()
    {
        const Peers::Ftp &ftp = Peers::get().ftp;
        ContaFtpConexao c;
        c.host = ftp.host;
        c.porta = ftp.port;
        c.usuario = ftp.user;
        c.senha = ftp.password;
        c.tempoLimiteSegundos = 10;
        return c;
    }

    // Writes to disk and not through FTP, so preparing a test does not depend on the client being
    // tested.
    void publica(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(pastaDisco + u'/' + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(conteudo), conteudo.size());
    }

    static QByteArray le(const QString &caminho)
    {
        QFile f(caminho);
        // The marker keeps a missing file apart from an empty one; both would otherwise read as no
        // bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

    QString pastaRemota;
    QString pastaDisco;
    QTemporaryDir local;
    FtpCliente cliente;
};

TEST_F(FtpClienteTest, ListsBareNamesIncludingOnesThatNeedEncoding)
{
    publica(QStringLiteral("Cliente.zip"), "a");
    publica(QStringLiteral("preço novo.txt"), "b");
    // In a URL, % starts an escape while # and ? end the path, so this name survives only if such
    // characters are handled as plain text. It must come back exactly as it is on disk.
    publica(QStringLiteral("100%#?.dat"), "c");
    QStringList nomes = cliente.lista(pastaRemota);
    // The test does not rely on the order in which the server lists files. Sorting goes by
    // character code: 1, then C, then p.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("100%#?.dat"), QStringLiteral("Cliente.zip"),
                                  QStringLiteral("preço novo.txt")}));
}

TEST_F(FtpClienteTest, DownloadsWholeFileReplacingTheTargetAndReportsProgress)
{
    QByteArray conteudo;
    // Since 251 is prime, the pattern runs through all values from 0 to 250 before it repeats. It
    // therefore contains zero bytes and line-ending bytes, which a text-mode transfer could alter,
    // and a block of 1024 bytes lost or repeated would shift it out of step.
    for (int i = 0; i < 300000; ++i)
        conteudo.append(char(i * 7 % 251));
    publica(QStringLiteral("preço novo.bin"), conteudo);
    const QString destino = local.filePath(QStringLiteral("sub/alvo.bin"));
    QDir().mkpath(local.filePath(QStringLiteral("sub")));
    // The target already holds other text, so equality afterwards shows that it was replaced and
    // not appended to.
    QFile antigo(destino);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("conteudo antigo bem maior que nada");
    antigo.close();

    std::vector<std::pair<qint64, qint64>> passos;
    cliente.baixa(pastaRemota + QStringLiteral("/preço novo.bin"), destino,
                  [&](qint64 recebidos, qint64 total) { passos.emplace_back(recebidos, total); });

    EXPECT_EQ(le(destino), conteudo);
    ASSERT_FALSE(passos.empty());
    // Progress may report the same count twice but must not go backwards.
    for (size_t i = 1; i < passos.size(); ++i)
        EXPECT_GE(passos[i].first, passos[i - 1].first);
    EXPECT_EQ(passos.back().first, conteudo.size());
    // A total of -1 is accepted in place of the real size.
    EXPECT_TRUE(passos.back().second == conteudo.size() || passos.back().second == -1);
    // Just the target may remain: a partial or temporary file beside it, even a hidden one, fails
    // the test.
    EXPECT_EQ(QDir(local.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("alvo.bin")});
}

TEST_F(FtpClienteTest, EmptyRemoteFileGivesEmptyLocalFile)
{
    publica(QStringLiteral("vazio.txt"), {});
    const QString destino = local.filePath(QStringLiteral("vazio.txt"));
    // No content arrives for an empty file, so the target has to be created without any data to
    // write. The progress callback is left out here.
    cliente.baixa(pastaRemota + QStringLiteral("/vazio.txt"), destino);
    ASSERT_TRUE(QFile::exists(destino));
    EXPECT_EQ(QFileInfo(destino).size(), 0);
}

// Every failure is an error with a clear text, leaves the local target as it
// was and never shows the password.
TEST_F(FtpClienteTest, FailuresThrowClearMessagesAndLeaveTargetUntouched)
{
    publica(QStringLiteral("existe.txt"), "novo");
    struct Caso {
        const char *nome;
        ContaFtpConexao conta;
        QString remoto;
        QString inicioMensagem;
    };
    ContaFtpConexao senhaErrada = conta();
    senhaErrada.senha = QStringLiteral("senha-errada-xyz");
    ContaFtpConexao portaFechada = conta();
    // Counts on nothing listening on port 1 of the test host.
    portaFechada.porta = 1;
    const std::vector<Caso> casos = {
        {"arquivo ausente", conta(), pastaRemota + QStringLiteral("/nao-existe.txt"),
         QStringLiteral("Arquivo não encontrado no servidor FTP: ")},
        {"senha errada", senhaErrada, pastaRemota + QStringLiteral("/existe.txt"),
         QStringLiteral("Não foi possível conectar ao servidor FTP: ")},
        {"porta fechada", portaFechada, pastaRemota + QStringLiteral("/existe.txt"),
         QStringLiteral("Não foi possível conectar ao servidor FTP: ")},
    };
    const QString destino = local.filePath(QStringLiteral("alvo.txt"));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("anterior");
        f.close();
        // A client of its own for each case, so no state from the fixture's client or from an
        // earlier account can affect the result.
        FtpCliente c;
        c.configura(caso.conta);
        try {
            c.baixa(caso.remoto, destino);
            ADD_FAILURE() << "no error";
        } catch (const ErroSistema &e) {
            EXPECT_TRUE(e.mensagem().startsWith(caso.inicioMensagem)) << e.what();
            EXPECT_FALSE(e.mensagem().contains(caso.conta.senha)) << e.what();
        }
        // Checked after each failure: the old content must survive, so the target may not be
        // truncated before the download has succeeded.
        EXPECT_EQ(le(destino), QByteArray("anterior"));
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("alvo.txt")});
        try {
            c.lista(pastaRemota);
            // The missing-file case uses a good account, so its listing may return normally. With
            // the wrong password or the closed port, returning at all is the failure.
            if (caso.conta.senha != conta().senha || caso.conta.porta != conta().porta)
                ADD_FAILURE() << "listing with a bad account gave no error";
        } catch (const ErroSistema &e) {
            EXPECT_TRUE(
                e.mensagem().startsWith(QStringLiteral("Não foi possível conectar ao servidor FTP: ")))
                << e.what();
            EXPECT_FALSE(e.mensagem().contains(caso.conta.senha)) << e.what();
        }
    }
}

TEST_F(FtpClienteTest, RemotePathWithParentComponentIsRefused)
{
    EXPECT_THROW(cliente.baixa(QStringLiteral("../etc/passwd"), local.filePath(QStringLiteral("x"))),
                 ErroSistema);
    // The target did not exist before, so this shows that a refused path does not leave an empty
    // file behind.
    EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("x"))));
}

TEST(NomeArquivoSeguro, AcceptsOnlyBareFileNames)
{
    // Backslashes and the drive colon are refused whatever platform the test runs on. "..a" is an
    // ordinary name, as just "." and ".." themselves are special. "Cliente.exe." is refused
    // although "Cliente.exe" passes: Windows drops a trailing dot, so both would name the same
    // file there.
    const std::vector<std::pair<QString, bool>> casos = {
        {QStringLiteral("Cliente.zip"), true},
        {QStringLiteral("Cliente.exe"), true},
        {QStringLiteral("preço novo.txt"), true},
        {QStringLiteral("..a"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../Cliente.zip"), false},
        {QStringLiteral("sub/Cliente.zip"), false},
        {QStringLiteral("sub\\Cliente.zip"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("C:Cliente.zip"), false},
        {QStringLiteral("C:\\Windows\\x.dll"), false},
        {QStringLiteral("nome\ncom quebra"), false},
        {QStringLiteral("Cliente.exe."), false},
    };
    for (const auto &[nome, esperado] : casos)
        EXPECT_EQ(nomeArquivoSeguro(nome), esperado) << nome.toStdString();
}

} // namespace
