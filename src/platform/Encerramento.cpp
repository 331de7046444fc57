/*
 * Turns stop signals into an orderly exit from the Qt event loop, and runs a cleanup when
 * something calls exit() too early. aoSinal() writes the signal number into a pipe, whose notifier
 * calls leSinal() inside the loop, where Qt may be used freely. protegeSaida() arms the exit
 * handler and concluiu() disarms it. Signal and exit handlers receive no object, so this state is
 * kept in globals.
 */
#include "platform/Encerramento.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSinais[] = {SIGTERM, SIGINT, SIGHUP};

int g_canal[2] = {-1, -1}; // self-pipe: the handler writes, the event loop reads
std::atomic<int> g_recebido{0};
std::atomic<bool> g_protegida{false};
std::function<void()> g_limpeza;

extern "C" void aoSinal(int sinal)
{
    // Only async-signal-safe calls here.
    const int errnoSalvo = errno;
    // The first signal finds 0 and goes on to the pipe. A second one, even of another kind,
    // restores the default action; its raise takes effect when the handler returns, as a signal is
    // blocked inside its own handler.
    if (g_recebido.exchange(sinal) != 0) {
        std::signal(sinal, SIG_DFL);
        std::raise(sinal);
    }
    const unsigned char byte = static_cast<unsigned char>(sinal);
    [[maybe_unused]] const ssize_t escrito = ::write(g_canal[1], &byte, 1);
    errno = errnoSalvo;
}

extern "C" void aoSairAbruptamente()
{
    // The exchange lets the cleanup run once, though protegeSaida() may have registered this
    // handler several times.
    if (!g_protegida.exchange(false))
        return;
    if (g_limpeza)
        g_limpeza();
    std::fflush(nullptr);
    // The rest of the teardown (the engine's among it) is what hangs or crashes
    // while the application objects still live.
    ::_exit(1);
}

void instalaTratadores()
{
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : kSinais)
        sigaction(sinal, &acao, nullptr);
}

bool g_ativo = false;

} // namespace

Encerramento::Encerramento(QObject *pai)
    : QObject(pai)
{
    Q_ASSERT(!g_ativo);
    if (::pipe(g_canal) != 0)
        qFatal("Encerramento: pipe: %s", std::strerror(errno));
    // Non-blocking matters at both ends: the handler must not hang on a full pipe, and the read
    // loop in leSinal() must end on an empty one.
    for (int fd : g_canal) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    g_recebido = 0;
    g_ativo = true;
    m_notificador = new QSocketNotifier(g_canal[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, &Encerramento::leSinal);
    instalaTratadores();
}

Encerramento::~Encerramento()
{
    concluiu();
    // Handlers go before the pipe closes, so no late signal writes to a closed descriptor.
    for (int sinal : kSinais)
        std::signal(sinal, SIG_DFL);
    delete m_notificador;
    ::close(g_canal[0]);
    ::close(g_canal[1]);
    g_canal[0] = g_canal[1] = -1;
    g_ativo = false;
}

void Encerramento::reinstala()
{
    if (g_ativo)
        instalaTratadores();
}

int Encerramento::codigoSaida(int codigoExec) const
{
    // SIGTERM is 15, which gives 143.
    if (m_sinal != 0)
        return 128 + m_sinal;
    return codigoExec;
}

void Encerramento::protegeSaida(std::function<void()> limpeza)
{
    // Registered again on every call: handlers run last-registered first, and
    // this one must come before those of libraries loaded in the meantime.
    if (std::atexit(aoSairAbruptamente) != 0)
        return;
    g_limpeza = std::move(limpeza);
    g_protegida = true;
}

void Encerramento::concluiu()
{
    g_protegida = false;
    g_limpeza = nullptr;
}

void Encerramento::leSinal()
{
    unsigned char byte = 0;
    while (::read(g_canal[0], &byte, 1) == 1) {
        if (m_sinal == 0)
            m_sinal = byte;
    }
    if (m_sinal != 0)
        QCoreApplication::exit(128 + m_sinal);
}
