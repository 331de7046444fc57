#pragma once

#include "platform/report/Destino.h"

#include <QPageRanges>

class QPagedPaintDevice;
class QPainter;

namespace Relatorios {

// Paints the pages on a painter open on a PDF writer or a printer whose origin
// is the paper's corner. Pages outside `paginas` (empty: all) are laid out but
// not painted, so a printed range keeps the numbers of the whole report.
class DestinoPintor : public Destino {
public:
    DestinoPintor(QPainter &pintor, QPagedPaintDevice &dispositivo, QPageRanges paginas = {});

    int paginasPintadas() const { return m_pintadas; }

    void comecaPagina(int numero) override;
    void banda(const BandaNaPagina &) override {}
    void retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno,
                   double espessura) override;
    void imagem(const QRectF &caixa, const QImage &imagem) override;
    void texto(const QRectF &caixa, const QString &texto, const Texto &elemento) override;
    void fio(const QLineF &linha, double espessura, const QColor &cor) override;
    void terminaPagina(int) override {}

private:
    QRectF converte(const QRectF &mm) const;
    QPointF converte(const QPointF &mm) const;

    QPainter &m_pintor;
    QPagedPaintDevice &m_dispositivo;
    QPageRanges m_paginas;
    double m_escalaX;
    double m_escalaY;
    bool m_pinta = false;
    int m_pintadas = 0;
    QFont m_fonte;
    bool m_temFonte = false;
};

} // namespace Relatorios
