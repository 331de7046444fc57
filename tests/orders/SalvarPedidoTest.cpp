#include "orders/IncAltPedVendas_f.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "common/Globais.h"
#include "common/Mensagens.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

const QString kSucesso = "Operação executada com sucesso!";

// The save command of a new order, with the price refresh against the real
// test server.
class SalvarPedido : public ::testing::Test {
protected:
    SalvarPedido()
        : f("DUNAVEL", true)
    {
    }
    void SetUp() override
    {
        f.executa("DELETE FROM PRODUTOS");
        f.executa("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO) "
                  "VALUES (1, 'P1', 'PASTILHA', 10, 0)");
        f.noServidor(
            "INSERT INTO CADPRO (PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3) VALUES ('P1', 'PASTILHA', "
            ":Preco, 0)",
            {{"Preco", precoServidor}});
        lista.show();
        TIncAltPedVendas::defineEnviaPedido([this](qint64 enviado) {
            enviados << enviado;
            return true;
        });
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        pedido = form->CodigoID;
        f.item(pedido, 1, 10);
        form->recarregaItens();
    }
    void TearDown() override
    {
        TIncAltPedVendas::defineEnviaPedido({});
        delete form.data();
    }
    QString status()
    {
        return f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", pedido}}).toString();
    }

    double precoServidor = 10;
    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    QPointer<TIncAltPedVendas> form;
    qint64 pedido = 0;
    QList<qint64> enviados;
};

TEST_F(SalvarPedido, SalvaOfereceEnvioENumeraOProximo)
{
    ASSERT_TRUE(form->findChild<QPushButton *>("btIncluiPedido")->isEnabled());
    form->lbCtrlSClick();
    EXPECT_EQ(status(), "Digitado");
    EXPECT_EQ(gravador.registros().value(0), (Registro{Tipo::Informacao, kSucesso}));
    EXPECT_EQ(gravador.registros().value(1), (Registro{Tipo::Confirmacao, "Enviar Pedido para DUNAVEL"}));
    EXPECT_TRUE(enviados.isEmpty()); // answered No
    EXPECT_EQ(lista.atualizacoes, QList<qint64>{pedido});
    // Reset for the next order, the billing code kept so a product can follow.
    EXPECT_GT(form->CodigoID, pedido);
    EXPECT_EQ(form->findChild<QLineEdit *>("edCodigo")->text(), "2");
    EXPECT_EQ(form->codigoFaturamento(), "10000");
    EXPECT_EQ(form->Item, 0);
    form->findChild<QLineEdit *>("edProInicial")->setText("P1");
    EXPECT_TRUE(form->findChild<QPushButton *>("btnAdicionar")->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton *>("btIncluiPedido")->isEnabled());
}

class SalvarPedidoPrecoSubiu : public SalvarPedido {
protected:
    SalvarPedidoPrecoSubiu() { precoServidor = 12; }
};

// The server raised the price since the item was typed: the order is saved
// but stays on screen, and no upload is offered.
TEST_F(SalvarPedidoPrecoSubiu, ConferenciaFalhaSemOfertaDeEnvio)
{
    form->lbCtrlSClick();
    EXPECT_EQ(status(), "Digitado");
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{
                  {Tipo::Informacao, kSucesso},
                  {Tipo::Informacao, "Existem Produtos no Pedido com valores diferentes da Tabela Atual"},
                  {Tipo::Informacao,
                   "Verifique os produtos em vermelho no pedido e click no botão Atualizar Preços"}}));
    EXPECT_EQ(form->CodigoID, pedido);
    EXPECT_EQ(form->Item, 1);
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_DOUBLE_EQ(f.valor("SELECT PRECO FROM PRODUTOS WHERE PRODUTO = 1").toDouble(), 12.0);
}

TEST_F(SalvarPedido, CodigoDeOutroPedidoNaoSalva)
{
    const qint64 outro = f.novoPedido("1");
    f.item(outro);
    form->lbCtrlSClick();
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Código já cadastrado."}}));
    EXPECT_TRUE(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", pedido}}).isNull());
    EXPECT_EQ(form->CodigoID, pedido);
}

// Closing a new order with items runs the save command without the upload
// offer, and the PDF is written after it.
TEST_F(SalvarPedido, FecharSalvaComoOComandoSemOfertaDeEnvio)
{
    QString statusNoPdf;
    qint64 pedidoPdf = 0;
    TIncAltPedVendas::defineGeraPdfPedido([&](qint64 p, const QString &, const QString &) {
        pedidoPdf = p;
        statusNoPdf = status();
    });
    EXPECT_TRUE(form->close());
    TIncAltPedVendas::defineGeraPdfPedido({});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, kSucesso}}));
    EXPECT_EQ(status(), "Digitado");
    EXPECT_EQ(pedidoPdf, pedido);
    EXPECT_EQ(statusNoPdf, "Digitado");
    EXPECT_EQ(lista.atualizacoes, QList<qint64>{pedido});
    EXPECT_TRUE(enviados.isEmpty());
}

// The price check fails on closing: its warnings are shown, the order stays
// saved as typed, the list is refreshed, and the form closes all the same.
TEST_F(SalvarPedidoPrecoSubiu, FecharComPrecoMudadoSalvaEFechaMesmoAssim)
{
    int pdfs = 0;
    double precoNoPdf = 0;
    TIncAltPedVendas::defineGeraPdfPedido([&](qint64, const QString &, const QString &) {
        ++pdfs;
        precoNoPdf = f.valor("SELECT PRECO FROM PRODUTOS WHERE PRODUTO = 1").toDouble();
    });
    EXPECT_TRUE(form->close());
    TIncAltPedVendas::defineGeraPdfPedido({});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{
                  {Tipo::Informacao, kSucesso},
                  {Tipo::Informacao, "Existem Produtos no Pedido com valores diferentes da Tabela Atual"},
                  {Tipo::Informacao,
                   "Verifique os produtos em vermelho no pedido e click no botão Atualizar Preços"}}));
    EXPECT_EQ(status(), "Digitado");
    EXPECT_EQ(pdfs, 1);
    EXPECT_DOUBLE_EQ(precoNoPdf, 12.0); // the catalogue was refreshed before the PDF
    EXPECT_EQ(lista.atualizacoes, QList<qint64>{pedido});
    EXPECT_TRUE(enviados.isEmpty());
}

// Saved with Ctrl+S (the check failed, the form stayed) and closed without a
// change: the order is not saved and checked a second time.
TEST_F(SalvarPedidoPrecoSubiu, FecharLogoAposSalvarNaoRepeteOsAvisos)
{
    form->lbCtrlSClick();
    ASSERT_EQ(gravador.registros().size(), 3);
    gravador.limpa();
    EXPECT_TRUE(form->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(status(), "Digitado");
}

} // namespace
