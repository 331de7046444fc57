#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <utility>

// A copy of the SMTP test peer of this source tree (scripts/test-peers/
// smtp_peer.py), started by the test itself on free ports of 127.0.0.1 with
// the shared peer's account and CA. For what the shared peer cannot show: a
// certificate for another name, or behaviour the running copy may predate.
class PeerSmtpProprio {
public:
    // certificado/chave: PEM files for its STARTTLS; empty: the shared peer's.
    explicit PeerSmtpProprio(const QString &certificado = {}, const QString &chave = {});
    ~PeerSmtpProprio();
    PeerSmtpProprio(const PeerSmtpProprio &) = delete;
    PeerSmtpProprio &operator=(const PeerSmtpProprio &) = delete;

    // Empty when the peer listens; otherwise why it does not.
    const QString &erro() const { return m_erro; }
    int porta() const { return m_porta; }
    QString pastaEmails() const { return m_pasta.filePath(QStringLiteral("mail")); }
    // Messages it stored (.json files).
    int recebidas() const;

    // A certificate and key for `nome` (a DNS name) signed by the shared
    // peer's CA, written into `pasta`; returns {certificate, key}, or empty
    // paths when openssl fails.
    static std::pair<QString, QString> certificadoPara(const QString &nome, const QString &pasta);

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
    QString m_erro;
};
