#include "TelasSync.h"

#include "Acesso_f.h"
#include "AutenticaCliente.h"
#include "Formularios.h"
#include "IncAltAtualizaPrecos_f.h"
#include "IncAltGeraBaseDados_f.h"

void registraTelasSync()
{
    registraFormulario(QStringLiteral("IncAltGeraBaseDados"),
                       [](QWidget *dono) { return new TIncAltGeraBaseDados(dono); });
    registraFormulario(QStringLiteral("IncAltAtualizaPrecos"),
                       [](QWidget *dono) { return new TIncAltAtualizaPrecos(dono); });
    TAcesso::defineAutenticaCliente([](TAcesso &acesso) { AutenticaCliente(acesso); });
}
