#pragma once

#include <QString>
#include <exception>
#include <string>

// An error whose text is meant for the user: flows catch it and show its text
// as it stands, in a box or on the command line.
class ErroSistema : public std::exception {
public:
    explicit ErroSistema(QString mensagem)
        : m_mensagem(std::move(mensagem))
        , m_utf8(m_mensagem.toStdString())
    {
    }

    const QString &mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_mensagem;
    std::string m_utf8;
};
