#pragma once

class TAcesso;

// The first registration of an installation, run by the login dialog: the
// typed user name and password are checked on the server and the whole
// catalogue is copied. The dialog's xErro is cleared only after the commit.
void AutenticaCliente(TAcesso &acesso);
