#pragma once

#include "launcher/EstadoLancador.h"

// Starting the client: the version policy with its counter of outdated starts,
// the forced initial load (Ctrl+I) and the remote support program (Ctrl+S).
class AcessoCliente {
public:
    AcessoCliente(EstadoLancador &estado, PlataformaLancador plataforma);

    // True when the client was started.
    bool acessar();
    bool cargaInicial();
    bool remoto();

private:
    bool garanteContador();
    void verificaVersao(bool &libera);
    int leContador();
    bool iniciaCliente();

    EstadoLancador &m_estado;
    PlataformaLancador m_plataforma;
};
