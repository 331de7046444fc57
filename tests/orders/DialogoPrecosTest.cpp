/*
 * Drives the price dialog of the order form through its widgets and compares what it shows with
 * what reaches PEDIDOS_ITENS and PEDIDOS. The shared fixture opens a real order form with two
 * items, and a key press on its grid opens the dialog; leaving the dialog or paging on is what
 * writes the item. The company name given to the fixture selects the discount rules, so derived
 * fixtures differ just in that name. Two further tests call the discount check and the window
 * placement directly, without any form.
 */
#include "orders/IncAltPedVendasPrecos_f.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "common/Globais.h"
#include "common/Mensagens.h"
#include "support/Captura.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// Runs ConfereDescontoAdicional for product P1. An accepted discount comes back with two decimals,
// a refused one as 0,00 with the notes unchanged. The heading "Adicionar descontos: " is written
// only into empty notes; otherwise the entry is appended straight to the text, so "ligar antes P1"
// plus 1,5 becomes "ligar antes P11,50% P1 -- ". An entry for P10 does not count as one for P1,
// while an entry already there for P1 is not repeated.
TEST(DescontoAdicional, Regras)
{
    struct Caso {
        const char *nome;
        QString nf, os;
        bool promocao;
        QString obs;
        bool aceito;
        QString mensagem;
        QString nfDepois;
        QString obsDepois;
    };
    const QList<Caso> casos = {
        {"sem desconto", "0", "0", false, "", true, {}, "0,00", ""},
        {"não é número", "abc", "0", false, "x", false, "Desconto adicional inválido", "0,00", "x"},
        {"em promoção", "1", "0", true, "", false, "Desconto não permitido, ítem em Promoção", "0,00", ""},
        {"acima de 4", "0", "4,01", false, "", false, "Desconto máximo permitido 4,00%", "0,00", ""},
        {"4 é o limite", "4", "0", false, "", true, {}, "4,00", "Adicionar descontos: 4,00% P1 -- "},
        {"já anotado",
         "2",
         "2",
         false,
         "Adicionar descontos: 2,00% P1 -- ",
         true,
         {},
         "2,00",
         "Adicionar descontos: 2,00% P1 -- "},
        {"código dentro de outro",
         "2",
         "0",
         false,
         "Adicionar descontos: 2,00% P10 -- ",
         true,
         {},
         "2,00",
         "Adicionar descontos: 2,00% P10 -- 2,00% P1 -- "},
        {"código no texto do cliente",
         "1,5",
         "0",
         false,
         "ligar antes P1",
         true,
         {},
         "1,50",
         "ligar antes P11,50% P1 -- "},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = ConfereDescontoAdicional(c.nf, c.os, c.promocao, "P1", c.obs);
        EXPECT_EQ(r.aceito, c.aceito);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.nf, c.nfDepois);
        EXPECT_EQ(r.observacoes, c.obsDepois);
    }
}

// An order with two items, opened in the form; the dialog works on its grid.
class DialogoPrecos : public ::testing::Test {
protected:
    // The company must be known when f is built, so it comes through the constructor and not
    // through SetUp. f is also the first member, hence it is built before the recorder and the
    // list and destroyed after them.
    explicit DialogoPrecos(const QString &empresa = "DUNAVEL")
        : f(empresa)
    {
    }
    void SetUp() override
    {
        f.executa("DELETE FROM PRODUTOS");
        ProdutoTeste a;
        // P1 may take 10 % in the first position and 5 % in the sixth, and starts with the full 10
        // %. That gives the net price of 90,00 the tests expect.
        a.maximos = {10, 0, 0, 0, 0, 5};
        a.descontos = {10};
        f.produto(a);
        ProdutoTeste b;
        b.produto = 2;
        b.codigo = "P2";
        b.descricao = "DISCO";
        b.preco = 50;
        f.produto(b);
        lista.show();
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        // The interval is long so that the automatic save does not come due in the middle of a
        // test and write values the dialog should write.
        form->defineIntervaloGravacaoAutomatica(600000);
        form->show();
        form->adicionaProduto("P1", 2);
        form->adicionaProduto("P2", 4);
        // A fatal failure here keeps the test body from running on an incomplete order.
        ASSERT_EQ(form->itens().rowCount(), 2);
        // Messages raised while the form was opened and filled are dropped, so the tests count
        // just those of the dialog.
        gravador.limpa();
    }
    // The form goes before the list and the database it uses. The QPointer is null if the form has
    // already deleted itself, and deleting null does nothing.
    void TearDown() override { delete form.data(); }

    TIncAltPedVendasPrecos *abreNaLinha(int linha)
    {
        auto *grade = form->findChild<QTableView *>("cdGrid1");
        grade->setFocus();
        // The dialog opens on the grid's current row, so the row is chosen before Return is
        // pressed. The result may be null, which is why callers check it before use.
        grade->setCurrentIndex(form->itens().index(linha, 0));
        QTest::keyClick(grade, Qt::Key_Return);
        return form->dialogoPrecos();
    }
    // The first item carries a position-7 discount of 6 %; its quantity is
    // changed to 7 in the dialog, which is then closed. Returns the dialog.
    QPointer<TIncAltPedVendasPrecos> quantidadeComPosicao7()
    {
        // DESCONTO13 is the stored form of position 7, index 6 in xDes.nf. It is written straight
        // to the table, so the form has to reload its items before the dialog can see it. With the
        // 10 % P1 already has, 6 % goes past the maxima of 10 and 5 even taken together: 16
        // against 15 when added, about 15.4 against 14.5 when compounded.
        f.executa("UPDATE PEDIDOS_ITENS SET DESCONTO13 = 6 WHERE PRODUTO = 1");
        form->recarregaItens();
        QPointer<TIncAltPedVendasPrecos> d = abreNaLinha(0);
        if (d) {
            campo(d, "aeQtde")->setText("7");
            d->aeQtdeExit();
            // Deletion on close is deferred until posted events are delivered, so the returned
            // pointer can still be examined after this.
            d->close();
        }
        return d;
    }
    QLineEdit *campo(TIncAltPedVendasPrecos *d, const char *nome)
    {
        return d->findChild<QLineEdit *>(QString::fromLatin1(nome));
    }
    QVariant doItem(const QString &coluna, int produto) { return f.doItem(form->CodigoID, coluna, produto); }
    double totalNoCabecalho() { return f.totalNoCabecalho(form->CodigoID); }

    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    QPointer<TIncAltPedVendas> form;
};

TEST_F(DialogoPrecos, EnterAbreEscGrava)
{
    QPointer<TIncAltPedVendasPrecos> d = abreNaLinha(0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Altera Produto");
    EXPECT_EQ(d->findChild<QLabel *>("lbProduto")->text(), "P1 - PASTILHA");
    EXPECT_EQ(campo(d, "aeQtde")->text(), "2");
    EXPECT_EQ(campo(d, "aePrecoLiq")->text(), "90,00");
    EXPECT_EQ(campo(d, "aeDes01")->text(), "10,00");
    captura(*d, "dialogo-precos");
    // Under the item count where it fits, else moved inside the screen.
    const QPoint sob = form->pontoDialogoPrecos();
    const QRect livre = form->screen()->availableGeometry();
    EXPECT_EQ(d->pos(), posicaoDialogoPrecos(sob, d->frameGeometry().size(), livre));
    EXPECT_TRUE(livre.contains(d->frameGeometry())) << livre.width() << "x" << livre.height();

    // The dot is read as a thousands separator, so the field comes back as 1500 and not as one and
    // a half.
    campo(d, "aeQtde")->setText("1.500");
    d->aeQtdeExit();
    EXPECT_EQ(campo(d, "aeQtde")->text(), "1500"); // no stored package: the typed quantity stays
    EXPECT_EQ(campo(d, "aePrecoLiq")->text(), "90,00");
    QTest::keyClick(campo(d, "aeQtde"), Qt::Key_Escape);
    // No event loop runs here, so the deferred deletion has to be delivered by hand before the
    // pointer can become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(doItem("QTDE", 1).toDouble(), 1500);
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 1).toDouble(), 90);
    EXPECT_DOUBLE_EQ(doItem("QTDENF", 1).toDouble(), 1500);
    // 1500 pieces at 90 plus the untouched second item, 4 at 50, make 135200.
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 1500 * 90 + 4 * 50);
    EXPECT_EQ(form->itens().item(0).qtde, 1500);
}

TEST_F(DialogoPrecos, QuantidadeInvalidaVoltaAUm)
{
    auto *d = abreNaLinha(1);
    ASSERT_TRUE(d);
    // Text that is no number and a quantity of zero have separate messages that differ only in one
    // capital letter, so the comparison is exact. Both put the quantity back to 1.
    for (const auto &[digitado, mensagem] :
         QList<std::pair<QString, QString>>{{"x", "Qtde. inválida"}, {"0", "Qtde. Inválida"}}) {
        gravador.limpa();
        campo(d, "aeQtde")->setText(digitado);
        d->aeQtdeExit();
        EXPECT_EQ(campo(d, "aeQtde")->text(), "1");
        EXPECT_EQ(gravador.textos(), QStringList{mensagem});
    }
}

TEST_F(DialogoPrecos, PageDownGravaEVaiAoProximoDandoAVolta)
{
    // Position 7 differs between the items: each is priced with its own.
    f.executa("UPDATE PEDIDOS_ITENS SET DESCONTO13 = 2 WHERE PRODUTO = 2");
    form->recarregaItens();
    QPointer<TIncAltPedVendasPrecos> d = abreNaLinha(0);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->xDes.nf[6], 0);
    campo(d, "aeQtde")->setText("3");
    d->aeQtdeExit();
    // Page Down saves the current item and then loads the next one into the same dialog, so d
    // stays valid while its row changes.
    QTest::keyClick(campo(d, "aeQtde"), Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(doItem("QTDE", 1).toDouble(), 3);
    EXPECT_EQ(d->linha(), 1);
    EXPECT_EQ(d->findChild<QLabel *>("lbProduto")->text(), "P2 - DISCO");
    EXPECT_DOUBLE_EQ(d->xDes.nf[6], 2);
    // The price must use the 2 % of the second item, not the 0 of the first: 50 less 2 % is 49,00.
    d->CalculaPrecoItem();
    EXPECT_EQ(campo(d, "aePrecoLiq")->text(), "49,00");
    QTest::keyClick(campo(d, "aeQtde"), Qt::Key_PageDown);
    EXPECT_EQ(d->linha(), 0); // past the last: the first again
    EXPECT_EQ(form->linhaAtual(), 0);
    // Position 7 is not written back.
    EXPECT_DOUBLE_EQ(doItem("DESCONTO13", 2).toDouble(), 2);
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
}

TEST_F(DialogoPrecos, PedidoEnviadoNaoGrava)
{
    // The key is kept because the form that holds it is about to be deleted.
    const qint64 id = form->CodigoID;
    delete form.data();
    f.executa("UPDATE PEDIDOS SET STATUS = 'Enviado' WHERE PEDIDO = :P", {{"P", id}});
    // The form takes its mode and order key from the list, so both are set before the new form is
    // constructed. Otherwise it would not reopen this order.
    lista.a.incAlt = "Alt";
    lista.a.codigoId = id;
    form = new TIncAltPedVendas;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QPointer<TIncAltPedVendasPrecos> d = abreNaLinha(0);
    ASSERT_TRUE(d);
    campo(d, "aeQtde")->setText("9");
    d->aeQtdeExit();
    d->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_DOUBLE_EQ(
        f.valor("SELECT QTDE FROM PEDIDOS_ITENS WHERE PEDIDO = :P AND PRODUTO = 1", {{"P", id}}).toDouble(),
        2);
}

class DialogoPrecosTorvel : public DialogoPrecos {
protected:
    DialogoPrecosTorvel()
        : DialogoPrecos("TORVEL")
    {
    }
};

// For TORVEL position 7 counts in the dialog's check: a position-7 discount
// beyond the maxima is refused, the stored values come back and nothing is written.
TEST_F(DialogoPrecosTorvel, Posicao7ContaNaConferencia)
{
    QPointer<TIncAltPedVendasPrecos> d = quantidadeComPosicao7();
    ASSERT_TRUE(d);
    // Closing triggers the check, and exactly one message is expected even though the discount was
    // not typed in the dialog.
    EXPECT_EQ(gravador.textos(), QStringList{"Desconto maior que o permitido"});
    ASSERT_FALSE(d.isNull());
    // This refusal still lets the dialog close, unlike the refusal of an additional discount,
    // which keeps it open.
    EXPECT_FALSE(d->isVisible());
    EXPECT_DOUBLE_EQ(doItem("QTDE", 1).toDouble(), 2);
}

// The same steps as for TORVEL, run for DUNAVEL: the 6 % raises no message and the new quantity 7
// is stored.
TEST_F(DialogoPrecos, Posicao7NaoContaParaOutros)
{
    ASSERT_TRUE(quantidadeComPosicao7());
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(doItem("QTDE", 1).toDouble(), 7);
}

class DialogoPrecosZelta : public DialogoPrecos {
protected:
    DialogoPrecosZelta()
        : DialogoPrecos("ZELTA")
    {
    }
};

TEST_F(DialogoPrecosZelta, DescontoAdicionalAnotadoNasObservacoes)
{
    QPointer<TIncAltPedVendasPrecos> d = abreNaLinha(0);
    ASSERT_TRUE(d);
    // The two fields end up in DESCONTO09 and DESCONTO12. Since both hold 3, a single note of
    // 3,00% is expected.
    campo(d, "aeDes06")->setText("3");
    campo(d, "aeDes06OS")->setText("3");
    QTest::keyClick(campo(d, "aeQtde"), Qt::Key_Escape);
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(doItem("DESCONTO09", 1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(doItem("DESCONTO12", 1).toDouble(), 3);
    // The 3 % applies to the price already reduced by 10 %: 90 less 3 % is 87,30, not the 87 that
    // a plain 13 % would give.
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 1).toDouble(), 87.3);
    const QString nota = "Adicionar descontos: 3,00% P1 -- ";
    // The note has to be both in the form's text box and in the stored order, so that a later save
    // of the form does not replace it with older text.
    EXPECT_EQ(form->findChild<QPlainTextEdit *>("mmObservacao")->toPlainText(), nota);
    EXPECT_EQ(f.valor("SELECT OBS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", form->CodigoID}}).toString(), nota);

    // Above 4 %: refused, the dialog stays with 0,00 and nothing is written.
    d = abreNaLinha(0);
    ASSERT_TRUE(d);
    campo(d, "aeDes06")->setText("5");
    campo(d, "aeQtde")->setText("8");
    d->close();
    EXPECT_EQ(gravador.textos(), QStringList{"Desconto máximo permitido 4,00%"});
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(campo(d, "aeDes06")->text(), "0,00");
    // The row still holds the 3 % of the first pass, and the quantity 8 typed along with the
    // refused discount was not saved either.
    EXPECT_DOUBLE_EQ(doItem("DESCONTO09", 1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(doItem("QTDE", 1).toDouble(), 2);
}

// Placed as on a 1024 x 768 screen, where the item count sits at the bottom
// right of the order form.
TEST(PosicaoDialogoPrecos, DentroDaTela)
{
    struct Caso {
        const char *nome;
        QPoint sob;
        QSize janela;
        QRect livre;
        QPoint esperada;
    };
    const QRect tela(0, 0, 1024, 768);
    // When there is room, the window goes 1 to the left of and 19 below the given point: 300,200
    // becomes 299,219. Otherwise it is pushed back until it touches the edge: 1024 - 461 = 563 and
    // 768 - 165 = 603. A frame counts as part of the size, and a window larger than the free area
    // starts at that area's top left corner, 10,20.
    const Caso casos[] = {
        {"cabe sob a contagem", {300, 200}, {461, 165}, tela, {299, 219}},
        {"canto inferior direito", {915, 659}, {461, 165}, tela, {563, 603}},
        {"com moldura", {915, 659}, {467, 195}, tela, {557, 573}},
        {"área livre sem a barra de tarefas", {915, 700}, {461, 165}, QRect(0, 0, 1024, 728), {563, 563}},
        {"tela menor que a janela", {100, 100}, {461, 165}, QRect(10, 20, 400, 120), {10, 20}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QPoint p = posicaoDialogoPrecos(c.sob, c.janela, c.livre);
        EXPECT_EQ(p, c.esperada);
        // A window larger than the free area cannot lie inside it, so containment is checked only
        // where it is possible.
        if (c.livre.width() >= c.janela.width() && c.livre.height() >= c.janela.height()) {
            EXPECT_TRUE(c.livre.contains(QRect(p, c.janela)));
        }
    }
}

// A bad billing code stored with the order gives no price: opening and
// closing the dialog (and Page Down) write nothing, and the dialog says why.
TEST_F(DialogoPrecos, CepInvalidoNaoZeraOPreco)
{
    const qint64 id = form->CodigoID;
    delete form.data();
    f.executa("UPDATE PEDIDOS SET CEP = '12345' WHERE PEDIDO = :P", {{"P", id}});
    lista.a.incAlt = "Alt";
    lista.a.codigoId = id;
    form = new TIncAltPedVendas;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    const auto colunas = {"PRECO_LIQUIDO", "PRECONF", "QTDENF", "PRECOOS", "QTDEOS", "QTDE"};
    // The values are taken after the order is reopened and before the dialog is, so any difference
    // later comes from the dialog.
    QMap<QString, double> antes;
    for (const char *c : colunas)
        antes[c] = doItem(c, 1).toDouble();
    // Without a price above zero beforehand, the comparison at the end could not show that the
    // price was kept.
    ASSERT_GT(antes["PRECO_LIQUIDO"], 0);
    gravador.limpa();
    QPointer<TIncAltPedVendasPrecos> d = abreNaLinha(0);
    ASSERT_TRUE(d);
    campo(d, "aeQtde")->setText("9");
    d->aeQtdeExit();
    QTest::keyClick(campo(d, "aeQtde"), Qt::Key_PageDown);
    QTest::keyClick(campo(d, "aeQtde"), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    // Leaving the quantity field, Page Down and Escape are three steps, but the message is
    // expected exactly twice.
    EXPECT_EQ(gravador.textos(), (QStringList{kItemSemPreco, kItemSemPreco}));
    for (const char *c : colunas)
        EXPECT_DOUBLE_EQ(doItem(c, 1).toDouble(), antes[c]) << c;
}

} // namespace
