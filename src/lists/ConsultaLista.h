#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// A list's statement: its lines (the ORDER BY always the last one, so a title
// click can replace it) and the values bound to its named parameters.
struct ConsultaLista {
    QStringList linhas;
    QList<QPair<QString, QVariant>> parametros; // names without the colon

    QString texto() const { return linhas.join(QLatin1Char('\n')); }
};

// LIKE patterns for a typed text. The plain helpers keep "%" and "_" as the
// wildcards users may type on purpose; the "Literal" ones escape them with
// '\' (compare with ESCAPE '\'), so that they match only themselves.
namespace PadraoLike {
QString contem(const QString &texto);
QString comecaCom(const QString &texto);
QString contemLiteral(const QString &texto);
QString comecaComLiteral(const QString &texto);
} // namespace PadraoLike

// Builds a statement from filters: every value travels as a bound parameter
// (named F1, F2, ...); the expressions passed in are the program's own text,
// never something typed.
//
//   MontaConsulta m({"SELECT c.CODIGO, c.NOME", "  FROM CLIENTES c", " WHERE c.ATIVO = 'S'"});
//   if (!nome.isEmpty())
//       m.contem("UPPER(c.NOME)", nome.toUpper());
//   m.faixa("c.LIMITE", minimo, maximo);
//   ConsultaLista consulta = m.termina(" ORDER BY c.NOME");
class MontaConsulta {
public:
    // How a LIKE pattern treats a typed "%" or "_".
    enum class Curinga { Mantem, Literal };

    // The statement up to and including its WHERE line: every condition is
    // added as "   AND ...".
    explicit MontaConsulta(QStringList inicio);
    // Goes on from a finished statement: its ORDER BY line (the last) is
    // dropped, its bound values are kept, and conditions follow its last line,
    // so that line must belong to the WHERE clause.
    static MontaConsulta continua(const ConsultaLista &consulta);

    // Binds the value and gives its parameter's name (without the colon).
    QString parametro(const QVariant &valor);
    // Adds a condition of the program's own text.
    void condicao(const QString &texto);

    // The condition text "expressao LIKE <pattern>" for a pattern bound
    // here, for callers that join several of them with OR.
    QString like(const QString &expressao, const QString &padrao, Curinga curinga = Curinga::Mantem);

    // expressao contains / starts with the text (nothing added for an empty text).
    void contem(const QString &expressao, const QString &texto, Curinga curinga = Curinga::Mantem);
    void comecaCom(const QString &expressao, const QString &texto, Curinga curinga = Curinga::Mantem);
    void igual(const QString &expressao, const QVariant &valor);
    // de <= expressao <= ate; either end may be invalid (left open); nothing
    // added when both are.
    void faixa(const QString &expressao, const QVariant &de, const QVariant &ate);
    // A TIMESTAMP column within whole days: from de's start to before the day
    // after ate. Either end may be invalid (left open).
    void dias(const QString &expressao, const QDate &de, const QDate &ate);

    // The statement with its ORDER BY line last.
    ConsultaLista termina(const QString &linhaOrdem) const;

private:
    ConsultaLista m_consulta;
    int m_proximo = 0;
};
