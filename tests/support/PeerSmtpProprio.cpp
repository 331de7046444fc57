/*
 * Runs a private SMTP peer as a child process and issues certificates signed by the shared peer's
 * CA. The constructor picks ports, starts the Python script and polls the first port until
 * something answers. A peer that fails to start or listen causes no exception but leaves its
 * reason in the error text, so a test has to look at erro() before using the port. Mail and log
 * live in the object's temporary folder, which is removed only after the destructor has dealt with
 * the process.
 */
#include "support/PeerSmtpProprio.h"

#include "support/Peers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace {

// A port nothing listens on right now: bound to port 0, then released.
int portaLivre()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 0;
    // Port 0 lets the kernel choose, and getsockname reports the choice in network byte order,
    // hence ntohs. If any step fails the result is 0.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), n) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return porta;
}

// Tells whether something accepts connections on the loopback port. It hangs up at once without
// speaking SMTP, so the peer just sees a client that leaves.
bool aceita(int porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

QString pastaDoCa()
{
    // The server certificate and the CA's key are expected beside the CA file: /x/ca/ca.pem gives
    // /x/ca.
    return QFileInfo(Peers::get().smtp.caFile).absolutePath();
}

} // namespace

PeerSmtpProprio::PeerSmtpProprio(const QString &certificado, const QString &chave)
{
    const Peers &peers = Peers::get();
    const QDir ca(pastaDoCa());
    QDir(m_pasta.path()).mkpath(QStringLiteral("mail"));
    const std::array<int, 3> portas = {portaLivre(), portaLivre(), portaLivre()};
    // Only the first port is kept for the tests; the other two are just handed to the script.
    m_porta = portas[0];
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    // Errors are merged into this file, so they can be quoted in m_erro, and a chatty peer cannot
    // block on a full pipe.
    m_processo.setStandardOutputFile(QDir(m_pasta.path()).filePath(QStringLiteral("peer.log")));
    // The Python that has aiosmtpd: Debian's, as scripts/start-test-servers picks it.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    m_processo.start(
        python,
        {QStringLiteral(QUILLMAR_PEER_SMTP), QStringLiteral("--port"), QString::number(portas[0]),
         QStringLiteral("--port-plain"), QString::number(portas[1]), QStringLiteral("--port-legacy"),
         QString::number(portas[2]), QStringLiteral("--cert"),
         certificado.isEmpty() ? ca.filePath(QStringLiteral("server.pem")) : certificado,
         QStringLiteral("--key"), chave.isEmpty() ? ca.filePath(QStringLiteral("server-key.pem")) : chave,
         QStringLiteral("--account-file"), QDir(peers.dir).filePath(QStringLiteral("run/smtp.account")),
         QStringLiteral("--mail-dir"), pastaEmails()});
    // Only says that the interpreter was launched; whether the script listens is found out by the
    // loop below.
    if (!m_processo.waitForStarted(5000)) {
        m_erro = QStringLiteral("python3 did not start: ") + m_processo.errorString();
        return;
    }
    const QDeadlineTimer prazo(15000);
    while (!aceita(m_porta)) {
        // Gives up when the process is no longer running or after 15 seconds, which at 50 ms
        // between tries is about 300 attempts at most.
        if (m_processo.state() != QProcess::Running || prazo.hasExpired()) {
            QFile log(QDir(m_pasta.path()).filePath(QStringLiteral("peer.log")));
            log.open(QIODevice::ReadOnly);
            m_erro = QStringLiteral("own SMTP peer did not listen on %1: %2")
                         .arg(m_porta)
                         .arg(QString::fromUtf8(log.readAll()));
            return;
        }
        QThread::msleep(50);
    }
}

PeerSmtpProprio::~PeerSmtpProprio()
{
    if (m_processo.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills after 5 seconds. Waiting again after the kill lets the process
    // end before its folder is deleted.
    m_processo.terminate();
    if (!m_processo.waitForFinished(5000)) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

int PeerSmtpProprio::recebidas() const
{
    return int(QDir(pastaEmails()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

// Creates a key and a signing request, then has the CA sign it. The file names are fixed, so a
// second call in the same folder replaces the first pair.
std::pair<QString, QString> PeerSmtpProprio::certificadoPara(const QString &nome, const QString &pasta)
{
    const QDir ca(pastaDoCa());
    const QDir destino(pasta);
    const QString chave = destino.filePath(QStringLiteral("outro-key.pem"));
    const QString pedido = destino.filePath(QStringLiteral("outro.csr"));
    const QString extensoes = destino.filePath(QStringLiteral("outro.cnf"));
    const QString certificado = destino.filePath(QStringLiteral("outro.pem"));
    QFile cnf(extensoes);
    if (!cnf.open(QIODevice::WriteOnly))
        return {};
    // The name goes into subjectAltName because that is where TLS clients look for it. It comes
    // from a separate file since "openssl x509 -req" does not take extensions from the request by
    // default.
    cnf.write(QStringLiteral("basicConstraints = CA:FALSE\nextendedKeyUsage = serverAuth\n"
                             "subjectAltName = DNS:%1\n")
                  .arg(nome)
                  .toUtf8());
    // Closing flushes the text to disk, where openssl reads it next.
    cnf.close();
    const auto roda = [](const QStringList &argumentos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), argumentos);
        // False also when openssl cannot be started or needs more than 30 seconds.
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // The signing step runs only if the request was made. The serial file goes into the
    // destination folder, so the shared CA folder is only read.
    if (!roda({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
               "/CN=" + nome, "-keyout", chave, "-out", pedido}) ||
        !roda({"x509", "-req", "-in", pedido, "-CA", ca.filePath("ca.pem"), "-CAkey",
               ca.filePath("ca-key.pem"), "-CAcreateserial", "-CAserial", destino.filePath("ca.srl"), "-days",
               "2", "-extfile", extensoes, "-out", certificado}))
        return {};
    return {certificado, chave};
}
