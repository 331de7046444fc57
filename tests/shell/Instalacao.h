#pragma once

#include "shell/PlataformaCliente.h"
#include "support/AmbienteTeste.h"

#include <QProcess>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// A client installation in a temporary folder: Quillmar.ini, a delivered local
// file and, when asked, a server database on the test server.
class Instalacao {
public:
    // servidor, when given, is an existing server database to use instead of
    // a new one.
    explicit Instalacao(bool comServidor = false, const QString &servidor = {});
    ~Instalacao();

    QString pasta() const { return m_pasta.caminho(); }
    QString arquivoLocal() const { return m_pasta.caminho("QuillmarCli"); }
    QString servidor() const { return m_servidor; }

    // Statements on the local file (or the server) through a connection of the
    // test's own, closed again at once.
    void local(const QString &sql, const QVariantMap &params = {}) const;
    QVariant valorLocal(const QString &sql) const;
    void noServidor(const QString &sql, const QVariantMap &params = {}) const;

    // A registered installation: the customer's row with the enciphered password.
    void registra(int codigo, const QString &usuario, const QString &senha,
                  const QString &inicial = "F") const;

    // Answers of a machine with a launcher running, a 1024x768 32-bit screen
    // and internet.
    PlataformaCliente plataforma() const;

    // The real Cliente in the installation's folder (a link to the built
    // program, with its Firebird settings), so its jobs run on this
    // installation. Returns the program's path.
    QString instalaCliente() const;
    struct Execucao {
        int codigo = -1;
        QStringList saida; // lines of standard output
        QStringList erro;  // lines of standard error
    };
    // Runs the installed Cliente with the arguments; with a computer name, in
    // a namespace of its own where the host has that name (nullopt when the
    // system does not allow one).
    std::optional<Execucao> executaCliente(const QStringList &argumentos, const QString &nomeComputador = {},
                                           int limiteMs = 120000) const;
    // Starts it without waiting.
    std::unique_ptr<QProcess> iniciaCliente(const QStringList &argumentos,
                                            const QString &nomeComputador = {}) const;
    static Execucao termina(QProcess &processo, int limiteMs = 120000);

    // A real process that announces itself as the launcher of this installation.
    qint64 iniciaLancador();
    bool lancadorVivo() const;

private:
    AmbienteTeste::Pasta m_pasta;
    QString m_servidor;
    std::unique_ptr<QProcess> m_lancador;
};
