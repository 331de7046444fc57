#pragma once

#include <QString>

// An order form holds the document it shows, and an upload started from the
// order list or the command line leaves a held document alone: the form
// stores header and items as they are typed, so a half-typed order already
// looks "Digitado" to everyone else.
//
// The hold is a lock on one byte (at the document's key) of a file beside the
// local file: shared for the forms, so two windows on one document both hold
// it, exclusive for an upload. Nothing waits for it, and the system drops it
// when its process ends, killed or not. A folder where the file cannot be
// made does not stop the work.
class ReservaDocumento {
public:
    enum class Modo { Edicao, Envio };

    ReservaDocumento() = default;
    ~ReservaDocumento();
    ReservaDocumento(const ReservaDocumento &) = delete;
    ReservaDocumento &operator=(const ReservaDocumento &) = delete;

    // Holds the document of the installation whose local file is given,
    // letting go of the one held before (a key of 0 holds nothing). False
    // when another holder's mode conflicts: another process's or object's
    // form (for an upload), or an upload (for a form).
    bool segura(const QString &arquivoLocal, qint64 pedido, Modo modo);
    void libera();
    qint64 documento() const { return m_pedido; }

    // The lock file of the installation whose local file is given.
    static QString arquivoTrava(const QString &arquivoLocal);

private:
    qint64 m_pedido = 0;
#ifdef Q_OS_WIN
    void *m_arquivoAberto = reinterpret_cast<void *>(qintptr(-1)); // INVALID_HANDLE_VALUE
#else
    int m_arquivoAberto = -1;
#endif
};
