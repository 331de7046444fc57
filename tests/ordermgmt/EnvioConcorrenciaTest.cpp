// One upload at a time per installation, uploads and synchronisations
// refusing each other, and two real processes sending at once.
#include "ordermgmt/EnvioFixture.h"

#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/ReservaInstalacao.h"
#include "ordermgmt/ConPedVendas_f.h"
#include "ordermgmt/TelasConsultaPedidos.h"
#include "shell/Formularios.h"
#include "support/AmbienteTeste.h"
#include "sync/Sincronizador.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimer>

#include <atomic>
#include <thread>

using Resultado = EnvioPedido::Resultado;

namespace {

const QString kEnvioEmAndamento =
    QStringLiteral("Um envio de pedido já está em andamento. Aguarde o fim dele.");
const QString kSincronizando = QStringLiteral(
    "Uma atualização desta instalação está em andamento. Aguarde o fim dela e tente novamente.");
const QString kSincronizacaoRecusada = QStringLiteral(
    "Um envio de pedido desta instalação está em andamento. Aguarde o fim dele e tente novamente.");

class Concorrencia : public EnvioFixture {};

// Another connection, in a thread of its own, runs an UPDATE in a transaction
// and commits it 800 ms later; built once the row is locked.
class TravaEmOutraConexao {
public:
    TravaEmOutraConexao(const QString &nome, const QString &banco, const QString &usuario,
                        const QString &senha, const QString &sql, int esperaMs = 800)
        : m_fio([this, nome, banco, usuario, senha, sql, esperaMs] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
                db.setDatabaseName(banco);
                db.setUserName(usuario);
                db.setPassword(senha);
                if (db.open() && db.transaction()) {
                    QSqlQuery q(db);
                    q.exec(sql);
                    m_travou = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(esperaMs));
                    m_confirmou = db.commit();
                } else {
                    m_travou = true;
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(nome);
        })
    {
        while (!m_travou)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~TravaEmOutraConexao()
    {
        if (m_fio.joinable())
            m_fio.join();
    }
    // Waits for the other connection's end: true when its commit went through.
    bool confirmou()
    {
        if (m_fio.joinable())
            m_fio.join();
        return m_confirmou;
    }

private:
    std::atomic<bool> m_travou{false};
    std::atomic<bool> m_confirmou{false};
    std::thread m_fio;
};

// A second click (or Ctrl+S in the order form) while the first upload lets
// window events run: refused, and the first goes on alone.
TEST_F(Concorrencia, SegundoEnvioEnquantoOPrimeiroProcessaMensagens)
{
    const qint64 primeiro = documento();
    item(primeiro);
    const qint64 segundo = documento({{"COD_PEDIDO", QString("000124")}});
    item(segundo);
    SaidaTexto outra;
    std::optional<Resultado> resultadoSegundo;
    QTimer::singleShot(0, [&] { resultadoSegundo = EnvioPedido(outra).envia(segundo); });
    saida.responde(true);
    EXPECT_EQ(EnvioPedido(saida).envia(primeiro), Resultado::Enviado);
    ASSERT_TRUE(resultadoSegundo.has_value());
    EXPECT_EQ(*resultadoSegundo, Resultado::Ocupado);
    EXPECT_EQ(outra.textosMensagens(), QStringList{kEnvioEmAndamento});
    EXPECT_EQ(statusLocal(primeiro), "Enviado");
    EXPECT_EQ(statusLocal(segundo), "Digitado");
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 1);
}

// A sink that starts the other task while its own run reports.
class SaidaQueInterrompe : public SaidaTexto {
public:
    std::function<void()> aoPrimeiroStatus;
    void status(const QString &texto) override
    {
        SaidaTexto::status(texto);
        if (aoPrimeiroStatus) {
            auto f = std::move(aoPrimeiroStatus);
            aoPrimeiroStatus = nullptr;
            f();
        }
    }
};

// An upload during a price refresh is refused, and a price refresh during an
// upload: each with a message saying what runs.
TEST_F(Concorrencia, EnvioESincronizacaoSeRecusam)
{
    const qint64 doc = documento();
    item(doc);

    SaidaQueInterrompe sincronizacao;
    SaidaTexto duranteSincronizacao;
    std::optional<Resultado> envioDurante;
    sincronizacao.aoPrimeiroStatus = [&] {
        envioDurante = EnvioPedido(duranteSincronizacao).enviaConfirmado(doc);
    };
    EXPECT_EQ(Sincronizador(sincronizacao).atualizaPrecos(), Sincronizador::Resultado::Confirmado)
        << sincronizacao.textosMensagens().join(" / ").toStdString();
    ASSERT_TRUE(envioDurante.has_value());
    EXPECT_EQ(*envioDurante, Resultado::Ocupado);
    EXPECT_EQ(duranteSincronizacao.textosMensagens(), QStringList{kSincronizando});
    EXPECT_EQ(statusLocal(doc), "Digitado");

    SaidaQueInterrompe envio;
    SaidaTexto duranteEnvio;
    std::optional<Sincronizador::Resultado> sincronizacaoDurante;
    envio.aoPrimeiroStatus = [&] { sincronizacaoDurante = Sincronizador(duranteEnvio).atualizaPrecos(); };
    EXPECT_EQ(EnvioPedido(envio).enviaConfirmado(doc), Resultado::Enviado);
    ASSERT_TRUE(sincronizacaoDurante.has_value());
    EXPECT_EQ(*sincronizacaoDurante, Sincronizador::Resultado::Ocupado);
    EXPECT_EQ(duranteEnvio.textosMensagens(), QStringList{kSincronizacaoRecusada});
    EXPECT_FALSE(ReservaInstalacao::emExecucao());
}

// Another process of the installation holds a claim (a lock file with its
// live id): the synchronisation's claim refuses an upload at once; another
// upload's is waited for, within a bound, and a synchronisation is refused
// while it lasts.
TEST_F(Concorrencia, ReservaDeOutroProcesso)
{
    const qint64 doc = documento();
    item(doc);
    QProcess outro;
    outro.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(outro.waitForStarted());
    const auto trava = [&](const QString &arquivo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(outro.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() +
                "\n");
    };
    const QString local = Globais::instancia().xDatabaseLocal;

    trava(ReservaInstalacao::arquivoTrava(local));
    EnvioPedido envio(saida);
    EXPECT_EQ(envio.enviaConfirmado(doc), Resultado::Ocupado);
    EXPECT_EQ(saida.textosMensagens(), QStringList{kSincronizando});
    QFile::remove(ReservaInstalacao::arquivoTrava(local));

    trava(ReservaInstalacao::arquivoTravaEnvio(local));
    SaidaTexto s2;
    EnvioPedido espera(s2);
    espera.esperaOutroEnvioMs = 300;
    EXPECT_EQ(espera.enviaConfirmado(doc), Resultado::Ocupado);
    EXPECT_EQ(s2.linhas(), QStringList{"Aguardando o fim de outro envio de pedido desta instalação..."});
    EXPECT_EQ(
        s2.textosMensagens(),
        QStringList{"Outro envio de pedido desta instalação não terminou em 0 segundos. Tente novamente mais "
                    "tarde."});
    // The lock of a process in the middle of its upload also holds the
    // shared claim, which is what a synchronisation finds.
    trava(ReservaInstalacao::arquivoTrava(local));
    SaidaTexto s3;
    EXPECT_EQ(Sincronizador(s3).atualizaPrecos(), Sincronizador::Resultado::Ocupado);
    EXPECT_EQ(s3.textosMensagens(), QStringList{kSincronizacaoRecusada});

    outro.kill();
    outro.waitForFinished();
    SaidaTexto s4;
    EXPECT_EQ(EnvioPedido(s4).enviaConfirmado(doc), Resultado::Enviado)
        << s4.textosMensagens().join(" / ").toStdString();
    EXPECT_FALSE(QFile::exists(ReservaInstalacao::arquivoTravaEnvio(local)));
}

// Another installation of the customer updates the generator row while this
// upload runs: the upload's update waits for it, meets the conflict, and its
// server part runs again and goes through.
TEST_F(Concorrencia, ConflitoNoGeradorDoClienteRepeteOServidor)
{
    const qint64 doc = documento();
    item(doc);
    TravaEmOutraConexao outra(QStringLiteral("outra-instalacao"), *localizacaoServidor,
                              AmbienteTeste::usuarioServidor(), AmbienteTeste::senhaServidor(),
                              QStringLiteral("UPDATE CADCLI SET PEDIDO_SRV = 999999 WHERE CL_SEQCLI = 7"));
    const Resultado r = EnvioPedido(saida).enviaConfirmado(doc);
    ASSERT_TRUE(outra.confirmou());
    EXPECT_EQ(r, Resultado::Enviado) << saida.textosMensagens().join(" / ").toStdString();
    // One dot per repeated server part.
    EXPECT_EQ(saida.linhas(), QStringList{"Enviando Pedido No. 000123:. OK"});
    EXPECT_EQ(valorServidor("SELECT PEDIDO_SRV FROM CADCLI WHERE CL_SEQCLI = 7").toLongLong(), 999999);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 1);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 1);
    EXPECT_EQ(statusLocal(doc), "Enviado");
    EXPECT_EQ(transacoesAbertasServidor(), 0);
}

// Another process marks the document while this upload runs (its update of
// the row not yet committed): the upload's claim of the row waits for it,
// meets the conflict and skips the document with a status line, no box,
// nothing on the server.
TEST_F(Concorrencia, DocumentoReservadoPorOutroProcessoEIgnorado)
{
    const qint64 doc = documento();
    item(doc);
    TravaEmOutraConexao outro(
        QStringLiteral("outro-processo"), arquivoLocal, AmbienteTeste::kUsuarioLocal,
        AmbienteTeste::kSenhaLocal,
        QStringLiteral("UPDATE PEDIDOS SET STATUS = 'Enviado' WHERE PEDIDO = %1").arg(doc));
    const Resultado r = EnvioPedido(saida).enviaConfirmado(doc);
    ASSERT_TRUE(outro.confirmou());
    EXPECT_EQ(r, Resultado::EmOutroEnvio);
    EXPECT_EQ(saida.textosMensagens(), QStringList{});
    EXPECT_EQ(
        saida.linhas(),
        (QStringList{"Enviando Pedido No. 000123:",
                     "Pedido No. 000123 já está sendo enviado por outra janela ou processo: ignorado"}));
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 0);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 0);
    EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
    EXPECT_EQ(transacoesAbertasServidor(), 0);
}

// "Enviar Pedido" on the real order list while another process takes the
// document: the user sees a box saying what became of it (sent meanwhile,
// deleted, or still being sent elsewhere), and nothing reaches the server.
TEST_F(Concorrencia, ListaDizPorQueNaoEnviou)
{
    struct Caso {
        const char *nome;
        QString sql;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {"enviado por outro", "UPDATE PEDIDOS SET STATUS = 'Enviado' WHERE PEDIDO = %1",
         "Pedido já enviado para DUNAVEL"},
        {"excluído por outro", "DELETE FROM PEDIDOS WHERE PEDIDO = %1", "Pedido não localizado."},
        {"em envio por outro", "UPDATE PEDIDOS SET STATUS = STATUS WHERE PEDIDO = %1",
         "Pedido No. 000123 já está sendo enviado por outra janela ou processo."},
    };
    registraTelasConsultaPedidos();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EnvioFixture::TearDown();
        EnvioFixture::SetUp();
        const qint64 doc = documento();
        item(doc);
        Mensagens::Gravador caixas;
        caixas.responde(true);
        QPointer<QWidget> janela = abreFormulario("ConPedVendas", nullptr);
        auto *lista = qobject_cast<TConPedVendas *>(janela.data());
        ASSERT_NE(lista, nullptr);
        ASSERT_EQ(lista->CodigoID, doc) << caixas.textos().join(" / ").toStdString();
        {
            // Held long enough for the upload to meet it.
            TravaEmOutraConexao outro(QStringLiteral("outro-processo"), arquivoLocal,
                                      AmbienteTeste::kUsuarioLocal, AmbienteTeste::kSenhaLocal,
                                      caso.sql.arg(doc), 4000);
            lista->btEnviar->click();
            EXPECT_TRUE(outro.confirmou());
        }
        EXPECT_EQ(caixas.textos(), (QStringList{"Enviar Pedido No. 000123 para DUNAVEL", caso.mensagem}));
        EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 0);
        EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
        EXPECT_EQ(transacoesAbertasServidor(), 0);
        delete janela.data();
    }
    registraFormulario("ConPedVendas", {});
}

struct Execucao {
    int codigo = -1;
    QString saida;
};

std::unique_ptr<QProcess> iniciaProcesso(const QString &local, const QString &servidor,
                                         const QString &computador, const QList<qint64> &pedidos)
{
    QStringList args = {local, servidor, computador};
    for (qint64 p : pedidos)
        args << QString::number(p);
    auto processo = std::make_unique<QProcess>();
    processo->start(QStringLiteral(QUILLMAR_ENVIO_PROCESSO), args);
    return processo;
}

Execucao termina(QProcess &processo)
{
    Execucao e;
    if (processo.waitForFinished(120000))
        e.codigo = processo.exitCode();
    e.saida = QString::fromUtf8(processo.readAllStandardOutput()) +
              QString::fromUtf8(processo.readAllStandardError());
    return e;
}

// Two processes of one installation (the window and a scheduled run) send the
// same documents at once: each document reaches the server once and ends
// "Enviado"; the one that comes second skips it.
TEST_F(Concorrencia, DoisProcessosMesmosDocumentos)
{
    QList<qint64> docs;
    for (int i = 0; i < 6; ++i) {
        docs << documento({{"COD_PEDIDO", QString::number(500 + i)}});
        item(docs.last());
        item(docs.last(), "A004");
    }
    QList<qint64> invertidos(docs.rbegin(), docs.rend());
    Globais::instancia().encerraConexoes();
    auto a = iniciaProcesso(arquivoLocal, *localizacaoServidor, "CAIXA-01", docs);
    auto b = iniciaProcesso(arquivoLocal, *localizacaoServidor, "CAIXA-01", invertidos);
    const Execucao ea = termina(*a);
    const Execucao eb = termina(*b);
    EXPECT_EQ(ea.codigo, 0) << ea.saida.toStdString();
    EXPECT_EQ(eb.codigo, 0) << eb.saida.toStdString();
    EXPECT_EQ(linhasServidor("SELECT PEDIDO, COUNT(*) FROM CADPED_REP GROUP BY PEDIDO HAVING COUNT(*) <> 1"),
              QStringList{});
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 6);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADITE_REP").toInt(), 12);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 6);
    EXPECT_EQ(linhasLocal("SELECT DISTINCT STATUS FROM PEDIDOS"), QStringList{"Enviado"});
    EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
}

// Two installations of one customer (two computers of the shop) send at the
// same moment: both update the customer's generator row, one meets an
// update conflict and runs its server part again; everything arrives and the
// generators end at the higher installation's values.
TEST_F(Concorrencia, DuasInstalacoesDoMesmoCliente)
{
    QList<qint64> docs;
    for (int i = 0; i < 8; ++i) {
        docs << documento({{"COD_PEDIDO", QString::number(600 + i)}});
        item(docs.last());
    }
    // The second computer's file: the same rows, typed there.
    const QString segundo = pasta->caminho(QStringLiteral("segundo-%1.fdb").arg(docs.first()));
    Globais::instancia().encerraConexoes();
    local("UPDATE PEDIDOS SET NOME_COMPUTADOR = 'CAIXA-01'");
    QSqlDatabase::database(QStringLiteral("verifica-local")).close();
    ASSERT_TRUE(QFile::copy(arquivoLocal, segundo));
    QSqlDatabase::database(QStringLiteral("verifica-local")).open();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("segundo"));
        db.setDatabaseName(segundo);
        db.setUserName(AmbienteTeste::kUsuarioLocal);
        db.setPassword(AmbienteTeste::kSenhaLocal);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE PEDIDOS SET NOME_COMPUTADOR = 'CAIXA-02'"));
        ASSERT_TRUE(q.exec("ALTER SEQUENCE PEDIDO_SRV RESTART WITH 900000"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("segundo"));

    auto a = iniciaProcesso(arquivoLocal, *localizacaoServidor, "CAIXA-01", docs);
    auto b = iniciaProcesso(segundo, *localizacaoServidor, "CAIXA-02", docs);
    const Execucao ea = termina(*a);
    const Execucao eb = termina(*b);
    EXPECT_EQ(ea.codigo, 0) << ea.saida.toStdString();
    EXPECT_EQ(eb.codigo, 0) << eb.saida.toStdString();
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 16);
    EXPECT_EQ(valorServidor("SELECT COUNT(DISTINCT NOME_COMPUTADOR || PEDIDO) FROM CADPED_REP").toInt(), 16);
    EXPECT_EQ(valorServidor("SELECT PEDIDO_SRV FROM CADCLI WHERE CL_SEQCLI = 7").toLongLong(), 900000);
    EXPECT_EQ(linhasLocal("SELECT DISTINCT STATUS FROM PEDIDOS"), QStringList{"Enviado"});
}

// Every computer of a shop sends on the same minute (a schedule that names
// one time for all): twenty installations of one customer, twenty processes
// at once. They meet on the customer's generator row again and again; each
// waits a random pause and tries again, and every order is accepted.
TEST_F(Concorrencia, VinteComputadoresDoMesmoClienteAoMesmoTempo)
{
    constexpr int kComputadores = 20;
    const qint64 doc = documento();
    item(doc);
    item(doc, "A004");
    Globais::instancia().encerraConexoes();
    QSqlDatabase::database(QStringLiteral("verifica-local")).close();
    QStringList arquivos;
    for (int i = 1; i <= kComputadores; ++i) {
        const QString arquivo = pasta->caminho(QStringLiteral("computador-%1-%2.fdb").arg(doc).arg(i));
        ASSERT_TRUE(QFile::copy(arquivoLocal, arquivo));
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString conexao = QStringLiteral("computador-%1").arg(i);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conexao);
            db.setDatabaseName(arquivo);
            db.setUserName(AmbienteTeste::kUsuarioLocal);
            db.setPassword(AmbienteTeste::kSenhaLocal);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE PEDIDOS SET NOME_COMPUTADOR = 'CAIXA-%1'")
                                   .arg(i, 2, 10, QLatin1Char('0'))));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(conexao);
        arquivos << arquivo;
    }
    QSqlDatabase::database(QStringLiteral("verifica-local")).open();

    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int i = 0; i < kComputadores; ++i)
        processos.push_back(iniciaProcesso(arquivos.at(i), *localizacaoServidor,
                                           QStringLiteral("CAIXA-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                           {doc}));
    int aceitos = 0;
    for (auto &p : processos) {
        const Execucao e = termina(*p);
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
        if (e.saida.startsWith(QStringLiteral("%1 0 ").arg(doc)))
            ++aceitos;
        else
            ADD_FAILURE() << e.saida.toStdString();
    }
    RecordProperty("segundos", QString::number(relogio.elapsed() / 1000.0, 'f', 1).toStdString());
    RecordProperty("aceitos", aceitos);
    EXPECT_EQ(aceitos, kComputadores);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), kComputadores);
    EXPECT_EQ(valorServidor("SELECT COUNT(DISTINCT NOME_COMPUTADOR) FROM CADPED_REP").toInt(), kComputadores);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADITE_REP").toInt(), 2 * kComputadores);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), kComputadores);
    EXPECT_EQ(transacoesAbertasServidor(), 0);
}

} // namespace
