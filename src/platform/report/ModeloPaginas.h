#pragma once

#include "platform/report/Destino.h"

#include <QStringList>

namespace Relatorios {

struct TextoNaPagina {
    QString nome;
    QString texto;
    QRectF caixa; // mm on the page
    QFont fonte;
    Qt::Alignment alinhamento;
    QColor cor;
    int banda = -1; // index into PaginaModelo::bandas
};

struct FioNaPagina {
    QLineF linha;
    double espessura = 0;
    QColor cor;
    int banda = -1;
};

struct PreenchimentoNaPagina {
    QRectF caixa;
    QColor cor;      // invalid: outline only
    QColor contorno; // invalid: fill only
    int banda = -1;
};

struct ImagemNaPagina {
    QRectF caixa;
    QSize tamanho; // of the source image, in pixels
    int banda = -1;
};

// What one page shows: its bands and, for each element, what it prints and where.
struct PaginaModelo {
    int numero = 0;
    QVector<BandaNaPagina> bandas;
    QVector<TextoNaPagina> textos;
    QVector<FioNaPagina> fios;
    QVector<PreenchimentoNaPagina> preenchimentos;
    QVector<ImagemNaPagina> imagens;

    QVector<TextoNaPagina> textosDe(const QString &nome) const;
    QVector<BandaNaPagina> bandasDe(TipoBanda tipo) const;
    // Texts of one band, in the order they were placed.
    QStringList textosDaBanda(int banda) const;
    // The page's detail band for a row index, or null.
    const BandaNaPagina *detalhe(qint64 indice) const;
};

using ModeloPaginas = QVector<PaginaModelo>;

// Records the pages instead of drawing them.
class DestinoModelo : public Destino {
public:
    const ModeloPaginas &paginas() const { return m_paginas; }
    ModeloPaginas tomaPaginas() { return std::move(m_paginas); }

    void comecaPagina(int numero) override;
    void banda(const BandaNaPagina &banda) override;
    void retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno,
                   double espessura) override;
    void imagem(const QRectF &caixa, const QImage &imagem) override;
    void texto(const QRectF &caixa, const QString &texto, const Texto &elemento) override;
    void fio(const QLineF &linha, double espessura, const QColor &cor) override;
    void terminaPagina(int) override {}

private:
    PaginaModelo &pagina() { return m_paginas.last(); }
    int bandaAtual() const { return int(m_paginas.last().bandas.size()) - 1; }

    ModeloPaginas m_paginas;
};

} // namespace Relatorios
