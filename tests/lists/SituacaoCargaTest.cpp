// The status line of a list through real loads in slices on an embedded file.
#include "TabelaTeste.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "lists/SituacaoCarga.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kLinhas = 20000;

class SituacaoCargaTest : public ::testing::Test {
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

    enum Coluna { Nome, Valor };
    static QList<ColunaLista> colunas()
    {
        return {{"NOME", "Nome", 0, FormatoColuna::Texto}, {"VALOR", "Valor", 0, FormatoColuna::Moeda}};
    }
    // A list with its status line, as a screen builds it.
    struct Lista {
        ModeloLista modelo{colunas()};
        QLabel rotulo;
        Lista() { new SituacaoCarga(&modelo, &rotulo, {QStringLiteral("item"), QStringLiteral("itens")}); }
        QString texto() const { return rotulo.text(); }
        bool espera() const
        {
            return QTest::qWaitFor([this] { return !modelo.carregando(); }, 60000);
        }
    };

    static ConsultaLista consulta(const QString &condicao)
    {
        return {{"SELECT ID, NOME, VALOR FROM GRANDE_LISTA WHERE " + condicao, " ORDER BY ID"}, {}};
    }

    static TabelaTeste *tabela;
};
TabelaTeste *SituacaoCargaTest::tabela = nullptr;

TEST_F(SituacaoCargaTest, TextosDaBuscaDoInicioAoFim)
{
    const QString pendente = QStringLiteral(" (a ordenação por Nome será feita ao fim da carga)");
    const struct {
        const char *caso;
        const char *condicao;
        int ordem;           // a title clicked right after the search; -1: none
        const char *durante; // with %1 for the rows loaded; nullptr: ends inside abre()
        QString fim;
    } casos[] = {
        {"em fatias", "1 = 1", -1, "Carregando... %1 itens lidos", "Busca concluída: 20000 itens"},
        {"título durante a carga", "1 = 1", Nome, "Carregando... %1 itens lidos",
         "Busca concluída: 20000 itens"},
        {"menor que uma tela", "ID <= 3", -1, nullptr, "Busca concluída: 3 itens"},
        {"uma linha", "ID = 7", -1, nullptr, "Busca concluída: 1 item"},
        {"título numa busca já terminada", "ID <= 3", Valor, nullptr, "Busca concluída: 3 itens"},
        {"vazia", "ID < 0", -1, nullptr, "Nenhum registro encontrado"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Lista l;
        EXPECT_EQ(l.texto(), QString()); // no search yet
        // What the line said at each slice, beside the rows the model had then.
        QList<std::pair<QString, int>> vistos;
        QObject::connect(&l.modelo, &ModeloLista::linhasCarregadas, [&] {
            vistos.append({l.texto(), l.modelo.rowCount()});
        });
        l.modelo.abre(Banco::kConexaoLocal, consulta(QString::fromLatin1(c.condicao)));
        if (c.ordem >= 0)
            l.modelo.ordena(c.ordem, true);
        const QString sufixo = c.ordem >= 0 && c.durante ? pendente : QString();
        if (c.durante)
            EXPECT_EQ(l.texto(), QString::fromUtf8(c.durante).arg(ModeloLista::kPrimeirasLinhas) + sufixo);
        else
            EXPECT_EQ(l.texto(), c.fim);
        vistos.clear(); // the slices from here on
        ASSERT_TRUE(l.espera());
        EXPECT_EQ(l.texto(), c.fim);
        if (c.durante) {
            ASSERT_GE(vistos.size(), 2);
            for (const auto &[texto, linhas] : vistos)
                EXPECT_EQ(texto, QString::fromUtf8(c.durante).arg(linhas) + sufixo);
            EXPECT_LT(vistos.last().second, kLinhas);
        } else {
            EXPECT_TRUE(vistos.isEmpty());
        }
        // Closing the list empties the line.
        l.modelo.limpa();
        EXPECT_EQ(l.texto(), QString());
    }
}

TEST_F(SituacaoCargaTest, SegundaBuscaDuranteAPrimeiraContaSoAsSuasLinhas)
{
    Lista l;
    l.modelo.abre(Banco::kConexaoLocal, consulta("1 = 1"));
    ASSERT_TRUE(l.modelo.carregando());
    QTest::qWait(5); // a slice or two of the first
    QStringList vistos;
    QObject::connect(&l.modelo, &ModeloLista::linhasCarregadas, [&] { vistos << l.texto(); });
    l.modelo.abre(Banco::kConexaoLocal, consulta("ID > 15000"));
    EXPECT_EQ(l.texto(), "Carregando... 60 itens lidos");
    ASSERT_TRUE(l.espera());
    QTest::qWait(50); // nothing of the first arrives late
    EXPECT_EQ(l.texto(), "Busca concluída: 5000 itens");
    ASSERT_FALSE(vistos.isEmpty());
    for (const QString &t : vistos) {
        const int n = t.section(' ', 1, 1).toInt();
        EXPECT_TRUE(n >= ModeloLista::kPrimeirasLinhas && n < 5000) << t.toStdString();
    }
}

// A slice that fails stops the load with the rows it had: the line says the
// search was cut short, not that it ended.
TEST_F(SituacaoCargaTest, FatiaQueFalhaInterrompeABusca)
{
    Lista l;
    QSignalSpy falhas(&l.modelo, &ModeloLista::cargaFalhou);
    // Row 5000 divides by zero: the engine fails there, long after the first screenful.
    const ConsultaLista falha{
        {"SELECT ID, NOME, CAST(ID / (ID - 5000) AS DOUBLE PRECISION) AS VALOR FROM GRANDE_LISTA"}, {}};
    l.modelo.abre(Banco::kConexaoLocal, falha);
    ASSERT_TRUE(l.modelo.carregando());
    EXPECT_EQ(l.texto(), "Carregando... 60 itens lidos");
    ASSERT_TRUE(l.espera());
    ASSERT_EQ(falhas.count(), 1);
    EXPECT_FALSE(falhas.at(0).at(0).toString().isEmpty());
    const int lidas = l.modelo.rowCount();
    EXPECT_GE(lidas, ModeloLista::kPrimeirasLinhas);
    EXPECT_LT(lidas, 5000);
    EXPECT_EQ(l.texto(), QStringLiteral("Busca interrompida: %1 itens lidos").arg(lidas));
}

// A new search whose statement does not run, or a cancel, stops the load
// running: the model is not left waiting for slices that never come, and a
// title click sorts at once instead of waiting for them.
TEST_F(SituacaoCargaTest, BuscaParadaNaoFicaCarregando)
{
    const struct {
        const char *caso;
        std::function<void(ModeloLista &)> para;
    } casos[] = {
        {"nova busca que não roda",
         [](ModeloLista &m) {
             const ConsultaLista invalida{{"SELECT NAO_EXISTE FROM GRANDE_LISTA"}, {}};
             EXPECT_THROW(m.abre(Banco::kConexaoLocal, invalida), ErroSistema);
         }},
        {"cancelada", [](ModeloLista &m) { m.cancelaCarga(); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Lista l;
        l.modelo.abre(Banco::kConexaoLocal, consulta("1 = 1"));
        l.modelo.ordena(Valor, true);
        ASSERT_TRUE(l.modelo.ordemPendente());
        c.para(l.modelo);
        EXPECT_FALSE(l.modelo.carregando());
        EXPECT_FALSE(l.modelo.ordemPendente());
        EXPECT_EQ(l.texto(), "Busca interrompida: 60 itens lidos");
        QTest::qWait(50);
        EXPECT_EQ(l.modelo.rowCount(), ModeloLista::kPrimeirasLinhas);
        l.modelo.ordena(Valor, true);
        EXPECT_EQ(l.modelo.valor(0, 0).toInt(), ModeloLista::kPrimeirasLinhas);
    }
}

} // namespace
