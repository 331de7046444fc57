#pragma once

// Registers the order screens with the form registry.
void registraTelasPedidos();
