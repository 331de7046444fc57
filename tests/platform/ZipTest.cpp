/*
 * Checks extraiZip() by unpacking archives into a temporary folder and looking at what is on disk
 * afterwards. criaZip() writes the entries as given, including names that point outside the
 * destination, and arvore() turns a folder into a map, so one comparison catches missing, extra
 * and changed files. Refusals are checked twice, by the message and by the disk, because a refused
 * archive must leave nothing behind. The parameterised suite runs one such check over a table of
 * bad entries.
 */
#include "platform/Zip.h"
#include "base/Erro.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "support/AmbienteTeste.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Readable failure output for texts.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using AmbienteTeste::mensagemDe;

struct Entrada {
    enum Tipo { Arquivo, Pasta, Link };
    QByteArray nome;
    QByteArray conteudo; // for a link: its target
    Tipo tipo = Arquivo;
    // Includes the file type bits, as in 0100755 for an executable file. Ignored for a link, which
    // gets its own mode.
    zip_uint32_t modoUnix = 0; // 0 = leave libzip's default
};

// Builds a ZIP with exactly these entry names, unchecked: the point is to feed
// extraiZip the archives an attacker would.
void criaZip(const QString &caminho, const std::vector<Entrada> &entradas)
{
    int erro = 0;
    // ZIP_TRUNCATE drops what an existing file held, so the archive has just the entries given
    // here.
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr) << "zip_open " << erro;
    for (const Entrada &e : entradas) {
        zip_int64_t i;
        if (e.tipo == Entrada::Pasta) {
            i = zip_dir_add(z, e.nome.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 tells libzip not to free the buffer. It reads the data as late as
            // zip_close(), so `entradas` must stay alive and unchanged until then.
            zip_source_t *fonte = zip_source_buffer(z, e.conteudo.constData(), e.conteudo.size(), 0);
            ASSERT_NE(fonte, nullptr);
            // Once added, the source belongs to the archive and must not be freed here. With a
            // repeated name the later entry replaces the earlier one.
            i = zip_file_add(z, e.nome.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(i, 0) << e.nome.constData() << ": " << zip_strerror(z);
        zip_uint32_t modo = e.modoUnix;
        if (e.tipo == Entrada::Link)
            modo = 0120777;
        // The Unix mode sits in the upper 16 bits of the attributes: 0100755 is 0x81ED and is
        // stored as 0x81ED0000. Without the link type in these bits, a link entry would look like
        // a plain file.
        if (modo) {
            ASSERT_EQ(zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, modo << 16), 0);
        }
    }
    // This is where the file is really written, so errors in reading the sources or writing the
    // disk show up here.
    ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

// Every file and folder under `pasta`, relative, with the contents of files.
using Arvore = std::map<std::string, std::string>;
Arvore arvore(const QString &pasta)
{
    Arvore r;
    // Hidden and System also bring in dot files and broken links, so leftovers of that kind show.
    // Links are listed but not entered.
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QByteArray conteudo = "<dir>";
        // Tested first, because isFile() follows a link and would report on its target.
        if (info.isSymLink())
            conteudo = "<link>";
        else if (info.isFile()) {
            QFile f(info.filePath());
            conteudo = f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>";
        }
        // Relative names let a tree be compared with a literal list wherever the temporary folder
        // is.
        r[QDir(pasta).relativeFilePath(info.filePath()).toStdString()] = conteudo.toStdString();
    }
    return r;
}

QByteArray leia(const QString &caminho)
{
    QFile f(caminho);
    // The marker keeps a missing file apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString em(const QString &relativo) const { return tmp.filePath(relativo); }

    QTemporaryDir tmp;
};

TEST_F(ZipTest, ExtraiPastasEArquivosEmBlocosParaUmaPastaNova)
{
    // Random bytes hardly compress, so the 307200 bytes stay large inside the archive too.
    QByteArray foto(300 * 1024, Qt::Uninitialized); // several read chunks
    for (char &c : foto)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));

    // "fotos/sub" and "bin" have no folder entry of their own, so extraction has to create them
    // from the file names.
    criaZip(em("fotos.zip"), {
                                 {"leia.txt", "primeira linha\nsegunda\n"},
                                 {"fotos/", {}, Entrada::Pasta},
                                 {"fotos/123.bmp", foto},
                                 {"fotos/sub/sem-entrada-de-pasta.txt", "x"},
                                 {"vazia/", {}, Entrada::Pasta},
                                 {"preço ção.txt", "acentos"},
                                 {"bin/Cliente", "#!/bin/sh\n", Entrada::Arquivo, 0100755},
                             });
    const QString destino = em("instalacao/nova"); // neither folder exists yet

    extraiZip(em("fotos.zip"), destino);

    const Arvore esperado = {
        {"leia.txt", "primeira linha\nsegunda\n"},
        {"fotos", "<dir>"},
        {"fotos/123.bmp", foto.toStdString()},
        {"fotos/sub", "<dir>"},
        {"fotos/sub/sem-entrada-de-pasta.txt", "x"},
        {"vazia", "<dir>"},
        {"preço ção.txt", "acentos"},
        {"bin", "<dir>"},
        {"bin/Cliente", "#!/bin/sh\n"},
    };
    EXPECT_EQ(arvore(destino), esperado); // also: no temporary files left behind
    // The execute permission has to come from the mode stored in the archive; leia.txt was stored
    // without one.
    EXPECT_TRUE(QFileInfo(destino + "/bin/Cliente").isExecutable());
    EXPECT_FALSE(QFileInfo(destino + "/leia.txt").isExecutable());
}

TEST_F(ZipTest, SobrescreveArquivosExistentesEPreservaOsDemais)
{
    const QString destino = em("destino");
    ASSERT_TRUE(QDir().mkpath(destino + "/fotos"));
    // The old content has 22 characters and the new one 4, so writing over it without truncating
    // would leave a tail. fica.txt is not in the archive and must survive.
    for (const auto &[nome, conteudo] :
         std::map<QString, QByteArray>{{"fotos/1.bmp", "antigo e mais comprido"}, {"fica.txt", "fica"}}) {
        QFile f(destino + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    criaZip(em("novo.zip"), {{"fotos/1.bmp", "novo"}});

    extraiZip(em("novo.zip"), destino);

    EXPECT_EQ(leia(destino + "/fotos/1.bmp"), "novo");
    EXPECT_EQ(leia(destino + "/fica.txt"), "fica");
}

struct ArquivoRecusado {
    const char *caso;
    QByteArray nomeRuim; // "@TMP@" becomes the test's temporary folder
    Entrada::Tipo tipo;
    // The end of the expected message, after the entry's name.
    QString motivo;
};

// Makes GoogleTest show the entry name instead of the raw bytes of the structure.
void PrintTo(const ArquivoRecusado &c, std::ostream *os)
{
    *os << c.nomeRuim.toStdString();
}

class ZipRecusaTest : public ZipTest, public ::testing::WithParamInterface<ArquivoRecusado> {};

TEST_P(ZipRecusaTest, RecusaOArquivoInteiroSemGravarNada)
{
    const ArquivoRecusado &c = GetParam();
    QByteArray nome = c.nomeRuim;
    // The temporary path is unknown when the table is built, so it is filled in here. It points
    // inside tmp, where a stray file would show in the comparison.
    nome.replace("@TMP@", QFile::encodeName(tmp.path()));
    // A good entry first: extracting while checking would already have written it.
    criaZip(em("pacote.zip"), {{"bom.txt", "bom"}, {nome, "/etc/passwd", c.tipo}});
    // Taken after criaZip(), so the archive itself belongs to the expected tree.
    const auto antes = arvore(tmp.path());
    // Two levels deep, so that "../evil.txt" would land in "alvo", still under tmp and visible to
    // arvore(). Neither folder exists yet.
    const QString destino = em("alvo/dentro");

    const QString mensagem = mensagemDe([&] { extraiZip(em("pacote.zip"), destino); });

    EXPECT_EQ(mensagem, QStringLiteral("Arquivo compactado recusado: a entrada \"%1\" %2.")
                            .arg(QString::fromUtf8(nome), c.motivo));
    EXPECT_EQ(arvore(tmp.path()), antes) << "something was written";
    // Even the destination folder must not be created for a refused archive.
    EXPECT_FALSE(QFileInfo::exists(destino));
}

const QString foraDaPasta = QStringLiteral("sairia da pasta de destino");

// Backslashes and drive letters are ordinary characters in Unix names, yet they must be refused as
// well. "fotos/../../evil.txt" goes down one level and up two, ending one above the destination.
// The case name becomes part of the test name, so it has just letters.
INSTANTIATE_TEST_SUITE_P(
    Entradas, ZipRecusaTest,
    ::testing::Values(
        ArquivoRecusado{"paiSimples", "../evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"paiNoMeio", "fotos/../../evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"paiComBarraInvertida", "..\\evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"paiMisturado", "fotos\\..\\../evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"paiNoFim", "fotos/../..", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"absoluto", "@TMP@/abs.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"absolutoWindows", "\\evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"unidade", "C:\\evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"unidadeRelativa", "c:evil.txt", Entrada::Arquivo, foraDaPasta},
        ArquivoRecusado{"pastaPai", "../fora/", Entrada::Pasta, foraDaPasta},
        ArquivoRecusado{"linkSimbolico", "fotos/link", Entrada::Link, QStringLiteral("é um link simbólico")}),
    [](const ::testing::TestParamInfo<ArquivoRecusado> &i) { return std::string(i.param.caso); });

TEST_F(ZipTest, NaoSegueLinkJaExistenteNaPastaDeDestino)
{
    const QString destino = em("destino");
    const QString fora = em("fora");
    ASSERT_TRUE(QDir().mkpath(destino));
    ASSERT_TRUE(QDir().mkpath(fora));
    ASSERT_TRUE(QFile::link(fora, destino + "/fotos"));
    // The target does not exist, so writing through this link would create alvo.txt in `fora`,
    // where the last check would find it.
    ASSERT_TRUE(QFile::link(fora + "/alvo.txt", destino + "/arquivo.txt"));
    criaZip(em("a.zip"), {{"arquivo.txt", "substitui o link"}});
    criaZip(em("b.zip"), {{"fotos/x.txt", "escaparia"}});

    // A link in the place of a file is replaced by a real file, and its target is left alone.
    extraiZip(em("a.zip"), destino);
    EXPECT_FALSE(QFileInfo(destino + "/arquivo.txt").isSymLink());
    EXPECT_EQ(leia(destino + "/arquivo.txt"), "substitui o link");

    // Here the link stands for a folder on the way to the file, and extraction has to fail instead
    // of going through it.
    EXPECT_FALSE(mensagemDe([&] { extraiZip(em("b.zip"), destino); }).isEmpty());
    EXPECT_TRUE(QDir(fora).isEmpty()) << "written through a link";
}

TEST_F(ZipTest, ArquivoInexistente)
{
    const QString arquivo = em("nao-existe.zip");
    EXPECT_EQ(mensagemDe([&] { extraiZip(arquivo, em("destino")); }), "Arquivo não localizado: " + arquivo);
    // The missing archive must be noticed before the destination is created.
    EXPECT_FALSE(QFileInfo::exists(em("destino")));
}

TEST_F(ZipTest, ArquivoQueNaoEZipNomeiaOArquivo)
{
    // A ZIP keeps its directory at the end, so the first half of this one has lost the index
    // needed to open it.
    criaZip(em("bom.zip"), {{"a.txt", QByteArray(5000, 'a')}, {"b.txt", "b"}});
    const QByteArray zipBom = leia(em("bom.zip"));
    const std::vector<std::pair<const char *, QByteArray>> casos = {
        {"texto", "isto não é um arquivo compactado\n"},
        {"vazio", ""},
        {"truncado", zipBom.left(zipBom.size() / 2)},
    };
    for (const auto &[caso, conteudo] : casos) {
        SCOPED_TRACE(caso);
        const QString arquivo = em(QString("%1.zip").arg(caso));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        // Flushes the content to disk before extraiZip() opens the same path.
        f.close();

        const QString mensagem = mensagemDe([&] { extraiZip(arquivo, em("destino")); });

        EXPECT_TRUE(mensagem.contains(arquivo)) << mensagem.toStdString();
        // The file exists, even when empty, so the message must not claim that it was not found.
        EXPECT_FALSE(mensagem.startsWith("Arquivo não localizado")) << mensagem.toStdString();
        EXPECT_FALSE(QFileInfo::exists(em("destino")));
    }
}

} // namespace
