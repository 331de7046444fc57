/*
 * Tests ImageIcon and ImageBmp, two C functions that take a UTF-16 name and return a bitmap or
 * null. The list built by pecas() says which function must know each name and which shape to
 * expect; it feeds both the parameterised test and the test that asks for the same names twice.
 * The other tests cover unknown names, the colours and differences between icons, and the shared
 * library that holds the two functions. Pixels are read either through neboImagem or straight from
 * the bitmap's memory.
 */
#include "nebo/Nebo.h"

#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <dlfcn.h>
#endif

namespace {

using Funcao = const NeboBitmap *(*)(const char16_t *);

// Selects the size limits that the parameterised test applies to a picture.
enum class Forma { Icone, FaixaHorizontal, FaixaVertical, Canto, Barra, Logo };

// One picture to ask for: funcao must return it, while outra, the opposite entry point, must
// return null for the same name.
struct Peca {
    std::u16string nome;
    Funcao funcao;
    Funcao outra;
    Forma forma;
};

std::string ascii(const std::u16string &texto)
{
    return QString::fromStdU16String(texto).toStdString();
}

void PrintTo(const Peca &peca, std::ostream *os)
{
    *os << ascii(peca.nome);
}

// The ten icons belong to ImageIcon and the seven report and query pieces to ImageBmp. A new name
// added here is picked up by both tests that use the list.
std::vector<Peca> pecas()
{
    std::vector<Peca> todas;
    for (const char16_t *nome : {u"Usuario", u"Lupa", u"SetaUp", u"SetaDown", u"Mais", u"Menos", u"MaisA",
                                 u"MenosA", u"MaisV", u"MenosV"})
        todas.push_back({nome, ImageIcon, ImageBmp, Forma::Icone});
    todas.push_back({u"Consulta_Top", ImageBmp, ImageIcon, Forma::FaixaHorizontal});
    todas.push_back({u"Consulta_Left", ImageBmp, ImageIcon, Forma::FaixaVertical});
    todas.push_back({u"Consulta_Left_Bottom", ImageBmp, ImageIcon, Forma::Canto});
    todas.push_back({u"Consulta_Bottom_Right", ImageBmp, ImageIcon, Forma::Canto});
    todas.push_back({u"Resultado_Pesquisa", ImageBmp, ImageIcon, Forma::FaixaHorizontal});
    todas.push_back({u"Barra_Divisao", ImageBmp, ImageIcon, Forma::Barra});
    todas.push_back({u"Logo_Relatorio", ImageBmp, ImageIcon, Forma::Logo});
    return todas;
}

QImage imagem(Funcao funcao, const char16_t *nome)
{
    return neboImagem(funcao(nome));
}

// Mean of the colour channels over the pixels that are at least half opaque.
struct Media {
    double r = 0, g = 0, b = 0;
};
Media mediaOpaca(const QImage &img)
{
    Media m;
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // pixelColor undoes the premultiplication, so a half transparent pixel counts with its
            // full colour and not a darkened one.
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            m.r += c.red();
            m.g += c.green();
            m.b += c.blue();
            ++n;
        }
    }
    // With no pixel opaque enough the mean stays at zero instead of dividing by zero.
    if (n > 0) {
        m.r /= n;
        m.g /= n;
        m.b /= n;
    }
    return m;
}

class NeboPecaTest : public ::testing::TestWithParam<Peca> {};

TEST_P(NeboPecaTest, DesenhoDoTipoPedidoSoNaFuncaoCerta)
{
    const Peca &peca = GetParam();
    const NeboBitmap *bitmap = peca.funcao(peca.nome.c_str());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->pixels, nullptr);
    // Four bytes per pixel: a 16 pixel wide icon needs at least 64 bytes per row. Rows may be
    // longer, which is why the loop below steps by bytesPorLinha and not by the width.
    EXPECT_GE(bitmap->bytesPorLinha, 4 * bitmap->largura);
    EXPECT_EQ(peca.outra(peca.nome.c_str()), nullptr);

    const int l = bitmap->largura, a = bitmap->altura;
    switch (peca.forma) {
    case Forma::Icone:
        EXPECT_EQ(l, 16);
        EXPECT_EQ(a, 16);
        break;
    case Forma::FaixaHorizontal:
        EXPECT_GE(l, 300);
        EXPECT_GE(a, 12);
        EXPECT_LE(a, 40);
        break;
    case Forma::FaixaVertical:
        EXPECT_GE(a, 150);
        EXPECT_GE(l, 12);
        EXPECT_LE(l, 40);
        break;
    case Forma::Canto:
        EXPECT_EQ(l, a);
        EXPECT_GE(l, 12);
        EXPECT_LE(l, 40);
        break;
    case Forma::Barra:
        EXPECT_GE(l, 300);
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 8);
        break;
    case Forma::Logo:
        EXPECT_GT(l, a);
        EXPECT_GE(a, 40);
        break;
    }

    // A valid premultiplied picture with something visible in it.
    const QImage img = neboImagem(bitmap);
    // The loop below reads the raw memory as QRgb values, which makes sense for this format alone.
    ASSERT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
    int visiveis = 0;
    for (int y = 0; y < a; ++y) {
        const auto *linha = reinterpret_cast<const QRgb *>(bitmap->pixels + y * bitmap->bytesPorLinha);
        for (int x = 0; x < l; ++x) {
            const QRgb px = linha[x];
            // In a premultiplied pixel no colour channel may exceed the alpha: with alpha 128 a
            // red of 129 is invalid.
            ASSERT_LE(qRed(px), qAlpha(px)) << "x=" << x << " y=" << y;
            ASSERT_LE(qGreen(px), qAlpha(px)) << "x=" << x << " y=" << y;
            ASSERT_LE(qBlue(px), qAlpha(px)) << "x=" << x << " y=" << y;
            visiveis += qAlpha(px) > 0;
        }
    }
    // More than a tenth of the area must show. For a 16x16 icon 256 / 10 is 25 in integers, so at
    // least 26 pixels.
    EXPECT_GT(visiveis, l * a / 10);
}

// The picture's name becomes part of the test's name, so the names must be unique and hold just
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Todas, NeboPecaTest, ::testing::ValuesIn(pecas()),
                         [](const ::testing::TestParamInfo<Peca> &caso) { return ascii(caso.param.nome); });

TEST(NeboTest, MesmoNomeDaSempreOMesmoBitmapQueNaoMudaDepois)
{
    // Names in buffers of their own: the cache goes by the text, not the pointer.
    std::vector<std::pair<Peca, const NeboBitmap *>> primeiros;
    std::vector<QImage> copias;
    for (const Peca &peca : pecas()) {
        // The temporary string dies at the end of this statement, so a function that kept the
        // pointer instead of the text would be caught in the second round.
        const NeboBitmap *bitmap = peca.funcao(std::u16string(peca.nome).c_str());
        primeiros.emplace_back(peca, bitmap);
        copias.push_back(neboImagem(bitmap));
    }
    // Runs after the whole list has been drawn once, so a cache that moved its entries while
    // growing would show up as a different pointer.
    for (std::size_t i = 0; i < primeiros.size(); ++i) {
        const auto &[peca, bitmap] = primeiros[i];
        SCOPED_TRACE(ascii(peca.nome));
        EXPECT_EQ(peca.funcao(std::u16string(peca.nome).c_str()), bitmap);
        // Drawing the others later neither moved nor touched this one.
        EXPECT_EQ(neboImagem(bitmap), copias[i]);
    }
}

TEST(NeboTest, NomesQueNaoConheceDaoNulo)
{
    struct Caso {
        const char *descricao;
        Funcao funcao;
        const char16_t *nome;
    };
    // The name has to match as a whole: a known name with an extra letter, cut short or followed
    // by a space is unknown, and so are the empty and the null one.
    const Caso casos[] = {
        {"icone nulo", ImageIcon, nullptr},
        {"bitmap nulo", ImageBmp, nullptr},
        {"icone vazio", ImageIcon, u""},
        {"bitmap vazio", ImageBmp, u""},
        {"icone desconhecido", ImageIcon, u"Tesoura"},
        {"bitmap desconhecido", ImageBmp, u"Consulta_Right"},
        {"icone com sobra", ImageIcon, u"LupaX"},
        {"icone pela metade", ImageIcon, u"Mai"},
        {"bitmap com espaco", ImageBmp, u"Barra_Divisao "},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.descricao);
        EXPECT_EQ(caso.funcao(caso.nome), nullptr);
    }
}

// The coloured variants of the sign boxes must not be swapped, and each sign
// must be its own drawing.
TEST(NeboTest, VariantesDeCorESinaisDistintos)
{
    struct Caso {
        const char16_t *nome;
        char dominante; // 'b' blue, 'g' green, 0 neither
    };
    const Caso casos[] = {{u"MaisA", 'b'},  {u"MenosA", 'b'}, {u"MaisV", 'g'},
                          {u"MenosV", 'g'}, {u"Mais", 0},     {u"Menos", 0}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(ascii(caso.nome));
        const Media m = mediaOpaca(imagem(ImageIcon, caso.nome));
        switch (caso.dominante) {
        case 'b':
            // A mean of (60, 90, 200) passes as blue: 200 is above 60 + 10 and above 90. Green
            // needs the margin of 10 over both other channels.
            EXPECT_GT(m.b, m.r + 10);
            EXPECT_GT(m.b, m.g);
            break;
        case 'g':
            EXPECT_GT(m.g, m.r + 10);
            EXPECT_GT(m.g, m.b + 10);
            break;
        default:
            // Neither colour means close to grey, with red and green each within 6 of blue.
            EXPECT_NEAR(m.r, m.b, 6);
            EXPECT_NEAR(m.g, m.b, 6);
        }
    }

    const std::pair<const char16_t *, const char16_t *> pares[] = {{u"Mais", u"Menos"},
                                                                   {u"MaisA", u"MenosA"},
                                                                   {u"MaisV", u"MenosV"},
                                                                   {u"SetaUp", u"SetaDown"},
                                                                   {u"Usuario", u"Lupa"}};
    for (const auto &[a, b] : pares) {
        SCOPED_TRACE(ascii(a) + " / " + ascii(b));
        EXPECT_NE(imagem(ImageIcon, a), imagem(ImageIcon, b));
    }
    EXPECT_NE(imagem(ImageBmp, u"Consulta_Left_Bottom"), imagem(ImageBmp, u"Consulta_Bottom_Right"));
}

// The client links the library at load time, as a shared library beside it, and
// finds both entry points under their plain C names.
TEST(NeboTest, VemDeUmaBibliotecaCompartilhada)
{
#if defined(__unix__) || defined(__APPLE__)
    Dl_info info{};
    // dladdr returns zero on failure; on success dli_fname names the file that holds the address,
    // which shows where ImageIcon was linked from.
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&ImageIcon), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const QFileInfo arquivo(QString::fromLocal8Bit(info.dli_fname));
    EXPECT_TRUE(arquivo.fileName().startsWith(QLatin1String("libNebo"))) << info.dli_fname;

    QLibrary biblioteca(arquivo.absoluteFilePath());
    ASSERT_TRUE(biblioteca.load()) << qPrintable(biblioteca.errorString());
    // The library is already in the process, so loading it by path gives the same copy and the
    // addresses must be equal. A second copy would resolve to others.
    EXPECT_EQ(reinterpret_cast<void *>(biblioteca.resolve("ImageIcon")),
              reinterpret_cast<void *>(&ImageIcon));
    EXPECT_EQ(reinterpret_cast<void *>(biblioteca.resolve("ImageBmp")), reinterpret_cast<void *>(&ImageBmp));
    // The drawing code stays inside.
    EXPECT_EQ(biblioteca.resolve("_ZN11NeboDesenho5iconeE11QStringView"), nullptr);
#else
    GTEST_SKIP() << "sem dladdr nesta plataforma";
#endif
}

} // namespace
