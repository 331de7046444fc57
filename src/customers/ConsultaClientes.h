#pragma once

#include "lists/ConsultaLista.h"

// The customer list's statement: every column of CLIENTES, the code and name
// joined, the carrier and the region of the UF. The code filters are bound:
// only the first or only the last filled, the code contains it; both filled,
// the code lies between them (as text).
ConsultaLista consultaClientes(const QString &cliInicial, const QString &cliFinal, bool ordemRazao);

// A code typed as a number written with the code mask ("00000": 12 -> "00012");
// any other text stays as typed.
QString formataCodigo(const QString &texto, const QString &mascara);
