/*
 * Runs an initial registration and a base update against a test distributor while observers note
 * which transaction types write to one local and one server table. Each case starts from a rebuilt
 * fixture, does its preparation, installs the observers, runs, and then compares the types seen
 * and those still open.
 */
#include "sync/DistribuidorTeste.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "support/TiposTransacao.h"
#include "sync/SaidaTela.h"
#include "sync/Sincronizador.h"

#include <functional>

namespace {

using Resultado = Sincronizador::Resultado;
using TiposTransacao::fluxo;
using TiposTransacao::kLeitura;

// The synchronisation's writes, read back from the engine: on the local file
// and on the server they run in flow transactions (read committed, record
// versions, the configured lock wait); nothing of them stays open.
class TransacoesSync : public Distribuidor {
protected:
    void SetUp() override
    {
        Distribuidor::SetUp();
        // The value 2 differs from the 120 put back in TearDown, so finding fluxo(2) later shows
        // that the configured wait reached the transactions.
        Banco::defineEsperaBloqueio(2);
    }
    void TearDown() override
    {
        Banco::defineEsperaBloqueio(120);
        Distribuidor::TearDown();
    }
    Mensagens::Gravador caixas;
    SaidaTexto saida;
};

TEST_F(TransacoesSync, RegistroEAtualizacaoDaBaseEscrevemEmFluxo)
{
    struct Caso {
        const char *nome;
        bool registrarAntes;
        std::function<Resultado(SaidaTexto &)> executa;
    };
    const Caso casos[] = {
        {"registro inicial", false,
         [](SaidaTexto &s) { return Sincronizador(s).registraInicial(kUsuario, kSenha); }},
        {"atualização da base", true, [](SaidaTexto &s) { return Sincronizador(s).geraBase(); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The framework has already called SetUp once, so each pass tears that down and builds
        // anew; the last SetUp is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        // The base update needs a registered customer, and the changed price gives it a product to
        // write.
        if (caso.registrarAntes) {
            ASSERT_EQ(Sincronizador(saida).registraInicial(kUsuario, kSenha), Resultado::Confirmado)
                << saida.textosMensagens().join(" / ").toStdString();
            Globais::instancia().xEmpresaNome = "DUNAVEL";
            servidor(
                "UPDATE CADPRO SET PR_PRECO = 12.75, ALTERACAO = CURRENT_TIMESTAMP WHERE PR_CODPRO = 'A001'");
        }
        // Observing starts after the preparation, so the writes of the preparatory registration
        // are not counted.
        TiposTransacao::observa(Banco::kConexaoLocal, "PRODUTOS");
        TiposTransacao::observa(Banco::kConexaoServidor, "CADVEN_ACESSO");
        saida.limpaMensagens();
        ASSERT_EQ(caso.executa(saida), Resultado::Confirmado)
            << saida.textosMensagens().join(" / ").toStdString();
        EXPECT_EQ(TiposTransacao::vistos(Banco::kConexaoLocal, "PRODUTOS"), QStringList{fluxo(2)});
        EXPECT_EQ(TiposTransacao::vistos(Banco::kConexaoServidor, "CADVEN_ACESSO"), QStringList{fluxo(2)});
        // The local side must hold exactly one open read transaction, while the server may hold
        // none or several, as long as each is a read.
        EXPECT_EQ(TiposTransacao::abertas(Banco::kConexaoLocal), QStringList{kLeitura});
        for (const QString &tipo : TiposTransacao::abertas(Banco::kConexaoServidor))
            EXPECT_EQ(tipo, kLeitura);
    }
}

} // namespace
