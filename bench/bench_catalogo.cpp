// bench_catalogo [N]: the product list on a local file with N products
// (default 100 000), each with its own description, application and
// complementary text of a real catalogue's length.
//
// Beside the bare statements on the same file and the same data layer
// (every row and column read), it measures: the in-memory copy's build; text
// filters, each with its own text in a window opened for it, to the first
// rows painted and to the end of the fill, against the filter run as the
// statement; the unfiltered search to its first rows painted and to the end
// of the fill; the memory the open list takes; the type-ahead's worst case;
// a title-click sort of every row.
#include "MedidasBench.h"
#include "base/Erro.h"
#include "catalogue/BuscaProdutos.h"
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
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Texts of a parts catalogue: a piece, its side and position, a maker, the
// vehicles and years it fits, and a reference number, drawn per product so
// that no two products share a text.
class Textos {
public:
    explicit Textos(quint32 semente)
        : m_sorteio(semente)
    {
    }
    QString descricao(int i)
    {
        return QStringLiteral("%1 %2 %3 %4 %5-%6")
            .arg(um(kPecas), um(kPosicoes), um(kFabricantes), um(kDetalhes))
            .arg(m_sorteio.bounded(100, 999))
            .arg(i);
    }
    QString aplicacao(int i)
    {
        QStringList v;
        const int n = 3 + int(m_sorteio.bounded(4));
        for (int k = 0; k < n; ++k)
            v << QStringLiteral("%1 %2 %3/%4")
                     .arg(um(kVeiculos), um(kMotores))
                     .arg(1995 + m_sorteio.bounded(20))
                     .arg(2010 + m_sorteio.bounded(16));
        return (v.join(QStringLiteral(", ")) + QStringLiteral(" REF%1").arg(i)).left(200);
    }
    QString complementar(int i)
    {
        QStringList v;
        const int n = 12 + int(m_sorteio.bounded(20));
        for (int k = 0; k < n; ++k)
            v << um(kPalavras);
        return v.join(QLatin1Char(' ')) + QStringLiteral(" Lote %1.").arg(i * 7919 % 1000003);
    }

private:
    QString um(const QStringList &l) { return l.at(int(m_sorteio.bounded(quint32(l.size())))); }

    QRandomGenerator m_sorteio;
    const QStringList kPecas = {"PASTILHA DE FREIO", "DISCO DE FREIO",      "FILTRO DE ÓLEO",
                                "FILTRO DE AR",      "AMORTECEDOR",         "VELA DE IGNIÇÃO",
                                "CORREIA DENTADA",   "BOMBA D'ÁGUA",        "JUNTA DO CABEÇOTE",
                                "ROLAMENTO DE RODA", "TERMINAL DE DIREÇÃO", "PIVÔ DE SUSPENSÃO",
                                "LÂMPADA H4",        "EMBREAGEM KIT",       "RADIADOR"};
    const QStringList kPosicoes = {"DIANTEIRO", "TRASEIRO", "DIREITO", "ESQUERDO", "SUPERIOR", "INFERIOR"};
    const QStringList kFabricantes = {"COBREQ", "FRAS-LE", "BOSCH", "TECFIL", "MANN",    "NAKATA", "MONROE",
                                      "GATES",  "URBA",    "SKF",   "VIEMAR", "PHILIPS", "VALEO",  "MAHLE"};
    const QStringList kDetalhes = {"REFORÇADO", "ORIGINAL", "PREMIUM",    "CERÂMICA",     "SEMIMETÁLICO",
                                   "VENTILADO", "SÓLIDO",   "LONGA VIDA", "LINHA PESADA", "ECONÔMICO"};
    const QStringList kVeiculos = {"GOL",  "PALIO", "CORSA",   "UNO",   "CELTA",   "FIESTA", "KA",
                                   "ONIX", "HB20",  "SANDERO", "CIVIC", "COROLLA", "STRADA", "SAVEIRO",
                                   "S10",  "HILUX", "RANGER",  "FOX",   "POLO",    "ARGO",   "MOBI"};
    const QStringList kMotores = {"1.0 8V", "1.0 16V", "1.4 8V", "1.6 16V", "1.8 8V", "2.0 16V", "2.8 TD"};
    const QStringList kPalavras = {
        "produto",    "homologado",   "montadora", "conforme", "norma",      "ABNT",      "verificar",
        "código",     "original",     "antes",     "montagem", "aplicação",  "garantia",  "meses",
        "instalação", "profissional", "torque",    "aperto",   "substituir", "par",       "eixo",
        "mesmo",      "jogo",         "embalagem", "contém",   "peças",      "acompanha", "manual",
        "técnico",    "sensor",       "desgaste"};
};

void preenche(int n)
{
    Textos textos(20261218);
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    Banco::Comando c(
        Banco::kConexaoLocal,
        QStringLiteral("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, DESCRICAO2, APLICACAO,"
                       " INFOCOMPLEMENTAR, COD_ORIGINAL, PRECO, ESTOQUE, DESCONTO01, DESCONTO02,"
                       " STATUS, LIBERADO, GRUPO, PR_SIMILAR, RAZAO_FOR, NOME_IMAGEM, CADASTRO,"
                       " PROMOCAO, ESTCON) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 10, 5, ?, 'S', 1,"
                       " ?, 'Freitec', ?, ?, ?, 'S')"));
    for (int i = 1; i <= n; ++i) {
        int p = 0;
        c.liga(p++, i);
        c.liga(p++, QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        c.liga(p++, textos.descricao(i));
        c.liga(p++, QStringLiteral("LINHA %1 SÉRIE %2").arg(i % 13).arg(i));
        c.liga(p++, textos.aplicacao(i));
        c.liga(p++, textos.complementar(i));
        c.liga(p++, QStringLiteral("OR-%1").arg(i * 31 % 1000003));
        c.liga(p++, 10.0 + (i % 1000) / 7.0);
        c.liga(p++, double(i % 70));
        c.liga(p++, i % 50 == 0   ? QStringLiteral("F")
                    : i % 23 == 0 ? QStringLiteral("L")
                                  : QStringLiteral("N"));
        c.liga(p++, QStringLiteral("S%1").arg(i / 3));
        c.liga(p++, QStringLiteral("%1.jpg").arg(i));
        c.liga(p++, QDateTime(QDate(2026, 1, 1).addDays(i % 300), QTime(10, 0)));
        c.liga(p++, i % 17 == 0 ? 9.9 : 0.0);
        c.executa();
    }
    t.confirma();
}

// Milliseconds to run the statement and read every column of every row on
// the data layer (median of three), and the row count.
std::pair<double, int> leitura(const ConsultaProdutos &c, int repeticoes = 3)
{
    std::vector<double> ms;
    int linhas = 0;
    for (int r = 0; r < repeticoes; ++r) {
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
            for (int k = 0; k < colunas; ++k)
                (void)q.valor(k);
            ++linhas;
        }
        q.fecha();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return {mediana(ms), linhas};
}

struct Busca {
    double primeiras = 0; // ms to the first rows painted
    double total = 0;     // ms to the last row in the grid
    int linhas = 0;
};

// A search in a window of its own: time to the first rows painted and to the end.
Busca busca(TConProdutos &tela, const QString &codigo)
{
    tela.findChild<QLineEdit *>(QStringLiteral("meCodigo"))->setText(codigo);
    auto *grade = tela.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    QElapsedTimer t;
    t.start();
    tela.lbCtrlLClick();
    grade->viewport()->repaint(); // the grid painted with the first rows
    Busca b;
    b.primeiras = t.nsecsElapsed() / 1e6;
    while (tela.modeloPrincipal()->carregando())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    b.total = t.nsecsElapsed() / 1e6;
    b.linhas = tela.modeloPrincipal()->rowCount();
    return b;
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
    try {
        abreArquivoLocal(pasta, true);
        auto &g = Globais::instancia();
        g.xPastaImagem = pasta.path() + QStringLiteral("/imagem/");
        QElapsedTimer relogio;
        relogio.start();
        preenche(n);
        std::printf("catálogo de %d produtos gravado em %.1f s\n", n, relogio.elapsed() / 1000.0);
        // Reopened: nothing of the fill stays in the program's caches.
        Banco::removeConexao(Banco::kConexaoLocal);
        g.criaConexoes();
        Banco::abre(Banco::kConexaoLocal);
        Mensagens::Gravador gravador;

        const ConsultaProdutos todas = MontaConsultaProdutos::monta(FiltroProdutos{}, QString());
        const auto [pura, linhasPuras] = leitura(todas);
        std::printf("consulta pura (todas as linhas e colunas): %.0f ms, %d linhas\n", pura, linhasPuras);

        // The whole list: first rows, whole fill, memory.
        const long antes = rssKb();
        std::vector<double> primeiras, totais, localiza, ordena;
        double construcao = 0;
        size_t bytesIndice = 0, bytesLista = 0;
        long depois = 0;
        for (int r = 0; r < 3; ++r) {
            BuscaProdutos::esquece();
            {
                FiltroProdutos f;
                f.codigo = QStringLiteral("#%1#").arg(r); // builds the copy, matches nothing
                relogio.restart();
                (void)BuscaProdutos::procura(Banco::kConexaoLocal, f);
                construcao = std::max(construcao, relogio.nsecsElapsed() / 1e6);
            }
            auto *tela = new TConProdutos;
            tela->show();
            QApplication::processEvents();
            const Busca b = busca(*tela, QString());
            primeiras.push_back(b.primeiras);
            totais.push_back(b.total);
            if (b.linhas != linhasPuras)
                std::fprintf(stderr, "lista: %d linhas\n", b.linhas);
            depois = std::max(depois, rssKb());
            bytesIndice = BuscaProdutos::indiceAtual(Banco::kConexaoLocal)->bytes();
            bytesLista = tela->modeloPrincipal()->bytesGuardados();
            // Worst cases of the type-ahead: absent texts behind a common first letter.
            for (const char *prefixo : {"PASTILHA DE FREIO ZZZ", "ZZZ", "VELA DE IGNIÇÃO SUPERIOR MAHLE X"}) {
                QElapsedTimer t;
                t.start();
                tela->modeloPrincipal()->localiza(ModeloProdutos::Descricao, QString::fromUtf8(prefixo));
                localiza.push_back(t.nsecsElapsed() / 1e6);
            }
            for (int coluna : {int(ModeloProdutos::Descricao), int(ModeloProdutos::PrecoLiquidoGrid)}) {
                QElapsedTimer t;
                t.start();
                tela->ordenaPorColuna(coluna);
                ordena.push_back(t.nsecsElapsed() / 1e6);
            }
            delete tela;
            QApplication::processEvents();
        }
        std::printf("cópia em memória: construída em %.0f ms, %.1f MB\n", construcao,
                    bytesIndice / 1048576.0);
        std::printf("primeiras linhas na tela:  %.0f ms (%.3fx a consulta pura)\n", mediana(primeiras),
                    mediana(primeiras) / pura);
        std::printf("grade inteira preenchida:  %.0f ms (%.2fx a consulta pura)\n", mediana(totais),
                    mediana(totais) / pura);
        std::printf("memória da lista aberta: %.1f MB (RSS %ld -> %ld kB, cópia em memória incluída);"
                    " linhas guardadas %.1f MB\n",
                    (depois - antes) / 1024.0, antes, depois, bytesLista / 1048576.0);
        std::printf("localizar por digitação: pior caso %.2f ms (mediana %.2f ms)\n",
                    *std::max_element(localiza.begin(), localiza.end()), mediana(localiza));
        std::printf("ordenar pelo título (%d linhas): pior caso %.0f ms (%.3fx a consulta pura)\n",
                    linhasPuras, *std::max_element(ordena.begin(), ordena.end()),
                    *std::max_element(ordena.begin(), ordena.end()) / pura);

        // Text filters, each with a text of its own in a window opened for it.
        const char *filtros[] = {"XYZ",   "PASTILHA 5 MODELO", "CORSA 1.6", "COBREQ CERÂMICA",
                                 "REF4",  "BOSCH DIANTEIRO",   "HB20 2.0",  "GATES%DENTADA",
                                 "00012", "ZZZ QQQ",           "PIVÔ URBA", "LÂMPADA_H4"};
        std::printf("filtro                 linhas  consulta   1as linhas       inteira\n");
        for (const char *texto : filtros) {
            FiltroProdutos f;
            f.codigo = QString::fromUtf8(texto);
            const auto [msConsulta, linhasConsulta] = leitura(MontaConsultaProdutos::monta(f, QString()), 1);
            auto *tela = new TConProdutos;
            tela->show();
            QApplication::processEvents();
            const Busca b = busca(*tela, f.codigo);
            delete tela;
            QApplication::processEvents();
            std::printf("%-20s %7d %7.0f ms %6.0f ms %.3fx %6.0f ms %.2fx%s\n", texto, linhasConsulta,
                        msConsulta, b.primeiras, b.primeiras / msConsulta, b.total, b.total / msConsulta,
                        b.linhas == linhasConsulta ? "" : "  LINHAS DIFERENTES");
        }
        if (!gravador.registros().isEmpty())
            std::printf("(%d mensagens ao usuário, p.ex. \"%s\")\n", int(gravador.registros().size()),
                        qPrintable(gravador.registros().first().texto));
        g.encerraConexoes();
        return 0;
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
