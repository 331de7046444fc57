/*
 * Runs base downloads against an FTP server whose root the test can also reach on disk, and checks
 * what becomes of the zip published there. The fixture points Globais at a folder of its own and
 * at the public half of a fresh key; a test then publishes a package and signature, calls baixa()
 * and reads the system folder, the databases and the messages left in saida. A package is expected
 * to be unpacked only when its signature matches that key and its entry stays inside the folder.
 * The last test checks the choice of account and folder without a transfer.
 */
#include "sync/DistribuidorTeste.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "platform/FtpCliente.h"
#include "support/Peers.h"
#include "sync/PacoteLancador.h"
#include "sync/Sincronizador.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <openssl/evp.h>
#include <zip.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;
using Resultado = Sincronizador::Resultado;

// The distributor's signing key, made for the test.
struct ChaveAssinatura {
    ChaveAssinatura() { chave = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~ChaveAssinatura() { EVP_PKEY_free(chave); }
    // The raw Ed25519 public key is 32 bytes, so the text is 44 characters long. tamanho goes in
    // as the buffer's size and comes back as the bytes written.
    QString publicaBase64() const
    {
        unsigned char bruta[32];
        size_t tamanho = sizeof bruta;
        EVP_PKEY_get_raw_public_key(chave, bruta, &tamanho);
        return QByteArray(reinterpret_cast<const char *>(bruta), int(tamanho)).toBase64();
    }
    // Ed25519 takes the whole message in one call, which is why no digest is named and there is no
    // update step. The result is the bare 64-byte signature, kept apart from the data.
    QByteArray assina(const QByteArray &dados) const
    {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        unsigned char assinatura[64];
        size_t tamanho = sizeof assinatura;
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, chave);
        EVP_DigestSign(ctx, assinatura, &tamanho, reinterpret_cast<const unsigned char *>(dados.constData()),
                       size_t(dados.size()));
        EVP_MD_CTX_free(ctx);
        return QByteArray(reinterpret_cast<const char *>(assinatura), int(tamanho));
    }
    EVP_PKEY *chave = nullptr;
};

QByteArray zipCom(const QString &caminhoTemporario, const QString &entrada, const QByteArray &conteudo)
{
    int erro = 0;
    zip_t *z = zip_open(caminhoTemporario.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    // The final 0 leaves the buffer with the caller: libzip reads conteudo when zip_close() writes
    // the archive, so it must live until then, and the file can be read back only afterwards.
    zip_source_t *fonte = zip_source_buffer(z, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
    zip_file_add(z, entrada.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE);
    zip_close(z);
    QFile f(caminhoTemporario);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The ASSERT leaves this helper alone; after a failed open the calling test still goes on.
void grava(const QString &caminho, const QByteArray &dados)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(dados);
}

// A missing file reads as empty, so comparing it with expected content fails the check instead of
// stopping the test.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Pacote : public Distribuidor {
protected:
    void SetUp() override
    {
        Distribuidor::SetUp();
        globaisRegistrados();
        auto &g = Globais::instancia();
        const auto &ftp = Peers::get().ftp;
        // Twelve hex digits of a random UUID keep this test's packages apart from those of other
        // runs on the same server.
        pastaFtp = QStringLiteral("sync-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        g.xFtpHost = ftp.host + QLatin1Char(':') + QString::number(ftp.port);
        g.xFtpUsuario = ftp.user;
        g.xFtpSenha = ftp.password;
        g.xFtpPasta = pastaFtp;
        g.xPastaSistema = sistema.path() + QLatin1Char('/');
        g.configuracao.chavePublicaPacote = chave.publicaBase64();
        // The disk path of the folder the base flow reads over FTP: xFtpPasta followed by
        // "/cliente".
        remota = QDir(ftp.root).filePath(pastaFtp + "/cliente");
        grava(sistema.filePath("Porvenza"), "instalado");
        servidor("UPDATE CONTROLE SET CT_ATUALIZA_ACESSO_CLIENTE = 'T'");
    }
    void TearDown() override
    {
        // The runs report through their output only: no box of their own.
        EXPECT_TRUE(caixas.registros().isEmpty()) << caixas.textos().join(" | ").toStdString();
        QDir(QDir(Peers::get().ftp.root).filePath(pastaFtp)).removeRecursively();
        Distribuidor::TearDown();
    }
    // A base download; its messages stay in saida until the next one.
    Resultado baixa()
    {
        saida.limpaMensagens();
        return Sincronizador(saida).geraBase();
    }

    Mensagens::Gravador caixas;
    SaidaTexto saida;

    // The private half signs what the tests publish; the public half goes into Globais in SetUp().
    ChaveAssinatura chave;
    QTemporaryDir sistema;
    QTemporaryDir trabalho;
    QString pastaFtp;
    QString remota;
};

TEST_F(Pacote, SoDescompactaOPacoteComAssinaturaValida)
{
    const QByteArray bom = zipCom(trabalho.filePath("bom.zip"), "Porvenza", "versão nova");
    // This one gets a valid signature below, so its refusal has to come from the entry's path.
    const QByteArray fuga = zipCom(trabalho.filePath("fuga.zip"), "../fora.txt", "não deveria sair");
    QByteArray adulterado = bom;
    // Both texts have the same length, so the zip's offsets still hold. Were the text not found in
    // the archive, adulterado would equal bom, match its signature and fail the case by being
    // unpacked.
    adulterado.replace("versão nova", "versão ruim");
    const struct {
        const char *nome;
        QByteArray pacote;
        QByteArray assinatura; // empty: none published
        bool descompacta;
    } casos[] = {
        {"assinado", bom, chave.assina(bom), true},
        {"adulterado", adulterado, chave.assina(bom), false},
        {"sem assinatura", bom, {}, false},
        {"outra chave", bom, ChaveAssinatura().assina(bom), false},
        {"fuga de pasta assinada", fuga, chave.assina(fuga), false},
    };
    for (const auto &c : casos) {
        // The first case replaces this file with the new version; without the reset the refused
        // cases would find that one.
        grava(sistema.filePath("Porvenza"), "instalado");
        // The "adulterado" case leaves behind a signature that is valid for bom. If it stayed,
        // "sem assinatura" would publish bom with a good signature and be unpacked.
        QFile::remove(remota + "/Porvenza.zip.sig");
        grava(remota + "/Porvenza.zip", c.pacote);
        if (!c.assinatura.isEmpty())
            grava(remota + "/Porvenza.zip.sig", c.assinatura);
        EXPECT_EQ(baixa(), Resultado::Confirmado)
            << c.nome << saida.textosMensagens().join(" | ").toStdString();
        EXPECT_EQ(le(sistema.filePath("Porvenza")),
                  c.descompacta ? QByteArray("versão nova") : QByteArray("instalado"))
            << c.nome;
        // The zip itself is expected in the system folder in all the cases: refusal stops the
        // unpacking, not the download.
        EXPECT_EQ(le(sistema.filePath("Porvenza.zip")), c.pacote) << c.nome;
        EXPECT_FALSE(QFile::exists(QDir(sistema.path()).filePath("../fora.txt"))) << c.nome;
        // A refused package is reported; the run goes on to its commit.
        EXPECT_EQ(saida.mensagens().size(), c.descompacta ? 0 : 1) << c.nome;
        // EXPECT does not stop the test, so first() needs its own guard against an empty list.
        if (!c.descompacta && !saida.mensagens().isEmpty()) {
            EXPECT_EQ(saida.mensagens().first().tipo, Tipo::Aviso) << c.nome;
        }
        EXPECT_EQ(valorLocal("SELECT COUNT(*) FROM PRODUTOS").toInt(), 4) << c.nome;
    }
}

TEST_F(Pacote, SemPacoteAvisaESegue)
{
    // The folder exists but is empty, so what is missing is the file, not the path to it.
    QDir().mkpath(remota);
    EXPECT_EQ(baixa(), Resultado::Confirmado);
    ASSERT_EQ(saida.mensagens().size(), 1);
    EXPECT_TRUE(saida.mensagens().first().texto.startsWith("Arquivo não localizado: "));
    EXPECT_EQ(le(sistema.filePath("Porvenza")), "instalado");
}

// A connection failure ends the run with nothing committed, and the
// password never shows in the message.
TEST_F(Pacote, FalhaDeConexaoDesfazAExecucao)
{
    QDir().mkpath(remota);
    Globais::instancia().xFtpSenha = "senha-errada-secreta";
    // Taken after the setup, so the comparison below shows whether the failed run left anything in
    // the local database.
    const QString antes = retratoLocal();
    EXPECT_EQ(baixa(), Resultado::Falhou);
    ASSERT_FALSE(saida.mensagens().isEmpty());
    EXPECT_EQ(saida.mensagens().first().tipo, Tipo::Erro);
    for (const QString &texto : saida.textosMensagens())
        EXPECT_FALSE(texto.contains("senha-errada-secreta"));
    EXPECT_EQ(retratoLocal(), antes);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 0);
    auto &g = Globais::instancia();
    // Both transactions must also be closed, not merely without effect, or the next run would
    // start inside them.
    EXPECT_FALSE(g.xTransacaoLocal->ativa());
    EXPECT_FALSE(g.xTransacaoServidor->ativa());
}

TEST(ContaDoPacote, ContaEPastaDeCadaFluxo)
{
    auto &g = Globais::instancia();
    g.xFtpHost = "ftp.dunavel.com.br:2121";
    g.xFtpUsuario = "fotos";
    g.xFtpPasta = "dunavel";
    g.xSiglaEmpresa = "dun";
    g.configuracao.ftpAtualizacao = {"atualiza.quillmar.com.br", "segunda", "x"};
    g.configuracao.ftpPrecos = {"precos.quillmar.com.br", "terceira", "y"};
    g.xEmpresaNome = "DUNAVEL";
    EXPECT_EQ(PacoteLancador::conta(Fluxo::Base, g).usuario, "fotos");
    EXPECT_EQ(PacoteLancador::pasta(Fluxo::Base, g), "dunavel/cliente");
    // The port is split off the host at the colon: 2121 here, and FTP's usual 21 further down,
    // where the host names none.
    const ContaFtpConexao c = PacoteLancador::conexao(PacoteLancador::conta(Fluxo::Base, g));
    EXPECT_EQ(c.host, "ftp.dunavel.com.br");
    EXPECT_EQ(c.porta, 2121);
    // The company name alone switches the base flow from the xFtp account to
    // configuracao.ftpAtualizacao.
    g.xEmpresaNome = "ZELTA";
    EXPECT_EQ(PacoteLancador::conta(Fluxo::Base, g).usuario, "segunda");
    EXPECT_EQ(PacoteLancador::conta(Fluxo::Precos, g).usuario, "terceira");
    EXPECT_EQ(PacoteLancador::pasta(Fluxo::Precos, g), "Web/downloads/dun/cliente");
    EXPECT_EQ(PacoteLancador::conexao(PacoteLancador::conta(Fluxo::Precos, g)).porta, 21);
    // Globais is shared by the whole process, so the name must not stay behind for later tests.
    g.xEmpresaNome.clear();
}

} // namespace
