// quillmar-modelo-local FILE: makes, once per build, the local file the tests
// copy, so a test process starts from a copy instead of building the schema.
// Written under another name and renamed, so a test never copies half a file.
#include "base/Erro.h"
#include "common/FirebirdAmbiente.h"
#include "support/AmbienteTeste.h"
#include "support/ModeloLocal.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: quillmar-modelo-local ARQUIVO\n");
        return 2;
    }
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const QString destino = QString::fromLocal8Bit(argv[1]);
    const QString temporario = destino + QStringLiteral(".novo");
    QFile::remove(temporario);
    try {
        AmbienteTeste::criaModeloLocal(temporario, AmbienteTeste::kUsuarioLocal, AmbienteTeste::kSenhaLocal);
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "quillmar-modelo-local: %s\n", qPrintable(e.mensagem()));
        QFile::remove(temporario);
        return 1;
    }
    QFile::remove(destino);
    if (!QFile::rename(temporario, destino)) {
        std::fprintf(stderr, "quillmar-modelo-local: não foi possível gravar %s\n", argv[1]);
        return 1;
    }
    return 0;
}
