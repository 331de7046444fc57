#pragma once

// Installs the customer screens' service (TelasCliente) for the order form:
// the customer link, a customer's overdue titles and the customer picker.
void registraTelasClientes();
