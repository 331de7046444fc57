/*
 * Paints the laid-out pages through a QPainter, turning millimetres into device units on the way.
 * comecaPagina() decides whether the page is painted, and the drawing methods obey that decision
 * until the next page starts. The painter and the device are held by reference, so both must
 * outlive this object. The scales are read once, at construction, so the device's resolution must
 * be settled before that.
 */
#include "platform/report/DestinoPintor.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace Relatorios {

DestinoPintor::DestinoPintor(QPainter &pintor, QPagedPaintDevice &dispositivo, QPageRanges paginas)
    : m_pintor(pintor)
    , m_dispositivo(dispositivo)
    , m_paginas(std::move(paginas))
    , m_escalaX(dispositivo.logicalDpiX() / 25.4)
    , m_escalaY(dispositivo.logicalDpiY() / 25.4)
{
}

void DestinoPintor::comecaPagina(int numero)
{
    // With the range 3-4, page 3 is painted without newPage(), because m_pintadas is still 0, and
    // page 4 asks for a new sheet.
    m_pinta = m_paginas.isEmpty() || m_paginas.contains(numero);
    if (!m_pinta)
        return;
    // The painter opened on the first page; every later one needs its own.
    if (m_pintadas > 0)
        m_dispositivo.newPage();
    ++m_pintadas;
}

void DestinoPintor::retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno,
                              double espessura)
{
    if (!m_pinta)
        return;
    const QRectF r = converte(caixa);
    if (preenchimento.isValid())
        m_pintor.fillRect(r, preenchimento);
    if (contorno.isValid()) {
        m_pintor.setPen(QPen(contorno, espessura * m_escalaY));
        // The fill is already done; a brush left on the painter would cover it.
        m_pintor.setBrush(Qt::NoBrush);
        m_pintor.drawRect(r);
    }
}

void DestinoPintor::imagem(const QRectF &caixa, const QImage &imagem)
{
    if (m_pinta)
        m_pintor.drawImage(converte(caixa), imagem);
}

void DestinoPintor::texto(const QRectF &caixa, const QString &texto, const Texto &elemento)
{
    if (!m_pinta)
        return;
    // Setting the same font again costs more than comparing it.
    if (!m_temFonte || m_fonte != elemento.fonte) {
        // The cached font holds only while nobody else changes the painter's font. m_temFonte
        // covers the first text, whose font could equal the default m_fonte without ever having
        // been set.
        m_pintor.setFont(elemento.fonte);
        m_fonte = elemento.fonte;
        m_temFonte = true;
    }
    m_pintor.setPen(elemento.cor);
    m_pintor.drawText(converte(caixa), int(elemento.alinhamento) | Qt::TextSingleLine, texto);
}

void DestinoPintor::fio(const QLineF &linha, double espessura, const QColor &cor)
{
    if (!m_pinta)
        return;
    m_pintor.setPen(QPen(cor, espessura * m_escalaY));
    m_pintor.drawLine(converte(linha.p1()), converte(linha.p2()));
}

QRectF DestinoPintor::converte(const QRectF &mm) const
{
    return QRectF(mm.x() * m_escalaX, mm.y() * m_escalaY, mm.width() * m_escalaX, mm.height() * m_escalaY);
}

QPointF DestinoPintor::converte(const QPointF &mm) const
{
    return QPointF(mm.x() * m_escalaX, mm.y() * m_escalaY);
}

} // namespace Relatorios
