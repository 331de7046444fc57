#include "launcher/InstalacaoLancador.h"
#include "support/AssinaturaTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The launcher program, one click made for it, started from the folder of an
// installation as "Porvenza".
struct Lancador {
    QProcess processo;
    QString erros;

    Lancador(const InstalacaoLancador &instalacao, const QString &acao,
             const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
    {
        const QString programa = instalacao.pasta() + QStringLiteral("/Porvenza");
        if (!QFileInfo::exists(programa))
            QFile::copy(QStringLiteral(QUILLMAR_PORVENZA_AUTOMATICO), programa);
        processo.setProcessEnvironment(ambiente);
        processo.start(programa, {acao});
    }

    ~Lancador()
    {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished(5000);
        }
    }

    // Until the program wrote "PRONTO" (or ended); false on time out.
    bool esperaPronto()
    {
        QElapsedTimer relogio;
        relogio.start();
        while (!erros.contains(QStringLiteral("PRONTO\n")) && relogio.elapsed() < 60000) {
            if (processo.state() == QProcess::NotRunning)
                break;
            processo.waitForReadyRead(200);
            erros += QString::fromUtf8(processo.readAllStandardError());
        }
        return erros.contains(QStringLiteral("PRONTO\n"));
    }

    bool termina(int esperaMs)
    {
        const bool terminou = processo.waitForFinished(esperaMs);
        erros += QString::fromUtf8(processo.readAllStandardError());
        return terminou;
    }
};

int portaFechada()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    return servidor.serverPort(); // closed again when this returns: connections are refused
}

// After an update whose FTP connection was refused the launcher is back at its
// window; a request to stop then ends it in order, with a code that tells why.
TEST(EncerramentoPorvenza, StopRequestAfterRefusedFtpEndsInOrder)
{
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sinal);
        InstalacaoLancador instalacao;
        instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 1);
        instalacao.defineChavePublica(geraParChavesTeste().publicaBase64);
        instalacao.inst.noServidor(
            QStringLiteral("INSERT INTO ATUALIZACAO_EXTERNO (ATUALIZACAO, TIPO, ARQUIVO)"
                           " VALUES ('Cliente', 'download', 'Cliente.zip')"));
        instalacao.inst.noServidor(
            QStringLiteral("INSERT INTO ATUALIZACAO_EXTERNO (ATUALIZACAO, TIPO, ARQUIVO)"
                           " VALUES ('Cliente', 'script', 'UPDATE PARAMETROS SET "
                           "ACESSO_OFF = 99')"));
        {
            QSettings ini(instalacao.pasta() + QStringLiteral("/Quillmar.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Ftp/Host"), QStringLiteral("127.0.0.1:%1").arg(portaFechada()));
        }

        Lancador lancador(instalacao, QStringLiteral("atualizar-e-fica"));
        ASSERT_TRUE(lancador.esperaPronto()) << lancador.erros.toStdString();
        ASSERT_TRUE(lancador.erros.contains(QStringLiteral("ERRO: "))) << lancador.erros.toStdString();
        const qint64 pid = lancador.processo.processId();
        ASSERT_EQ(::kill(pid_t(pid), sinal), 0);

        ASSERT_TRUE(lancador.termina(15000)) << "still running after the request";
        EXPECT_EQ(lancador.processo.exitStatus(), QProcess::NormalExit) << lancador.erros.toStdString();
        EXPECT_EQ(lancador.processo.exitCode(), 128 + sinal) << lancador.erros.toStdString();
        // The script's change went with the rolled-back update; nothing is left
        // attached on the server.
        EXPECT_EQ(instalacao.contador().toInt(), 1);
        EXPECT_EQ(
            instalacao
                .valorServidor(
                    QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1").arg(pid))
                .toInt(),
            0);
        // The next launcher of the installation starts.
        Lancador seguinte(instalacao, QStringLiteral("fica"));
        EXPECT_TRUE(seguinte.esperaPronto()) << seguinte.erros.toStdString();
    }
}

// An X server for one test. Killed, it leaves its lock and socket behind;
// they are removed with it, or later runs would find every display taken.
class ServidorX {
public:
    ~ServidorX() { mata(); }
    // True when the server is up on that display.
    bool inicia(const QString &xvfb, int numero)
    {
        const QString soquete = QStringLiteral("/tmp/.X11-unix/X%1").arg(numero);
        m_processo.start(
            xvfb, {QStringLiteral(":%1").arg(numero), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_processo.waitForStarted(5000);
        QElapsedTimer relogio;
        relogio.start();
        while (!QFileInfo::exists(soquete) && m_processo.state() != QProcess::NotRunning &&
               relogio.elapsed() < 10000)
            QThread::msleep(50);
        if (rodando() && QFileInfo::exists(soquete))
            m_numero = numero; // its files from now on
        return m_numero == numero;
    }
    bool rodando() const { return m_processo.state() == QProcess::Running; }
    void mata()
    {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
        if (m_numero >= 0) {
            QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(m_numero));
            QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_numero));
            m_numero = -1;
        }
    }

private:
    QProcess m_processo;
    int m_numero = -1;
};

// When the display goes away the launcher ends, instead of hanging in the
// teardown or crashing.
TEST(EncerramentoPorvenza, LostDisplayEndsLauncher)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    InstalacaoLancador instalacao;
    instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.001"), 2, 0);

    ServidorX servidorX;
    QString tela;
    for (int numero = 140; numero < 160 && !servidorX.rodando(); ++numero) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(numero)))
            continue;
        tela = QStringLiteral(":%1").arg(numero);
        servidorX.inicia(xvfb, numero);
    }
    ASSERT_TRUE(servidorX.rodando()) << "no Xvfb display could be started";

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.insert(QStringLiteral("DISPLAY"), tela);
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Lancador lancador(instalacao, QStringLiteral("fica"), ambiente);
    const bool pronto = lancador.esperaPronto();
    servidorX.mata();
    ASSERT_TRUE(pronto) << lancador.erros.toStdString();

    ASSERT_TRUE(lancador.termina(15000)) << "still running without its display";
    EXPECT_EQ(lancador.processo.exitStatus(), QProcess::NormalExit) << lancador.erros.toStdString();
    EXPECT_NE(lancador.processo.exitCode(), 0);
    Lancador seguinte(instalacao, QStringLiteral("fica"));
    EXPECT_TRUE(seguinte.esperaPronto()) << seguinte.erros.toStdString();
}

// A second launcher of the same installation says why it ends and changes
// nothing; one of another installation runs.
TEST(EncerramentoPorvenza, SecondLauncherOfInstallationEndsWithReason)
{
    InstalacaoLancador instalacao;
    instalacao.defineVersoes(QStringLiteral("10.02.001"), QStringLiteral("10.02.013"), 2, 1);
    Lancador primeiro(instalacao, QStringLiteral("fica"));
    ASSERT_TRUE(primeiro.esperaPronto()) << primeiro.erros.toStdString();

    const QString conf = instalacao.pasta() + QStringLiteral("/firebird/firebird.conf");
    QFile::remove(conf); // the running launcher wrote it; a second one must not
    const auto antes = instalacao.arvore();
    Lancador segundo(instalacao, QStringLiteral("acessar"));
    ASSERT_TRUE(segundo.termina(30000));
    EXPECT_EQ(segundo.processo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.processo.exitCode(), 1);
    EXPECT_TRUE(segundo.erros.contains(QStringLiteral("O Porvenza já está aberto nesta instalação (") +
                                       QDir::toNativeSeparators(instalacao.pasta())))
        << segundo.erros.toStdString();
    EXPECT_EQ(instalacao.arvore(), antes);
    EXPECT_FALSE(QFileInfo::exists(conf));
    EXPECT_EQ(instalacao.contador().toInt(), 1);
    EXPECT_TRUE(instalacao.marcasCliente().isEmpty());

    InstalacaoLancador outra;
    Lancador deOutra(outra, QStringLiteral("fica"));
    EXPECT_TRUE(deOutra.esperaPronto()) << deOutra.erros.toStdString();
}

} // namespace
