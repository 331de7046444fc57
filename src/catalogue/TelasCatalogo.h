#pragma once

// Registers the catalogue's screens ("ConProdutos", "ConPrincipaisMarcas"),
// the main window's "AtualizarFotos" action and the product list's price-list
// actions ("VisualizarListaPreco", "ImprimirListaPreco").
void registraTelasCatalogo();
