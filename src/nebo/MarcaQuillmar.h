#pragma once

#include <QPainter>
#include <QPen>
#include <QRectF>

#include <array>

// The mark of the house, shared by the report logo and the start screen: a ring
// crossed by a tail at the lower right, like a Q, holding three linked nodes.
inline void desenhaMarcaQuillmar(QPainter &p, const QRectF &r, const QColor &anel, const QColor &detalhe)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const qreal lado = qMin(r.width(), r.height());
    const qreal raio = lado / 2 - lado * 0.08;
    const qreal traco = lado * 0.11;
    p.setPen(QPen(anel, traco, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, raio, raio);
    p.setPen(QPen(detalhe, traco, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() + raio * 0.5, c.y() + raio * 0.5),
               QPointF(c.x() + raio * 1.0, c.y() + raio * 1.0));

    const std::array<QPointF, 3> nos{QPointF(c.x() - raio * 0.42, c.y() + raio * 0.22),
                                     QPointF(c.x() + raio * 0.05, c.y() - raio * 0.45),
                                     QPointF(c.x() + raio * 0.42, c.y() + raio * 0.12)};
    p.setPen(QPen(detalhe, lado * 0.035));
    p.drawLine(nos[0], nos[1]);
    p.drawLine(nos[1], nos[2]);
    p.drawLine(nos[2], nos[0]);
    p.setPen(Qt::NoPen);
    p.setBrush(detalhe);
    for (const QPointF &no : nos)
        p.drawEllipse(no, lado * 0.07, lado * 0.07);
    p.restore();
}
