/*
 * Pins the rules that decide what an order may do, using plain values and no form. A table of
 * statuses runs through permissoes, one row for each test instance. The save conditions start from
 * a complete set that each case then breaks in one place. The last tests fix which document type
 * wins when two could apply, and how codes are padded. The tests share no state, so they can run
 * in any order.
 */
#include "orders/RegrasPedido.h"
#include "orders/NumeracaoPedido.h"

#include <gtest/gtest.h>

namespace {

using RegrasPedido::Permissoes;

// The rows below fill this by position, so the field order must match their columns: two swapped
// bools would still compile and only show up as wrong expectations.
struct CasoStatus {
    const char *status;
    bool salvar, incluir, excluir, dialogo, fechamento, ativar;
};

// gtest finds this by argument-dependent lookup and shows the status in the parameter's
// description instead of the raw bytes of the struct.
void PrintTo(const CasoStatus &c, std::ostream *os)
{
    *os << c.status;
}

class StatusPedido : public ::testing::TestWithParam<CasoStatus> {};

TEST_P(StatusPedido, OQueCadaStatusPermite)
{
    const CasoStatus &c = GetParam();
    const Permissoes p = RegrasPedido::permissoes(QString::fromUtf8(c.status));
    EXPECT_EQ(p.salvar, c.salvar);
    EXPECT_EQ(p.incluirItem, c.incluir);
    EXPECT_EQ(p.excluirItem, c.excluir);
    EXPECT_EQ(p.dialogoGrava, c.dialogo);
    EXPECT_EQ(p.fechamentoGrava, c.fechamento);
    EXPECT_EQ(p.ativar, c.ativar);
    // These last expectations come from the status itself rather than from table columns, since
    // each one singles out one status. Faturado, for example, has salvar false and yet keeps an
    // editable header.
    EXPECT_EQ(p.atualizaPrecos, QString(c.status) == "Digitado");
    // Only a sent order is never written back: it takes no typing and says why.
    EXPECT_EQ(p.cabecalhoEditavel, QString(c.status) != "Enviado");
    EXPECT_EQ(p.avisaEnviado, QString(c.status) == "Enviado");
}

INSTANTIATE_TEST_SUITE_P(Tabela, StatusPedido,
                         ::testing::Values(
                             //          status       salva  inclui exclui dialogo fecha  ativar
                             CasoStatus{"Digitado", true, true, true, true, true, false},
                             CasoStatus{"Liberado", true, true, true, true, true, false},
                             CasoStatus{"Aprovado", true, false, true, true, true, false},
                             CasoStatus{"Enviado", false, false, false, false, false, false},
                             CasoStatus{"Faturado", false, true, true, true, true, false},
                             CasoStatus{"Cancelado", false, true, true, true, true, true}));

RegrasPedido::CondicoesSalvar completo()
{
    RegrasPedido::CondicoesSalvar c;
    c.status = "Digitado";
    c.pedido = 3;
    c.itens = 1;
    c.codigo = "15";
    c.cliente = "AUTO PECAS";
    c.emissao = "04/05/2026";
    c.codFaturamento = "10000";
    c.frete = "CIF";
    return c;
}

TEST(SalvarHabilitado, CadaCondicaoFalhandoSozinhaDesabilita)
{
    // Without this check the cases prove nothing: if the complete set were already refused, every
    // altered copy would be refused too.
    EXPECT_TRUE(RegrasPedido::salvarHabilitado(completo()));
    // Blank covers more than the empty string: spaces alone disable saving, and so does an emissao
    // holding just the two slashes of an unfilled date.
    const std::vector<std::pair<const char *, std::function<void(RegrasPedido::CondicoesSalvar &)>>> casos = {
        {"faturado", [](auto &c) { c.status = "Faturado"; }},
        {"cancelado", [](auto &c) { c.status = "Cancelado"; }},
        {"enviado", [](auto &c) { c.status = "Enviado"; }},
        {"sem linha do pedido", [](auto &c) { c.pedido = 0; }},
        {"sem itens", [](auto &c) { c.itens = 0; }},
        {"codigo em branco", [](auto &c) { c.codigo = "  "; }},
        {"cliente em branco", [](auto &c) { c.cliente = " "; }},
        {"emissao vazia", [](auto &c) { c.emissao = "  /  /    "; }},
        {"codigo de faturamento vazio", [](auto &c) { c.codFaturamento = ""; }},
        {"frete em branco", [](auto &c) { c.frete = " "; }},
    };
    for (const auto &[nome, muda] : casos) {
        // A fresh copy each time, so that one case's damage does not carry over into the next.
        auto c = completo();
        muda(c);
        EXPECT_FALSE(RegrasPedido::salvarHabilitado(c)) << nome;
    }
}

TEST(TipoDocumento, ComplementoAntesDeCotacao)
{
    EXPECT_EQ(RegrasPedido::tipoDocumento(true, true), "Complemento");
    EXPECT_EQ(RegrasPedido::tipoDocumento(false, true), "Cotação");
    EXPECT_EQ(RegrasPedido::tipoDocumento(false, false), "Pedido");
}

TEST(FormataCodigo, SoNumerosRecebemAMascara)
{
    // The mask's length gives the width: "15" under six zeros gains four of them, and " 7 " loses
    // its spaces before it becomes "007". A code with a letter, an empty mask or an empty code
    // adds no zeros.
    EXPECT_EQ(NumeracaoPedido::formataCodigo("15", "000000"), "000015");
    EXPECT_EQ(NumeracaoPedido::formataCodigo(" 7 ", "000"), "007");
    EXPECT_EQ(NumeracaoPedido::formataCodigo("A-15", "000000"), "A-15");
    EXPECT_EQ(NumeracaoPedido::formataCodigo("15", ""), "15");
    EXPECT_EQ(NumeracaoPedido::formataCodigo("", "000"), "");
}

} // namespace
