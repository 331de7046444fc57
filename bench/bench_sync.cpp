// bench_sync [N]: first registration, base download and price refresh of a
// demo catalogue of N products (default 100 000) from the Firebird server of
// the test peers ($QUILLMAR_PEERS) into an embedded local file, next to a bare
// copy (the same SELECT and one prepared INSERT per row in one transaction).
// Prints wall times and the process's peak memory after each phase.
#include "ConexaoQt.h"
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "datastore/CriaBanco.h"
#include "datastore/EsquemaLocal.h"
#include "datastore/ScriptSql.h"
#include "support/Peers.h"
#include "sync/Sincronizacao.h"
#include "sync/Sincronizador.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

const QString kUsuarioLocal = QStringLiteral("SYSDBA");
const QString kSenhaLocal = QStringLiteral("masterkey");
const QString kChave = QStringLiteral("000000");

// Peak resident memory of the process so far, in MiB.
double picoMemoriaMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

class SaidaMuda : public SaidaSincronizacao {
public:
    QElapsedTimer relogio;
    bool detalha = qEnvironmentVariableIsSet("BENCH_SYNC_PASSOS");
    void status(const QString &texto) override
    {
        if (detalha)
            std::printf("    %8lld ms %s\n", relogio.elapsed(), qPrintable(texto));
    }
    void acrescenta(const QString &) override {}
    void progressoMaximo(int) override {}
    // A run that has something to say prints it; questions are answered No.
    void mensagem(TipoMensagem, const QString &texto) override
    {
        std::printf("    %s\n", qPrintable(texto));
    }
    bool confirma(const QString &) override { return false; }
    void progresso(int) override {}
};

void conecta(const QString &local, const QString &servidor)
{
    const Peers::Firebird &fb = Peers::get().firebird;
    Globais &g = Globais::instancia();
    g.encerraConexoes();
    g.configuracao.localUsuario = kUsuarioLocal;
    g.configuracao.servidorUsuario = fb.user;
    g.Criptografa.setKey(kChave);
    g.xDatabaseLocal = local;
    g.xDatabaseServidor = servidor;
    g.xDatabaseServidorAlt = servidor;
    g.xSenhaUsuario = kSenhaLocal;
    g.xSenhaServidor = fb.password();
    g.xFormatoTra = QStringLiteral("000000");
    g.xVersao = QStringLiteral("10.02.013");
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
    Banco::abre(Banco::kConexaoServidor);
}

// The bare copy: the registration's product SELECT and one prepared INSERT
// per row of the same local columns, each value as read, in one transaction.
int copiaSimples()
{
    QStringList meses;
    for (int m = 1; m <= 3; ++m)
        meses.append(QStringLiteral("PR_MES%1").arg(m, 2, 10, QLatin1Char('0')));
    QSqlDatabase srv = conexaoQt(Banco::kConexaoServidor);
    QSqlDatabase loc = conexaoQt(Banco::kConexaoLocal);
    QSqlQuery le(srv);
    le.setForwardOnly(true);
    // Columns 0-39 feed the INSERT in order; the rest is read as the
    // registration reads it.
    le.exec(
        QStringLiteral(
            "SELECT Produto, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM, PR_PRECO, PR_PRECO3, PR_QTDPRO1, "
            "LI_DESCAV as DISP, LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, LI_DESCMX05, 0 as "
            "LI_DESCMX06, "
            "0 as LI_DESCMX07, LI_DESCPD01, LI_DESCPD02, LI_DESCPD03, LI_DESCPD04, LI_DESCPD05, 0 as "
            "LI_DESCPD06, "
            "0 as LI_DESCPD07, PR_DESCRI2, PR_SIMILAR, PR_ORIGINAL, PR_NOME_IMAGEM, PR_STATUS, PR_LIBERADO, "
            "PR_APLICACAO, PR_PAGCAT, f.FR_FANTASIA as FR_NOMFOR, LI_DESCAV, PR_GRUPO, PR_PESO, "
            "PR_SAIRLISTA, "
            "PR_CODLINFOR, pf.FR_FORCOD, CADASTRO, f.FR_ESTCONSISCLI, PR_QTDPRO2, PR_QTDPRO3, "
            "FR_MOSTRASISCLI, %1 "
            "FROM CADPRO LEFT JOIN PROFOR pf ON (PR_CODPRO = pf.FR_CODPRO) and (pf.FR_PREF = 'S') "
            "LEFT JOIN CADFOR f ON pf.FR_CODFOR = f.FR_CODFOR LEFT JOIN CADLINFOR ON LI_CODLIN = "
            "PR_CODLINFOR "
            "WHERE Produto IS NOT NULL AND PR_LIBERADO = 'S'")
            .arg(meses.join(QStringLiteral(", "))));
    loc.transaction();
    QSqlQuery insere(loc);
    const int colunas = 40;
    QStringList marcas;
    for (int i = 0; i < colunas; ++i)
        marcas.append(QStringLiteral("?"));
    insere.prepare(
        QStringLiteral(
            "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, UNIDADE, EMBALAGEM, PRECO, "
            "PROMOCAO, ESTOQUE, DISPONIVEL, DESCONTO01, DESCONTO02, DESCONTO03, DESCONTO04, "
            "DESCONTO05, DESCONTO06, DESCONTO07, DESCONTO_MAX01, DESCONTO_MAX02, DESCONTO_MAX03, "
            "DESCONTO_MAX04, DESCONTO_MAX05, DESCONTO_MAX06, DESCONTO_MAX07, DESCRICAO2, PR_SIMILAR, "
            "COD_ORIGINAL, NOME_IMAGEM, STATUS, LIBERADO, APLICACAO, PAGINA_CATALOGO, RAZAO_FOR, "
            "DESCONTO_AVISTA, GRUPO, PESO, SAIR_LISTA, LINHA, MONTADORA, CADASTRO, ESTCON) "
            "VALUES (%1)")
            .arg(marcas.join(QStringLiteral(", "))));
    int linhas = 0;
    while (le.next()) {
        // The unit is cut to its column and the coded group and line become
        // numbers, as the local columns need; the rest goes as read.
        for (int i = 0; i < colunas; ++i)
            insere.bindValue(i, i == 3                 ? QVariant(le.value(i).toString().left(3))
                                : (i == 33 || i == 36) ? QVariant(le.value(i).toString().toInt())
                                                       : le.value(i));
        if (!insere.exec())
            throw ErroSistema(textoErroQt(insere.lastError()));
        ++linhas;
    }
    loc.commit();
    return linhas;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    Mensagens::defineModoNaoInterativo(true);
    const int produtos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (produtos < 1) {
        std::fprintf(stderr, "uso: bench_sync [PRODUTOS]\n");
        return 2;
    }
    try {
        const Peers::Firebird &fb = Peers::get().firebird;
        const QString servidor =
            fb.host + QLatin1Char(':') +
            QDir(fb.dataDir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + "-bench.fdb");
        CriaBanco::cria(servidor, fb.user, fb.password());
        Banco::configuraConexao("bench-servidor", servidor, fb.user, fb.password());
        Banco::abre("bench-servidor");
        ScriptSql::executa("bench-servidor", ScriptSql::le(QStringLiteral(":/db/servidor.sql")));
        OpcoesDemo opcoes;
        opcoes.produtos = produtos;
        opcoes.chaveCifra = kChave;
        const ResumoDemo resumo = DemoDistribuidor::gera("bench-servidor", opcoes);
        std::printf("bench_sync: %d produtos, %d códigos de fornecedor no servidor\n", resumo.produtos,
                    resumo.codigosFornecedor);

        QTemporaryDir pasta;
        auto medida = [](const char *nome, QElapsedTimer &relogio, const QString &extra) {
            std::printf("  %-34s %7.2f s  pico %7.1f MiB  %s\n", nome, relogio.elapsed() / 1000.0,
                        picoMemoriaMb(), qPrintable(extra));
        };
        QElapsedTimer relogio;

        const QString localSimples = QDir(pasta.path()).filePath("simples.fdb");
        EsquemaLocal::criaArquivoEntregue(localSimples, kUsuarioLocal, kSenhaLocal);
        conecta(localSimples, servidor);
        relogio.start();
        const int copiadas = copiaSimples();
        medida("cópia simples (1 INSERT por linha)", relogio, QString::number(copiadas) + " linhas");

        const QString local = QDir(pasta.path()).filePath("QuillmarCli.fdb");
        EsquemaLocal::criaArquivoEntregue(local, kUsuarioLocal, kSenhaLocal);
        conecta(local, servidor);
        SaidaMuda saida;
        saida.relogio.start();
        relogio.start();
        Sincronizador::Resultado r = Sincronizador(saida).registraInicial("DEMO", "1234");
        medida("registro inicial", relogio,
               r == Sincronizador::Resultado::Confirmado ? "confirmado" : "FALHOU");
        if (qEnvironmentVariable("BENCH_SYNC_ATE") == QLatin1String("registro"))
            return 0;

        // Every product changes, as in an annual price increase. Reading the
        // table once afterwards clears the old row versions, as the
        // distributor's server does on its own well before a customer asks.
        Banco::Consulta altera("bench-servidor"), varre("bench-servidor");
        altera.sql({"UPDATE CADPRO SET PR_PRECO = PR_PRECO * 1.1, ALTERACAO = CURRENT_TIMESTAMP"});
        varre.sql({"SELECT COUNT(*) FROM CADPRO"});
        const struct {
            const char *nome;
            Sincronizador::Resultado (Sincronizador::*executa)();
        } execucoes[] = {{"preços (todos alterados)", &Sincronizador::atualizaPrecos},
                         {"base (todos alterados)", &Sincronizador::geraBase}};
        for (const auto &e : execucoes) {
            altera.executa();
            varre.abre();
            varre.fecha();
            relogio.start();
            Sincronizador sincronizador(saida);
            r = (sincronizador.*e.executa)();
            medida(e.nome, relogio, r == Sincronizador::Resultado::Confirmado ? "confirmado" : "FALHOU");
        }
        Globais::instancia().encerraConexoes();
        Banco::removeConexao("bench-servidor");
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(e.mensagem()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ERRO: %s\n", e.what());
        return 1;
    }
    return 0;
}
