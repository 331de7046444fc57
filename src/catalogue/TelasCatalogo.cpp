/*
 * Hands the shell a factory lambda for each catalogue form, so no form is built here, then adds
 * the photo and price-list actions.
 */
#include "catalogue/TelasCatalogo.h"

#include "catalogue/AtualizaFotos.h"
#include "catalogue/ConPrincipaisMarcas_f.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/QrpListaPreco01_f.h"
#include "shell/Formularios.h"

// main calls this after creating QApplication and before constructing the start screen.
void registraTelasCatalogo()
{
    registraFormulario(QStringLiteral("ConProdutos"), [](QWidget *dono) { return new TConProdutos(dono); });
    registraFormulario(QStringLiteral("ConPrincipaisMarcas"),
                       [](QWidget *dono) { return new TConPrincipaisMarcas(dono); });
    registraAcao(QStringLiteral("AtualizarFotos"), executaAtualizacaoFotos);
    registraRelatoriosCatalogo();
}
