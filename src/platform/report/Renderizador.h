#pragma once

#include "platform/report/Destino.h"
#include "platform/report/FonteLinhas.h"
#include "platform/report/Medidor.h"
#include "platform/report/Relatorio.h"

namespace Relatorios {

// Lays a report out page by page while the rows stream by: nothing is kept
// beyond the current row and the next one. Page numbers come from the page
// being laid out; "n/N" takes N from a first pass that lays out without drawing.
class Renderizador {
public:
    Renderizador(const Relatorio &relatorio, FonteLinhas &fonte);

    // Layout only: the number of pages the report takes.
    int contaPaginas();
    // Lays the report out onto the destination; returns the number of pages.
    int executa(Destino &destino);
    // The same with N already counted (0 when no text shows it).
    int desenha(Destino &destino, int totalPaginas);

private:
    const Relatorio &m_relatorio;
    FonteLinhas &m_fonte;
    Medidor m_medidor;
};

} // namespace Relatorios
