#pragma once

#include "launcher/EstadoLancador.h"
#include "shell/Instalacao.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

// A registered installation with a server database, the stand-in client as
// "Cliente" and a folder of its own on the FTP server for the client files.
class InstalacaoLancador {
public:
    InstalacaoLancador();
    ~InstalacaoLancador();

    Instalacao inst{true};

    QString pasta() const { return inst.pasta(); }
    QString pastaFtp() const { return m_pastaFtp; }

    // PARAMETROS.VERSAO / ACESSO_OFF locally; CONTROLE on the server.
    void defineVersoes(const QString &local, const QString &servidor, const QVariant &permitidos,
                       const QVariant &contador) const;
    QVariant contador() const;
    void defineChavePublica(const QString &chave) const;

    // The real machine, except for the internet state and the name; every
    // start of a program is recorded with what the database held then.
    PlataformaLancador plataforma();
    bool internet = true;
    struct Partida {
        QString programa;
        bool conexoesFechadas = false;
        QVariant acessoOff;
        QVariant inicial;
    };
    QList<Partida> partidas;

    // Lines written by the stand-in client (see ClienteSimulado.cpp).
    QStringList marcasCliente() const;

    // Relative path -> contents of every file of the installation, but the
    // database file and the engine configuration.
    std::map<QString, QByteArray> arvore() const;

    int linhasAcesso(const QString &obs = {}) const;
    QVariant valorServidor(const QString &sql) const;

private:
    QString m_sigla;
    QString m_pastaFtp;
};
