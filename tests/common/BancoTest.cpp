/*
 * Exercises the database layer on a local file and a server database side by side: typed values,
 * nulls, engine errors, paired transactions, reused queries, a second process and bounded lock
 * waits. The server database is built once for the suite, so committed rows stay there for later
 * tests, while each test gets its own copy of the local file. A query names its connection and
 * takes part in the transaction active on it. Extra connections, opened under names of their own,
 * show what others can see or hold a row locked. The last test checks nested wait limits without
 * touching a database.
 */
#include "common/Banco.h"
#include "base/Erro.h"
#include "common/EsperaLimitada.h"
#include "common/Globais.h"
#include "support/AmbienteTeste.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using namespace AmbienteTeste;

// The entries are lines of a single statement, the form sql() takes. TEXTO has subtype 0, a binary
// blob, so the engine does not convert its characters.
const QStringList kTabelaIdaVolta = {
    "CREATE TABLE IDA_VOLTA (ID INTEGER, QUANDO TIMESTAMP, DIA DATE, VALOR DOUBLE PRECISION,",
    "  TEXTO BLOB SUB_TYPE 0 SEGMENT SIZE 80, NOME VARCHAR(40), QTDE DECIMAL(15, 10))"};

class Banco2Conexoes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new Pasta;
        servidor = new QString(criaBancoServidor(*pasta));
    }
    static void TearDownTestSuite()
    {
        // The connections are closed before the folder is deleted, because the local database
        // files they hold open lie inside it.
        Globais::instancia().encerraConexoes();
        delete servidor;
        delete pasta;
    }
    void SetUp() override
    {
        // The counter gives each test a file name of its own, local-1.fdb, then local-2.fdb, so no
        // test meets the tables or rows of another. The copy has to exist before the globals are
        // pointed at it.
        local = pasta->caminho(QString("local-%1.fdb").arg(++contador));
        copiaArquivoLocal(local);
        preparaGlobais(local, *servidor);
    }

    static Pasta *pasta;
    static QString *servidor;
    static int contador;
    QString local;
};
Pasta *Banco2Conexoes::pasta = nullptr;
QString *Banco2Conexoes::servidor = nullptr;
int Banco2Conexoes::contador = 0;

// Dates, money, blob text and decimals must reach both databases as they are:
// a date bound as text would silently become 17 Nov 1858.
TEST_F(Banco2Conexoes, ValoresTipadosVoltamIguaisDasDuasConexoes)
{
    // The time has no milliseconds, so the exact comparison after the round trip does not depend
    // on how fractions of a second are stored.
    const QDateTime quando(QDate(2026, 3, 7), QTime(14, 35, 21));
    const QDate dia(2026, 12, 31);
    const double valor = 1234567.89;
    // The accents and the long dash reveal a wrong character set on the way; the dash does not
    // even exist in Latin-1.
    const QString texto = QStringLiteral("Promoção de freios: até 15% à vista — válida até março");

    for (const QString &conexao : {Banco::kConexaoLocal, Banco::kConexaoServidor}) {
        SCOPED_TRACE(conexao.toStdString());
        Banco::Consulta qr(conexao);
        qr.sql(kTabelaIdaVolta);
        qr.executa();
        qr.sql({"INSERT INTO IDA_VOLTA (ID, QUANDO, DIA, VALOR, TEXTO, NOME, QTDE)",
                "VALUES (:Id, :Quando, :Dia, :Valor, :Texto, :Nome, :Qtde)"});
        qr.param("Id", 1);
        qr.param("Quando", quando);
        qr.param("Dia", dia);
        qr.param("Valor", valor);
        // Bound as UTF-8 bytes because the column is a binary blob; textoBlob has to turn the same
        // bytes back into text.
        qr.param("Texto", texto.toUtf8());
        qr.param("Nome", QStringLiteral("Conceição"));
        qr.param("Qtde", 2.5);
        qr.executa();

        // The filter checks the binding inside the engine as well: a date that arrives wrong finds
        // no row and stops the test at the eof assertion. With 31 Dec 2026 bound, :Dia - 1 is 30
        // Dec, so the stored day passes.
        qr.sql({"SELECT QUANDO, DIA, VALOR, TEXTO, NOME, QTDE", "  FROM IDA_VOLTA",
                " WHERE QUANDO = :Quando AND DIA >= :Dia - 1"});
        qr.param("Quando", quando);
        qr.param("Dia", dia);
        qr.abre();
        ASSERT_FALSE(qr.eof());
        EXPECT_EQ(qr.dataHora("QUANDO"), quando);
        EXPECT_EQ(qr.data("DIA"), dia);
        EXPECT_DOUBLE_EQ(qr.numero("VALOR"), valor);
        EXPECT_EQ(qr.textoBlob("TEXTO"), texto);
        EXPECT_EQ(qr.texto("NOME"), "Conceição");
        EXPECT_DOUBLE_EQ(qr.numero("QTDE"), 2.5);
        qr.fecha();
    }
}

TEST_F(Banco2Conexoes, NulosEVaziosContamComoZeroEDataMinima)
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({"UPDATE PARAMETROS SET DIG_COD_CLI = NULL, ATUALIZACAO = NULL, EMPRESA_NOME = NULL"});
    qr.executa();
    // The UPDATE has no WHERE, so one affected row also shows that the table holds exactly one,
    // the row read next.
    EXPECT_EQ(qr.linhasAfetadas(), 1);
    qr.sql({"SELECT DIG_COD_CLI, ATUALIZACAO, EMPRESA_NOME, CAST('  ' AS VARCHAR(5)) AS BRANCO",
            "  FROM PARAMETROS"});
    qr.abre();
    EXPECT_EQ(qr.inteiro("DIG_COD_CLI"), 0);
    // Text made only of spaces also reads as zero instead of failing as a number.
    EXPECT_EQ(qr.inteiro("BRANCO"), 0);
    EXPECT_EQ(qr.dataHora("ATUALIZACAO"), Banco::dataHoraMinima());
    EXPECT_EQ(qr.texto("EMPRESA_NOME"), "");
    // An unknown column has to raise an error; if it read as null, a misspelt name would pass for
    // zero or empty text.
    EXPECT_THROW(qr.campo("NAO_EXISTE"), ErroSistema);
    qr.fecha();

    // The oldest date goes back to the database and compares as the oldest.
    qr.sql({"SELECT COUNT(*) AS N FROM RDB$DATABASE WHERE CAST('0001-01-01' AS TIMESTAMP) = :Data"});
    // RDB$DATABASE has exactly one row, so the count is 1 when the two dates compare equal and 0
    // when they do not.
    qr.param("Data", Banco::dataHoraMinima());
    qr.abre();
    EXPECT_EQ(qr.inteiro("N"), 1);
}

TEST_F(Banco2Conexoes, ErroDoBancoChegaComOTextoDoMotor)
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({"SELECT NADA FROM TABELA_QUE_NAO_EXISTE"});
    try {
        qr.abre();
        // FAIL records the failure and returns from the test, so the handler below cannot mistake
        // it for the expected error.
        FAIL() << "the statement must fail";
    } catch (const ErroSistema &e) {
        EXPECT_TRUE(e.mensagem().contains("TABELA_QUE_NAO_EXISTE")) << e.mensagem().toStdString();
    }
}

// Orders on the local side, access-log rows on the server side.
int contaPedidos(const QString &conexao, const QString &codigo)
{
    // The connection's name picks the table: "verifica-servidor" contains "servidor" and counts
    // access-log rows, while "verifica-local" counts orders. A new name for a server connection
    // has to contain that word.
    const bool servidor = conexao.contains("servidor") || conexao == Banco::kConexaoServidor;
    Banco::Consulta qr(conexao);
    qr.sql({servidor ? "SELECT COUNT(*) AS N FROM CADVEN_ACESSO WHERE OBS = :C"
                     : "SELECT COUNT(*) AS N FROM PEDIDOS WHERE COD_PEDIDO = :C"});
    qr.param("C", codigo);
    qr.abre();
    return qr.inteiro("N");
}

// Starts no transaction itself. The caller has to begin one on each connection if the two rows are
// to be confirmed or undone together.
void escreveNasDuas(const QString &codigo)
{
    Banco::Consulta local(Banco::kConexaoLocal);
    local.sql({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES (:C)"});
    local.param("C", codigo);
    local.executa();
    Banco::Consulta servidor(Banco::kConexaoServidor);
    servidor.sql({"INSERT INTO CADVEN_ACESSO (CLIENTE, DATA, OBS) VALUES (1, :Data, :C)"});
    servidor.param("Data", QDateTime::currentDateTime());
    servidor.param("C", codigo);
    servidor.executa();
}

// What a flow wrote is seen by others only after both commits, and nothing of
// it after a rollback.
TEST_F(Banco2Conexoes, TransacoesConfirmamLocalEServidorOuDesfazemAsDuas)
{
    auto &g = Globais::instancia();
    Banco::Transacao &trLocal = *g.xTransacaoLocal;
    Banco::Transacao &trServidor = *g.xTransacaoServidor;

    trLocal.inicia();
    trLocal.inicia(); // already active: nothing happens
    trServidor.inicia();
    EXPECT_TRUE(trLocal.ativa());
    escreveNasDuas("DESFEITO");
    Banco::desfazAmbas(trLocal, trServidor);
    EXPECT_FALSE(trLocal.ativa());
    EXPECT_FALSE(trServidor.ativa());
    EXPECT_EQ(contaPedidos(Banco::kConexaoLocal, "DESFEITO"), 0);
    EXPECT_EQ(contaPedidos(Banco::kConexaoServidor, "DESFEITO"), 0);

    trLocal.inicia();
    trServidor.inicia();
    escreveNasDuas("CONFIRMADO");
    Banco::confirmaLocalServidor(trLocal, trServidor);
    EXPECT_FALSE(trServidor.ativa());

    // Fresh connections see both rows.
    for (const auto &[nome, localizacao, usuario, senha] :
         {std::tuple{QString("verifica-local"), local, kUsuarioLocal, kSenhaLocal},
          std::tuple{QString("verifica-servidor"), *servidor, usuarioServidor(), senhaServidor()}}) {
        // The connection that wrote the row would count it even before the commit, so only another
        // connection can prove that the commit took place.
        Banco::configuraConexao(nome, localizacao, usuario, senha);
        Banco::abre(nome);
        EXPECT_EQ(contaPedidos(nome, "CONFIRMADO"), 1) << nome.toStdString();
        Banco::removeConexao(nome);
    }
}

// The driver keeps a statement that returned rows in a snapshot of its own and
// ties a prepared statement to the transaction it was prepared in; work queries
// are reused all day, so both must follow what happened since.
TEST_F(Banco2Conexoes, ConsultaReutilizadaVeDadosNovosEAtravessaTransacoes)
{
    Banco::Consulta leitura(Banco::kConexaoLocal);
    leitura.sql({"SELECT COUNT(*) AS N FROM PEDIDOS"});
    leitura.abre();
    EXPECT_EQ(leitura.inteiro("N"), 0);
    leitura.fecha();

    const QString outra = "outra-conexao";
    Banco::configuraConexao(outra, local, kUsuarioLocal, kSenhaLocal);
    Banco::abre(outra);
    {
        // The block destroys this query before its connection is removed; Qt requires that no
        // query on a connection is left when it is taken away.
        Banco::Consulta insere(outra);
        insere.sql({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES ('DE FORA') RETURNING PEDIDO"});
        // RETURNING makes the insert yield a row, so it is opened like a SELECT and finished with
        // fecha.
        insere.abre();
        insere.fecha();
        leitura.abre();
        EXPECT_EQ(leitura.inteiro("N"), 1); // committed when closed, seen by the next run
        leitura.fecha();
    }
    Banco::removeConexao(outra);

    Banco::Transacao transacao(Banco::kConexaoLocal);
    // This query gets its SQL once and runs in two transactions, so the second pass uses a
    // statement from a transaction that has already ended.
    Banco::Consulta insere(Banco::kConexaoLocal);
    insere.sql({"INSERT INTO PEDIDOS (COD_PEDIDO) VALUES (:C)"});
    for (const char *codigo : {"T1", "T2"}) {
        transacao.inicia();
        insere.param("C", codigo);
        insere.executa();
        // The result is still open when the transaction is confirmed, and the next abre has to
        // work all the same.
        leitura.abre();
        transacao.confirma();
    }
    leitura.abre();
    // The row from the other connection plus T1 and T2 makes 3.
    EXPECT_EQ(leitura.inteiro("N"), 3);
}

// The configuration folder beside the programs lets another process open the
// local file while this one holds it (the launcher and the client do).
TEST_F(Banco2Conexoes, OutroProcessoAbreOArquivoLocalAoMesmoTempo)
{
    // No transaction is active here, so the insert has to be committed on its own for the other
    // process to see it.
    escreveNasDuas("COMPART");
    QProcess isql;
    isql.setProgram("isql-fb");
    isql.setArguments({"-q", "-user", kUsuarioLocal, "-password", kSenhaLocal, local});
    isql.start();
    ASSERT_TRUE(isql.waitForStarted(10000));
    // The prefix joins the count to a fixed word, so it can be found among the headings and
    // padding that isql prints.
    isql.write("SELECT 'CONTAGEM=' || COUNT(*) FROM PEDIDOS WHERE COD_PEDIDO = 'COMPART';\n");
    // End of input is what makes isql quit; with the channel open it would wait for more commands
    // until the time limit below.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    // Error output is joined in so that a failed login or open shows up in the test's message.
    const QString saida = QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
    EXPECT_TRUE(saida.contains("CONTAGEM=1")) << saida.toStdString();
}

} // namespace

namespace {

// A row locked by another connection holds a statement only as long as the
// bound in force; the connection stays usable afterwards.
TEST_F(Banco2Conexoes, EsperaPorRegistroBloqueadoTemLimite)
{
    const struct {
        QString conexao;
        QString atualiza;
    } casos[] = {
        {Banco::kConexaoLocal, "UPDATE TRAVA_TESTE SET ID = ID + 1"},
        {Banco::kConexaoServidor, "UPDATE TRAVA_TESTE SET ID = ID + 1"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.conexao.toStdString());
        Banco::abre(c.conexao);
        // Both statements run outside a transaction of the test, so the table and its row are
        // committed before the second connection needs them.
        for (const char *sql :
             {"CREATE TABLE TRAVA_TESTE (ID INTEGER)", "INSERT INTO TRAVA_TESTE VALUES (1)"}) {
            Banco::Consulta qr(c.conexao);
            qr.sql({sql});
            qr.executa();
        }
        const Fb::Acesso acesso = Banco::acesso(c.conexao);
        Banco::configuraConexao("bloqueador", acesso.localizacao, acesso.usuario, acesso.senha);
        Banco::Transacao outra("bloqueador");
        // This transaction stays open after its update, and the uncommitted change is what keeps
        // the row locked.
        outra.inicia();
        Banco::Consulta trava("bloqueador");
        trava.sql({c.atualiza});
        trava.executa();
        // Without a changed row there would be no lock, and the timing below would prove nothing.
        ASSERT_EQ(trava.linhasAfetadas(), 1);

        QElapsedTimer relogio;
        relogio.start();
        {
            // Made before the transaction starts, because Firebird takes a lock timeout as a
            // parameter of the transaction.
            Banco::EsperaLimitada limite(2);
            Banco::Transacao t(c.conexao);
            t.inicia();
            Banco::Consulta qr(c.conexao);
            qr.sql({c.atualiza});
            EXPECT_EQ(mensagemDe([&] { qr.executa(); }), Banco::mensagemEspera(2));
            // The failed statement does not end the transaction, so it is rolled back before the
            // connection is used again.
            t.desfaz();
        }
        EXPECT_LT(relogio.elapsed(), 15000);
        // At least 1.9 seconds shows that the statement really waited for its 2-second bound, with
        // a little slack for the clock. An unbounded wait would never end, since the blocker is
        // released by this same thread further down.
        EXPECT_GE(relogio.elapsed(), 1900);

        outra.desfaz();
        Banco::removeConexao("bloqueador");

        // Free again: the same statement goes through on the same connection.
        Banco::Transacao t(c.conexao);
        t.inicia();
        Banco::Consulta qr(c.conexao);
        qr.sql({c.atualiza});
        EXPECT_NO_THROW(qr.executa());
        t.desfaz();
    }
}

} // namespace

namespace {

// A bound made inside another (a flow calling another flow) ends without
// taking the outer one with it.
TEST(EsperaLimitada, LimiteInternoNaoEncerraOExterno)
{
    {
        Banco::EsperaLimitada externo(5);
        {
            Banco::EsperaLimitada interno(1);
            // The inner limit of 1 second does not shorten the outer one: the 5 already in force
            // still counts inside the block.
            EXPECT_EQ(Banco::EsperaLimitada::segundos(), 5);
        }
        EXPECT_EQ(Banco::EsperaLimitada::segundos(), 5);
    }
    // Zero means that no limit is in force.
    EXPECT_EQ(Banco::EsperaLimitada::segundos(), 0);
}

} // namespace
