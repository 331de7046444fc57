/*
 * Tests the signature check on its own and then the whole install step that verifies a package and
 * unpacks it. Keys, signatures and zips are made in memory by the test helpers and written to a
 * temporary folder. The install tests compare the complete folder tree before and after, so a
 * stray file counts as a failure just as a wrong one does.
 */
#include "platform/AssinaturaPacote.h"
#include "base/Erro.h"
#include "support/AssinaturaTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// The ASSERT macros need a function returning void. A failure here ends just this helper; the
// calling test is marked as failed but goes on.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

// Relative path -> contents of every file under `pasta`.
std::map<QString, QByteArray> arvore(const QString &pasta)
{
    std::map<QString, QByteArray> resultado;
    // Hidden files are included so that a leftover dot file also shows up in the comparison. Empty
    // folders do not appear in the result.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        resultado[QDir(pasta).relativeFilePath(caminho)] = f.readAll();
    }
    return resultado;
}

TEST(AssinaturaPacote, VerifiesOnlyTheExactBytesWithTheMatchingKey)
{
    const ParChavesTeste par = geraParChavesTeste();
    const ParChavesTeste outro = geraParChavesTeste();
    const QByteArray conteudo = "conteudo do pacote";
    const QByteArray assinatura = assinaTeste(par, conteudo);
    QByteArray alterado = conteudo;
    // Changes one byte and keeps the length, so a check of size alone would not notice.
    alterado[3] = 'X';
    QByteArray assinaturaAlterada = assinatura;
    // Flips the lowest bit of one byte: the signature keeps its 64 bytes and is wrong in a single
    // bit.
    assinaturaAlterada[10] = char(assinaturaAlterada[10] ^ 1);

    struct Caso {
        const char *nome;
        QByteArray conteudo, assinatura;
        QString chave;
        bool esperado;
    };
    // Spaces and a line break around the key are tolerated, but the signature must be exact: 63
    // and 65 bytes are refused, and so is its base64 form of 88 characters. The short key is
    // well-formed base64 that decodes to 31 bytes, so it has to be refused for its size and not
    // for its encoding.
    const std::vector<Caso> casos = {
        {"valida", conteudo, assinatura, par.publicaBase64, true},
        {"chave com espacos", conteudo, assinatura, u' ' + par.publicaBase64 + u'\n', true},
        {"conteudo alterado", alterado, assinatura, par.publicaBase64, false},
        {"conteudo vazio", QByteArray(), assinatura, par.publicaBase64, false},
        {"assinatura alterada", conteudo, assinaturaAlterada, par.publicaBase64, false},
        {"outra chave", conteudo, assinatura, outro.publicaBase64, false},
        {"assinatura curta", conteudo, assinatura.left(63), par.publicaBase64, false},
        {"assinatura longa", conteudo, assinatura + 'x', par.publicaBase64, false},
        {"assinatura vazia", conteudo, QByteArray(), par.publicaBase64, false},
        {"chave vazia", conteudo, assinatura, QString(), false},
        {"chave nao base64", conteudo, assinatura, QStringLiteral("@@@@not base64@@@@"), false},
        {"chave curta", conteudo, assinatura, QString::fromLatin1(QByteArray(31, 'a').toBase64()), false},
        {"assinatura em base64", conteudo, assinatura.toBase64(), par.publicaBase64, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(AssinaturaPacote::verifica(c.conteudo, c.assinatura, c.chave), c.esperado) << c.nome;
}

// Each test starts with an installed Cliente of known old content, a package path where no file
// exists yet and a new key pair. The old content is what tells an untouched folder from an updated
// one. The temporary folder deletes itself with the fixture, so no TearDown is needed.
class VerificaEDescompacta : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        destino = dir.filePath(QStringLiteral("instalado"));
        ASSERT_TRUE(QDir().mkpath(destino));
        grava(destino + QStringLiteral("/Cliente"), "versao antiga");
        pacote = dir.filePath(QStringLiteral("Cliente.zip"));
    }

    QTemporaryDir dir;
    QString destino;
    QString pacote;
    ParChavesTeste par = geraParChavesTeste();
};

TEST_F(VerificaEDescompacta, SignedPackageIsUnpacked)
{
    // One entry replaces the installed file and the other needs a subfolder that does not exist
    // yet.
    grava(pacote, zipCom({{"Cliente", "versao nova"}, {"lib/libx.so", "biblioteca"}}));
    assinaArquivoTeste(par, pacote);
    AssinaturaPacote::verificaEDescompacta(pacote, pacote + QStringLiteral(".sig"), par.publicaBase64,
                                           destino);
    EXPECT_EQ(arvore(destino),
              (std::map<QString, QByteArray>{{QStringLiteral("Cliente"), "versao nova"},
                                             {QStringLiteral("lib/libx.so"), "biblioteca"}}));
}

// Every refusal names its cause and leaves the installed folder byte-identical.
TEST_F(VerificaEDescompacta, RefusedPackagesChangeNothing)
{
    const QByteArray bom = zipCom({{"Cliente", "versao nova"}});
    // This package gets a valid signature, so the signature check cannot stop it: the entry that
    // climbs out with ../ has to be refused when unpacking. The harmless Cliente beside it must
    // not be installed either.
    const QByteArray fuga = zipCom({{"../fora.txt", "fuga"}, {"Cliente", "versao nova"}});
    const ParChavesTeste outro = geraParChavesTeste();
    QByteArray adulterado = bom;
    // XOR with a value other than zero changes the byte whatever it was, so the content surely
    // differs from what was signed.
    adulterado[adulterado.size() / 2] = char(adulterado[adulterado.size() / 2] ^ 0x55);

    struct Caso {
        const char *nome;
        QByteArray conteudo;
        std::function<QByteArray(const QByteArray &)> assina; // null = no .sig file
        QString chave;
        QString mensagem;
    };
    const QString chave = par.publicaBase64;
    // Signs the good package whatever content it is given, so the altered one arrives with a
    // signature made for other bytes. assinaProprio signs the very content under test.
    const auto assinaBom = [&](const QByteArray &) { return assinaTeste(par, bom); };
    const auto assinaProprio = [&](const QByteArray &c) { return assinaTeste(par, c); };
    // The messages keep four causes apart: no .sig file, a signature that does not match, no key
    // configured and an unusable key. An empty .sig counts as invalid, not as missing.
    const std::vector<Caso> casos = {
        {"sem assinatura", bom, nullptr, chave,
         QStringLiteral("Assinatura do pacote não encontrada: Cliente.zip.sig")},
        {"adulterado", adulterado, assinaBom, chave,
         QStringLiteral("Assinatura inválida do pacote Cliente.zip. O pacote não foi instalado.")},
        {"outra chave", bom, [&](const QByteArray &c) { return assinaTeste(outro, c); }, chave,
         QStringLiteral("Assinatura inválida do pacote Cliente.zip. O pacote não foi instalado.")},
        {"assinatura vazia", bom, [](const QByteArray &) { return QByteArray(); }, chave,
         QStringLiteral("Assinatura inválida do pacote Cliente.zip. O pacote não foi instalado.")},
        {"sem chave configurada", bom, assinaProprio, QString(),
         QStringLiteral(
             "Chave pública de verificação de pacotes não configurada. Pacote Cliente.zip não instalado.")},
        {"chave invalida", bom, assinaProprio, QStringLiteral("abc"),
         QStringLiteral(
             "Chave pública de verificação de pacotes inválida. Pacote Cliente.zip não instalado.")},
        {"fuga de pasta assinada", fuga, assinaProprio, chave, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        grava(pacote, c.conteudo);
        // The cases share one folder. Removing the signature of the case before means that a case
        // with a null assina really has none, wherever it stands in the list.
        QFile::remove(pacote + QStringLiteral(".sig"));
        if (c.assina)
            grava(pacote + QStringLiteral(".sig"), c.assina(c.conteudo));
        try {
            AssinaturaPacote::verificaEDescompacta(pacote, pacote + QStringLiteral(".sig"), c.chave, destino);
            // Records the failure without leaving the loop, so the folder checks below still run
            // for a package that was wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const ErroSistema &e) {
            // An empty expected text, as in the escape case, leaves just the exception type to be
            // checked.
            if (!c.mensagem.isEmpty()) {
                EXPECT_EQ(e.mensagem(), c.mensagem);
            }
        }
        EXPECT_EQ(arvore(destino),
                  (std::map<QString, QByteArray>{{QStringLiteral("Cliente"), "versao antiga"}}));
        // Seen from destino, ../fora.txt lands directly in dir, which the tree comparison above
        // does not cover.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fora.txt"))));
    }
}

TEST_F(VerificaEDescompacta, MissingPackageIsReported)
{
    try {
        // Neither the package nor its .sig has been written here, and the missing package is the
        // one that must be reported.
        AssinaturaPacote::verificaEDescompacta(pacote, pacote + QStringLiteral(".sig"), par.publicaBase64,
                                               destino);
        FAIL() << "accepted";
    } catch (const ErroSistema &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Arquivo não localizado: Cliente.zip"));
    }
}

} // namespace
