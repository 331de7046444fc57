#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

// A running program announces itself under a title (the launcher: "Quillmar
// Network Sistemas - Porvenza") and its process id, so that another program of
// the same installation can find it and end exactly that process. The
// announcement is a local socket whose name comes from the title and the
// installation folder; it disappears with the process.
class Anuncio : public QObject {
    Q_OBJECT
public:
    explicit Anuncio(QObject *parent = nullptr);
    ~Anuncio() override;

    // False when another live process already holds the title.
    bool anuncia(const QString &titulo, const QString &pastaInstalacao);
    void retira();

    // The process id announced under the title, or nothing when no process of
    // this installation announces it.
    static std::optional<qint64> procura(const QString &titulo, const QString &pastaInstalacao);

    static QString nomeSocket(const QString &titulo, const QString &pastaInstalacao);

private:
    QLocalServer *m_servidor = nullptr;
};

namespace Processo {
// Ends the process with that id; true when it is gone afterwards.
bool finaliza(qint64 pid, int esperaMs = 3000);
bool existe(qint64 pid);
} // namespace Processo

// The titles under which the launcher and a logged-in client announce themselves.
inline const QString kTituloLancador = QStringLiteral("Quillmar Network Sistemas - Porvenza");
inline const QString kTituloCliente = QStringLiteral("Quillmar Network Sistemas");
