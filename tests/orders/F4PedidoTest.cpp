#include "common/Globais.h"
#include "common/Mensagens.h"
#include "login/Acesso_f.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/TelasPedidos.h"
#include "shell/Formularios.h"
#include "shell/Instalacao.h"
#include "shell/Interfaces.h"
#include "shell/TelaInicial_f.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The order list left in "Alt" by an earlier change.
struct ListaEmAlteracao : QWidget, ListaPedidos {
    explicit ListaEmAlteracao(QWidget *dono)
        : QWidget(dono, Qt::Window)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    Abertura a{"Alt", "PEDIDOS", "COD_PEDIDO", "PEDIDO", 7};
    int inc = 0, alt = 1;
    Abertura abertura() const override { return a; }
    void defineModo(const QString &modo) override { a.incAlt = modo; }
    int janelasInc() const override { return inc; }
    void defineJanelasInc(int n) override { inc = n; }
    int janelasAlt() const override { return alt; }
    void defineJanelasAlt(int n) override { alt = n; }
    void atualizaNaChave(qint64) override {}
    std::optional<QVariantMap> linhaPorChave(qint64) const override { return std::nullopt; }
};

TEST(F4DaTelaInicial, AbreUmPedidoNovoMesmoComAListaEmAlteracao)
{
    Instalacao inst(true);
    inst.registra(1042, "DEMO", "1234");
    inst.noServidor("DELETE FROM CONTROLE");
    inst.noServidor("INSERT INTO CONTROLE (CT_EMPRESA, CT_DIAS_ATUALIZACAO) VALUES ('DUNAVEL LTDA', 3)");
    inst.local("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime()}});
    Mensagens::Gravador gravador;
    registraTelaLogin();
    registraTelasPedidos();
    registraFormulario("ConPedVendas", [](QWidget *dono) { return new ListaEmAlteracao(dono); });
    {
        TTelaInicial inicial(inst.plataforma(), inst.pasta());
        ASSERT_TRUE(inicial.FormCreate());
        inicial.show();
        gravador.limpa();
        ASSERT_TRUE(formularioAberto("ConPedVendas") == nullptr);
        // A list already open, standing on a changed order.
        abreFormulario("ConPedVendas", &inicial);
        QTest::keyClick(&inicial, Qt::Key_F4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto *pedido = tela<EntradaPedido>();
        ASSERT_NE(pedido, nullptr);
        auto *form = dynamic_cast<TIncAltPedVendas *>(pedido);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->IncAlt, "Inc");
        EXPECT_GT(form->CodigoID, 0);
        EXPECT_EQ(form->windowTitle(), "Inclui Pedido");
        EXPECT_FALSE(FormularioAberto("ConPedVendas"));
        const qint64 id = form->CodigoID;
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(
            inst.valorLocal("SELECT COUNT(*) FROM PEDIDOS WHERE PEDIDO = " + QString::number(id)).toInt(), 0);
    }
    registraFormulario("ConPedVendas", {});
    registraFormulario("IncAltPedVendas", {});
    Globais::instancia().encerraConexoes();
}

} // namespace
