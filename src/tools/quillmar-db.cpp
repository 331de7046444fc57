// quillmar-db: makes the database files an installation needs.
//
//   quillmar-db local ARQUIVO [--usuario U] [--senha S]
//       a delivered local file (schema, single-row tables, reference tables)
#include "Erro.h"
#include "EsquemaLocal.h"
#include "FirebirdAmbiente.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {
int falha(const QString &texto)
{
    std::fprintf(stderr, "ERRO: %s\n", qPrintable(texto));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FirebirdAmbiente::prepara(QCoreApplication::applicationDirPath());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria os bancos de dados de uma instalação."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("local"));
    parser.addPositionalArgument(QStringLiteral("destino"), QStringLiteral("arquivo ou localização do banco"));
    QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("usuário do banco"), QStringLiteral("U"),
                               QStringLiteral("SYSDBA"));
    QCommandLineOption senha(QStringLiteral("senha"), QStringLiteral("senha do banco"), QStringLiteral("S"),
                             QStringLiteral("masterkey"));
    parser.addOption(usuario);
    parser.addOption(senha);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        parser.showHelp(2);
    try {
        if (args[0] == QLatin1String("local")) {
            const QString destino = QFileInfo(args[1]).absoluteFilePath();
            if (QFileInfo::exists(destino))
                return falha(QStringLiteral("O arquivo já existe: %1").arg(destino));
            EsquemaLocal::criaArquivoEntregue(destino, parser.value(usuario), parser.value(senha));
            std::printf("%s\n", qPrintable(destino));
            return 0;
        }
        parser.showHelp(2);
    } catch (const ErroSistema &e) {
        return falha(e.mensagem());
    }
    return 0;
}
