// bench_catalogo [N]: the product list on a local file with N products
// (default 100 000): a search returning every row and filling the grid against
// the bare query on the same file, the type-ahead locate, and the memory the
// open list takes; the text filters on the accent-free copies against the
// same filters on the searched columns themselves, put in upper case.
#include "ConexaoQt.h"
#include "base/Erro.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/FiltroProdutos.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "datastore/EsquemaLocal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void preenche(int primeiro, int ultimo)
{
    const QStringList pecas = {"PASTILHA", "DISCO",   "FILTRO", "AMORTECEDOR",
                               "VELA",     "CORREIA", "BOMBA",  "JUNTA"};
    QSqlDatabase db = conexaoQt(Banco::kConexaoLocal);
    db.transaction();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, DESCRICAO2, APLICACAO, PRECO,"
                       " ESTOQUE, DESCONTO01, DESCONTO02, STATUS, LIBERADO, GRUPO, PR_SIMILAR, RAZAO_FOR,"
                       " NOME_IMAGEM, CADASTRO) VALUES (:P, :C, :D, :D2, :A, :PR, :E, 10, 5, 'N', 'S', 1,"
                       " :S, 'Freitec', :I, :CAD)"));
    for (int i = primeiro; i <= ultimo; ++i) {
        q.bindValue(QStringLiteral(":P"), i);
        q.bindValue(QStringLiteral(":C"), QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":D"),
                    QStringLiteral("%1 %2 MODELO %3").arg(pecas.at(i % pecas.size())).arg(i % 97).arg(i));
        q.bindValue(QStringLiteral(":D2"), QStringLiteral("LINHA %1").arg(i % 13));
        q.bindValue(QStringLiteral(":A"), QStringLiteral("GOL, PALIO, CORSA %1").arg(i % 50));
        q.bindValue(QStringLiteral(":PR"), 10.0 + (i % 1000) / 7.0);
        q.bindValue(QStringLiteral(":E"), double(i % 70));
        q.bindValue(QStringLiteral(":S"), QStringLiteral("S%1").arg(i / 3));
        q.bindValue(QStringLiteral(":I"), QStringLiteral("%1.jpg").arg(i));
        q.bindValue(QStringLiteral(":CAD"), QDateTime(QDate(2026, 1, 1).addDays(i % 300), QTime(10, 0)));
        if (!q.exec())
            throw ErroSistema(textoErroQt(q.lastError()));
    }
    db.commit();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds to run the statement and read every row (median of three), and
// the row count.
std::pair<double, int> tempoConsulta(const ConsultaProdutos &c)
{
    std::vector<double> ms;
    int linhas = 0;
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(conexaoQt(Banco::kConexaoLocal));
        q.setForwardOnly(true);
        q.prepare(c.linhas.join(QLatin1Char('\n')));
        for (const auto &[nome, valor] : c.parametros)
            q.bindValue(QLatin1Char(':') + nome, valor);
        if (!q.exec())
            throw ErroSistema(textoErroQt(q.lastError()));
        linhas = 0;
        while (q.next())
            ++linhas;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return {mediana(ms), linhas};
}

// The same filter on the searched columns themselves, put in upper case in
// the statement: the search without the copies, for comparison.
ConsultaProdutos semCopias(ConsultaProdutos c)
{
    for (QString &l : c.linhas)
        for (const char *coluna :
             {"DESCRICAO2", "DESCRICAO", "INFOCOMPLEMENTAR", "APLICACAO", "COD_ORIGINAL"})
            l.replace(QStringLiteral("p.%1_BUSCA").arg(QLatin1String(coluna)),
                      QStringLiteral("UPPER(p.%1)").arg(QLatin1String(coluna)));
    return c;
}

void comparaFiltros()
{
    const char *textos[] = {"CORSA 7", "PASTILHA 5 MODELO", "XYZ"};
    for (const char *texto : textos) {
        FiltroProdutos f;
        f.codigo = QString::fromLatin1(texto);
        const ConsultaProdutos nova = MontaConsultaProdutos::monta(f, QString());
        const auto [msNova, linhasNova] = tempoConsulta(nova);
        const auto [msAntiga, linhasAntiga] = tempoConsulta(semCopias(nova));
        std::printf(
            "filtro \"%s\": %d linhas, cópias sem acento %.0f ms, colunas originais %.0f ms (%.2fx)%s\n",
            texto, linhasNova, msNova, msAntiga, msNova / msAntiga,
            linhasNova == linhasAntiga ? "" : " LINHAS DIFERENTES");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (n < 1) {
        std::fprintf(stderr, "uso: bench_catalogo [PRODUTOS]\n");
        return 2;
    }
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("QuillmarCli"));
    try {
        EsquemaLocal::criaArquivoEntregue(arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        auto &g = Globais::instancia();
        g.configuracao.localUsuario = QStringLiteral("SYSDBA");
        g.xSenhaUsuario = QStringLiteral("masterkey");
        g.xDatabaseLocal = arquivo;
        g.xDatabaseServidor = arquivo;
        g.xPastaSistema = pasta.path() + QLatin1Char('/');
        g.xPastaImagem = pasta.path() + QStringLiteral("/imagem/");
        g.criaConexoes();
        Banco::abre(Banco::kConexaoLocal);
        // An installation from before the search copies: its catalogue is
        // written, then the start-up change adds and fills them; later rows
        // are written with the copies kept by the database.
        const int extra = std::max(1, n / 10);
        QElapsedTimer relogio;
        relogio.start();
        preenche(1, n - extra);
        const double semCopias = relogio.nsecsElapsed() / 1e3 / (n - extra);
        relogio.restart();
        EsquemaLocal::atualiza(Banco::kConexaoLocal);
        std::printf("mudança de início com %d produtos (cópias de busca): %.1f s\n", n - extra,
                    relogio.elapsed() / 1000.0);
        relogio.restart();
        preenche(n - extra + 1, n);
        const double comCopias = relogio.nsecsElapsed() / 1e3 / extra;
        std::printf("gravação por produto: %.0f us sem cópias, %.0f us com cópias (%.2fx)\n", semCopias,
                    comCopias, comCopias / semCopias);

        comparaFiltros();
        const ConsultaProdutos consulta = MontaConsultaProdutos::monta(FiltroProdutos{}, QString());
        std::vector<double> sqlMs, telaMs, localizaMs;
        for (int r = 0; r < 3; ++r) {
            relogio.restart();
            QSqlQuery q(conexaoQt(Banco::kConexaoLocal));
            q.setForwardOnly(true);
            q.prepare(consulta.linhas.join(QLatin1Char('\n')));
            q.exec();
            const int colunas = q.record().count();
            int linhas = 0;
            while (q.next()) {
                for (int c = 0; c < colunas; ++c)
                    (void)q.value(c);
                ++linhas;
            }
            sqlMs.push_back(relogio.nsecsElapsed() / 1e6);
            if (linhas != n)
                std::fprintf(stderr, "consulta: %d linhas\n", linhas);
        }
        Mensagens::Gravador gravador;
        const long antes = rssKb();
        long depois = 0;
        for (int r = 0; r < 3; ++r) {
            auto *tela = new TConProdutos;
            tela->show();
            QApplication::processEvents();
            relogio.restart();
            tela->lbCtrlLClick();
            QApplication::processEvents(); // the grid paints its first rows
            telaMs.push_back(relogio.nsecsElapsed() / 1e6);
            if (tela->modeloPrincipal()->rowCount() != n)
                std::fprintf(stderr, "lista: %d linhas\n", tela->modeloPrincipal()->rowCount());
            depois = std::max(depois, rssKb());
            // Worst cases of the type-ahead: a prefix near the end and one that is absent.
            for (const char *prefixo : {"VELA 96 MODELO 99", "ZZZ", "PAR"}) {
                QElapsedTimer t;
                t.start();
                tela->modeloPrincipal()->localiza(ModeloProdutos::Descricao, QString::fromLatin1(prefixo));
                localizaMs.push_back(t.nsecsElapsed() / 1e6);
            }
            delete tela;
        }
        const double sql = mediana(sqlMs), tela = mediana(telaMs);
        std::printf("consulta pura (todas as linhas e colunas): %.0f ms\n", sql);
        std::printf("busca na lista com a grade preenchida:      %.0f ms (%.2fx a consulta)\n", tela,
                    tela / sql);
        std::printf("localizar por digitação (pior caso):         %.2f ms (mediana %.2f ms)\n",
                    *std::max_element(localizaMs.begin(), localizaMs.end()), mediana(localizaMs));
        std::printf("memória da lista aberta: ~%ld MB (RSS %ld -> %ld kB)\n", (depois - antes) / 1024, antes,
                    depois);
        g.encerraConexoes();
        return 0;
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
