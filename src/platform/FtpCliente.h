#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct ContaFtpConexao {
    QString host;
    int porta = 21;
    QString usuario;
    QString senha;
    int tempoLimiteSegundos = 30;
};

// Passive FTP over libcurl (EPSV, falling back to PASV), IPv4 only.
//
// The password travels only through libcurl's credential options: it never
// appears in a URL or in the text of an error.
class FtpCliente {
public:
    void configura(const ContaFtpConexao &conta);
    const ContaFtpConexao &conta() const { return m_conta; }

    // Bare names of the files in `pasta` ("" or "/" = the account's root).
    // Throws ErroSistema.
    QStringList lista(const QString &pasta);

    // Fetches `caminhoRemoto` into `arquivoLocal`: written to a temporary file
    // beside the target and renamed over it only when complete, so a failed
    // transfer leaves any previous file untouched. `progresso` gets the bytes
    // received so far and the size (-1 when the server does not tell).
    // Throws ErroSistema.
    void baixa(const QString &caminhoRemoto, const QString &arquivoLocal,
               const std::function<void(qint64 recebidos, qint64 total)> &progresso = {});

private:
    QString url(const QString &caminho, bool pasta) const;

    ContaFtpConexao m_conta;
};

// True for a bare file name: not empty, not "." or "..", no '/', '\\', ':' or
// control characters, so it can never name anything outside its folder.
bool nomeArquivoSeguro(const QString &nome);
