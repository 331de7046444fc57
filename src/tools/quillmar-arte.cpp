// quillmar-arte: writes the artwork an installation keeps beside the programs.
//
//   quillmar-arte logo ARQUIVO.jpg
//       the background picture of the client's main window (778x524, JPEG)
#include "shell/ArteBotoes.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QStringList>

#include <cstdio>

namespace {

constexpr QSize kTelaInicial(778, 524);
constexpr int kQualidadeJpeg = 92;

int uso()
{
    std::fprintf(stderr, "Uso: quillmar-arte logo ARQUIVO.jpg\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a QGuiApplication; without a display the offscreen platform does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList argumentos = QGuiApplication::arguments().mid(1);
    if (argumentos.size() != 2 || argumentos.at(0) != QLatin1String("logo"))
        return uso();

    const QString arquivo = argumentos.at(1);
    QImageWriter gravador(arquivo, "jpg");
    gravador.setQuality(kQualidadeJpeg);
    if (!gravador.write(arteLogoTelaInicial(kTelaInicial))) {
        std::fprintf(stderr, "ERRO: não foi possível gravar %s: %s\n", qPrintable(arquivo),
                     qPrintable(gravador.errorString()));
        return 1;
    }
    return 0;
}
