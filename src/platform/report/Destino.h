#pragma once

#include "platform/report/Relatorio.h"

namespace Relatorios {

// One band as placed on a page. A band that continues on the next page is
// placed once per page it covers.
struct BandaNaPagina {
    TipoBanda tipo = TipoBanda::Detalhe;
    QRectF caixa;       // mm on the page
    qint64 indice = -1; // row index within the run (detail and group bands)
    int coluna = 0;
    QColor fundo;
    bool fioInferior = false;
    bool continuacao = false; // carries on a band started on an earlier page or column
    bool continua = false;    // goes on in the next column or page
};

// Where the layout goes: a painter (PDF, printer, preview) or the page model.
// Coordinates are millimetres from the paper's top left corner. Every element
// follows the band it belongs to.
class Destino {
public:
    virtual ~Destino() = default;

    virtual void comecaPagina(int numero) = 0;
    virtual void banda(const BandaNaPagina &banda) = 0;
    virtual void retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno,
                           double espessura) = 0;
    virtual void imagem(const QRectF &caixa, const QImage &imagem) = 0;
    // One line of text in its box; `elemento` gives font, alignment, colour and name.
    virtual void texto(const QRectF &caixa, const QString &texto, const Texto &elemento) = 0;
    virtual void fio(const QLineF &linha, double espessura, const QColor &cor) = 0;
    virtual void terminaPagina(int numero) = 0;
};

} // namespace Relatorios
