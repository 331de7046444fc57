/*
 * Maps the company name and the code to a set of rules, starting from defaults that are all off.
 * Comparisons are exact and case-sensitive, so an unknown name or code leaves its rules unset.
 */
#include "common/RegrasDistribuidor.h"

RegrasDistribuidor RegrasDistribuidor::de(const QString &empresaNome, const QString &siglaEmpresa)
{
    RegrasDistribuidor r;
    const bool zelta = empresaNome == QLatin1String("ZELTA");
    const bool torvel = empresaNome == QLatin1String("TORVEL");
    r.estoqueSomaTresQuantidades = empresaNome == QLatin1String("VALTRESA");
    r.linhasProtegidas = torvel;
    r.descontosPorLinha = zelta;
    r.pacoteNaContaAtualizacao = zelta;
    r.parcelasEditaveis = torvel;
    r.descontoAvistaNaPosicao6 = torvel;
    r.posicao7NoDialogo = torvel;
    // Compared literally, full stop included.
    r.promocaoCarregaDescontos = empresaNome == QLatin1String("TORVEL.");
    r.prazosSegundaTrilha = zelta;
    r.descontoAdicionalDialogo = zelta;
    // The code decides this rule and the board, the name decides the others, and neither checks
    // the other: "ZELTA" with "dunavel" gives the ZELTA rules plus this one and the Dunavel board.
    r.promocoesMostraLancamentos = siglaEmpresa == QLatin1String("dunavel");
    if (siglaEmpresa == QLatin1String("torvel"))
        r.quadroMarcas = Quadro::Torvel;
    else if (siglaEmpresa == QLatin1String("valtresa"))
        r.quadroMarcas = Quadro::Valtresa;
    else if (siglaEmpresa == QLatin1String("oslena"))
        r.quadroMarcas = Quadro::Oslena;
    else if (siglaEmpresa == QLatin1String("dunavel"))
        r.quadroMarcas = Quadro::Dunavel;
    return r;
}
