#pragma once

#include "common/Globais.h"
#include "platform/report/MolduraRelatorio.h"

// The page frame of the reports, filled with the distributor's identity and
// report colour of this installation.
inline Relatorios::Moldura molduraDasGlobais()
{
    const Globais &g = Globais::instancia();
    Relatorios::Moldura m;
    m.pastaSistema = g.xPastaSistema;
    m.empresa = {g.xEmpresaRazao, g.xEmpresaEndereco, g.xEmpresaBairro, g.xEmpresaCep,
                 g.xEmpresaFone,  g.xEmpresaFax,      g.xEmpresaEmail,  g.xEmpresaSite};
    m.cor = g.xCorRelatorio;
    return m;
}
