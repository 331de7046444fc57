#pragma once

// The image library: small icons and the frame pieces of the search panels,
// drawn by the library itself and kept for the whole run.
//
// Callers must have a QGuiApplication (the client always has one): the pieces
// with words need the font database. Without one the library still answers,
// but draws those pieces without their words.

#if defined(_WIN32)
#if defined(NEBO_BUILD)
#define NEBO_EXPORT __declspec(dllexport)
#else
#define NEBO_EXPORT __declspec(dllimport)
#endif
#else
#define NEBO_EXPORT __attribute__((visibility("default")))
#endif

// A premultiplied ARGB32 picture (the layout of QImage::Format_ARGB32_Premultiplied):
// rows of bytesPorLinha bytes, one 32-bit value 0xAARRGGBB per pixel. It belongs
// to the library and lives until the process ends.
struct NeboBitmap {
    int largura;
    int altura;
    int bytesPorLinha;
    const unsigned char *pixels;
};

extern "C" {

// nome: zero-terminated UTF-16. Null for a null pointer or a name the function
// does not know. The same name always gives the same pointer.
//
// Icons, 16x16: "Usuario", "Lupa", "SetaUp", "SetaDown", "Mais", "Menos",
// "MaisA", "MenosA" (blue), "MaisV", "MenosV" (green).
NEBO_EXPORT const NeboBitmap *ImageIcon(const char16_t *nome);

// Frame pieces: "Consulta_Top", "Consulta_Left", "Consulta_Left_Bottom",
// "Consulta_Bottom_Right", "Resultado_Pesquisa", "Barra_Divisao", "Logo_Relatorio".
NEBO_EXPORT const NeboBitmap *ImageBmp(const char16_t *nome);
}

#ifdef QT_GUI_LIB
#include <QImage>

// A QImage of its own (a deep copy); a null QImage for a null bitmap.
inline QImage neboImagem(const NeboBitmap *bitmap)
{
    if (bitmap == nullptr || bitmap->pixels == nullptr)
        return {};
    return QImage(bitmap->pixels, bitmap->largura, bitmap->altura, bitmap->bytesPorLinha,
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}
#endif
