/*
 * Checks the re-pricing of order lines at two levels: first the calculation for a single line,
 * then the whole command driven through the order form against a database. The form tests share a
 * fixture that fills a three-product catalogue, opens the form and adds one line for each product.
 * They choose a payment term or call the form's handlers directly, then read the outcome from the
 * stored items, the grid and the header total. Snapshots taken before and after a command show
 * whether the lines changed, and a recorder collects the messages the form raises.
 */
#include "orders/IncAltPedVendas_f.h"
#include "orders/ItensPedido.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoFixture.h"

#include "common/Dinheiro.h"
#include "common/Globais.h"
#include "common/Mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using CalculoPedido::Descontos;
using Mensagens::Registro;
using Mensagens::Tipo;

// ------------------------------------------------------------ one item

TEST(RecalculaItem, Tabela)
{
    // The line starts with values a recalculation must replace: price 90 against the product's
    // 100, and NF discounts of 1 throughout. Anything left over would show up in the comparison.
    // The seventh OS discount is the exception: its 4 belongs to the line and is expected to stay.
    LinhaPedido base;
    base.produtoExiste = true;
    base.preco = 90;
    base.qtde = 10;
    base.tabela = "1";
    base.promocao = "F";
    base.descontos.nf = {1, 1, 1, 1, 1, 1, 1};
    base.descontos.os = {1, 1, 1, 1, 1, 1, 4};
    base.prPreco = 100;
    // The 7 in position 6 appears in no expected result, because that position is taken over by
    // the cash discount, or by 0 where none applies.
    base.descontosProduto = {10, 0, 0, 0, 0, 7, 2};
    base.linha = 1;

    struct Caso {
        const char *nome;
        QString empresa;
        int linha;
        double promocao;
        bool existe;
        double preco;
        QString tabela;
        Descontos descontos;
        qint64 liquidoCentavos;
    };
    const QList<Caso> casos = {
        {"TORVEL, linha comum",
         "TORVEL",
         1,
         0,
         true,
         100,
         "1",
         {{10, 0, 0, 0, 0, 3, 2}, {10, 0, 0, 0, 0, 3, 4}},
         8555},
        {"TORVEL, linha 220",
         "TORVEL",
         220,
         0,
         true,
         100,
         "1",
         {{10, 0, 0, 0, 0, 0, 2}, {10, 0, 0, 0, 0, 0, 4}},
         8820},
        {"TORVEL, linha 806",
         "TORVEL",
         806,
         0,
         true,
         100,
         "1",
         {{10, 0, 0, 0, 0, 0, 2}, {10, 0, 0, 0, 0, 0, 4}},
         8820},
        {"outro distribuidor",
         "DUNAVEL",
         1,
         0,
         true,
         100,
         "1",
         {{10, 0, 0, 0, 0, 0, 2}, {10, 0, 0, 0, 0, 0, 4}},
         8820},
        // A promotion is priced without discounts; position 6 still carries the cash discount.
        {"TORVEL, em promoção",
         "TORVEL",
         1,
         80,
         true,
         80,
         "3",
         {{0, 0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 3, 4}},
         8000},
        {"outro, em promoção",
         "DUNAVEL",
         1,
         80,
         true,
         80,
         "3",
         {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 4}},
         8000},
        {"produto sumiu", "TORVEL", 1, 0, false, 0, {}, {}, 0},
    };
    const auto codigo = CalculoPedido::CodigoFaturamento::le("10000");
    ASSERT_TRUE(codigo);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaPedido item = base;
        item.linha = c.linha;
        item.prPromocao = c.promocao;
        item.produtoExiste = c.existe;
        // The 3 is the cash discount in percent, the same for every case, so the differences come
        // from the distributor, the product line and the promotion.
        const auto r = ItensPedido::RecalculaItem(item, 3, RegrasDistribuidor::de(c.empresa, {}), *codigo);
        // A product that no longer exists gives no result at all, so the remaining expected values
        // of that case are not looked at.
        if (!c.existe) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->preco, c.preco);
        EXPECT_EQ(r->tabela, c.tabela);
        // Table "3" and the promotion flag "T" go together, and the base line starts with "F".
        EXPECT_EQ(r->promocao, c.tabela == "3" ? "T" : "F");
        EXPECT_EQ(r->descontos, c.descontos);
        // Comparing whole cents keeps floating-point remainders such as 85.554 out of the check.
        EXPECT_EQ(Dinheiro::centavos(r->precoLiquido), c.liquidoCentavos);
        EXPECT_EQ(r->qtdeNF, 10);
        EXPECT_EQ(r->qtdeOS, 0);
    }
}

// ------------------------------------------------------------ the form

// A TORVEL order with three kinds of line: a normal product that takes the
// cash discount, a product of line 220 and a product on promotion.
class RecalculoTela : public ::testing::Test {
protected:
    RecalculoTela()
        : f("TORVEL")
    {
    }
    void SetUp() override
    {
        // The order fixture leaves these two tables as they came in the copied file. Clearing them
        // makes the rows below the entire catalogue and the entire list of terms, which the count
        // of two terms relies on.
        f.executa("DELETE FROM PRODUTOS");
        f.executa("DELETE FROM DESCONTOS_AVISTA");
        f.executa("INSERT INTO DESCONTOS_AVISTA (DESCONTO_AVISTA, DESCRICAO, DESCONTO, PRAZO) "
                  "VALUES (1, 'A VISTA', 3.5, 'AV')");
        f.executa("INSERT INTO DESCONTOS_AVISTA (DESCONTO_AVISTA, DESCRICAO, DESCONTO, PRAZO) "
                  "VALUES (2, '30 DIAS', 2, '030')");
        ProdutoTeste normal;
        // Only the first position is set and the other six stay 0. The maxima differ from these
        // discounts in position 6 alone, which is how the maximum-discount test tells the two sets
        // apart.
        normal.descontos = {10};
        normal.maximos = {10, 0, 0, 0, 0, 5};
        normal.descontoAvista = "S";
        f.produto(normal);
        ProdutoTeste protegido;
        protegido.produto = 2;
        protegido.codigo = "P2";
        protegido.preco = 50;
        protegido.linha = 220;
        f.produto(protegido);
        ProdutoTeste promocao;
        promocao.produto = 3;
        promocao.codigo = "P3";
        promocao.preco = 60;
        promocao.promocao = 40;
        f.produto(promocao);
        lista.show();
    }
    // QPointer does not own the form, so it is deleted here, before the members are destroyed and
    // the connections closed. If the form has already deleted itself on closing, the pointer is
    // null and the delete does nothing.
    void TearDown() override { delete form.data(); }

    void abre()
    {
        // This overwrites the pointer, so a form opened earlier must be deleted before calling
        // abre again.
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Such a long interval keeps the autosave out of the way, so the checks see what the
        // called commands wrote.
        form->defineIntervaloGravacaoAutomatica(600000);
        form->show();
    }
    void abreComItens()
    {
        abre();
        form->adicionaProduto("P1", 1);
        form->adicionaProduto("P2", 1);
        form->adicionaProduto("P3", 1);
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(form->itens().rowCount(), 3);
    }
    template <class T>
    T *filho(const char *nome) const
    {
        // A wrong name or widget type gives null, which the callers use without a check, so the
        // names must match those in the form.
        return form->findChild<T *>(QString::fromLatin1(nome));
    }
    void escolhePrazo(const QString &prazo)
    {
        filho<QCheckBox>("chbAVista")->setChecked(true);
        // The drop-down handler runs before findText so that the terms are loaded when the text is
        // looked up. A term that is not found gives index -1, which leaves nothing selected.
        form->painelPagamento()->cbPrazosDropDown();
        auto *cb = filho<QComboBox>("cbPrazos");
        cb->setCurrentIndex(cb->findText(prazo));
        form->painelPagamento()->cbPrazosChange();
    }
    QVariant doItem(const QString &coluna, int produto) { return f.doItem(form->CodigoID, coluna, produto); }
    // Every price and discount of the lines, to compare before and after: as
    // stored, and as the grid holds them.
    static QStringList retratoDe(const QList<LinhaPedido> &itens)
    {
        QStringList linhas;
        for (const LinhaPedido &i : itens)
            linhas << QString("%1 %2 %3 %4 %5 %6")
                          .arg(i.produto)
                          .arg(i.preco)
                          .arg(i.precoLiquido)
                          .arg(i.tabela)
                          .arg(i.descontos.nf[5])
                          .arg(i.descontos.nf[0]);
        return linhas;
    }
    // Reads the items from the database again, while retratoDaGrade takes what the form holds in
    // memory. Comparing the two shows whether the grid followed the write.
    QStringList retrato() { return retratoDe(ItensPedido::le(form->CodigoID)); }
    QStringList retratoDaGrade() { return retratoDe(form->itens().itens()); }
    double totalNoCabecalho() { return f.totalNoCabecalho(form->CodigoID); }

    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    QPointer<TIncAltPedVendas> form;
};

TEST_F(RecalculoTela, PrazoAVistaRecalculaTodosOsItens)
{
    abreComItens();
    escolhePrazo("AV");
    EXPECT_TRUE(gravador.registros().isEmpty()) << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(filho<QComboBox>("cbPrazos")->count(), 2);
    EXPECT_EQ(filho<QLabel>("lbDesconto")->text(), "3,50% Desconto");
    EXPECT_EQ(filho<QLineEdit>("edPrazo1")->text(), "0");
    EXPECT_EQ(filho<QLineEdit>("edNParcelas")->text(), "1");
    EXPECT_DOUBLE_EQ(form->painelPagamento()->xDesconto, 3.5);
    EXPECT_DOUBLE_EQ(doItem("DESCONTO09", 1).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(doItem("DESCONTO12", 1).toDouble(), 3.5);
    // P1 costs 100 less 10%, so 90, and the 3.5% for cash gives 90 x 0.965 = 86.85.
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 1).toDouble(), 86.85);
    EXPECT_DOUBLE_EQ(doItem("DESCONTO09", 2).toDouble(), 0); // line 220
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 2).toDouble(), 50);
    EXPECT_DOUBLE_EQ(doItem("PRECO", 3).toDouble(), 40);
    EXPECT_EQ(doItem("TABELA", 3).toString().trimmed(), "3");
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 3).toDouble(), 40);
    // 86.85 + 50 + 40, because the protected line and the promotion keep their prices.
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 176.85);
    EXPECT_EQ(retratoDaGrade(), retrato());
    EXPECT_EQ(filho<QLabel>("lbTotalGeral")->text(), "176,85");

    // The second term replaces the first and is not added to it: 90 x 0.98 = 88.20.
    escolhePrazo("030");
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 1).toDouble(), 88.2);
    EXPECT_EQ(filho<QLineEdit>("edPrazo1")->text(), "30");

    // Unticking takes the cash discount off every item again.
    filho<QCheckBox>("chbAVista")->setChecked(false);
    EXPECT_DOUBLE_EQ(form->painelPagamento()->xDesconto, 0);
    EXPECT_DOUBLE_EQ(doItem("DESCONTO09", 1).toDouble(), 0);
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 1).toDouble(), 90);
    // P1 returns to 90, and 90 + 50 + 40 = 180.
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 180);
    EXPECT_TRUE(filho<QLineEdit>("edNParcelas")->isEnabled()); // TORVEL edits its instalments
}

TEST_F(RecalculoTela, FalhaNoMeioDeixaTudoComoEstava)
{
    abreComItens();
    // Raises the catalogue prices so that a re-pricing would really alter the lines. With equal
    // prices the snapshots would match even if a partial write had stayed.
    f.executa("UPDATE PRODUTOS SET PRECO = PRECO + 1");
    const QStringList antes = retrato();
    const double totalAntes = totalNoCabecalho();
    f.executa("CREATE EXCEPTION E_RECALCULO 'recalculo recusado'");
    f.executa("CREATE GENERATOR G_RECALCULO");
    // The generator counts item updates: the first returns 1 and passes, the second returns 2 and
    // raises the exception. The command therefore fails with one line already updated, and that
    // update has to be rolled back too. Firebird generators are not reset by a rollback.
    f.executa("CREATE TRIGGER T_RECALCULO FOR PEDIDOS_ITENS BEFORE UPDATE AS BEGIN "
              "IF (GEN_ID(G_RECALCULO, 1) = 2) THEN EXCEPTION E_RECALCULO; END");
    form->btAtuPreClick();
    ASSERT_EQ(gravador.registros().size(), 1) << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(gravador.registros().at(0).tipo, Tipo::Erro);
    EXPECT_TRUE(gravador.registros().at(0).texto.contains("recalculo recusado"));
    EXPECT_EQ(retrato(), antes);
    // The grid must also still show the old values, not the prices worked out before the failure.
    EXPECT_EQ(retratoDaGrade(), antes);
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), totalAntes);
    EXPECT_FALSE(filho<QWidget>("pbAcertaPreco")->isVisible());

    // Without the failure the same command re-prices and saves.
    f.executa("DROP TRIGGER T_RECALCULO");
    gravador.limpa();
    form->btAtuPreClick();
    // Finds the order through the highest key in the item table, so this read does not depend on
    // the form still existing after the save. The 101 is the original 100 plus the raise.
    EXPECT_DOUBLE_EQ(f.valor("SELECT PRECO FROM PEDIDOS_ITENS WHERE PRODUTO = 1 AND PEDIDO = "
                             "(SELECT MAX(PEDIDO) FROM PEDIDOS_ITENS)")
                         .toDouble(),
                     101);
}

// Items whose product row is gone keep their price; other items are re-priced.
TEST_F(RecalculoTela, ProdutoQueSumiuFicaComoEstava)
{
    abreComItens();
    f.executa("UPDATE PRODUTOS SET PRECO = 70 WHERE PRODUTO = 2");
    f.executa("DELETE FROM PRODUTOS WHERE PRODUTO = 1");
    // Reloads the lines so that the form notices the missing product before the term is chosen.
    form->recarregaItens();
    escolhePrazo("AV");
    EXPECT_DOUBLE_EQ(doItem("PRECO", 1).toDouble(), 100);
    // The net price stays at 90. Had the 3.5% been applied, it would be 86.85.
    EXPECT_DOUBLE_EQ(doItem("PRECO_LIQUIDO", 1).toDouble(), 90);
    EXPECT_DOUBLE_EQ(doItem("PRECO", 2).toDouble(), 70);
}

// Statuses that do not allow writing items: a sent order keeps its items when
// a term is chosen; "Atualizar Preços" acts only on a typed order.
TEST_F(RecalculoTela, SoPedidoDigitadoOuLiberadoEscreveItens)
{
    // Both statuses refuse the price update command, but only "Liberado" lets a chosen term
    // rewrite the items.
    for (const QString status : {"Enviado", "Liberado"}) {
        SCOPED_TRACE(status.toStdString());
        abreComItens();
        const qint64 id = form->CodigoID;
        delete form.data();
        f.executa("UPDATE PEDIDOS SET STATUS = :S WHERE PEDIDO = :P", {{"S", status}, {"P", id}});
        // The catalogue now differs from the stored lines, so a write that should not happen would
        // be visible in the snapshot.
        f.executa("UPDATE PRODUTOS SET PRECO = PRECO + 5");
        lista.a.incAlt = "Alt";
        lista.a.codigoId = id;
        abre();
        ASSERT_EQ(form->CodigoID, id);
        const QStringList antes = retrato();
        gravador.limpa();
        form->btAtuPreClick();
        EXPECT_EQ(retrato(), antes);
        escolhePrazo("AV");
        if (status == "Enviado")
            EXPECT_EQ(retrato(), antes);
        else
            EXPECT_NE(retrato(), antes);
        delete form.data();
        // Puts the list back in the mode of the first pass, so that the next status starts from
        // the same point.
        lista.a.incAlt = "Inc";
        f.executa("DELETE FROM PEDIDOS_ITENS");
    }
}

TEST_F(RecalculoTela, ParcelasEPrazos)
{
    abre();
    auto *parcelas = filho<QLineEdit>("edNParcelas");
    struct Caso {
        QString digitado;
        QString fica;
        QString mensagem;
    };
    // Whole numbers outside 1 to 12 move to the nearest limit, so 13 becomes 12 and 0 becomes 1.
    // Text that is not a whole number falls back to 1 with a different message.
    const QList<Caso> casos = {
        {"3", "3", {}},
        {"13", "12", "Pagamento mínimo 1 e no máximo até 12 parcelas"},
        {"0", "1", "Pagamento mínimo 1 e no máximo até 12 parcelas"},
        {"1,5", "1", "No. Parcelas inválida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        gravador.limpa();
        parcelas->setText(c.digitado);
        form->painelPagamento()->edNParcelasExit();
        EXPECT_EQ(parcelas->text(), c.fica);
        EXPECT_EQ(gravador.textos(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
    // Setting the text is enough to show the matching term fields, without the exit handler: three
    // instalments show edPrazo3 but not edPrazo4.
    parcelas->setText("3");
    EXPECT_TRUE(filho<QLineEdit>("edPrazo3")->isVisibleTo(form));
    EXPECT_TRUE(filho<QLineEdit>("edPrazo3")->isEnabled());
    EXPECT_FALSE(filho<QLineEdit>("edPrazo4")->isVisibleTo(form));
    auto *prazo2 = filho<QLineEdit>("edPrazo2");
    gravador.limpa();
    prazo2->setText("1,5");
    form->painelPagamento()->edPrazoExit(prazo2);
    EXPECT_EQ(prazo2->text(), "0");
    EXPECT_EQ(gravador.textos(), QStringList{"Prazo inválido"});
    parcelas->clear();
    // An emptied field goes back to 1 at once, again without the exit handler.
    EXPECT_EQ(parcelas->text(), "1");
}

// Ctrl+D: the next look-up loads the maxima instead of the standard discounts.
TEST_F(RecalculoTela, DescontoMaximoAutomatico)
{
    abre();
    EXPECT_TRUE(filho<QLabel>("lbPainel1")->text().isEmpty());
    // The switch is set before the product is added, because it affects the look-up that fills in
    // the discounts.
    form->alternaDescontoMaximo();
    EXPECT_EQ(filho<QLabel>("lbPainel1")->text(), "Desconto Máximo");
    form->adicionaProduto("P1", 1);
    EXPECT_DOUBLE_EQ(doItem("DESCONTO01", 1).toDouble(), 10);
    // This is the check that tells the sets apart: position 6 is 5 among the maxima and 0 among
    // the standard discounts, while position 1 is 10 in both.
    EXPECT_DOUBLE_EQ(doItem("DESCONTO09", 1).toDouble(), 5);
    form->alternaDescontoMaximo();
    EXPECT_TRUE(filho<QLabel>("lbPainel1")->text().isEmpty());
}

} // namespace
