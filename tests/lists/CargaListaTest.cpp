#include "TabelaTeste.h"

#include "common/Banco.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kLinhas = 20000;

// 20 000 rows: the first screenful shows long before the last row is read.
class CargaListaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tabela = new TabelaTeste;
        tabela->criaGrandeLista(kLinhas);
    }
    static void TearDownTestSuite()
    {
        delete tabela;
        tabela = nullptr;
    }
    static QList<ColunaLista> colunas()
    {
        return {{"NOME", "Nome", 0, FormatoColuna::Texto}, {"VALOR", "Valor", 0, FormatoColuna::Moeda}};
    }
    static ConsultaLista consulta(const QString &condicao = "1 = 1")
    {
        return {{"SELECT ID, NOME, VALOR FROM GRANDE_LISTA WHERE " + condicao, " ORDER BY ID"}, {}};
    }
    static QList<int> ids(const ModeloLista &m)
    {
        QList<int> r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.valor(i, 0).toInt();
        return r;
    }
    static bool espera(const ModeloLista &m)
    {
        return QTest::qWaitFor([&m] { return !m.carregando(); }, 60000);
    }
    static TabelaTeste *tabela;
};
TabelaTeste *CargaListaTest::tabela = nullptr;

TEST_F(CargaListaTest, PrimeirasLinhasAntesDaUltimaEORestoEmFatias)
{
    ModeloLista m(colunas());
    QList<int> contagens;
    QObject::connect(&m, &ModeloLista::linhasCarregadas, [&](int n) { contagens << m.rowCount() << n; });
    QSignalSpy fim(&m, &ModeloLista::cargaTerminada);
    m.abre(Banco::kConexaoLocal, consulta());
    // The first screenful, in the statement's order, before any slice.
    EXPECT_TRUE(m.carregando());
    EXPECT_EQ(m.rowCount(), ModeloLista::kPrimeirasLinhas);
    EXPECT_EQ(m.valor(0, 0).toInt(), 1);
    EXPECT_EQ(m.texto(0, 0), "ITEM 00001");
    EXPECT_EQ(fim.count(), 0);
    ASSERT_TRUE(espera(m));
    ASSERT_EQ(fim.count(), 1);
    EXPECT_EQ(fim.at(0).at(0).toInt(), kLinhas);
    // Counts grew slice by slice while the load ran.
    ASSERT_GE(contagens.size(), 4);
    EXPECT_EQ(contagens.first(), ModeloLista::kPrimeirasLinhas);
    for (qsizetype i = 2; i < contagens.size(); i += 2)
        EXPECT_GT(contagens.at(i), contagens.at(i - 2));
    EXPECT_LT(contagens.last(), kLinhas);
    const QList<int> lidos = ids(m);
    ASSERT_EQ(lidos.size(), kLinhas);
    for (int i = 0; i < kLinhas; ++i)
        ASSERT_EQ(lidos.at(i), i + 1) << i;
    EXPECT_EQ(m.texto(kLinhas - 1, 1), "30.000,00");
}

TEST_F(CargaListaTest, SegundaBuscaDuranteAPrimeiraDeixaSoAsSuasLinhas)
{
    ModeloLista m(colunas());
    QSignalSpy fim(&m, &ModeloLista::cargaTerminada);
    m.abre(Banco::kConexaoLocal, consulta());
    ASSERT_TRUE(m.carregando());
    QTest::qWait(5); // a slice or two of the first
    m.abre(Banco::kConexaoLocal, consulta("ID > 15000"));
    ASSERT_TRUE(espera(m));
    QTest::qWait(50); // nothing of the first arrives late
    EXPECT_EQ(fim.count(), 1);
    const QList<int> lidos = ids(m);
    ASSERT_EQ(lidos.size(), 5000);
    EXPECT_EQ(lidos.first(), 15001);
    EXPECT_EQ(lidos.last(), kLinhas);

    // limpa() during a load also ends it.
    m.abre(Banco::kConexaoLocal, consulta());
    m.limpa();
    EXPECT_FALSE(m.carregando());
    QTest::qWait(50);
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(CargaListaTest, OrdemEDigitacaoDuranteACarga)
{
    ModeloLista m(colunas());
    m.defineColunaProcura(0);
    m.abre(Banco::kConexaoLocal, consulta());
    ASSERT_TRUE(m.carregando());
    // The type-ahead finds what is loaded; the rest is not there yet.
    EXPECT_EQ(m.localiza(0, "item 00002"), 1);
    EXPECT_EQ(m.localiza(0, "ITEM 19999"), -1);
    // A title click waits for the end of the load.
    m.ordena(0, true);
    EXPECT_TRUE(m.ordemPendente());
    EXPECT_EQ(m.valor(0, 0).toInt(), 1);
    ASSERT_TRUE(espera(m));
    EXPECT_FALSE(m.ordemPendente());
    EXPECT_EQ(m.valor(0, 0).toInt(), kLinhas);
    EXPECT_EQ(m.valor(kLinhas - 1, 0).toInt(), 1);
    EXPECT_EQ(m.localiza(0, "ITEM 19999"), 1);
    EXPECT_EQ(m.localiza(0, "item 00002"), kLinhas - 2);
}

TEST_F(CargaListaTest, TerminaCargaLeTodasAsLinhasAgora)
{
    ModeloLista m(colunas());
    m.abre(Banco::kConexaoLocal, consulta("ID <= 10000"));
    ASSERT_TRUE(m.carregando());
    m.terminaCarga();
    EXPECT_FALSE(m.carregando());
    EXPECT_EQ(m.rowCount(), 10000);
    // A search shorter than a screenful ends inside abre().
    QSignalSpy fim(&m, &ModeloLista::cargaTerminada);
    m.abre(Banco::kConexaoLocal, consulta("ID <= 3"));
    EXPECT_FALSE(m.carregando());
    EXPECT_EQ(fim.count(), 1);
    EXPECT_EQ(ids(m), (QList<int>{1, 2, 3}));
}

// A list that keeps only its grid's fields: the others are read and dropped,
// and the rows take less memory; what the grid shows, sorts and finds is the same.
TEST_F(CargaListaTest, SoOsCamposDaGradeGuardados)
{
    const ConsultaLista c{
        {"SELECT ID, NOME, VALOR, 'OBSERVAÇÃO DO ITEM ' || ID AS OBS FROM GRANDE_LISTA", " ORDER BY ID"}, {}};
    ModeloLista todos(colunas()), soGrade(colunas()), comId(colunas());
    soGrade.guardaSoCamposDaGrade();
    comId.guardaSoCamposDaGrade({"ID"});
    for (ModeloLista *m : {&todos, &soGrade, &comId}) {
        m->carrega(Banco::kConexaoLocal, c);
        ASSERT_EQ(m->rowCount(), kLinhas);
        m->ordena(1, true);
    }
    for (int i : {0, 1, 777, kLinhas - 1}) {
        EXPECT_EQ(soGrade.texto(i, 0), todos.texto(i, 0)) << i;
        EXPECT_EQ(soGrade.texto(i, 1), todos.texto(i, 1)) << i;
        EXPECT_EQ(comId.valor(i, 0), todos.valor(i, 0)) << i;
        EXPECT_FALSE(soGrade.valor(i, 0).isValid()) << i;
        EXPECT_FALSE(soGrade.valor(i, 3).isValid()) << i;
        EXPECT_EQ(comId.valor(i, 3), QVariant()) << i;
    }
    EXPECT_EQ(todos.texto(0, 0), "ITEM 20000");
    EXPECT_EQ(soGrade.localiza(0, "ITEM 00001"), kLinhas - 1);
    EXPECT_LT(soGrade.bytesGuardados() * 2, todos.bytesGuardados());
    EXPECT_LT(soGrade.bytesGuardados(), comId.bytesGuardados());
}

// Inside a flow the statement runs in the flow's transaction, which may
// end before a later slice: the rows are all read at once.
TEST_F(CargaListaTest, DentroDeUmFluxoLeTudoDeUmaVez)
{
    Banco::Transacao fluxo(Banco::kConexaoLocal);
    fluxo.inicia();
    ModeloLista m(colunas());
    m.abre(Banco::kConexaoLocal, consulta("ID <= 5000"));
    EXPECT_FALSE(m.carregando());
    EXPECT_EQ(m.rowCount(), 5000);
    fluxo.desfaz();
}

} // namespace
