// bench_sync [N]: first registration, base download and price refresh of a
// demo catalogue of N products (default 100 000) from the Firebird server of
// the test peers ($QUILLMAR_PEERS) into an embedded local file, next to a bare
// copy (the same SELECT and one prepared INSERT per row in one transaction)
// on Qt's driver and the engine's floor: the same SELECT and the same
// prepared INSERTs from message buffers on Firebird's own client interface.
// Prints wall times and each phase's own peak memory.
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
#include <cstring>

#include <sys/resource.h>

#include <firebird/Interface.h>
#include <ibase.h>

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

// Starts the peak of resident memory over from what the process holds now,
// so each phase reports its own.
void zeraPicoMemoria()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Resident memory of the process now, in MiB.
double memoriaMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Processor time of the process so far (user and system, every thread, the
// embedded engine's included), in seconds: steadier than wall time on a
// loaded machine.
double segundosProcessador()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    auto segundos = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return segundos(uso.ru_utime) + segundos(uso.ru_stime);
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
    void mensagem(TipoMensagem, const QString &texto) override { std::printf("    %s\n", qPrintable(texto)); }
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

// The registration's product SELECT, as the bare copies run it: columns 0-39
// feed the INSERT in order; the rest is read as the registration reads it.
QString selectSimples()
{
    QStringList meses;
    for (int m = 1; m <= 3; ++m)
        meses.append(QStringLiteral("PR_MES%1").arg(m, 2, 10, QLatin1Char('0')));
    return QStringLiteral(
               "SELECT Produto, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM, PR_PRECO, PR_PRECO3, "
               "PR_QTDPRO1, "
               "LI_DESCAV as DISP, LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, LI_DESCMX05, 0 as "
               "LI_DESCMX06, "
               "0 as LI_DESCMX07, LI_DESCPD01, LI_DESCPD02, LI_DESCPD03, LI_DESCPD04, LI_DESCPD05, 0 as "
               "LI_DESCPD06, "
               "0 as LI_DESCPD07, PR_DESCRI2, PR_SIMILAR, PR_ORIGINAL, PR_NOME_IMAGEM, PR_STATUS, "
               "PR_LIBERADO, "
               "PR_APLICACAO, PR_PAGCAT, f.FR_FANTASIA as FR_NOMFOR, LI_DESCAV, PR_GRUPO, PR_PESO, "
               "PR_SAIRLISTA, "
               "PR_CODLINFOR, pf.FR_FORCOD, CADASTRO, f.FR_ESTCONSISCLI, PR_QTDPRO2, PR_QTDPRO3, "
               "FR_MOSTRASISCLI, %1 "
               "FROM CADPRO LEFT JOIN PROFOR pf ON (PR_CODPRO = pf.FR_CODPRO) and (pf.FR_PREF = 'S') "
               "LEFT JOIN CADFOR f ON pf.FR_CODFOR = f.FR_CODFOR LEFT JOIN CADLINFOR ON LI_CODLIN = "
               "PR_CODLINFOR "
               "WHERE Produto IS NOT NULL AND PR_LIBERADO = 'S'")
        .arg(meses.join(QStringLiteral(", ")));
}

constexpr int kColunasSimples = 40;

QString insertSimples()
{
    QStringList marcas;
    for (int i = 0; i < kColunasSimples; ++i)
        marcas.append(QStringLiteral("?"));
    return QStringLiteral(
               "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, UNIDADE, EMBALAGEM, PRECO, "
               "PROMOCAO, ESTOQUE, DISPONIVEL, DESCONTO01, DESCONTO02, DESCONTO03, DESCONTO04, "
               "DESCONTO05, DESCONTO06, DESCONTO07, DESCONTO_MAX01, DESCONTO_MAX02, DESCONTO_MAX03, "
               "DESCONTO_MAX04, DESCONTO_MAX05, DESCONTO_MAX06, DESCONTO_MAX07, DESCRICAO2, PR_SIMILAR, "
               "COD_ORIGINAL, NOME_IMAGEM, STATUS, LIBERADO, APLICACAO, PAGINA_CATALOGO, RAZAO_FOR, "
               "DESCONTO_AVISTA, GRUPO, PESO, SAIR_LISTA, LINHA, MONTADORA, CADASTRO, ESTCON) "
               "VALUES (%1)")
        .arg(marcas.join(QStringLiteral(", ")));
}

// The bare copy on Qt's driver: the SELECT and one prepared INSERT per row of
// the same local columns, each value as read, in one transaction.
int copiaSimples()
{
    QSqlDatabase srv = conexaoQt(Banco::kConexaoServidor);
    QSqlDatabase loc = conexaoQt(Banco::kConexaoLocal);
    QSqlQuery le(srv);
    le.setForwardOnly(true);
    le.exec(selectSimples());
    loc.transaction();
    QSqlQuery insere(loc);
    insere.prepare(insertSimples());
    int linhas = 0;
    while (le.next()) {
        // The unit is cut to its column and the coded group and line become
        // numbers, as the local columns need; the rest goes as read.
        for (int i = 0; i < kColunasSimples; ++i)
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

// The engine's floor: the same SELECT and the same prepared INSERT per row,
// on Firebird's own client interface, each value moved from the row's
// message into the INSERT's message, in one transaction. The conversions are
// the bare copy's (the unit cut to its column, group and line as numbers).
class CopiaMotor {
public:
    int copia()
    {
        Firebird::ThrowStatusWrapper st(m_mestre->getStatus());
        Firebird::IAttachment *srv = anexa(st, Banco::acesso(Banco::kConexaoServidor));
        Firebird::IAttachment *loc = anexa(st, Banco::acesso(Banco::kConexaoLocal));
        const unsigned char leitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency};
        const unsigned char escrita[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
        Firebird::ITransaction *tSrv = srv->startTransaction(&st, sizeof leitura, leitura);
        Firebird::ITransaction *tLoc = loc->startTransaction(&st, sizeof escrita, escrita);
        const QByteArray select = selectSimples().toUtf8();
        const QByteArray insert = insertSimples().toUtf8();
        Firebird::IStatement *le = srv->prepare(&st, tSrv, 0, select.constData(), SQL_DIALECT_V6,
                                                Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IStatement *insere = loc->prepare(&st, tLoc, 0, insert.constData(), SQL_DIALECT_V6,
                                                    Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata *saida = le->getOutputMetadata(&st);
        Firebird::IMessageMetadata *entrada = insere->getInputMetadata(&st);
        std::vector<unsigned char> linha(saida->getMessageLength(&st));
        std::vector<unsigned char> valores(entrada->getMessageLength(&st));
        std::vector<Par> pares(kColunasSimples);
        for (unsigned i = 0; i < unsigned(kColunasSimples); ++i) {
            Par &p = pares[i];
            p.tipoDe = saida->getType(&st, i) & ~1u;
            p.tipoPara = entrada->getType(&st, i) & ~1u;
            p.tamanhoDe = saida->getLength(&st, i);
            p.tamanhoPara = entrada->getLength(&st, i);
            p.de = saida->getOffset(&st, i);
            p.nuloDe = saida->getNullOffset(&st, i);
            p.para = entrada->getOffset(&st, i);
            p.nuloPara = entrada->getNullOffset(&st, i);
        }
        Firebird::IResultSet *cursor = le->openCursor(&st, tSrv, nullptr, nullptr, saida, 0);
        int linhas = 0;
        while (cursor->fetchNext(&st, linha.data()) == Firebird::IStatus::RESULT_OK) {
            for (const Par &p : pares)
                passa(p, linha.data(), valores.data());
            insere->execute(&st, tLoc, entrada, valores.data(), nullptr, nullptr);
            ++linhas;
        }
        cursor->close(&st);
        tLoc->commit(&st);
        tSrv->commit(&st);
        insere->free(&st);
        le->free(&st);
        saida->release();
        entrada->release();
        loc->detach(&st);
        srv->detach(&st);
        st.dispose();
        return linhas;
    }

private:
    struct Par {
        unsigned tipoDe, tipoPara, tamanhoDe, tamanhoPara, de, nuloDe, para, nuloPara;
    };

    Firebird::IAttachment *anexa(Firebird::ThrowStatusWrapper &st, const Fb::Acesso &acesso)
    {
        Firebird::IXpbBuilder *dpb =
            m_mestre->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&st, isc_dpb_user_name, acesso.usuario.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, acesso.senha.toUtf8().constData());
        Firebird::IAttachment *a = m_provedor->attachDatabase(&st, acesso.localizacao.toUtf8().constData(),
                                                              dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        return a;
    }

    static void passa(const Par &p, const unsigned char *linha, unsigned char *valores)
    {
        short nulo;
        std::memcpy(&nulo, linha + p.nuloDe, sizeof nulo);
        std::memcpy(valores + p.nuloPara, &nulo, sizeof nulo);
        if (nulo)
            return;
        const unsigned char *de = linha + p.de;
        unsigned char *para = valores + p.para;
        if (p.tipoDe == SQL_VARYING && p.tipoPara == SQL_VARYING) {
            quint16 n;
            std::memcpy(&n, de, sizeof n);
            if (n > p.tamanhoPara / 4) {
                // At most as many characters as the column holds (UTF-8:
                // four bytes each at most).
                unsigned caracteres = 0, fim = 0;
                while (fim < n) {
                    unsigned passo = 1;
                    while (fim + passo < n && (de[2 + fim + passo] & 0xC0) == 0x80)
                        ++passo;
                    if (++caracteres > p.tamanhoPara / 4)
                        break;
                    fim += passo;
                }
                n = quint16(fim);
            }
            std::memcpy(para, &n, sizeof n);
            std::memcpy(para + 2, de + 2, n);
        } else if (p.tipoDe == p.tipoPara) {
            std::memcpy(para, de, p.tamanhoPara);
        } else if (p.tipoDe == SQL_LONG && p.tipoPara == SQL_DOUBLE) {
            qint32 v;
            std::memcpy(&v, de, sizeof v);
            const double d = v;
            std::memcpy(para, &d, sizeof d);
        } else if (p.tipoDe == SQL_VARYING && p.tipoPara == SQL_LONG) {
            quint16 n;
            std::memcpy(&n, de, sizeof n);
            const qint32 v = QByteArrayView(de + 2, n).trimmed().toInt();
            std::memcpy(para, &v, sizeof v);
        } else if (p.tipoDe == SQL_TYPE_DATE && p.tipoPara == SQL_TIMESTAMP) {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts.timestamp_date, de, sizeof ts.timestamp_date);
            ts.timestamp_time = 0;
            std::memcpy(para, &ts, sizeof ts);
        } else {
            throw ErroSistema(
                QStringLiteral("Conversão sem caso no piso: %1 -> %2").arg(p.tipoDe).arg(p.tipoPara));
        }
    }

    Firebird::IMaster *m_mestre = Firebird::fb_get_master_interface();
    Firebird::IProvider *m_provedor = m_mestre->getDispatcher();
};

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
        // BENCH_SYNC_SERVIDOR names a catalogue an earlier run made (its
        // location is printed), so runs of two builds can alternate on the
        // same data without making it again.
        const QString existente = qEnvironmentVariable("BENCH_SYNC_SERVIDOR");
        const QString servidor =
            !existente.isEmpty()
                ? existente
                : fb.host + QLatin1Char(':') +
                      QDir(fb.dataDir)
                          .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + "-bench.fdb");
        if (existente.isEmpty())
            CriaBanco::cria(servidor, fb.user, fb.password());
        Banco::configuraConexao("bench-servidor", servidor, fb.user, fb.password());
        Banco::abre("bench-servidor");
        std::printf("bench_sync: servidor %s\n", qPrintable(servidor));
        if (existente.isEmpty()) {
            ScriptSql::executa("bench-servidor", ScriptSql::le(QStringLiteral(":/db/servidor.sql")));
            OpcoesDemo opcoes;
            opcoes.produtos = produtos;
            opcoes.chaveCifra = kChave;
            const ResumoDemo resumo = DemoDistribuidor::gera("bench-servidor", opcoes);
            std::printf("bench_sync: %d produtos, %d códigos de fornecedor no servidor\n", resumo.produtos,
                        resumo.codigosFornecedor);
            // Every product gets a description and an application of its own,
            // and those with a complementary text (a quarter) one of their own,
            // of a real catalogue's length: no small pool of repeated texts for
            // the copy to share.
            Banco::Consulta unicos("bench-servidor");
            unicos.sql(
                {"UPDATE CADPRO SET",
                 "  PR_DESCRI = LEFT(PR_DESCRI, 58) || ' REF ' || PR_CODPRO || '-' || MOD(PRODUTO * 7919, "
                 "997),",
                 "  PR_APLICACAO = LEFT(PR_APLICACAO, 120) || '; ' || LEFT(PR_DESCRI2, 40) || ' série ' || "
                 "PR_CODPRO,",
                 "  PR_INFOCOMPLEMENTAR = IIF(PR_INFOCOMPLEMENTAR IS NULL, NULL,",
                 "    'Produto ' || PR_CODPRO || ' - ' || PR_DESCRI || '. Aplicação: ' || PR_APLICACAO ||",
                 "    '. Garantia de ' || (MOD(PRODUTO, 12) + 1) || ' meses contra defeitos de fabricação.' "
                 "||",
                 "    ' Instalação por profissional habilitado; conferir o código original ' ||",
                 "    COALESCE(PR_ORIGINAL, 'do fabricante') || ' antes da montagem. Lote ' ||",
                 "    MOD(PRODUTO * 31337, 999983) || '.')"});
            unicos.executa();
            // The old row versions go before any copy reads the table.
            unicos.sql({"SELECT COUNT(*) FROM CADPRO"});
            unicos.abre();
            unicos.fecha();
        }
        // BENCH_SYNC_LIBERADOS=N: only the first N products are released, so
        // one catalogue serves registrations of several sizes.
        if (qEnvironmentVariableIsSet("BENCH_SYNC_LIBERADOS")) {
            Banco::Consulta libera("bench-servidor");
            libera.sql({"UPDATE CADPRO SET PR_LIBERADO = IIF(PRODUTO <= :N, 'S', 'N')"});
            libera.param("N", qEnvironmentVariableIntValue("BENCH_SYNC_LIBERADOS"));
            libera.executa();
            libera.sql({"SELECT COUNT(*) FROM CADPRO"});
            libera.abre();
            libera.fecha();
        }

        QTemporaryDir pasta;
        // Each phase: wall time, the process's resident memory before it and
        // the phase's own peak.
        double memoriaAntes = 0;
        double processadorAntes = 0;
        auto inicia = [&memoriaAntes, &processadorAntes](QElapsedTimer &relogio) {
            zeraPicoMemoria();
            memoriaAntes = memoriaMb();
            processadorAntes = segundosProcessador();
            relogio.start();
        };
        auto medida = [&memoriaAntes, &processadorAntes](const char *nome, QElapsedTimer &relogio,
                                                         const QString &extra) {
            const double segundos = relogio.elapsed() / 1000.0;
            std::printf("  %-34s %7.2f s  cpu %6.2f s  antes %7.1f MiB  pico %7.1f MiB (+%.1f)  %s\n", nome,
                        segundos, segundosProcessador() - processadorAntes, memoriaAntes, picoMemoriaMb(),
                        picoMemoriaMb() - memoriaAntes, qPrintable(extra));
            std::fflush(stdout);
            return segundos;
        };
        QElapsedTimer relogio;

        const QString localMotor = QDir(pasta.path()).filePath("motor.fdb");
        EsquemaLocal::criaArquivoEntregue(localMotor, kUsuarioLocal, kSenhaLocal);
        conecta(localMotor, servidor);
        inicia(relogio);
        const int copiadasMotor = CopiaMotor().copia();
        const double piso =
            medida("piso do motor (mensagens)", relogio, QString::number(copiadasMotor) + " linhas");

        const QString localSimples = QDir(pasta.path()).filePath("simples.fdb");
        EsquemaLocal::criaArquivoEntregue(localSimples, kUsuarioLocal, kSenhaLocal);
        conecta(localSimples, servidor);
        inicia(relogio);
        const int copiadas = copiaSimples();
        const double simples =
            medida("cópia simples (1 INSERT por linha)", relogio, QString::number(copiadas) + " linhas");

        const QString local = QDir(pasta.path()).filePath("QuillmarCli.fdb");
        EsquemaLocal::criaArquivoEntregue(local, kUsuarioLocal, kSenhaLocal);
        conecta(local, servidor);
        SaidaMuda saida;
        saida.relogio.start();
        inicia(relogio);
        Sincronizador::Resultado r = Sincronizador(saida).registraInicial("DEMO", "1234");
        const double registro = medida("registro inicial", relogio,
                                       r == Sincronizador::Resultado::Confirmado ? "confirmado" : "FALHOU");
        std::printf("  registro / piso %.2f   registro / cópia simples %.2f\n", registro / piso,
                    registro / simples);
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
            inicia(relogio);
            Sincronizador sincronizador(saida);
            r = (sincronizador.*e.executa)();
            const double segundos =
                medida(e.nome, relogio, r == Sincronizador::Resultado::Confirmado ? "confirmado" : "FALHOU");
            if (e.executa == &Sincronizador::geraBase)
                std::printf("  base / registro %.2f\n", segundos / registro);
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
