// bench_pedido [N] [R]: pure CPU pricing of an order of N lines (default 300),
// repeated R times (default 2000): for every line the discount loading, both
// cascades, the billing-code split, the net price and the maximum check.
// Prints wall-clock and thread CPU time of one whole order (on a loaded machine
// the wall-clock tail is other processes' time slices). Target: under 2 ms.
//
// Then the order form on a delivered local file: a changed order of 1 and of N
// lines opened, against a bare program running the form's three statements
// (the list's row by key, the payment row, the item grid) in one transaction
// as the form does and reading every column of every row (on Qt's driver and
// bare on Firebird's client interface, an attachment of its own); then closed
// unchanged. The form is timed until it is ready (shown with its grid, totals
// and first photo) and until its first paint is done. As in the program, the
// window comes from the one built ahead while the program waited.
//
// Then the item work of a new order of N lines: each line typed through the
// form's add path (look-up, pricing, checks, the three writes, the row read
// back) against a bare loop of the same three writes (item insert with
// RETURNING, header update, payment update) in one transaction per line; all
// N lines re-priced in one transaction against a bare loop of N prepared
// UPDATEs; the save command's local part and the price refresh's round trips
// (one SELECT per line against the "server", here the same embedded file);
// N lines pasted at once against one transaction of N inserts and one header.
#include "ConexaoQt.h"
#include "MedidasBench.h"
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/RegrasDistribuidor.h"
#include "datastore/EsquemaLocal.h"
#include "ordermgmt/ConsultaPedidos.h"
#include "ordermgmt/ModeloPedidos.h"
#include "orders/CalculoPedido.h"
#include "orders/GravaPedido.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/ItensPedido.h"
#include "platform/firebird/Comando.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#if defined(__unix__)
#include <time.h>
#endif

using namespace CalculoPedido;

namespace {

struct LinhaBench {
    Produto produto;
    double qtde;
};

std::vector<LinhaBench> gera(int n)
{
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> centavos(100, 500000);
    std::uniform_int_distribution<int> desconto(0, 3000); // 0 to 30.00 %
    std::uniform_int_distribution<int> qtde(1, 500);
    std::uniform_int_distribution<int> um(0, 9);
    std::vector<LinhaBench> linhas;
    linhas.reserve(n);
    for (int i = 0; i < n; ++i) {
        LinhaBench l;
        l.produto.preco = centavos(rng) / 100.0;
        l.produto.promocao = um(rng) == 0 ? l.produto.preco * 0.9 : 0;
        for (int k = 0; k < 7; ++k) {
            l.produto.descontos[k] = k < 5 ? desconto(rng) / 100.0 : 0;
            l.produto.maximos[k] = k < 6 ? l.produto.descontos[k] + desconto(rng) / 1000.0 : 0;
        }
        l.produto.descontoAvista = um(rng) < 5 ? QStringLiteral("S") : QStringLiteral("N");
        l.qtde = qtde(rng);
        linhas.push_back(l);
    }
    return linhas;
}

// CPU time of this thread in microseconds; the wall clock where there is none.
double cpuMicros()
{
#if defined(__unix__) && defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
#else
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

void mostra(const char *nome, std::vector<double> &tempos)
{
    std::sort(tempos.begin(), tempos.end());
    std::printf("  %s: median %.1f us, best %.1f us, 99th percentile %.1f us, worst %.1f us\n", nome,
                tempos[tempos.size() / 2], tempos.front(), tempos[tempos.size() * 99 / 100], tempos.back());
}

// The order list as the form reads it: mode, key and the row by key, read as
// the list reads it.
class ListaBench : public QWidget, public ListaPedidos {
public:
    ListaBench() { setObjectName(QString::fromLatin1(kTela)); }
    qint64 pedido = 0;
    QString modo = QStringLiteral("Alt");
    Abertura abertura() const override
    {
        return {modo, QStringLiteral("PEDIDOS"), QStringLiteral("COD_PEDIDO"), QStringLiteral("PEDIDO"),
                pedido};
    }
    void defineModo(const QString &) override {}
    int janelasInc() const override { return 0; }
    void defineJanelasInc(int) override {}
    int janelasAlt() const override { return 1; }
    void defineJanelasAlt(int) override {}
    void atualizaNaChave(qint64) override {}
    std::optional<QVariantMap> linhaPorChave(qint64 chave) const override
    {
        ModeloPedidos m;
        m.carrega(Banco::kConexaoLocal, consultaPedidoPorChave(chave));
        if (m.vazio())
            return std::nullopt;
        return m.linha(0);
    }
};

void executa(const QString &sql, const QVariantMap &params = {})
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({sql});
    for (auto it = params.begin(); it != params.end(); ++it)
        q.param(it.key(), it.value());
    q.executa();
}

qint64 criaPedido(const QString &codigo, int linhas)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral(
               "INSERT INTO PEDIDOS (COD_PEDIDO, STATUS, TIPO_PEDIDO, CLIENTE, CEP, TIPO_FRETE, EMISSAO)"),
           QStringLiteral("VALUES (:C, 'Digitado', 'V', 1, '10000', 'CIF', :E) RETURNING PEDIDO")});
    q.param(QStringLiteral("C"), codigo);
    q.param(QStringLiteral("E"), QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    q.abre();
    const qint64 id = q.inteiroLongo(QStringLiteral("PEDIDO"));
    q.fecha();
    executa(QStringLiteral("INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS, PRAZO1) VALUES (:P, 1, 30)"),
            {{"P", id}});
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    for (int i = 0; i < linhas; ++i)
        executa(
            QStringLiteral("INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, PRECO_LIQUIDO, TABELA) "
                           "VALUES (:P, :Pr, 2, 10, 9.5, '1')"),
            {{"P", id}, {"Pr", i + 1}});
    t.confirma();
    return id;
}

// Runs a statement on the local file and reads every column of every row;
// returns the number of values read.
int leTudo(const QString &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    QSqlQuery q(conexaoQt(Banco::kConexaoLocal));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroSistema(q.lastError().text());
    for (const auto &[nome, valor] : parametros)
        q.bindValue(QLatin1Char(':') + nome, valor);
    if (!q.exec())
        throw ErroSistema(q.lastError().text());
    const int colunas = q.record().count();
    int lidos = 0;
    while (q.next())
        for (int c = 0; c < colunas; ++c)
            lidos += q.value(c).isValid() ? 1 : 0;
    return lidos;
}

// The form's three statements, every column read, in one transaction.
double abreNu(qint64 pedido)
{
    QElapsedTimer r;
    r.start();
    Banco::Transacao leitura(Banco::kConexaoLocal);
    leitura.inicia();
    const ConsultaLista cabecalho = consultaPedidoPorChave(pedido);
    int lidos = leTudo(cabecalho.texto(), cabecalho.parametros);
    lidos += leTudo(sqlPagamentoDoPedido().join(QLatin1Char('\n')), {{QStringLiteral("PEDIDO"), pedido}});
    lidos += leTudo(ItensPedido::sqlDoPedido().join(QLatin1Char('\n')), {{QStringLiteral("Pedido"), pedido}});
    leitura.desfaz();
    const double ms = double(r.nsecsElapsed()) / 1e6;
    return lidos > 0 ? ms : -ms;
}

// The same three statements bare on Firebird's client interface: an
// attachment of its own, one read-only read-committed transaction, every
// column of every row read.
int leTudoFb(Fb::Conexao &conexao, Fb::Transacao &transacao, const QString &sql,
             const QList<QPair<QString, QVariant>> &parametros)
{
    Fb::Comando c(conexao, sql);
    for (const auto &[nome, valor] : parametros)
        c.liga(nome, valor);
    c.abre(transacao);
    int lidos = 0;
    const int colunas = c.colunas();
    while (c.proxima())
        for (int k = 0; k < colunas; ++k)
            lidos += c.valor(k).isValid() ? 1 : 0;
    c.fecha();
    return lidos;
}

double abreNuFb(Fb::Conexao &conexao, qint64 pedido)
{
    QElapsedTimer r;
    r.start();
    Fb::Transacao leitura(conexao, Fb::TipoTransacao::Leitura, -1);
    const ConsultaLista cabecalho = consultaPedidoPorChave(pedido);
    int lidos = leTudoFb(conexao, leitura, cabecalho.texto(), cabecalho.parametros);
    lidos += leTudoFb(conexao, leitura, sqlPagamentoDoPedido().join(QLatin1Char('\n')),
                      {{QStringLiteral("PEDIDO"), pedido}});
    lidos += leTudoFb(conexao, leitura, ItensPedido::sqlDoPedido().join(QLatin1Char('\n')),
                      {{QStringLiteral("Pedido"), pedido}});
    leitura.confirma();
    const double ms = double(r.nsecsElapsed()) / 1e6;
    return lidos > 0 ? ms : -ms;
}

struct Tempos {
    double pronto = 0;  // shown with its grid, totals and first photo
    double pintado = 0; // and its first paint done
    double fecha = 0;
};

Tempos abreForm(qint64 pedido)
{
    ListaBench lista;
    lista.pedido = pedido;
    lista.show();
    // What the program does while it waits for the user's key.
    TIncAltPedVendas::preparaReserva(nullptr);
    QElapsedTimer r;
    r.start();
    TIncAltPedVendas *form = TIncAltPedVendas::cria(nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    Tempos t;
    t.pronto = double(r.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    t.pintado = double(r.nsecsElapsed()) / 1e6;
    if (form->itens().rowCount() == 0)
        std::fprintf(stderr, "bench_pedido: the order opened without its items\n");
    r.restart();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.fecha = double(r.nsecsElapsed()) / 1e6;
    return t;
}

qint64 versaoLinhas(qint64 pedido)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql(
        {QStringLiteral("SELECT (SELECT SUM(RDB$RECORD_VERSION) FROM PEDIDOS WHERE PEDIDO = :P) +"),
         QStringLiteral(" (SELECT COALESCE(SUM(RDB$RECORD_VERSION), 0) FROM PAGAMENTOS WHERE PEDIDO = :P) +"),
         QStringLiteral(
             " (SELECT COALESCE(SUM(RDB$RECORD_VERSION), 0) FROM PEDIDOS_ITENS WHERE PEDIDO = :P) AS V"),
         QStringLiteral("FROM RDB$DATABASE")});
    q.param(QStringLiteral("P"), pedido);
    q.abre();
    const qint64 v = q.inteiroLongo(QStringLiteral("V"));
    q.fecha();
    return v;
}

void preparaArquivo(const QTemporaryDir &pasta)
{
    abreArquivoLocal(pasta, false);
    auto &g = Globais::instancia();
    g.xPastaImagem = pasta.path() + QStringLiteral("/imagem/");
    g.xCodFat = QStringLiteral("10000");
    Mensagens::defineModoNaoInterativo(true);
}

int benchFormulario(int n)
{
    QTemporaryDir pasta;
    preparaArquivo(pasta);
    auto &g = Globais::instancia();
    const qint64 um = criaPedido(QStringLiteral("1"), 1);
    const qint64 muitos = criaPedido(QStringLiteral("2"), n);
    const int rodadas = 31;
    std::printf(
        "order form, changed order opened (ready, then painted) and closed unchanged (%d runs, medians):\n",
        rodadas);
    Fb::Conexao conexaoNua;
    conexaoNua.abre(Banco::acesso(Banco::kConexaoLocal));
    for (const qint64 pedido : {um, muitos}) {
        std::vector<double> nu, nuFb, pronto, pintado, fecha;
        abreForm(pedido); // warm-up
        abreNuFb(conexaoNua, pedido);
        const qint64 antes = versaoLinhas(pedido);
        for (int r = 0; r < rodadas; ++r) { // interleaved, so all see the same machine load
            nu.push_back(abreNu(pedido));
            nuFb.push_back(abreNuFb(conexaoNua, pedido));
            const Tempos t = abreForm(pedido);
            pronto.push_back(t.pronto);
            pintado.push_back(t.pintado);
            fecha.push_back(t.fecha);
        }
        const bool semEscrita = versaoLinhas(pedido) == antes;
        const double mNu = mediana(nu), mPronto = mediana(pronto), mPintado = mediana(pintado);
        std::printf("  %4d lines: bare statements %.2f ms; form ready %.2f ms (ratio %.2f, form's own work"
                    " %.2f ms), painted %.2f ms (ratio %.2f, own work %.2f ms); close %.2f ms, rows written"
                    " on close: %s\n",
                    pedido == um ? 1 : n, mNu, mPronto, mPronto / mNu, mPronto - mNu, mPintado,
                    mPintado / mNu, mPintado - mNu, mediana(fecha), semEscrita ? "none" : "some");
        const double mNuFb = mediana(nuFb);
        std::printf("        bare on the client interface %.2f ms: form ready / bare %.2f (target <= 1.15), "
                    "painted / bare %.2f\n",
                    mNuFb, mPronto / mNuFb, mPintado / mNuFb);
    }
    conexaoNua.fecha();
    g.encerraConexoes();
    return 0;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double medianaDe(const std::vector<double> &v, size_t de, size_t ate)
{
    return mediana(std::vector<double>(v.begin() + std::ptrdiff_t(de), v.begin() + std::ptrdiff_t(ate)));
}

TIncAltPedVendas *abreNovo(ListaBench &lista)
{
    lista.modo = QStringLiteral("Inc");
    lista.show();
    auto *form = new TIncAltPedVendas;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->defineIntervaloGravacaoAutomatica(24 * 3600 * 1000);
    form->show();
    QApplication::processEvents();
    return form;
}

void fecha(TIncAltPedVendas *form)
{
    form->xOnClose = true;
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new order's header as the form writes it, for the bare loops.
CabecalhoPedido cabecalhoNu(qint64 pedido, int itens, double total)
{
    CabecalhoPedido c;
    c.pedido = pedido;
    c.novo = true;
    c.codPedido = QString::number(pedido);
    c.cliente = 1;
    c.codFaturamento = QStringLiteral("10000");
    c.emissao = QDate::currentDate();
    c.tipoFrete = QStringLiteral("CIF");
    c.itens = itens;
    c.totalProdutos = total;
    c.cotacao = c.retira = c.picado = c.complemento = QStringLiteral("F");
    return c;
}

LinhaPedido itemNu(qint64 pedido, int produto)
{
    LinhaPedido i;
    i.pedido = pedido;
    i.produto = produto;
    i.preco = 10;
    i.precoLiquido = 9.5;
    i.qtde = 2;
    i.tabela = QStringLiteral("1");
    i.promocao = QStringLiteral("F");
    i.precoNF = 9.5;
    i.qtdeNF = 2;
    return i;
}

int benchItens(int n)
{
    QTemporaryDir pasta;
    preparaArquivo(pasta);
    auto &g = Globais::instancia();
    g.xEmpresaNome = QStringLiteral("TORVEL");
    executa(QStringLiteral("DELETE FROM CLIENTES"));
    executa(QStringLiteral("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, MODFRETE) "
                           "VALUES (1, '000001', 'AUTO PECAS DEMO', 1)"));
    // The price refresh's "server" table, in the same embedded file.
    executa(QStringLiteral("CREATE TABLE CADPRO (PR_CODPRO VARCHAR(10) NOT NULL PRIMARY KEY, "
                           "PR_PRECO DOUBLE PRECISION, PR_PRECO3 DOUBLE PRECISION)"));
    const std::vector<LinhaBench> linhas = gera(2 * n);
    {
        Banco::Transacao t(Banco::kConexaoLocal);
        t.inicia();
        Banco::Comando produto(
            Banco::kConexaoLocal,
            QStringLiteral(
                "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, UNIDADE, EMBALAGEM, PRECO, "
                "PROMOCAO, ESTOQUE, LIBERADO, STATUS, ESTCON, PESO, LINHA, DESCONTO01, DESCONTO02, "
                "DESCONTO_MAX01, DESCONTO_MAX02, DESCONTO_MAX06, DESCONTO_AVISTA) "
                "VALUES (?, ?, ?, 'PC', 1, ?, ?, 50, 'S', 'A', 'S', 0.5, ?, ?, ?, ?, ?, 5, ?)"));
        Banco::Comando cadpro(
            Banco::kConexaoLocal,
            QStringLiteral("INSERT INTO CADPRO (PR_CODPRO, PR_PRECO, PR_PRECO3) VALUES (?, ?, ?)"));
        for (int i = 0; i < 2 * n; ++i) {
            const LinhaBench &l = linhas[size_t(i)];
            const QString codigo = QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            const QVariantList v = {i + 1,
                                    codigo,
                                    QStringLiteral("PRODUTO DE DEMONSTRACAO %1").arg(i + 1),
                                    l.produto.preco,
                                    l.produto.promocao,
                                    i % 7 == 0 ? 220 : 1,
                                    l.produto.descontos[0],
                                    l.produto.descontos[1],
                                    l.produto.maximos[0],
                                    l.produto.maximos[1],
                                    l.produto.descontoAvista};
            for (int k = 0; k < v.size(); ++k)
                produto.liga(k, v[k]);
            produto.executa();
            cadpro.liga(0, codigo);
            cadpro.liga(1, l.produto.preco);
            cadpro.liga(2, l.produto.promocao);
            cadpro.executa();
        }
        t.confirma();
    }
    const auto codigo = [](int i) { return QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0')); };

    // Typing: the form's add path, one line after the other, interleaved
    // with the bare loop (the same three writes per line, in one transaction
    // each) so both see the same machine load.
    ListaBench lista;
    TIncAltPedVendas *form = abreNovo(lista);
    const qint64 pedidoForm = form->CodigoID;
    const qint64 pedidoNu = criaPedido(QStringLiteral("NU"), 0);
    std::vector<double> adds, nus, addsCpu, nusCpu;
    double totalNu = 0;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        double c = cpuMicros();
        form->adicionaProduto(codigo(i), 1 + (i % 9));
        addsCpu.push_back((cpuMicros() - c) / 1000);
        adds.push_back(ms(t));
        t.restart();
        c = cpuMicros();
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] { ItensPedido::insere(itemNu(pedidoNu, n + i + 1)); });
        totalNu += 19;
        grava.grava(cabecalhoNu(pedidoNu, i + 1, totalNu), PagamentoPedido{});
        nusCpu.push_back((cpuMicros() - c) / 1000);
        nus.push_back(ms(t));
    }
    const size_t k = std::min<size_t>(20, size_t(n) / 4);
    const auto janela = [k, n](const std::vector<double> &v, bool fim) {
        return fim ? medianaDe(v, size_t(n) - k, size_t(n)) : medianaDe(v, 5, 5 + k);
    };
    std::printf("typing a new order of %d lines through the form's add path, interleaved with the bare loop "
                "(medians of %zu adds; wall time, then this thread's CPU time):\n",
                n, k);
    std::printf(
        "  form add: line ~10 %.2f ms / %.2f ms CPU, line ~%d %.2f ms / %.2f ms CPU (ratio %.2f wall, "
        "%.2f CPU; target <= 1.2)\n",
        janela(adds, false), janela(addsCpu, false), n, janela(adds, true), janela(addsCpu, true),
        janela(adds, true) / janela(adds, false), janela(addsCpu, true) / janela(addsCpu, false));
    std::printf("  bare three writes: line ~10 %.2f ms / %.2f ms CPU, line ~%d %.2f ms / %.2f ms CPU\n",
                janela(nus, false), janela(nusCpu, false), n, janela(nus, true), janela(nusCpu, true));
    std::printf("  form / bare over the whole order: %.2f wall (%.2f / %.2f ms), %.2f CPU (%.2f / %.2f ms); "
                "target <= 1.5\n",
                mediana(adds) / mediana(nus), mediana(adds), mediana(nus), mediana(addsCpu) / mediana(nusCpu),
                mediana(addsCpu), mediana(nusCpu));
    std::printf("  lines stored: %d\n", form->Item);

    // Re-pricing every line: the products' prices moved.
    std::vector<double> repreco, repreconu, reprecoCpu, repreconuCpu;
    Banco::Comando atualiza(Banco::kConexaoLocal,
                            QStringLiteral("UPDATE PEDIDOS_ITENS SET PRECO = ?, PRECO_LIQUIDO = ?, QTDE = ?, "
                                           "TABELA = ?, PROMOCAO = ?, PRECONF = ?, QTDENF = ?, PRECOOS = ?, "
                                           "QTDEOS = ?, DESCONTO01 = ?, DESCONTO02 = ?, DESCONTO03 = ?, "
                                           "DESCONTO07 = ?, DESCONTO08 = ?, DESCONTO09 = ?, DESCONTO13 = ?, "
                                           "DESCONTO04 = ?, DESCONTO05 = ?, DESCONTO06 = ?, DESCONTO10 = ?, "
                                           "DESCONTO11 = ?, DESCONTO12 = ? WHERE PEDIDO_ITEM = ?"));
    for (int r = 0; r < 9; ++r) {
        executa(QStringLiteral("UPDATE PRODUTOS SET PRECO = PRECO + 0.01"));
        form->recarregaItens();
        QElapsedTimer t;
        t.start();
        double c = cpuMicros();
        form->RecalculaPrecos();
        reprecoCpu.push_back((cpuMicros() - c) / 1000);
        repreco.push_back(ms(t));
        // The bare loop writes the very values the form computed onto the same
        // rows again: the statement, the binding and the index look-up without
        // the form's work. (Updating the rows of the bare typing loop's own
        // order measured several times slower, for a reason not found here, so
        // those rows are no fair reference.)
        const QList<LinhaPedido> novos = form->itens().itens();
        t.restart();
        c = cpuMicros();
        {
            Banco::Transacao tr(Banco::kConexaoLocal);
            tr.inicia();
            for (const LinhaPedido &i : novos) {
                QVariantList v = {i.preco,   i.precoLiquido, i.qtde,    i.tabela, i.promocao,
                                  i.precoNF, i.qtdeNF,       i.precoOS, i.qtdeOS};
                for (size_t pos = 0; pos < 7; ++pos)
                    v << i.descontos.nf[pos];
                for (size_t pos = 0; pos < 6; ++pos)
                    v << i.descontos.os[pos];
                v << i.pedidoItem;
                for (int col = 0; col < v.size(); ++col)
                    atualiza.liga(col, v[col]);
                atualiza.executa();
            }
            tr.confirma();
        }
        repreconuCpu.push_back((cpuMicros() - c) / 1000);
        repreconu.push_back(ms(t));
    }
    std::printf(
        "re-pricing all %d lines in one transaction (%d runs, medians): form %.2f ms (%.2f CPU), bare "
        "%d prepared UPDATEs %.2f ms (%.2f CPU); ratio %.2f wall, %.2f CPU (target <= 1.3; the form "
        "also rewrites the header in the same transaction)\n",
        n, int(repreco.size()), mediana(repreco), mediana(reprecoCpu), n, mediana(repreconu),
        mediana(repreconuCpu), mediana(repreco) / mediana(repreconu),
        mediana(reprecoCpu) / mediana(repreconuCpu));

    // Saving (Ctrl+S): the command as a whole, then its parts on their own.
    {
        form->xOnClose = true;
        QElapsedTimer t;
        t.start();
        form->lbCtrlSClick();
        const double total = ms(t);
        t.restart();
        AtualizaPrecosPedido(int(pedidoForm));
        const double refresh = ms(t);
        t.restart();
        const bool ok = VerificaPrecosPedido(int(pedidoForm));
        const double verifica = ms(t);
        t.restart();
        GravaPedido(Banco::kConexaoLocal, g.xEmpresaNome)
            .grava(cabecalhoNu(pedidoForm, n, 1000), PagamentoPedido{});
        const double cabecalho = ms(t);
        std::printf(
            "saving the %d-line order (Ctrl+S): whole command %.2f ms; on their own: local part %.2f ms "
            "(header and payment write %.2f ms, price check %.2f ms%s), price refresh %.2f ms (%d "
            "server SELECTs of up to 50 codes each, then one local transaction)\n",
            n, total, cabecalho + verifica, cabecalho, verifica, ok ? "" : ", check failed", refresh,
            (n + 49) / 50);
    }
    fecha(form);

    // Pasting N lines at once.
    QString texto;
    for (int i = n; i < 2 * n; ++i)
        texto += codigo(i) + QLatin1Char(';') + QString::number(1 + (i % 9)) + QLatin1Char('\n');
    form = abreNovo(lista);
    QElapsedTimer t;
    t.start();
    const auto r = form->importaTexto(texto, false);
    const double cola = ms(t);
    const int colados = r ? int(r->aceitos.size()) : 0;
    fecha(form);
    const qint64 pedidoCola = criaPedido(QStringLiteral("NU2"), 0);
    t.restart();
    {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] {
            for (int i = 0; i < n; ++i)
                ItensPedido::insere(itemNu(pedidoCola, i + 1));
        });
        grava.grava(cabecalhoNu(pedidoCola, n, 19.0 * n), PagamentoPedido{});
    }
    const double colaNu = ms(t);
    std::printf("pasting %d lines: form %.2f ms (%d added; look-up, pricing and checks per line), bare one "
                "transaction of %d inserts and one header %.2f ms (ratio %.2f)\n",
                n, cola, colados, n, colaNu, cola / colaNu);
    g.encerraConexoes();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    const int repeticoes = argc > 2 ? std::atoi(argv[2]) : 2000;
    const std::vector<LinhaBench> linhas = gera(n);
    const RegrasDistribuidor regras = RegrasDistribuidor::de(QStringLiteral("TORVEL."), QString());
    // Price split and quantity split alternate, so both cascades always run.
    const CodigoFaturamento codigos[] = {*CodigoFaturamento::le(QStringLiteral("17030")),
                                         *CodigoFaturamento::le(QStringLiteral("07030"))};

    std::vector<double> tempos, cpu;
    tempos.reserve(repeticoes);
    cpu.reserve(repeticoes);
    double soma = 0; // keeps the work observable
    int recusadas = 0;
    for (int r = -10; r < repeticoes; ++r) { // ten warm-up runs, not timed
        const auto inicio = std::chrono::steady_clock::now();
        const double inicioCpu = cpuMicros();
        for (int i = 0; i < n; ++i) {
            const LinhaBench &l = linhas[i];
            const DescontosCarregados d = CarregaDescontos(l.produto, 3.5, (i & 4) != 0, regras);
            const PrecoItem p = CalculaPrecoItem(Linha{d.preco, l.qtde, d.descontos}, codigos[i & 1]);
            if (!ConfereDescontoMaximo(d.descontos, d.maximos, 3.5))
                ++recusadas;
            soma += p.liquido + double(p.liquidoCentavos);
        }
        const double fimCpu = cpuMicros();
        const auto fim = std::chrono::steady_clock::now();
        if (r >= 0) {
            tempos.push_back(std::chrono::duration<double, std::micro>(fim - inicio).count());
            cpu.push_back(fimCpu - inicioCpu);
        }
    }
    std::printf("bench_pedido: %d lines, %d runs (target: one order under 2000 us)\n", n, repeticoes);
    mostra("one order, CPU ", cpu);
    mostra("one order, wall", tempos);
    std::printf("  per line: median CPU %.3f us\n", cpu[cpu.size() / 2] / n);
    std::printf("  (checksum %.2f, %d refused lines per run)\n", soma / (repeticoes + 10),
                recusadas / (repeticoes + 10));
    try {
        const int r = benchFormulario(n);
        return r != 0 ? r : benchItens(n);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_pedido: %s\n", e.what());
        return 1;
    }
}
