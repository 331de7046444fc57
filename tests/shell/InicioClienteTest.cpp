#include "shell/InicioCliente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Instalacao.h"

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

TEST(InicioCliente, SemOLancadorMostraAMensagemEEncerraSemTocarNoArquivo)
{
    Instalacao inst;
    PlataformaCliente plataforma = inst.plataforma();
    plataforma.procuraLancador = [](const QString &) { return std::optional<qint64>(); };
    Mensagens::Gravador gravador;

    EXPECT_FALSE(InicioCliente(plataforma, inst.pasta()).executa());
    const QList<Registro> esperado = {
        {Tipo::Informacao, "Para abrir o sistema executar o arquivo Porvenza.exe"}};
    EXPECT_EQ(gravador.registros(), esperado);
    EXPECT_EQ(inst.valorLocal("SELECT VERSAO FROM PARAMETROS").toString(), "");
}

// The launcher is a real process that announced itself; only that process ends.
TEST(InicioCliente, EncerraOLancadorQueSeAnunciouECarregaAsGlobais)
{
    Instalacao inst;
    const qint64 pid = inst.iniciaLancador();
    PlataformaCliente plataforma = inst.plataforma();
    const PlataformaCliente real = PlataformaCliente::real();
    plataforma.procuraLancador = real.procuraLancador;
    qint64 finalizado = 0;
    plataforma.finalizaProcesso = [&](qint64 p) {
        finalizado = p;
        return real.finalizaProcesso(p);
    };
    inst.local("UPDATE PARAMETROS SET EMPRESA_NOME = 'DUNAVEL', CEP = '17030', DESC_MAX = 'S', "
               "DIAS_ATRASO_TITULO = 5, DIG_COD_CLI = 6, DIG_COD_TRA = 4, EMPRESA_SENHA = :S",
               {{"S", QStringLiteral("727d797c68")}}); // lower case, as an older program stored it
    inst.local("UPDATE REPRESENTANTES SET REPRESENTANTE = 12");
    inst.registra(1042, "DEMO", "1234");
    Mensagens::Gravador gravador;

    ASSERT_TRUE(InicioCliente(plataforma, inst.pasta()).executa())
        << gravador.textos().join("|").toStdString();
    EXPECT_EQ(finalizado, pid);
    EXPECT_FALSE(inst.lancadorVivo());
    EXPECT_TRUE(gravador.registros().isEmpty());

    const auto &g = Globais::instancia();
    EXPECT_EQ(g.xCodigoCliente, 1042);
    EXPECT_EQ(g.xCodigoRepresentante, 12);
    EXPECT_EQ(g.xEmpresaNome, "DUNAVEL");
    EXPECT_EQ(g.xCodFat, "17030");
    EXPECT_EQ(g.xDiasAtrasoTitulo, 5);
    EXPECT_EQ(g.xEmpresaSenha, "SENHA");
    EXPECT_EQ(g.xFormatoCli, "000000");
    EXPECT_EQ(g.xFormatoTra, "0");                        // forced back to one digit at every start
    EXPECT_EQ(g.xNomeComputador, "ESTACAO-DE-PE-4FAC99"); // 29 characters: cut with a hash of the whole name
    EXPECT_EQ(g.xVersao, "10.02.013");
    EXPECT_FALSE(g.bmpLupa.isNull());
    EXPECT_FALSE(g.bmpLogoRelatorio.isNull());
    EXPECT_EQ(inst.valorLocal("SELECT VERSAO FROM PARAMETROS").toString(), "10.02.013");
    EXPECT_EQ(inst.valorLocal("SELECT EMPRESA_SENHA FROM PARAMETROS").toString(), "727D797C68");
    EXPECT_EQ(inst.valorLocal("SELECT DIG_COD_TRA FROM PARAMETROS").toInt(), 1);
}

struct CasoTela {
    const char *nome;
    int bits;
    int altura;
    const char *aviso; // empty: the start-up goes on
};

class ChecagemDaTela : public ::testing::TestWithParam<CasoTela> {};

TEST_P(ChecagemDaTela, LimitesDeCorEAltura)
{
    const CasoTela caso = GetParam();
    Instalacao inst;
    PlataformaCliente plataforma = inst.plataforma();
    plataforma.infoTela = [&] { return Maquina::InfoTela{caso.bits, 1600, caso.altura}; };
    Mensagens::Gravador gravador;

    inst.local("UPDATE PARAMETROS SET VERSAO = 'ANTIGA', EMPRESA_SENHA = ''");
    const bool segue = InicioCliente(plataforma, inst.pasta()).executa();
    // An empty password stays empty (not NULL), whatever the outcome.
    const QVariant senha = inst.valorLocal("SELECT EMPRESA_SENHA FROM PARAMETROS");
    EXPECT_FALSE(senha.isNull());
    EXPECT_EQ(senha.toString(), "");
    if (QString(caso.aviso).isEmpty()) {
        EXPECT_TRUE(segue);
        EXPECT_TRUE(gravador.registros().isEmpty());
        EXPECT_EQ(Globais::instancia().xAlturaTela, caso.altura - 28);
    } else {
        EXPECT_FALSE(segue);
        const QList<Registro> esperado = {{Tipo::Aviso, caso.aviso}};
        EXPECT_EQ(gravador.registros(), esperado);
        EXPECT_EQ(inst.valorLocal("SELECT VERSAO FROM PARAMETROS").toString(), "ANTIGA"); // nothing written
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limites, ChecagemDaTela,
    ::testing::Values(CasoTela{"DezesseisBits1180", 16, 1180, ""},
                      CasoTela{"Altura1181", 16, 1181,
                               "Para melhor visualização do sistema, é necessário resolução da tela\n"
                               "inferior ou igual a 1152 x 864 pixels"},
                      CasoTela{"QuinzeBits", 15, 768,
                               "Para melhor visualização do sistema, é necessário qualidade da cor\nsuperior "
                               "ou igual a 16 bits"}),
    [](const auto &caso) { return std::string(caso.param.nome); });

// An installation from before the blob messages: converted once, and a
// message stored afterwards survives the next start.
TEST(InicioCliente, ArquivoAntigoEAtualizadoUmaSoVez)
{
    Instalacao inst;
    inst.local("ALTER TABLE PARAMETROS DROP MSG_VENDAS, DROP MSG_VENDAS_REP, DROP MSG_VENDAS_TMP");
    inst.local("ALTER TABLE PARAMETROS ADD MSG_VENDAS VARCHAR(200), ADD MSG_VENDAS_REP VARCHAR(200)");
    inst.local("UPDATE PARAMETROS SET MSG_VENDAS = 'antiga', DIG_COD_TRA = 3");
    Mensagens::Gravador gravador;

    ASSERT_TRUE(InicioCliente(inst.plataforma(), inst.pasta()).executa());
    EXPECT_TRUE(Globais::instancia().xMensagemVendas.isEmpty());
    Globais::instancia().encerraConexoes();

    const QString mensagem = QStringLiteral("Frete grátis acima de R$ 500,00 — válido até março.");
    inst.local("UPDATE PARAMETROS SET MSG_VENDAS = :M, DIG_COD_TRA = 3", {{"M", mensagem.toUtf8()}});
    ASSERT_TRUE(InicioCliente(inst.plataforma(), inst.pasta()).executa());
    EXPECT_EQ(Globais::instancia().xMensagemVendas, mensagem);
    EXPECT_EQ(inst.valorLocal("SELECT DIG_COD_TRA FROM PARAMETROS").toInt(), 1);
    EXPECT_EQ(inst.valorLocal("SELECT MSG_VENDAS_TMP FROM PARAMETROS").toString(), "0");
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// A freshly delivered file may leave every number empty: it counts as 0.
TEST(InicioCliente, NumerosVaziosContamComoZero)
{
    Instalacao inst;
    inst.local("UPDATE PARAMETROS SET DIG_COD_CLI = NULL, DIG_COD_REP = NULL, DIG_COD_PRO = NULL, "
               "DIG_COD_PED = NULL, DIG_COD_CON_PGTO = NULL, DIAS_ATRASO_TITULO = NULL, N_PORTA_SMTP = NULL");
    inst.local("UPDATE USUARIOS SET USUARIO = NULL");
    inst.local("UPDATE REPRESENTANTES SET REPRESENTANTE = NULL");
    Mensagens::Gravador gravador;

    ASSERT_TRUE(InicioCliente(inst.plataforma(), inst.pasta()).executa());
    const auto &g = Globais::instancia();
    EXPECT_EQ(g.xCodigoCliente, 0);
    EXPECT_EQ(g.xCodigoRepresentante, 0);
    EXPECT_EQ(g.xFormatoCli, "");
    EXPECT_EQ(g.xPortaSmtp, 0);
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST(InicioCliente, SemArquivoDeConfiguracaoDizQualFalta)
{
    Instalacao inst;
    QFile::remove(inst.pasta() + "/Quillmar.ini");
    Mensagens::Gravador gravador;
    EXPECT_FALSE(InicioCliente(inst.plataforma(), inst.pasta()).executa());
    const QList<Registro> esperado = {
        {Tipo::Erro, "Arquivo de configuração não encontrado: " + inst.pasta() + "/Quillmar.ini"}};
    EXPECT_EQ(gravador.registros(), esperado);
}

} // namespace
