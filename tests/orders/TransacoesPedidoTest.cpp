#include "orders/IncAltPedVendas_f.h"
#include "orders/ItensPedido.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Mensagens.h"
#include "support/TiposTransacao.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

using TiposTransacao::abertas;
using TiposTransacao::fluxo;
using TiposTransacao::kLeitura;
using TiposTransacao::observa;
using TiposTransacao::vistos;

const QString kLocal = Banco::kConexaoLocal;

// The order form's work, read back from the engine: what it writes runs in a
// flow transaction, what it looks up runs read-only and starts nothing.
class TransacoesPedido : public ::testing::Test {
protected:
    TransacoesPedido()
        : f("DUNAVEL", true)
    {
    }
    void SetUp() override
    {
        Banco::defineEsperaBloqueio(2);
        f.executa("DELETE FROM PRODUTOS");
        f.executa("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO, LIBERADO) "
                  "VALUES (1, 'P1', 'PASTILHA', 10, 0, 'S')");
        f.noServidor("INSERT INTO CADPRO (PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3) "
                     "VALUES ('P1', 'PASTILHA', 10, 0)");
        lista.show();
        TIncAltPedVendas::defineEnviaPedido([](qint64) { return true; });
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->defineIntervaloGravacaoAutomatica(600000);
        form->show();
        ASSERT_GT(form->CodigoID, 0);
    }
    void TearDown() override
    {
        delete form.data();
        TIncAltPedVendas::defineEnviaPedido({});
        Banco::defineEsperaBloqueio(120);
    }
    // The order's items as another attachment sees them.
    int itensVistosDeFora()
    {
        const Fb::Acesso acesso = Banco::acesso(kLocal);
        Banco::configuraConexao("outra", acesso.localizacao, acesso.usuario, acesso.senha);
        int n = 0;
        {
            Banco::Transacao t("outra");
            t.inicia();
            n = AmbienteTeste::valorSql("outra", "SELECT COUNT(*) FROM PEDIDOS_ITENS WHERE PEDIDO = :P",
                                        {{"P", form->CodigoID}})
                    .toInt();
            t.desfaz();
        }
        Banco::removeConexao("outra");
        return n;
    }

    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    QPointer<TIncAltPedVendas> form;
};

// Looking a product up moves no transaction number of the local file; the
// item added is another attachment's to see when the add returns, and
// nothing of the program's stays open but its reading transaction.
TEST_F(TransacoesPedido, ConsultaDoProdutoSoLeEOItemIncluidoJaEstaGravado)
{
    Fb::Conexao &local = Banco::conexaoFb(kLocal);
    ASSERT_TRUE(ItensPedido::consultaProduto("P1").has_value());
    const qint64 proxima = local.proximaTransacao();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ItensPedido::consultaProduto("P1").has_value());
    EXPECT_EQ(local.proximaTransacao(), proxima);
    EXPECT_EQ(abertas(kLocal), QStringList{kLeitura});

    observa(kLocal, "PEDIDOS_ITENS");
    form->adicionaProduto("P1", 2);
    EXPECT_EQ(f.itensNoBanco(form->CodigoID), 1) << gravador.textos().join(" / ").toStdString();
    EXPECT_EQ(itensVistosDeFora(), 1);
    EXPECT_EQ(vistos(kLocal, "PEDIDOS_ITENS"), QStringList{fluxo(2)});
    EXPECT_EQ(abertas(kLocal), QStringList{kLeitura});
}

// Ctrl+S writes the order in a flow; the price check against the server only
// reads there.
TEST_F(TransacoesPedido, GravarOPedidoEscreveEmFluxoELeNoServidor)
{
    f.item(form->CodigoID, 1, 10);
    form->recarregaItens();
    observa(kLocal, "PEDIDOS");
    form->lbCtrlSClick();
    EXPECT_EQ(gravador.registros().value(0).texto, "Operação executada com sucesso!")
        << gravador.textos().join(" / ").toStdString();
    EXPECT_EQ(vistos(kLocal, "PEDIDOS"), QStringList{fluxo(2)});
    EXPECT_EQ(abertas(kLocal), QStringList{kLeitura});
    for (const QString &tipo : abertas(Banco::kConexaoServidor))
        EXPECT_EQ(tipo, kLeitura);
}

} // namespace
