#pragma once

#include "shell/PlataformaCliente.h"

#include <QString>

// The unattended runs of "Cliente --atualizar inicial|base|precos": the start-up
// of the client without the launcher and without any window, then the first
// registration (from the stored user name and password), the base download or
// the price refresh. Status lines go to standard output, messages to standard
// error as "TYPE: text", confirmations are answered No (SaidaLinhaComando).
namespace AtualizacaoAutomatica {

inline const QString kOpcao = QStringLiteral("--atualizar");

// 0 only when the run committed; 1 when it did not; 2 for an unknown mode.
int executa(const QString &modo, const QString &pastaPrograma, PlataformaCliente plataforma);

} // namespace AtualizacaoAutomatica
