#pragma once

#include <QString>

// What depends on which distributor this installation serves. Worked out once
// from the distributor's name (PARAMETROS / the server's company name, e.g.
// "ZELTA") and its code (the build setting naming its FTP folders, e.g.
// "dunavel"); nothing else in the program compares those names.
struct RegrasDistribuidor {
    // Which brands board the main window shows.
    enum class Quadro { Nenhum, Torvel, Valtresa, Oslena, Dunavel };

    // Catalogue copy: the stock figure is the sum of the three stock columns.
    bool estoqueSomaTresQuantidades = false;
    // Catalogue copy and re-pricing: products of lines 220 and 806 take
    // neither the customer's discounts nor the cash discount; they keep the
    // line's maxima.
    bool linhasProtegidas = false;
    // Base download and price refresh also copy the customer's per-line
    // discounts; the product list shows the "Montadora" column.
    bool descontosPorLinha = false;
    // The base download takes the launcher package from the update account.
    bool pacoteNaContaAtualizacao = false;
    // Order form: the instalment count and day fields can be edited.
    bool parcelasEditaveis = false;
    // Re-pricing puts the cash discount in position 6 of every item (other
    // distributors store 0 there).
    bool descontoAvistaNaPosicao6 = false;
    // Item dialog: position 7 and maximum 7 count in the maximum check.
    bool posicao7NoDialogo = false;
    // A promotion-priced product loads its discounts and maxima (the company
    // name with a trailing full stop: "TORVEL."); otherwise they are zeroed.
    bool promocaoCarregaDescontos = false;
    // Payment row: the second-track days (PRAZOOS1..20) are stored.
    bool prazosSegundaTrilha = false;
    // Item dialog: the additional discount (position 6) rules and notes.
    bool descontoAdicionalDialogo = false;
    // F7 ticks "Lançamento" instead of "Promoção" in the product list.
    bool promocoesMostraLancamentos = false;
    Quadro quadroMarcas = Quadro::Nenhum;

    // Lines whose products keep their maxima and take no customer or cash
    // discount when linhasProtegidas is set.
    static bool linhaProtegida(int linha) { return linha == 220 || linha == 806; }
    bool protegeLinha(int linha) const { return linhasProtegidas && linhaProtegida(linha); }

    static RegrasDistribuidor de(const QString &empresaNome, const QString &siglaEmpresa);
};
