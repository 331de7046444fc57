/*
 * Runs ConectaSmtp against a live test mail server, once for each row of a table of settings. Each
 * run copies its row into the mail globals, calls the function and checks one of three outcomes.
 * The globals and the client object are shared by the whole process, so a run sets the values it
 * depends on and the teardown disconnects.
 */
#include "base/Erro.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "platform/SmtpCliente.h"
#include "support/Peers.h"

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// The failures differ in form: Recusa is a thrown ErroSistema, while NaoAlcanca is a false result
// with a message already shown to the user.
enum class Resultado { Conecta, Recusa, NaoAlcanca };

struct CasoSmtp {
    const char *nome;
    const char *host; // empty: the peer's certificate name
    const char *seguro;
    const char *autentica;
    const char *metodo;
    // When false, the CA path is left empty, so the peer's private certificate cannot be verified.
    bool confiaNaCa;
    Resultado resultado;
};

class ConectaSmtpReal : public ::testing::TestWithParam<CasoSmtp> {
protected:
    // Teardown also runs after a failed assertion, so the next case does not start with a
    // connected client.
    void TearDown() override { DesconectaSmtp(); }
};

// ConectaSmtp takes everything from the mail globals and always uses port 587,
// where the test peer offers STARTTLS with a certificate of a private CA.
TEST_P(ConectaSmtpReal, ConfiguraPelasGlobaisEConecta)
{
    const CasoSmtp caso = GetParam();
    const Peers::Smtp &smtp = Peers::get().smtp;
    auto &g = Globais::instancia();
    g.xEmpresaHost = QString(caso.host).isEmpty() ? smtp.name : QString(caso.host);
    g.xEmpresaEmail = smtp.user;
    g.xEmpresaSenha = smtp.password;
    g.xConexaoSeguraSmtp = caso.seguro;
    g.xAutenticaSmtp = caso.autentica;
    g.xMetodoConexaoSmtp = caso.metodo;
    g.xModoConexaoSmtp = "sslmClient";
    g.configuracao.arquivoCaSmtp = caso.confiaNaCa ? smtp.caFile : QString();

    Mensagens::Gravador gravador;
    switch (caso.resultado) {
    case Resultado::Conecta:
        EXPECT_TRUE(ConectaSmtp());
        EXPECT_TRUE(g.IdSMTP->conectado());
        EXPECT_TRUE(gravador.registros().isEmpty());
        break;
    case Resultado::Recusa:
        try {
            ConectaSmtp();
            FAIL() << "the connection must be refused";
        } catch (const ErroSistema &e) {
            // The text of an error can end up on screen, so it must not carry the password.
            EXPECT_FALSE(e.mensagem().contains(smtp.password));
        }
        EXPECT_FALSE(g.IdSMTP->conectado());
        break;
    case Resultado::NaoAlcanca: {
        EXPECT_FALSE(ConectaSmtp());
        const QList<Registro> esperado = {{Tipo::Erro, "Não foi possível conectar-se ao servidor."}};
        EXPECT_EQ(gravador.registros(), esperado);
        break;
    }
    }
}

// The first field becomes part of the test's name, so gtest needs it unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConectaSmtpReal,
    ::testing::Values(
        CasoSmtp{"SeguroComCaConfiavel", "", "S", "S", "sslvTLSv1_2", true, Resultado::Conecta},
        // Old protocol names never lower the floor below TLS 1.2; the peer speaks 1.2+.
        CasoSmtp{"NomeAntigoDeProtocoloAindaConecta", "", "S", "S", "sslvSSLv3", true, Resultado::Conecta},
        CasoSmtp{"CertificadoNaoConfiavelERecusado", "", "S", "S", "sslvTLSv1_2", false, Resultado::Recusa},
        CasoSmtp{"SemConexaoSeguraConectaSemTls", "", "N", "N", "sslvTLSv1_2", false, Resultado::Conecta},
        CasoSmtp{"ServidorInalcancavelMostraAMensagem", "127.0.0.2", "S", "S", "", true,
                 Resultado::NaoAlcanca}),
    [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
