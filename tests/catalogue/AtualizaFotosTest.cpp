/*
 * Runs the photo update against an FTP peer whose root is also reachable as a local folder, so the
 * tests put packages on the server by writing files. SetUp gives each test a new fixture and its
 * own remote folder, and stores the account in Globais; that has to happen before contaDasGlobais
 * or executaAcao is called. The first test runs AtualizaFotos directly and checks the photo
 * folder, the ARQUIVOS_IMG table and the texts gathered by painel(). The second goes through the
 * main window's action and checks the messages and the progress widgets.
 */
#include "catalogue/AtualizaFotos.h"
#include "catalogue/CatalogoFixture.h"
#include "catalogue/TelasCatalogo.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"
#include "support/Peers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// A zip package with the given files.
void criaZip(const QString &caminho, const QList<QPair<QByteArray, QByteArray>> &arquivos)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_NE(z, nullptr);
    for (const auto &[nome, conteudo] : arquivos) {
        // The bytes are not copied here: they belong to the caller's list, which lives until the
        // call ends and so outlasts zip_close.
        zip_source_t *fonte = zip_source_buffer(z, conteudo.constData(), conteudo.size(), 0);
        ASSERT_GE(zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The fixed seed gives the same bytes on each run. Random bytes hardly compress, so the package
// stays about as large as the requested size and the download has progress to report.
QByteArray aleatorio(int tamanho)
{
    QByteArray r(tamanho, Qt::Uninitialized);
    QRandomGenerator gerador(7);
    for (char &c : r)
        c = static_cast<char>(gerador.bounded(256));
    return r;
}

// The file is flushed and closed when f goes out of scope, so the content is on disk once this
// returns.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

class AtualizaFotosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture = std::make_unique<CatalogoFixture>();
        const auto &ftp = Peers::get().ftp;
        // Twelve hexadecimal digits of a new UUID keep tests and parallel runs out of each other's
        // folders on the same peer.
        pasta = "catalogo-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Local path of the remote folder. Globais receives only pasta, without the root and
        // without "imagens".
        remota = ftp.root + "/" + pasta + "/imagens/";
        ASSERT_TRUE(QDir().mkpath(remota));
        auto &g = Globais::instancia();
        g.xFtpHost = ftp.host + ":" + QString::number(ftp.port);
        g.xFtpUsuario = ftp.user;
        g.xFtpSenha = ftp.password;
        g.xFtpPastaFotos = pasta;
        escreve(remota + "DelZip190.dll", "nunca executado");
    }
    void TearDown() override
    {
        QDir(Peers::get().ftp.root + "/" + pasta).removeRecursively();
        fixture.reset();
    }
    // Sorted by name, so the expected lists must be written in alphabetical order too.
    QStringList registrados()
    {
        QStringList r;
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({"SELECT ARQUIVO FROM ARQUIVOS_IMG ORDER BY ARQUIVO"});
        for (q.abre(); !q.eof(); q.proximo())
            r << q.texto("ARQUIVO");
        return r;
    }
    // The callbacks capture this and write to textos and maiorPosicao, so the returned panel must
    // not outlive the test object.
    AtualizaFotos::Painel painel()
    {
        return {[this](const QString &t) { textos << t; },
                [this](qint64 p, qint64 m) {
                    // Reports without a total are ignored. Keeping the maximum means a later,
                    // smaller position does not erase the progress seen before.
                    if (m > 0)
                        maiorPosicao = std::max(maiorPosicao, p);
                }};
    }

    std::unique_ptr<CatalogoFixture> fixture;
    QString pasta, remota;
    QStringList textos;
    qint64 maiorPosicao = 0;
};

TEST_F(AtualizaFotosTest, BaixaSoONovoDescompactaEApagaOsPacotes)
{
    const QString longo = "pacote-com-nome-longo-demais-para-a-coluna.zip"; // > 30 characters
    criaZip(remota + "antigo.zip", {{"antigo.jpg", "A"}});
    criaZip(remota + "novo.zip", {{"1234.jpg", aleatorio(200000)}, {"5678.jpg", "B"}});
    criaZip(remota + longo, {{"longo.jpg", "L"}});
    escreve(remota + "corrompido.zip", "isto nao e um zip");
    // A valid archive, so its refusal can only come from the two dots in its name.
    criaZip(remota + "x..zip", {{"recusado.jpg", "R"}});
    escreve(remota + "leia-me.txt", "fora do filtro");
    // Marks the package as already fetched, although its photo is not in the folder.
    fixture->executa("INSERT INTO ARQUIVOS_IMG (ARQUIVO) VALUES ('antigo.zip')");
    const QString fotos = Globais::instancia().xPastaImagem;

    AtualizaFotos a(AtualizaFotos::contaDasGlobais(), painel());
    a.executa();

    EXPECT_TRUE(QFile::exists(fotos + "1234.jpg"));
    EXPECT_TRUE(QFile::exists(fotos + "5678.jpg"));
    EXPECT_TRUE(QFile::exists(fotos + "longo.jpg"));
    EXPECT_FALSE(QFile::exists(fotos + "antigo.jpg")); // recorded before: not fetched again
    EXPECT_FALSE(QFile::exists(fotos + "recusado.jpg"));
    EXPECT_EQ(QDir(fotos).entryList({"*.zip"}, QDir::Files), QStringList{});
    EXPECT_TRUE(QFile::exists(Globais::instancia().xPastaSistema + "DelZip190.dll"));
    EXPECT_EQ(a.recusados(), QStringList{"x..zip"});
    // The corrupt package fetched now is forgotten; the over-long name cannot be recorded.
    EXPECT_EQ(registrados(), (QStringList{"antigo.zip", "novo.zip"}));
    EXPECT_GE(maiorPosicao, 1000);
    // Seven files are on the server. Without the recorded antigo.zip, the refused x..zip and the
    // text file, four remain: three packages and the DLL. The counter starts at 0, so 3/4 is the
    // last one and 4/4 must not appear.
    EXPECT_TRUE(textos.contains("Download: 0/4"));
    EXPECT_TRUE(textos.contains("Download: 3/4"));
    EXPECT_FALSE(textos.contains("Download: 4/4"));
    EXPECT_TRUE(textos.contains("Atualizando: 3/4"));
    EXPECT_TRUE(textos.contains("Deletando: 0/4"));
    EXPECT_EQ(textos.first(), "Acessando servidor:");
    EXPECT_EQ(textos.last(), "Atualização OK");

    // Next run: the corrupt package again (now fixed on the server), the long one again.
    criaZip(remota + "corrompido.zip", {{"consertada.jpg", "C"}});
    // With the photo gone, finding it again after the second run proves that the package was
    // fetched again. That run also gets an empty panel, so it has to work without callbacks.
    QFile::remove(fotos + "longo.jpg");
    AtualizaFotos b(AtualizaFotos::contaDasGlobais(), {});
    b.executa();
    EXPECT_TRUE(QFile::exists(fotos + "consertada.jpg"));
    EXPECT_TRUE(QFile::exists(fotos + "longo.jpg"));
    EXPECT_EQ(registrados(), (QStringList{"antigo.zip", "corrompido.zip", "novo.zip"}));
}

TEST_F(AtualizaFotosTest, AcaoDaTelaPrincipalInformaOResultado)
{
    registraTelasCatalogo();
    // The main window's label and bar, behind the progress interface.
    struct Tela : QWidget, SaidaProgresso {
        QLabel *lbAcesso = new QLabel(this);
        QProgressBar *pb = new QProgressBar(this);
        QStringList textos;
        void mostraStatus(const QString &texto) override
        {
            textos.append(texto);
            lbAcesso->show();
        }
        void mostraProgresso(int, int) override { pb->show(); }
        void terminaProgresso() override
        {
            lbAcesso->hide();
            pb->hide();
        }
    } tela;
    auto *lbAcesso = tela.lbAcesso;
    auto *pb = tela.pb;
    // A child widget is never visible while its window is hidden; without this the isVisible
    // checks below would pass whatever the action did.
    tela.show();
    Mensagens::Gravador gravador;

    ASSERT_TRUE(executaAcao("AtualizarFotos", &tela));
    // The whole list is compared, so any extra message fails the test as well.
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{{Tipo::Informacao, "Atualização das imagens executada com sucesso"}}));
    EXPECT_TRUE(tela.textos.contains("Atualização OK"));
    EXPECT_FALSE(lbAcesso->isVisible());
    EXPECT_FALSE(pb->isVisible());

    // A folder that does not exist: the FTP client's error, no success message.
    gravador.limpa();
    // SetUp created no folder with this name. The recorder was cleared first, so the single
    // message expected below belongs to this second run.
    Globais::instancia().xFtpPastaFotos = pasta + "-inexistente";
    ASSERT_TRUE(executaAcao("AtualizarFotos", &tela));
    ASSERT_EQ(gravador.registros().size(), 1);
    EXPECT_EQ(gravador.registros().first().tipo, Tipo::Erro);
    // The error text reaches the user, so it must not show the FTP password.
    EXPECT_FALSE(gravador.registros().first().texto.contains(Peers::get().ftp.password));
    EXPECT_FALSE(lbAcesso->isVisible());
}

} // namespace
