#include "common/ReservaDocumento.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
using Arquivo = void *;
Arquivo nenhum()
{
    return INVALID_HANDLE_VALUE;
}

Arquivo abre(const QString &caminho)
{
    return CreateFileW(reinterpret_cast<const wchar_t *>(caminho.utf16()), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void fecha(Arquivo a)
{
    CloseHandle(a);
}

// Locks taken through different handles conflict, also within one process.
bool trava(Arquivo a, qint64 pedido, bool exclusiva)
{
    OVERLAPPED posicao = {};
    posicao.Offset = DWORD(quint64(pedido) & 0xFFFFFFFFu);
    posicao.OffsetHigh = DWORD(quint64(pedido) >> 32);
    const DWORD modo = LOCKFILE_FAIL_IMMEDIATELY | (exclusiva ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return LockFileEx(a, modo, 0, 1, 0, &posicao) != 0;
}
#else
using Arquivo = int;
Arquivo nenhum()
{
    return -1;
}

Arquivo abre(const QString &caminho)
{
    return ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

void fecha(Arquivo a)
{
    ::close(a);
}

// Locks of the open file itself (not of the process), so two holders in one
// process conflict as two processes do; where the system lacks them, the
// process's own locks.
bool trava(Arquivo a, qint64 pedido, bool exclusiva)
{
    struct flock faixa = {};
    faixa.l_type = exclusiva ? F_WRLCK : F_RDLCK;
    faixa.l_whence = SEEK_SET;
    faixa.l_start = off_t(pedido);
    faixa.l_len = 1;
#ifdef F_OFD_SETLK
    const int comando = F_OFD_SETLK;
#else
    const int comando = F_SETLK;
#endif
    int r;
    do {
        r = ::fcntl(a, comando, &faixa);
    } while (r == -1 && errno == EINTR);
    return r == 0;
}
#endif

} // namespace

ReservaDocumento::~ReservaDocumento()
{
    libera();
}

QString ReservaDocumento::arquivoTrava(const QString &arquivoLocal)
{
    return arquivoLocal + QStringLiteral(".pedidos.lck");
}

bool ReservaDocumento::segura(const QString &arquivoLocal, qint64 pedido, Modo modo)
{
    libera();
    if (pedido <= 0 || arquivoLocal.isEmpty())
        return true;
    const Arquivo a = abre(arquivoTrava(arquivoLocal));
    if (a == nenhum())
        return true; // nowhere to keep a hold: nothing is blocked either
    if (!trava(a, pedido, modo == Modo::Envio)) {
        fecha(a);
        return false;
    }
    m_arquivoAberto = a;
    m_pedido = pedido;
    return true;
}

void ReservaDocumento::libera()
{
    // Closing the file drops its lock.
    if (m_arquivoAberto != nenhum())
        fecha(m_arquivoAberto);
    m_arquivoAberto = nenhum();
    m_pedido = 0;
}
