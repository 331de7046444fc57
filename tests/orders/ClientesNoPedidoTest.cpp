#include "customers/IncAltClientes_f.h"
#include "customers/SeletorLista.h"
#include "customers/TelasClientes.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The order form with the real customer library behind its hand-over points:
// the "Cliente:" link opens the customer's detail view, the carrier button
// the carrier picker under the order form, answering back to it.
TEST(ClientesNoPedido, LinkDoClienteEBotaoDaTransportadoraAbremAsTelasReais)
{
    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    lista.show();
    registraTelasClientes();

    QPointer<TIncAltPedVendas> form = new TIncAltPedVendas;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form) << gravador.textos().join(" | ").toStdString();
    auto *edCli = form->findChild<QLineEdit *>("edCli");
    ASSERT_NE(edCli, nullptr);
    const QString codigo = edCli->text();
    ASSERT_FALSE(codigo.isEmpty());

    form->cabecalhoPedido()->lbClienteClick();
    TIncAltClientes *detalhe = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TIncAltClientes *>(w); d && d->isVisible())
            detalhe = d;
    ASSERT_NE(detalhe, nullptr) << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(detalhe->edCodigo->text().trimmed(), codigo);
    detalhe->close();

    form->cabecalhoPedido()->SpeedButton4Click();
    QPointer<QWidget> seletor = formularioAberto("FilTransportadoras");
    ASSERT_TRUE(seletor);
    EXPECT_EQ(qobject_cast<SeletorLista *>(seletor.data())->Hint, form->objectName());
    // It drops down from the carrier field.
    auto *edTra = form->findChild<QLineEdit *>("edTra");
    ASSERT_NE(edTra, nullptr);
    EXPECT_EQ(seletor->pos(), edTra->mapToGlobal(QPoint(0, 0)) + QPoint(-1, 19));
    form->cabecalhoPedido()->SpeedButton4Click(); // the same button closes it again
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(seletor);

    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    servico<TelasCliente>() = nullptr;
    registraFormulario("FilTransportadoras", {});
}

} // namespace
