/*
 * Paints a small globe and turns it with a timer. Each timeout advances the frame counter and asks
 * for a repaint, and the painting derives the picture from that counter alone. Showing the widget
 * starts the timer and hiding it stops it, so a hidden globe costs no repaints.
 */
#include "sync/AnimacaoTerra.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

AnimacaoTerra::AnimacaoTerra(QWidget *pai)
    : QWidget(pai)
{
    setFixedSize(sizeHint());
    m_relogio.setInterval(90);
    connect(&m_relogio, &QTimer::timeout, this, [this] {
        m_quadro = (m_quadro + 1) % kQuadros;
        update();
    });
}

void AnimacaoTerra::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_relogio.start();
}

void AnimacaoTerra::hideEvent(QHideEvent *evento)
{
    m_relogio.stop();
    QWidget::hideEvent(evento);
}

void AnimacaoTerra::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF globo = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPointF centro = globo.center();
    const double raio = globo.width() / 2;

    QRadialGradient mar(centro - QPointF(raio / 3, raio / 3), raio * 1.4);
    mar.setColorAt(0, QColor(120, 180, 255));
    mar.setColorAt(1, QColor(20, 60, 150));
    pintor.setPen(QPen(QColor(10, 40, 110), 1));
    pintor.setBrush(mar);
    pintor.drawEllipse(globo);

    // Meridians: ellipses whose width follows the turn, so the globe spins.
    QPainterPath contorno;
    contorno.addEllipse(globo);
    pintor.setClipPath(contorno);
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(QColor(210, 235, 255, 200), 1));
    const double passo = M_PI / 3;
    // Twelve frames cover a sixth of a turn, 5 degrees each. That equals passo, so at the wrap
    // every meridian stands where its neighbour began and no jump shows.
    const double giro = 2 * M_PI * m_quadro / kQuadros / 6;
    for (int i = 0; i < 3; ++i) {
        // The cosine turns negative past 90 degrees, but a radius must not: 120 degrees gives
        // -0.5, drawn as half the globe's radius.
        const double largura = raio * std::fabs(std::cos(giro + i * passo));
        pintor.drawEllipse(centro, largura, raio);
    }
    for (double y : {-0.5, 0.0, 0.5})
        pintor.drawLine(QPointF(globo.left(), centro.y() + y * raio),
                        QPointF(globo.right(), centro.y() + y * raio));
}
