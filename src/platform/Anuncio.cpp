/*
 * Lets a process publish its id on a local socket named after a title and an installation folder,
 * and lets other processes read that id and end its owner. anuncia() first asks procura() whether
 * somebody already answers under the name and only then listens; a client that connects gets the
 * id as one decimal line and is disconnected. Both sides derive the name with nomeSocket(), so
 * they must pass the same title and folder. The functions in Processo work on bare process ids and
 * share no state with the class.
 */
#include "platform/Anuncio.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

Anuncio::Anuncio(QObject *parent)
    : QObject(parent)
{
}

Anuncio::~Anuncio()
{
    retira();
}

QString Anuncio::nomeSocket(const QString &titulo, const QString &pastaInstalacao)
{
    // canonicalPath() is empty for a folder that does not exist; the cleaned absolute path stands
    // in then. For an existing folder, symbolic links resolve to the same name.
    const QString pasta = QDir(pastaInstalacao).canonicalPath().isEmpty()
                              ? QDir::cleanPath(QDir(pastaInstalacao).absolutePath())
                              : QDir(pastaInstalacao).canonicalPath();
    const QByteArray resumo =
        QCryptographicHash::hash((titulo + QLatin1Char('\n') + pasta).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    // 24 hex digits keep the name at 33 characters whatever the length of the path, since socket
    // names are limited in length.
    return QStringLiteral("quillmar-") + QString::fromLatin1(resumo.left(24));
}

bool Anuncio::anuncia(const QString &titulo, const QString &pastaInstalacao)
{
    // The old announcement goes first, so the lookup below cannot reach this object's own socket.
    // It stays withdrawn even when this call returns false.
    retira();
    const QString nome = nomeSocket(titulo, pastaInstalacao);
    // Must come before removeServer(), which would take the socket away from a live process.
    if (procura(titulo, pastaInstalacao))
        return false;
    QLocalServer::removeServer(nome); // a socket file left by a process that died
    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_servidor->listen(nome)) {
        delete m_servidor;
        m_servidor = nullptr;
        return false;
    }
    connect(m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *cliente = m_servidor->nextPendingConnection()) {
            // The newline tells procura() that the number is complete.
            cliente->write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
            cliente->flush();
            cliente->disconnectFromServer();
            connect(cliente, &QLocalSocket::disconnected, cliente, &QObject::deleteLater);
        }
    });
    return true;
}

void Anuncio::retira()
{
    if (!m_servidor)
        return;
    m_servidor->close();
    delete m_servidor;
    m_servidor = nullptr;
}

std::optional<qint64> Anuncio::procura(const QString &titulo, const QString &pastaInstalacao)
{
    QLocalSocket socket;
    socket.connectToServer(nomeSocket(titulo, pastaInstalacao));
    if (!socket.waitForConnected(1000))
        return std::nullopt;
    QByteArray resposta;
    QElapsedTimer relogio;
    relogio.start();
    while (!resposta.contains('\n') && relogio.elapsed() < 3000) {
        if (!socket.waitForReadyRead(200) && socket.state() != QLocalSocket::ConnectedState)
            break;
        resposta += socket.readAll();
    }
    // Collects what arrived just before the server hung up.
    resposta += socket.readAll();
    bool ok = false;
    const qint64 pid = resposta.trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

namespace Processo {

bool existe(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return false;
    // A process handle is signalled once the process ends, so a timeout means it still runs.
    const bool vivo = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return vivo;
#else
    if (kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    // A process that ended but was not collected by its parent yet is gone too.
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (estado.open(QIODevice::ReadOnly)) {
        const QByteArray linha = estado.readAll();
        // The program name stands in parentheses and may hold some itself: in "812 (a) b) Z 1" the
        // last one is at 9 and the state at 11.
        const qsizetype fim = linha.lastIndexOf(')');
        if (fim >= 0 && fim + 2 < linha.size() && linha.at(fim + 2) == 'Z')
            return false;
    }
    return true;
#endif
}

bool finaliza(qint64 pid, int esperaMs)
{
    // For kill(), zero and negative ids address process groups, not one process.
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return !existe(pid);
    TerminateProcess(h, 0);
    WaitForSingleObject(h, static_cast<DWORD>(esperaMs));
    CloseHandle(h);
#else
    kill(static_cast<pid_t>(pid), SIGTERM);
    QElapsedTimer relogio;
    relogio.start();
    while (existe(pid) && relogio.elapsed() < esperaMs)
        QThread::msleep(20);
    if (existe(pid))
        kill(static_cast<pid_t>(pid), SIGKILL);
#endif
    return !existe(pid);
}

} // namespace Processo
