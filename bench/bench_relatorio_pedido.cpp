// bench_relatorio_pedido: the order report of a document with many items
// (default 300) on a local file, written as the closed order's PDF: reading the
// document, laying it out and writing the file, as the order form does it.
//
//   bench_relatorio_pedido [linhas] [repetições] [arquivo.pdf]
//
// Prints the median wall and CPU time of the runs, the pages and the size of
// the file, the process's peak memory (VmHWM) after them, and one run split
// into reading, layout and writing. The optional file keeps one PDF to look at.
#include "MedidasBench.h"
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "datastore/EsquemaLocal.h"
#include "ordermgmt/QrpPedVenda01_f.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The kernel's peak in kB since the process began. It never falls by itself, so main reads it
// before and after the reports. Gives -1 if it cannot be read.
long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Runs one statement on the local connection. Parameter names go without the colon: "P" fills :P.
// Errors are left to the caller, up to the catch in main.
void executa(const QString &sql, const QVariantMap &params = {})
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({sql});
    for (auto it = params.begin(); it != params.end(); ++it)
        q.param(it.key(), it.value());
    q.executa();
}

// One document with n items of 300 products, a payment row and an observation.
int criaPedido(int n)
{
    // One transaction covers every insert, so the load does not pay for a commit per row. Client
    // and products go in before the order and items that name them.
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    executa(
        QStringLiteral("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, FONE1, FAX, CIDADE, UF, CNPJ) "
                       "VALUES (7, '00007', 'AUTO PEÇAS MODELO LTDA', '(11) 4000-1000', '(11) 4000-1001', "
                       "'Santos', 'SP', '12.345.678/0001-90')"));
    // All 300 products are made whatever n is, because the items below pick from the whole range.
    // Weights cycle from 0.125 to 1.125.
    for (int p = 1; p <= 300; ++p)
        executa(QStringLiteral(
                    "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PESO) VALUES (:P, :C, :D, :W)"),
                {{QStringLiteral("P"), p},
                 {QStringLiteral("C"), QStringLiteral("F-%1").arg(p, 5, 10, QLatin1Char('0'))},
                 {QStringLiteral("D"), QStringLiteral("FILTRO DE AR MOTOR MODELO %1 LINHA PESADA").arg(p)},
                 {QStringLiteral("W"), 0.125 * (p % 9 + 1)}});
    executa(QStringLiteral("INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO, CLIENTE, CN, COTACAO, COMPLEMENTO, CEP, "
                           "TIPO_FRETE, OBS) VALUES (1, '000123', 7, 'F', 'F', 'F', '11020', 'CIF', :O)"),
            {{QStringLiteral("O"), QStringLiteral("Entregar pela manhã.\nConferir os volumes na entrega.")}});
    executa(
        QStringLiteral("INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS, PRAZO1, PRAZO2, PRAZO3, N_PARCELASOS) "
                       "VALUES (1, 3, 28, 56, 84, 0)"));
    // Products repeat after 300 items: item index 299 uses product 300 and index 300 uses product
    // 1 again. Quantities cycle from 1 to 12. Price and net price share one parameter, so they are
    // always equal.
    for (int i = 0; i < n; ++i)
        executa(QStringLiteral("INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, PRECO_LIQUIDO) "
                               "VALUES (1, :R, :Q, :V, :V)"),
                {{QStringLiteral("R"), i % 300 + 1},
                 {QStringLiteral("Q"), double(i % 12 + 1)},
                 {QStringLiteral("V"), 10.0 + double(i % 1000) / 7.0}});
    t.confirma();
    // The order number written in the inserts above. It is fixed, so the function is meant for a
    // newly created file.
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Chosen before QApplication starts, so the benchmark runs without a display unless the caller
    // has named a platform.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const int linhas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    const int repeticoes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const QString guardar = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // Text that is not a number reads as 0 and ends here too. At least one run is needed for the
    // medians to have a value.
    if (linhas < 1 || repeticoes < 1) {
        std::fprintf(stderr, "uso: bench_relatorio_pedido [linhas] [repetições] [arquivo.pdf]\n");
        return 2;
    }
    // Holds the database, the logo and the PDF. It lives outside the try block, so on both ways
    // out the connections are closed before the folder is deleted.
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("QuillmarCli"));
    try {
        EsquemaLocal::criaArquivoEntregue(arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        auto &g = Globais::instancia();
        g.configuracao.localUsuario = QStringLiteral("SYSDBA");
        g.xSenhaUsuario = QStringLiteral("masterkey");
        // Both locations name the same local file, so no server is needed; only the local
        // connection is opened below.
        g.xDatabaseLocal = arquivo;
        g.xDatabaseServidor = arquivo;
        // The final slash matters: file names are joined straight onto this text, as the logo's is
        // below.
        g.xPastaSistema = pasta.path() + QLatin1Char('/');
        g.xEmpresaNome = QStringLiteral("ZELTA");
        g.xEmpresaRazao = QStringLiteral("Distribuidora Zelta de Autopeças Ltda");
        g.xEmpresaEndereco = QStringLiteral("Rua das Peças, 100");
        g.xEmpresaBairro = QStringLiteral("Centro");
        g.xEmpresaCep = QStringLiteral("13010-000");
        g.xEmpresaFone = QStringLiteral("(19) 3232-0000");
        g.xEmpresaFax = QStringLiteral("(19) 3232-0001");
        g.xEmpresaEmail = QStringLiteral("vendas@zelta.com.br");
        g.xEmpresaSite = QStringLiteral("www.zelta.com.br");
        g.xCorRelatorio = QColor(0xE0, 0xE0, 0xE0);
        QImage logo(600, 200, QImage::Format_RGB32);
        logo.fill(QColor(0x1F, 0x3A, 0x7A));
        logo.save(g.xPastaSistema + QStringLiteral("logorel.jpg"), "JPG");
        // Takes no arguments, so the locations and user above have to be in place first.
        g.criaConexoes();
        Banco::abre(Banco::kConexaoLocal);
        const int pedido = criaPedido(linhas);
        // Read after the data is loaded, so the load's own peak is already in it. If the reports
        // never go above that, both printed figures are the same.
        const long antes = picoKb();

        std::vector<double> paredeMs, cpuMs;
        const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("pedido.pdf"));
        for (int r = 0; r < repeticoes; ++r) {
            QElapsedTimer relogio;
            relogio.start();
            const std::clock_t cpu = std::clock();
            // Each run does the whole job again, from reading to the file, and writes over the
            // same PDF.
            const ResultadoRelatorio resultado =
                geraPdfPedido(pedido, QStringLiteral("Pedido Venda No. 000123"), pdf);
            cpuMs.push_back(1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC);
            paredeMs.push_back(double(relogio.nsecsElapsed()) / 1e6);
            // Checked after both clocks are read, so it is not timed. A failure comes back as a
            // result and is thrown here to share the exit path of the database errors.
            if (!resultado.ok())
                throw ErroSistema(resultado.mensagem);
        }
        // One run in its parts: reading, laying out (page model), writing.
        QElapsedTimer parte;
        parte.start();
        // Built afresh, so the reading time includes creating the report object as well as opening
        // the order.
        TQrpPedVenda01 relatorio;
        relatorio.abre(pedido);
        relatorio.defineTitulo(QStringLiteral("Pedido Venda No. 000123"));
        const double leituraMs = double(parte.nsecsElapsed()) / 1e6;
        parte.restart();
        // Only the page count is kept from the model. gravaPdf below is given the report and its
        // source, not these pages, so its time includes any layout it does itself.
        const int paginas = int(Relatorios::modelo(relatorio.relatorio(), relatorio.fonte()).size());
        const double paginacaoMs = double(parte.nsecsElapsed()) / 1e6;
        parte.restart();
        // Writes over the PDF of the timed runs, so the size printed and the copy kept are those
        // of this last one.
        Relatorios::gravaPdf(relatorio.relatorio(), relatorio.fonte(), pdf);
        const double gravacaoMs = double(parte.nsecsElapsed()) / 1e6;
        std::printf("pedido de %d linhas: %d páginas, %lld KiB; mediana de %d: %.1f ms (CPU %.1f ms); "
                    "pico de memória %ld KiB (%ld KiB antes do relatório)\n",
                    linhas, paginas, QFileInfo(pdf).size() / 1024, repeticoes, mediana(paredeMs),
                    mediana(cpuMs), picoKb(), antes);
        std::printf("uma execução em partes: leitura %.1f ms, paginação %.1f ms, PDF %.1f ms\n", leituraMs,
                    paginacaoMs, gravacaoMs);
        if (!guardar.isEmpty()) {
            // QFile::copy refuses to overwrite, so an earlier file of that name has to go first.
            QFile::remove(guardar);
            QFile::copy(pdf, guardar);
        }
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        // The same closing as on the normal way out, needed here because the error may come with
        // connections open.
        Globais::instancia().encerraConexoes();
        return 1;
    }
    Globais::instancia().encerraConexoes();
    return 0;
}
