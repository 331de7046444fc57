/*
 * Runs the launcher's update against a test installation that has a local database, a server
 * database and an FTP folder, then checks what is left behind. A test lists scripts and downloads
 * on the server, publishes signed files, runs the update and compares messages, file tree,
 * version, counter and access log. Two tests go through the window's button; the others call
 * iniciaLancador, AtualizacaoCliente::executa and fechaConexoesLancador in that order and check
 * databases and files afterwards. Each case builds its own Atualizavel, so no changes carry over,
 * and stopped updates are judged against a snapshot taken just before the run.
 */
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "launcher/AtualizacaoCliente.h"
#include "launcher/InstalacaoLancador.h"
#include "launcher/PorvenzaTelaInicial_f.h"
#include "support/AssinaturaTeste.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Creates missing parent folders and replaces an existing file. An ASSERT that fails here returns
// only from this helper: the test is marked as failed, but the caller carries on.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write counts as a failure too, so a truncated package cannot pass for a refused one.
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

// One entry overwrites the leia.txt that Atualizavel installs, the other needs a new subfolder, so
// a good update shows both replacement and creation.
const QByteArray kPacoteBom = zipCom({{"leia.txt", "nova versão"}, {"lib/dados.txt", "dados novos"}});

// An installation ready for an update: outdated by one version, three script
// rows [ok, failing, ok] and the download of the client package.
struct Atualizavel {
    InstalacaoLancador instalacao;
    // The public half goes into the installation's configuration, so only what this pair signs is
    // accepted. Another call to geraParChavesTeste() gives a signer the installation does not
    // know.
    ParChavesTeste par = geraParChavesTeste();

    Atualizavel()
    {
        // Local version first, server version second. The final 1 is the counter: refused updates
        // must leave contador() at 1, completed ones bring it to 0.
        instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 1);
        instalacao.defineChavePublica(par.publicaBase64);
        // The text differs from the package's leia.txt, so the tree comparison can tell an
        // installed package from an untouched folder.
        grava(instalacao.pasta() + QStringLiteral("/leia.txt"), "versão instalada");
        // The bad INSERT must not stop the list: a completed update has both Z1 and Z2. The COMMIT
        // row stands between them to show that a listed script cannot make Z1 permanent on its
        // own, because refused updates must end with neither row.
        for (const char *script : {"INSERT INTO UFS (COD_UF, DESCRICAO) VALUES ('Z1', 'primeiro')",
                                   "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)", "COMMIT",
                                   "INSERT INTO UFS (COD_UF, DESCRICAO) VALUES ('Z2', 'segundo')"})
            linha(QStringLiteral("Cliente"), QStringLiteral("script"), QString::fromUtf8(script));
        // Rows for another program are not this launcher's.
        linha(QStringLiteral("Porvenza"), QStringLiteral("script"),
              QStringLiteral("INSERT INTO UFS (COD_UF) VALUES ('Z9')"));
    }

    // Adds one row to the server's update list. ARQUIVO holds the SQL text when the type is
    // "script" and a file name when it is "download". The values are bound as parameters, so the
    // quotes inside the script texts need no escaping.
    void linha(const QString &programa, const QString &tipo, const QString &arquivo) const
    {
        instalacao.inst.noServidor(
            QStringLiteral(
                "INSERT INTO ATUALIZACAO_EXTERNO (ATUALIZACAO, TIPO, ARQUIVO) VALUES (:P, :T, :A)"),
            {{QStringLiteral("P"), programa}, {QStringLiteral("T"), tipo}, {QStringLiteral("A"), arquivo}});
    }

    // Puts a file in the FTP folder and, when a signer is given, its signature beside it as nome +
    // ".sig". A null signer publishes the file alone. The signature covers the bytes passed here,
    // so overwriting the file later leaves a pair that no longer matches.
    void publica(const QString &nome, const QByteArray &conteudo, const ParChavesTeste *assinante) const
    {
        grava(instalacao.pastaFtp() + u'/' + nome, conteudo);
        if (assinante)
            grava(instalacao.pastaFtp() + u'/' + nome + QStringLiteral(".sig"),
                  assinaTeste(*assinante, conteudo));
    }

    // Tells which script rows took effect in the local database. The codes are probed in a fixed
    // order, so comparing with [Z1, Z2] also proves that Z9, the other program's row, was not run.
    QStringList ufsDosScripts() const
    {
        QStringList ufs;
        for (const char *uf : {"Z1", "Z2", "Z9"}) {
            if (instalacao.inst
                    .valorLocal(
                        QStringLiteral("SELECT COUNT(*) FROM UFS WHERE COD_UF = '%1'").arg(QLatin1String(uf)))
                    .toInt() > 0)
                ufs << QString::fromLatin1(uf);
        }
        return ufs;
    }

    // The version moves from 10.02.001 to 10.02.013 only when an update is completed, so this
    // serves as the sign of a committed update.
    QString versaoLocal() const
    {
        return instalacao.inst.valorLocal(QStringLiteral("SELECT VERSAO FROM PARAMETROS")).toString();
    }
};

// The complete successful path, driven through the window as a user would: create the form, press
// the button, then look at both databases, the folder and the started client.
TEST(Atualizar, SignedPackageIsInstalledLoggedCommittedAndClientStarted)
{
    Atualizavel a;
    a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("Cliente.zip"));
    a.publica(QStringLiteral("Cliente.zip"), kPacoteBom, &a.par);

    // Created before the form so that messages from FormCreate are recorded as well; the list is
    // compared whole, so one extra message fails the test.
    Mensagens::Gravador gravador;
    TPorvenzaTelaInicial tela(a.instalacao.plataforma(), a.instalacao.pasta());
    ASSERT_TRUE(tela.FormCreate());
    // click() calls the connected slot directly, so the update has finished by the time the next
    // line reads its results.
    tela.findChild<QPushButton *>(QStringLiteral("sbAtualizar"))->click();

    EXPECT_EQ(gravador.textos(), QStringList{QStringLiteral("Atualização executada com sucesso")});
    EXPECT_EQ(a.ufsDosScripts(), (QStringList{QStringLiteral("Z1"), QStringLiteral("Z2")}));
    EXPECT_EQ(a.versaoLocal(), QStringLiteral("10.02.013"));
    EXPECT_EQ(a.instalacao.contador().toInt(), 0);

    ASSERT_EQ(a.instalacao.linhasAcesso(), 1);
    // Joins the columns into one string so a single comparison covers the row. A NULL in any of
    // them would make the whole result NULL and fail it. OBS carries the new version, while VERSAO
    // keeps the one the update started from.
    EXPECT_EQ(a.instalacao
                  .valorServidor(
                      QStringLiteral("SELECT OBS || '|' || VERSAO || '|' || TIPO || '|' || CLIENTE || '|' "
                                     "|| REPRESENTANTE || '|' || NOME_COMPUTADOR || '|' || QTDE_PEDIDOS "
                                     "|| '|' || CAST(V_PRODUTOS AS INTEGER) FROM CADVEN_ACESSO"))
                  .toString(),
              QStringLiteral("Atualização versão: 10.02.013|10.02.001|C|7|31|ESTACAO-DE-PE-4FAC99|0|0"));
    const QDateTime data =
        a.instalacao.valorServidor(QStringLiteral("SELECT DATA FROM CADVEN_ACESSO")).toDateTime();
    // Accepts a difference of under two minutes in either direction between the logged time and
    // now.
    EXPECT_LT(qAbs(data.secsTo(QDateTime::currentDateTime())), 120);

    // The tree maps relative paths to file contents. at() throws for a missing path, which also
    // fails the test.
    const auto arvore = a.instalacao.arvore();
    EXPECT_EQ(arvore.at(QStringLiteral("leia.txt")), QByteArray("nova versão"));
    EXPECT_EQ(arvore.at(QStringLiteral("lib/dados.txt")), QByteArray("dados novos"));
    // The downloaded package stays in the folder, unchanged, after its entries have been
    // extracted.
    EXPECT_EQ(arvore.at(QStringLiteral("Cliente.zip")), kPacoteBom);
    // No working entry of the update may remain. Names starting with a dot are hidden on Unix, so
    // without QDir::Hidden the list would be empty even with leftovers.
    EXPECT_TRUE(QDir(a.instalacao.pasta())
                    .entryList({QStringLiteral(".atualizacao*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());

    // The client starts after everything was committed and both connections closed.
    ASSERT_EQ(a.instalacao.partidas.size(), 1);
    EXPECT_TRUE(a.instalacao.partidas.first().conexoesFechadas);
    // This value was taken when the client was started, so the counter had to be reset before that
    // moment, not merely by the end of the test.
    EXPECT_EQ(a.instalacao.partidas.first().acessoOff.toInt(), 0);
    EXPECT_EQ(a.instalacao.marcasCliente().size(), 1);
    EXPECT_TRUE(tela.findChild<QLabel *>(QStringLiteral("lbAcesso"))->text().isEmpty());
    EXPECT_FALSE(tela.findChild<QProgressBar *>(QStringLiteral("pbProgresso"))->isVisible());
}

// Every refused download leaves the installed files byte-identical, the local
// file as it was (scripts rolled back), no access-log row and no client. What
// the package check refused is told on the status label; the other failures
// in a message.
TEST(Atualizar, RefusedDownloadsChangeNothing)
{
    // Its signatures are well formed but made with a key the installation does not have.
    const ParChavesTeste outro = geraParChavesTeste();
    QByteArray adulterado = kPacoteBom;
    // Flips a single bit in the middle and keeps the length, so comparing sizes would not reveal
    // the change.
    adulterado[adulterado.size() / 2] = char(adulterado[adulterado.size() / 2] ^ 0x20);
    // One way for a download to be refused. In primeiraMensagem, %1 stands for the company and %2
    // for the installation folder; both differ per run and are filled in after it.
    struct Caso {
        const char *nome;
        std::function<void(Atualizavel &)> prepara;
        QString primeiraMensagem; // empty: any message
        bool noRotulo = false;    // the status label, and no message box
    };
    const QString download = QStringLiteral("download");
    const QString cliente = QStringLiteral("Cliente");
    const QString pacote = QStringLiteral("Cliente.zip");
    const std::vector<Caso> casos = {
        {"pacote adulterado",
         [&](Atualizavel &a) {
             a.linha(cliente, download, pacote);
             a.publica(pacote, kPacoteBom, &a.par);
             // Replaces the package after it was signed, leaving the signature of the good bytes
             // beside the altered ones.
             grava(a.instalacao.pastaFtp() + QStringLiteral("/Cliente.zip"), adulterado);
         },
         QStringLiteral("Assinatura inválida do arquivo Cliente.zip. A atualização foi interrompida."), true},
        {"sem assinatura",
         [&](Atualizavel &a) {
             a.linha(cliente, download, pacote);
             a.publica(pacote, kPacoteBom, nullptr);
         },
         QStringLiteral("Arquivo não encontrado no servidor FTP: Web/%1/cliente/Cliente.zip.sig")},
        {"outra chave",
         [&](Atualizavel &a) {
             a.linha(cliente, download, pacote);
             a.publica(pacote, kPacoteBom, &outro);
         },
         QStringLiteral("Assinatura inválida do arquivo Cliente.zip. A atualização foi interrompida."), true},
        {"pacote assinado que sai da pasta",
         [&](Atualizavel &a) {
             a.linha(cliente, download, pacote);
             // The signature is valid, so only the entry that climbs out of the folder can cause
             // the refusal. leia.txt comes first in the archive: extracting it before noticing the
             // second entry would show up in the tree comparison.
             a.publica(pacote, zipCom({{"leia.txt", "x"}, {"../fora.txt", "fuga"}}), &a.par);
         },
         {},
         true},
        {"nome com pasta acima",
         [&](Atualizavel &a) {
             // The row asks for a parent path although a valid package is published under its
             // plain name; the listed name itself must be refused.
             a.linha(cliente, download, QStringLiteral("../Cliente.zip"));
             a.publica(pacote, kPacoteBom, &a.par);
         },
         QStringLiteral("Nome de arquivo inválido na lista de atualização: ../Cliente.zip")},
        {"nome com subpasta",
         [&](Atualizavel &a) {
             a.linha(cliente, download, pacote);
             // The first row is valid and the second is not, so one bad name must hold back the
             // good package as well.
             a.linha(cliente, download, QStringLiteral("sub/biblioteca.so"));
             a.publica(pacote, kPacoteBom, &a.par);
         },
         QStringLiteral("Nome de arquivo inválido na lista de atualização: sub/biblioteca.so")},
        {"pacote ausente no servidor", [&](Atualizavel &a) { a.linha(cliente, download, pacote); },
         QStringLiteral("Arquivo não encontrado no servidor FTP: Web/%1/cliente/Cliente.zip")},
        {"nenhum pacote listado nem instalado", [&](Atualizavel &) {},
         QStringLiteral("Arquivo não localizado: %2/Cliente.zip"), true},
        {"pacote instalado sem assinatura",
         [&](Atualizavel &a) { grava(a.instalacao.pasta() + QStringLiteral("/Cliente.zip"), kPacoteBom); },
         QStringLiteral("Assinatura do pacote não encontrada: Cliente.zip.sig"), true},
        {"arquivo extra sem assinatura",
         [&](Atualizavel &a) {
             a.linha(cliente, download, pacote);
             a.linha(cliente, download, QStringLiteral("extra.dat"));
             a.publica(pacote, kPacoteBom, &a.par);
             // The package alone would install; the unsigned extra file has to stop the whole
             // update, not just itself.
             a.publica(QStringLiteral("extra.dat"), "extra", nullptr);
         },
         QStringLiteral("Arquivo não encontrado no servidor FTP: Web/%1/cliente/extra.dat.sig")},
        {"sem chave configurada",
         [&](Atualizavel &a) {
             // Replaces the key that the constructor configured. The package is still correctly
             // signed, so the refusal comes from the configuration.
             a.instalacao.defineChavePublica({});
             a.linha(cliente, download, pacote);
             a.publica(pacote, kPacoteBom, &a.par);
         },
         QStringLiteral(
             "Chave pública de verificação de pacotes não configurada. A atualização foi interrompida."),
         true},
        {"senha do ftp recusada",
         [&](Atualizavel &a) {
             // QSettings writes its changes at the latest when destroyed, here at the end of the
             // lambda, so the file is complete before the launcher reads it.
             QSettings ini(a.instalacao.pasta() + QStringLiteral("/Quillmar.ini"), QSettings::IniFormat);
             ini.setValue(QStringLiteral("Ftp/Senha"), QStringLiteral("senha-recusada-123"));
             a.linha(cliente, download, pacote);
             a.publica(pacote, kPacoteBom, &a.par);
         },
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Atualizavel a;
        c.prepara(a);
        // Taken after prepara, so files a case installs itself, such as an unsigned Cliente.zip,
        // belong to the expected state.
        const auto antes = a.instalacao.arvore();
        Mensagens::Gravador gravador;
        EstadoLancador estado;
        iniciaLancador(estado, a.instalacao.plataforma(), a.instalacao.pasta());
        QString rotulo;
        bool barraVisivel = false;
        PainelLancador painel;
        // Keeps only the latest text, so the checks below see what the label shows at the end
        // rather than the progress texts before it.
        painel.status = [&](const QString &texto) { rotulo = texto; };
        painel.progresso = [&](int, int, bool visivel) { barraVisivel = visivel; };
        const auto resultado = AtualizacaoCliente(estado, a.instalacao.plataforma(), painel).executa();
        // Closed before the checks, so they see what the launcher left once its connections are
        // gone.
        fechaConexoesLancador();

        EXPECT_EQ(resultado, AtualizacaoCliente::Resultado::Parado);
        EXPECT_FALSE(barraVisivel);
        // Uses replace() because arg() fills the lowest-numbered marker present: in a text holding
        // only %2, a first arg() would put the company where the folder belongs. Works on a copy,
        // since the case is const.
        const QString esperada =
            QString(c.primeiraMensagem)
                .replace(QStringLiteral("%1"), estado.sEmpresa)
                .replace(QStringLiteral("%2"),
                         QDir::toNativeSeparators(QDir(a.instalacao.pasta()).absolutePath()));
        // The two channels exclude each other: a refusal on the label must come without a message,
        // and one told in a message must leave the label empty.
        if (c.noRotulo) {
            EXPECT_TRUE(gravador.textos().isEmpty()) << gravador.textos().join(u'|').toStdString();
            EXPECT_FALSE(rotulo.isEmpty());
            // Without an expected text only the channel is checked, not the wording.
            if (!esperada.isEmpty()) {
                EXPECT_EQ(rotulo, esperada);
            }
        } else {
            EXPECT_TRUE(rotulo.isEmpty()) << rotulo.toStdString();
            // Guards the first() below against an empty list. It ends the whole test, so the
            // remaining cases are not run.
            ASSERT_FALSE(gravador.textos().isEmpty());
            if (!esperada.isEmpty()) {
                EXPECT_EQ(gravador.textos().first(), esperada);
            }
        }
        // The FTP password must not reach the user through either channel, even when the server's
        // refusal is what is being reported.
        EXPECT_FALSE(gravador.textos().join(u'\n').contains(QStringLiteral("senha-recusada-123")));
        EXPECT_FALSE(rotulo.contains(QStringLiteral("senha-recusada-123")));
        EXPECT_FALSE(gravador.textos().contains(QStringLiteral("Atualização executada com sucesso")));
        EXPECT_EQ(a.instalacao.arvore(), antes);
        // The entry "../fora.txt" would land in the parent of the installation folder, so that is
        // where it is looked for.
        EXPECT_FALSE(
            QFileInfo::exists(QFileInfo(a.instalacao.pasta()).absolutePath() + QStringLiteral("/fora.txt")));
        EXPECT_TRUE(a.ufsDosScripts().isEmpty());
        EXPECT_EQ(a.versaoLocal(), QStringLiteral("10.02.001"));
        EXPECT_EQ(a.instalacao.contador().toInt(), 1);
        EXPECT_EQ(a.instalacao.linhasAcesso(), 0);
        EXPECT_TRUE(a.instalacao.partidas.isEmpty());
    }
}

// With APAGA_INF_NOTEBOOK set to 'T' on the server, pressing the update button empties the local
// tables and logs the block instead of updating.
TEST(Atualizar, RemoteWipeEmptiesNineTablesLogsAndDoesNotStartClient)
{
    Atualizavel a;
    // A valid signed package is on offer, so when nothing gets installed the flag is the reason.
    a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("Cliente.zip"));
    a.publica(QStringLiteral("Cliente.zip"), kPacoteBom, &a.par);
    a.instalacao.inst.noServidor(QStringLiteral("UPDATE CADCLI SET APAGA_INF_NOTEBOOK = 'T'"));
    const QStringList tabelas = {"PRODUTOS",        "CLIENTES",          "PEDIDOS",
                                 "PEDIDOS_ITENS",   "PEDIDOS_HISTORICO", "DOCUMENTOS",
                                 "TRANSPORTADORAS", "CONCORRENTES",      "CONCORRENTES_ITENS"};
    auto &inst = a.instalacao.inst;
    // Eight of the nine tables get a row here; PRODUTOS relies on the rows the installation
    // already has.
    inst.local(QStringLiteral("INSERT INTO CLIENTES (RAZAO) VALUES ('CLIENTE')"));
    inst.local(QStringLiteral("INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO) VALUES (900, '900')"));
    inst.local(QStringLiteral("INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO) VALUES (900, 1)"));
    inst.local(QStringLiteral("INSERT INTO PEDIDOS_HISTORICO (PD_NUMPED) VALUES (1)"));
    inst.local(QStringLiteral("INSERT INTO DOCUMENTOS (COD_DOCUMENTO) VALUES ('D1')"));
    inst.local(QStringLiteral("INSERT INTO TRANSPORTADORAS (RAZAO) VALUES ('T')"));
    inst.local(QStringLiteral("INSERT INTO CONCORRENTES (CONCORRENTE, NOME) VALUES (5, 'C')"));
    inst.local(QStringLiteral("INSERT INTO CONCORRENTES_ITENS (CONCORRENTE, PRODUTO) VALUES (5, 1)"));
    // Precondition for the zero counts below: a table that was empty from the start would prove
    // nothing.
    for (const QString &t : tabelas)
        ASSERT_GT(inst.valorLocal(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t.toStdString();
    const auto antes = a.instalacao.arvore();

    Mensagens::Gravador gravador;
    TPorvenzaTelaInicial tela(a.instalacao.plataforma(), a.instalacao.pasta());
    ASSERT_TRUE(tela.FormCreate());
    tela.sbAtualizar->click();

    EXPECT_TRUE(gravador.textos().isEmpty()) << gravador.textos().join(u'\n').toStdString();
    for (const QString &t : tabelas)
        EXPECT_EQ(inst.valorLocal(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt(), 0) << t.toStdString();
    // The filtered count and the total are both 1, so the block is the only thing logged and no
    // update row stands beside it.
    EXPECT_EQ(a.instalacao.linhasAcesso(QStringLiteral("Bloqueado ao atualizar versão: 10.02.013")), 1);
    EXPECT_EQ(a.instalacao.linhasAcesso(), 1);
    EXPECT_EQ(tela.lbAcesso->text(), QStringLiteral("Autenticando Cliente: OK OK."));
    EXPECT_EQ(tela.pbProgresso->value(), 100);
    // No update: no scripts, no files, same version, and no client.
    EXPECT_TRUE(a.ufsDosScripts().isEmpty());
    EXPECT_EQ(a.instalacao.arvore(), antes);
    EXPECT_EQ(a.versaoLocal(), QStringLiteral("10.02.001"));
    EXPECT_TRUE(a.instalacao.partidas.isEmpty());
}

// Conditions checked before the update begins. Each must stop it with exactly its own messages, in
// order, and without a change to version, scripts, files or access log.
TEST(Atualizar, GuardsStopBeforeAnyChange)
{
    struct Caso {
        const char *nome;
        std::function<void(Atualizavel &)> prepara;
        QStringList mensagens;
    };
    const std::vector<Caso> casos = {
        {"sem internet",
         [](Atualizavel &a) { a.instalacao.internet = false; },
         {"Conexão com Internet Inexistente", "Necessário conexão com Internet para prosseguir"}},
        {"sem cliente registrado",
         [](Atualizavel &a) { a.instalacao.inst.local(QStringLiteral("UPDATE USUARIOS SET USUARIO = 0")); },
         {"Atualização de versão não autorizada",
          "Necessário Entrar no Sistema e fazer a instalação inicial "}},
        {"sem produtos",
         [](Atualizavel &a) { a.instalacao.inst.local(QStringLiteral("DELETE FROM PRODUTOS")); },
         {"Atualização de versão não autorizada", "Acesso não permitido"}},
        {"senha trocada no servidor",
         [](Atualizavel &a) {
             a.instalacao.inst.noServidor(QStringLiteral("UPDATE CADCLI SET SENHA = 'ABCDEF'"));
         },
         {"Usuário ou Senha não localizado", "Tente novamente"}},
        {"versao ja atualizada, resposta nao",
         [](Atualizavel &a) {
             // Makes both versions equal, which leads to a question; the recorder's default answer
             // of no then ends the update.
             a.instalacao.defineVersoes(QStringLiteral("10.02.013"), QStringLiteral("10.02.013"), 2, 1);
         },
         {"Versão já atualizada", "Deseja realmente atualizar"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Atualizavel a;
        // Everything needed for a successful update is in place before prepara, so only the
        // condition the case sets can stop it.
        a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("Cliente.zip"));
        a.publica(QStringLiteral("Cliente.zip"), kPacoteBom, &a.par);
        c.prepara(a);
        // Read after prepara because the last case changes the local version to 10.02.013; a fixed
        // 10.02.001 would fail there.
        const QString versao = a.versaoLocal();
        const auto antes = a.instalacao.arvore();
        Mensagens::Gravador gravador;
        gravador.defineRespostaPadrao(false);
        EstadoLancador estado;
        iniciaLancador(estado, a.instalacao.plataforma(), a.instalacao.pasta());
        // A marker that tells an untouched label from a cleared one. Both are accepted; any other
        // text means a guard reported on the label instead of in a message.
        QString status = QStringLiteral("inicial");
        PainelLancador painel;
        painel.status = [&](const QString &texto) { status = texto; };
        EXPECT_EQ(AtualizacaoCliente(estado, a.instalacao.plataforma(), painel).executa(),
                  AtualizacaoCliente::Resultado::Parado);
        fechaConexoesLancador();
        EXPECT_EQ(gravador.textos(), c.mensagens);
        EXPECT_TRUE(status.isEmpty() || status == QLatin1String("inicial")) << status.toStdString();
        EXPECT_TRUE(a.ufsDosScripts().isEmpty());
        EXPECT_EQ(a.versaoLocal(), versao);
        EXPECT_EQ(a.instalacao.arvore(), antes);
        EXPECT_EQ(a.instalacao.linhasAcesso(), 0);
    }
}

// Other listed files are fetched, checked and placed beside the programs; a
// program keeps its right to run.
TEST(Atualizar, ListedProgramReplacesInstalledOneAndStaysExecutable)
{
    Atualizavel a;
    const QString programa = a.instalacao.pasta() + QStringLiteral("/ferramenta");
    grava(programa, "#!/bin/sh\necho antiga\n");
    // A file written by grava has no right to run by default. It is added here so the test can
    // show that the replacement takes it over from the installed file.
    QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
    a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("Cliente.zip"));
    a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("ferramenta"));
    // Lists the signature as a download of its own. No "ferramenta.sig.sig" is published, so the
    // update must succeed without asking for a signature of a signature.
    a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("ferramenta.sig"));
    a.publica(QStringLiteral("Cliente.zip"), kPacoteBom, &a.par);
    a.publica(QStringLiteral("ferramenta"), "#!/bin/sh\necho nova\n", &a.par);
    Mensagens::Gravador gravador;
    EstadoLancador estado;
    iniciaLancador(estado, a.instalacao.plataforma(), a.instalacao.pasta());
    // The panel has no callbacks set, so the update has to run without anyone listening to status
    // or progress.
    EXPECT_EQ(AtualizacaoCliente(estado, a.instalacao.plataforma(), {}).executa(),
              AtualizacaoCliente::Resultado::Atualizado);
    fechaConexoesLancador();
    const auto arvore = a.instalacao.arvore();
    EXPECT_EQ(arvore.at(QStringLiteral("ferramenta")), QByteArray("#!/bin/sh\necho nova\n"));
    EXPECT_EQ(arvore.count(QStringLiteral("ferramenta.sig")), 1u);
    EXPECT_TRUE(QFileInfo(programa).isExecutable());
}

// "Cliente.zip" is the package whatever the case of its name: listed for
// download, or already beside the programs.
TEST(Atualizar, PackageNameCaseDoesNotMatter)
{
    struct Caso {
        const char *nome;
        std::function<void(Atualizavel &)> prepara;
    };
    const std::vector<Caso> casos = {
        {"listado em minusculas",
         [](Atualizavel &a) {
             // Both the row and the published pair are in lower case, so the package must be
             // recognised without the exact spelling "Cliente.zip".
             a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("cliente.zip"));
             a.publica(QStringLiteral("cliente.zip"), kPacoteBom, &a.par);
         }},
        {"instalado em maiusculas",
         [](Atualizavel &a) {
             // Nothing is listed for download here: the update must find the package already in
             // the folder, check it against the signature beside it and install from it.
             grava(a.instalacao.pasta() + QStringLiteral("/CLIENTE.ZIP"), kPacoteBom);
             grava(a.instalacao.pasta() + QStringLiteral("/CLIENTE.ZIP.sig"), assinaTeste(a.par, kPacoteBom));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Atualizavel a;
        c.prepara(a);
        Mensagens::Gravador gravador;
        EstadoLancador estado;
        iniciaLancador(estado, a.instalacao.plataforma(), a.instalacao.pasta());
        EXPECT_EQ(AtualizacaoCliente(estado, a.instalacao.plataforma(), {}).executa(),
                  AtualizacaoCliente::Resultado::Atualizado)
            << gravador.textos().join(u'|').toStdString();
        fechaConexoesLancador();
        const auto arvore = a.instalacao.arvore();
        for (const auto &[arquivo, conteudo] :
             {std::pair{"leia.txt", "nova versão"}, std::pair{"lib/dados.txt", "dados novos"}}) {
            const auto achado = arvore.find(QString::fromUtf8(arquivo));
            // Looked up with find() rather than at(), so a missing file is reported by name and
            // the other one is still checked.
            if (achado == arvore.end()) {
                ADD_FAILURE() << arquivo << " is missing";
                continue;
            }
            EXPECT_EQ(achado->second, QByteArray(conteudo)) << arquivo;
        }
    }
}

// The counterpart of the guard case with equal versions: answering yes runs the complete update
// although the version does not change.
TEST(Atualizar, SameVersionConfirmedUpdatesAnyway)
{
    Atualizavel a;
    a.instalacao.defineVersoes(QStringLiteral("10.02.013"), QStringLiteral("10.02.013"), 2, 1);
    a.linha(QStringLiteral("Cliente"), QStringLiteral("download"), QStringLiteral("Cliente.zip"));
    a.publica(QStringLiteral("Cliente.zip"), kPacoteBom, &a.par);
    Mensagens::Gravador gravador;
    // The answer must be set before the run, because executa() asks its question while running.
    gravador.responde(true);
    EstadoLancador estado;
    iniciaLancador(estado, a.instalacao.plataforma(), a.instalacao.pasta());
    EXPECT_EQ(AtualizacaoCliente(estado, a.instalacao.plataforma(), {}).executa(),
              AtualizacaoCliente::Resultado::Atualizado);
    fechaConexoesLancador();
    EXPECT_EQ(gravador.textos(), (QStringList{"Versão já atualizada", "Deseja realmente atualizar",
                                              "Atualização executada com sucesso"}));
    // The version is the same before and after, so the reset counter and the log row are what
    // prove that the update took place.
    EXPECT_EQ(a.instalacao.contador().toInt(), 0);
    EXPECT_EQ(a.instalacao.linhasAcesso(QStringLiteral("Atualização versão: 10.02.013")), 1);
}

} // namespace
