/*
 * Checks how product lines given as text (code, then quantity) become items of a sales order,
 * first in the order form and then through the command-line task that turns one file into an
 * order. The form tests share a catalogue whose products are numbered in creation order, a text
 * with one line per outcome and the report expected for it. Expected strings are compared exactly,
 * so a changed capital or full stop fails a test. Text goes through parsing, judging of single
 * lines and storing, and the tests look at the results in the database as well as in the returned
 * result or recorded messages.
 */
#include "orders/ImportaItens.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/ItensPedido.h"
#include "orders/ListaPedidosTeste.h"
#include "orders/PedidoArquivo.h"
#include "orders/PedidoFixture.h"

#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Instalacao.h"
#include "shell/LinhaComando.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

TEST(ImportaItensLinhas, SeparadoresDePlanilha)
{
    const auto linhas = ImportaItens::le("P1;10\r\n\r\nP2\t1.000\n  \nP3;\nP4\n\"P5\";\"2,0\"\nP6;3;;\n");
    struct Esperada {
        // Counted from 1 in the source text, blank lines included, so that a report can point the
        // user to the right row.
        int numero;
        QString codigo, qtde;
    };
    const QList<Esperada> esperadas = {{1, "P1", "10"}, {3, "P2", "1.000"}, {5, "P3", ""},
                                       {6, "P4", ""},   {7, "P5", "2,0"},   {8, "P6", "3"}};
    // Must stop the test when the sizes differ, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(linhas.size(), esperadas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(linhas[i].numero, esperadas[i].numero);
        EXPECT_EQ(linhas[i].codigo, esperadas[i].codigo);
        EXPECT_EQ(linhas[i].qtde, esperadas[i].qtde);
    }
}

// A catalogue with one product per reason a line can be refused.
void catalogo(PedidoFixture &f)
{
    // Existing products go first so that the numbers handed out below start from 1 without
    // clashing. They follow the order of the calls: A is 1, JA is 5, B is 7 and C is 8. Tests and
    // the T_COLA trigger refer to these numbers directly, so a new product belongs at the end.
    f.executa("DELETE FROM PRODUTOS");
    int n = 0;
    // The callback runs after the number, code and description are set and before the product is
    // stored, so each call states just what differs from the ProdutoTeste defaults.
    const auto produto = [&f, &n](const QString &codigo, const std::function<void(ProdutoTeste &)> &ajusta) {
        ProdutoTeste p;
        p.produto = ++n;
        p.codigo = codigo;
        p.descricao = "PRODUTO " + codigo;
        ajusta(p);
        f.produto(p);
    };
    produto("A", [](ProdutoTeste &p) { p.embalagem = 12; });
    produto("SEMESTOQUE", [](ProdutoTeste &p) {
        p.status = "F";
        p.estoque = 0;
    });
    produto("FORA", [](ProdutoTeste &p) { p.status = "F"; });
    // A discount of 20 against a maximum of 10 makes the line refusable for its discount alone.
    produto("DESC", [](ProdutoTeste &p) {
        p.descontos = {20};
        p.maximos = {10};
    });
    produto("JA", [](ProdutoTeste &) {});
    produto("ZERO", [](ProdutoTeste &p) { p.preco = 0; });
    produto("B", [](ProdutoTeste &p) { p.preco = 10; });
    produto("C", [](ProdutoTeste &p) { p.preco = 1; });
    // A product not released is reported as not found, with the same words as the unknown code XX.
    produto("BLOQ", [](ProdutoTeste &p) { p.liberado = "N"; });
}

const QString kTexto = "A;20\n"
                       "A;5\n"
                       "XX;1\n"
                       "SEMESTOQUE;1\n"
                       "FORA;1\n"
                       "DESC;1\n"
                       "JA;1\n"
                       "ZERO;1\n"
                       "B;abc\n"
                       "B;0\n"
                       "B\t2,0\n"
                       "C;1.000\n"
                       "BLOQ;1\n";

const QString kRelatorio =
    "Ítens adicionados: 3\n"
    "\n"
    "Não adicionados:\n"
    "Linha 2 (A): Produto já Adicionado\n"
    "Linha 3 (XX): Produto não encontrado.\n"
    "Linha 4 (SEMESTOQUE): Produto fora de linha e sem estoque. Produto não liberado para a venda\n"
    "Linha 5 (FORA): Produto fora de linha.\n"
    "Linha 6 (DESC): Desconto maior que o permitido\n"
    "Linha 7 (JA): Produto já Adicionado\n"
    "Linha 8 (ZERO): Produto não liberado para a venda.\n"
    "Linha 9 (B): Qtde. inválida\n"
    "Linha 10 (B): Qtde. Inválida\n"
    "Linha 13 (BLOQ): Produto não encontrado.\n"
    "\n"
    "Quantidades ajustadas à embalagem:\n"
    "Linha 1 (A): Qtde. 20 passou a 24 (embalagem)";

// Opens a new order that already holds one unit of JA, so item counts in these tests start from 1
// and the total from 100.
class ColaItens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue has to be in place before the form adds JA below.
        catalogo(f);
        lista.show();
        form = new TIncAltPedVendas;
        form->setAttribute(Qt::WA_DeleteOnClose);
        // An interval this long keeps the automatic save from stepping in while a test runs.
        form->defineIntervaloGravacaoAutomatica(600000);
        form->show();
        form->adicionaProduto("JA", 1);
        ASSERT_EQ(form->Item, 1);
        // Drops whatever opening the form and adding JA recorded, so that tests can compare the
        // full list of messages.
        gravador.limpa();
    }
    // The QPointer turns null if the form was already freed by closing, and deleting null does
    // nothing. The form goes here, before the fixture members it works with are destroyed.
    void TearDown() override { delete form.data(); }
    int itensNoBanco() { return f.itensNoBanco(form->CodigoID); }
    double totalNoCabecalho() { return f.totalNoCabecalho(form->CodigoID); }

    PedidoFixture f;
    Mensagens::Gravador gravador;
    ListaPedidosTeste lista;
    QPointer<TIncAltPedVendas> form;
};

TEST_F(ColaItens, CadaLinhaPeloMesmoCaminhoDoDigitado)
{
    QGuiApplication::clipboard()->setText(kTexto);
    form->colaItens();
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, kRelatorio}}));
    // JA from SetUp plus the three accepted lines.
    EXPECT_EQ(itensNoBanco(), 4);
    EXPECT_EQ(form->Item, 4);
    EXPECT_DOUBLE_EQ(
        f.valor("SELECT QTDE FROM PEDIDOS_ITENS WHERE PEDIDO = :P AND PRODUTO = 1", {{"P", form->CodigoID}})
            .toDouble(),
        24);
    // Product 8 is C: the text 1.000 is one thousand, not one.
    EXPECT_DOUBLE_EQ(
        f.valor("SELECT QTDE FROM PEDIDOS_ITENS WHERE PEDIDO = :P AND PRODUTO = 8", {{"P", form->CodigoID}})
            .toDouble(),
        1000);
    // JA 100 + A 24 × 100 + B 2 × 10 + C 1000 × 1
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 100 + 2400 + 20 + 1000);
}

// Each line is judged on its own: a code longer than any product code is an
// unknown product (not an error of the whole paste), and a quantity with
// decimals where quantities are whole is reported as changed.
TEST_F(ColaItens, CodigoLongoEQuantidadeComDecimais)
{
    const QString longo = "ABCDEFGHIJKLMNOPQRSTU"; // 21 characters
    // B's 1.000,5 is 1000.5 and rounds up to 1001. A's 1,5 is first rounded to 2 and then raised
    // to the package of 12, and it is reported under packages only. C's 2,0 is already whole, so
    // it is not reported.
    const auto r = form->importaTexto(longo + ";1\nB;1.000,5\nC\t2,0\nA;1,5\n", false);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(ImportaItens::relatorio(*r), "Ítens adicionados: 3\n"
                                           "\n"
                                           "Não adicionados:\n"
                                           "Linha 1 (ABCDEFGHIJKLMNOPQRSTU): Produto não encontrado.\n"
                                           "\n"
                                           "Quantidades ajustadas à embalagem:\n"
                                           "Linha 4 (A): Qtde. 2 passou a 12 (embalagem)\n"
                                           "\n"
                                           "Quantidades arredondadas (sem casas decimais):\n"
                                           "Linha 2 (B): Qtde. 1.000,5 passou a 1.001 (sem casas decimais)");
    EXPECT_EQ(itensNoBanco(), 4);
    EXPECT_DOUBLE_EQ(
        f.valor("SELECT QTDE FROM PEDIDOS_ITENS WHERE PEDIDO = :P AND PRODUTO = 7", {{"P", form->CodigoID}})
            .toDouble(),
        1001);
}

// A product typed (or handed in by the product list) and the same product
// pasted are one path: the same stored line, and a refused product refused
// in the same words. Only the discontinued product with stock differs by
// design: typed, it asks; brought in, it is refused.
TEST_F(ColaItens, DigitadoEColadoSaoUmCaminho)
{
    struct Caso {
        QString codigo;
        double qtde;
        QString recusa; // empty: stored
    };
    const QList<Caso> casos = {
        {"A", 20, {}},
        {"B", 2, {}},
        {"C", 1000, {}},
        {"PROMO", 3, {}},
        {"SEMESTOQUE", 1, "Produto fora de linha e sem estoque. Produto não liberado para a venda"},
        {"DESC", 1, "Desconto maior que o permitido"},
        {"ZERO", 1, "Produto não liberado para a venda."},
    };
    // Gives the comparison a line with a promotional price and two discounts within their
    // maximums. Number 50 stays clear of the catalogue's 1 to 9.
    ProdutoTeste promo;
    promo.produto = 50;
    promo.codigo = "PROMO";
    promo.preco = 30;
    promo.promocao = 25;
    promo.descontos = {5, 2};
    promo.maximos = {10, 10};
    f.produto(promo);

    // Reads the line back from storage instead of from the form, and returns nullopt when the
    // product was not stored.
    const auto linhaGravada = [this](qint64 pedido, const QString &codigo) -> std::optional<LinhaPedido> {
        for (const LinhaPedido &l : ItensPedido::le(pedido))
            if (l.codProduto == codigo)
                return l;
        return std::nullopt;
    };
    // A second order, open beside the first, so that both paths can receive the same product
    // without tripping over the duplicate rule.
    QPointer<TIncAltPedVendas> colado = new TIncAltPedVendas;
    colado->setAttribute(Qt::WA_DeleteOnClose);
    colado->defineIntervaloGravacaoAutomatica(600000);
    colado->show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        gravador.limpa();
        form->adicionaProduto(c.codigo, c.qtde);
        const auto digitado = linhaGravada(form->CodigoID, c.codigo);
        // QString::number writes 1000 as plain digits but would turn 1000000 into 1e+06, and it
        // writes fractions with a point, which the import takes for a thousands separator in
        // 1.000. Keep the quantities of the cases whole and small.
        const auto r = colado->importaTexto(c.codigo + ";" + QString::number(c.qtde), false);
        ASSERT_TRUE(r.has_value());
        const auto pasted = linhaGravada(colado->CodigoID, c.codigo);
        if (!c.recusa.isEmpty()) {
            EXPECT_FALSE(digitado.has_value());
            EXPECT_FALSE(pasted.has_value());
            // The single message comes from the typed path. Called with false, the import shows
            // nothing and hands its refusal back in the result, checked next.
            EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, c.recusa}}));
            ASSERT_EQ(r->recusas.size(), 1);
            EXPECT_EQ(r->recusas.first().motivo, c.recusa);
            continue;
        }
        ASSERT_TRUE(digitado.has_value());
        ASSERT_TRUE(pasted.has_value());
        EXPECT_EQ(pasted->preco, digitado->preco);
        EXPECT_EQ(pasted->precoLiquido, digitado->precoLiquido);
        EXPECT_EQ(pasted->qtde, digitado->qtde);
        EXPECT_EQ(pasted->unidade, digitado->unidade);
        EXPECT_EQ(pasted->tabela, digitado->tabela);
        EXPECT_EQ(pasted->promocao, digitado->promocao);
        EXPECT_EQ(pasted->descontoAvista, digitado->descontoAvista);
        EXPECT_EQ(pasted->descontos.nf, digitado->descontos.nf);
        EXPECT_EQ(pasted->descontos.os, digitado->descontos.os);
        EXPECT_EQ(pasted->maximos, digitado->maximos);
        EXPECT_EQ(pasted->precoNF, digitado->precoNF);
        EXPECT_EQ(pasted->qtdeNF, digitado->qtdeNF);
        EXPECT_EQ(pasted->precoOS, digitado->precoOS);
        EXPECT_EQ(pasted->qtdeOS, digitado->qtdeOS);
    }
    // The package rounds both the same way: 20 of a 12-package is 24.
    EXPECT_EQ(linhaGravada(colado->CodigoID, "A")->qtde, 24);
    delete colado.data();
}

TEST_F(ColaItens, UmaFalhaNaoGravaNenhumaLinha)
{
    f.executa("CREATE EXCEPTION E_COLA 'linha recusada'");
    f.executa("CREATE TRIGGER T_COLA FOR PEDIDOS_ITENS BEFORE INSERT AS BEGIN "
              "IF (NEW.PRODUTO = 8) THEN EXCEPTION E_COLA; END");
    EXPECT_FALSE(form->importaTexto(kTexto, true).has_value());
    ASSERT_EQ(gravador.registros().size(), 1);
    EXPECT_EQ(gravador.registros().at(0).tipo, Tipo::Erro);
    EXPECT_EQ(itensNoBanco(), 1);
    EXPECT_EQ(form->itens().rowCount(), 1);
    EXPECT_DOUBLE_EQ(totalNoCabecalho(), 100);
}

TEST_F(ColaItens, ArquivoCsv)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath("itens.csv"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes in as many hex digits as follow, and the B
    // of the first code is one. The three bytes are the UTF-8 byte order mark, which must not end
    // up as part of that code.
    arquivo.write("\xEF\xBB\xBF"
                  "B;3\r\nC;2\r\n");
    // Closing flushes the buffered bytes, so the reader below finds the whole file.
    arquivo.close();
    QString erro;
    const auto texto = ImportaItens::leArquivo(arquivo.fileName(), &erro);
    ASSERT_TRUE(texto.has_value()) << erro.toStdString();
    const auto r = form->importaTexto(*texto, false);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->aceitos.size(), 2);
    EXPECT_TRUE(r->recusas.isEmpty());
    EXPECT_EQ(itensNoBanco(), 3);
    EXPECT_FALSE(ImportaItens::leArquivo(pasta.filePath("nao-existe.csv"), &erro).has_value());
    EXPECT_TRUE(erro.contains("nao-existe.csv"));
}

// ------------------------------------------------------- Cliente --pedido

TEST(LinhaComandoPedido, UmArquivo)
{
    // The task takes exactly one file: none or two make the command line invalid.
    const auto l = LinhaComando::analisa({"--pedido", "lista.csv"});
    EXPECT_EQ(l.tarefa, LinhaComando::Tarefa::Pedido);
    EXPECT_EQ(l.valores, QStringList{"lista.csv"});
    EXPECT_EQ(LinhaComando::analisa({"--pedido"}).tarefa, LinhaComando::Tarefa::Invalida);
    EXPECT_EQ(LinhaComando::analisa({"--pedido", "a", "b"}).tarefa, LinhaComando::Tarefa::Invalida);
    EXPECT_TRUE(LinhaComando::uso().contains("--pedido ARQUIVO"));
}

// Runs the file task against a prepared installation with a local database and a server one,
// collecting what it prints to its two outputs.
class PedidoPorArquivo : public ::testing::Test {
protected:
    PedidoPorArquivo()
        : inst(true)
    {
    }
    void SetUp() override
    {
        inst.local("UPDATE PARAMETROS SET EMPRESA_NOME = 'DUNAVEL', CEP = '17030', DESC_MAX = 'N'");
        inst.local("DELETE FROM CLIENTES");
        inst.local("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, UF, MODFRETE) "
                   "VALUES (7, '000077', 'AUTO PECAS MODELO LTDA', 'SP', 1)");
        inst.local("DELETE FROM REPRESENTANTES");
        inst.local("INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) "
                   "VALUES (5, '005', 'JOAO REPRESENTANTE')");
        inst.local("DELETE FROM PRODUTOS");
        // Both products get the same price locally and on the server. A difference changes the
        // exit code, as the price test below shows.
        for (const auto &[produto, codigo, preco] :
             QList<std::tuple<int, QString, double>>{{1, "F-1", 10}, {2, "F-2", 20}}) {
            inst.local("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO, EMBALAGEM, "
                       "LIBERADO, STATUS, ESTOQUE) VALUES (:P, :C, 'FILTRO', :Preco, 0, 1, 'S', 'A', 10)",
                       {{"P", produto}, {"C", codigo}, {"Preco", preco}});
            inst.noServidor("INSERT INTO CADPRO (PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3) "
                            "VALUES (:C, 'FILTRO', :Preco, 0)",
                            {{"C", codigo}, {"Preco", preco}});
        }
    }
    // The mode lives outside the fixture, so it is switched back off to keep it from reaching
    // later tests.
    void TearDown() override { Mensagens::defineModoNaoInterativo(false); }

    // Each call overwrites the same file, so a test can have one content at a time. The QFile
    // closes and flushes when the function returns, before the task reads the path.
    QString arquivo(const QByteArray &conteudo)
    {
        const QString caminho = inst.pasta() + "/reposicao.csv";
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
        return caminho;
    }
    // Returns the task's exit code. The lists are emptied first, so they describe the latest run
    // alone.
    int executa(const QStringList &args)
    {
        saida.clear();
        erros.clear();
        return PedidoArquivo::executa(
            args, inst.pasta(), inst.plataforma(), [this](const QString &t) { saida << t; },
            [this](const QString &t) { erros << t; });
    }
    int pedidos() const { return inst.valorLocal("SELECT COUNT(*) FROM PEDIDOS").toInt(); }

    Instalacao inst;
    Mensagens::Gravador gravador;
    QStringList saida;
    QStringList erros;
};

// Code 2 covers a wrong number of arguments and a file that cannot be read, and no order is
// created.
TEST_F(PedidoPorArquivo, ArgumentosInvalidosSaemComDois)
{
    EXPECT_EQ(executa({}), 2);
    EXPECT_EQ(executa({"a", "b"}), 2);
    EXPECT_EQ(executa({inst.pasta() + "/nao-existe.csv"}), 2);
    EXPECT_TRUE(erros.value(0).contains("nao-existe.csv"));
    EXPECT_EQ(pedidos(), 0);
}

TEST_F(PedidoPorArquivo, FazESalvaOPedido)
{
    // A refused line does not spoil the exit code as long as others are accepted; it is told on
    // the error output, and the standard one carries just the order's code.
    EXPECT_EQ(executa({arquivo("F-1;3\nXX;1\nF-2\t2\n")}), 0) << gravador.textos().join(" | ").toStdString();
    ASSERT_EQ(saida.size(), 1);
    EXPECT_EQ(erros, QStringList{"Linha 2 (XX): Produto não encontrado."});
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(inst.valorLocal("SELECT COD_PEDIDO FROM PEDIDOS").toString(), saida.at(0));
    EXPECT_EQ(inst.valorLocal("SELECT STATUS FROM PEDIDOS").toString(), "Digitado");
    EXPECT_EQ(inst.valorLocal("SELECT TIPO_PEDIDO FROM PEDIDOS").toString(), "V");
    EXPECT_EQ(inst.valorLocal("SELECT CEP FROM PEDIDOS").toString(), "17030");
    EXPECT_EQ(inst.valorLocal("SELECT AVISTA FROM PEDIDOS").toString(), "F");
    EXPECT_EQ(inst.valorLocal("SELECT COUNT(*) FROM PEDIDOS_ITENS").toInt(), 2);
    // Split by the billing code: 70 % NF, 30 % OS of each unit price.
    EXPECT_DOUBLE_EQ(inst.valorLocal("SELECT PRECONF FROM PEDIDOS_ITENS WHERE PRODUTO = 1").toDouble(), 7);
    // 3 × 10 + 2 × 20.
    EXPECT_DOUBLE_EQ(inst.valorLocal("SELECT V_PRODUTOS FROM PEDIDOS").toDouble(), 70);
}

TEST_F(PedidoPorArquivo, CodigoMaiorQueAColunaSoRecusaALinha)
{
    // The second code has 21 characters. The rounding of 2,5 to 3 is also told on the error
    // output, yet the run still ends with 0.
    EXPECT_EQ(executa({arquivo("F-1;3\nCODIGO-COM-VINTE-E-UM;1\nF-2;2,5\n")}), 0)
        << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(saida.size(), 1);
    EXPECT_EQ(erros, (QStringList{"Linha 2 (CODIGO-COM-VINTE-E-UM): Produto não encontrado.",
                                  "Linha 3 (F-2): Qtde. 2,5 passou a 3 (sem casas decimais)"}));
    EXPECT_EQ(inst.valorLocal("SELECT COUNT(*) FROM PEDIDOS_ITENS").toInt(), 2);
}

// With no line accepted the code is 1 and no order remains, not even an empty one.
TEST_F(PedidoPorArquivo, NenhumaLinhaNaoDeixaPedido)
{
    EXPECT_EQ(executa({arquivo("XX;1\nF-1;abc\n")}), 1);
    EXPECT_TRUE(saida.isEmpty());
    EXPECT_EQ(erros.value(0), "Linha 1 (XX): Produto não encontrado.");
    EXPECT_EQ(erros.value(1), "Linha 2 (F-1): Qtde. inválida");
    EXPECT_EQ(pedidos(), 0);
}

// Code 1 here comes with a saved order, unlike the run in which no line was accepted. The order
// code in the output tells the two apart.
TEST_F(PedidoPorArquivo, PrecoMudadoNoServidorSalvaMasSaiComUm)
{
    inst.noServidor("UPDATE CADPRO SET PR_PRECO = 12 WHERE PR_CODPRO = 'F-1'");
    EXPECT_EQ(executa({arquivo("F-1;3\n")}), 1);
    EXPECT_EQ(saida.size(), 1); // the order is saved and named
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(inst.valorLocal("SELECT COUNT(*) FROM PEDIDOS_ITENS").toInt(), 1);
}

// The customer's row names its carrier by key; keys and codes differ on the
// distributor's files, and the order must carry the customer's carrier.
TEST_F(PedidoPorArquivo, GravaATransportadoraDoCliente)
{
    // Keys 1 and 3 go with codes 101 and 103, so the customer's 3 matches a key and no code.
    inst.local("DELETE FROM TRANSPORTADORAS");
    inst.local(
        "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (1, '101', 'UM')");
    inst.local(
        "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (3, '103', 'TRES')");
    inst.local("UPDATE CLIENTES SET TRANSPORTADORA = 3");
    EXPECT_EQ(executa({arquivo("F-1;3\n")}), 0) << gravador.textos().join(" | ").toStdString();
    EXPECT_EQ(inst.valorLocal("SELECT TRANSPORTADORA FROM PEDIDOS").toInt(), 3);
}

} // namespace
