/*
 * Records the layout's calls as data, page by page, and answers queries about them. Calls must
 * come in layout order: comecaPagina() first, because the others write to the last page, then
 * banda() before its elements, because each element stores the index of the page's latest band. An
 * element placed before any band gets -1.
 */
#include "platform/report/ModeloPaginas.h"

namespace Relatorios {

QVector<TextoNaPagina> PaginaModelo::textosDe(const QString &nome) const
{
    QVector<TextoNaPagina> resultado;
    for (const TextoNaPagina &t : textos)
        if (t.nome == nome)
            resultado.append(t);
    return resultado;
}

QVector<BandaNaPagina> PaginaModelo::bandasDe(TipoBanda tipo) const
{
    QVector<BandaNaPagina> resultado;
    for (const BandaNaPagina &b : bandas)
        if (b.tipo == tipo)
            resultado.append(b);
    return resultado;
}

QStringList PaginaModelo::textosDaBanda(int banda) const
{
    QStringList resultado;
    for (const TextoNaPagina &t : textos)
        if (t.banda == banda)
            resultado.append(t.texto);
    return resultado;
}

// A row split between columns can have several bands on a page; the first recorded is returned.
// The pointer leads into `bandas` and is valid only while that list is unchanged.
const BandaNaPagina *PaginaModelo::detalhe(qint64 indice) const
{
    for (const BandaNaPagina &b : bandas)
        if (b.tipo == TipoBanda::Detalhe && b.indice == indice)
            return &b;
    return nullptr;
}

void DestinoModelo::comecaPagina(int numero)
{
    PaginaModelo p;
    p.numero = numero;
    m_paginas.append(std::move(p));
}

void DestinoModelo::banda(const BandaNaPagina &banda)
{
    pagina().bandas.append(banda);
}

void DestinoModelo::retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno,
                              double)
{
    pagina().preenchimentos.append({caixa, preenchimento, contorno, bandaAtual()});
}

void DestinoModelo::imagem(const QRectF &caixa, const QImage &imagem)
{
    // Only the size in pixels is kept, not the picture.
    pagina().imagens.append({caixa, imagem.size(), bandaAtual()});
}

void DestinoModelo::texto(const QRectF &caixa, const QString &texto, const Texto &elemento)
{
    pagina().textos.append(
        {elemento.nome, texto, caixa, elemento.fonte, elemento.alinhamento, elemento.cor, bandaAtual()});
}

void DestinoModelo::fio(const QLineF &linha, double espessura, const QColor &cor)
{
    pagina().fios.append({linha, espessura, cor, bandaAtual()});
}

} // namespace Relatorios
