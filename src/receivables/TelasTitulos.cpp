/*
 * Makes the titles screen in two ways: through the form registry, or directly for one customer
 * without looking for one already open.
 */
#include "receivables/TelasTitulos.h"

#include "receivables/ConTitulos_f.h"
#include "shell/Formularios.h"

void registraTelaTitulos()
{
    registraFormulario(QStringLiteral("ConTitulos"), [](QWidget *dono) {
        auto *t = new TConTitulos(dono);
        t->abre();
        return t;
    });
}

QWidget *abreTitulosDoCliente(QWidget *dono, int cliente)
{
    auto *t = new TConTitulos(dono, cliente);
    t->abre();
    t->show();
    t->raise();
    t->activateWindow();
    return t;
}
