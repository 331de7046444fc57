/*
 * Fills in the shared download window with its name and title, and makes geraBase its run.
 */
#include "sync/IncAltGeraBaseDados_f.h"

TIncAltGeraBaseDados::TIncAltGeraBaseDados(QWidget *dono)
    : TJanelaSincronizacao(QStringLiteral("IncAltGeraBaseDados"), QStringLiteral("Gerar Base de Dados"), dono)
{
}

Sincronizador::Resultado TIncAltGeraBaseDados::executa(Sincronizador &sincronizador)
{
    return sincronizador.geraBase();
}
