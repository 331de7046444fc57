#pragma once

#include "base/Erro.h"

#include <QString>
#include <QStringList>

#include <memory>

struct ConfiguracaoSmtp {
    QString host;
    int porta = 587;
    QString usuario;
    QString senha;
    bool autentica = false; // log in with usuario/senha after connecting
    bool seguro = false;    // STARTTLS required; false = no TLS at all
    QString metodo;         // protocol name of the settings ("sslvTLSv1_2", ...)
    QString modo;           // TLS role name of the settings ("sslmClient", ...)
    QString arquivoCA;      // PEM file of trusted CAs; empty = the system's
    int tempoLimiteSegundos = 20;
};

struct MensagemEmail {
    QString remetente; // "a@b" or "Nome <a@b>"
    QStringList destinatarios;
    QString assunto;
    QString corpo;      // plain text, or HTML when `html`
    QStringList anexos; // file paths
    bool html = false;
    QString confirmacaoLeitura; // address asked for a read receipt; empty = none
};

// What went wrong with the mail server, for a message that says why in words
// the user reads before the technical text.
enum class CausaSmtp {
    Outra,
    SemResposta,             // unreachable, refused, timed out
    LoginRecusado,           // AUTH refused
    CertificadoNaoConfiavel, // signed by an authority we do not trust
    NomeNaoConfere,          // valid certificate, but for another name
    SemStarttls,             // a secure setting and a server without STARTTLS
    DestinatarioRecusado,    // RCPT refused: nothing was sent
};

// A failure of the mail server. mensagem() is a whole sentence; causa() is the
// reason alone, in Portuguese with the technical text after it in brackets,
// for callers that put their own words before it.
class ErroSmtp : public ErroSistema {
public:
    ErroSmtp(CausaSmtp tipo, QString mensagem, QString causa)
        : ErroSistema(std::move(mensagem))
        , m_tipo(tipo)
        , m_causa(std::move(causa))
    {
    }
    CausaSmtp tipo() const { return m_tipo; }
    const QString &causa() const { return m_causa; }

private:
    CausaSmtp m_tipo;
    QString m_causa;
};

// One SMTP session over libcurl. conecta() opens it (EHLO, STARTTLS and AUTH as
// configured, then NOOP); envia() sends over that same connection, reopening it
// when the server has closed it meanwhile.
//
// Passwords travel only through libcurl's credential options and never appear
// in a URL or in the text of an error.
class SmtpCliente {
public:
    SmtpCliente();
    ~SmtpCliente();
    SmtpCliente(const SmtpCliente &) = delete;
    SmtpCliente &operator=(const SmtpCliente &) = delete;

    // Takes effect on the next conecta(); an open session is closed.
    void configura(const ConfiguracaoSmtp &configuracao);
    const ConfiguracaoSmtp &configuracao() const { return m_configuracao; }

    // False when the server cannot be reached (refused, unknown host, timeout);
    // ultimaFalha() then says why. Throws ErroSmtp when it answers but the
    // session cannot be opened: TLS or certificate failure, no STARTTLS on a
    // secure setting, login refused.
    bool conecta();
    bool conectado() const { return m_conectado; }
    void desconecta();

    // Throws ErroSistema when the message cannot be built, ErroSmtp when the
    // server does not take it. A refused recipient names the address and the
    // server's reply, and nothing is sent to anyone.
    void envia(const MensagemEmail &mensagem);

    // The reason of the last failure (see ErroSmtp::causa), empty after a success.
    const QString &ultimaFalha() const { return m_ultimaFalha; }

private:
    struct Sessao;
    void abreSessao();
    [[noreturn]] void falha(int codigo, const QString &prefixoOutros);
    QString textoErroCurl(int codigo) const;
    ErroSmtp erro(int codigo, const QString &prefixoOutros);

    ConfiguracaoSmtp m_configuracao;
    std::unique_ptr<Sessao> m_sessao;
    bool m_conectado = false;
    QString m_ultimaFalha;
};
