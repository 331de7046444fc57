#pragma once

#include "platform/Maquina.h"

#include <QString>

#include <functional>
#include <optional>

// What the client asks of the machine at start-up and at the price gate. The
// program uses the real machine; tests put their own answers in place.
struct PlataformaCliente {
    // The launcher's process id, when a launcher of this installation runs.
    std::function<std::optional<qint64>(const QString &pastaPrograma)> procuraLancador;
    std::function<bool(qint64 pid)> finalizaProcesso;
    // Whether another client of this installation is already open.
    std::function<bool(const QString &pastaPrograma)> clienteJaAberto;
    std::function<Maquina::InfoTela()> infoTela;
    std::function<QString()> nomeComputador;
    std::function<bool()> conectadoInternet;

    static PlataformaCliente real();
};
