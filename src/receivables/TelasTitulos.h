#pragma once

class QWidget;

// Registers "ConTitulos" (every overdue title) for the main window.
void registraTelaTitulos();

// Opens "Títulos em atraso" for one customer (CLIENTE), beside any list of
// every title that may be open.
QWidget *abreTitulosDoCliente(QWidget *dono, int cliente);
