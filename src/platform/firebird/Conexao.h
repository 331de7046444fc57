#pragma once

#include "base/Erro.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <firebird/Interface.h>

// Firebird's own client interface (the OO API of fbclient) for the programs'
// data layer: attachments, transactions built from an explicit parameter
// block, statements prepared once per attachment and typed messages.
namespace Fb {

Firebird::IMaster *mestre();
Firebird::IUtil *util();

// An error of the engine: its own text, as it formats its status, and the
// codes of the status (isc_lock_timeout, isc_update_conflict, ...).
class Erro : public ErroSistema {
public:
    Erro(QString texto, std::vector<intptr_t> codigos)
        : ErroSistema(std::move(texto))
        , m_codigos(std::move(codigos))
    {
    }
    const std::vector<intptr_t> &codigos() const { return m_codigos; }
    bool tem(intptr_t codigo) const;

private:
    std::vector<intptr_t> m_codigos;
};

// Wraps a status for the interface's calls: an error throws Fb::Erro.
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    static void checkException(Status *status);
};

// The error of a status, as thrown.
Erro erroDe(Firebird::IStatus *status);

// Whether an error means a row stays locked by another connection: a lock
// timeout (or no wait), an update conflict or a deadlock.
bool conflitoDeRegistro(const Erro &erro);
bool tempoBloqueioEsgotado(const Erro &erro);

enum class TipoTransacao {
    // Flows that write: read committed, record versions, waits on a lock up to
    // the lock timeout.
    Fluxo,
    // Reads: read-only read committed; in Firebird 3 such a transaction is
    // pre-committed and holds back no garbage collection.
    Leitura,
    // Snapshot, waits on a lock up to the lock timeout: one consistent view.
    Instantaneo,
    // Read-only snapshot: a long read that sees one moment (a bulk copy).
    LeituraInstantanea,
};

// The transaction parameter block of a kind; segundosBloqueio > 0 bounds a
// wait on a lock, 0 waits as long as the other side holds it, < 0 does not
// wait at all.
std::vector<unsigned char> blocoTransacao(TipoTransacao tipo, int segundosBloqueio);

class Conexao;

// A transaction of an attachment. Ends rolled back unless confirmed.
class Transacao {
public:
    Transacao() = default;
    Transacao(Conexao &conexao, TipoTransacao tipo, int segundosBloqueio);
    ~Transacao();
    Transacao(Transacao &&outra) noexcept;
    Transacao &operator=(Transacao &&outra) noexcept;
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    bool ativa() const { return m_transacao != nullptr; }
    TipoTransacao tipo() const { return m_tipo; }
    int segundosBloqueio() const { return m_segundosBloqueio; }
    Firebird::ITransaction *interface() const { return m_transacao; }

    // Commits; when the commit fails (a trigger on commit, a lost server) the
    // transaction is rolled back and the engine's error thrown: nothing of it
    // stays open either way.
    void confirma();
    // Rolls back; never throws.
    void desfaz() noexcept;

private:
    Firebird::ITransaction *m_transacao = nullptr;
    TipoTransacao m_tipo = TipoTransacao::Leitura;
    int m_segundosBloqueio = 0;
};

// Firebird 3 reports a wait for a row that ran out of time as an update
// conflict, the same as a wait that ended because the holder committed. A
// conflict met after waiting about the whole lock timeout is taken for the
// timeout: the error then also carries isc_lock_timeout.
Erro comTempoEsgotado(const Erro &erro, const Transacao &transacao, qint64 milissegundosEsperados);

// Where and as whom to attach.
struct Acesso {
    QString localizacao; // a file (embedded) or "host:path", "host/port:path"
    QString usuario;
    QString senha;
    int segundosConexao = 0; // bound of the connect to a server, 0 the library's own
};

// One parameter or column of a message, as the metadata describes it.
struct Campo {
    QString nome;      // the column's alias (upper case as the engine keeps it)
    unsigned tipo = 0; // SQL_... without the nullable bit
    int subtipo = 0;
    int escala = 0;
    unsigned comprimento = 0;
    unsigned conjunto = 0; // character set id
    unsigned deslocamento = 0;
    unsigned deslocamentoNulo = 0;
};

std::vector<Campo> camposDe(Firebird::IMessageMetadata *metadados);

// A statement prepared on the attachment, with its metadata. Handed out by
// the attachment's cache to one user at a time.
struct Preparado {
    QString sql;
    Firebird::IStatement *comando = nullptr;
    Firebird::IMessageMetadata *entrada = nullptr;
    Firebird::IMessageMetadata *saida = nullptr;
    unsigned tipo = 0;   // isc_info_sql_stmt_...
    bool cursor = false; // returns its rows through a cursor
    std::vector<Campo> camposEntrada;
    std::vector<Campo> camposSaida;
    unsigned tamanhoEntrada = 0;
    unsigned tamanhoSaida = 0;
    bool emUso = false;
    bool descartado = false; // out of the cache: freed when given back

    void libera() noexcept;
    ~Preparado() { libera(); }
};

// One attachment with its cache of prepared statements. Used from one thread;
// cancela() may be called from any.
class Conexao {
public:
    Conexao() = default;
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // Attaches (closing a previous attachment first). Throws Fb::Erro.
    void abre(const Acesso &acesso);
    // Creates the database (UTF8, dialect 3) and stays attached to it.
    void cria(const Acesso &acesso, int tamanhoPagina = 16384);
    // Drops the database (nothing else may be attached); detached after.
    void apaga();
    // Detaches; transactions still open are rolled back. Never throws.
    void fecha() noexcept;
    bool aberta() const { return m_anexo != nullptr; }
    const Acesso &acesso() const { return m_acesso; }
    Firebird::IAttachment *interface() const { return m_anexo; }

    // A prepared statement for the text (already in the engine's "?" form),
    // prepared on the first use and reused after; when the same text is in
    // use (a cursor still open) another handle is prepared beside it.
    // It is prepared in the transaction given (which sees what that
    // transaction changed in the schema), else in a read-only one of the
    // attachment's own.
    std::shared_ptr<Preparado> empresta(const QString &sql, Firebird::ITransaction *transacao = nullptr);
    void devolve(const std::shared_ptr<Preparado> &preparado) noexcept;
    // Frees every prepared statement not in use and drops the others from
    // the cache (after a change of the schema).
    void limpaPreparados() noexcept;
    // How many statements this attachment prepared so far.
    int preparos() const { return m_preparos; }

    // Ends the statement running on the attachment right now (from another
    // thread): fb_cancel_abort, the one that also wakes a client waiting on a
    // server that stopped answering. The attachment is gone afterwards.
    void cancela() noexcept;
    // The attachment's id (MON$ATTACHMENT_ID) and the database's next
    // transaction number, asked of the attachment without a transaction.
    qint64 identificador();
    qint64 proximaTransacao();

    // Increases on every attach: what was made on an earlier one is gone.
    quint64 geracao() const { return m_geracao; }

private:
    void anexa(const Acesso &acesso, bool cria, int tamanhoPagina);
    qint64 informacao(unsigned char item);

    Acesso m_acesso;
    Firebird::IAttachment *m_anexo = nullptr;
    std::mutex m_travaAnexo; // guards m_anexo against cancela()
    QHash<QString, QList<std::shared_ptr<Preparado>>> m_preparados;
    Firebird::ITransaction *m_transacaoPreparo = nullptr;
    int m_preparos = 0;
    quint64 m_geracao = 0;
};

} // namespace Fb
