/*
 * Points the Firebird client at its folder through an environment variable, at most once per
 * process.
 */
#include "common/FirebirdAmbiente.h"

#include <QDir>
#include <QFileInfo>

namespace FirebirdAmbiente {
QString prepara(const QString &pastaPrograma)
{
    static QString pastaEscolhida;
    static bool preparado = false;
    if (preparado)
        return pastaEscolhida;
    // Set before the check, so a missing firebird.conf is remembered too.
    preparado = true;

    const QString pasta = QDir(pastaPrograma).absoluteFilePath(QStringLiteral("firebird"));
    if (!QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("firebird.conf"))))
        return {};
    qputenv("FIREBIRD", QDir::toNativeSeparators(pasta).toLocal8Bit());
    pastaEscolhida = pasta;
    return pastaEscolhida;
}
} // namespace FirebirdAmbiente
