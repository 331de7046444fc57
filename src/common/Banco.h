#pragma once

#include "platform/firebird/Comando.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>

// Database helpers shared by every flow: the programs' Firebird connections
// by name, a work query whose statement is written as lines, and a transaction
// that knows whether it is active. Every value is bound with its own type; a
// date passed as text is refused instead of being stored as another date.
//
// Each connection holds one attachment and, beside the flows' transaction,
// one long-lived read-only read-committed transaction: a statement that only
// reads runs there when no flow is active, so reads move no transaction
// number and write nothing to the file. A statement that writes outside a
// flow runs in a transaction of its own, committed at once.
namespace Banco {

inline const QString kConexaoLocal = QStringLiteral("dbQuillmar");
inline const QString kConexaoServidor = QStringLiteral("dbServer");

// Registers (or re-points) a connection. A location "host:path" goes to a
// server; a plain path opens the file embedded. The connection is not opened.
void configuraConexao(const QString &nome, const QString &localizacao, const QString &usuario,
                      const QString &senha);
// Re-points an existing connection at another location, closing it first.
void mudaLocalizacao(const QString &nome, const QString &localizacao);
// Opens the connection; throws ErroSistema with the engine's text on failure.
void abre(const QString &nome);
// Closes the connection (its transactions rolled back) and forgets it.
void removeConexao(const QString &nome);
bool conexaoAberta(const QString &nome);
QString localizacao(const QString &nome);
// Where and as whom the connection attaches (for a connection of one's own
// to the same database, e.g. a reading thread).
Fb::Acesso acesso(const QString &nome);
// The connection's attachment (opened when closed).
Fb::Conexao &conexaoFb(const QString &nome);

// How long a flow waits for a row another connection holds, in seconds
// (setting [Banco] EsperaBloqueio). A bound of EsperaLimitada in force and
// shorter wins.
void defineEsperaBloqueio(int segundos);
int esperaBloqueio();

// Typed reading of a value that may be NULL or empty: NULL and empty count as 0,
// a NULL date as the oldest possible date.
int comoInteiro(const QVariant &valor);
qint64 comoInteiroLongo(const QVariant &valor);
double comoNumero(const QVariant &valor);
QString comoTexto(const QVariant &valor);
QDateTime comoDataHora(const QVariant &valor);
QDate comoData(const QVariant &valor);
// Binary blobs (sub-type 0) come back as bytes holding UTF-8 text.
QString comoTextoBlob(const QVariant &valor);

// The oldest date-time the programs use for "never".
QDateTime dataHoraMinima();

// A work query: its statement is a list of lines, its values bound parameters.
// Errors throw ErroSistema with the engine's text. After abre() the query stands
// on its first row; eof() says when the rows are over.
class Consulta {
public:
    explicit Consulta(const QString &conexao);
    ~Consulta();
    Consulta(const Consulta &) = delete;
    Consulta &operator=(const Consulta &) = delete;

    QString conexao() const { return m_conexao; }

    // Closes and replaces the statement.
    void sql(const QStringList &linhas);
    void adicionaLinha(const QString &linha);
    void limpaSql();
    QString textoSql() const { return m_linhas.join(QLatin1Char('\n')); }

    // Binds a parameter by name (without the colon). Null values of a type are
    // bound as NULL of that type.
    void param(const QString &nome, const QVariant &valor);

    void abre();
    void executa();
    void fecha();

    bool ativa() const { return m_ativa; }
    bool eof() const { return !m_ativa || !m_temLinha; }
    bool vazia() const { return eof() && !m_leuAlguma; }
    void proximo();
    // Rows changed by the last executa().
    int linhasAfetadas() const { return m_linhasAfetadas; }

    QVariant campo(const QString &nome) const;
    bool campoNulo(const QString &nome) const;
    int inteiro(const QString &nome) const { return comoInteiro(campo(nome)); }
    qint64 inteiroLongo(const QString &nome) const { return comoInteiroLongo(campo(nome)); }
    double numero(const QString &nome) const { return comoNumero(campo(nome)); }
    QString texto(const QString &nome) const { return comoTexto(campo(nome)); }
    QDateTime dataHora(const QString &nome) const { return comoDataHora(campo(nome)); }
    QDate data(const QString &nome) const { return comoData(campo(nome)); }
    QString textoBlob(const QString &nome) const { return comoTextoBlob(campo(nome)); }

    // For loops over many rows: the position of a column of the open result,
    // looked up once (throws when there is no such column), then its value on
    // the current row.
    int coluna(const QString &nome) const;
    QVariant valor(int coluna) const;
    // The columns of the open result, in order, as the engine names them.
    QStringList nomesColunas() const;
    // The statement under this query (typed reads of the current row).
    Fb::Comando &comando() const;

private:
    void prepara();
    void roda(bool abreLinhas);

    QString m_conexao;
    QStringList m_linhas;
    QList<QPair<QString, QVariant>> m_params;
    std::unique_ptr<Fb::Comando> m_comando;
    // A statement that wrote outside a flow, committed once its row was read.
    std::optional<Fb::Transacao> m_propria;
    int m_linhasAfetadas = -1;
    bool m_ativa = false;
    bool m_temLinha = false;
    bool m_leuAlguma = false;
    QHash<QString, int> m_indices;
};

// A statement with positional parameters ("?"), for the loops that copy a
// catalogue: nothing is looked up by name per row. Like Consulta it runs in
// the flow's transaction when one is active; errors throw ErroSistema.
class Comando {
public:
    Comando(const QString &conexao, const QString &sql);
    ~Comando();
    Comando(const Comando &) = delete;
    Comando &operator=(const Comando &) = delete;

    // Value of the parameter at posicao (0 for the first "?"). Values stay
    // bound until replaced.
    void liga(int posicao, const QVariant &valor);
    // The statement on the connection's attachment, for its typed binds
    // (Fb::Comando::ligaTexto, ...) in a loop that runs it row after row.
    Fb::Comando &comando();
    void executa();
    // Rows changed by the last executa() (INSERT, UPDATE or DELETE).
    int linhasAfetadas();

private:
    QString m_conexao;
    QString m_sql;
    std::unique_ptr<Fb::Comando> m_comando;
    QVariantList m_valores;
    int m_linhasAfetadas = -1;
};

// The flow transaction of a connection: read committed, record versions,
// waiting on a locked row up to esperaBloqueio(). One per connection: every
// Transacao of the same connection sees the same state, and inicia() starts
// one only when none is active.
class Transacao {
public:
    explicit Transacao(const QString &conexao)
        : m_conexao(conexao)
    {
    }

    bool ativa() const;
    void inicia();   // throws ErroSistema when the engine refuses
    void confirma(); // commits when active; throws on failure (then no longer active)
    void desfaz();   // rolls back when active; never throws

    // The connection was closed or re-opened: whatever ran there is gone.
    void esquece();

private:
    QString m_conexao;
};

// What work inside TransacaoSeNenhuma does when no flow is active: writes
// get a flow transaction of their own; reads run in the connection's
// read-only transaction and start nothing.
enum class Intencao { Escrita, Leitura };

// Work that runs in the caller's transaction when one is active on the
// connection, else in one of its own: confirma() commits only an own one, and
// an own one not committed is rolled back when this ends (an exception, or
// reads that wrote nothing). The caller's transaction is left to the caller.
class TransacaoSeNenhuma {
public:
    explicit TransacaoSeNenhuma(const QString &conexao,
                                Intencao intencao = Intencao::Escrita); // throws when the engine refuses
    ~TransacaoSeNenhuma();
    TransacaoSeNenhuma(const TransacaoSeNenhuma &) = delete;
    TransacaoSeNenhuma &operator=(const TransacaoSeNenhuma &) = delete;

    bool propria() const { return m_propria; }
    void confirma();

private:
    Transacao m_transacao;
    bool m_propria = false;
};

// Whether a flow transaction is active on the connection.
bool transacaoAtiva(const QString &conexao);

// A flow that wrote to both databases: local first, then the server. If the
// local commit fails, both are rolled back.
void confirmaLocalServidor(Transacao &local, Transacao &servidor);
void desfazAmbas(Transacao &local, Transacao &servidor);

} // namespace Banco
