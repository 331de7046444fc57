/*
 * Drives the order form as a user would and checks that the screen, the item grid, the stored rows
 * and the messages raised agree with each other. The fixture empties the product table and opens a
 * new order; a test then inserts products, puts text in the fields, calls the exit or click
 * handlers and reads the widgets and the database back. The message recorder supplies the answers
 * to confirmations, so an answer has to be queued before the action that asks for it. Products
 * likewise have to be in the table before their code is typed. The price-colour test is the
 * exception: it feeds the item model directly, with no form or database.
 */
#include "orders/ItensPedido.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "catalogue/ConProdutos_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Formularios.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

// A new order on screen over a local file with a small catalogue.
class ItensTela : public ::testing::Test {
protected:
    // The product table is emptied first so that a test sees just the products it inserts. The
    // last assertion matters to the helpers, which query by CodigoID: if it fails, the test body
    // is skipped, though TearDown still runs.
    void SetUp() override
    {
        f.executa("DELETE FROM PRODUTOS");
        lista.show();
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->defineIntervaloGravacaoAutomatica(600000);
        form->show();
        ASSERT_GT(form->CodigoID, 0);
    }
    // The form goes before the fixture's members are destroyed, while the database and the
    // recorder still exist. If it has already deleted itself on closing, the pointer is null and
    // the delete does nothing.
    void TearDown() override { delete form.data(); }

    // Finds a widget by its object name and type. A wrong name or a wrong type gives null, and the
    // callers dereference the result without a check, so renaming a widget in the form means
    // changing the tests too.
    template <class T>
    T *filho(const char *nome) const
    {
        return form->findChild<T *>(QString::fromLatin1(nome));
    }
    // Setting the text from code does not emit the signal for finished editing, so the exit
    // handler is called by hand. That handler performs the product look-up.
    void digitaProduto(const QString &codigo)
    {
        filho<QLineEdit>("edProInicial")->setText(codigo);
        form->entradaItem()->edProInicialExit();
    }
    // Same pattern as the product code: the exit handler has to be called for the quantity to be
    // validated and rounded to the package.
    void digitaQtde(const QString &qtde)
    {
        filho<QLineEdit>("aeQtde")->setText(qtde);
        form->entradaItem()->aeQtdeExit();
    }
    // Reads one column of this order's row for the given product. The default of 1 fits tests that
    // insert a ProdutoTeste without setting its number.
    QVariant doItem(const QString &coluna, int produto = 1)
    {
        return f.doItem(form->CodigoID, coluna, produto);
    }
    int itensNoBanco() { return f.itensNoBanco(form->CodigoID); }
    // A product of a similarity family.
    static ProdutoTeste daFamilia(int produto, const QString &codigo, const QString &familia)
    {
        ProdutoTeste p;
        p.produto = produto;
        p.codigo = codigo;
        // Products sharing this text count as similar to one another.
        p.prSimilar = familia;
        return p;
    }
    // F-100 out of stock and F-200 in stock, similar to each other.
    void parDeSimilares()
    {
        ProdutoTeste semEstoque = daFamilia(1, "F-100", "SIM");
        semEstoque.estoque = 0;
        f.produto(semEstoque);
        f.produto(daFamilia(2, "F-200", "SIM"));
    }
    double totalNoCabecalho() { return f.totalNoCabecalho(form->CodigoID); }

    // Declared first, so it is built before the other members and destroyed after them.
    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    // A guarded pointer, because the form has delete-on-close set and may vanish before TearDown.
    QPointer<TIncAltPedVendas> form;
};

// Follows one item from the typed code to the stored row. The price of 100 less 10% gives 90 net,
// and 24 pieces at 90 give the 2.160,00 shown as the total and kept in the header.
TEST_F(ItensTela, ItemDigitadoVaiParaAGradeEParaOBanco)
{
    ProdutoTeste p;
    p.embalagem = 12;
    // Below 50, which is what brings up the low-stock label checked further down.
    p.estoque = 30;
    p.descontos = {10};
    p.maximos = {10};
    f.produto(p);

    digitaProduto("P1");
    EXPECT_EQ(filho<QComboBox>("cbProInicial")->currentText(), "PASTILHA");
    EXPECT_EQ(filho<QLineEdit>("edEmbalagem")->text(), "12");
    EXPECT_EQ(filho<QLineEdit>("aeQtde")->text(), "12"); // one package proposed
    EXPECT_EQ(filho<QLineEdit>("edUnidade")->text(), "PC");
    EXPECT_EQ(filho<QLabel>("lbDisponivel")->text(), "Estoque Abaixo de 50 Peças");
    EXPECT_EQ(filho<QLineEdit>("aePrecoLiq")->text(), "90,00");
    // 20 is one package of 12 with 8 left over; 8 is at least half a package, so the quantity goes
    // up to 24.
    digitaQtde("20");
    EXPECT_EQ(filho<QLineEdit>("aeQtde")->text(), "24");
    ASSERT_TRUE(filho<QPushButton>("btnAdicionar")->isEnabled());
    filho<QPushButton>("btnAdicionar")->click();

    // On failure the recorded texts are printed, which shows the message that got in the way.
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    ASSERT_EQ(form->itens().rowCount(), 1);
    EXPECT_EQ(form->itens().item(0).produtoGrid(), "P1 - PASTILHA");
    EXPECT_EQ(filho<QLabel>("lbQtde")->text(), "1");
    EXPECT_EQ(filho<QLabel>("lbTotalGeral")->text(), "2.160,00");
    EXPECT_EQ(itensNoBanco(), 1);
    EXPECT_EQ(doItem("QTDE").toDouble(), 24);
    EXPECT_EQ(doItem("PRECO").toDouble(), 100);
    EXPECT_EQ(doItem("PRECO_LIQUIDO").toDouble(), 90);
    EXPECT_EQ(doItem("PRECONF").toDouble(), 90);
    EXPECT_EQ(doItem("QTDENF").toDouble(), 24);
    EXPECT_EQ(doItem("PRECOOS").toDouble(), 0);
    EXPECT_EQ(doItem("QTDEOS").toDouble(), 0);
    EXPECT_EQ(doItem("DESCONTO01").toDouble(), 10);
    EXPECT_EQ(doItem("DESCONTO04").toDouble(), 10);
    EXPECT_EQ(doItem("DESCONTO_MAX01").toDouble(), 10);
    EXPECT_EQ(doItem("TABELA").toString().trimmed(), "1");
    EXPECT_EQ(doItem("PROMOCAO").toString(), "F");
    EXPECT_EQ(doItem("LIQUIDADO").toString(), "F");
    EXPECT_EQ(doItem("UNIDADE").toString(), "PC");
    EXPECT_EQ(doItem("DESCONTO_AVISTA").toString(), "N");
    EXPECT_EQ(doItem("QTDE_PRODUZIDA").toDouble(), 0);
    EXPECT_TRUE(doItem("EMBALAGEM").isNull());
    EXPECT_EQ(doItem("PEDIDO_SRV").toLongLong(), form->CodigoIDSrv);
    EXPECT_GT(doItem("PEDIDO_ITEM_SRV").toLongLong(), 0);
    // The grid row must carry the same item key as the stored row.
    EXPECT_EQ(doItem("PEDIDO_ITEM").toLongLong(), form->itens().item(0).pedidoItem);
    // The header and the payment row went with the item.
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 2160);
    EXPECT_EQ(f.valor("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = :P", {{"P", form->CodigoID}}).toString(),
              "Digitado");
    EXPECT_EQ(f.valor("SELECT COUNT(*) FROM PAGAMENTOS WHERE PEDIDO = :P", {{"P", form->CodigoID}}).toInt(),
              1);
    EXPECT_TRUE(filho<QPushButton>("BTExcluirItem")->isEnabled());

    // The same product again, whatever the quantity.
    digitaQtde("36");
    // The code is not typed again: the entry still holds the product after the first add, so this
    // click reaches the duplicate check. 36 is a whole number of packages, so leaving the quantity
    // adds no message of its own.
    filho<QPushButton>("btnAdicionar")->click();
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Produto já Adicionado"}}));
    EXPECT_EQ(itensNoBanco(), 1);
    EXPECT_EQ(form->itens().rowCount(), 1);
}

// Each guard of the add: the message the user sees and whether a row was stored.
TEST_F(ItensTela, GuardasDaInclusao)
{
    // One row of the table: how the product differs from the default, what is typed, the answers
    // queued for confirmations, the exact messages expected and whether the item is stored.
    struct Caso {
        const char *nome;
        std::function<void(ProdutoTeste &)> prepara;
        QString qtde;  // typed after the look-up; empty keeps the proposal
        bool semSaida; // typed without leaving the field
        QList<bool> respostas;
        QList<Registro> mensagens;
        bool adicionado;
    };
    const QString foraDeLinha = "Produto fora de linha. Confirma inclusão";
    // An empty message list means the add must be silent. The two texts for a bad quantity differ
    // in one capital letter: one is expected for a number too large for the column, the other for
    // zero.
    const QList<Caso> casos = {
        {"fora de linha sem estoque",
         [](ProdutoTeste &p) {
             p.status = "F";
             p.estoque = 0;
         },
         {},
         false,
         {},
         {{Tipo::Informacao, "Produto fora de linha e sem estoque. Produto não liberado para a venda"}},
         false},
        {"fora de linha com estoque, Não",
         [](ProdutoTeste &p) { p.status = "F"; },
         {},
         false,
         {false},
         {{Tipo::Confirmacao, foraDeLinha}},
         false},
        {"fora de linha com estoque, Sim",
         [](ProdutoTeste &p) { p.status = "F"; },
         {},
         false,
         {true},
         {{Tipo::Confirmacao, foraDeLinha}},
         true},
        {"desconto acima do máximo",
         [](ProdutoTeste &p) {
             // 20% against a maximum of 10% is refused.
             p.descontos = {20};
             p.maximos = {10};
         },
         {},
         false,
         {},
         {{Tipo::Informacao, "Desconto maior que o permitido"}},
         false},
        {"desconto igual ao máximo em outra ordem",
         [](ProdutoTeste &p) {
             // Compared position by position, the second discount would fail, 10 against 5. The
             // item is accepted, since 5% then 10% and 10% then 5% both leave 85.5% of the price.
             p.descontos = {5, 10};
             p.maximos = {10, 5};
         },
         {},
         false,
         {},
         {},
         true},
        {"sem preço",
         [](ProdutoTeste &p) { p.preco = 0; },
         {},
         false,
         {},
         {{Tipo::Informacao, "Produto não liberado para a venda."}},
         false},
        {"quantidade além da coluna",
         [](ProdutoTeste &) {},
         "100000",
         true,
         {},
         {{Tipo::Informacao, "Qtde. inválida"}},
         false},
        {"embalagem 0 propõe 0",
         [](ProdutoTeste &p) { p.embalagem = 0; },
         {},
         false,
         {},
         {{Tipo::Informacao, "Qtde. Inválida"}},
         false},
    };
    // The cases share one order, so each needs its own product number and code; a repeated product
    // would stop at the duplicate check instead of the guard under test.
    int produto = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ProdutoTeste p;
        p.produto = ++produto;
        p.codigo = QString("G%1").arg(produto);
        c.prepara(p);
        f.produto(p);
        digitaProduto(p.codigo);
        if (!c.qtde.isEmpty()) {
            // Without the exit handler the text 100000 stays in the field, so the add itself has
            // to refuse it. Leaving the field would already have replaced it with 1.
            if (c.semSaida)
                filho<QLineEdit>("aeQtde")->setText(c.qtde);
            else
                digitaQtde(c.qtde);
        }
        // Drops what the look-up or the typing recorded, so that the comparison covers the add
        // alone. The answers are queued after this.
        gravador.limpa();
        for (bool r : c.respostas)
            gravador.responde(r);
        // Rows from accepted cases pile up in the order, so the check is on the growth in this
        // step and not on a fixed count.
        const int antes = itensNoBanco();
        // Calls the handler and not the button's click, which does nothing while the button is
        // disabled.
        form->btnAdicionarClick();
        EXPECT_EQ(gravador.registros(), c.mensagens);
        EXPECT_EQ(itensNoBanco(), antes + (c.adicionado ? 1 : 0));
        EXPECT_EQ(form->itens().rowCount(), itensNoBanco());
    }
}

// A product that is not released is treated as if it did not exist: the typed code is cleared, the
// entry holds product 0 and the add button stays disabled.
TEST_F(ItensTela, ProdutoNaoLiberadoNaoEEncontrado)
{
    ProdutoTeste p;
    p.liberado = "N";
    f.produto(p);
    digitaProduto("P1");
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Produto não encontrado."}}));
    EXPECT_TRUE(filho<QLineEdit>("edProInicial")->text().isEmpty());
    EXPECT_EQ(form->entradaItem()->Produto, 0);
    EXPECT_FALSE(filho<QPushButton>("btnAdicionar")->isEnabled());
}

// Leaving the quantity: the text shown afterwards and the message, if any.
TEST_F(ItensTela, QuantidadeArredondaParaAEmbalagem)
{
    // The package size, the text typed, the text expected after leaving the field, and the
    // message, where empty means none.
    struct Caso {
        QVariant embalagem;
        QString digitado;
        QString mostrado;
        QString mensagem;
    };
    // The remainder decides the direction: 17 leaves 5 and drops to 12, while 18 leaves 6 and
    // rises to 24. 5 would drop to 0 but is held at one package. The dot is a thousands separator,
    // so 1.000 is 83 packages and 4 over, giving 996, and 99.999 gives 8333 packages, 99996. Text
    // that is no number, zero and 100000 go back to 1 with a message. A null package leaves the
    // quantity as typed.
    const QList<Caso> casos = {
        {12, "20", "24", {}},
        {12, "17", "12", {}},
        {12, "18", "24", {}}, // remainder exactly half a package goes up
        {12, "5", "12", {}},
        {12, "1.000", "996", {}},
        {12, "99.999", "99996", {}},
        {12, "abc", "1", "Qtde. inválida"},
        {12, "0", "1", "Qtde. Inválida"},
        {1, "100000", "1", "Qtde. inválida"},
        {QVariant(), "7", "7", {}},
        {1, "7", "7", {}},
    };
    int produto = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString() + " / " + c.embalagem.toString().toStdString());
        ProdutoTeste p;
        p.produto = ++produto;
        p.codigo = QString("Q%1").arg(produto);
        p.embalagem = c.embalagem;
        f.produto(p);
        digitaProduto(p.codigo);
        // Any message from the look-up is dropped here, so only leaving the quantity is judged.
        gravador.limpa();
        digitaQtde(c.digitado);
        EXPECT_EQ(filho<QLineEdit>("aeQtde")->text(), c.mostrado);
        EXPECT_EQ(gravador.textos(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}

TEST_F(ItensTela, ExclusaoPedeConfirmacao)
{
    f.produto(ProdutoTeste{});
    ProdutoTeste outro;
    outro.produto = 2;
    outro.codigo = "P2";
    outro.descricao = "DISCO";
    outro.preco = 50;
    f.produto(outro);
    // Two pieces at 100 and one at 50 make the header total of 250. These calls add by code and
    // quantity without going through the entry fields.
    form->adicionaProduto("P1", 2);
    form->adicionaProduto("P2", 1);
    ASSERT_EQ(itensNoBanco(), 2);
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 250);
    auto *grade = filho<QTableView>("cdGrid1");
    // The current row of the grid decides which item the delete asks about, so it is set before
    // the handler is called.
    grade->setCurrentIndex(form->itens().index(0, 0));
    gravador.limpa();
    gravador.responde(false);
    form->lbCtrlEClick();
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Confirmacao, "Exclui Ítem P1 - PASTILHA"}}));
    EXPECT_EQ(itensNoBanco(), 2);

    // With the same row still current, a yes removes the first item. P2 moves up to row 0 and the
    // total falls to 50.
    gravador.responde(true);
    form->lbCtrlEClick();
    EXPECT_EQ(itensNoBanco(), 1);
    ASSERT_EQ(form->itens().rowCount(), 1);
    EXPECT_EQ(form->itens().item(0).codProduto, "P2");
    EXPECT_EQ(filho<QLabel>("lbQtde")->text(), "1");
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 50);

    // Selected again because the rows changed with the delete. Removing the last item must bring
    // the total to 0 and disable the delete button.
    grade->setCurrentIndex(form->itens().index(0, 0));
    gravador.responde(true);
    form->lbCtrlEClick();
    EXPECT_EQ(itensNoBanco(), 0);
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 0);
    EXPECT_FALSE(filho<QPushButton>("BTExcluirItem")->isEnabled());
}

// A write that fails leaves the order as the database holds it.
TEST_F(ItensTela, GravacaoQueFalhaNaoDeixaNadaPelaMetade)
{
    f.produto(ProdutoTeste{});
    ProdutoTeste outro;
    outro.produto = 2;
    outro.codigo = "P2";
    f.produto(outro);
    f.executa("CREATE EXCEPTION E_ITEM_TESTE 'item recusado pelo teste'");
    // The trigger refuses any insert or delete of product 2 and lets product 1 through. COALESCE
    // picks the product from whichever row exists, since a delete has no NEW row.
    f.executa("CREATE TRIGGER T_ITEM_TESTE FOR PEDIDOS_ITENS BEFORE INSERT OR DELETE AS BEGIN "
              "IF (COALESCE(NEW.PRODUTO, OLD.PRODUTO) = 2) THEN EXCEPTION E_ITEM_TESTE; END");
    form->adicionaProduto("P1", 1);
    ASSERT_EQ(itensNoBanco(), 1);
    gravador.limpa();
    form->adicionaProduto("P2", 3);
    ASSERT_EQ(gravador.registros().size(), 1);
    // The database's own text must reach the user as an error. Count, grid and total then stay at
    // the one item of P1, 100, without the 300 of the refused item.
    EXPECT_EQ(gravador.registros().at(0).tipo, Tipo::Erro);
    EXPECT_TRUE(gravador.registros().at(0).texto.contains("item recusado pelo teste"));
    EXPECT_EQ(itensNoBanco(), 1);
    EXPECT_EQ(form->itens().rowCount(), 1);
    EXPECT_EQ(filho<QLabel>("lbQtde")->text(), "1");
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 100);

    // A delete refused by the database keeps the row on screen too.
    f.executa("DROP TRIGGER T_ITEM_TESTE");
    // With the trigger gone the same add succeeds, which also shows that the earlier failure left
    // nothing behind to block it: 100 plus 300 gives 400.
    form->adicionaProduto("P2", 3);
    ASSERT_EQ(itensNoBanco(), 2);
    // Fires on delete alone, and is created after the add so that the row exists to be refused.
    f.executa("CREATE TRIGGER T_ITEM_TESTE FOR PEDIDOS_ITENS BEFORE DELETE AS BEGIN "
              "IF (OLD.PRODUTO = 2) THEN EXCEPTION E_ITEM_TESTE; END");
    filho<QTableView>("cdGrid1")->setCurrentIndex(form->itens().index(1, 0));
    gravador.limpa();
    gravador.responde(true);
    form->lbCtrlEClick();
    // The first message is the confirmation answered yes, the second the error from the database.
    ASSERT_EQ(gravador.registros().size(), 2);
    EXPECT_EQ(gravador.registros().at(1).tipo, Tipo::Erro);
    EXPECT_EQ(itensNoBanco(), 2);
    EXPECT_EQ(form->itens().rowCount(), 2);
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 400);
}

// The photo name comes from the server: only a bare name, only from the photo folder.
TEST_F(ItensTela, FotoSoDaPastaDeImagens)
{
    auto &g = Globais::instancia();
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(g.xPastaImagem + "foto.png", "PNG"));
    // This file does exist, in the system folder, unlike nenhuma.png. Names with either kind of
    // slash must still end at the fallback picture.
    ASSERT_TRUE(imagem.save(g.xPastaSistema + "fora.png", "PNG"));
    // The format argument decides the content, so this is PNG data under a .jpg name. It is the
    // picture expected when the product's own photo is not used.
    ASSERT_TRUE(imagem.save(g.xPastaSistema + "logoped.jpg", "PNG"));
    struct Caso {
        QString nome;
        QString mostrado;
    };
    const QList<Caso> casos = {
        {"foto.png", g.xPastaImagem + "foto.png"},
        {"../fora.png", g.xPastaSistema + "logoped.jpg"},
        {"..\\fora.png", g.xPastaSistema + "logoped.jpg"},
        {"nenhuma.png", g.xPastaSistema + "logoped.jpg"},
    };
    int produto = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        ProdutoTeste p;
        p.produto = ++produto;
        p.codigo = QString("F%1").arg(produto);
        p.nomeImagem = c.nome;
        f.produto(p);
        digitaProduto(p.codigo);
        // The label keeps the path of the picture it shows in a property, so the choice of file
        // can be checked without comparing pixels.
        EXPECT_EQ(filho<QLabel>("imgProduto")->property("arquivo").toString(), c.mostrado);
    }
}

// Similar products fill their combo in description order; choosing one looks
// it up as if typed.
TEST_F(ItensTela, SimilaresNoCombo)
{
    // S-1 keeps the default description PASTILHA, so the expected order is AA PRIMEIRO, PASTILHA,
    // ZZ ULTIMO, that is S-3, S-1, S-2. The order differs from that of codes and of insertion.
    ProdutoTeste a = daFamilia(1, "S-1", "FAMILIA");
    a.estoque = 0;
    f.produto(a);
    ProdutoTeste b = daFamilia(2, "S-2", "FAMILIA");
    b.descricao = "ZZ ULTIMO";
    f.produto(b);
    ProdutoTeste c = daFamilia(3, "S-3", "FAMILIA");
    c.descricao = "AA PRIMEIRO";
    f.produto(c);
    ProdutoTeste fora = daFamilia(4, "S-4", "FAMILIA");
    // Not released, so it must be absent from the combo although it belongs to the family.
    fora.liberado = "N";
    f.produto(fora);

    digitaProduto("S-1");
    EXPECT_EQ(filho<QLabel>("lbDisponivel")->text(), "Estoque não Disponível");
    auto *similar = filho<QComboBox>("cbSimilar");
    // Every released product of the family whose code is not the family's own.
    ASSERT_EQ(similar->count(), 3);
    EXPECT_EQ(similar->itemText(0), "S-3");
    EXPECT_EQ(similar->itemText(1), "S-1");
    EXPECT_EQ(similar->itemText(2), "S-2");
    EXPECT_EQ(similar->currentText(), "S-3");
    // Changing the combo from code does not emit this signal, which belongs to a choice by the
    // user, so it is emitted by hand.
    emit similar->textActivated("S-2");
    EXPECT_EQ(filho<QLineEdit>("edProInicial")->text(), "S-2");
    EXPECT_EQ(form->entradaItem()->Produto, 2);
    EXPECT_EQ(filho<QComboBox>("cbProInicial")->currentText(), "ZZ ULTIMO");
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
}

// The light-red rows: whole cents, the status, the table the item was priced from.
TEST(ModeloItensCores, PrecoDivergente)
{
    // The product's current price and promotion price, the price stored in the item, the table it
    // came from and whether the row must be red.
    struct Caso {
        QString status;
        double prPreco, prPromocao, preco;
        QString tabela;
        bool vermelho;
    };
    // Table 1 compares with the current price, and only while the order is Digitado: 10.10 against
    // 10.00 is red, 10.09 is not. Table 3 compares with the promotion price, where 0 means none
    // and is red in either status. A table 1 item whose product now has a promotion is red even
    // when Liberado. The last case guards the whole-cent arithmetic: as doubles, 0.30 minus 0.20
    // comes out just under 0.10.
    const QList<Caso> casos = {
        {"Digitado", 10.10, 0, 10.00, "1", true}, // exactly ten cents
        {"Digitado", 10.09, 0, 10.00, "1", false},
        {"Liberado", 10.10, 0, 10.00, "1", false},
        {"Digitado", 10.00, 0, 10.00, "3", true}, // priced at a promotion that ended
        {"Liberado", 10.00, 0, 10.00, "3", true},
        {"Digitado", 20.00, 8.10, 8.00, "3", true},
        {"Digitado", 20.00, 8.05, 8.00, "3", false},
        {"Liberado", 20.00, 8.00, 20.00, "1", true}, // product went on promotion
        {"Digitado", 0.30, 0, 0.20, "1", true},
    };
    ModeloItens modelo;
    QList<LinhaPedido> itens;
    for (const Caso &c : casos) {
        LinhaPedido i;
        i.prPreco = c.prPreco;
        i.prPromocao = c.prPromocao;
        i.preco = c.preco;
        i.tabela = c.tabela;
        itens << i;
    }
    // All rows are loaded at once, so a row's index is also its case's index.
    modelo.carrega(itens);
    for (int i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(i);
        // The status belongs to the whole model and not to a row, so it is set again before each
        // row is checked.
        modelo.defineStatus(casos[i].status);
        EXPECT_EQ(modelo.divergente(i), casos[i].vermelho);
        // A row without a background yields an invalid colour, which never equals the red, so the
        // same comparison serves both outcomes.
        const QColor cor =
            modelo.data(modelo.index(i, ModeloItens::Preco), Qt::BackgroundRole).value<QColor>();
        EXPECT_EQ(cor == corWindows(8421631), casos[i].vermelho);
    }
}

// The real product list hands products to the real order form. An
// out-of-stock product with similar products would make a typed look-up
// close the list; from the list itself the item is added and the list lives on.
TEST_F(ItensTela, ProdutosDaListaDeProdutos)
{
    parDeSimilares();
    QStringList respostas = {"3", "5"};
    // Replaces the quantity prompt: the first call gets 3, the second 5, and after that nothing,
    // as if cancelled. The lambda refers to the local list, so it must be removed before the test
    // returns.
    TConProdutos::definePerguntaQuantidade([&respostas](const QString &, const QString &) {
        return respostas.isEmpty() ? std::nullopt : std::optional<QString>(respostas.takeFirst());
    });
    QPointer<TConProdutos> produtos = new TConProdutos;
    produtos->setAttribute(Qt::WA_DeleteOnClose);
    produtos->setObjectName("ConProdutos");
    produtos->show();
    produtos->findChild<QLineEdit *>("meCodigo")->setText("F-");
    produtos->lbCtrlLClick();
    auto *grade = produtos->findChild<QTableView *>("DBGrid1");
    ASSERT_EQ(produtos->modeloPrincipal()->rowCount(), 2);
    grade->setCurrentIndex(produtos->modeloPrincipal()->index(0, 0));
    // Called twice without selecting a row in between. The first call adds product 1 with 3 and
    // moves the grid on, so the second adds product 2 with 5.
    produtos->AdicionaAoPedido(grade);
    produtos->AdicionaAoPedido(grade);
    // Deferred deletes do not run by themselves here, as no event loop is turning. Flushing them
    // makes a list that had closed itself really disappear, so the null check that follows means
    // something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(produtos.isNull());
    EXPECT_EQ(itensNoBanco(), 2);
    EXPECT_EQ(doItem("QTDE", 1).toDouble(), 3);
    EXPECT_EQ(doItem("QTDE", 2).toDouble(), 5);
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    TConProdutos::definePerguntaQuantidade({});
    delete produtos.data();
}

// A typed product out of stock with similar ones opens the product list on
// its own code, searched.
TEST_F(ItensTela, SemEstoqueComSimilaresAbreAListaNoCodigo)
{
    parDeSimilares();
    // Registers how to create the list, so the order form can open it by name during the look-up.
    registraFormulario("ConProdutos", [](QWidget *dono) -> QWidget * { return new TConProdutos(dono); });
    digitaProduto("F-100");
    // Gives null if no form is open under that name or if it is of another type.
    auto *produtos = dynamic_cast<TConProdutos *>(formularioAberto("ConProdutos"));
    ASSERT_NE(produtos, nullptr);
    EXPECT_EQ(produtos->findChild<QLineEdit *>("meCodigo")->text(), "F-100");
    ASSERT_GE(produtos->modeloPrincipal()->rowCount(), 1);
    EXPECT_EQ(produtos->modeloPrincipal()->linha(0).codProduto, "F-100");
    produtos->close();
    // Lets a pending deletion of the closed list finish before the registration is cleared and the
    // order form is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The registration is not part of the fixture, so it is emptied by hand to keep it from
    // reaching later tests.
    registraFormulario("ConProdutos", {});
}

} // namespace
