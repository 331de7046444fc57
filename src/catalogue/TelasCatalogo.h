#pragma once

// Registers the catalogue's screens ("ConProdutos", "ConPrincipaisMarcas")
// and the main window's "AtualizarFotos" action.
void registraTelasCatalogo();
