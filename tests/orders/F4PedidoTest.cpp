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
#include <QLineEdit>
#include <QPointer>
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
    // Starts in change mode on key 7 with one change window counted. A form that took this as it
    // stands would open for a change, so the test can tell whether F4 switched the mode to "Inc".
    Abertura a{"Alt", "PEDIDOS", "COD_PEDIDO", "PEDIDO", 7};
    int inc = 0, alt = 1;
    Abertura abertura() const override { return a; }
    // Only the mode changes; the key stays at 7. The window counters below are likewise just
    // stored and given back.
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
    // The last update is stamped with the current time, which keeps it well inside the 3 days set
    // in CONTROLE.
    inst.local("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime()}});
    Mensagens::Gravador gravador;
    registraTelaLogin();
    registraTelasPedidos();
    // Registered after registraTelasPedidos, so that this list is the one created under the name.
    registraFormulario("ConPedVendas", [](QWidget *dono) { return new ListaEmAlteracao(dono); });
    {
        // The inner block destroys the main window before the form names are cleared and the
        // connections closed.
        TTelaInicial inicial(inst.plataforma(), inst.pasta());
        ASSERT_TRUE(inicial.FormCreate());
        inicial.show();
        gravador.limpa();
        ASSERT_TRUE(formularioAberto("ConPedVendas") == nullptr);
        // A list already open, standing on a changed order.
        abreFormulario("ConPedVendas", &inicial);
        QTest::keyClick(&inicial, Qt::Key_F4);
        // The list deletes itself on close, but only when deferred deletions are delivered; until
        // then it could still be found as open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The order screen is looked up through its interface, and the cast then confirms that it
        // is the real form and gives access to its fields.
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
        // A new order closed without items leaves no row behind, although it already had a key.
        EXPECT_EQ(
            inst.valorLocal("SELECT COUNT(*) FROM PEDIDOS WHERE PEDIDO = " + QString::number(id)).toInt(), 0);
    }
    registraFormulario("ConPedVendas", {});
    registraFormulario("IncAltPedVendas", {});
    Globais::instancia().encerraConexoes();
}

// Closing the program with an order open runs the order's closing rules
// first (a date still to be corrected keeps both open), then ends with every
// window closed: nothing is left to meet a closed database.
TEST(F4DaTelaInicial, FecharOProgramaFechaOPedidoAntes)
{
    Instalacao inst(true);
    inst.registra(1042, "DEMO", "1234");
    inst.noServidor("DELETE FROM CONTROLE");
    inst.noServidor("INSERT INTO CONTROLE (CT_EMPRESA, CT_DIAS_ATUALIZACAO) VALUES ('DUNAVEL LTDA', 3)");
    inst.local("UPDATE PARAMETROS SET ATUALIZACAO = :A", {{"A", QDateTime::currentDateTime()}});
    inst.local("DELETE FROM PRODUTOS");
    inst.local("DELETE FROM CLIENTES");
    inst.local("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, MODFRETE) "
               "VALUES (7, '000077', 'AUTO PECAS MODELO LTDA', 1)");
    Mensagens::Gravador gravador;
    registraTelaLogin();
    registraTelasPedidos();
    registraFormulario("ConPedVendas", [](QWidget *dono) { return new ListaEmAlteracao(dono); });
    qint64 id = 0;
    {
        TTelaInicial inicial(inst.plataforma(), inst.pasta());
        ASSERT_TRUE(inicial.FormCreate());
        inicial.show();
        // The order form is created by the F4 press, so the shared billing code is set before it.
        Globais::instancia().xCodFat = "10000";
        QTest::keyClick(&inicial, Qt::Key_F4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<TIncAltPedVendas> form = dynamic_cast<TIncAltPedVendas *>(tela<EntradaPedido>());
        ASSERT_TRUE(form);
        id = form->CodigoID;
        // The item is written directly to the table and then reloaded into the form. With an item
        // the order is worth keeping, unlike the empty one in the test above, so closing has to go
        // through its checks.
        inst.local(
            "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, TABELA) VALUES (:P, 1, 2, 10, '1')",
            {{"P", id}});
        form->recarregaItens();
        auto *emissao = form->findChild<QLineEdit *>("meEmissao");
        // The two-digit year makes the date invalid, which is enough to stop the closing.
        emissao->setText("12/05/20");
        gravador.limpa();

        // The refusal must travel from the order up to the main window: close() returns false and
        // both windows stay on screen.
        EXPECT_FALSE(inicial.close());
        EXPECT_TRUE(inicial.isVisible());
        EXPECT_TRUE(form && form->isVisible());
        EXPECT_EQ(gravador.registros(),
                  (QList<Mensagens::Registro>{{Mensagens::Tipo::Erro, "Data de Emissão inválida!"}}));

        gravador.limpa();
        emissao->setText("12/05/2026");
        EXPECT_TRUE(inicial.close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The QPointer turns null once the form is deleted, which shows that it was destroyed and
        // not merely hidden.
        EXPECT_FALSE(form);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(gravador.registros(), (QList<Mensagens::Registro>{{Mensagens::Tipo::Informacao,
                                                                     "Operação executada com sucesso!"}}));
    }
    // Read after the main window is gone but before the connections are closed: the order was
    // saved on the way out, with the corrected date.
    EXPECT_EQ(inst.valorLocal("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = " + QString::number(id)).toString(),
              "Digitado");
    EXPECT_EQ(inst.valorLocal("SELECT EMISSAO FROM PEDIDOS WHERE PEDIDO = " + QString::number(id)).toDate(),
              QDate(2026, 5, 12));
    registraFormulario("ConPedVendas", {});
    registraFormulario("IncAltPedVendas", {});
    Globais::instancia().encerraConexoes();
}

} // namespace
