/*
 * Tries each folder in turn and stops at the first whose Brazilian Portuguese catalogue both loads
 * and installs.
 */
#include "common/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace TraducaoQt {

QString carrega()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // An installation on Windows carries the file beside the programs.
    const QStringList pastas = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                QCoreApplication::applicationDirPath()};
    for (const QString &pasta : pastas) {
        // Owned by the application, because installTranslator takes no ownership and the
        // translator must outlive this function; a failed candidate is deleted before the next
        // folder is tried.
        auto *tradutor = new QTranslator(QCoreApplication::instance());
        if (tradutor->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), pasta) &&
            QCoreApplication::installTranslator(tradutor))
            return tradutor->filePath();
        delete tradutor;
    }
    return {};
}

} // namespace TraducaoQt
