/*
 * Reads the addresses and accounts of the test servers from peers.ini, in the folder named by
 * QUILLMAR_PEERS. The first successful call to get() loads them, and later calls return the same
 * object. The Firebird password is not kept there but read from its own file at each request. When
 * the variable or the ini file is missing, the error tells the user which script to run.
 */
#include "support/Peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>
#include <stdexcept>

namespace {

// Being noreturn, it lets carrega go straight on after each check without a return of its own.
[[noreturn]] void naoIniciados(const QString &detalhe)
{
    throw std::runtime_error(
        ("test peers not started: run scripts/start-test-servers <dir>\n(" + detalhe + ")").toStdString());
}

Peers carrega()
{
    const QString dir = qEnvironmentVariable("QUILLMAR_PEERS");
    if (dir.isEmpty())
        naoIniciados(QStringLiteral("QUILLMAR_PEERS is not set"));
    const QString arquivo = QDir(dir).filePath(QStringLiteral("peers.ini"));
    if (!QFileInfo(arquivo).isFile())
        naoIniciados(arquivo + QStringLiteral(" does not exist"));

    QSettings ini(arquivo, QSettings::IniFormat);
    // QSettings does not throw on a malformed or unreadable file; it only reports it through
    // status().
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error(("cannot read " + arquivo).toStdString());

    Peers p;
    p.dir = dir;
    ini.beginGroup(QStringLiteral("firebird"));
    p.firebird.host = ini.value("host").toString();
    p.firebird.port = ini.value("port").toInt();
    p.firebird.user = ini.value("user").toString();
    p.firebird.passwordFile = ini.value("password_file").toString();
    p.firebird.dataDir = ini.value("data_dir").toString();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("ftp"));
    p.ftp.host = ini.value("host").toString();
    p.ftp.port = ini.value("port").toInt();
    p.ftp.user = ini.value("user").toString();
    p.ftp.password = ini.value("password").toString();
    p.ftp.root = ini.value("root").toString();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("smtp"));
    p.smtp.host = ini.value("host").toString();
    p.smtp.name = ini.value("name").toString();
    p.smtp.port = ini.value("port").toInt();
    p.smtp.portSemTls = ini.value("port_sem_tls").toInt();
    p.smtp.portTlsAntigo = ini.value("port_tls_antigo").toInt();
    p.smtp.caFile = ini.value("ca_file").toString();
    p.smtp.user = ini.value("user").toString();
    p.smtp.password = ini.value("password").toString();
    p.smtp.mailDir = ini.value("mail_dir").toString();
    ini.endGroup();

    // toInt() turns a missing or non-numeric port into 0, which is caught here. The other values,
    // including the two extra SMTP ports, are not checked.
    if (p.firebird.port <= 0 || p.ftp.port <= 0 || p.smtp.port <= 0)
        throw std::runtime_error(("incomplete peers file " + arquivo).toStdString());
    return p;
}

} // namespace

QString Peers::Firebird::password() const
{
    QFile f(passwordFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(("cannot read the Firebird password file " + passwordFile).toStdString());
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (!linha.startsWith(QLatin1String("ISC_PASSWORD")))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        // The prefix test above also lets a name like ISC_PASSWORD2 through; comparing everything
        // before the "=" rejects it.
        if (igual < 0 || linha.left(igual).trimmed() != QLatin1String("ISC_PASSWORD"))
            continue;
        QString valor = linha.mid(igual + 1).trimmed();
        // Removes one matching pair of quotes: "abc" has 5 characters with its quotes, and mid(1,
        // 3) leaves abc. The size test keeps a lone quote from counting as a pair, and unmatched
        // quotes stay in the value.
        if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        // The first matching line wins, even when its value is empty.
        return valor;
    }
    throw std::runtime_error(("no ISC_PASSWORD line in " + passwordFile).toStdString());
}

const Peers &Peers::get()
{
    // Kept only once it loaded, so every test that needs the peers fails
    // with the same message while they are missing.
    static std::unique_ptr<Peers> peers;
    // If carrega throws, the pointer stays null and the next call tries again. Once set it is not
    // replaced, so references already handed out remain valid.
    if (!peers)
        peers = std::make_unique<Peers>(carrega());
    return *peers;
}
