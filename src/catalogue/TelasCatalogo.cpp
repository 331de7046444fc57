#include "TelasCatalogo.h"

#include "AtualizaFotos.h"
#include "ConPrincipaisMarcas_f.h"
#include "ConProdutos_f.h"
#include "Formularios.h"

void registraTelasCatalogo()
{
    registraFormulario(QStringLiteral("ConProdutos"), [](QWidget *dono) { return new TConProdutos(dono); });
    registraFormulario(QStringLiteral("ConPrincipaisMarcas"),
                       [](QWidget *dono) { return new TConPrincipaisMarcas(dono); });
    registraAcao(QStringLiteral("AtualizarFotos"), executaAtualizacaoFotos);
}
