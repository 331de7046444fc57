#pragma once

#include <utility>

#include "base/Erro.h"
#include "common/Mensagens.h"
#include "common/RegrasDistribuidor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Globais;

// The kind of a message a run reports: information, warning, error or a
// question.
using TipoMensagem = Mensagens::Tipo;

// Where a synchronisation run reports: how far it got (the login dialog shows
// each status in its label, the download windows add a line to their log),
// its messages and its questions. The run only reports; the screen decides
// how the user sees it (a box, a line on standard error, a record in a test).
class SaidaSincronizacao {
public:
    virtual ~SaidaSincronizacao() = default;
    // A new status text (the label is replaced, the log gets a new line).
    virtual void status(const QString &texto) = 0;
    // Appended to the current status (" OK", ".").
    virtual void acrescenta(const QString &texto) = 0;
    // Row counter of the current step; maximo 0 means "unknown".
    virtual void progressoMaximo(int maximo) = 0;
    virtual void progresso(int posicao) = 0;
    // A message for the user, of its type.
    virtual void mensagem(TipoMensagem tipo, const QString &texto) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirma(const QString &texto) = 0;
    // The run has committed: a progress bar is put away before its last word.
    virtual void terminaProgresso() {}

    // A failure: its own message of the given type, then the support line.
    void falha(TipoMensagem tipo, const QString &texto);
    // The support line alone, for a failure without a text of its own.
    void suporte();
};

// A sink that keeps every line and every message, for the unattended runs and
// the tests. Questions take the scripted answers in order, then No.
class SaidaTexto : public SaidaSincronizacao {
public:
    std::function<void(const QString &linha)> aoFecharLinha;
    void status(const QString &texto) override;
    void acrescenta(const QString &texto) override;
    void progressoMaximo(int) override {}
    void progresso(int) override {}
    void mensagem(TipoMensagem tipo, const QString &texto) override;
    bool confirma(const QString &texto) override;

    // Every line so far, the current one included.
    QStringList linhas() const;
    void fecha();

    // Every message and question so far, in order.
    const QList<Mensagens::Registro> &mensagens() const { return m_mensagens; }
    QStringList textosMensagens() const;
    void limpaMensagens() { m_mensagens.clear(); }
    void responde(bool resposta) { m_respostas.append(resposta); }

private:
    QStringList m_linhas;
    QString m_atual;
    bool m_temAtual = false;
    QList<Mensagens::Registro> m_mensagens;
    QList<bool> m_respostas;
};

enum class Fluxo { Inicial, Base, Precos };

// A guarded step failed: the run shows this text, then the support line.
class FalhaGuardada : public ErroSistema {
public:
    using ErroSistema::ErroSistema;
};

// Runs one statement of a step. When the step is guarded, a database error
// becomes the step's own message; an unguarded step lets the error's text
// through.
template <typename F>
void guardado(bool guarda, const QString &mensagem, F &&f)
{
    if (!guarda) {
        f();
        return;
    }
    try {
        f();
    } catch (const FalhaGuardada &) {
        throw;
    } catch (const ErroSistema &) {
        throw FalhaGuardada(mensagem);
    }
}

template <typename F>
void guardado(const QString &mensagem, F &&f)
{
    guardado(true, mensagem, std::forward<F>(f));
}

// What every step of a run shares: the flow, the server's time at the start of
// the run, the newest product change on the server, the local catalogue date as
// read before the transactions began, the globals and the sink.
struct ContextoSincronizacao {
    Fluxo fluxo = Fluxo::Base;
    QDateTime dataServer;
    QDateTime dataServerProdutos;
    QDateTime dataCatalogo;
    Globais *globais = nullptr;
    SaidaSincronizacao *saida = nullptr;

    // The distributor's rules as the globals stand now: the first
    // registration learns the distributor's name halfway through its run.
    RegrasDistribuidor regras() const;
};

// The three calendar months before the month of the run, newest first, as
// the server's monthly sales columns ("PR_MES05", "PR_MES04", "PR_MES03").
QStringList colunasMeses(const QDate &dataRun);

// Whether a product counts as available: its stock covers a tenth of the
// average of the three monthly sales figures, and it has stock at all.
bool disponivel(double estoque, double mes1, double mes2, double mes3);

// Integer read from a text column holding one; 0 for anything else.
int inteiroDeTexto(const QString &texto);

// A code padded with zeros to the length of a mask like "000000".
QString codigoComMascara(qint64 codigo, const QString &mascara);
