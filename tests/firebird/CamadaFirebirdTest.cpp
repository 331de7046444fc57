/*
 * Exercises the Fb layer of connections, transactions and statements against real Firebird
 * engines. The parameterised tests run twice, on an embedded local file and on the test server,
 * each time with a new database holding one table T. A statement is built on a connection and is
 * given its transaction when it runs; results are read back through the same classes or through
 * the engine's MON$ tables. Several tests open a second attachment to the same database to hold
 * locks or to observe the first. The last test stands outside the fixture and puts a relay between
 * client and server to silence the answers.
 */
#include "platform/firebird/Comando.h"
#include "platform/firebird/Conexao.h"

#include "support/AmbienteTeste.h"
#include "support/Peers.h"
#include "support/Revezamento.h"

#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>
#include <iberror.h>

#include <cmath>
#include <functional>
#include <thread>

namespace {

using Fb::TipoTransacao;

// A database made for one test, on a local file (embedded) or on the test
// server, with a small table of every type the programs use.
class CamadaFirebirdTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            const Peers::Firebird &fb = Peers::get().firebird;
            // Server databases share one directory, so a random name keeps tests and parallel runs
            // apart. The form is host:path, with the path as the server sees it.
            m_acesso.localizacao = fb.host + QLatin1Char(':') +
                                   QDir(fb.dataDir)
                                       .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                 QStringLiteral("-camada.fdb"));
            m_acesso.usuario = fb.user;
            m_acesso.senha = fb.password();
        } else {
            m_acesso.localizacao = m_pasta.caminho(QStringLiteral("camada.fdb"));
            m_acesso.usuario = AmbienteTeste::kUsuarioLocal;
            m_acesso.senha = AmbienteTeste::kSenhaLocal;
        }
        m_acesso.segundosConexao = 10;
        // The connection stays open after creating the database, and the table is made on it at
        // once.
        m_conexao.cria(m_acesso);
        executa(m_conexao,
                "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, P SMALLINT, I INTEGER, G BIGINT, "
                "N NUMERIC(15,2), D DECIMAL(18,4), F DOUBLE PRECISION, R FLOAT, DT DATE, HR TIME, "
                "TS TIMESTAMP, V VARCHAR(10), C CHAR(3), BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE 0)");
    }

    void TearDown() override
    {
        // Closed first because Firebird does not drop a database that another attachment is still
        // using; the drop then goes through an attachment of its own.
        m_conexao.fecha();
        if (GetParam()) {
            // The server keeps nothing of a test.
            Fb::Conexao c;
            c.abre(m_acesso);
            c.apaga();
        }
    }

    // Runs one statement in a flow transaction of its own.
    static void executa(Fb::Conexao &c, const QString &sql, const QVariantList &valores = {})
    {
        // If the statement throws, confirma is not reached and the error goes on to the caller,
        // which the tests on refused statements rely on.
        Fb::Transacao t(c, TipoTransacao::Fluxo, 0);
        Fb::Comando cmd(c, sql);
        for (int i = 0; i < valores.size(); ++i)
            cmd.liga(i, valores.at(i));
        cmd.executa(t);
        t.confirma();
    }

    // First column of the first row, or an invalid QVariant when there is no row. With toInt()
    // both a missing row and a zero read as 0, so the callers ask for COUNT(*) or for a row known
    // to exist.
    static QVariant valor(Fb::Conexao &c, Fb::Transacao &t, const QString &sql)
    {
        Fb::Comando cmd(c, sql);
        cmd.abre(t);
        return cmd.proxima() ? cmd.valor(0) : QVariant();
    }

    // The attachment's transactions as the engine sees them.
    static int transacoesDe(qint64 anexo, Fb::Conexao &verificador)
    {
        // The engine freezes the monitoring tables at their first read in a transaction, so each
        // call needs a new one to see the present state.
        Fb::Transacao t(verificador, TipoTransacao::Leitura, 0);
        Fb::Comando cmd(verificador, "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = :A");
        cmd.liga(QStringLiteral("A"), anexo);
        cmd.abre(t);
        cmd.proxima();
        return int(cmd.inteiro(0));
    }

    // Declared ahead of m_conexao, so the connection is destroyed before the folder that holds its
    // file.
    AmbienteTeste::Pasta m_pasta;
    // Kept after SetUp so that tests can open further attachments to the same database.
    Fb::Acesso m_acesso;
    Fb::Conexao m_conexao;
};

INSTANTIATE_TEST_SUITE_P(Bases, CamadaFirebirdTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             // The suffix shows in the test's name, as in
                             // Bases/CamadaFirebirdTest.DecimalExato/Local.
                             return std::string(i.param ? "Servidor" : "Local");
                         });

// Every kind of transaction as the engine records it: isolation (2 = read
// committed record version, 1 = snapshot), read-only, lock timeout.
TEST_P(CamadaFirebirdTest, TipoDeTransacaoNoMonitor)
{
    // tipo and espera are what is asked of Fb::Transacao; the other three are what the engine must
    // report for it.
    struct Caso {
        TipoTransacao tipo;
        int espera;
        int isolamento;
        int somenteLeitura;
        int tempoBloqueio;
    };
    // The engine reports the timeout in seconds, with 0 for no wait and -1 for a wait without
    // limit. So a Fluxo asked for 120 shows 120, a Fluxo asked for -1 shows 0, and the Leitura
    // asked for 0 shows -1.
    const Caso casos[] = {
        {TipoTransacao::Fluxo, 2, 2, 0, 2},    {TipoTransacao::Fluxo, 120, 2, 0, 120},
        {TipoTransacao::Leitura, 0, 2, 1, -1}, {TipoTransacao::Instantaneo, 5, 1, 0, 5},
        {TipoTransacao::Fluxo, -1, 2, 0, 0},
    };
    for (const Caso &c : casos) {
        Fb::Transacao t(m_conexao, c.tipo, c.espera);
        // The query runs inside the transaction under test and picks its own row by
        // CURRENT_TRANSACTION, so other transactions of the database do not disturb it.
        Fb::Comando cmd(m_conexao, "SELECT MON$ISOLATION_MODE, MON$READ_ONLY, MON$LOCK_TIMEOUT FROM "
                                   "MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
        cmd.abre(t);
        ASSERT_TRUE(cmd.proxima());
        EXPECT_EQ(cmd.inteiro(0), c.isolamento) << int(c.tipo) << " " << c.espera;
        EXPECT_EQ(cmd.inteiro(1), c.somenteLeitura) << int(c.tipo) << " " << c.espera;
        EXPECT_EQ(cmd.inteiro(2), c.tempoBloqueio) << int(c.tipo) << " " << c.espera;
    }
}

TEST_P(CamadaFirebirdTest, LeituraNaoEscreve)
{
    Fb::Transacao leitura(m_conexao, TipoTransacao::Leitura, 0);
    Fb::Comando cmd(m_conexao, "INSERT INTO T (ID) VALUES (1)");
    // The statement is built outside the lambda: building it in a read-only transaction's company
    // is fine, and the run is what must be refused.
    const QString erro = AmbienteTeste::mensagemDe([&] { cmd.executa(leitura); });
    EXPECT_TRUE(erro.contains(QStringLiteral("read-only"))) << erro.toStdString();
}

// Values bound by the parameter's type and read back by the column's, the
// same on both sides of the wire.
TEST_P(CamadaFirebirdTest, ValoresIdaEVolta)
{
    // 70000 bytes exceed the 65535 a single blob segment can hold, so the value has to be written
    // and read in pieces. It also runs through every byte value, zero included, which would expose
    // any handling as a C string.
    QByteArray binario;
    for (int i = 0; i < 70000; ++i)
        binario.append(char(i % 256));
    const QString textoLongo = QString(40000, QChar(0x00E7)); // "ç" x 40000, 80000 bytes
    // saida differs from entrada where the column rounds, pads or drops part of the value; an
    // invalid saida means that NULL is expected.
    struct Caso {
        const char *coluna;
        QVariant entrada;
        QVariant saida;
    };
    const QDateTime instante(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    // NUMERIC(15,2) rounds halves away from zero: 0.285 gives 0.29 although its binary form lies
    // just below the half, and -0.005 gives -0.01. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so a detour through floating point would show. Ten "Ç" fill VARCHAR(10) with 20
    // bytes, which shows that the limit counts characters. CHAR(3) comes back padded with spaces.
    const Caso casos[] = {
        {"P", 12, 12},
        {"P", -32768, -32768},
        {"I", QStringLiteral(" 42 "), 42},
        {"I", 2147483647, 2147483647},
        {"G", qlonglong(9007199254740993LL), qlonglong(9007199254740993LL)},
        {"N", 0.285, 0.29},
        {"N", QStringLiteral("1234567.895"), 1234567.9},
        {"N", -0.005, -0.01},
        {"N", QStringLiteral("-12.5"), -12.5},
        {"D", QStringLiteral("99999999999999.9999"), 99999999999999.9999},
        {"F", 0.1, 0.1},
        {"F", QStringLiteral("3.5"), 3.5},
        {"R", 1.5, 1.5},
        {"DT", QDate(2001, 12, 31), QDate(2001, 12, 31)},
        {"DT", instante, instante.date()},
        {"DT", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"HR", QTime(13, 14, 15, 160), QTime(13, 14, 15, 160)},
        {"TS", instante, instante},
        {"TS", QDate(2020, 1, 2), QDateTime(QDate(2020, 1, 2), QTime(0, 0))},
        {"V", QStringLiteral("Lâmpada"), QStringLiteral("Lâmpada")},
        {"V", QStringLiteral("ÇÇÇÇÇÇÇÇÇÇ"), QStringLiteral("ÇÇÇÇÇÇÇÇÇÇ")},
        {"C", QStringLiteral("ã"), QStringLiteral("ã  ")},
        {"BT", textoLongo, textoLongo},
        {"BT", QStringLiteral("linha 1\nlinha 2 €"), QStringLiteral("linha 1\nlinha 2 €")},
        {"BB", binario, binario},
        {"V", QVariant(), QVariant()},
        {"N", QVariant(QMetaType::fromType<double>()), QVariant()},
    };
    int id = 0;
    for (const Caso &c : casos) {
        ++id;
        const QString coluna = QString::fromLatin1(c.coluna);
        // The values are bound by position, in the order the names appear in the text: ID is 0 and
        // VALOR is 1. Each case has a row of its own.
        executa(m_conexao, QStringLiteral("INSERT INTO T (ID, %1) VALUES (:ID, :VALOR)").arg(coluna),
                {id, c.entrada});
        Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
        Fb::Comando cmd(m_conexao, QStringLiteral("SELECT %1 FROM T WHERE ID = :ID").arg(coluna));
        cmd.liga(0, id);
        cmd.abre(t);
        ASSERT_TRUE(cmd.proxima()) << c.coluna;
        const QVariant lido = cmd.valor(0);
        // Nulls are settled first, because an invalid saida has no type to choose a comparison by.
        if (!c.saida.isValid()) {
            EXPECT_TRUE(lido.isNull()) << c.coluna;
            EXPECT_TRUE(cmd.nulo(0)) << c.coluna;
        } else if (c.saida.typeId() == QMetaType::Double) {
            // NUMERIC and DECIMAL columns must arrive as doubles here, not as texts or scaled
            // integers that would merely convert to the same number.
            EXPECT_EQ(lido.typeId(), QMetaType::Double) << c.coluna;
            EXPECT_DOUBLE_EQ(lido.toDouble(), c.saida.toDouble()) << c.coluna << " " << id;
        } else {
            EXPECT_EQ(lido, c.saida) << c.coluna << " " << id << " "
                                     << lido.toString().left(40).toStdString();
        }
    }
}

// Scaled numbers stay exact decimals on the way out.
TEST_P(CamadaFirebirdTest, DecimalExato)
{
    executa(m_conexao, "INSERT INTO T (ID, N, D) VALUES (1, :N, :D)",
            {QStringLiteral("9999999999999.99"), QStringLiteral("-0.0001")});
    Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
    Fb::Comando cmd(m_conexao, "SELECT N, D FROM T");
    cmd.abre(t);
    ASSERT_TRUE(cmd.proxima());
    // The value is the unscaled integer and a power of ten: 999999999999999 with scale -2 is
    // 9999999999999.99, all 15 digits of the column.
    EXPECT_EQ(cmd.decimal(0).valor, 999999999999999LL);
    EXPECT_EQ(cmd.decimal(0).escala, -2);
    EXPECT_EQ(cmd.texto(0), QStringLiteral("9999999999999.99"));
    // Stored as -1 with scale -4; the sign has to survive although the whole part is zero.
    EXPECT_EQ(cmd.texto(1), QStringLiteral("-0.0001"));
}

// A text that is not the parameter's number is refused with a message and
// nothing is stored (the driver before stored 0, or 17 Nov 1858 for a date).
TEST_P(CamadaFirebirdTest, TextoQueNaoEhNumeroRecusado)
{
    struct Caso {
        const char *coluna;
        QVariant valor;
        const char *mensagem;
    };
    // An empty text is refused and not taken as zero, and a decimal comma is not understood as a
    // point. 40000 is a number but passes SMALLINT's 32767, so its message speaks of the field's
    // limit. Dates with slashes are refused in either order of day and month.
    const Caso casos[] = {
        {"I", QStringLiteral("3,5"), "O valor \"3,5\" do parâmetro VALOR não é um número."},
        {"N", QStringLiteral("abc"), "O valor \"abc\" do parâmetro VALOR não é um número."},
        {"F", QStringLiteral("3,5"), "O valor \"3,5\" do parâmetro VALOR não é um número."},
        {"G", QStringLiteral(""), "O valor \"\" do parâmetro VALOR não é um número."},
        {"P", 40000, "O valor \"40000\" do parâmetro VALOR não é um número dentro do limite do campo."},
        {"TS", QStringLiteral("12/31/2020 10:00:00"),
         "O valor \"12/31/2020 10:00:00\" do parâmetro VALOR não é uma data e hora."},
        {"DT", QStringLiteral("31/12/2020"), "O valor \"31/12/2020\" do parâmetro VALOR não é uma data."},
    };
    for (const Caso &c : casos) {
        Fb::Transacao t(m_conexao, TipoTransacao::Fluxo, 0);
        Fb::Comando cmd(m_conexao, QStringLiteral("INSERT INTO T (ID, %1) VALUES (1, :VALOR)").arg(c.coluna));
        cmd.liga(QStringLiteral("VALOR"), c.valor);
        // liga() above has to accept the value; the refusal is expected when the statement runs,
        // with the parameter's name in the message.
        EXPECT_EQ(AmbienteTeste::mensagemDe([&] { cmd.executa(t); }).toStdString(), c.mensagem);
        // Committed on purpose: had a refused statement stored a row, the commit would make it
        // visible to the count at the end.
        t.confirma();
    }
    Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
    EXPECT_EQ(valor(m_conexao, t, "SELECT COUNT(*) FROM T").toInt(), 0);
}

// A text longer than its parameter is never cut to fit (a search would
// match the first characters, a save would lose the rest): the engine
// refuses it with its own words; one that fits goes through.
TEST_P(CamadaFirebirdTest, TextoMaiorQueOParametroNuncaECortado)
{
    executa(m_conexao, "INSERT INTO T (ID, V) VALUES (1, 'ABCDEFGHIJ')");
    Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
    Fb::Comando cmd(m_conexao, "SELECT COUNT(*) FROM T WHERE V = :V");
    cmd.liga(0, QStringLiteral("ABCDEFGHIJ"));
    cmd.abre(t);
    ASSERT_TRUE(cmd.proxima());
    EXPECT_EQ(cmd.inteiro(0), 1);
    Fb::Transacao f(m_conexao, TipoTransacao::Fluxo, 0);
    Fb::Comando ins(m_conexao, "INSERT INTO T (ID, V) VALUES (2, :V)");
    // The same check on a search and on a save. cmd has already run once with a text that fits, so
    // it also shows that a reused statement does not keep the earlier value or cut the new one of
    // 14 characters to 10.
    for (Fb::Comando *c : {&cmd, &ins}) {
        c->liga(0, QStringLiteral("ABCDEFGHIJKLMN"));
        try {
            c->abre(c == &cmd ? t : f);
            // Inside the try as well, so the error may come from the opening or from the first
            // fetch.
            c->proxima();
            ADD_FAILURE() << "no error: " << c->sql().toStdString();
        } catch (const Fb::Erro &e) {
            EXPECT_TRUE(e.tem(isc_string_truncation)) << e.what();
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("truncation"))) << e.what();
        }
    }
    f.confirma();
    // t began before f was committed, but Leitura is read committed, so a row stored by the
    // refused insert would be counted here. It also shows that t survives the failed search.
    EXPECT_EQ(valor(m_conexao, t, "SELECT COUNT(*) FROM T").toInt(), 1);
}

// A typed bind stores what liga() stores for the same value, on the fast
// path (the parameter has the value's type) and on liga()'s way (any other
// pair, a text longer than its parameter, a value that does not fit).
TEST_P(CamadaFirebirdTest, LigacaoTipadaGuardaOMesmoQueAVariante)
{
    using Liga = std::function<void(Fb::Comando &, int)>;
    // There is no expected value: tipado and variante bind the same value by two routes, and the
    // test compares the two outcomes with each other.
    struct Caso {
        const char *coluna;
        Liga tipado;
        QVariant variante;
    };
    const QDateTime instante(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    const QString longo = QStringLiteral("ABCDEFGHIJKLMN");
    // Each helper takes a value and returns a binder that applies it later to whichever statement
    // and position the loop supplies.
    auto inteiro = [](qint64 v) { return [v](Fb::Comando &c, int p) { c.ligaInteiro(p, v); }; };
    auto numero = [](double v) { return [v](Fb::Comando &c, int p) { c.ligaNumero(p, v); }; };
    auto texto = [](const QByteArray &v) { return [v](Fb::Comando &c, int p) { c.ligaTexto(p, v); }; };
    auto data = [](QDate v) { return [v](Fb::Comando &c, int p) { c.ligaData(p, v); }; };
    auto dataHora = [](QDateTime v) { return [v](Fb::Comando &c, int p) { c.ligaDataHora(p, v); }; };
    const Liga nulo = [](Fb::Comando &c, int p) { c.ligaNulo(p); };
    // Pairs whose types match sit beside pairs that need a conversion, such as an integer into
    // VARCHAR or a date with time into DATE. An empty QByteArray is paired with an empty text and
    // a null one with a null QString, so the two must not be confused.
    const Caso casos[] = {
        {"I", inteiro(2147483647), 2147483647},
        {"I", inteiro(-7), -7},
        {"G", inteiro(9007199254740993LL), qlonglong(9007199254740993LL)},
        {"P", inteiro(-32768), -32768},
        {"F", inteiro(5), 5},
        {"F", numero(0.1), 0.1},
        {"F", numero(-0.0), -0.0},
        {"R", numero(1.5), 1.5},
        {"N", numero(0.285), 0.285},
        {"N", inteiro(-3), -3},
        {"I", numero(2.5), 2.5},
        {"DT", data(QDate(1, 1, 1)), QDate(1, 1, 1)},
        {"DT", dataHora(instante), instante},
        {"TS", dataHora(instante), instante},
        {"TS", data(QDate(2020, 1, 2)), QDate(2020, 1, 2)},
        {"TS", data(QDate()), QVariant(QMetaType::fromType<QDate>())},
        {"V", texto(QStringLiteral("Lâmpada").toUtf8()), QStringLiteral("Lâmpada")},
        {"V", texto(QStringLiteral("ÇÇÇÇÇÇÇÇÇÇ").toUtf8()), QStringLiteral("ÇÇÇÇÇÇÇÇÇÇ")},
        {"V", texto(QByteArray("")), QString(QLatin1String(""))},
        {"V", texto(QByteArray()), QVariant(QMetaType::fromType<QString>())},
        {"V", inteiro(42), 42},
        {"V", data(QDate(2001, 12, 31)), QDate(2001, 12, 31)},
        {"C", texto("ab"), QStringLiteral("ab")},
        {"I", texto(" 42 "), QStringLiteral(" 42 ")},
        {"BT", texto(QStringLiteral("linha 1\nlinha 2 €").toUtf8()), QStringLiteral("linha 1\nlinha 2 €")},
        {"F", nulo, QVariant()},
        {"V", nulo, QVariant()},
        // Refused alike, with the same words: too long, out of range, not a
        // number, not a date.
        {"V", texto(longo.toUtf8()), longo},
        {"P", inteiro(40000), 40000},
        {"F", numero(std::nan("")), std::nan("")},
        {"I", texto("3,5"), QStringLiteral("3,5")},
        {"DT", texto("31/12/2020"), QStringLiteral("31/12/2020")},
    };
    // The refusal's text, empty when the statement ran.
    auto erroDe = [](const std::function<void()> &acao) {
        // An exception of another type is not caught and fails the test.
        try {
            acao();
        } catch (const ErroSistema &e) {
            return e.mensagem();
        }
        return QString();
    };
    int id = 0;
    for (const Caso &c : casos) {
        const QString sql = QStringLiteral("INSERT INTO T (ID, %1) VALUES (?, ?)").arg(c.coluna);
        // Two ids per case, the typed row first: the first case uses 1 and 2, the second 3 and 4.
        const int idTipado = ++id;
        const int idVariante = ++id;
        Fb::Transacao t(m_conexao, TipoTransacao::Fluxo, 0);
        Fb::Comando tipado(m_conexao, sql);
        tipado.ligaInteiro(0, idTipado);
        c.tipado(tipado, 1);
        const QString erroTipado = erroDe([&] { tipado.executa(t); });
        Fb::Comando variante(m_conexao, sql);
        variante.liga(0, idVariante);
        variante.liga(1, c.variante);
        const QString erroVariante = erroDe([&] { variante.executa(t); });
        // Both inserts share the transaction, and it is committed even after a refusal, so that a
        // row wrongly stored by either route comes to light below.
        t.confirma();
        EXPECT_EQ(erroTipado.toStdString(), erroVariante.toStdString()) << c.coluna << " " << idTipado;

        Fb::Transacao l(m_conexao, TipoTransacao::Leitura, 0);
        // ORDER BY ID puts the typed row at index 0 and the variant's row at index 1.
        Fb::Comando le(m_conexao,
                       QStringLiteral("SELECT ID, %1 FROM T WHERE ID IN (?, ?) ORDER BY ID").arg(c.coluna));
        le.liga(0, idTipado);
        le.liga(1, idVariante);
        le.abre(l);
        QList<QVariant> lidos;
        QList<bool> nulos;
        while (le.proxima()) {
            lidos.append(le.valor(1));
            nulos.append(le.nulo(1));
        }
        // Either both rows exist or neither does. A single row means that one route accepted what
        // the other refused.
        ASSERT_EQ(lidos.size(), erroVariante.isEmpty() ? 2 : 0) << c.coluna << " " << idTipado;
        if (lidos.size() == 2) {
            EXPECT_EQ(lidos[0], lidos[1]) << c.coluna << " " << idTipado;
            // Compared apart from the value, so that a NULL cannot pass for an empty text or a
            // zero.
            EXPECT_EQ(nulos[0], nulos[1]) << c.coluna << " " << idTipado;
        }
    }
}

// One statement runs a thousand rows of typed values prepared once, and the
// values stay bound until replaced: across runs, across a parameter liga()
// widens on every run (a CHAR parameter goes as VARCHAR, which moves the
// message's layout), and while another statement of the same text runs in
// between.
TEST_P(CamadaFirebirdTest, LigacaoTipadaEmLaco)
{
    // The counter already includes the work of SetUp, so only the difference counts.
    const int antes = m_conexao.preparos();
    Fb::Transacao t(m_conexao, TipoTransacao::Fluxo, 0);
    const QString sql = QStringLiteral("INSERT INTO T (ID, C, I, F, V, TS) VALUES (?, ?, ?, ?, ?, ?)");
    Fb::Comando insere(m_conexao, sql);
    const QDateTime instante(QDate(2025, 6, 1), QTime(8, 30));
    // Bound once, before the loop; all 1000 rows must still carry these two values.
    insere.ligaNumero(3, 2.5);
    insere.ligaDataHora(5, instante);
    for (int i = 1; i <= 1000; ++i) {
        insere.ligaInteiro(0, i);
        // Alternates between a text and NULL, so the parameter's null state has to be renewed on
        // every run.
        insere.liga(1, i % 2 ? QVariant(QStringLiteral("X")) : QVariant());
        insere.ligaInteiro(2, -i);
        // The same parameter is bound in turn by liga() and by ligaTexto(): row 3 gets "v3", row 4
        // gets "t4".
        if (i % 3 == 0)
            insere.liga(4, QStringLiteral("v%1").arg(i));
        else
            insere.ligaTexto(4, QByteArray("t") + QByteArray::number(i));
        insere.executa(t);
        if (i == 500) {
            // insere still holds its prepared handle, so the same text needs a second one. Only
            // the ID is bound here; the other parameters must go as NULL and not take over the
            // values of insere.
            Fb::Comando outro(m_conexao, sql);
            outro.liga(0, 5000);
            outro.executa(t);
        }
    }
    t.confirma();
    // One preparation for insere over its 1000 runs and one for outro.
    EXPECT_EQ(m_conexao.preparos(), antes + 2);

    Fb::Transacao l(m_conexao, TipoTransacao::Leitura, 0);
    Fb::Comando le(m_conexao, "SELECT ID, C, I, F, V, TS FROM T WHERE ID <= 1000 ORDER BY ID");
    le.abre(l);
    int linhas = 0;
    while (le.proxima()) {
        const int i = int(le.inteiro(0));
        // Counting along with the ids catches a missing or repeated row at the place where it
        // happens.
        ASSERT_EQ(i, ++linhas);
        EXPECT_EQ(le.nulo(1), i % 2 == 0) << i;
        EXPECT_EQ(le.inteiro(2), -i) << i;
        EXPECT_DOUBLE_EQ(le.numero(3), 2.5) << i;
        EXPECT_EQ(le.texto(4), i % 3 == 0 ? QStringLiteral("v%1").arg(i) : QStringLiteral("t%1").arg(i)) << i;
        EXPECT_EQ(le.dataHora(5), instante) << i;
    }
    EXPECT_EQ(linhas, 1000);
    // I IS NULL proves that the statement in between received none of the values bound to insere.
    EXPECT_EQ(valor(m_conexao, l, "SELECT COUNT(*) FROM T WHERE ID = 5000 AND I IS NULL").toInt(), 1);
}

// The engine's text and codes reach the caller.
TEST_P(CamadaFirebirdTest, ErroTrazTextoECodigos)
{
    executa(m_conexao, "INSERT INTO T (ID) VALUES (1)");
    try {
        executa(m_conexao, "INSERT INTO T (ID) VALUES (:ID)", {1});
        ADD_FAILURE() << "no error";
    } catch (const Fb::Erro &e) {
        EXPECT_TRUE(e.tem(isc_unique_key_violation)) << e.what();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << e.what();
    }
    if (!GetParam())
        return; // an embedded file checks no password
    Fb::Conexao outra;
    // Everything but the password stays right, so the refusal can be put down to it.
    Fb::Acesso errado = m_acesso;
    errado.senha = QStringLiteral("errada");
    const QString texto = AmbienteTeste::mensagemDe([&] { outra.abre(errado); });
    EXPECT_TRUE(texto.contains(QStringLiteral("password"))) << texto.toStdString();
}

// A statement run in a loop over many transactions is prepared once; the
// same text open twice gets a second handle; a change of the schema clears
// the cache.
TEST_P(CamadaFirebirdTest, PreparaUmaVezPorConexaoETexto)
{
    const int antes = m_conexao.preparos();
    for (int i = 1; i <= 5; ++i) {
        // The transaction and the statement are both new in each round, so a handle that is reused
        // must come from the connection's cache. The statement, declared last, is destroyed first
        // and gives its handle back for the next round.
        Fb::Transacao t(m_conexao, TipoTransacao::Fluxo, 0);
        Fb::Comando cmd(m_conexao, "INSERT INTO T (ID, V) VALUES (:ID, :V)");
        cmd.liga(QStringLiteral("ID"), i);
        cmd.liga(QStringLiteral("V"), QString::number(i));
        cmd.executa(t);
        t.confirma();
    }
    EXPECT_EQ(m_conexao.preparos(), antes + 1);

    // Nested cursors on one text.
    Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
    const QString sql = QStringLiteral("SELECT ID FROM T WHERE ID >= :ID ORDER BY ID");
    Fb::Comando externo(m_conexao, sql);
    externo.liga(0, 1);
    externo.abre(t);
    int pares = 0;
    while (externo.proxima()) {
        // externo keeps its handle for the whole loop, so the first interno prepares another, and
        // the later ones find that one free again.
        Fb::Comando interno(m_conexao, sql);
        interno.liga(0, externo.inteiro(0));
        interno.abre(t);
        while (interno.proxima())
            ++pares;
    }
    // The five outer rows see 5, 4, 3, 2 and 1 inner rows. A handle shared by both cursors would
    // upset the outer loop and this sum.
    EXPECT_EQ(pares, 5 + 4 + 3 + 2 + 1);
    // One for the insert above, one for externo and one for all five rounds of interno.
    EXPECT_EQ(m_conexao.preparos(), antes + 3);
    // The reader ends before the ALTER TABLE, so that it does not stand in the way of the schema
    // change.
    t.confirma();

    executa(m_conexao, "ALTER TABLE T ADD EXTRA INTEGER");
    // A separate transaction, since a new column can be used only after the ALTER TABLE is
    // committed.
    executa(m_conexao, "UPDATE T SET EXTRA = ID");
    {
        Fb::Transacao l(m_conexao, TipoTransacao::Leitura, 0);
        Fb::Comando cmd(m_conexao, "SELECT * FROM T WHERE ID = 1");
        cmd.abre(l);
        ASSERT_TRUE(cmd.proxima());
        EXPECT_EQ(cmd.valor(cmd.coluna(QStringLiteral("EXTRA"))).toInt(), 1);
    }
    executa(m_conexao, "ALTER TABLE T DROP EXTRA");
}

// Reads in the long-lived read-only transaction move no transaction number;
// a transaction per read would move one each.
TEST_P(CamadaFirebirdTest, LeiturasNaoMovemATransacao)
{
    Fb::Transacao leitura(m_conexao, TipoTransacao::Leitura, 0);
    Fb::Comando cmd(m_conexao, "SELECT COUNT(*) FROM T WHERE ID > :ID");
    auto le = [&](int vezes) {
        for (int i = 0; i < vezes; ++i) {
            cmd.liga(0, i);
            cmd.abre(leitura);
            ASSERT_TRUE(cmd.proxima());
            // Closes the cursor but not the transaction, so the next round can bind and open the
            // same statement again.
            cmd.fecha();
        }
    };
    // One read ahead of the measurement, so that whatever the first run costs stays out of the
    // difference.
    le(1);
    const qint64 antes = m_conexao.proximaTransacao();
    le(20);
    // The server may start one of its own meanwhile (garbage collection).
    const qint64 depois = m_conexao.proximaTransacao();
    EXPECT_LE(depois - antes, 1);
    // The counter-check: three transactions of their own must move the number by at least three.
    // Without it a counter that stood still would pass the test above.
    for (int i = 0; i < 3; ++i)
        Fb::Transacao(m_conexao, TipoTransacao::Leitura, 0).confirma();
    EXPECT_GE(m_conexao.proximaTransacao() - depois, 3);
}

// Two connections on one row: the waiting flow gives up after its lock
// timeout, goes on when the holder rolls back, and meets an update conflict
// when the holder commits (Firebird 3's read committed).
TEST_P(CamadaFirebirdTest, EsperaPeloRegistroLimitada)
{
    executa(m_conexao, "INSERT INTO T (ID, I) VALUES (1, 0)");
    Fb::Conexao outra;
    outra.abre(m_acesso);
    const QString sql = QStringLiteral("UPDATE T SET I = :I WHERE ID = 1");

    // What the holder of the row does while the other connection waits: keeps the lock, rolls back
    // or commits.
    enum class Dono { Segura, Desfaz, Confirma };
    for (const Dono dono : {Dono::Segura, Dono::Desfaz, Dono::Confirma}) {
        Fb::Transacao segura(outra, TipoTransacao::Fluxo, 0);
        Fb::Comando cmdDono(outra, sql);
        cmdDono.liga(0, 100);
        // The row is now locked by an update to 100 that is not committed.
        cmdDono.executa(segura);

        std::thread fim;
        if (dono != Dono::Segura) {
            // 700 ms fall well inside the waiter's two seconds, so the holder ends while the other
            // connection is still blocked. The thread uses segura by reference and must be joined
            // before the round ends.
            fim = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                if (dono == Dono::Desfaz)
                    segura.desfaz();
                else
                    segura.confirma();
            });
        }
        Fb::Transacao fluxo(m_conexao, TipoTransacao::Fluxo, 2);
        Fb::Comando cmd(m_conexao, sql);
        cmd.liga(0, 7);
        QElapsedTimer relogio;
        relogio.start();
        try {
            cmd.executa(fluxo);
            fluxo.confirma();
            // The update can succeed only if the holder rolled back; in the other two rounds the
            // catch below is the expected path.
            EXPECT_EQ(dono, Dono::Desfaz);
        } catch (const Fb::Erro &e) {
            if (dono == Dono::Segura) {
                EXPECT_TRUE(Fb::tempoBloqueioEsgotado(e)) << e.what();
                // The lock manager counts the timeout in whole seconds.
                EXPECT_GE(relogio.elapsed(), 1000);
            } else {
                EXPECT_EQ(dono, Dono::Confirma) << e.what();
                EXPECT_TRUE(e.tem(isc_update_conflict)) << e.what();
                EXPECT_FALSE(Fb::tempoBloqueioEsgotado(e)) << e.what();
            }
            // Both outcomes, the timeout and the update conflict, must count as a record conflict,
            // although only the first counts as an exhausted wait.
            EXPECT_TRUE(Fb::conflitoDeRegistro(e));
            fluxo.desfaz();
        }
        EXPECT_LT(relogio.elapsed(), 5000);
        // Joined before segura is touched again, so that two threads do not end the same
        // transaction at once.
        if (fim.joinable())
            fim.join();
        // In the Segura round this is what frees the row; in the others the thread has already
        // ended the transaction.
        segura.desfaz();
        // The waiting connection goes on working.
        Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
        // Desfaz leaves the waiter's 7, Confirma leaves the holder's 100, and Segura leaves the
        // initial 0 because neither update was committed.
        const int esperado = dono == Dono::Desfaz ? 7 : dono == Dono::Confirma ? 100 : 0;
        EXPECT_EQ(valor(m_conexao, t, "SELECT I FROM T WHERE ID = 1").toInt(), esperado);
        // Restores the starting value for the next round, which also shows that no lock was left
        // behind.
        executa(m_conexao, "UPDATE T SET I = 0 WHERE ID = 1");
    }
}

// A commit refused by a trigger: the error comes with the engine's text and
// no transaction of the attachment stays open; the next one works.
TEST_P(CamadaFirebirdTest, CommitRecusadoNaoDeixaTransacao)
{
    executa(m_conexao, "CREATE EXCEPTION E_RECUSA 'commit recusado'");
    // The trigger fires on the commit of any transaction in this database but raises only while
    // row 99 is visible, so the other commits pass.
    executa(m_conexao, "CREATE TRIGGER TG_RECUSA ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                       "IF (EXISTS(SELECT 1 FROM T WHERE ID = 99)) THEN EXCEPTION E_RECUSA; END");
    // A second attachment does the looking, because a query on m_conexao would open a transaction
    // there and count itself.
    Fb::Conexao verificador;
    verificador.abre(m_acesso);
    const qint64 anexo = m_conexao.identificador();
    {
        Fb::Transacao t(m_conexao, TipoTransacao::Fluxo, 2);
        Fb::Comando cmd(m_conexao, "INSERT INTO T (ID) VALUES (99)");
        cmd.executa(t);
        // The insert itself succeeds; the refusal comes at the commit, and the transaction must be
        // ended all the same.
        const QString erro = AmbienteTeste::mensagemDe([&] { t.confirma(); });
        EXPECT_TRUE(erro.contains(QStringLiteral("commit recusado"))) << erro.toStdString();
        EXPECT_FALSE(t.ativa());
        EXPECT_EQ(transacoesDe(anexo, verificador), 0);
    }
    // This commit passes the trigger too, so it would be refused if row 99 had survived.
    executa(m_conexao, "INSERT INTO T (ID) VALUES (1)");
    Fb::Transacao t(m_conexao, TipoTransacao::Leitura, 0);
    EXPECT_EQ(valor(m_conexao, t, "SELECT COUNT(*) FROM T").toInt(), 1);
}

// INSERT ... RETURNING and an EXECUTE BLOCK with its own variables.
TEST_P(CamadaFirebirdTest, RetornoEBloco)
{
    Fb::Transacao t(m_conexao, TipoTransacao::Fluxo, 0);
    Fb::Comando ins(m_conexao, "INSERT INTO T (ID, V) VALUES (:ID, :V) RETURNING ID * 2, V");
    ins.liga(QStringLiteral("ID"), 21);
    ins.liga(QStringLiteral("V"), QStringLiteral("x"));
    // Opened like a query, so the RETURNING values arrive as a single row and the next proxima()
    // reports the end.
    ins.abre(t);
    ASSERT_TRUE(ins.proxima());
    EXPECT_EQ(ins.inteiro(0), 42);
    EXPECT_EQ(ins.texto(1), QStringLiteral("x"));
    EXPECT_FALSE(ins.proxima());
    EXPECT_EQ(ins.linhasAfetadas(), 1);

    // Of the names with a colon, only :N is a parameter to bind; :A, :R and :X belong to the block
    // and must reach the engine untouched. With N = 3 the loop suspends at 3, 2 and 1 and stops at
    // 0.
    Fb::Comando bloco(m_conexao, "EXECUTE BLOCK (A INTEGER = :N) RETURNS (R INTEGER) AS DECLARE X INTEGER; "
                                 "BEGIN X = :A; WHILE (X > 0) DO BEGIN R = :X; X = X - 1; SUSPEND; END END");
    bloco.liga(QStringLiteral("N"), 3);
    bloco.abre(t);
    QList<qint64> r;
    while (bloco.proxima())
        r << bloco.inteiro(0);
    EXPECT_EQ(r, (QList<qint64>{3, 2, 1}));
    t.confirma();
}

// fb_cancel_abort from another thread wakes a statement waiting on a server
// that stopped answering; the attachment is then given up.
TEST(CamadaFirebirdCancela, ServidorMudoNoMeioDoComando)
{
    const Peers::Firebird &fb = Peers::get().firebird;
    AmbienteTeste::Pasta pasta;
    Fb::Acesso acesso;
    acesso.localizacao =
        fb.host + QLatin1Char(':') +
        QDir(fb.dataDir)
            .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-mudo.fdb"));
    acesso.usuario = fb.user;
    acesso.senha = fb.password();
    {
        // Created over a direct connection that closes with the block, before the relay comes into
        // play.
        Fb::Conexao c;
        c.cria(acesso);
    }
    Revezamento relay(fb.port);
    Fb::Acesso viaRelay = acesso;
    // Keeps the path after the first colon and swaps the host for the relay's address in
    // Firebird's host/port:path form.
    viaRelay.localizacao = QStringLiteral("127.0.0.1/%1:").arg(relay.porta()) +
                           acesso.localizacao.mid(acesso.localizacao.indexOf(QLatin1Char(':')) + 1);
    Fb::Conexao c;
    c.abre(viaRelay);
    Fb::Transacao t(c, TipoTransacao::Fluxo, 2);
    // Silenced only after the connection and the transaction are up, so the wait falls on the
    // statement.
    relay.silencia();
    std::thread vigia([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        c.cancela();
    });
    QElapsedTimer relogio;
    relogio.start();
    // Built outside the expected throw, so building it must not depend on an answer from the
    // server.
    Fb::Comando cmd(c, "SELECT COUNT(*) FROM RDB$RELATIONS");
    EXPECT_THROW(
        {
            cmd.abre(t);
            cmd.proxima();
        },
        ErroSistema);
    EXPECT_LT(relogio.elapsed(), 10000);
    // The thread uses c, so it has to finish before c is closed.
    vigia.join();
    // The relay is still silent here, so fecha and desfaz must come back without an answer and
    // without throwing.
    cmd.fecha();
    t.desfaz();
    c.fecha();
    Fb::Conexao limpa;
    // Goes straight to the server, past the relay, to drop the database.
    limpa.abre(acesso);
    limpa.apaga();
}

} // namespace
