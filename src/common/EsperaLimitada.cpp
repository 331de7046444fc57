/*
 * Cancels a database statement that outlives its time limit, by means of one watchdog thread
 * reached through g_vigilante. EsperaLimitada starts and stops the thread; in between, a
 * VigiaComando sets a deadline for one statement and clears it at the end. If the deadline passes
 * first, the thread cancels the connection and records that for disparou().
 */
#include "common/EsperaLimitada.h"

#include "common/Banco.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Banco {

namespace {

using Relogio = std::chrono::steady_clock;

// One watchdog per bound; statements run one at a time on the flow's thread.
struct Vigilante {
    std::mutex trava;
    std::condition_variable mudou;
    std::optional<Relogio::time_point> prazo;
    Fb::Conexao *conexao = nullptr;
    bool disparou = false;
    bool fim = false;
    std::chrono::seconds limite{0};
    std::thread fio;

    void vigia()
    {
        std::unique_lock<std::mutex> l(trava);
        while (!fim) {
            if (!prazo) {
                mudou.wait(l);
                continue;
            }
            // The lock was released during the wait, so the deadline may have been cleared or
            // moved meanwhile; only one still set and past fires.
            if (mudou.wait_until(l, *prazo) == std::cv_status::timeout && prazo && Relogio::now() >= *prazo) {
                // Cancels with the lock held, so the guard's destructor cannot finish until the
                // cancel returns.
                if (conexao)
                    conexao->cancela();
                disparou = true;
                prazo.reset();
            }
        }
    }
};

// The mutex does not cover this pointer, so bounds and guards must be made and destroyed on the
// same thread.
Vigilante *g_vigilante = nullptr;

// A lock wait ends by the lock timeout (never longer than the bound): the
// watchdog gives it this much more before it gives the attachment up.
constexpr std::chrono::seconds kFolga{3};

} // namespace

EsperaLimitada::EsperaLimitada(int segundos)
{
    if (g_vigilante || segundos <= 0)
        return;
    g_vigilante = new Vigilante;
    m_dono = true;
    g_vigilante->limite = std::chrono::seconds(segundos);
    g_vigilante->fio = std::thread([v = g_vigilante] { v->vigia(); });
}

EsperaLimitada::~EsperaLimitada()
{
    if (!m_dono || !g_vigilante)
        return;
    {
        std::lock_guard<std::mutex> l(g_vigilante->trava);
        g_vigilante->fim = true;
    }
    g_vigilante->mudou.notify_all();
    // Joined after the lock is released, as the thread needs it to see fim, and before the delete,
    // as the thread still uses the object.
    g_vigilante->fio.join();
    delete g_vigilante;
    g_vigilante = nullptr;
}

int EsperaLimitada::segundos()
{
    return g_vigilante ? int(g_vigilante->limite.count()) : 0;
}

VigiaComando::VigiaComando(const QString &conexao)
{
    if (!g_vigilante)
        return;
    // conexaoFb() would open a closed connection, so this test comes first.
    if (!conexaoAberta(conexao))
        return;
    Fb::Conexao *c = &conexaoFb(conexao);
    {
        std::lock_guard<std::mutex> l(g_vigilante->trava);
        g_vigilante->conexao = c;
        g_vigilante->disparou = false;
        // With a limit of 30 seconds the cancel comes at 33.
        g_vigilante->prazo = Relogio::now() + g_vigilante->limite + kFolga;
    }
    g_vigilante->mudou.notify_all();
    m_armado = true;
}

VigiaComando::~VigiaComando()
{
    if (!m_armado || !g_vigilante)
        return;
    std::lock_guard<std::mutex> l(g_vigilante->trava);
    // No notify is needed: the thread wakes at the old time, finds no deadline and waits again.
    g_vigilante->prazo.reset();
    g_vigilante->conexao = nullptr;
}

bool VigiaComando::disparou() const
{
    if (!m_armado || !g_vigilante)
        return false;
    std::lock_guard<std::mutex> l(g_vigilante->trava);
    return g_vigilante->disparou;
}

QString mensagemEspera(int segundos)
{
    return QStringLiteral("O banco de dados não respondeu em %1 segundos: um registro está em uso por outra "
                          "conexão ou o servidor parou de responder. A operação foi cancelada.")
        .arg(segundos);
}

} // namespace Banco
