#pragma once

#include "shell/PlataformaCliente.h"

#include <QString>

// The start-up of the client before its login: the launcher handshake, the
// settings, both connections, the stored secrets, the version, the display
// checks, the schema changes of older files and the globals read from the
// local file. Every failure is reported to the user here.
class InicioCliente {
public:
    InicioCliente(PlataformaCliente plataforma, QString pastaPrograma);

    // True when the login may follow; false when the program must end.
    bool executa();

    // The start-up of an unattended command-line run: no launcher to hand over
    // from, no screen to check, messages printed as "TYPE: text" on standard
    // error and confirmations answered No.
    static bool executaSemJanela(PlataformaCliente plataforma, const QString &pastaPrograma);

    static constexpr const char *kVersao = "10.02.013";

    // The distributor's identity and mail settings from the settings row into
    // the globals; false (reported) when the row cannot be read. A run that
    // rewrote the row calls it again, so reports and mail use the new values
    // without a restart.
    static bool leEmpresa();

private:
    bool verificaLancador();
    void carregaConfiguracao();
    void abreConexaoLocal();
    void recifraSegredos();
    void gravaVersao();
    bool verificaTela();
    void leUsuario();
    bool leMascaras();
    void leRepresentante();
    bool carregaBitmaps();

    PlataformaCliente m_plataforma;
    QString m_pastaPrograma;
};
