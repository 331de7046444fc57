/*
 * Paints the main window's button pictures and its background with QPainter, at whatever size is
 * asked for. arteBotao() finds the name in kBotoes and desenhaBotao() paints card, badge, key tag
 * and caption, calling the entry's glyph function for the symbol. The glyph functions work in a
 * 100x100 box, so the caller must place and scale the painter first, and they leave their pen and
 * brush set, so it must also save and restore it. arteLogoTelaInicial() works apart from the
 * buttons, scaling a 778x524 layout, and shares the colours and fonte() with them.
 */
#include "shell/ArteBotoes.h"

#include "nebo/MarcaQuillmar.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <array>

namespace {

const QColor kFundoJanela(0xFF, 0xFF, 0xEA);
const QColor kAzulClaro(0x8F, 0xB4, 0xDA);
const QColor kAzulAco(0x55, 0x87, 0xB9);
const QColor kAzulEscuro(0x2F, 0x5F, 0x8F);
const QColor kMarinho(0x1F, 0x3A, 0x5A);
const QColor kAmbar(0xF4, 0xB4, 0x3C);

QFont fonte(qreal pixels, bool negrito)
{
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
    // Qt does not accept a pixel size of zero or less, so tiny pictures fall back to 1: at a scale
    // of 0.04, 10.5 * 0.04 rounds to 0.
    f.setPixelSize(qMax(1, qRound(pixels)));
    f.setBold(negrito);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// ---- glyphs: drawn in a 100x100 box, white on the steel-blue badge ----------

QPen traco(qreal largura, const QColor &cor = Qt::white)
{
    // Round caps reach half the width past the end points, which coordinates near the edge must
    // allow for: the cart's 7-wide handle starts at x = 4 and so reaches 0.5.
    return QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The sign drawn on a small amber disc: a plus, or an arrow pointing down.
void discoAmbar(QPainter &p, QPointF centro, qreal raio)
{
    // Paints the disc alone and leaves the dark blue pen set, so callers choose a new pen before
    // drawing the sign on top.
    p.setPen(traco(5, kAzulEscuro));
    p.setBrush(kAmbar);
    p.drawEllipse(centro, raio, raio);
}

void glifoCarrinho(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(traco(7));
    const std::array<QPointF, 4> alca{QPointF(4, 22), QPointF(17, 22), QPointF(29, 68), QPointF(80, 68)};
    p.drawPolyline(alca.data(), int(alca.size()));
    QPainterPath cesto;
    cesto.moveTo(21, 34);
    cesto.lineTo(88, 34);
    cesto.lineTo(80, 58);
    cesto.lineTo(27, 58);
    cesto.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(cesto);
    // With the 7-wide pen still on, the wheels would grow from a radius of 7 to 10.5.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(36, 82), 7, 7);
    p.drawEllipse(QPointF(73, 82), 7, 7);

    discoAmbar(p, QPointF(78, 20), 17);
    p.setPen(traco(6));
    p.drawLine(QPointF(78, 11), QPointF(78, 29));
    p.drawLine(QPointF(69, 20), QPointF(87, 20));
}

void glifoCaixa(QPainter &p)
{
    // The three visible faces share the corner meio. Their fills go from white on the lid to the
    // darkest on the right, which gives the box its depth.
    const QPointF topo(50, 8), esq(12, 27), dir(88, 27), meio(50, 46), baseEsq(12, 73), baseDir(88, 73),
        base(50, 92);
    p.setPen(traco(4, kAzulEscuro));
    auto face = [&p](std::array<QPointF, 4> pontos, const QColor &cor) {
        p.setBrush(cor);
        p.drawPolygon(pontos.data(), int(pontos.size()));
    };
    face({topo, dir, meio, esq}, Qt::white);
    face({esq, meio, base, baseEsq}, QColor(0xE4, 0xEC, 0xF5));
    face({meio, dir, baseDir, base}, QColor(0xBF, 0xD2, 0xE8));
    // Packing tape across the lid and down the front.
    p.setPen(traco(7, kAmbar));
    // The tape joins the middles of two opposite lid edges: (31, 17.5) lies halfway between topo
    // and esq, (69, 36.5) halfway between meio and dir. If the corners move, these points must
    // follow.
    p.drawLine(QPointF(31, 17.5), QPointF(69, 36.5));
    p.drawLine(QPointF(69, 36.5), QPointF(69, 52));
}

void glifoEstrela(QPainter &p)
{
    QPolygonF estrela;
    // Ten points, 36 degrees apart, alternate between the outer radius 46 and the inner 19. Since
    // y grows downwards, -90 degrees is up: i = 0 gives the top tip (50, 7) and i = 5 the notch
    // (50, 72). The centre is at 53 because the star reaches 46 up but only about 37 down.
    for (int i = 0; i < 10; ++i) {
        const qreal raio = (i % 2 == 0) ? 46 : 19;
        const qreal angulo = qDegreesToRadians(-90.0 + i * 36.0);
        estrela << QPointF(50 + raio * qCos(angulo), 53 + raio * qSin(angulo));
    }
    p.setPen(traco(5));
    p.setBrush(kAmbar);
    p.drawPolygon(estrela);
}

void glifoLista(QPainter &p)
{
    p.setPen(traco(6));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(16, 12, 68, 84), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(34, 3, 32, 18), 5, 5);
    for (qreal y : {40.0, 58.0, 76.0}) {
        // Each pass ends with a white pen set, so it is switched off again here; otherwise the
        // next bullet would get a white rim.
        p.setPen(Qt::NoPen);
        p.setBrush(kAmbar);
        p.drawEllipse(QPointF(31, y), 5, 5);
        p.setPen(traco(6));
        p.drawLine(QPointF(43, y), QPointF(70, y));
    }
}

void glifoEtiqueta(QPainter &p)
{
    p.save();
    // Moving the centre to the origin, turning and moving back rotates the tag about (50, 50)
    // instead of the corner. Its tip goes from (50, 2) to about (16, 16), at the upper left.
    p.translate(50, 50);
    p.rotate(-45);
    p.translate(-50, -50);
    QPainterPath etiqueta;
    etiqueta.moveTo(50, 2);
    etiqueta.lineTo(78, 26);
    etiqueta.lineTo(78, 96);
    etiqueta.lineTo(22, 96);
    etiqueta.lineTo(22, 26);
    etiqueta.closeSubpath();
    // Under the path's default odd-even fill, a circle inside the outline becomes a hole, through
    // which the badge shows.
    etiqueta.addEllipse(QPointF(50, 24), 6, 6);
    p.setPen(traco(4, kAzulEscuro));
    p.setBrush(Qt::white);
    p.drawPath(etiqueta);
    p.restore();

    // The percent sign stays upright on the tilted tag.
    p.setPen(traco(6, kAzulEscuro));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(52, 52), 6, 6);
    p.drawEllipse(QPointF(72, 72), 6, 6);
    p.drawLine(QPointF(74, 48), QPointF(50, 76));
}

void glifoEscudo(QPainter &p)
{
    QPainterPath escudo;
    escudo.moveTo(50, 4);
    escudo.lineTo(87, 17);
    escudo.cubicTo(87, 58, 74, 82, 50, 96);
    escudo.cubicTo(26, 82, 13, 58, 13, 17);
    escudo.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(escudo);
    // This smaller path covers only the right half, so its edge at x = 50 looks like a ridge down
    // the shield.
    QPainterPath metade;
    metade.moveTo(50, 12);
    metade.lineTo(80, 22);
    metade.cubicTo(80, 56, 70, 76, 50, 88);
    metade.closeSubpath();
    p.setBrush(QColor(0xD6, 0xE4, 0xF2));
    p.drawPath(metade);
    const std::array<QPointF, 3> visto{QPointF(31, 50), QPointF(45, 64), QPointF(70, 36)};
    p.setPen(traco(10, kAmbar));
    p.drawPolyline(visto.data(), int(visto.size()));
}

void glifoFoto(QPainter &p)
{
    p.setPen(traco(6));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(4, 12, 72, 58), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const std::array<QPointF, 5> montanha{QPointF(12, 62), QPointF(30, 38), QPointF(42, 50), QPointF(55, 33),
                                          QPointF(68, 62)};
    p.drawPolygon(montanha.data(), int(montanha.size()));
    p.setBrush(kAmbar);
    p.drawEllipse(QPointF(22, 27), 6, 6);

    // Drawn after the frame, so that it covers the frame's lower right corner. With half the pen
    // it ends at 76 + 20 + 2.5 = 98.5, still inside the box.
    discoAmbar(p, QPointF(76, 76), 20);
    p.setPen(traco(6));
    p.drawLine(QPointF(76, 64), QPointF(76, 86));
    const std::array<QPointF, 3> ponta{QPointF(67, 77), QPointF(76, 87), QPointF(85, 77)};
    p.drawPolyline(ponta.data(), int(ponta.size()));
}

// Two arcs chasing each other around a circle, each ending in an arrowhead.
void glifoSetasCirculares(QPainter &p)
{
    const QPointF centro(50, 50);
    const qreal raio = 34;
    const QRectF circulo(centro.x() - raio, centro.y() - raio, 2 * raio, 2 * raio);
    // Two arcs of 130 degrees, starting at 30 and 210, end at 160 and 340. That leaves two gaps of
    // 50 degrees for the arrowheads.
    for (qreal inicio : {30.0, 210.0}) {
        const qreal volta = 130;
        QPainterPath arco;
        arco.arcMoveTo(circulo, inicio);
        arco.arcTo(circulo, inicio, volta);
        // A flat cap ends the arc exactly at its end angle; a round one would stick out beside the
        // arrowhead.
        p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arco);

        // Qt counts angles counter-clockwise with y pointing down.
        const qreal fim = qDegreesToRadians(inicio + volta);
        // radial points from the centre to the arc's end and sentido along the direction of travel
        // there. For the first arc, ending at 160 degrees, ponto is about (18, 38) and sentido
        // points down and slightly left.
        const QPointF radial(qCos(fim), -qSin(fim));
        const QPointF sentido(-qSin(fim), -qCos(fim));
        const QPointF ponto = centro + radial * raio;
        // The tip lies 16 ahead of the arc's end. The base is 26 wide against the arc's 10 and
        // starts 1 behind the end, so the two overlap without a seam.
        const std::array<QPointF, 3> cabeca{ponto + sentido * 16, ponto + radial * 13 - sentido * 1,
                                            ponto - radial * 13 - sentido * 1};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(cabeca.data(), int(cabeca.size()));
    }
    p.setBrush(kAmbar);
    p.drawEllipse(centro, 9, 9);
}

void glifoFatura(QPainter &p)
{
    QPainterPath folha;
    folha.moveTo(10, 4);
    folha.lineTo(54, 4);
    folha.lineTo(72, 22);
    folha.lineTo(72, 94);
    folha.lineTo(10, 94);
    folha.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(folha);
    p.setBrush(QColor(0xBF, 0xD2, 0xE8));
    const std::array<QPointF, 3> dobra{QPointF(54, 4), QPointF(72, 22), QPointF(54, 22)};
    p.drawPolygon(dobra.data(), int(dobra.size()));
    p.setPen(traco(5, kAzulAco));
    p.drawLine(QPointF(20, 20), QPointF(44, 20));
    for (qreal y : {36.0, 50.0, 64.0})
        p.drawLine(QPointF(20, y), QPointF(58, y));

    const QPointF relogio(72, 74);
    discoAmbar(p, relogio, 23);
    p.setPen(traco(6));
    // One hand points straight up and the shorter one right and slightly down, which reads as
    // about four o'clock.
    p.drawLine(relogio, relogio + QPointF(0, -14));
    p.drawLine(relogio, relogio + QPointF(10, 6));
}

// nome and tecla are read as Latin-1 and legenda as UTF-8, so accented letters belong in legenda
// only. A null tecla means no key tag, while glifo is called without a check and must be set.
struct Botao {
    const char *nome;
    const char *legenda;
    const char *tecla;
    void (*glifo)(QPainter &);
};

// The count is part of the type and must follow the rows: one set too high would add zeroed
// entries whose glifo is null.
const std::array<Botao, 9> kBotoes{{
    {"sbIncluiPedido", "Novo Pedido", "F4", glifoCarrinho},
    {"sbConsultaProduto", "Produtos", "F5", glifoCaixa},
    {"sbPrincipaisMarcas", "Principais Marcas", nullptr, glifoEstrela},
    {"sbConsultaPedido", "Pedidos", "F3", glifoLista},
    {"sbPromocoes", "Promoções", "F7", glifoEtiqueta},
    {"sbGarantia", "Garantia (SAC)", nullptr, glifoEscudo},
    {"sbAtualizarFotos", "Atualizar Fotos", nullptr, glifoFoto},
    {"sbAtualizacao", "Atualização", "F12", glifoSetasCirculares},
    {"sbDuplicatasPendentes", "Duplicatas Pendentes", nullptr, glifoFatura},
}};

const Botao *procuraBotao(const QString &nome)
{
    for (const Botao &b : kBotoes) {
        if (nome == QLatin1String(b.nome))
            return &b;
    }
    return nullptr;
}

QImage desenhaBotao(const Botao &botao, const QSize &tamanho)
{
    QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto
    // it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Everything is laid out for 200x110 and follows the smaller scale.
    const qreal w = tamanho.width(), h = tamanho.height();
    // A 100x110 picture gives min(0.5, 1) = 0.5, so the parts shrink together and keep their
    // proportions.
    const qreal s = qMin(w / 200.0, h / 110.0);
    const qreal raio = 11 * s;
    const qreal sombra = qMax<qreal>(1, 2 * s);

    // The card leaves room below for its shadow. At 200x110 it runs from y = 1 to 107 and the
    // shadow, moved down by 2, ends at 109.
    const QRectF cartao(1, 1, w - 2, h - 2 - sombra);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x3A, 0x5A, 40));
    p.drawRoundedRect(cartao.translated(0, sombra), raio, raio);

    QLinearGradient fundo(0, cartao.top(), 0, cartao.bottom());
    fundo.setColorAt(0, Qt::white);
    fundo.setColorAt(0.55, QColor(0xFF, 0xFD, 0xEE));
    fundo.setColorAt(1, QColor(0xF7, 0xF0, 0xCF));
    p.setBrush(fundo);
    p.setPen(QPen(kAzulAco, qMax<qreal>(1, 1.3 * s)));
    p.drawRoundedRect(cartao.adjusted(0.5, 0.5, -0.5, -0.5), raio, raio);

    // The badge with the glyph, on the left.
    const qreal diametro = qMin(cartao.height() * 0.62, w * 0.34);
    const QPointF centro(cartao.left() + 14 * s + diametro / 2, cartao.center().y());
    QLinearGradient azul(0, centro.y() - diametro / 2, 0, centro.y() + diametro / 2);
    azul.setColorAt(0, QColor(0x74, 0xA2, 0xD0));
    azul.setColorAt(1, QColor(0x3C, 0x6C, 0x9E));
    p.setPen(QPen(kAzulEscuro, qMax<qreal>(1, 1.0 * s)));
    p.setBrush(azul);
    p.drawEllipse(centro, diametro / 2, diametro / 2);

    // A square of 0.64 of the diameter has a diagonal of about 0.91 of it, so the glyph's whole
    // box fits inside the round badge.
    const qreal ladoGlifo = diametro * 0.64;
    p.save();
    // The move comes before the scaling because it is given in image pixels; after scale(), 100
    // units span ladoGlifo pixels. restore() then undoes both, or the tag and the caption would be
    // scaled too.
    p.translate(centro.x() - ladoGlifo / 2, centro.y() - ladoGlifo / 2);
    p.scale(ladoGlifo / 100, ladoGlifo / 100);
    botao.glifo(p);
    p.restore();

    // The function key, as a small tag in the top right corner.
    if (botao.tecla != nullptr) {
        const QString tecla = QString::fromLatin1(botao.tecla);
        const QFont f = fonte(10.5 * s, true);
        const qreal largura = QFontMetricsF(f).horizontalAdvance(tecla) + 10 * s;
        const QRectF etiqueta(cartao.right() - 8 * s - largura, cartao.top() + 7 * s, largura, 15 * s);
        p.setPen(Qt::NoPen);
        p.setBrush(kAzulAco);
        p.drawRoundedRect(etiqueta, 4 * s, 4 * s);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(etiqueta, Qt::AlignCenter, tecla);
    }

    // The caption beside the badge, on one or two lines.
    const qreal esquerda = centro.x() + diametro / 2 + 11 * s;
    // The tag ends at 7 + 15 = 22 units below the card's top, so the caption starts there. The
    // same 22 are left free at the bottom, which keeps the text centred on the card.
    const QRectF areaTexto(esquerda, cartao.top() + 22 * s, cartao.right() - 8 * s - esquerda,
                           cartao.height() - 44 * s);
    QFont f = fonte(15 * s, true);
    const QString legenda = QString::fromUtf8(botao.legenda);
    const int opcoes = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    // Lines break only between words, so a width beyond the area means that a single word does not
    // fit. The font then loses one pixel at a time, down to 8 at the least; the height is not
    // checked, and half a pixel of excess is allowed for rounding.
    while (f.pixelSize() > 8 &&
           QFontMetricsF(f).boundingRect(areaTexto, opcoes, legenda).width() > areaTexto.width() + 0.5)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(kMarinho);
    p.drawText(areaTexto, opcoes, legenda);
    return img;
}

} // namespace

QPixmap arteBotao(const QString &nome, const QSize &tamanho)
{
    const Botao *botao = procuraBotao(nome);
    // An empty size would give a null image, on which QPainter cannot paint.
    if (botao == nullptr || tamanho.isEmpty())
        return {};
    return QPixmap::fromImage(desenhaBotao(*botao, tamanho));
}

QImage arteLogoTelaInicial(const QSize &tamanho)
{
    if (tamanho.isEmpty())
        return {};
    // This format has no alpha channel: the translucent colours below blend into the background
    // and the result stays opaque.
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(kFundoJanela);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Laid out for 778x524; the bands keep their height relation to the window.
    const qreal w = tamanho.width(), h = tamanho.height();
    // Positions stretch with sx and sy, while fonts, circles and pen widths use the smaller s and
    // so keep their shape. At 1556x524, sx is 2 but s stays 1.
    const qreal sx = w / 778.0, sy = h / 524.0, s = qMin(sx, sy);

    // The middle stays the plain colour of the window, under the buttons.

    // Top band: steel blue with a soft curve into the page.
    const qreal faixa = 74 * sy;
    QPainterPath topo;
    topo.moveTo(0, 0);
    topo.lineTo(w, 0);
    topo.lineTo(w, faixa - 8 * sy);
    // At 778x524 the lower edge runs from y = 66 on the right to 80 on the left, with control
    // points at 88 and 62 that bend it into a flat S.
    topo.cubicTo(w * 0.7, faixa + 14 * sy, w * 0.35, faixa - 12 * sy, 0, faixa + 6 * sy);
    topo.closeSubpath();
    QLinearGradient azul(0, 0, w, faixa);
    azul.setColorAt(0, QColor(0x3C, 0x6C, 0x9E));
    azul.setColorAt(0.6, kAzulAco);
    azul.setColorAt(1, QColor(0x6F, 0x9C, 0xCB));
    p.setPen(Qt::NoPen);
    p.setBrush(azul);
    p.drawPath(topo);

    // A thin amber line following the curve.
    QPainterPath filete;
    // Each y here is that of the band's edge plus 5 * sy (14 becomes 19, -12 becomes -7, 6 becomes
    // 11), so a change to one curve must be made in the other.
    filete.moveTo(w, faixa - 8 * sy + 5 * sy);
    filete.cubicTo(w * 0.7, faixa + 19 * sy, w * 0.35, faixa - 7 * sy, 0, faixa + 11 * sy);
    p.setPen(QPen(QColor(0xF4, 0xB4, 0x3C, 200), 2 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(filete);

    // A quiet network of nodes on the right of the band.
    p.setPen(QPen(QColor(255, 255, 255, 55), 1.2 * s));
    const std::array<QPointF, 7> nos{QPointF(560, 18), QPointF(610, 46), QPointF(655, 14), QPointF(700, 40),
                                     QPointF(742, 16), QPointF(760, 56), QPointF(640, 60)};
    // The pairs are indices into nos, so a node removed or moved within that list changes which
    // points are joined.
    const std::array<std::pair<int, int>, 9> ligacoes{
        {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 5}, {1, 6}, {6, 3}, {0, 2}}};
    auto ponto = [&](int i) { return QPointF(nos[i].x() * sx, nos[i].y() * sy); };
    for (const auto &[a, b] : ligacoes)
        p.drawLine(ponto(a), ponto(b));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    for (int i = 0; i < int(nos.size()); ++i)
        p.drawEllipse(ponto(i), 3.2 * s, 3.2 * s);

    const QRectF marca(22 * sx, 9 * sy, 54 * s, 54 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(marca.adjusted(-3 * s, -3 * s, 3 * s, 3 * s));
    desenhaMarcaQuillmar(p, marca, Qt::white, QColor(0xFF, 0xE1, 0xA0));

    const qreal xTexto = marca.right() + 16 * sx;
    p.setFont(fonte(30 * s, true));
    // The title is drawn twice: first in translucent black, moved by one unit as a shadow, then in
    // white on top.
    p.setPen(QColor(0, 0, 0, 50));
    p.drawText(QRectF(xTexto + 1 * s, 6 * sy + 1 * s, 500 * sx, 38 * sy), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Quillmar Network"));
    p.setPen(Qt::white);
    p.drawText(QRectF(xTexto, 6 * sy, 500 * sx, 38 * sy), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Quillmar Network"));
    QFont sub = fonte(15 * s, false);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 1.5 * s);
    p.setFont(sub);
    p.setPen(QColor(0xE3, 0xED, 0xF8));
    p.drawText(QRectF(xTexto + 2 * s, 44 * sy, 500 * sx, 22 * sy), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sistema de Pedidos"));

    // Bottom band: a rule and a line of text above the status bar's place.
    const qreal baixo = h - 40 * sy;
    QLinearGradient rodape(0, baixo, 0, h);
    rodape.setColorAt(0, QColor(0xF6, 0xF1, 0xD2));
    rodape.setColorAt(1, QColor(0xEC, 0xE4, 0xB8));
    p.fillRect(QRectF(0, baixo, w, h - baixo), rodape);
    p.fillRect(QRectF(0, baixo, w, qMax<qreal>(1, 2 * sy)), kAzulAco);
    p.setFont(fonte(11 * s, false));
    p.setPen(kAzulEscuro);
    // At full size the band starts at 484 and this text box spans 487 to 503. The last 21 pixels
    // stay free, enough for the 20 that BarraStatusInicial takes.
    p.drawText(QRectF(16 * sx, baixo + 3 * sy, w - 32 * sx, 16 * sy), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Peças automotivas  •  Pedidos ao distribuidor"));
    return img;
}
