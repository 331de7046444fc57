/*
 * Puts the company frame on a report and formats numbers for print. aplicaMoldura() adds the logo,
 * title, print time and page number to the page header and builds the footer from the two
 * linhaRodape texts. The title gets a fixed name, by which defineTitulo() finds it again later. On
 * the number side, formataNumero() relies on arredonda() to round the decimal value before the
 * locale turns it into text.
 */
#include "platform/report/MolduraRelatorio.h"

#include <QDir>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Relatorios {

namespace {

constexpr double kLargura = 190; // A4 portrait between 10 mm margins
const QRectF kCaixaLogo(0, 0, 40, 15);

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// The logo keeps its proportions inside its box, against the box's left edge.
QRectF caixaLogo(const QImage &logo)
{
    // Without a usable image the full box is returned, which also avoids dividing by a zero height
    // below.
    if (logo.isNull() || logo.height() == 0)
        return kCaixaLogo;
    const double proporcao = double(logo.width()) / logo.height();
    double largura = kCaixaLogo.width();
    double altura = largura / proporcao;
    // The width is tried first and the height limits it. A 400 x 100 image becomes 40 x 10 mm,
    // centred 2.5 mm down; a square one would be 40 mm high and is cut back to 15 x 15.
    if (altura > kCaixaLogo.height()) {
        altura = kCaixaLogo.height();
        largura = altura * proporcao;
    }
    return QRectF(kCaixaLogo.left(), kCaixaLogo.top() + (kCaixaLogo.height() - altura) / 2, largura, altura);
}

} // namespace

QString linhaRodape1(const IdentidadeEmpresa &e)
{
    return e.razao + QStringLiteral(" - ") + e.endereco + QStringLiteral(" - ") + e.bairro +
           QStringLiteral(" - CEP ") + e.cep;
}

QString linhaRodape2(const IdentidadeEmpresa &e)
{
    return QStringLiteral("Tels +55 ") + e.fone + QStringLiteral(" - Fax +55") + e.fax +
           QStringLiteral(" - e-mail ") + e.email + QStringLiteral(" - ") + e.site;
}

QImage carregaLogo(const QString &pastaSistema)
{
    // An empty path would make QDir look in the working directory.
    if (pastaSistema.isEmpty())
        return {};
    QImageReader leitor(QDir(pastaSistema).filePath(QStringLiteral("logorel.jpg")));
    return leitor.read(); // null when missing or unreadable
}

void aplicaMoldura(Relatorio &relatorio, const Moldura &moldura, const QString &titulo)
{
    Banda &topo = relatorio.cabecalhoPagina;
    // The header is only ever made taller, and elements it already has stay. The footer below is
    // replaced whole.
    topo.altura = std::max(topo.altura, kAlturaTopoMoldura);
    const double largura = relatorio.larguraUtil() > 0 ? relatorio.larguraUtil() : kLargura;

    const QImage logo = carregaLogo(moldura.pastaSistema);
    topo.imagem(caixaLogo(logo), logo);

    // With a width of 190 the title takes 45 to 145 mm, between the 40 mm logo box and the date
    // column, which starts at 145.
    Texto &t = topo.texto({45, 2, largura - 90, 8}, titulo);
    t.nome = kTituloRelatorio;
    t.fonte = fonte(13, true);
    t.alinhamento = Qt::AlignCenter;

    const QDateTime quando = moldura.impressao.isValid() ? moldura.impressao : QDateTime::currentDateTime();
    Texto &data =
        topo.texto({largura - 45, 1, 45, 5}, quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    data.nome = kDataImpressao;
    data.fonte = fonte(8);
    data.alinhamento = Qt::AlignRight | Qt::AlignVCenter;

    Texto &rotulo = topo.texto({largura - 45, 7, 30, 5}, QStringLiteral("Página No."));
    rotulo.fonte = fonte(8);
    rotulo.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    Texto &pagina = topo.texto({largura - 14, 7, 14, 5});
    pagina.nome = kNumeroPagina;
    pagina.especial = Texto::Especial::Pagina;
    pagina.fonte = fonte(8);
    pagina.alinhamento = Qt::AlignRight | Qt::AlignVCenter;

    Banda &rodape = relatorio.rodapePagina;
    rodape = Banda();
    rodape.altura = kAlturaRodapeMoldura;
    rodape.retangulo({0, 0.5, largura, 1}, moldura.cor, moldura.cor);
    Texto &l1 = rodape.texto({0, 2, largura, 4}, linhaRodape1(moldura.empresa));
    l1.nome = kRodape1;
    l1.fonte = fonte(7);
    l1.alinhamento = Qt::AlignCenter;
    Texto &l2 = rodape.texto({0, 6, largura, 4}, linhaRodape2(moldura.empresa));
    l2.nome = kRodape2;
    l2.fonte = fonte(7);
    l2.alinhamento = Qt::AlignCenter;
    rodape.retangulo({0, 10.5, largura, 1}, moldura.cor, moldura.cor);
}

void defineTitulo(Relatorio &relatorio, const QString &titulo)
{
    // Without a text of that name in the header, nothing changes.
    for (Texto &t : relatorio.cabecalhoPagina.textos)
        if (t.nome == kTituloRelatorio)
            t.texto = titulo;
}

// Rounds half away from zero, working on the absolute value and restoring the sign at the end.
// Infinities, NaN and a number of decimals outside 0 to 15 come back unchanged.
double arredonda(double valor, int casas)
{
    if (!std::isfinite(valor) || casas < 0 || casas > 15)
        return valor;
    // The decimal value the double stands for, to the 15 significant digits a
    // double keeps: 3 x 3.335 is 10.004999999999999 as a double but 10.005 as
    // the user reckons it. The rounding is done on those digits.
    char texto[64];
    // One digit before the point and 14 after it make the 15 significant digits; the byte held
    // back is for the terminator.
    const auto fim =
        std::to_chars(texto, texto + sizeof texto - 1, std::fabs(valor), std::chars_format::scientific, 14);
    *fim.ptr = '\0';
    char *e = std::strchr(texto, 'e');
    if (!e)
        return valor;
    const int expoente = std::atoi(e + 1);
    QByteArray digitos;
    for (const char *c = texto; c < e; ++c)
        if (*c != '.')
            digitos.append(*c);
    // Digits kept: those before the point plus the decimals.
    const int manter = expoente + 1 + casas;
    if (manter >= digitos.size())
        return valor; // already within the decimals asked for
    unsigned long long inteiro = 0;
    for (int i = 0; i < manter; ++i)
        inteiro = inteiro * 10 + static_cast<unsigned long long>(digitos.at(i) - '0');
    // With 0 digits kept, the first digit alone decides: 0.006 to 2 decimals gives 0.01. A
    // negative count means the value is below a tenth of the last place, so it ends as zero.
    if (manter >= 0 && digitos.at(manter) >= '5')
        ++inteiro;
    if (inteiro == 0)
        return 0.0;
    char resultado[64];
    // Reading "1001e-2" back gives the double nearest to 10.01, without the error of a scaling
    // step. There is no decimal point in the text, so the C locale setting cannot upset it.
    std::snprintf(resultado, sizeof resultado, "%llue-%d", inteiro, casas);
    const double r = std::strtod(resultado, nullptr);
    return valor < 0 ? -r : r;
}

QString formataNumero(double valor, int casas, bool agrupa)
{
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    if (!agrupa)
        local.setNumberOptions(QLocale::OmitGroupSeparator);
    double r = arredonda(valor, casas);
    if (r == 0)
        r = 0; // no "-0,00"
    return local.toString(r, 'f', casas);
}

QFont letra(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

} // namespace Relatorios
