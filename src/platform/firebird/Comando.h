#pragma once

#include "platform/firebird/Conexao.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Fb {

// An exact decimal as the engine keeps a scaled NUMERIC/DECIMAL:
// valor x 10^escala (escala <= 0).
struct Decimal {
    qint64 valor = 0;
    int escala = 0;

    double numero() const;
    QString texto() const; // "-12.50"
    // The value of a decimal text ("12.5", "-3", "1e-2") at the scale,
    // halves away from zero; nothing when the text is not a number or the
    // value does not fit.
    static std::optional<Decimal> deTexto(QStringView texto, int escala);
    // A double at the scale, as its 15 significant digits write it.
    static std::optional<Decimal> deNumero(double numero, int escala);
};

// A statement on an attachment: its text may name parameters (":Nome") or
// use "?"; values are bound by the type the statement's metadata gives each
// parameter and columns are read by the type the engine describes. The
// prepared handle comes from the attachment's cache (for a run, or while a
// cursor is open), so a statement run again in later transactions is not
// prepared again.
class Comando {
public:
    Comando(Conexao &conexao, const QString &sql);
    ~Comando();
    Comando(const Comando &) = delete;
    Comando &operator=(const Comando &) = delete;

    const QString &sql() const { return m_sql; }
    // Parameter names in the order of their "?", empty for a "?" of the text.
    const QStringList &nomes() const { return m_nomes; }

    // Values stay bound until replaced. Texts bound to a number must read as
    // one ("12.5"); anything else is refused with a message when run.
    void liga(int posicao, const QVariant &valor);
    // Every position of the name (case-insensitive); false when none.
    bool liga(const QString &nome, const QVariant &valor);

    // The typed path, for a statement run row after row: a value goes
    // straight into the input message when the parameter has its type (a
    // text that fits a VARCHAR, a whole number for an integer without scale,
    // a number for a float or double, a date or date-time for a DATE or
    // TIMESTAMP); any other pair takes liga()'s way, with its conversions,
    // checks and messages. The first typed value prepares the statement
    // (outside any transaction) and the statement then keeps its handle until
    // it ends. Values stay bound until replaced; a change of the schema on the
    // attachment, which prepares the statement again, leaves them NULL.
    void ligaNulo(int posicao);
    void ligaInteiro(int posicao, qint64 valor);
    void ligaNumero(int posicao, double valor);
    // UTF-8 text; a null array is NULL, an empty one an empty text.
    void ligaTexto(int posicao, const QByteArray &utf8);
    // An invalid date or date-time is NULL.
    void ligaData(int posicao, QDate valor);
    void ligaDataHora(int posicao, const QDateTime &valor);

    // Runs a statement that returns no cursor. One that returns a single row
    // (RETURNING, EXECUTE PROCEDURE) leaves that row to read.
    void executa(Transacao &transacao);
    // Runs and opens the rows (a cursor, or the single row of RETURNING):
    // proxima() moves to the first one.
    void abre(Transacao &transacao);
    bool proxima();
    void fecha() noexcept;
    bool aberto() const { return m_cursor != nullptr || m_linhaUnica; }

    // isc_info_sql_stmt_... of the statement (prepares it when needed).
    unsigned tipo();
    bool ehConsulta();
    // Rows changed by the last executa() of an INSERT, UPDATE or DELETE.
    qint64 linhasAfetadas();

    // Columns of the result.
    int colunas();
    QString nomeColuna(int coluna);
    int coluna(const QString &nome); // -1 when none
    const Campo &campo(int coluna);

    // The current row.
    bool nulo(int coluna) const;
    QVariant valor(int coluna);
    qint64 inteiro(int coluna) const;
    Decimal decimal(int coluna) const;
    double numero(int coluna) const;
    QString texto(int coluna);
    QDate data(int coluna) const;
    QTime hora(int coluna) const;
    QDateTime dataHora(int coluna) const;
    QByteArray bytes(int coluna);

private:
    void prepara(Transacao *transacao = nullptr);
    void devolve() noexcept;
    void montaEntrada(Transacao &transacao);
    void escreve(int posicao, const Campo &campo, Transacao &transacao);
    const unsigned char *dado(int coluna) const;
    bool tipado(size_t posicao) const { return posicao < m_tipado.size() && m_tipado[posicao]; }
    // The parameter at posicao for a typed value, or nullptr when there is
    // none; marks the position as bound by the typed path.
    const Campo *campoTipado(int posicao);
    unsigned char *lugar(const Campo &campo, bool nulo);
    // Moves the typed values into a message of another layout.
    void mudaLeiaute(std::vector<Campo> campos, unsigned tamanho);
    QByteArray leBlob(const ISC_QUAD &id);

    Conexao *m_conexao;
    QString m_sql;
    QString m_sqlMotor;
    QStringList m_nomes;
    std::shared_ptr<Preparado> m_preparado;
    bool m_emprestado = false; // m_preparado is this statement's until given back
    quint64 m_geracao = 0;

    QVariantList m_valores;
    std::vector<bool> m_mudou;
    // The parameters as bound: the statement's own, or wider texts.
    Firebird::IMessageMetadata *m_metaEntrada = nullptr;
    std::vector<Campo> m_camposEntrada;
    std::vector<unsigned char> m_entrada;
    std::vector<unsigned char> m_saida;
    // Positions whose value the typed path wrote into m_entrada.
    std::vector<bool> m_tipado;
    bool m_retem = false; // keeps the borrowed handle between runs

    Firebird::IResultSet *m_cursor = nullptr;
    Firebird::ITransaction *m_transacao = nullptr;
    bool m_linhaUnica = false; // a row of RETURNING not read yet
    bool m_temLinha = false;
    qint64 m_afetadas = -1;
};

} // namespace Fb
