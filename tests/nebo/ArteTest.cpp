/*
 * Checks the button pictures from arteBotao and the opening logo from arteLogoTelaInicial: the
 * size asked for, something visible drawn in them, nine buttons that differ from each other, and
 * null for a bad name or size. The helper parteDesenhada turns a picture into one number, the
 * share of pixels outside its commonest colour, and the tests hold that number against a minimum.
 * The last test runs the drawing program as a separate process and is built when QUILLMAR_ARTE
 * gives its path.
 */
#include "shell/ArteBotoes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QStringList kBotoes{
    QStringLiteral("sbIncluiPedido"),        QStringLiteral("sbConsultaProduto"),
    QStringLiteral("sbPrincipaisMarcas"),    QStringLiteral("sbConsultaPedido"),
    QStringLiteral("sbPromocoes"),           QStringLiteral("sbGarantia"),
    QStringLiteral("sbAtualizarFotos"),      QStringLiteral("sbAtualizacao"),
    QStringLiteral("sbDuplicatasPendentes"),
};

// Share of the pixels that differ from the most frequent colour.
double parteDesenhada(const QImage &img)
{
    // The key is the whole ARGB value, so two pixels that differ by one step in a single channel
    // count as different colours.
    QHash<QRgb, int> contagem;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            ++contagem[img.pixel(x, y)];
    }
    int maior = 0;
    for (int n : contagem)
        maior = qMax(maior, n);
    // In a 200x110 picture of 22000 pixels with 17600 in one colour this gives 1 - 0.8 = 0.2. A
    // picture without pixels would divide zero by zero, so the callers check the size first.
    return 1.0 - double(maior) / (img.width() * img.height());
}

TEST(ArteTest, BotoesNoTamanhoPedidoEDesenhados)
{
    for (const QSize tamanho : {QSize(200, 110), QSize(150, 80), QSize(260, 140)}) {
        for (const QString &nome : kBotoes) {
            SCOPED_TRACE(
                qPrintable(QStringLiteral("%1 %2x%3").arg(nome).arg(tamanho.width()).arg(tamanho.height())));
            const QPixmap arte = arteBotao(nome, tamanho);
            // An assertion, because the size and colour checks below need a picture to work on.
            ASSERT_FALSE(arte.isNull());
            EXPECT_EQ(arte.size(), tamanho);
            EXPECT_GT(parteDesenhada(arte.toImage()), 0.15);
        }
    }
}

TEST(ArteTest, CadaBotaoTemSeuDesenho)
{
    QList<QImage> imagens;
    for (const QString &nome : kBotoes)
        imagens.append(arteBotao(nome, QSize(200, 110)).toImage());
    for (int i = 0; i < imagens.size(); ++i) {
        for (int j = i + 1; j < imagens.size(); ++j)
            EXPECT_NE(imagens[i], imagens[j]) << qPrintable(kBotoes[i]) << " / " << qPrintable(kBotoes[j]);
    }
}

TEST(ArteTest, BotaoDesconhecidoOuSemTamanhoDaNulo)
{
    // The name must match exactly, including case, and a zero width or the default QSize of -1 by
    // -1 yields null even for a known button.
    const std::pair<QString, QSize> casos[] = {
        {QStringLiteral("sbSair"), QSize(200, 110)},
        {QString(), QSize(200, 110)},
        {QStringLiteral("SBINCLUIPEDIDO"), QSize(200, 110)},
        {QStringLiteral("sbIncluiPedido"), QSize(0, 110)},
        {QStringLiteral("sbIncluiPedido"), QSize()},
    };
    for (const auto &[nome, tamanho] : casos) {
        SCOPED_TRACE(qPrintable(nome));
        EXPECT_TRUE(arteBotao(nome, tamanho).isNull());
    }
}

// The buttons cover the middle of the picture, so everything that draws the eye
// has to stay in the top and bottom bands; the middle stays close to the
// window's light yellow.
TEST(ArteTest, LogoTelaInicialDeixaOMeioLivre)
{
    const QImage logo = arteLogoTelaInicial(QSize(778, 524));
    ASSERT_EQ(logo.size(), QSize(778, 524));
    EXPECT_FALSE(logo.hasAlphaChannel());

    const QColor fundo(0xFF, 0xFF, 0xEA);
    int maiorDiferenca = 0;
    // Rows 92 to 481 are the middle; the bands checked below cover rows 0 to 89 and 484 to 523,
    // which leaves two rows of slack on each side.
    for (int y = 92; y < 524 - 42; ++y) {
        for (int x = 0; x < 778; ++x) {
            const QColor c = logo.pixelColor(x, y);
            // The worst single channel counts: (250, 240, 220) is off by 5, 15 and 14 from the
            // background, so it scores 15.
            maiorDiferenca = std::max({maiorDiferenca, qAbs(c.red() - fundo.red()),
                                       qAbs(c.green() - fundo.green()), qAbs(c.blue() - fundo.blue())});
        }
    }
    EXPECT_LE(maiorDiferenca, 24);
    EXPECT_GT(parteDesenhada(logo.copy(0, 0, 778, 90)), 0.5);
    EXPECT_GT(parteDesenhada(logo.copy(0, 524 - 40, 778, 40)), 0.05);
}

#ifdef QUILLMAR_ARTE
TEST(ArteTest, FerramentaGravaLogoJpg)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("logo.jpg"));

    QProcess ferramenta;
    ferramenta.start(QStringLiteral(QUILLMAR_ARTE), {QStringLiteral("logo"), arquivo});
    // False also when the program could not start, so a wrong path stops the test here.
    ASSERT_TRUE(ferramenta.waitForFinished(30000));
    EXPECT_EQ(ferramenta.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAllStandardError().toStdString();
    QImage lida;
    ASSERT_TRUE(lida.load(arquivo, "JPG"));
    EXPECT_EQ(lida.size(), QSize(778, 524));

    // No command, a command without its path, and an unknown command.
    const QStringList errados[] = {{}, {QStringLiteral("logo")}, {QStringLiteral("botao"), arquivo}};
    for (const QStringList &argumentos : errados) {
        SCOPED_TRACE(qPrintable(argumentos.join(u' ')));
        ferramenta.start(QStringLiteral(QUILLMAR_ARTE), argumentos);
        ASSERT_TRUE(ferramenta.waitForFinished(30000));
        EXPECT_NE(ferramenta.exitCode(), 0);
    }

    ferramenta.start(QStringLiteral(QUILLMAR_ARTE),
                     {QStringLiteral("logo"), pasta.filePath(QStringLiteral("nao-existe/logo.jpg"))});
    ASSERT_TRUE(ferramenta.waitForFinished(30000));
    EXPECT_EQ(ferramenta.exitCode(), 1);
}
#endif

} // namespace
