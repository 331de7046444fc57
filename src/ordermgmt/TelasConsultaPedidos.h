#pragma once

// Registers the order list with the form registry and gives it the upload
// and the e-mail.
void registraTelasConsultaPedidos();
