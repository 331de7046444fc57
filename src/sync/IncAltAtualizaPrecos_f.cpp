/*
 * Fills in the shared download window with its name and title, and makes the price refresh its
 * run.
 */
#include "sync/IncAltAtualizaPrecos_f.h"

TIncAltAtualizaPrecos::TIncAltAtualizaPrecos(QWidget *dono)
    : TJanelaSincronizacao(QStringLiteral("IncAltAtualizaPrecos"), QStringLiteral("Atualização de Preços"),
                           dono)
{
}

Sincronizador::Resultado TIncAltAtualizaPrecos::executa(Sincronizador &sincronizador)
{
    return sincronizador.atualizaPrecos();
}
