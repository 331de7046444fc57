#pragma once

#include "customers/SeletorLista.h"
#include "shell/Interfaces.h"

// The customer picker: finds a customer by code, name, trade name, contact,
// CNPJ or state inscription and hands its code to the order form.
class TFilClientes : public SeletorLista {
    Q_OBJECT
public:
    enum Coluna { Razao, CodCliente, Fantasia, Contato, Fone1, Cnpj, InscEstadual, NColunas };
    explicit TFilClientes(QWidget *dono = nullptr);
    static ConfiguracaoSeletor configuracao();
    // The title-click order of every customer picker of the run.
    static OrdemLista ordem;
};

// Opens the customer picker under the order form's field, or closes the open one.
void alternaSeletorClientes(QWidget *formPedido);
// Places a picker under the order entry's field: 19 pixels below its top, one
// to its left, 300 high or what the screen leaves under it. The entry says
// where its field is; without one the picker opens at the form's corner.
void posicionaSeletor(QWidget *seletor, QWidget *formPedido, EntradaPedido::CampoSeletor campo);
