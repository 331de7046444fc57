/*
 * Guards the local file in two layers: process-wide flags, checked first, and lock files that
 * other processes see. An upload takes the upload lock and then the shared one; a synchronisation
 * takes only the shared one and, when refused, probes the upload lock to tell who holds it. A
 * refused attempt keeps no lock, and libera undoes a successful one.
 */
#include "common/ReservaInstalacao.h"

#include <QLockFile>

namespace {

bool g_sincronizando = false;
bool g_enviando = false;

std::unique_ptr<QLockFile> novaTrava(const QString &arquivo)
{
    auto trava = std::make_unique<QLockFile>(arquivo);
    // Zero turns off the age test; with Qt's default of 30 seconds, a longer run could lose its
    // lock to another process.
    trava->setStaleLockTime(0);
    return trava;
}

// Taken, or could not be made at all (a read-only folder): only a lock held
// by a live process refuses.
bool tenta(QLockFile &trava, int esperaMs)
{
    return trava.tryLock(esperaMs) || trava.error() != QLockFile::LockFailedError;
}

} // namespace

ReservaInstalacao::ReservaInstalacao(Tarefa tarefa, const QString &arquivoLocal)
    : m_tarefa(tarefa)
    , m_arquivoLocal(arquivoLocal)
{
}

ReservaInstalacao::~ReservaInstalacao()
{
    libera();
}

QString ReservaInstalacao::arquivoTrava(const QString &arquivoLocal)
{
    return arquivoLocal + QStringLiteral(".sincronizacao.lck");
}

QString ReservaInstalacao::arquivoTravaEnvio(const QString &arquivoLocal)
{
    return arquivoLocal + QStringLiteral(".envio.lck");
}

bool ReservaInstalacao::emExecucao(Tarefa tarefa)
{
    return tarefa == Tarefa::Sincronizacao ? g_sincronizando : g_enviando;
}

bool ReservaInstalacao::emExecucao()
{
    return g_sincronizando || g_enviando;
}

ReservaInstalacao::Situacao ReservaInstalacao::obtem(int esperaMs)
{
    // Asking again while holding keeps the claim; going on would meet this object's own flag and
    // report a refusal.
    if (m_situacao == Situacao::Obtida)
        return m_situacao;
    if (g_sincronizando)
        return m_situacao = Situacao::SincronizacaoEmAndamento;
    if (g_enviando)
        return m_situacao = Situacao::EnvioNestaExecucao;

    if (m_tarefa == Tarefa::Envio) {
        m_travaEnvio = novaTrava(arquivoTravaEnvio(m_arquivoLocal));
        if (!tenta(*m_travaEnvio, esperaMs)) {
            m_travaEnvio.reset();
            return m_situacao = Situacao::EnvioEmOutroProcesso;
        }
    }
    m_trava = novaTrava(arquivoTrava(m_arquivoLocal));
    // No wait here, even for an upload: esperaMs covers only the queue behind another upload.
    if (!tenta(*m_trava, 0)) {
        m_trava.reset();
        if (m_tarefa == Tarefa::Envio) {
            // This process holds the uploads' lock, so the shared one is a
            // synchronisation's.
            m_travaEnvio.reset();
            return m_situacao = Situacao::SincronizacaoEmAndamento;
        }
        // Whose is it? An upload holds its own lock for as long as it runs.
        QLockFile envio(arquivoTravaEnvio(m_arquivoLocal));
        envio.setStaleLockTime(0);
        if (tenta(envio, 0)) {
            envio.unlock();
            return m_situacao = Situacao::SincronizacaoEmAndamento;
        }
        return m_situacao = Situacao::EnvioEmOutroProcesso;
    }
    (m_tarefa == Tarefa::Sincronizacao ? g_sincronizando : g_enviando) = true;
    return m_situacao = Situacao::Obtida;
}

void ReservaInstalacao::libera()
{
    // Only the holder clears the flag; a refused object being destroyed must leave the running
    // task's flag set.
    if (m_situacao == Situacao::Obtida)
        (m_tarefa == Tarefa::Sincronizacao ? g_sincronizando : g_enviando) = false;
    m_trava.reset();
    m_travaEnvio.reset();
    m_situacao = Situacao::Livre;
}
