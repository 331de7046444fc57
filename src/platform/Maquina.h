#pragma once

#include <QString>

namespace Maquina {
// The computer name as the system reports it, in upper case; empty when the
// system does not tell.
QString nomeComputador();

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
