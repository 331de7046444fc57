/*
 * Checks how Configuracao::carrega turns an INI file into settings, and how it refuses one it
 * cannot use. The loading tests work in a temporary folder, mostly with one complete text altered
 * at a single point, so a different result comes from that change alone. Refusals arrive as
 * ErroSistema, and several tests also check the wording of the message.
 */
#include "common/Configuracao.h"
#include "base/Erro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed assertion leaves only this helper, not the test that called it, and gtest allows ASSERT
// only in functions returning void. The file is closed when f goes out of scope, so its content is
// complete before the caller loads it.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// The Smtp section has to stay last, because the port test appends its line to the end of this
// text. The alternative server and the update FTP are left out, and the first test relies on that.
const QByteArray kIniCompleto =
    "[Cifra]\nChave=123456\n"
    "[Distribuidor]\nSigla=dunavel\n"
    "[Servidor]\nPadrao=servidor.exemplo.com.br:/dados/dunavel.fdb\n"
    "Interno=192.168.0.10:/dados/dunavel.fdb\nUsuario=SYSDBA\nSenhaCripto=707776\n"
    "[Local]\nUsuario=SYSDBA\nSenha=segredo\n"
    "[Ftp]\nHost=ftp.exemplo.com.br\nUsuario=fotos\nSenha=s1\n"
    "[FtpPrecos]\nHost=atualiza.exemplo.com.br\nUsuario=precos\nSenha=s3\n"
    "[Smtp]\nArquivoCA=certs/ca.pem\n";

TEST(Configuracao, LeTodasAsChavesEResolveCaminhosRelativos)
{
    QTemporaryDir dir;
    const QString ini = Configuracao::arquivoPadrao(dir.path());
    escreve(ini, kIniCompleto);

    const Configuracao c = Configuracao::carrega(ini);
    EXPECT_EQ(c.chaveCifra, "123456");
    EXPECT_EQ(c.siglaEmpresa, "dunavel");
    EXPECT_EQ(c.servidorPadrao, "servidor.exemplo.com.br:/dados/dunavel.fdb");
    EXPECT_EQ(c.servidorAlternativo, c.servidorPadrao); // absent: the default location
    EXPECT_EQ(c.servidorInterno, "192.168.0.10:/dados/dunavel.fdb");
    EXPECT_EQ(c.servidorSenhaCripto, "707776");
    EXPECT_EQ(c.localSenha, "segredo");
    EXPECT_EQ(c.ftp.usuario, "fotos");
    EXPECT_EQ(c.ftpPrecos.host, "atualiza.exemplo.com.br");
    // A missing section leaves its fields empty and is not an error.
    EXPECT_TRUE(c.ftpAtualizacao.host.isEmpty());
    // Relative paths start from the folder of the INI file, not from the current directory.
    EXPECT_EQ(c.arquivoCaSmtp, QDir(dir.path()).filePath("certs/ca.pem"));
}

TEST(Configuracao, CaminhoSimplesDoServidorViraCaminhoAbsolutoDoArquivo)
{
    QTemporaryDir dir;
    const QString ini = Configuracao::arquivoPadrao(dir.path());
    QByteArray conteudo = kIniCompleto;
    // replace changes nothing when the text is not found, so this string has to match the line in
    // kIniCompleto exactly.
    conteudo.replace("Padrao=servidor.exemplo.com.br:/dados/dunavel.fdb", "Padrao=dados/demo.fdb");
    escreve(ini, conteudo);
    EXPECT_EQ(Configuracao::carrega(ini).servidorPadrao, QDir(dir.path()).filePath("dados/demo.fdb"));
}

TEST(Configuracao, LocalizacaoRemotaOuArquivo)
{
    EXPECT_TRUE(localizacaoRemota("127.0.0.1:/var/dados/x.fdb"));
    EXPECT_TRUE(localizacaoRemota("servidor/3051:/var/dados/x.fdb"));
    EXPECT_FALSE(localizacaoRemota("/var/dados/x.fdb"));
    // A colon alone does not make a location remote: here it follows a drive letter.
    EXPECT_FALSE(localizacaoRemota("C:\\dados\\x.fdb"));
    EXPECT_FALSE(localizacaoRemota("dados/x.fdb"));
}

// The mail port is the submission port unless the installation names another.
TEST(Configuracao, PortaSmtp)
{
    // Spaces around the number are ignored. Text that is no number, or 70000, which is above the
    // highest port 65535, is refused and does not fall back to 587.
    const struct {
        const char *linha;
        int porta; // 0: refused
    } casos[] = {
        {"", 587}, {"Porta=2525\n", 2525}, {"Porta= 465 \n", 465}, {"Porta=abc\n", 0}, {"Porta=70000\n", 0}};
    for (const auto &c : casos) {
        QTemporaryDir dir;
        const QString ini = Configuracao::arquivoPadrao(dir.path());
        escreve(ini, kIniCompleto + c.linha);
        if (c.porta) {
            EXPECT_EQ(Configuracao::carrega(ini).portaSmtp, c.porta) << c.linha;
            continue;
        }
        try {
            Configuracao::carrega(ini);
            // ADD_FAILURE does not return, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.linha;
        } catch (const ErroSistema &e) {
            EXPECT_TRUE(e.mensagem().startsWith("Porta SMTP inválida")) << e.mensagem().toStdString();
        }
    }
}

TEST(Configuracao, ArquivoAusenteOuIncompletoDaMensagemComONome)
{
    QTemporaryDir dir;
    const QString ini = Configuracao::arquivoPadrao(dir.path());
    try {
        Configuracao::carrega(ini);
        FAIL() << "a missing file must be refused";
    } catch (const ErroSistema &e) {
        EXPECT_EQ(e.mensagem(), "Arquivo de configuração não encontrado: " + ini);
    }

    QByteArray semChave = kIniCompleto;
    // The key stays in the file with an empty value, which has to be refused as if it were absent.
    semChave.replace("Chave=123456", "Chave=");
    escreve(ini, semChave);
    try {
        Configuracao::carrega(ini);
        FAIL() << "a file without the cipher key must be refused";
    } catch (const ErroSistema &e) {
        EXPECT_TRUE(e.mensagem().contains("Cifra/Chave")) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(ini));
        // "segredo" is the local password in the same file; the message names the key and the file
        // but must not quote other values.
        EXPECT_FALSE(e.mensagem().contains("segredo"));
    }
}

TEST(Configuracao, ArquivoIlegivelERecusado)
{
    QTemporaryDir dir;
    const QString ini = Configuracao::arquivoPadrao(dir.path());
    // The path exists, so this differs from the missing file above: the failure comes from reading
    // it.
    QDir().mkpath(ini); // a folder where the file should be
    EXPECT_THROW(Configuracao::carrega(ini), ErroSistema);
}

} // namespace
