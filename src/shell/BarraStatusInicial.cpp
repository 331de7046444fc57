/*
 * Paints a bar of fixed height with two outlined panels and writes the current user name, read
 * again at each repaint, in the first.
 */
#include "shell/BarraStatusInicial.h"

#include "common/Globais.h"

#include <QPainter>

BarraStatusInicial::BarraStatusInicial(QWidget *pai)
    : QWidget(pai)
{
    setFixedHeight(20);
}

void BarraStatusInicial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    // drawRect() outlines reach one pixel past the given size, hence height() - 1.
    p.drawRect(QRect(0, 0, 120, height() - 1));
    p.drawRect(QRect(121, 0, 70, height() - 1));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(8, 1 + fontMetrics().ascent()), Globais::instancia().xUsuarioAcesso);
}
