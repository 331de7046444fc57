#pragma once

#include "sync/JanelaSincronizacao.h"

// "Gerar Base de Dados": the base download.
class TIncAltGeraBaseDados : public TJanelaSincronizacao {
    Q_OBJECT
public:
    explicit TIncAltGeraBaseDados(QWidget *dono = nullptr);

protected:
    Sincronizador::Resultado executa(Sincronizador &sincronizador) override;
};
