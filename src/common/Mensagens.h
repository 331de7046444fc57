#pragma once

#include <QList>
#include <QString>

// Every box the user sees goes through here. Tests install a Gravador, which
// records each (type, text) and answers confirmations from a script; command-line
// runs switch to the non-interactive mode, which prints "TYPE: text" on stderr.
namespace Mensagens {

enum class Tipo { Informacao, Aviso, Erro, Confirmacao };

struct Registro {
    Tipo tipo;
    QString texto;
    bool operator==(const Registro &) const = default;
};

void informacao(const QString &texto);
void aviso(const QString &texto);
void erro(const QString &texto);
// Yes/No question; true for Yes.
bool confirmacao(const QString &texto);

// The closing line of every reported failure.
inline const QString kSuporte = QStringLiteral("Entre em contato com o nosso suporte.");
// The same line as the login, the synchronisation, the price gate and the
// launcher write it: without the full stop.
inline const QString kSuporteSemPonto = QStringLiteral("Entre em contato com o nosso suporte");
// A failure: its own message of the given type, then the support line (information).
void falha(Tipo tipo, const QString &texto);

// Prints instead of showing: "INFORMACAO: ", "AVISO: ", "ERRO: ", "CONFIRMACAO: "
// on standard error; every confirmation is answered No.
void defineModoNaoInterativo(bool ativo);
bool modoNaoInterativo();

// The word printed before a message in the non-interactive mode.
QString nomeTipo(Tipo tipo);

// Records instead of showing while it lives. Confirmations take the scripted
// answers in order and then the default answer.
class Gravador {
public:
    Gravador();
    ~Gravador();
    Gravador(const Gravador &) = delete;
    Gravador &operator=(const Gravador &) = delete;

    void responde(bool resposta) { m_respostas.append(resposta); }
    void defineRespostaPadrao(bool resposta) { m_respostaPadrao = resposta; }

    const QList<Registro> &registros() const { return m_registros; }
    QStringList textos() const;
    void limpa() { m_registros.clear(); }

private:
    friend bool registra(Tipo, const QString &, bool *);
    QList<Registro> m_registros;
    QList<bool> m_respostas;
    bool m_respostaPadrao = false;
    Gravador *m_anterior = nullptr;
};

} // namespace Mensagens
