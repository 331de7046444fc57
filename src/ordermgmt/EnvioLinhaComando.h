#pragma once

#include "shell/PlataformaCliente.h"
#include "sync/Sincronizacao.h"

#include <QString>

// "Cliente --enviar": the client's start-up without the launcher and without
// any window, then every typed sales document ("Digitado", type "V") sent in
// code order without asking, one status line each on standard output and the
// messages as "TYPE: text" on standard error. Documents whose prices are out
// of date are reported and stay typed. Customers schedule it.
namespace EnvioLinhaComando {

inline const QString kOpcao = QStringLiteral("--enviar");

// 0 when every pending document was accepted (or none was pending), 1
// otherwise.
int executa(const QString &pastaPrograma, PlataformaCliente plataforma);

// The run itself, on globals already prepared: attempts left open are
// settled first, then each document is sent. Same exit codes.
int enviaPendentes(SaidaSincronizacao &saida, const std::function<bool()> &conectado = {});

} // namespace EnvioLinhaComando
