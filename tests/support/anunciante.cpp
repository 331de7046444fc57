// Announces a title for an installation folder, the way the launcher does,
// and waits until it is ended: "quillmar-anunciante TITULO PASTA".
#include "platform/Anuncio.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: quillmar-anunciante TITULO PASTA\n");
        return 2;
    }
    Anuncio anuncio;
    if (!anuncio.anuncia(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])))
        return 1;
    std::printf("pronto\n");
    std::fflush(stdout);
    return app.exec();
}
