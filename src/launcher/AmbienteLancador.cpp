/*
 * Prepares the "firebird" folder beside the programs: it writes the configuration file when its
 * bytes differ from the expected text and, outside Windows, links in the engine's parts found
 * under /usr/lib. It can run again at any time, since what is already right is left alone.
 */
#include "launcher/AmbienteLancador.h"

#include "base/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Where the distribution installs the engine's plugins and messages.
QString raizFirebird()
{
    const QStringList candidatas =
        QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &sub : candidatas) {
        // For example, sub = "x86_64-linux-gnu" gives /usr/lib/x86_64-linux-gnu/firebird/3.0. The
        // first folder that holds "plugins" wins; with none the result is empty and no links are
        // made.
        const QString raiz = QStringLiteral("/usr/lib/%1/firebird/3.0").arg(sub);
        if (QFileInfo::exists(raiz + QStringLiteral("/plugins")))
            return raiz;
    }
    return {};
}

} // namespace

QString configuracaoFirebird()
{
    return QStringLiteral("# Written by Porvenza: shared embedded access to the local file.\n"
                          "ServerMode = SuperClassic\n"
                          "ExternalFileAccess = None\n"
                          "UdfAccess = None\n");
}

QString garanteAmbienteFirebird(const QString &pastaPrograma)
{
    const QString pasta = QDir(pastaPrograma).absoluteFilePath(QStringLiteral("firebird"));
    if (!QDir().mkpath(pasta))
        throw ErroSistema(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    const QString arquivo = pasta + QStringLiteral("/firebird.conf");
    const QByteArray esperado = configuracaoFirebird().toUtf8();
    QFile atual(arquivo);
    // Compared byte for byte, so a hand edit is overwritten on the next run.
    if (!atual.open(QIODevice::ReadOnly) || atual.readAll() != esperado) {
        atual.close();
        // QSaveFile replaces the target only at commit, so a failed write leaves the old file
        // whole.
        QSaveFile novo(arquivo);
        if (!novo.open(QIODevice::WriteOnly) || novo.write(esperado) != esperado.size() || !novo.commit())
            throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    }
#ifndef Q_OS_WIN
    const QString raiz = raizFirebird();
    if (!raiz.isEmpty()) {
        for (const QString &item : {QStringLiteral("plugins"), QStringLiteral("intl"),
                                    QStringLiteral("firebird.msg"), QStringLiteral("plugins.conf")}) {
            const QString destino = pasta + u'/' + item;
            const QFileInfo info(destino);
            // exists() follows links and is false for a broken one; isSymLink() catches that case,
            // and the link is left as it is.
            if (info.exists() || info.isSymLink())
                continue;
            if (QFileInfo::exists(raiz + u'/' + item))
                QFile::link(raiz + u'/' + item, destino);
        }
    }
#endif
    return pasta;
}
