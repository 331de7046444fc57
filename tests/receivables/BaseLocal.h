#pragma once

#include "support/AmbienteTeste.h"

#include "common/Mensagens.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Lets a QString follow an assertion as its note.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

namespace Mensagens {
inline void PrintTo(const Registro &r, std::ostream *os)
{
    *os << nomeTipo(r.tipo).toStdString() << ": " << r.texto.toStdString();
}
} // namespace Mensagens

// A delivered local file opened through the globals, with empty customer,
// carrier and title tables to fill per test.
class BaseLocal {
public:
    BaseLocal();
    ~BaseLocal();
    void executa(const QString &sql, const QVariantMap &params = {});
    QVariant valor(const QString &sql, const QVariantMap &params = {});
    // Every column of the rows, in key order, for before/after comparisons.
    QList<QVariantMap> linhas(const QString &sql);
    void insere(const QString &tabela, const QVariantMap &valores);
    void limpa();
    // The database's current_timestamp.
    QDateTime agora();

private:
    AmbienteTeste::Pasta m_pasta;
};
