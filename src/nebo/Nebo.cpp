#include "nebo/Nebo.h"

#include "nebo/NeboDesenho.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Entrada {
    QImage imagem;
    NeboBitmap bitmap{};
};

using Desenho = QImage (*)(QStringView);

// One cache per function, so a name of the other list never answers from here.
// The entries are never freed: callers keep the pointers until the process ends,
// static destructors included.
struct Cache {
    std::mutex trava;
    std::map<QString, std::unique_ptr<Entrada>> entradas;
};

const NeboBitmap *busca(Cache &cache, const char16_t *nome, Desenho desenha)
{
    if (nome == nullptr)
        return nullptr;
    const QString chave = QString::fromUtf16(nome);
    std::lock_guard<std::mutex> trava(cache.trava);
    if (auto it = cache.entradas.find(chave); it != cache.entradas.end())
        return &it->second->bitmap;
    QImage imagem = desenha(chave);
    if (imagem.isNull())
        return nullptr;
    auto entrada = std::make_unique<Entrada>();
    entrada->imagem = imagem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage &guardada = entrada->imagem;
    entrada->bitmap = {guardada.width(), guardada.height(), int(guardada.bytesPerLine()),
                       guardada.constBits()};
    return &cache.entradas.emplace(chave, std::move(entrada)).first->second->bitmap;
}

Cache &cacheIcones()
{
    static Cache *cache = new Cache;
    return *cache;
}

Cache &cacheBitmaps()
{
    static Cache *cache = new Cache;
    return *cache;
}

} // namespace

extern "C" const NeboBitmap *ImageIcon(const char16_t *nome)
{
    return busca(cacheIcones(), nome, NeboDesenho::icone);
}

extern "C" const NeboBitmap *ImageBmp(const char16_t *nome)
{
    return busca(cacheBitmaps(), nome, NeboDesenho::bitmap);
}
