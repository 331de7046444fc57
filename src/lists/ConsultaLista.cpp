/*
 * Puts together the text of a list's SELECT and the values bound to it, condition by condition.
 * The filter methods turn a text, value or range into one condition line, and each value goes
 * through parametro, which stores it under a fresh name and hands that name back for the SQL. The
 * lines gathered must already end inside a WHERE clause, because conditions are appended as AND
 * lines. termina closes the statement with its order line, and continua reopens such a statement
 * by taking that line off again.
 */
#include "lists/ConsultaLista.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Puts a backslash before each wildcard and before the backslash itself: "5%_a" becomes "5\%\_a".
// The result only works in a LIKE that declares ESCAPE '\', which like() adds for
// Curinga::Literal.
QString escapa(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            r.append(QLatin1Char('\\'));
        r.append(c);
    }
    return r;
}

// Firebird describes a parameter compared with a column as that column's
// type: the cast gives the pattern room to be longer than the column.
constexpr int kLarguraPadrao = 420;

} // namespace

namespace PadraoLike {

QString contem(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

QString comecaCom(const QString &texto)
{
    return texto + QLatin1Char('%');
}

QString contemLiteral(const QString &texto)
{
    return contem(escapa(texto));
}

QString comecaComLiteral(const QString &texto)
{
    return comecaCom(escapa(texto));
}

} // namespace PadraoLike

MontaConsulta::MontaConsulta(QStringList inicio)
{
    m_consulta.linhas = std::move(inicio);
}

MontaConsulta MontaConsulta::continua(const ConsultaLista &consulta)
{
    // The max keeps the count at zero for a statement without lines, since a count of -1 would
    // make mid return everything.
    MontaConsulta m(consulta.linhas.mid(0, std::max<qsizetype>(0, consulta.linhas.size() - 1)));
    m.m_consulta.parametros = consulta.parametros;
    // New values must not take the name of one already bound.
    for (const auto &p : consulta.parametros) {
        bool numero = false;
        // Only names made of F and a number count: after F1 and F3 the next name is F4, while a
        // name such as FX fails toInt and is passed over.
        const int n = p.first.startsWith(QLatin1Char('F')) ? p.first.mid(1).toInt(&numero) : 0;
        if (numero)
            m.m_proximo = std::max(m.m_proximo, n);
    }
    return m;
}

QString MontaConsulta::parametro(const QVariant &valor)
{
    const QString nome = QStringLiteral("F%1").arg(++m_proximo);
    m_consulta.parametros.append({nome, valor});
    return nome;
}

void MontaConsulta::condicao(const QString &texto)
{
    m_consulta.linhas.append(QStringLiteral("   AND ") + texto);
}

// The pattern is bound at once although only the condition's text is returned, so the caller must
// put that text into the statement, or a parameter stays bound that the SQL never mentions.
QString MontaConsulta::like(const QString &expressao, const QString &padrao, Curinga curinga)
{
    // A 30-character pattern gets VARCHAR(420), a 500-character one VARCHAR(500).
    const int largura = std::max<int>(kLarguraPadrao, static_cast<int>(padrao.size()));
    QString r =
        QStringLiteral("%1 LIKE CAST(:%2 AS VARCHAR(%3))").arg(expressao, parametro(padrao)).arg(largura);
    if (curinga == Curinga::Literal)
        r += QStringLiteral(" ESCAPE '\\'");
    return r;
}

void MontaConsulta::contem(const QString &expressao, const QString &texto, Curinga curinga)
{
    if (texto.isEmpty())
        return;
    condicao(like(expressao,
                  curinga == Curinga::Literal ? PadraoLike::contemLiteral(texto) : PadraoLike::contem(texto),
                  curinga));
}

void MontaConsulta::comecaCom(const QString &expressao, const QString &texto, Curinga curinga)
{
    if (texto.isEmpty())
        return;
    condicao(
        like(expressao,
             curinga == Curinga::Literal ? PadraoLike::comecaComLiteral(texto) : PadraoLike::comecaCom(texto),
             curinga));
}

void MontaConsulta::igual(const QString &expressao, const QVariant &valor)
{
    condicao(QStringLiteral("%1 = :%2").arg(expressao, parametro(valor)));
}

void MontaConsulta::faixa(const QString &expressao, const QVariant &de, const QVariant &ate)
{
    // A null of a known type is valid for QVariant, so both tests are needed to leave the end
    // open.
    if (de.isValid() && !de.isNull())
        condicao(QStringLiteral("%1 >= :%2").arg(expressao, parametro(de)));
    if (ate.isValid() && !ate.isNull())
        condicao(QStringLiteral("%1 <= :%2").arg(expressao, parametro(ate)));
}

void MontaConsulta::dias(const QString &expressao, const QDate &de, const QDate &ate)
{
    if (de.isValid())
        condicao(QStringLiteral("%1 >= :%2").arg(expressao, parametro(QDateTime(de, QTime(0, 0)))));
    // The day after, with "<", takes in every time of the last day: up to 31 March becomes < 1
    // April 00:00.
    if (ate.isValid())
        condicao(
            QStringLiteral("%1 < :%2").arg(expressao, parametro(QDateTime(ate.addDays(1), QTime(0, 0)))));
}

// Works on a copy, so the builder can take more conditions afterwards and finish again with
// another order.
ConsultaLista MontaConsulta::termina(const QString &linhaOrdem) const
{
    ConsultaLista c = m_consulta;
    c.linhas.append(linhaOrdem);
    return c;
}
