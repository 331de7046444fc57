// bench_clientes [CLIENTES] [TITULOS]: the customer screens on a generated
// local file (default 50 000 customers with carriers and every UF, 200 000
// titles, 20 000 of them on the first customer). Each screen's search is set
// beside its bare statement on the same file (median of interleaved runs):
// the customer list, the picker's opening search, name filter and title
// sort, and the receivables list of one customer with a sort click; plus the
// type-ahead's worst case, one arrow-key step in the customer list, and the
// heap each open list holds.
#include "ConexaoQt.h"
#include "MedidasBench.h"
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "customers/ConClientes_f.h"
#include "customers/ConsultaClientes.h"
#include "customers/FilClientes_f.h"
#include "datastore/EsquemaLocal.h"
#include "receivables/ConTitulos_f.h"
#include "receivables/TelasTitulos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

// Customer i takes entry i % 27, so customer 1 gets AL, customer 26 gets TO and customer 27 starts
// again at AC. Twenty-seven customers are enough to use every entry.
const QStringList kUfs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                          "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// Heap in use, in kB: freed lists give their memory back to the heap but
// not to the system, so the resident size would hide every list after the first.
void executa(QSqlQuery &q)
{
    if (!q.exec())
        throw ErroSistema(textoErroQt(q.lastError()));
}

// Writes the data through the bare driver's connection, not the product's. All values are computed
// from the row number, so the same two counts give the same rows in each run and timings can be
// compared.
void preenche(int clientes, int titulos)
{
    QSqlDatabase db = conexaoQt(Banco::kConexaoLocal);
    QSqlQuery limpa(db);
    // Rows go in the order titles, customers, carriers, so that no row is removed while another
    // table's rows still point at it. Emptying the tables also frees the keys that the loops below
    // assign from 1 upwards.
    for (const char *t : {"DELETE FROM DOCUMENTOS", "DELETE FROM CLIENTES", "DELETE FROM TRANSPORTADORAS"}) {
        limpa.prepare(QString::fromLatin1(t));
        executa(limpa);
    }
    // One transaction spans all the inserts below. Without it the driver would commit after each
    // statement, and the fill would spend much of its time on a quarter of a million commits at
    // the default sizes.
    db.transaction();
    QSqlQuery tra(db);
    tra.prepare(QStringLiteral("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO)"
                               " VALUES (:T, :C, :R)"));
    for (int i = 1; i <= 200; ++i) {
        tra.bindValue(QStringLiteral(":T"), i);
        tra.bindValue(QStringLiteral(":C"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        tra.bindValue(QStringLiteral(":R"), QStringLiteral("TRANSPORTES %1 LTDA").arg(i));
        executa(tra);
    }
    const QStringList nomes = {"AUTO PECAS", "MECANICA",      "CENTRO AUTOMOTIVO",
                               "RETIFICA",   "DISTRIBUIDORA", "OFICINA"};
    QSqlQuery cli(db);
    cli.prepare(
        QStringLiteral("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, FANTASIA, CONTATO, FIS_JUR,"
                       " CNPJ, INSC_ESTADUAL, UF, CIDADE, FONE1, TRANSPORTADORA, ULTIMA_COMPRA,"
                       " V_ULTIMA_COMPRA) VALUES (:I, :C, :R, :F, :CT, 'J', :CNPJ, :IE, :UF, :CID,"
                       " :FONE, :T, :U, :V)"));
    const QDateTime base(QDate(2026, 1, 1), QTime(10, 0));
    for (int i = 1; i <= clientes; ++i) {
        cli.bindValue(QStringLiteral(":I"), i);
        cli.bindValue(QStringLiteral(":C"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        cli.bindValue(QStringLiteral(":R"),
                      QStringLiteral("%1 %2 MODELO %3").arg(nomes.at(i % nomes.size())).arg(i % 97).arg(i));
        cli.bindValue(QStringLiteral(":F"), QStringLiteral("FANTASIA %1").arg(i % 1000));
        cli.bindValue(QStringLiteral(":CT"), QStringLiteral("CONTATO %1").arg(i % 300));
        cli.bindValue(QStringLiteral(":CNPJ"), QStringLiteral("%1.345.678/0001-%2")
                                                   .arg(i % 100, 2, 10, QLatin1Char('0'))
                                                   .arg(i % 100, 2, 10, QLatin1Char('0')));
        cli.bindValue(QStringLiteral(":IE"), QString::number(100000 + i));
        cli.bindValue(QStringLiteral(":UF"), kUfs.at(i % kUfs.size()));
        cli.bindValue(QStringLiteral(":CID"), QStringLiteral("CIDADE %1").arg(i % 500));
        cli.bindValue(QStringLiteral(":FONE"),
                      QStringLiteral("(11) 5555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        // Every tenth customer has a null carrier, typed as an integer, so the lists also meet
        // customers without one. The others get 1 + i % 200, which stays within the 200 carriers
        // written above: customer 199 gets carrier 200 and customer 201 gets carrier 2.
        cli.bindValue(QStringLiteral(":T"),
                      i % 10 == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(1 + i % 200));
        cli.bindValue(QStringLiteral(":U"), base.addDays(-(i % 300)));
        cli.bindValue(QStringLiteral(":V"), 100.0 + (i % 5000) / 3.0);
        executa(cli);
    }
    QSqlQuery doc(db);
    doc.prepare(QStringLiteral("INSERT INTO DOCUMENTOS (COD_DOCUMENTO, NUMERO, CLIENTE, EMISSAO, VENCIMENTO,"
                               " V_PRODUTOS, TIPO) VALUES (:D, :N, :C, :E, :V, :VP, 'D')"));
    // The first customer receives up to 20 000 titles, the long list that main opens later. With
    // fewer titles in total, all of them go to that customer.
    const int doPrimeiro = std::min(titulos, 20000);
    for (int i = 1; i <= titulos; ++i) {
        doc.bindValue(QStringLiteral(":D"), QString::number(100000 + i));
        doc.bindValue(QStringLiteral(":N"), QString::number(1 + i % 5));
        // The remaining titles are spread over customers 2 to the last. With 50 000 customers,
        // title 20 001 goes to 2 + 20001 % 49999 = 20003. The std::max keeps the divisor from
        // reaching zero.
        doc.bindValue(QStringLiteral(":C"), i <= doPrimeiro ? 1 : 2 + i % std::max(1, clientes - 1));
        // Issue and due date share the same offset, so each title falls due 50 days after its
        // issue: title 1 is issued 61 days before the base date and due 11 days before it.
        doc.bindValue(QStringLiteral(":E"), base.addDays(-60 - i % 400));
        doc.bindValue(QStringLiteral(":V"), base.addDays(-10 - i % 400));
        doc.bindValue(QStringLiteral(":VP"), 10.0 + (i % 10000) / 7.0);
        executa(doc);
    }
    // Other connections see the new rows only from here on. The screens read through the product's
    // own connection, so they must not search before this commit.
    db.commit();
}

// Wall-clock milliseconds of one call. Only work finished before f returns is counted, which is
// why the callers run processEvents inside the timed function when a screen leaves work in the
// event queue.
double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Every row and column of the statement, read as the bare driver gives them.
int pura(const ConsultaLista &c)
{
    // The fill already opened this connection, and conexaoQt hands the open one back, so the time
    // measured around this function holds the statement and its reading but no new attachment.
    QSqlQuery q(conexaoQt(Banco::kConexaoLocal));
    // Forward-only keeps the driver from storing the rows already read, so the bare time does not
    // include building a copy of the result.
    q.setForwardOnly(true);
    q.prepare(c.texto());
    // The product's parameter names come without the colon that Qt expects in a named placeholder,
    // so it is added here.
    for (const auto &p : c.parametros)
        q.bindValue(QLatin1Char(':') + p.first, p.second);
    executa(q);
    const int colunas = q.record().count();
    int linhas = 0;
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i);
        ++linhas;
    }
    return linhas;
}

// The times of one operation: the bare statement in puro, the screen in tela, with one entry in
// each per round. Both must hold at least one time before imprime is called, because mediana
// indexes into the list.
struct Par {
    std::vector<double> puro, tela;
    void imprime(const char *nome) const
    {
        // The ratio compares the two medians and is not a median of ratios. Bare times of 100, 120
        // and 110 ms and screen times of 132, 121 and 143 ms give 110 and 132, printed as 1.20x.
        const double p = mediana(puro), t = mediana(tela);
        std::printf("%-44s %7.0f ms  (consulta pura %6.0f ms, %.2fx)\n", nome, t, p, t / p);
    }
};

// sendEvent delivers both events before it returns, without the event queue, so a caller timing
// this function measures the widget's whole direct handling of the key.
void tecla(QWidget *w, int k, const QString &texto = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    // A platform set by the caller is kept; otherwise the windows are drawn offscreen, so no
    // display is needed. QApplication reads the variable when it is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    // Text that is not a number becomes 0 and ends in the usage message. At least two customers
    // are required because the first one holds the long title list and the others start at 2.
    const int nClientes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int nTitulos = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200000;
    if (nClientes < 2 || nTitulos < 1) {
        std::fprintf(stderr, "uso: bench_clientes [CLIENTES] [TITULOS]\n");
        return 2;
    }
    QTemporaryDir pasta;
    try {
        // With false the file stays as delivered, without the changes that EsquemaLocal::atualiza
        // makes at a program's start.
        abreArquivoLocal(pasta, false);
        auto &g = Globais::instancia();
        const double gravacao = ms([&] { preenche(nClientes, nTitulos); });
        std::printf("%d clientes e %d títulos gravados em %.1f s\n", nClientes, nTitulos, gravacao / 1000.0);
        Mensagens::Gravador gravador;

        // Each of the three rounds runs the bare statement just before the matching screen
        // operation, so a warming cache or a busy machine affects both sides of a pair in a
        // similar way.
        Par lista, abertura, filtro, ordem, titulos, ordemTitulos;
        std::vector<double> localiza, passo;
        long rssLista = 0, rssSeletor = 0, rssTitulos = 0;
        for (int r = 0; r < 3; ++r) {
            lista.puro.push_back(ms([] { pura(consultaClientes({}, {}, true)); }));
            {
                // Read before the window exists, so the growth includes the window as well as its
                // rows. The largest growth of the three rounds is kept, since a later round can
                // reuse memory that an earlier one freed and then shows little growth.
                const long antes = rssKb();
                auto *l = new TConClientes;
                lista.tela.push_back(ms([&] {
                    l->show(); // searches every row
                    QApplication::processEvents();
                }));
                rssLista = std::max(rssLista, rssKb() - antes);
                // One arrow-key step: the titles of the new row wait for the key to rest.
                for (int i = 0; i < 20; ++i)
                    passo.push_back(ms([&] { tecla(l->DBGrid1, Qt::Key_Down); }));
                delete l;
            }

            // A temporary picker with untouched filters supplies the opening statement. It is gone
            // before the memory reading below, so it is not counted as part of the measured
            // picker.
            const ConsultaLista abre = TFilClientes().montaConsulta();
            abertura.puro.push_back(ms([&] { pura(abre); }));
            const long antes = rssKb();
            auto *s = new TFilClientes;
            abertura.tela.push_back(ms([&] {
                s->AbreqrGrid1();
                QApplication::processEvents();
            }));
            rssSeletor = std::max(rssSeletor, rssKb() - antes);
            // At the default size the first two texts begin no generated name (customer 4999 is
            // "MECANICA 52 MODELO 4999"), while "OFI" does begin some, such as "OFICINA 5 MODELO
            // 5".
            for (const char *prefixo : {"RETIFICA 96 MODELO 4999", "ZZZ", "OFI"})
                localiza.push_back(
                    ms([&] { s->modelo()->localiza(TFilClientes::Razao, QString::fromLatin1(prefixo)); }));
            s->Voltar();
            s->filtro("edRazao")->setText(QStringLiteral("MODELO 1"));
            // Taken after the filter is set, so the bare run carries the same condition and
            // parameters as the screen. The text occurs in the names of customers whose key begins
            // with 1, which is 11 111 of the default 50 000.
            const ConsultaLista comFiltro = s->montaConsulta();
            filtro.puro.push_back(ms([&] { pura(comFiltro); }));
            filtro.tela.push_back(ms([&] {
                s->AbreqrGrid1();
                QApplication::processEvents();
            }));
            // Goes back to the unfiltered list outside the timing, so the sort below works on
            // every customer, as its bare statement does.
            s->Voltar();
            s->filtro("edRazao")->clear();
            s->AbreqrGrid1();
            // The order belongs to the class and outlives each window. Resetting it makes the
            // title click start from the same state in each round instead of from the order left
            // by the previous one.
            TFilClientes::ordem = {};
            ConsultaLista porFantasia = abre;
            // Replaces the last line of the opening statement, which relies on the ORDER BY being
            // that line. If montaConsulta ever put something after it, this comparison would
            // break.
            porFantasia.linhas.last() = QStringLiteral("ORDER BY FANTASIA");
            ordem.puro.push_back(ms([&] { pura(porFantasia); }));
            ordem.tela.push_back(ms([&] {
                s->ordenaPorColuna(TFilClientes::Fantasia);
                QApplication::processEvents();
            }));
            delete s;

            titulos.puro.push_back(
                ms([] { pura(ModeloTitulos::consulta(1, ModeloTitulos::ordemPadrao())); }));
            const long antesT = rssKb();
            QWidget *t = nullptr;
            // The window is created inside the timed function, so this figure includes its
            // construction, unlike the two screens above, which are built before their clock
            // starts.
            titulos.tela.push_back(ms([&] {
                t = abreTitulosDoCliente(nullptr, 1);
                QApplication::processEvents();
            }));
            rssTitulos = std::max(rssTitulos, rssKb() - antesT);
            TConTitulos::ordemGrid1 = {};
            ordemTitulos.puro.push_back(
                ms([] { pura(ModeloTitulos::consulta(1, QStringLiteral("ORDER BY V_PRODUTOS"))); }));
            ordemTitulos.tela.push_back(ms([&] {
                // The unchecked cast relies on abreTitulosDoCliente returning a TConTitulos; a
                // change of the window's type there has to be followed here.
                static_cast<TConTitulos *>(t)->ordenaPorColuna(ModeloTitulos::Valor);
                QApplication::processEvents();
            }));
            delete t;
        }
        lista.imprime("lista de clientes, todas as linhas:");
        abertura.imprime("seletor, busca de abertura:");
        filtro.imprime("seletor, filtro de razão \"MODELO 1\":");
        ordem.imprime("seletor, clique no título Fantasia:");
        titulos.imprime("títulos de um cliente (20 000), abrir:");
        ordemTitulos.imprime("títulos, clique no título Valor:");
        std::printf("localizar por digitação (pior caso):          %.2f ms\n",
                    *std::max_element(localiza.begin(), localiza.end()));
        std::printf("seta para baixo na lista de clientes:         %.2f ms (pior), %.2f ms (mediana)\n",
                    *std::max_element(passo.begin(), passo.end()), mediana(passo));
        // Whole-number division drops the fraction: a growth of 5000 kB prints as 4 MB.
        std::printf("memória: lista ~%ld MB, seletor ~%ld MB, títulos ~%ld MB\n", rssLista / 1024,
                    rssSeletor / 1024, rssTitulos / 1024);
        if (!gravador.registros().isEmpty())
            std::printf("mensagens: %s\n", qPrintable(gravador.textos().join(QStringLiteral(" | "))));
        // Closes the product's connections while the folder with the database file still exists;
        // the folder is removed when main returns.
        g.encerraConexoes();
        return 0;
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
