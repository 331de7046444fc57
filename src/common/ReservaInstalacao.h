#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One installation (one local file) runs one synchronisation or one order
// upload at a time, in this process and across processes: both write the
// same local rows inside long transactions and let window events run, so a
// second run started from a click, a key or a scheduled job would share or
// fight over those transactions. Upload and synchronisation take the same
// claim; uploads of other processes are also waited for a bounded time.
//
// The claim is a lock file beside the local file holding the process id, so
// a killed run leaves nothing that blocks the next one. A folder where no lock
// file can be made does not stop the work.
class ReservaInstalacao {
public:
    enum class Tarefa { Sincronizacao, Envio };
    enum class Situacao {
        Livre,                    // not tried yet, or released
        Obtida,                   // this object holds the claim
        SincronizacaoEmAndamento, // a synchronisation runs (here or elsewhere)
        EnvioNestaExecucao,       // an upload runs in this process
        EnvioEmOutroProcesso      // an upload of another process did not end in time
    };

    ReservaInstalacao(Tarefa tarefa, const QString &arquivoLocal);
    ~ReservaInstalacao();
    ReservaInstalacao(const ReservaInstalacao &) = delete;
    ReservaInstalacao &operator=(const ReservaInstalacao &) = delete;

    // Tries to take the claim. An upload waits up to esperaMs for another
    // process's upload; everything else is refused at once.
    Situacao obtem(int esperaMs = 0);
    Situacao situacao() const { return m_situacao; }
    bool obtida() const { return m_situacao == Situacao::Obtida; }
    void libera();

    // Whether a run of the task (or of either) holds the claim in this process.
    static bool emExecucao(Tarefa tarefa);
    static bool emExecucao();

    // The shared lock file of the installation whose local file is given.
    static QString arquivoTrava(const QString &arquivoLocal);
    // The lock file only uploads take, so they queue behind each other.
    static QString arquivoTravaEnvio(const QString &arquivoLocal);

private:
    Tarefa m_tarefa;
    QString m_arquivoLocal;
    Situacao m_situacao = Situacao::Livre;
    std::unique_ptr<QLockFile> m_trava;
    std::unique_ptr<QLockFile> m_travaEnvio;
};
