/*
 * Paints the library's icons and frame pieces in code with QPainter, without reading an image
 * file. A name enters through icone or bitmap, is compared exactly and with regard to case, and
 * leads to one drawing function, whose fresh QImage goes back to the caller by value. The drawing
 * functions start from a transparent canvas made by vazia and take their colours from shared
 * constants, so nothing is carried from one call to the next. Keeping the result is the caller's
 * business: busca stores it after the first request.
 */
#include "nebo/NeboDesenho.h"

#include "nebo/MarcaQuillmar.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// The blues run from light to dark. barraDivisao stacks them in this order and faixa blends them
// in reverse, so changing one shade alters several pieces at once.
const QColor kAzulClaro(0x8F, 0xB4, 0xDA);
const QColor kAzulAco(0x55, 0x87, 0xB9);
const QColor kAzulMedio(0x48, 0x79, 0xAC);
const QColor kAzulEscuro(0x2F, 0x5F, 0x8F);
const QColor kMarinho(0x1F, 0x3A, 0x5A);

// Words need the font database, which only a QGuiApplication sets up.
bool podeEscrever()
{
    // The cast also gives null when no application exists or when it is a plain QCoreApplication,
    // so both cases count as being unable to write.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The size is in pixels, not points, because the words must fit bitmaps of fixed height whatever
// the screen resolution. The families are tried in the order given.
QFont fonte(int pixels, bool negrito)
{
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
    f.setPixelSize(pixels);
    f.setBold(negrito);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A new QImage holds undefined pixels, so the fill is needed: most icons leave part of the canvas
// untouched, and that part must stay transparent.
QImage vazia(int largura, int altura)
{
    QImage img(largura, altura, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Render hints belong to the painter, not to the image, so each new painter has to be set up
// again.
void suave(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// ---- icons, 16x16 ----------------------------------------------------------

QImage usuario()
{
    QImage img = vazia(16, 16);
    QPainter p(&img);
    suave(p);
    // The gradient is laid out in canvas coordinates, so body and head share one shading from top
    // to bottom instead of each starting light.
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, kAzulClaro);
    g.setColorAt(1, kAzulEscuro);
    p.setPen(QPen(kMarinho, 0.8));
    p.setBrush(g);
    QPainterPath corpo;
    corpo.moveTo(1.8, 15.2);
    corpo.cubicTo(1.8, 10.6, 4.6, 9.2, 8, 9.2);
    corpo.cubicTo(11.4, 9.2, 14.2, 10.6, 14.2, 15.2);
    corpo.closeSubpath();
    p.drawPath(corpo);
    // The head ends at y 5.2 + 3.6 = 8.8 and the body begins at 9.2; with an outline 0.8 wide the
    // two outlines overlap and no gap shows.
    p.drawEllipse(QPointF(8, 5.2), 3.4, 3.6);
    return img;
}

QImage lupa()
{
    QImage img = vazia(16, 16);
    QPainter p(&img);
    suave(p);
    // The handle goes first because its round end reaches under the rim: it starts at 10.2, while
    // the rim's outer edge on the diagonal lies near 10.35. The lens painted afterwards covers
    // that end.
    p.setPen(QPen(kMarinho, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.2, 14.2));
    QRadialGradient vidro(QPointF(5.2, 5.0), 5.5);
    vidro.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    vidro.setColorAt(1, QColor(0xC9, 0xDD, 0xF0));
    p.setBrush(vidro);
    p.setPen(QPen(kAzulEscuro, 1.7));
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    return img;
}

QImage seta(bool paraCima)
{
    QImage img = vazia(16, 16);
    QPainter p(&img);
    suave(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3E, 0x4E, 0x60));
    // y grows downwards, so the upward arrow has its tip at the smaller y: tip 4.5 and base 11,
    // against tip 11.5 and base 5 for the other. Both are 6.5 high.
    const qreal ponta = paraCima ? 4.5 : 11.5;
    const qreal base = paraCima ? 11.0 : 5.0;
    const std::array<QPointF, 3> triangulo{QPointF(8, ponta), QPointF(12.5, base), QPointF(3.5, base)};
    p.drawPolygon(triangulo.data(), int(triangulo.size()));
    return img;
}

// The constants below fill this by position, so the order of the members must not change without
// them.
struct TomCaixa {
    QColor borda, fundoAlto, fundoBaixo, sinal;
};

// The expand / collapse glyph of the lists: a small rounded box with a sign.
QImage caixaSinal(bool mais, const TomCaixa &tom)
{
    QImage img = vazia(16, 16);
    QPainter p(&img);
    suave(p);
    QLinearGradient g(0, 2, 0, 14);
    g.setColorAt(0, tom.fundoAlto);
    g.setColorAt(1, tom.fundoBaixo);
    p.setPen(QPen(tom.borda, 1.0));
    p.setBrush(g);
    // The half-pixel offsets centre the one-pixel outline on whole pixels: the left edge at 2.5
    // covers exactly column 2, the right edge at 13.5 column 13.
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    // Whole pixels for the sign, so it stays crisp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(tom.sinal);
    // The horizontal bar serves both signs, and the plus only adds the vertical one. Both bars are
    // centred on (8, 8), the middle of the box.
    p.drawRect(5, 7, 6, 2);
    if (mais)
        p.drawRect(7, 5, 2, 6);
    return img;
}

const TomCaixa kCinza{QColor(0x78, 0x78, 0x78), Qt::white, QColor(0xDD, 0xDD, 0xDD),
                      QColor(0x30, 0x30, 0x30)};
const TomCaixa kAzul{QColor(0x2E, 0x62, 0x9C), QColor(0xEE, 0xF5, 0xFD), QColor(0xC4, 0xDA, 0xF2),
                     QColor(0x17, 0x52, 0xA0)};
const TomCaixa kVerde{QColor(0x2F, 0x80, 0x35), QColor(0xF0, 0xFA, 0xEF), QColor(0xC6, 0xE8, 0xC4),
                      QColor(0x1B, 0x74, 0x22)};

// ---- frame pieces of the search panels -------------------------------------

// The steel-blue band of the panels; its light edge faces the panel's inside.
QLinearGradient faixa(QPointF fora, QPointF dentro)
{
    // The points are canvas coordinates. From (0, 0) to (24, 0) the middle tone falls at x = 24 *
    // 0.55 = 13.2.
    QLinearGradient g(fora, dentro);
    g.setColorAt(0, kAzulEscuro);
    g.setColorAt(0.55, kAzulAco);
    g.setColorAt(1, kAzulClaro);
    return g;
}

QImage consultaTopo()
{
    QImage img = vazia(600, 24);
    QPainter p(&img);
    suave(p);
    QLinearGradient g(0, 0, 0, 24);
    g.setColorAt(0, QColor(0x7A, 0xA5, 0xD2));
    g.setColorAt(0.5, kAzulAco);
    g.setColorAt(1, kAzulMedio);
    p.fillRect(img.rect(), g);
    // The two edge lines overwrite the first and last row of the gradient, so they must follow the
    // fill.
    p.fillRect(0, 0, 600, 1, kAzulClaro);
    p.fillRect(0, 23, 600, 1, kAzulEscuro);
    if (podeEscrever()) {
        p.setFont(fonte(13, true));
        // The shadow is the same word in translucent black, one pixel further right and down; it
        // is drawn first so that the white text lies on top.
        p.setPen(QColor(0, 0, 0, 60));
        p.drawText(QRect(11, 1, 400, 24), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Consulta"));
        p.setPen(Qt::white);
        p.drawText(QRect(10, 0, 400, 24), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Consulta"));
    }
    return img;
}

QImage consultaEsquerda()
{
    QImage img = vazia(24, 300);
    QPainter p(&img);
    p.fillRect(img.rect(), faixa(QPointF(0, 0), QPointF(24, 0)));
    p.fillRect(0, 0, 1, 300, kAzulEscuro);
    return img;
}

// A bottom corner of the panel frame: the left band turning into the bottom
// edge, rounded outside. The right corner is its mirror.
QImage consultaCanto(bool direito)
{
    QImage img = vazia(24, 24);
    {
        // The painter lives only in this block, because it must have finished with the image
        // before the image is mirrored or returned.
        QPainter p(&img);
        suave(p);
        QPainterPath canto;
        canto.moveTo(0, 0);
        canto.lineTo(24, 0);
        canto.lineTo(24, 24);
        canto.lineTo(10, 24);
        // The arc runs from the bottom of the circle at (10, 24) clockwise to its left side at (0,
        // 14), which cuts off the outer corner.
        canto.arcTo(QRectF(0, 4, 20, 20), 270, -90);
        canto.closeSubpath();
        // The same gradient as the left band, so the two meet without a seam.
        p.setPen(Qt::NoPen);
        p.setBrush(faixa(QPointF(0, 0), QPointF(24, 0)));
        p.drawPath(canto);
    }
    // The horizontal flip also turns the gradient round, so the light edge faces inwards on the
    // right side too.
    return direito ? img.mirrored(true, false) : img;
}

QImage resultadoPesquisa()
{
    QImage img = vazia(600, 22);
    QPainter p(&img);
    suave(p);
    QLinearGradient g(0, 0, 0, 22);
    g.setColorAt(0, QColor(0xE6, 0xEF, 0xF8));
    g.setColorAt(1, QColor(0xC3, 0xD6, 0xEA));
    p.fillRect(img.rect(), g);
    p.fillRect(0, 0, 600, 1, Qt::white);
    p.fillRect(0, 21, 600, 1, kAzulAco);
    // Painted after the edge lines, so the bar keeps its colour over the full height, including
    // the white top row.
    p.fillRect(0, 0, 4, 22, kAzulAco);
    if (podeEscrever()) {
        p.setFont(fonte(12, true));
        p.setPen(kMarinho);
        p.drawText(QRect(12, 0, 500, 22), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Resultado da Pesquisa"));
    }
    return img;
}

QImage barraDivisao()
{
    QImage img = vazia(600, 4);
    QPainter p(&img);
    const std::array<QColor, 4> linhas{kAzulClaro, kAzulAco, kAzulMedio, kAzulEscuro};
    // One row per colour: the image height of 4 must match the size of the array, or rows stay
    // transparent or fall outside.
    for (int y = 0; y < int(linhas.size()); ++y)
        p.fillRect(0, y, 600, 1, linhas[y]);
    return img;
}

QImage logoRelatorio()
{
    QImage img = vazia(240, 80);
    QPainter p(&img);
    suave(p);
    // In a square of 56 the ring has a radius of 28 - 4.48 = 23.52 and a stroke of 6.16. The
    // function restores the painter, so its pen and brush do not leak into what follows.
    desenhaMarcaQuillmar(p, QRectF(6, 12, 56, 56), kAzulAco, kMarinho);
    p.fillRect(QRectF(72, 58, 160, 2), kAzulAco);
    if (podeEscrever()) {
        p.setFont(fonte(28, true));
        p.setPen(kMarinho);
        p.drawText(QRectF(70, 8, 170, 34), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Quillmar"));
        QFont f = fonte(15, false);
        // Adds two pixels between the letters; the font is a local copy, so other texts are
        // unaffected.
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
        p.setFont(f);
        p.setPen(kAzulAco);
        p.drawText(QRectF(72, 38, 170, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Network"));
    }
    return img;
}

} // namespace

namespace NeboDesenho {

QImage icone(QStringView nome)
{
    if (nome == u"Usuario")
        return usuario();
    if (nome == u"Lupa")
        return lupa();
    if (nome == u"SetaUp")
        return seta(true);
    if (nome == u"SetaDown")
        return seta(false);
    if (nome == u"Mais")
        return caixaSinal(true, kCinza);
    if (nome == u"Menos")
        return caixaSinal(false, kCinza);
    if (nome == u"MaisA")
        return caixaSinal(true, kAzul);
    if (nome == u"MenosA")
        return caixaSinal(false, kAzul);
    if (nome == u"MaisV")
        return caixaSinal(true, kVerde);
    if (nome == u"MenosV")
        return caixaSinal(false, kVerde);
    // A default QImage is null. busca does not store it, so an unknown name is looked up again on
    // each request.
    return {};
}

QImage bitmap(QStringView nome)
{
    if (nome == u"Consulta_Top")
        return consultaTopo();
    if (nome == u"Consulta_Left")
        return consultaEsquerda();
    if (nome == u"Consulta_Left_Bottom")
        return consultaCanto(false);
    if (nome == u"Consulta_Bottom_Right")
        return consultaCanto(true);
    if (nome == u"Resultado_Pesquisa")
        return resultadoPesquisa();
    if (nome == u"Barra_Divisao")
        return barraDivisao();
    if (nome == u"Logo_Relatorio")
        return logoRelatorio();
    return {};
}

} // namespace NeboDesenho
