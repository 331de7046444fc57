// bench_listas [PEDIDOS] [TRANSPORTADORAS]: the order list and the carrier
// picker on a generated local file (default 20 000 documents and 5 000
// carriers, with their customers, representatives and users).
//
// For each screen, beside the bare read of every row and column of the
// screen's own statement on the same file and the same data layer (and that
// read's time to its first screenful): the search to its first rows painted
// and to the end of the fill, the memory the open list takes (resident size
// just before the search and after it, and the bytes the rows hold), the
// type-ahead's worst case and a title-click sort. The picker runs first; each
// memory figure is taken after the memory freed before it went back to the
// system. The file is the delivered one, with its indexes in both lists'
// default orders; BENCH_LISTAS_SEM_INDICES=1 drops those two, to measure
// what they bring.
#include "MedidasBench.h"
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "customers/FilTransportadoras_f.h"
#include "datastore/EsquemaLocal.h"
#include "ordermgmt/ConPedVendas_f.h"
#include "ordermgmt/ConsultaPedidos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

// The resident size once what earlier screens freed went back to the system.
long rssLimpoKb()
{
    // Objects waiting on deleteLater() are destroyed first, so that malloc_trim() can then hand
    // their memory back. In the other order they would still count in the figure.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return rssKb();
}

// The vector must hold at least one value, since the result of max_element is dereferenced.
double pior(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// Wall time of one call in milliseconds, taken from nanoseconds so that calls far shorter than a
// millisecond still show a figure.
double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// A null that keeps the string type, unlike a default QVariant, which has no type at all.
QVariant nulo()
{
    return QVariant(QMetaType::fromType<QString>());
}

// Taken as i % 8, so the repeats set the shares: three orders in eight are Enviado, two Faturado
// and one each of the others. Order 7 is Cancelado and order 8 Digitado.
const QStringList kStatus = {"Digitado", "Enviado",  "Enviado",  "Enviado",
                             "Faturado", "Faturado", "Liberado", "Cancelado"};

// Replaces the contents of the five tables with rows worked out from their running number alone,
// so the same counts give the same data in each run. Everything goes in one transaction, confirmed
// at the end.
void preenche(int pedidos, int transportadoras)
{
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    // The orders go first, ahead of the tables whose numbers they carry.
    for (const char *tabela : {"PEDIDOS", "CLIENTES", "TRANSPORTADORAS", "REPRESENTANTES", "USUARIOS"})
        Banco::Comando(Banco::kConexaoLocal, QStringLiteral("DELETE FROM ") + QLatin1String(tabela))
            .executa();
    {
        // Prepared once and executed for each row; liga() takes the position of the question mark,
        // counted from 0.
        Banco::Comando u(Banco::kConexaoLocal,
                         QStringLiteral("INSERT INTO USUARIOS (USUARIO, COD_USUARIO, USUARIO_ACESSO, NOME)"
                                        " VALUES (?, ?, ?, ?)"));
        // Five users and, below, twenty representatives: the orders pick theirs with 1 + i % 5 and
        // 1 + i % 20, so these counts and those expressions must change together.
        for (int i = 1; i <= 5; ++i) {
            u.liga(0, i);
            u.liga(1, QString::number(i));
            u.liga(2, QStringLiteral("loja.usuario%1").arg(i));
            u.liga(3, QStringLiteral("USUÁRIO %1").arg(i));
            u.executa();
        }
        Banco::Comando r(Banco::kConexaoLocal,
                         QStringLiteral("INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO,"
                                        " EMAIL) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= 20; ++i) {
            r.liga(0, i);
            r.liga(1, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            r.liga(2, QStringLiteral("REPRESENTAÇÕES COMERCIAIS %1 LTDA").arg(i));
            r.liga(3, QStringLiteral("rep%1@exemplo.com.br").arg(i));
            r.executa();
        }
    }
    const QStringList cidades = {"SÃO PAULO",      "CAMPINAS", "RIBEIRÃO PRETO", "CURITIBA",  "LONDRINA",
                                 "BELO HORIZONTE", "GOIÂNIA",  "PORTO ALEGRE",   "JOINVILLE", "SOROCABA"};
    const QStringList ramos = {"TRANSPORTES", "LOGÍSTICA", "EXPRESSO",
                               "RODOVIÁRIO",  "CARGAS",    "TRANSPORTADORA"};
    // Twelve columns but eleven question marks, because UF is a fixed value in the statement.
    Banco::Comando tra(
        Banco::kConexaoLocal,
        QStringLiteral("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO,"
                       " FANTASIA, BAIRRO, CIDADE, UF, FONE1, CONTATO, CNPJ, INSC_ESTADUAL,"
                       " EMAIL) VALUES (?, ?, ?, ?, ?, ?, 'SP', ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= transportadoras; ++i) {
        // p counts the question marks, so the liga() calls below must stay in the order of the
        // columns in the INSERT.
        int p = 0;
        tra.liga(p++, i);
        tra.liga(p++, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        // Names in no order of their codes: a sort by either moves every row.
        tra.liga(p++, QStringLiteral("%1 %2 %3 LTDA")
                          .arg(ramos.at(i % ramos.size()), cidades.at(i * 7 % cidades.size()))
                          .arg(i * 7919 % 100003));
        // i * 3 % 6 gives just 0 or 3, so these names start with TRANSPORTES or RODOVIÁRIO and
        // many carriers share a beginning.
        tra.liga(p++, QStringLiteral("%1 %2").arg(ramos.at(i * 3 % ramos.size())).arg(i % 700));
        tra.liga(p++, QStringLiteral("DISTRITO INDUSTRIAL %1").arg(i % 40));
        tra.liga(p++, cidades.at(i % cidades.size()));
        // Zero-padded to a fixed width: carrier 1234 gets (11) 4234-1234.
        tra.liga(p++, QStringLiteral("(11) 4%1-%2")
                          .arg(i % 1000, 3, 10, QLatin1Char('0'))
                          .arg(i % 10000, 4, 10, QLatin1Char('0')));
        tra.liga(p++, QStringLiteral("CONTATO %1").arg(i % 300));
        // Carrier 1234 gets 34.234.042/0001-34, the 042 coming from 1234 * 13 = 16 042. The digits
        // only have the right shape; no check digits are worked out.
        tra.liga(p++, QStringLiteral("%1.%2.%3/0001-%4")
                          .arg(i % 100, 2, 10, QLatin1Char('0'))
                          .arg(i % 1000, 3, 10, QLatin1Char('0'))
                          .arg(i * 13 % 1000, 3, 10, QLatin1Char('0'))
                          .arg(i % 100, 2, 10, QLatin1Char('0')));
        tra.liga(p++, QString::number(100000000 + i * 37));
        tra.liga(p++, QStringLiteral("frete%1@exemplo.com.br").arg(i));
        tra.executa();
    }
    // The number of customers is fixed, whatever number of orders is asked for; the orders spread
    // over it by remainder.
    const int clientes = 2000;
    Banco::Comando cli(Banco::kConexaoLocal,
                       QStringLiteral("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, FANTASIA, CNPJ, UF,"
                                      " CIDADE) VALUES (?, ?, ?, ?, ?, 'SP', ?)"));
    const QStringList nomes = {"AUTO PEÇAS", "MECÂNICA",      "CENTRO AUTOMOTIVO",
                               "RETÍFICA",   "DISTRIBUIDORA", "OFICINA"};
    for (int i = 1; i <= clientes; ++i) {
        int p = 0;
        cli.liga(p++, i);
        cli.liga(p++, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        // Customer 100 becomes "DISTRIBUIDORA 3 100 LTDA": 100 % 6 picks the trade, 100 % 97 is 3,
        // and the running number keeps each name different.
        cli.liga(p++, QStringLiteral("%1 %2 %3 LTDA").arg(nomes.at(i % nomes.size())).arg(i % 97).arg(i));
        cli.liga(p++, QStringLiteral("FANTASIA %1").arg(i));
        cli.liga(p++, QStringLiteral("%1.345.678/0001-%2")
                          .arg(i % 100, 2, 10, QLatin1Char('0'))
                          .arg(i % 100, 2, 10, QLatin1Char('0')));
        cli.liga(p++, cidades.at(i % cidades.size()));
        cli.executa();
    }
    // 28 question marks for 31 columns: TIPO_PEDIDO, CEP and NOME_COMPUTADOR are fixed values in
    // the statement. The liga() calls below follow the remaining columns in order.
    Banco::Comando ped(
        Banco::kConexaoLocal,
        QStringLiteral(
            "INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO, EMISSAO, STATUS, TIPO_PEDIDO, CLIENTE,"
            " REPRESENTANTE, TRANSPORTADORA, OBS, CONTATO, EMAIL, DATA_EMAIL, EMAIL_ENVIADO,"
            " USUARIO_EMAIL, CANCELADO, USUARIO_CAN, MOTIVO_CANCEL, CADASTRO, ALTERACAO, USUARIO_INC,"
            " USUARIO_ALT, FATURADO, CEP, CN, CN_RAZAO, DESCONTO_AVISTA, V_PRODUTOS, TIPO_FRETE,"
            " ENVIADO, PEDIDO_SRV, NOME_COMPUTADOR) VALUES (?, ?, ?, ?, 'V', ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '10000', ?, ?, ?, ?, ?, ?, ?, 'CAIXA-01')"));
    // A fixed moment instead of the current time, so the generated dates don't change from run to
    // run.
    const QDateTime base(QDate(2026, 11, 30), QTime(9, 0));
    for (int i = 1; i <= pedidos; ++i) {
        const QString status = kStatus.at(i % kStatus.size());
        // The last order is issued at base and each one before it 25 minutes earlier, so dates
        // rise with the codes. With 20 000 orders the first is about 347 days older. The product
        // is taken in 64 bits because it grows with the number of orders.
        const QDateTime emissao = base.addSecs(-qint64(pedidos - i) * 1500);
        // Every 20th order is for a customer not yet registered: CLIENTE stays null, CN is T and
        // the name goes in CN_RAZAO. The list thus has to deal with orders that match no customer
        // row.
        const bool novo = i % 20 == 0;
        const bool email = i % 3 == 0;
        const bool cancelado = status == QLatin1String("Cancelado");
        const bool enviado = status != QLatin1String("Digitado");
        int p = 0;
        ped.liga(p++, i);
        ped.liga(p++, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        ped.liga(p++, emissao);
        ped.liga(p++, status);
        // The remainder plus one stays within customers 1 to 2000: order 101 gets 101 * 31 = 3131,
        // remainder 1131, so customer 1132.
        ped.liga(p++, novo ? QVariant(QMetaType::fromType<int>()) : QVariant(1 + i * 31 % clientes));
        ped.liga(p++, 1 + i % 20);
        // The same way of choosing, kept within the carriers that were inserted; std::max keeps
        // the divisor from being zero.
        ped.liga(p++, 1 + i * 17 % std::max(1, transportadoras));
        // One order in three has a long note, and it is never one of those with an e-mail, which
        // are the multiples of 3.
        ped.liga(p++, i % 3 == 1 ? QVariant(QStringLiteral("Entregar no período da manhã; conferir as "
                                                           "embalagens na descarga. Ref. %1")
                                                .arg(i))
                                 : nulo());
        ped.liga(p++, QStringLiteral("COMPRADOR %1").arg(i % 50));
        ped.liga(p++, email ? QVariant(QStringLiteral("compras%1@cliente.com.br").arg(i % 900)) : nulo());
        ped.liga(p++, email ? QVariant(emissao.addSecs(3600)) : QVariant(QMetaType::fromType<QDateTime>()));
        ped.liga(p++, email ? QStringLiteral("T") : QStringLiteral("F"));
        ped.liga(p++, email ? QVariant(1 + i % 5) : QVariant(QMetaType::fromType<int>()));
        // The date, user and reason of a cancellation are filled for the status Cancelado and null
        // for the others, so the row agrees with its status.
        ped.liga(p++, cancelado ? QVariant(emissao.addDays(1)) : QVariant(QMetaType::fromType<QDateTime>()));
        ped.liga(p++, cancelado ? QVariant(1 + i % 5) : QVariant(QMetaType::fromType<int>()));
        ped.liga(p++, cancelado ? QVariant(QStringLiteral("Cliente desistiu da compra")) : nulo());
        ped.liga(p++, emissao);
        ped.liga(p++, emissao.addSecs(900));
        ped.liga(p++, 1 + i % 5);
        ped.liga(p++, 1 + (i + 1) % 5);
        ped.liga(p++, status == QLatin1String("Faturado") ? QVariant(emissao.addDays(2))
                                                          : QVariant(QMetaType::fromType<QDateTime>()));
        ped.liga(p++, novo ? QStringLiteral("T") : QStringLiteral("F"));
        ped.liga(p++, novo ? QVariant(QStringLiteral("CLIENTE NOVO %1 COMÉRCIO DE PEÇAS").arg(i)) : nulo());
        ped.liga(p++, i % 4 == 0 ? 3.0 : 0.0);
        // Totals lie between 50.00 and 5049.99 and jump about from one order to the next (order 1
        // has 129.19), so sorting by total really moves the rows.
        ped.liga(p++, 50.0 + (i * 7919 % 500000) / 100.0);
        ped.liga(p++, i % 2 ? QStringLiteral("CIF") : QStringLiteral("FOB"));
        // Every status but Digitado counts as sent, the cancelled ones too: half an hour after
        // issue, with a number above 500 000 in PEDIDO_SRV.
        ped.liga(p++, enviado ? QVariant(emissao.addSecs(1800)) : QVariant(QMetaType::fromType<QDateTime>()));
        ped.liga(p++, enviado ? QVariant(500000 + i) : QVariant(QMetaType::fromType<int>()));
        ped.executa();
    }
    t.confirma();
}

// The yardstick for a screen. primeiras stays 0 when the result has fewer rows than the first
// screenful.
struct Leitura {
    double total = 0;     // ms to run the statement and read every column of every row
    double primeiras = 0; // ms to the first screenful read the same way
    int linhas = 0;
};

// The bare read on the data layer, median of three.
Leitura leitura(const ConsultaLista &c)
{
    std::vector<double> tempos, primeiras;
    int linhas = 0;
    // Each round builds a new query object inside the clock, so preparing, running, reading and
    // closing all count in the total.
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql(c.linhas);
        for (const auto &[nome, valor] : c.parametros)
            q.param(nome, valor);
        q.abre();
        const int colunas = int(q.nomesColunas().size());
        linhas = 0;
        for (; !q.eof(); q.proximo()) {
            // Every value is fetched and thrown away, so the cost of reading each column is in the
            // figure and not just that of stepping through the rows.
            for (int k = 0; k < colunas; ++k)
                (void)q.valor(k);
            // True at one row in each round, so each round adds at most one time to primeiras.
            if (++linhas == ModeloLista::kPrimeirasLinhas)
                primeiras.push_back(t.nsecsElapsed() / 1e6);
        }
        q.fecha();
        tempos.push_back(t.nsecsElapsed() / 1e6);
    }
    // The row count is that of the last round. The median is skipped when no round reached the
    // first screenful, since there is nothing to take it from.
    return {mediana(tempos), primeiras.empty() ? 0.0 : mediana(primeiras), linhas};
}

struct Busca {
    double primeiras = 0; // ms to the grid painted with the first rows
    double total = 0;     // ms to the last row in the grid
    int linhas = 0;
};

// A search started by buscar: to the first rows painted and to the end of the fill.
Busca mede(const std::function<void()> &buscar, QTableView *grade, ModeloLista *modelo)
{
    QElapsedTimer t;
    t.start();
    buscar();
    // repaint() draws at once, where update() would wait for the event loop, so the time read next
    // includes the painting of the first rows.
    grade->viewport()->repaint();
    Busca b;
    b.primeiras = t.nsecsElapsed() / 1e6;
    // The rest of the rows arrive while events are processed, so the loop keeps handling them
    // until the model says it has finished loading.
    while (modelo->carregando())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    b.total = t.nsecsElapsed() / 1e6;
    b.linhas = modelo->rowCount();
    return b;
}

// What one screen gathers over its three rounds. The times get new entries in each round; the
// memory figures are set in the first round alone.
struct Figuras {
    std::vector<double> primeiras, totais, localiza, ordena;
    long rssAntes = 0, rssDepois = 0;
    size_t bytes = 0;

    // Shows the times as medians and the first rows and the full fill also as multiples of the
    // bare read. The vectors it uses must not be empty. The sort times are left to main(), because
    // the two screens sort in different ways.
    void imprime(const char *tela, const Leitura &l) const
    {
        const double pura = l.total;
        std::printf("\n%s (%d linhas)\n", tela, l.linhas);
        std::printf("  consulta pura (todas as linhas e colunas): %.0f ms; até a %dª linha: %.1f ms\n", pura,
                    ModeloLista::kPrimeirasLinhas, l.primeiras);
        std::printf("  primeiras linhas na tela:  %.1f ms (%.3fx a consulta pura)\n", mediana(primeiras),
                    mediana(primeiras) / pura);
        std::printf("  grade inteira preenchida:  %.0f ms (%.2fx a consulta pura)\n", mediana(totais),
                    mediana(totais) / pura);
        std::printf("  memória da lista aberta: %.1f MB (RSS %ld -> %ld kB); linhas guardadas %.2f MB\n",
                    (rssDepois - rssAntes) / 1024.0, rssAntes, rssDepois, bytes / 1048576.0);
        std::printf("  localizar por digitação: pior caso %.2f ms (mediana %.2f ms)\n", pior(localiza),
                    mediana(localiza));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed, which is when the platform is chosen; a value given
    // by the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const int nPedidos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int nTransportadoras = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;
    // Text that isn't a number converts to 0 and so ends here too, with exit code 2, while a
    // database error gives 1.
    if (nPedidos < 1 || nTransportadoras < 1) {
        std::fprintf(stderr, "uso: bench_listas [PEDIDOS] [TRANSPORTADORAS]\n");
        return 2;
    }
    QTemporaryDir pasta;
    try {
        abreArquivoLocal(pasta, true);
        auto &g = Globais::instancia();
        QElapsedTimer relogio;
        relogio.start();
        preenche(nPedidos, nTransportadoras);
        std::printf("%d pedidos e %d transportadoras gravados em %.1f s\n", nPedidos, nTransportadoras,
                    relogio.elapsed() / 1000.0);
        // BENCH_LISTAS_SEM_INDICES=1: without the indexes in the lists'
        // orders, the engine sorts the whole result before the first row.
        if (qEnvironmentVariableIntValue("BENCH_LISTAS_SEM_INDICES") == 1) {
            // Both indexes go in one transaction, confirmed before the connection is removed and
            // opened again, so the measures below start without them.
            Banco::Transacao t(Banco::kConexaoLocal);
            t.inicia();
            for (const char *ddl :
                 {"DROP INDEX IDX_PEDIDOS_COD_PEDIDO_DESC", "DROP INDEX IDX_TRANSPORTADORAS_RAZAO"})
                Banco::Comando(Banco::kConexaoLocal, QString::fromLatin1(ddl)).executa();
            t.confirma();
            std::printf("sem os índices em PEDIDOS (COD_PEDIDO DESC) e TRANSPORTADORAS (RAZAO)\n");
        }
        // Reopened: nothing of the fill stays in the program's caches.
        Banco::removeConexao(Banco::kConexaoLocal);
        g.criaConexoes();
        Banco::abre(Banco::kConexaoLocal);
        // Records the messages that the screens address to the user while they are measured; their
        // count and the first text are printed at the end.
        Mensagens::Gravador gravador;

        // ---- the carrier picker
        const ConsultaLista consultaSeletor = TFilTransportadoras().montaConsulta();
        const Leitura puraSeletor = leitura(consultaSeletor);
        // The number of rows the picker must show; each search below is checked against it.
        const int linhasSeletor = puraSeletor.linhas;
        // A copy with another order. The last piece of the statement is its ORDER BY, so replacing
        // it changes nothing else. The result is the yardstick for the title click, which would be
        // unfair to compare with a read in the default order.
        ConsultaLista porCodigo = consultaSeletor;
        porCodigo.linhas.last() = QStringLiteral("ORDER BY COD_TRANSPORTADORA");
        const double puraPorCodigo = leitura(porCodigo).total;
        Figuras seletor;
        std::vector<double> ordemPrimeiras;
        for (int r = 0; r < 3; ++r) {
            // The order is shared by the whole class, so it is put back for each round; otherwise
            // a title click in one round could decide the order of the next window's first search.
            TFilTransportadoras::ordem = {};
            // The QPointer turns null if the window is destroyed by itself, which the check at the
            // end of the round looks for.
            QPointer<TFilTransportadoras> s = new TFilTransportadoras;
            s->show();
            // Lets the events of showing the window run now, so that they don't count in the
            // search.
            QApplication::processEvents();
            if (r == 0)
                seletor.rssAntes = rssLimpoKb(); // the window up, before its search
            const Busca b = mede([&] { s->AbreqrGrid1(); }, s->DBGrid1, s->modelo());
            // A different count is reported but doesn't stop the run; the times then don't
            // describe the same work as the bare read.
            if (b.linhas != linhasSeletor)
                std::fprintf(stderr, "seletor: %d linhas\n", b.linhas);
            seletor.primeiras.push_back(b.primeiras);
            seletor.totais.push_back(b.total);
            // Read straight after the fill, before the type-ahead and the sort can add to it.
            // Later rounds would reuse memory this one had already taken, so they are not
            // measured.
            if (r == 0) {
                seletor.rssDepois = rssKb();
                seletor.bytes = s->modelo()->bytesGuardados();
            }
            // Prefixes that no name starts with, or that share a long beginning with some:
            // "EXPRESSO GOIÂNIA 1X" can't match, as a generated name has only digits and then a
            // space after the city. A search without a match can't stop early.
            for (const char *prefixo : {"TRANSPORTES SÃO PAULO 99999", "ZZZ", "EXPRESSO GOIÂNIA 1X"})
                seletor.localiza.push_back(ms(
                    [&] { s->modelo()->localiza(TFilTransportadoras::Razao, QString::fromUtf8(prefixo)); }));
            // The title click runs the search again in the column's order.
            const Busca o = mede([&] { s->ordenaPorColuna(TFilTransportadoras::CodTransportadora); },
                                 s->DBGrid1, s->modelo());
            // Kept apart from the totals because Figuras has a single list for sort times.
            ordemPrimeiras.push_back(o.primeiras);
            seletor.ordena.push_back(o.total);
            if (!s)
                std::fprintf(stderr, "o seletor fechou-se durante a medida\n");
            // Deleted at once, not through deleteLater(), so the window and its rows are gone
            // before the next round. Deleting a null pointer does nothing.
            delete s.data();
        }
        seletor.imprime("seletor de transportadoras", puraSeletor);
        // The ratio uses the bare read ordered by code, the same order the click asks for.
        std::printf("  clique no título Código (nova busca na ordem da coluna): 1as linhas %.1f ms, inteira "
                    "%.0f ms (%.2fx a consulta pura na mesma ordem, %.0f ms)\n",
                    mediana(ordemPrimeiras), mediana(seletor.ordena), mediana(seletor.ordena) / puraPorCodigo,
                    puraPorCodigo);

        // ---- the order list
        const Leitura puraPedidos = leitura(consultaPedidos(FiltroPedidos{}));
        const int linhasPedidos = puraPedidos.linhas;
        Figuras pedidos;
        for (int r = 0; r < 3; ++r) {
            // The list belongs to a plain parent widget, and deleting that parent at the end of
            // the round deletes the list with it.
            auto *dono = new QWidget;
            QPointer<TConPedVendas> lista = new TConPedVendas(dono);
            if (r == 0)
                pedidos.rssAntes = rssLimpoKb(); // the window made; showing it runs the search
            // Shown, it runs its opening search; the measures are of Localizar after it.
            const Busca abertura = mede([&] { lista->show(); }, lista->dbGrid1, lista->modelo());
            // Unlike the picker's, this memory figure includes showing the window, because showing
            // it is what starts the search.
            if (r == 0) {
                pedidos.rssDepois = rssKb();
                pedidos.bytes = lista->modelo()->bytesGuardados();
                std::printf("\nlista de pedidos, abertura da janela com a busca: 1as linhas %.1f ms,"
                            " inteira %.0f ms\n",
                            abertura.primeiras, abertura.total);
            }
            // The window is already open and filled, so this times the search alone, as a user
            // repeating it would see it.
            const Busca b = mede([&] { lista->lbCtrlLClick(); }, lista->dbGrid1, lista->modelo());
            if (b.linhas != linhasPedidos)
                std::fprintf(stderr, "lista de pedidos: %d linhas\n", b.linhas);
            pedidos.primeiras.push_back(b.primeiras);
            pedidos.totais.push_back(b.total);
            // Codes all start with "0": the worst cases compare every row.
            for (const char *prefixo : {"0ZZZZZ", "0199999", "ZZZ"})
                pedidos.localiza.push_back(ms([&] {
                    // Codes have six digits with the default counts, so "0199999", one character
                    // longer, can't match even 019999, which agrees with it in all six.
                    lista->modelo()->localiza(ModeloPedidos::CodPedido, QString::fromLatin1(prefixo));
                }));
            // Emits the header's own click signal, so the sort runs through whatever the screen
            // has connected to it. Three columns of different kinds are sorted one after the
            // other, each starting from the order the last one left.
            for (int coluna : {int(ModeloPedidos::ClienteGrid2), int(ModeloPedidos::VProdutos),
                               int(ModeloPedidos::Emissao)})
                pedidos.ordena.push_back(
                    ms([&] { lista->dbGrid1->horizontalHeader()->sectionClicked(coluna); }));
            delete dono;
        }
        pedidos.imprime("lista de pedidos", puraPedidos);
        // The worst of the nine sorts, three columns in three rounds, and not a median as for the
        // picker.
        std::printf("  ordenar pelo título (cliente, total, emissão; em memória): pior caso %.0f ms"
                    " (%.3fx a consulta pura)\n",
                    pior(pedidos.ordena), pior(pedidos.ordena) / puraPedidos.total);

        // Messages here mean that a screen had something to tell the user during the measures, so
        // the figures should be read with that text in mind.
        if (!gravador.registros().isEmpty())
            std::printf("(%d mensagens ao usuário, p.ex. \"%s\")\n", int(gravador.registros().size()),
                        qPrintable(gravador.registros().first().texto));
        // The connections are closed here, before the temporary folder goes at the end of main().
        g.encerraConexoes();
        return 0;
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
