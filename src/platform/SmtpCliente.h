#pragma once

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

    // False when the server cannot be reached (refused, unknown host, timeout).
    // Throws ErroSistema when it answers but the session cannot be opened:
    // TLS or certificate failure, no STARTTLS on a secure setting, login refused.
    bool conecta();
    bool conectado() const { return m_conectado; }
    void desconecta();

    // Throws ErroSistema when the message cannot be built or delivered.
    void envia(const MensagemEmail &mensagem);

private:
    struct Sessao;
    void abreSessao();
    [[noreturn]] void falha(int codigo, const QString &prefixoOutros);
    QString textoErroCurl(int codigo) const;

    ConfiguracaoSmtp m_configuracao;
    std::unique_ptr<Sessao> m_sessao;
    bool m_conectado = false;
};
