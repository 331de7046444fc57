/*
 * Checks that typed columns give cells back exactly as stored, first through a ModeloLista loaded
 * from the database and then by feeding ColunaTipada directly. The fixture creates TIPOS_LISTA
 * once and its tests only read it, so they can share it. Expected rows are written by hand from
 * the table below: a change to an INSERT means recomputing the orders and the search results. The
 * plain tests need no database, as they append values and read the cells back.
 */
#include "TabelaTeste.h"

#include "common/Banco.h"
#include "lists/ColunaTipada.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A table whose every column has a NULL, and texts that are empty, accented
// or repeated, numbers at 0 and below, dates at the oldest the engine keeps.
//   ID TEXTO    NUMERO  INTEIRO DATA        MOMENTO
//   1  Água     0       0       01/01/0001  01/01/0001 00:00:00
//   2  ''       -12.5   -3      10/03/2026  10/03/2026 10:00:00
//   3  null     null    null    null        null
//   4  agulha   7.25    12      31/12/1999  31/12/1999 23:59:59
//   5  Ábaco    -0.01   2       10/03/2026  01/01/0001 00:00:00
//   6  BUCHA    100     -1      null        11/03/2026 00:00:00
//   7  agulha   -12.5   0       01/01/0001  10/03/2026 09:59:59
class ColunaTipadaTest : public ::testing::Test {
protected:
    // Positions in colunas(), which the tests pass to texto, ordena and localiza. They are not
    // field positions: ID comes first in the SELECT, so Texto is column 0 while the field TEXTO is
    // 1, and valor takes the field position.
    enum Coluna { Texto, Numero, Inteiro, Data, Momento, NColunas };

    static void SetUpTestSuite()
    {
        tabela = new TabelaTeste;
        tabela->executa("CREATE TABLE TIPOS_LISTA (ID INTEGER NOT NULL, TEXTO VARCHAR(20),"
                        " NUMERO DOUBLE PRECISION, INTEIRO INTEGER, DATA DATE, MOMENTO TIMESTAMP)");
        tabela->executa(
            "INSERT INTO TIPOS_LISTA VALUES (1, 'Água', 0, 0, '0001-01-01', '0001-01-01 00:00:00')");
        tabela->executa(
            "INSERT INTO TIPOS_LISTA VALUES (2, '', -12.5, -3, '2026-03-10', '2026-03-10 10:00:00')");
        tabela->executa("INSERT INTO TIPOS_LISTA VALUES (3, NULL, NULL, NULL, NULL, NULL)");
        tabela->executa(
            "INSERT INTO TIPOS_LISTA VALUES (4, 'agulha', 7.25, 12, '1999-12-31', '1999-12-31 23:59:59')");
        tabela->executa(
            "INSERT INTO TIPOS_LISTA VALUES (5, 'Ábaco', -0.01, 2, '2026-03-10', '0001-01-01 00:00:00')");
        tabela->executa("INSERT INTO TIPOS_LISTA VALUES (6, 'BUCHA', 100, -1, NULL, '2026-03-11 00:00:00')");
        tabela->executa(
            "INSERT INTO TIPOS_LISTA VALUES (7, 'agulha', -12.5, 0, '0001-01-01', '2026-03-10 09:59:59')");
    }
    static void TearDownTestSuite()
    {
        delete tabela;
        tabela = nullptr;
    }
    // ORDER BY ID fixes the starting order, so row n holds ID n + 1 after a load; the expected
    // cells and the ties in the sorts depend on it.
    static ConsultaLista consulta()
    {
        return {{"SELECT ID, TEXTO, NUMERO, INTEIRO, DATA, MOMENTO FROM TIPOS_LISTA ORDER BY ID"}, {}};
    }
    static QList<ColunaLista> colunas()
    {
        return {{"TEXTO", "Texto", 0, FormatoColuna::Texto},
                {"NUMERO", "Número", 0, FormatoColuna::Moeda},
                {"INTEIRO", "Inteiro", 0, FormatoColuna::Numero},
                {"DATA", "Data", 0, FormatoColuna::Data},
                {"MOMENTO", "Momento", 0, FormatoColuna::DataHora}};
    }
    static QList<int> ids(const ModeloLista &m)
    {
        const int id = m.campos().indice("ID");
        QList<int> r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.valor(i, id).toInt();
        return r;
    }
    static TabelaTeste *tabela;
};
TabelaTeste *ColunaTipadaTest::tabela = nullptr;

// Every cell comes back as the driver gave it: same type, same value, the
// same null (a typed one stays typed).
TEST_F(ColunaTipadaTest, CadaCelulaVoltaComoODriverDeu)
{
    ModeloLista m(colunas());
    m.carrega(Banco::kConexaoLocal, consulta());
    ASSERT_EQ(m.rowCount(), 7);
    // A second run of the same statement, read straight from the driver, is the reference for what
    // the model kept.
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql(consulta().linhas);
    int linha = 0;
    for (q.abre(); !q.eof(); q.proximo(), ++linha) {
        for (int c = 0; c < m.campos().quantidade(); ++c) {
            const QVariant esperado = q.valor(c);
            const QVariant guardado = m.valor(linha, c);
            // The type is compared on its own because QVariant equality converts between numeric
            // types, so an int 3 equals a double 3.0.
            EXPECT_EQ(guardado.metaType(), esperado.metaType()) << linha << "," << c;
            EXPECT_EQ(guardado.isNull(), esperado.isNull()) << linha << "," << c;
            EXPECT_EQ(guardado, esperado) << linha << "," << c;
        }
    }
    // Without this, a query that returned fewer rows would end the loop early and still pass.
    EXPECT_EQ(linha, 7);
    // Rows count from 0, so row 4 is ID 5. The empty text and the null one both show as nothing,
    // while 01/01/0001 is a real date and is shown in full.
    const struct {
        int linha, coluna;
        const char *texto;
    } celulas[] = {
        {0, Texto, "Água"},
        {1, Texto, ""},
        {2, Texto, ""},
        {0, Numero, "0,00"},
        {1, Numero, "-12,50"},
        {2, Numero, ""},
        {4, Numero, "-0,01"},
        {1, Inteiro, "-3"},
        {2, Inteiro, ""},
        {0, Data, "01/01/0001"},
        {2, Data, ""},
        {0, Momento, "01/01/0001 00:00:00"},
        {3, Momento, "31/12/1999 23:59:59"},
    };
    for (const auto &c : celulas)
        EXPECT_EQ(m.texto(c.linha, c.coluna), QString::fromUtf8(c.texto)) << c.linha << "," << c.coluna;
}

TEST_F(ColunaTipadaTest, OrdemEDigitacaoNasColunasTipadas)
{
    ModeloLista m(colunas());
    m.carrega(Banco::kConexaoLocal, consulta());
    // Empty values first, equal ones in the order they came (the sort is stable).
    const struct {
        int coluna;
        bool descendente;
        // Descending is not the ascending list reversed, because ties keep the order they came in.
        // NUMERO is -12.5 in IDs 2 and 7, and 2 comes before 7 both ways, while the null of ID 3
        // moves from first to last.
        QList<int> ids;
    } ordens[] = {
        {Texto, false, {3, 2, 5, 1, 4, 7, 6}},   {Texto, true, {6, 4, 7, 1, 5, 2, 3}},
        {Numero, false, {3, 2, 7, 5, 1, 4, 6}},  {Numero, true, {6, 4, 1, 5, 2, 7, 3}},
        {Inteiro, false, {3, 2, 6, 1, 7, 5, 4}}, {Data, false, {3, 6, 1, 7, 4, 2, 5}},
        {Data, true, {2, 5, 4, 1, 7, 3, 6}},     {Momento, false, {3, 1, 5, 4, 7, 2, 6}},
    };
    for (const auto &o : ordens) {
        m.carrega(Banco::kConexaoLocal, consulta()); // each sort from the statement's order
        m.ordena(o.coluna, o.descendente);
        EXPECT_EQ(ids(m), o.ids) << o.coluna << (o.descendente ? " desc" : "");
    }

    // The last sort above left the rows by Momento; loading again restores ID order, so the two
    // agulha, IDs 4 and 7, fall on rows 4 and 5.
    m.carrega(Banco::kConexaoLocal, consulta());
    m.ordena(Texto, false); // 3, 2, 5, 1, 4, 7, 6
    // The search goes by the start of the shown text, ignoring case but not accents: "a" passes
    // over Ábaco on row 2 and Água on row 3 and stops at agulha on row 4. Numbers are matched as
    // displayed, so "-12," finds -12,50, and an empty start gives row 0.
    const struct {
        int coluna;
        const char *inicio;
        int linha;
    } procuras[] = {
        {Texto, "a", 4},         {Texto, "AGU", 4},     {Texto, "á", 2},   {Texto, "ÁB", 2},
        {Texto, "Águ", 3},       {Texto, "b", 6},       {Texto, "z", -1},  {Numero, "-12,", 1},
        {Numero, "0,00", 3},     {Numero, "-0", 2},     {Inteiro, "-", 1}, {Inteiro, "12", 4},
        {Data, "01/01/0001", 3}, {Momento, "31/12", 4}, {Data, "", 0},
    };
    for (const auto &p : procuras)
        EXPECT_EQ(m.localiza(p.coluna, QString::fromUtf8(p.inicio)), p.linha) << p.coluna << p.inicio;
}

// Values of mixed types, as a calculated field may give them: nothing is
// lost when the column gives up its type.
TEST(ColunaTipada, TiposMisturadosENulosGuardamOValorExato)
{
    // Each inner list is one column filled in that order, so the point where the type changes is
    // part of the case: in the third, a double is followed by a text, an invalid value and an int.
    const QList<QList<QVariant>> casos = {
        {QVariant(), QVariant(QMetaType::fromType<QString>()), QString("a"), QString(), QString("a")},
        {QVariant(QMetaType::fromType<double>()), 1.5, QVariant(), 0.0, -2.25},
        {1.5, QString("texto"), QVariant(), 3},
        {QVariant(QMetaType::fromType<int>()), 7, qlonglong(8), QVariant(QMetaType::fromType<int>())},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59, 999)),
         QDateTime(QDate(2026, 3, 10), QTime(1, 0), Qt::UTC)},
        {QDate(1, 1, 1), QVariant(QMetaType::fromType<QDate>()), QDate(2026, 2, 28)},
        {true, false, QVariant(QMetaType::fromType<bool>())},
        {QByteArray("\x01\x02"), QVariant(QMetaType::fromType<QByteArray>())},
        // Runs of one value, kept once until another comes.
        {0.0, 0.0, 0.0, 5.0, 0.0},
        {QString("S"), QString("S"), QString("S")},
        {QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>()), QString("a")},
        {QVariant(), QVariant(), 7, 7},
        {QDate(1, 1, 1), QDate(1, 1, 1), QVariant(QMetaType::fromType<QDate>())},
        {QString("S"), QString("S"), 1.5},
    };
    for (qsizetype k = 0; k < casos.size(); ++k) {
        ColunaTipada c;
        for (const QVariant &v : casos.at(k))
            c.acrescenta(v);
        c.fechaCarga();
        // Stops the test on a wrong size, since the loop below indexes casos up to tamanho().
        ASSERT_EQ(c.tamanho(), casos.at(k).size());
        for (int i = 0; i < c.tamanho(); ++i) {
            const QVariant &esperado = casos.at(k).at(i);
            const QVariant v = c.valor(i);
            // An invalid QVariant and a typed null both report isNull, so isValid is what tells
            // them apart.
            EXPECT_EQ(v.isValid(), esperado.isValid()) << k << "," << i;
            EXPECT_EQ(v.isNull(), esperado.isNull()) << k << "," << i;
            EXPECT_EQ(v.metaType(), esperado.metaType()) << k << "," << i;
            if (esperado.isValid() && !esperado.isNull()) {
                EXPECT_EQ(v, esperado) << k << "," << i;
            }
        }
    }
}

// Repeated short texts are kept once; unique long ones are not looked up.
TEST(ColunaTipada, TextosIguaisGuardadosUmaVez)
{
    ColunaTipada repetidos, unicos;
    for (int i = 0; i < 50000; ++i) {
        // i % 20 yields 20 distinct texts, each appended 2500 times; row 49999 gets 49999 % 20 =
        // 19.
        repetidos.acrescenta(QStringLiteral("FORNECEDOR DE PEÇAS %1 LTDA").arg(i % 20));
        unicos.acrescenta(QStringLiteral("PASTILHA DE FREIO DIANTEIRA MODELO %1").arg(i));
    }
    EXPECT_EQ(repetidos.texto(49999), "FORNECEDOR DE PEÇAS 19 LTDA");
    EXPECT_EQ(unicos.texto(49999), "PASTILHA DE FREIO DIANTEIRA MODELO 49999");
    // 20 texts of about 30 bytes share one block (beside the cells' 8 bytes,
    // in an array that grows by doubling); the unique ones fill their own.
    EXPECT_LT(repetidos.bytes(), 65536 * 8 + 2 * 65536);
    // 50000 * 40 is 2,000,000 bytes. The texts have 36 to 40 characters, nearly that much by
    // themselves, and the 8 bytes of each cell, 400,000 in all, carry the total past it.
    EXPECT_GT(unicos.bytes(), 50000 * 40);
}

} // namespace
