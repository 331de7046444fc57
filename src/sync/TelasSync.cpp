/*
 * Hooks the synchronisation windows in by name and gives the login dialog its first registration;
 * a window is built only when its stored factory is called with an owner widget.
 */
#include "sync/TelasSync.h"

#include "login/Acesso_f.h"
#include "shell/Formularios.h"
#include "sync/AutenticaCliente.h"
#include "sync/IncAltAtualizaPrecos_f.h"
#include "sync/IncAltGeraBaseDados_f.h"

void registraTelasSync()
{
    registraFormulario(QStringLiteral("IncAltGeraBaseDados"),
                       [](QWidget *dono) { return new TIncAltGeraBaseDados(dono); });
    registraFormulario(QStringLiteral("IncAltAtualizaPrecos"),
                       [](QWidget *dono) { return new TIncAltAtualizaPrecos(dono); });
    TAcesso::defineAutenticaCliente([](TAcesso &acesso) { AutenticaCliente(acesso); });
}
