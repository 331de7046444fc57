/*
 * Runs the launcher's start-up and client access against a test installation and checks messages,
 * the outdated-starts counter and the launched client. Versions and counter are seeded first, then
 * iniciaLancador fills an EstadoLancador, which AcessoCliente uses to decide whether to start the
 * client. Connections are closed before results are read back. The last test stops after start-up
 * and checks the state it leaves.
 */
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "launcher/AcessoCliente.h"
#include "launcher/InstalacaoLancador.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup in the namespace of QString, the global one.
// Moved into the unnamed namespace below, it would no longer be found and failures would lose the
// readable text.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

const QString kAviso = QStringLiteral("Necessário fazer atualização de versão do sistema");
// Begins with the whole of kAviso, so only a comparison of full texts tells a warning from a
// block.
const QString kBloqueio =
    QStringLiteral("Necessário fazer atualização de versão do sistema para continuar acessando");

struct CasoVersao {
    const char *nome;
    QString versaoLocal;
    QString versaoServidor;
    // QVariant, like the counter below, so that a row can hand over a typed null as well as a
    // number.
    QVariant permitidos;
    QVariant contadorAntes;
    // When false, the server location is replaced after start-up, so acessar is the step that
    // meets the bad path.
    bool servidorAlcancavel;
    bool internet;
    QStringList mensagens;
    bool iniciaCliente;
    // Expected both in the local file afterwards and, if the client starts, at the moment of
    // launch.
    int contadorDepois;
};

// The version policy, read back from the local file through a connection of
// the test's own once the launcher's connections are closed.
TEST(Acessar, VersionPolicyAndOutdatedStartsCounter)
{
    const QString naoConcluida = QStringLiteral("Verificação da versão no servidor não concluída.");
    const QString semInternet = QStringLiteral("Conexão com Internet Inexistente");
    // With permitidos at 2, differing versions take the counter from 0 to 1 and from 1 to 2 with a
    // warning, and from 2 to 3 with a refusal. A null counter counts as 0. Surrounding spaces do
    // not make versions differ, and an empty version on either side skips the policy. An
    // unreachable server leaves the counter at 2 and still lets the client start, whereas missing
    // internet only adds a message before the usual warning.
    const std::vector<CasoVersao> casos = {
        {"servidor sem versao", "10.02.001", "", 2, 0, true, true, {}, true, 0},
        {"versoes iguais", "10.02.013", "10.02.013", 2, 1, true, true, {}, true, 1},
        {"iguais com espacos", "10.02.013 ", " 10.02.013", 2, 0, true, true, {}, true, 0},
        {"local sem versao", "", "10.02.013", 2, 0, true, true, {}, true, 0},
        {"diferente, contador 0", "10.02.001", "10.02.013", 2, 0, true, true, {kAviso}, true, 1},
        {"diferente, contador 1", "10.02.001", "10.02.013", 2, 1, true, true, {kAviso}, true, 2},
        {"diferente, contador 2", "10.02.001", "10.02.013", 2, 2, true, true, {kBloqueio}, false, 3},
        {"diferente, contador nulo",
         "10.02.001",
         "10.02.013",
         2,
         QVariant(QMetaType::fromType<int>()),
         true,
         true,
         {kAviso},
         true,
         1},
        {"servidor inalcancavel", "10.02.001", "10.02.013", 2, 2, false, true, {naoConcluida}, true, 2},
        {"sem internet", "10.02.001", "10.02.013", 2, 0, true, false, {semInternet, kAviso}, true, 1},
    };
    for (const CasoVersao &c : casos) {
        SCOPED_TRACE(c.nome);
        // Built anew for each row, so no counter or launch record carries over from the row
        // before.
        InstalacaoLancador instalacao;
        instalacao.defineVersoes(c.versaoLocal, c.versaoServidor, c.permitidos, c.contadorAntes);
        instalacao.internet = c.internet;
        // Created before start-up, so messages raised there would also show up in the comparison.
        Mensagens::Gravador gravador;
        EstadoLancador estado;
        iniciaLancador(estado, instalacao.plataforma(), instalacao.pasta());
        if (!c.servidorAlcancavel) {
            auto &g = Globais::instancia();
            // Both locations get the same nonexistent path, so neither can lead to a database.
            g.xDatabaseServidor = g.xDatabaseServidorAlt =
                QStringLiteral("127.0.0.1:/nao/existe/servidor.fdb");
            Banco::mudaLocalizacao(Banco::kConexaoServidor, g.xDatabaseServidor);
        }
        const bool iniciou = AcessoCliente(estado, instalacao.plataforma()).acessar();
        fechaConexoesLancador();

        EXPECT_EQ(gravador.textos(), c.mensagens);
        EXPECT_EQ(iniciou, c.iniciaCliente);
        EXPECT_EQ(instalacao.contador().toInt(), c.contadorDepois);
        // ASSERT rather than EXPECT because first() below needs a non-empty list. A failure here
        // leaves the whole test, so later rows do not run.
        ASSERT_EQ(instalacao.partidas.size(), c.iniciaCliente ? 1 : 0);
        ASSERT_EQ(instalacao.marcasCliente().size(), c.iniciaCliente ? 1 : 0);
        if (c.iniciaCliente) {
            const auto &p = instalacao.partidas.first();
            EXPECT_TRUE(p.conexoesFechadas);
            // Committed before the client started: the client ends this process.
            EXPECT_EQ(p.acessoOff.toInt(), c.contadorDepois);
            EXPECT_EQ(instalacao.marcasCliente().first(), instalacao.pasta() + QStringLiteral("|0|0|-"));
        }
    }
}

TEST(Acessar, ClientNotRegisteredYetStartsWithoutVersionCheck)
{
    InstalacaoLancador instalacao;
    // Without a WHERE clause this clears the field in every row of USUARIOS, which puts the
    // installation in the unregistered state.
    instalacao.inst.local(QStringLiteral("UPDATE USUARIOS SET USUARIO_ACESSO = NULL"));
    // Differing versions, no permitted starts and a counter of 5 would leave a trace if the policy
    // ran; the test expects no message and still 5.
    instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 0, 5);
    Mensagens::Gravador gravador;
    EstadoLancador estado;
    iniciaLancador(estado, instalacao.plataforma(), instalacao.pasta());
    EXPECT_TRUE(AcessoCliente(estado, instalacao.plataforma()).acessar());
    fechaConexoesLancador();
    EXPECT_TRUE(gravador.textos().isEmpty());
    EXPECT_EQ(instalacao.contador().toInt(), 5);
    EXPECT_EQ(instalacao.marcasCliente().size(), 1);
}

TEST(Acessar, MissingClientIsReportedAndNothingStarts)
{
    InstalacaoLancador instalacao;
    // Asserted because the rest of the test means nothing while the executable is still there.
    ASSERT_TRUE(QFile::remove(instalacao.pasta() + u'/' + nomeExecutavel(QStringLiteral("Cliente"))));
    instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 0);
    Mensagens::Gravador gravador;
    EstadoLancador estado;
    iniciaLancador(estado, instalacao.plataforma(), instalacao.pasta());
    EXPECT_FALSE(AcessoCliente(estado, instalacao.plataforma()).acessar());
    fechaConexoesLancador();
    // The message names Cliente.exe literally, whatever file name nomeExecutavel gives on the
    // platform. Being the only entry, it also shows that no version warning was raised.
    EXPECT_EQ(gravador.textos(),
              QStringList{QStringLiteral("Arquivo Cliente.exe não encontrado. Favor atualizar o sistema")});
    EXPECT_TRUE(instalacao.partidas.isEmpty());
    // The versions differ, yet the counter stays at 0: a start that fails for lack of the client
    // is not counted as an outdated one.
    EXPECT_EQ(instalacao.contador().toInt(), 0);
}

TEST(Acessar, StartUpReadsCaptionRepresentativeAndComputerName)
{
    InstalacaoLancador instalacao;
    instalacao.defineVersoes(QStringLiteral("10.02.007"), QStringLiteral("10.02.013"), 2, 0);
    EstadoLancador estado;
    // The caption carries the local version, 10.02.007, not the server's 10.02.013.
    EXPECT_EQ(iniciaLancador(estado, instalacao.plataforma(), instalacao.pasta()),
              QStringLiteral("Quillmar Network - Cliente - Versão 10.02.007"));
    fechaConexoesLancador();
    EXPECT_EQ(estado.sRepresentanteID, 31);
    EXPECT_EQ(estado.sNomeComputador, QStringLiteral("ESTACAO-DE-PE-4FAC99"));
    EXPECT_EQ(estado.xCmd, instalacao.pasta() + u'/' + nomeExecutavel(QStringLiteral("Cliente")));
    EXPECT_EQ(estado.sEmpresa.left(4), QStringLiteral("lanc"));
}

} // namespace
