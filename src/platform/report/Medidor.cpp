/*
 * Measures and wraps text against a one-pixel image set to 1200 dpi, which is never drawn on. Both
 * methods give the font this image as its device, work in its dots and convert from or to
 * millimetres, so the result does not depend on where the report is output.
 */
#include "platform/report/Medidor.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace Relatorios {

namespace {

constexpr double kDpi = 1200;
constexpr double kPontosPorMm = kDpi / 25.4;

} // namespace

Medidor::Medidor()
    : m_referencia(1, 1, QImage::Format_ARGB32)
{
    const int pontosPorMetro = qRound(kDpi / 0.0254);
    m_referencia.setDotsPerMeterX(pontosPorMetro);
    m_referencia.setDotsPerMeterY(pontosPorMetro);
}

double Medidor::alturaLinha(const QFont &fonte) const
{
    return QFontMetricsF(fonte, &m_referencia).height() / kPontosPorMm;
}

QStringList Medidor::quebra(const QString &texto, const QFont &fonte, double larguraMm) const
{
    QStringList linhas;
    QString normalizado = texto;
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragrafo : normalizado.split(QLatin1Char('\n'))) {
        if (paragrafo.trimmed().isEmpty()) {
            // A blank paragraph between others still counts as a line, so it keeps its height.
            linhas.append(QString());
            continue;
        }
        QTextLayout layout(paragrafo, fonte, &m_referencia);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            // The width must be set before the line's text range is read, since it decides the
            // break: 46 mm is about 2173 dots.
            linha.setLineWidth(larguraMm * kPontosPorMm);
            QString parte = paragrafo.mid(linha.textStart(), linha.textLength());
            // Spaces left at a break would shift right-aligned or centred text.
            while (!parte.isEmpty() && parte.back().isSpace())
                parte.chop(1);
            linhas.append(parte);
        }
        layout.endLayout();
    }
    // Trailing blank lines would only stretch the band.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

} // namespace Relatorios
