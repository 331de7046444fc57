// The upload's transactions, read back from the engine.
#include "ordermgmt/EnvioFixture.h"

#include "common/Banco.h"
#include "support/TiposTransacao.h"

using Resultado = EnvioPedido::Resultado;
using TiposTransacao::fluxo;
using TiposTransacao::kLeitura;

namespace {

class TransacoesEnvio : public EnvioFixture {
protected:
    void SetUp() override
    {
        EnvioFixture::SetUp();
        Banco::defineEsperaBloqueio(2);
    }
    void TearDown() override
    {
        Banco::defineEsperaBloqueio(120);
        EnvioFixture::TearDown();
    }
};

// The document's local row, its attempt record and the server's order are
// each written in a flow transaction (read committed, record versions, the
// configured lock wait); afterwards only the reading transactions stay.
TEST_F(TransacoesEnvio, EnvioEscreveEmFluxoDosDoisLados)
{
    const qint64 doc = documento();
    item(doc);
    TiposTransacao::observa(Banco::kConexaoLocal, "PEDIDOS");
    TiposTransacao::observa(Banco::kConexaoLocal, "PEDIDOS_ENVIO");
    TiposTransacao::observa(Banco::kConexaoServidor, "CADPED_REP");
    reconecta();
    ASSERT_EQ(EnvioPedido(saida).enviaConfirmado(doc), Resultado::Enviado)
        << saida.textosMensagens().join(" / ").toStdString();
    const struct {
        QString conexao;
        QString tabela;
    } escritas[] = {
        {Banco::kConexaoLocal, "PEDIDOS"},
        {Banco::kConexaoLocal, "PEDIDOS_ENVIO"},
        {Banco::kConexaoServidor, "CADPED_REP"},
    };
    for (const auto &e : escritas)
        EXPECT_EQ(TiposTransacao::vistos(e.conexao, e.tabela), QStringList{fluxo(2)})
            << e.tabela.toStdString();
    EXPECT_EQ(TiposTransacao::abertas(Banco::kConexaoLocal), QStringList{kLeitura});
    for (const QString &tipo : TiposTransacao::abertas(Banco::kConexaoServidor))
        EXPECT_EQ(tipo, kLeitura);
    EXPECT_EQ(transacoesAbertasServidor(), 0);
}

} // namespace
