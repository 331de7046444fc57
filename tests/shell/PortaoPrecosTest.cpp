#include "shell/PortaoPrecos.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Instalacao.h"

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

struct CasoIdade {
    const char *nome;
    qint64 segundos; // age of the prices
    int dias;
    bool desatualizado;
};

class IdadeDosPrecos : public ::testing::TestWithParam<CasoIdade> {};

TEST_P(IdadeDosPrecos, ExatamenteOPrazoAindaValeUmMinutoAMaisNao)
{
    const CasoIdade caso = GetParam();
    const QDateTime agora(QDate(2026, 12, 15), QTime(9, 30));
    EXPECT_EQ(precosDesatualizados(agora.addSecs(-caso.segundos), agora, caso.dias), caso.desatualizado);
}

INSTANTIATE_TEST_SUITE_P(Casos, IdadeDosPrecos,
                         ::testing::Values(CasoIdade{"ExatamenteTresDias", 3 * 86400, 3, false},
                                           CasoIdade{"UmMinutoAlem", 3 * 86400 + 60, 3, true},
                                           CasoIdade{"UmSegundoAlem", 3 * 86400 + 1, 3, true},
                                           CasoIdade{"MesmoDiaComPrazoZero", 0, 0, false},
                                           CasoIdade{"NuncaAtualizado", 800LL * 365 * 86400, 30, true}),
                         [](const auto &caso) { return std::string(caso.param.nome); });

class Portao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { inst = new Instalacao(true); }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        inst->noServidor("DELETE FROM CONTROLE");
        inst->noServidor("INSERT INTO CONTROLE (CT_EMPRESA, CT_DIAS_ATUALIZACAO) VALUES ('DUNAVEL LTDA', 3)");
        AmbienteTeste::preparaGlobais(inst->arquivoLocal(), inst->servidor());
    }
    // The local catalogue date, relative to the server's clock.
    void precosComIdade(qint64 segundos)
    {
        Banco::Consulta qr(Banco::kConexaoServidor);
        qr.sql({"SELECT current_timestamp AS AGORA FROM rdb$database"});
        qr.abre();
        const QDateTime agora = qr.dataHora("AGORA");
        qr.fecha();
        Banco::Consulta local(Banco::kConexaoLocal);
        local.sql({"UPDATE PARAMETROS SET ATUALIZACAO = :A"});
        local.param("A", agora.addSecs(-segundos));
        local.executa();
    }

    static Instalacao *inst;
    Mensagens::Gravador gravador;
    int pedidosDeAtualizacao = 0;
    std::function<bool()> abre = [this] {
        ++pedidosDeAtualizacao;
        return false;
    };
};
Instalacao *Portao::inst = nullptr;

TEST_F(Portao, PrecosDentroDoPrazoSeguemSemMensagem)
{
    precosComIdade(3 * 86400 - 120);
    EXPECT_EQ(verificaPortaoPrecos([] { return true; }, abre), ResultadoPortao::Segue);
    EXPECT_TRUE(gravador.registros().isEmpty());
    EXPECT_EQ(pedidosDeAtualizacao, 0);
}

TEST_F(Portao, PrecosVencidosPedemAtualizacaoESeguem)
{
    precosComIdade(3 * 86400 + 60);
    EXPECT_EQ(verificaPortaoPrecos([] { return true; }, abre), ResultadoPortao::Segue);
    const QList<Registro> esperado = {{Tipo::Informacao, "Necessário fazer atualização do preços"}};
    EXPECT_EQ(gravador.registros(), esperado);
    EXPECT_EQ(pedidosDeAtualizacao, 1);

    // A refresh already running: the key stops there.
    EXPECT_EQ(verificaPortaoPrecos([] { return true; }, [] { return true; }), ResultadoPortao::Para);
}

TEST_F(Portao, SemInternetPara)
{
    EXPECT_EQ(verificaPortaoPrecos([] { return false; }, abre), ResultadoPortao::Para);
    const QList<Registro> esperado = {{Tipo::Informacao, "Conexão com Internet Inexistente"},
                                      {Tipo::Informacao, "Necessário conexão com Internet para prosseguir"}};
    EXPECT_EQ(gravador.registros(), esperado);
}

TEST_F(Portao, ServidorInalcancavelPara)
{
    Globais::instancia().encerraConexoes();
    AmbienteTeste::preparaGlobais(inst->arquivoLocal(), "127.0.0.1:/nao/existe.fdb", false);
    EXPECT_EQ(verificaPortaoPrecos([] { return true; }, abre), ResultadoPortao::Para);
    const QList<Registro> esperado = {{Tipo::Informacao, "Verificação dos dias de Atualização não concluída"},
                                      {Tipo::Informacao, "Entre em contato com o nosso suporte"}};
    EXPECT_EQ(gravador.registros(), esperado);
    EXPECT_EQ(pedidosDeAtualizacao, 0);
}

} // namespace
