#pragma once

#include "shell/PlataformaCliente.h"
#include "support/AmbienteTeste.h"

#include <QProcess>
#include <QString>
#include <QVariant>

#include <memory>

// A client installation in a temporary folder: Quillmar.ini, a delivered local
// file and, when asked, a server database on the test server.
class Instalacao {
public:
    explicit Instalacao(bool comServidor = false);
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

    // A real process that announces itself as the launcher of this installation.
    qint64 iniciaLancador();
    bool lancadorVivo() const;

private:
    AmbienteTeste::Pasta m_pasta;
    QString m_servidor;
    std::unique_ptr<QProcess> m_lancador;
};
