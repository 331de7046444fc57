#include "shell/LinhaComando.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using Tarefa = LinhaComando::Tarefa;

struct CasoLinha {
    const char *nome;
    QStringList argumentos;
    Tarefa tarefa;
    QStringList valores;
};

class Analise : public ::testing::TestWithParam<CasoLinha> {};

TEST_P(Analise, ReconheceATarefaESeusValores)
{
    const CasoLinha &caso = GetParam();
    const LinhaComando linha = LinhaComando::analisa(caso.argumentos);
    EXPECT_EQ(linha.tarefa, caso.tarefa) << linha.erro.toStdString();
    if (caso.tarefa != Tarefa::Invalida)
        EXPECT_EQ(linha.valores, caso.valores);
    else
        EXPECT_FALSE(linha.erro.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Analise,
    ::testing::Values(
        CasoLinha{"SemArgumentos", {}, Tarefa::Janela, {}},
        CasoLinha{"OpcaoDoQt", {"-platform", "offscreen"}, Tarefa::Janela, {}},
        CasoLinha{"Ajuda", {"--help"}, Tarefa::Ajuda, {}}, CasoLinha{"AjudaCurta", {"-h"}, Tarefa::Ajuda, {}},
        CasoLinha{"AjudaDepoisDeOutra", {"--atualizar", "base", "--help"}, Tarefa::Ajuda, {}},
        CasoLinha{"Atualizar", {"--atualizar", "base"}, Tarefa::Atualizar, {"base"}},
        CasoLinha{"AtualizarComIgual", {"--atualizar=precos"}, Tarefa::Atualizar, {"precos"}},
        CasoLinha{"AtualizarSemModo", {"--atualizar"}, Tarefa::Invalida, {}},
        CasoLinha{"AtualizarIgualVazio", {"--atualizar="}, Tarefa::Invalida, {}},
        CasoLinha{"AtualizarDoisModos", {"--atualizar", "base", "precos"}, Tarefa::Invalida, {}},
        CasoLinha{"PdfSoCodigo", {"--pdf", "000123"}, Tarefa::Pdf, {"000123"}},
        CasoLinha{"PdfComPasta", {"--pdf", "000123", "/tmp/x"}, Tarefa::Pdf, {"000123", "/tmp/x"}},
        CasoLinha{"Desconhecida", {"--foo"}, Tarefa::Invalida, {}},
        CasoLinha{"DuasTarefas", {"--atualizar", "base", "--pdf", "1"}, Tarefa::Invalida, {}},
        CasoLinha{"TextoSolto", {"base"}, Tarefa::Invalida, {}}),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST(Uso, ListaCadaTarefa)
{
    const QString uso = LinhaComando::uso();
    for (const char *opcao : {"--atualizar", "--pdf", "--help"})
        EXPECT_TRUE(uso.contains(QLatin1String(opcao))) << opcao;
}

// The real program: usage and refusals come before any window or database.
struct CasoPrograma {
    const char *nome;
    QStringList argumentos;
    bool semTela;
    int saida;
    const char *textoErro;
};

class Programa : public ::testing::TestWithParam<CasoPrograma> {};

TEST_P(Programa, SaiComOCodigoEUmaLinhaClara)
{
    const CasoPrograma &caso = GetParam();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("QT_QPA_PLATFORM");
    ambiente.remove("WAYLAND_DISPLAY");
    if (caso.semTela)
        ambiente.remove("DISPLAY");
    QProcess cliente;
    cliente.setProcessEnvironment(ambiente);
    cliente.start(QDir(QStringLiteral(QUILLMAR_RUNTIME_DIR)).filePath("Cliente"), caso.argumentos);
    ASSERT_TRUE(cliente.waitForFinished(30000));
    EXPECT_EQ(cliente.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cliente.exitCode(), caso.saida);
    const QString erro = QString::fromLocal8Bit(cliente.readAllStandardError());
    EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.textoErro))) << erro.toStdString();
    EXPECT_TRUE(cliente.readAllStandardOutput().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Programa,
    ::testing::Values(CasoPrograma{"Ajuda", {"--help"}, false, 0, "--atualizar inicial|base|precos"},
                      CasoPrograma{"OpcaoDesconhecida", {"--foo"}, false, 2, "opção desconhecida: --foo"},
                      CasoPrograma{"SemTela", {}, true, 1, "nenhuma tela disponível"}),
    [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
