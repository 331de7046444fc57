#pragma once

#include <QList>

// Fixed content the demo catalogue is built from: the parts, vehicles, brands
// and partners. Only the mix of products depends on the seed.
namespace DemoDistribuidor {

struct PecaFixa {
    const char *nome;
    const char *variantes; // "|"-separated; empty = none
    const char *unidade;
    double precoMinimo;
    double precoMaximo;
    double pesoMinimo;
    double pesoMaximo;
    int embalagem;
    bool veicular; // fits given vehicles; otherwise the variant says everything
};

struct CategoriaFixa {
    const char *nome;
    const char *prefixo;
    int frequencia;
    QList<PecaFixa> pecas;
};

struct VeiculoFixo {
    const char *montadora;
    const char *modelo;
    const char *motores;
    int anoInicial;
    int anoFinal;
};

struct MarcaFixa {
    const char *fantasia;
    QList<int> grupos;
    bool visivel;
    bool estoqueVisivel;
};

struct AtacadistaFixo {
    const char *fantasia;
    bool visivel;
};

struct TransportadoraFixa {
    const char *razao;
    const char *fantasia;
    const char *bairro;
    const char *cidade;
    const char *uf;
    const char *fone;
};

// Group keys are the position in this list plus one.
const QList<CategoriaFixa> &categoriasFixas();
const QList<VeiculoFixo> &veiculosFixos();
// The brands whose lines the distributor sells; each has one product line.
// Hidden brands are white-label suppliers the distributor does not name.
const QList<MarcaFixa> &marcasFixas();
// Wholesalers the distributor also buys from: extra supplier codes only.
const QList<AtacadistaFixo> &atacadistasFixos();
const QList<TransportadoraFixa> &transportadorasFixas();
// Additional information some products carry.
const QList<const char *> &informacoesFixas();

} // namespace DemoDistribuidor
