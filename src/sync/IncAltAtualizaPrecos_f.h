#pragma once

#include "sync/JanelaSincronizacao.h"

// The price refresh: prices, stock and discounts of the changed products.
class TIncAltAtualizaPrecos : public TJanelaSincronizacao {
    Q_OBJECT
public:
    explicit TIncAltAtualizaPrecos(QWidget *dono = nullptr);

protected:
    Sincronizador::Resultado executa(Sincronizador &sincronizador) override;
};
