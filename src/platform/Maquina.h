#pragma once

#include <QString>

namespace Maquina {
// The computer name as the system reports it, in upper case; empty when the
// system does not tell.
QString nomeComputador();

// The computer name as the databases keep it (20 characters). A longer name
// keeps its first 13 characters, "-" and 6 characters of a hash of the whole
// name, so two computers whose names differ only after the 20th character
// ("LOJA-CENTRO-CAIXA-001", "LOJA-CENTRO-CAIXA-002") stay two computers.
QString nomeComputadorGravado(const QString &nome);

// What the start-up checks of the display look at.
struct InfoTela {
    int profundidadeCor = 32; // bits per pixel
    int largura = 0;
    int altura = 0;
};
// The primary screen as the windowing system reports it.
InfoTela telaPrincipal();

// False when a window program cannot open a window here (no display), with
// the reason: Qt would abort instead of saying why. Call before QApplication.
bool telaDisponivel(QString *motivo = nullptr);
} // namespace Maquina
