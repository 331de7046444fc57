// quillmar-fotos: writes the photo packages of a demo FTP folder: one JPEG
// picture per product photo name of a database, drawn here, packed into zip
// files, plus the DelZip190.dll the photo update fetches (a placeholder; the
// client never loads it).

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <cstdio>
#include <zip.h>

namespace {

// Key shared by configuraConexao, abre and the Consulta in main; all three must use the same name
// to reach the same connection.
const QString kConexao = QStringLiteral("fotos");

// The picture depends only on the name and the index, so the same list of names in the same order
// is drawn the same way again. Everything happens in memory and the encoded bytes are returned.
QByteArray foto(const QString &nome, int indice)
{
    QImage img(400, 300, QImage::Format_RGB32);
    // The hue moves 47 degrees per picture and wraps at 360: index 8 gives 376 % 360 = 16. As 47
    // and 360 share no factor, 360 consecutive indices get different hues.
    const QColor cor = QColor::fromHsv((indice * 47) % 360, 120, 200);
    img.fill(cor.lighter(150));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor);
    p.setPen(QPen(cor.darker(170), 6));
    // The horizontal radius runs from 90 to 119, so even with half of the 6 pixel pen the shape
    // stays within x 78 to 322, and it ends above the caption that starts at y 240.
    p.drawEllipse(QPoint(200, 130), 90 + indice % 30, 70);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(200, 130), 30, 30);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    // completeBaseName drops only the last suffix: "a.b.jpg" is captioned "a.b".
    p.drawText(QRect(0, 240, 400, 50), Qt::AlignCenter, QFileInfo(nome).completeBaseName());
    // Painting has to be finished before save reads the image.
    p.end();
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 80);
    return dados;
}

// libzip keeps pointers into the byte arrays of arquivos and reads them in zip_close, so the list
// must stay alive and unchanged until this function ends.
void gravaZip(const QString &caminho, const QList<QPair<QString, QByteArray>> &arquivos)
{
    int erro = 0;
    // ZIP_TRUNCATE discards the contents of an existing package of the same name instead of adding
    // to them.
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        throw ErroSistema(QStringLiteral("Não foi possível criar %1").arg(caminho));
    for (const auto &[nome, dados] : arquivos) {
        // The last argument, 0, tells libzip not to free the data, which still belongs to the
        // QByteArray.
        zip_source_t *fonte = zip_source_buffer(z, dados.constData(), dados.size(), 0);
        // Once zip_file_add succeeds the archive owns the source; when it fails the source must be
        // freed here. ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry, as when
        // "a(1).jpg" and "a1.jpg" both end up as "a1.jpg".
        if (!fonte ||
            zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(fonte);
            zip_discard(z);
            throw ErroSistema(QStringLiteral("Não foi possível gravar %1 em %2").arg(nome, caminho));
        }
    }
    // The package is written to disk here. A failed close leaves the archive open, so it still has
    // to be discarded.
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw ErroSistema(QStringLiteral("Não foi possível gravar %1").arg(caminho));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QGuiApplication is built, which picks the platform then. "offscreen" lets
    // the drawing run without a display; a value already set is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    FirebirdAmbiente::prepara(QCoreApplication::applicationDirPath());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gera pacotes zip de fotos (JPEG desenhadas) com os nomes de imagem dos produtos."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("banco"),
        QStringLiteral("banco do distribuidor (CADPRO) ou arquivo local (PRODUTOS)"));
    parser.addPositionalArgument(QStringLiteral("pasta"),
                                 QStringLiteral("pasta de saída (a pasta imagens do FTP)"));
    QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("usuário do banco"),
                               QStringLiteral("U"), QStringLiteral("SYSDBA"));
    QCommandLineOption senha(QStringLiteral("senha"),
                             QStringLiteral("senha do banco (padrão: variável ISC_PASSWORD)"),
                             QStringLiteral("S"));
    QCommandLineOption local(QStringLiteral("local"),
                             QStringLiteral("o banco é um arquivo local (PRODUTOS)"));
    QCommandLineOption porPacote(QStringLiteral("por-pacote"),
                                 QStringLiteral("fotos por pacote (padrão 500)"), QStringLiteral("N"),
                                 QStringLiteral("500"));
    QCommandLineOption limite(QStringLiteral("limite"), QStringLiteral("no máximo N fotos (0 = todas)"),
                              QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({usuario, senha, local, porPacote, limite});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    // showHelp ends the process, so args[0] and args[1] exist below.
    if (args.size() != 2)
        parser.showHelp(1);
    try {
        // isSet, not an empty value, decides: an explicitly empty --senha still wins over
        // ISC_PASSWORD.
        const QString senhaBanco =
            parser.isSet(senha) ? parser.value(senha) : QString::fromLocal8Bit(qgetenv("ISC_PASSWORD"));
        Banco::configuraConexao(kConexao, args[0], parser.value(usuario), senhaBanco);
        Banco::abre(kConexao);
        Banco::Consulta q(kConexao);
        // Both statements name their column NOME, so a single loop reads either database.
        if (parser.isSet(local))
            q.sql({QStringLiteral("SELECT DISTINCT NOME_IMAGEM AS NOME FROM PRODUTOS"),
                   QStringLiteral(" WHERE NOME_IMAGEM IS NOT NULL AND NOME_IMAGEM <> ''")});
        else
            q.sql({QStringLiteral("SELECT DISTINCT PR_NOME_IMAGEM AS NOME FROM CADPRO"),
                   QStringLiteral(" WHERE PR_NOME_IMAGEM IS NOT NULL AND PR_NOME_IMAGEM <> ''")});
        QStringList nomes;
        // Text that is not a number becomes 0, which means no limit, as do negative values.
        const int maximo = parser.value(limite).toInt();
        // The limit counts accepted names, not rows read, so rejected names do not use it up.
        for (q.abre(); !q.eof() && (maximo <= 0 || nomes.size() < maximo); q.proximo()) {
            // Same cleaning the client applies before it looks for the file.
            QString nome = q.texto(QStringLiteral("NOME"));
            // The removal comes before the ".." test because it can create one: "a.(.jpg" turns
            // into "a..jpg" and is then dropped.
            for (QChar c : {u'/', u'\\', u'(', u')', u'*'})
                nome.remove(c);
            if (!nome.isEmpty() && !nome.contains(QLatin1String("..")) && !nome.contains(QLatin1Char(':')))
                nomes << nome;
        }
        q.fecha();
        const QString pasta = QDir(args[1]).absolutePath() + QLatin1Char('/');
        QDir().mkpath(pasta);
        // At least 1, since a step of 0 would keep the package loop below from advancing.
        const int tamanho = std::max(1, parser.value(porPacote).toInt());
        int pacotes = 0;
        // With 1200 names and 500 per package, i takes 0, 500 and 1000, giving packages of 500,
        // 500 and 200.
        for (int i = 0; i < nomes.size(); i += tamanho) {
            QList<QPair<QString, QByteArray>> arquivos;
            // j counts over the whole list, so the colours carry on from one package to the next.
            for (int j = i; j < std::min<int>(i + tamanho, nomes.size()); ++j)
                arquivos.append({nomes.at(j), foto(nomes.at(j), j)});
            // Numbers are padded to three digits, from fotos001.zip on. arg is applied to the
            // literal alone, so a "%" in the folder path is left as it is.
            gravaZip(pasta + QStringLiteral("fotos%1.zip").arg(++pacotes, 3, 10, QLatin1Char('0')), arquivos);
        }
        QFile dll(pasta + QStringLiteral("DelZip190.dll"));
        // A file already there is kept, whatever it contains.
        if (!dll.exists() && dll.open(QIODevice::WriteOnly))
            dll.write("placeholder: the client fetches this file and never loads it\n");
        std::printf("%lld fotos em %d pacotes: %s\n", static_cast<long long>(nomes.size()), pacotes,
                    qPrintable(pasta));
        return 0;
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
}
