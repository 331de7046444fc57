/*
 * Builds the customer list's SQL from the typed filters, and pads typed codes to the width of a
 * mask. The two functions are independent: the query trims its filters but does not pad them.
 */
#include "customers/ConsultaClientes.h"

ConsultaLista consultaClientes(const QString &cliInicial, const QString &cliFinal, bool ordemRazao)
{
    // The left join keeps customers without a matching carrier, with null carrier columns; a null
    // or unlisted UF falls to the ELSE label.
    MontaConsulta m({
        QStringLiteral("SELECT cli.*, cli.cod_cliente || ' - ' || cli.razao as razaoCli,"),
        QStringLiteral("tra.Cod_Transportadora, tra.Razao as RazaoTransportadora,"),
        QStringLiteral("CASE"),
        QStringLiteral("WHEN (cli.uf IN ('RS', 'SC', 'PR')) THEN 'Sul'"),
        QStringLiteral("WHEN (cli.uf IN ('SP', 'RJ', 'ES', 'MG')) THEN 'Sudeste'"),
        QStringLiteral("WHEN (cli.uf IN ('MS', 'GO', 'DF', 'MT')) THEN 'Centro-Oeste'"),
        QStringLiteral("WHEN (cli.uf IN ('AC', 'RO', 'AM', 'RR', 'AP', 'PA')) THEN 'Norte'"),
        QStringLiteral(
            "WHEN (cli.uf IN ('MA', 'PI', 'CE', 'RN', 'PB', 'PE', 'AL', 'SE', 'BA')) THEN 'Nordeste'"),
        QStringLiteral("ELSE 'Região Desconhecida'"),
        QStringLiteral("END as REGIAO"),
        QStringLiteral("FROM CLIENTES cli"),
        QStringLiteral("LEFT JOIN Transportadoras tra"),
        QStringLiteral("  ON cli.transportadora = tra.Transportadora"),
        QStringLiteral(" WHERE cli.Cliente IS NOT NULL"),
    });
    const QString inicial = cliInicial.trimmed();
    const QString final_ = cliFinal.trimmed();
    const QString coluna = QStringLiteral("cli.COD_Cliente");
    if (!inicial.isEmpty() && !final_.isEmpty())
        m.faixa(coluna, inicial, final_);
    else if (!inicial.isEmpty())
        m.contem(coluna, inicial);
    else if (!final_.isEmpty())
        m.contem(coluna, final_);
    return m.termina(ordemRazao ? QStringLiteral(" ORDER BY cli.RAZAO")
                                : QStringLiteral(" ORDER BY cli.COD_Cliente"));
}

QString formataCodigo(const QString &texto, const QString &mascara)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || mascara.isEmpty())
        return texto;
    for (QChar c : t)
        if (!c.isDigit())
            return texto;
    // Existing zeros go first, so a code typed too wide still fits: with mask "00000", "0000012"
    // becomes "12" and then "00012". The last digit stays, so "000" gives "00000".
    QString semZeros = t;
    while (semZeros.size() > 1 && semZeros.startsWith(QLatin1Char('0')))
        semZeros.remove(0, 1);
    // Pads but does not cut: "123456" stays whole under a five-character mask.
    return semZeros.rightJustified(mascara.size(), QLatin1Char('0'));
}
