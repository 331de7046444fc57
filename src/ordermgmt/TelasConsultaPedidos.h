#pragma once

// Registers the order list with the form registry.
void registraTelasConsultaPedidos();
