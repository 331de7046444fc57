/*
 * Runs the make-demo script as a child process into a temporary folder and judges it by what it
 * leaves on disk. One test follows the result as a client would: the settings file gives the
 * decrypted server password and the local database gives the stored login, and both are then used
 * together on the server database. The other test checks that a filled folder is refused until
 * --force is given. Both share one helper that returns the exit code and the merged output.
 */
#include "common/Banco.h"
#include "common/Configuracao.h"
#include "common/Criptografa.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Execucao {
    // A run that ends by a crash keeps -1, which no exit code of the script itself can be mistaken
    // for.
    int codigo = -1;
    QString saida;
};

Execucao makeDemo(const QStringList &argumentos)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Added on top of the system environment, so the script still finds PATH and the rest.
    ambiente.insert("BUILD_DIR", QUILLMAR_BUILD_DIR);
    processo.setProcessEnvironment(ambiente);
    // Error messages land in saida too, where the tests search for --force and print the text on
    // failure.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(QStringLiteral(QUILLMAR_SOURCE_DIR "/scripts/make-demo"), argumentos);
    processo.waitForFinished(120000);
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAll())};
}

// The installation make-demo lays out works as a whole: the settings file
// loads, and the login stored in the local file authenticates on the demo
// server with the key of the settings, as the first start will do.
TEST(DemoInstalacao, MakeDemoMontaUmaInstalacaoCoerente)
{
    QTemporaryDir pasta;
    const QString destino = QDir(pasta.path()).filePath("demo");
    const Execucao feita = makeDemo({"--products", "200", destino});
    ASSERT_EQ(feita.codigo, 0) << feita.saida.toStdString();
    EXPECT_TRUE(feita.saida.contains("Banco de demonstração gerado em")) << feita.saida.toStdString();

    const Configuracao config = Configuracao::carrega(QDir(destino).filePath("Quillmar.ini"));
    EXPECT_EQ(config.siglaEmpresa, "dunavel");
    EXPECT_EQ(config.servidorPadrao, QDir(destino).filePath("dados/dunavel-servidor.fdb"));
    EXPECT_TRUE(QFile::exists(config.servidorPadrao));
    // The key goes to setKey just below, so a wrong length ends the test here.
    ASSERT_EQ(config.chaveCifra.size(), 6);
    EXPECT_FALSE(config.ftp.host.isEmpty());
    EXPECT_FALSE(config.emailContatoPdf.isEmpty());
    TCriptografa cifra;
    cifra.setKey(config.chaveCifra);
    // The settings hold the server password as encrypted hex; decrypted, it has to equal the plain
    // local password.
    const QString senhaServidor = cifra.CriptoHexToText(config.servidorSenhaCripto);
    EXPECT_EQ(senhaServidor, config.localSenha);
    EXPECT_TRUE(QFile::exists(QDir(destino).filePath("firebird/firebird.conf")));
    EXPECT_TRUE(QFile::exists(QDir(destino).filePath("quillmar-db")));

    Banco::configuraConexao("demo-local", QDir(destino).filePath("QuillmarCli"), config.localUsuario,
                            config.localSenha);
    Banco::abre("demo-local");
    QString usuario, senha, inicial;
    QStringList cadastro;
    {
        // The query lives in an inner block so that it is gone before removeConexao drops the
        // connection it uses.
        Banco::Consulta local("demo-local");
        local.sql({"SELECT USUARIO_ACESSO, SENHA, INICIAL", "  FROM USUARIOS"});
        local.abre();
        ASSERT_FALSE(local.eof());
        usuario = local.texto("USUARIO_ACESSO");
        senha = local.texto("SENHA");
        inicial = local.texto("INICIAL");
        local.fecha();
        // What the order report's customer block prints and the first login
        // does not bring.
        local.sql({"SELECT CNPJ, FONE1, CIDADE, UF", "  FROM CLIENTES"});
        local.abre();
        ASSERT_FALSE(local.eof());
        for (const char *coluna : {"CNPJ", "FONE1", "CIDADE", "UF"})
            cadastro << local.texto(coluna);
    }
    EXPECT_EQ(cadastro, (QStringList{"34.567.891/0001-84", "(19) 3251-4400", "Campinas", "SP"}));
    Banco::removeConexao("demo-local");
    EXPECT_EQ(inicial, "T");
    EXPECT_EQ(usuario, "DEMO");

    Banco::configuraConexao("demo-servidor", config.servidorPadrao, config.servidorUsuario, senhaServidor);
    Banco::abre("demo-servidor");
    {
        Banco::Consulta servidor("demo-servidor");
        servidor.sql({"SELECT c.CL_SEQCLI as Cliente, (SELECT COUNT(*) FROM CADPRO) AS PRODUTOS",
                      "  FROM CADCLI c", " WHERE c.USUARIO_ACESSO = :Usuario AND c.SENHA = :Senha"});
        // Login and password are bound exactly as read from the local file, so the two databases
        // must store them in the same form.
        servidor.param("Usuario", usuario);
        servidor.param("Senha", senha);
        servidor.abre();
        ASSERT_FALSE(servidor.eof()) << "the local login does not authenticate on the demo server";
        EXPECT_EQ(servidor.inteiro("CLIENTE"), DemoDistribuidor::kClienteDemo);
        // The same number as given to --products above.
        EXPECT_EQ(servidor.inteiro("PRODUTOS"), 200);
    }
    Banco::removeConexao("demo-servidor");
}

TEST(DemoInstalacao, MakeDemoSoSubstituiPastaPreenchidaComForce)
{
    QTemporaryDir pasta;
    const QString destino = QDir(pasta.path()).filePath("ocupada");
    ASSERT_TRUE(QDir().mkpath(destino));
    // The marker makes the folder non-empty and later shows whether the old content was kept or
    // replaced.
    QFile marca(QDir(destino).filePath("marca.txt"));
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    marca.close();

    const Execucao recusada = makeDemo({"--products", "50", destino});
    EXPECT_NE(recusada.codigo, 0);
    EXPECT_TRUE(recusada.saida.contains("--force")) << recusada.saida.toStdString();
    EXPECT_TRUE(QFile::exists(marca.fileName()));
    // A refusal must come before anything is laid out, not halfway through.
    EXPECT_FALSE(QFile::exists(QDir(destino).filePath("QuillmarCli")));

    const Execucao forcada = makeDemo({"--products", "50", "--force", destino});
    ASSERT_EQ(forcada.codigo, 0) << forcada.saida.toStdString();
    // With --force the old content goes away; the new files are not merely written beside it.
    EXPECT_FALSE(QFile::exists(marca.fileName()));
    EXPECT_TRUE(QFile::exists(QDir(destino).filePath("QuillmarCli")));
}

} // namespace
