#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What the launcher asks of the machine. The program uses the real one; a test
// may answer "no internet" without unplugging anything.
struct PlataformaLancador {
    std::function<bool()> conectadoInternet;
    std::function<QString()> nomeComputador;
    std::function<int(const QString &programa)> executaEspera;

    static PlataformaLancador real();
};

// Where the window shows how a flow goes: the status label, the gauge and
// the caption.
struct PainelLancador {
    std::function<void(const QString &)> status;
    std::function<void(int valor, int maximo, bool visivel)> progresso;
    std::function<void(const QString &)> titulo;
};

// The launcher's own state, shared by its window and its steps.
struct EstadoLancador {
    QString sPath;    // program folder, with a trailing separator
    QString xCmd;     // the client's absolute path
    QString sEmpresa; // distributor code
    QString sUltimaVersao;
    QString sVersaoAtual;
    QString sNomeComputador;
    QString xUsuario;
    QString xSenha; // enciphered form, as stored
    QString sUsuarioNome;
    QString xArquivo;
    QString xScript;
    QDateTime xDataUltimaAtualizacao;
    QDateTime xDataServer;
    int sUsuarioID = 0;
    int sRepresentanteID = 0;
    bool xApagaInfNotebook = false;
    QString textoStatus;
};

inline const QString kVersaoLancador = QStringLiteral("10.02.001");

// The window caption for an installed client version.
QString tituloLancador(const QString &versaoInstalada);

// File names of the programs the launcher starts, per platform.
QString nomeExecutavel(const QString &base);

// The start-up of the launcher: settings, globals, both connections (the local
// one opened), computer name, the installed version and the representative.
// Returns the caption for the installed version. Throws ErroSistema.
QString iniciaLancador(EstadoLancador &estado, const PlataformaLancador &plataforma,
                       const QString &pastaPrograma);

// Both connections closed (before the client starts: it ends the launcher) and
// opened again (local only) when the launcher goes on.
void fechaConexoesLancador();
void reabreConexoesLancador();
