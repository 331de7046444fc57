/*
 * Builds the SELECT behind the order list and holds the small rules around its filters and
 * buttons. The list statement and the single-row statement start from the same column and join
 * text, so a row read again by key has the same fields as one read by the list. Filters narrow
 * that text one condition at a time before the ordering closes it. Only the status list runs a
 * query here; the date reader and the status rule work on their arguments alone.
 */
#include "ordermgmt/ConsultaPedidos.h"

#include "common/Banco.h"

#include <QRegularExpression>

namespace {

// The text ends inside an open WHERE, so the callers can only add further conditions and then the
// ordering. LEFT JOINs keep an order in the list when its customer, carrier or one of its users
// has no matching row; the joined columns are then null.
QStringList inicioConsulta()
{
    return {
        QStringLiteral("SELECT p.*,"),
        QStringLiteral("       c.COD_CLIENTE, c.RAZAO AS RAZAOCLIENTE,"),
        QStringLiteral("       c.COD_CLIENTE || ' - ' || c.RAZAO AS CLIENTEGRID, c.CNPJ,"),
        QStringLiteral("       r.COD_REPRESENTANTE, r.RAZAO AS RAZAOREPRESENTANTE,"),
        QStringLiteral("       r.COD_REPRESENTANTE || ' - ' || r.RAZAO AS REPRESENTANTEGRID,"),
        QStringLiteral("       t.COD_TRANSPORTADORA, t.RAZAO AS RAZAOTRANSPORTADORA,"),
        QStringLiteral("       t.COD_TRANSPORTADORA || ' - ' || t.RAZAO AS TRANSPORTADORAGRID,"),
        QStringLiteral(
            "       ue.USUARIO_ACESSO AS USUARIOACESSOEMAIL, ul.USUARIO_ACESSO AS USUARIOACESSOLIB,"),
        QStringLiteral(
            "       uc.USUARIO_ACESSO AS USUARIOACESSOCAN, ui.USUARIO_ACESSO AS USUARIOACESSOINC,"),
        QStringLiteral("       ua.USUARIO_ACESSO AS USUARIOACESSOALT"),
        QStringLiteral("  FROM PEDIDOS p"),
        QStringLiteral("  LEFT JOIN CLIENTES c ON p.CLIENTE = c.CLIENTE"),
        QStringLiteral("  LEFT JOIN REPRESENTANTES r ON p.REPRESENTANTE = r.REPRESENTANTE"),
        QStringLiteral("  LEFT JOIN TRANSPORTADORAS t ON p.TRANSPORTADORA = t.TRANSPORTADORA"),
        QStringLiteral("  LEFT JOIN USUARIOS ue ON p.USUARIO_EMAIL = ue.USUARIO"),
        QStringLiteral("  LEFT JOIN USUARIOS ul ON p.USUARIO_LIB = ul.USUARIO"),
        QStringLiteral("  LEFT JOIN USUARIOS uc ON p.USUARIO_CAN = uc.USUARIO"),
        QStringLiteral("  LEFT JOIN USUARIOS ui ON p.USUARIO_INC = ui.USUARIO"),
        QStringLiteral("  LEFT JOIN USUARIOS ua ON p.USUARIO_ALT = ua.USUARIO"),
        QStringLiteral(" WHERE p.TIPO_PEDIDO = 'V'"),
        QStringLiteral("   AND p.PEDIDO IS NOT NULL"),
    };
}

} // namespace

ConsultaLista consultaPedidos(const FiltroPedidos &filtro)
{
    MontaConsulta m(inicioConsulta());
    const QString de = filtro.codigoI.trimmed();
    const QString ate = filtro.codigoF.trimmed();
    const QString codigo = QStringLiteral("p.COD_PEDIDO");
    if (!de.isEmpty() && !ate.isEmpty())
        m.faixa(codigo, de, ate);
    else if (!de.isEmpty())
        m.contem(codigo, de);
    else if (!ate.isEmpty())
        m.contem(codigo, ate);

    // EMISSAO is a date-time: a day filter takes the whole day.
    const QDate d1 = filtro.emissaoI;
    // With a single valid date, whichever field holds it, the same day goes in as both ends: only
    // 5 March filled gives 5 March to 5 March.
    const QDate d2 = filtro.emissaoF;
    if (d1.isValid() && d2.isValid())
        m.dias(QStringLiteral("p.EMISSAO"), d1, d2);
    else if (d1.isValid() || d2.isValid())
        m.dias(QStringLiteral("p.EMISSAO"), d1.isValid() ? d1 : d2, d1.isValid() ? d1 : d2);

    // Trimming only decides whether the filter is blank; the status itself is compared as it came.
    if (!filtro.status.trimmed().isEmpty())
        m.igual(QStringLiteral("p.STATUS"), filtro.status);

    return m.termina(filtro.ordemCliente ? QStringLiteral(" ORDER BY c.COD_CLIENTE")
                                         : QStringLiteral(" ORDER BY p.COD_PEDIDO DESC"));
}

// The type "V" condition still applies, so the key of a document of another type finds no row.
ConsultaLista consultaPedidoPorChave(qint64 pedido)
{
    MontaConsulta m(inicioConsulta());
    m.igual(QStringLiteral("p.PEDIDO"), pedido);
    return m.termina(QStringLiteral(" ORDER BY p.PEDIDO"));
}

// GROUP BY leaves one row per distinct status found in the table, so a status that no document has
// is not offered.
QStringList statusDosPedidos()
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("SELECT STATUS"), QStringLiteral("  FROM PEDIDOS"),
           QStringLiteral(" WHERE STATUS IS NOT NULL"), QStringLiteral(" GROUP BY 1")});
    q.abre();
    QStringList r;
    for (; !q.eof(); q.proximo())
        r.append(q.texto(QStringLiteral("STATUS")));
    q.fecha();
    return r;
}

std::optional<QDate> leDataDigitada(const QString &texto)
{
    // The mask's slashes go first, so an untouched field is left with blanks only and counts as
    // empty.
    const QString semMascara = QString(texto).remove(QLatin1Char('/')).trimmed();
    if (semMascara.isEmpty())
        return std::nullopt;
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return QDate();
    bool okD = false, okM = false, okA = false;
    const int dia = partes.at(0).trimmed().toInt(&okD);
    const int mes = partes.at(1).trimmed().toInt(&okM);
    int ano = partes.at(2).trimmed().toInt(&okA);
    // A half-filled mask such as "05/03/    " ends here, because a blank part does not convert to
    // a number.
    if (!okD || !okM || !okA)
        return QDate();
    // Two digits of year, as the short date format allows them.
    if (partes.at(2).trimmed().size() <= 2)
        ano += 2000;
    // QDate checks the calendar itself: "05/03/24" becomes 5 March 2024, while "31/02/2024" gives
    // an invalid date.
    return QDate(ano, mes, dia);
}

// The values stand in the order delete, cancel, send. The comparison is exact, including case.
RegraLinha regraDoStatus(const QString &status)
{
    if (status == QLatin1String("Digitado"))
        return {true, true, true};
    if (status == QLatin1String("Liberado"))
        return {true, true, std::nullopt};
    if (status == QLatin1String("Cancelado"))
        return {true, false, false};
    if (status == QLatin1String("Enviado") || status == QLatin1String("Faturado"))
        return {false, false, false};
    // An unknown or empty status leaves all three buttons as the previous row set them.
    return {};
}
