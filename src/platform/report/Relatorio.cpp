/*
 * Supplies the geometry and lookups a banded layout rests on: elements are appended to a band,
 * page and column widths are derived from paper, orientation and margins, and a row's values are
 * found by field name. The layout is checked as a whole by valida, which takes the frame bands off
 * the page height and refuses what cannot be placed. Sizes are in millimetres.
 */
#include "platform/report/Relatorio.h"

#include "base/Erro.h"

#include <QLocale>

namespace Relatorios {

namespace {

QString mm(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 1) + QStringLiteral(" mm");
}

QString nomeBanda(TipoBanda tipo)
{
    switch (tipo) {
    case TipoBanda::CabecalhoPagina:
        return QStringLiteral("cabeçalho de página");
    case TipoBanda::CabecalhoColuna:
        return QStringLiteral("cabeçalho de coluna");
    case TipoBanda::CabecalhoGrupo:
        return QStringLiteral("cabeçalho de grupo");
    case TipoBanda::Detalhe:
        return QStringLiteral("detalhe");
    case TipoBanda::RodapeGrupo:
        return QStringLiteral("rodapé de grupo");
    case TipoBanda::Resumo:
        return QStringLiteral("resumo");
    case TipoBanda::RodapePagina:
        return QStringLiteral("rodapé de página");
    }
    return {};
}

// Bands taller than the room between the page frame's bands would start a new
// page for ever.
void exigeEspaco(const Banda &banda, TipoBanda tipo, double espaco)
{
    if (banda.altura < 0)
        throw ErroSistema(QStringLiteral("A banda de %1 tem altura negativa.").arg(nomeBanda(tipo)));
    // The slack absorbs rounding in the subtractions that give the room, so a band that fills it
    // exactly is accepted.
    if (banda.altura > espaco + 1e-9)
        throw ErroSistema(QStringLiteral("A banda de %1 (%2) não cabe no espaço livre da página (%3).")
                              .arg(nomeBanda(tipo), mm(banda.altura), mm(espaco)));
}

} // namespace

// The reference points into the band's own vector, so the caller can finish the element in place.
// Adding another text may move the storage, so it must not be kept past that.
Texto &Banda::texto(const QRectF &caixa, const QString &texto)
{
    Texto t;
    t.caixa = caixa;
    t.texto = texto;
    textos.append(std::move(t));
    return textos.last();
}

Texto &Banda::campo(const QRectF &caixa, const QString &campo)
{
    Texto &t = texto(caixa);
    t.campo = campo;
    return t;
}

Fio &Banda::fio(const QLineF &linha, double espessura)
{
    fios.append(Fio{linha, espessura, Qt::black});
    return fios.last();
}

Retangulo &Banda::retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno)
{
    retangulos.append(Retangulo{caixa, preenchimento, contorno, 0.2});
    return retangulos.last();
}

Imagem &Banda::imagem(const QRectF &caixa, const QImage &imagem)
{
    imagens.append(Imagem{caixa, imagem});
    return imagens.last();
}

QSizeF Relatorio::tamanhoPaginaMm() const
{
    const QSizeF retrato = QPageSize(tamanho).size(QPageSize::Millimeter);
    return orientacao == QPageLayout::Landscape ? retrato.transposed() : retrato;
}

double Relatorio::larguraUtil() const
{
    return tamanhoPaginaMm().width() - margens.left() - margens.right();
}

double Relatorio::larguraColuna() const
{
    // A count below 1 is taken as 1, which keeps the division defined until valida refuses it.
    // With 190 mm usable, 3 columns and 5 mm gaps, each column gets (190 - 10) / 3 = 60 mm.
    const int n = qMax(1, colunas);
    return (larguraUtil() - (n - 1) * espacoColunas) / n;
}

double Relatorio::xColuna(int coluna) const
{
    return margens.left() + coluna * (larguraColuna() + espacoColunas);
}

bool Relatorio::usaTotalPaginas() const
{
    if (pedeTotalPaginas)
        return true;
    // Looks at the element's kind alone: a computed text that reads totalPaginas() goes unnoticed
    // and needs pedeTotalPaginas.
    auto pede = [](const Banda &b) {
        for (const Texto &t : b.textos)
            if (t.especial == Texto::Especial::PaginaDeTotal)
                return true;
        return false;
    };
    if (pede(cabecalhoPagina) || pede(cabecalhoColuna) || pede(detalhe) || pede(resumo) || pede(rodapePagina))
        return true;
    for (const Grupo &g : grupos)
        if (pede(g.cabecalho) || pede(g.rodape))
            return true;
    return false;
}

void Relatorio::valida() const
{
    if (colunas < 1)
        throw ErroSistema(QStringLiteral("O relatório precisa de pelo menos uma coluna."));
    if (margens.left() < 0 || margens.top() < 0 || margens.right() < 0 || margens.bottom() < 0 ||
        espacoColunas < 0)
        throw ErroSistema(
            QStringLiteral("As margens e o espaço entre colunas do relatório não podem ser negativos."));
    if (larguraColuna() <= 0)
        throw ErroSistema(QStringLiteral("As colunas do relatório não cabem na largura da página."));

    // Each check gets the height left by the frame bands before it. A4 portrait with 10 mm margins
    // has 277 mm; a 17 mm header, 12 mm footer and 8 mm column header leave 240 mm for the other
    // bands.
    const double alturaUtil = tamanhoPaginaMm().height() - margens.top() - margens.bottom();
    exigeEspaco(cabecalhoPagina, TipoBanda::CabecalhoPagina, alturaUtil);
    exigeEspaco(rodapePagina, TipoBanda::RodapePagina, alturaUtil - cabecalhoPagina.altura);
    exigeEspaco(cabecalhoColuna, TipoBanda::CabecalhoColuna,
                alturaUtil - cabecalhoPagina.altura - rodapePagina.altura);
    const double espaco = alturaUtil - cabecalhoPagina.altura - rodapePagina.altura - cabecalhoColuna.altura;
    if (espaco <= 0)
        throw ErroSistema(QStringLiteral("Os cabeçalhos e o rodapé do relatório ocupam a página inteira."));
    // The declared height is what must fit; growth from wrapped texts is known only during the
    // run, where Passo::coloca cuts the band.
    exigeEspaco(detalhe, TipoBanda::Detalhe, espaco);
    exigeEspaco(resumo, TipoBanda::Resumo, espaco);
    for (const Grupo &g : grupos) {
        exigeEspaco(g.cabecalho, TipoBanda::CabecalhoGrupo, espaco);
        exigeEspaco(g.rodape, TipoBanda::RodapeGrupo, espaco);
    }
}

void Linha::nomes(const QStringList &campos)
{
    // With a repeated field name the last position wins. The resize also fixes how many values
    // Passo::le reads per row.
    m_indices.clear();
    for (int i = 0; i < campos.size(); ++i)
        m_indices.insert(campos.at(i), i);
    valores.resize(campos.size());
}

QVariant Linha::valor(const QString &campo) const
{
    // An unknown field yields an invalid QVariant, which prints as empty text.
    const int i = indiceCampo(campo);
    return i < 0 ? QVariant() : valores.at(i);
}

} // namespace Relatorios
