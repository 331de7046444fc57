#pragma once

#include "customers/SeletorLista.h"

// The carrier picker: finds a carrier and hands its code to the order form.
class TFilTransportadoras : public SeletorLista {
    Q_OBJECT
public:
    enum Coluna { Razao, CodTransportadora, Fantasia, Contato, Fone1, Cnpj, InscEstadual, NColunas };
    explicit TFilTransportadoras(QWidget *dono = nullptr);
    static ConfiguracaoSeletor configuracao();
    // The title-click order of every carrier picker of the run.
    static OrdemLista ordem;
};

// The order form's carrier picker button: opens the picker under the carrier
// field, or closes the open one.
void alternaSeletorTransportadoras(QWidget *formPedido);
