#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Relatorios {

// The rows a report runs over, read forward one at a time. A run rewinds the
// source first; a report that prints "n/N" reads it twice (once to count the
// pages), any other once.
class FonteLinhas {
public:
    virtual ~FonteLinhas() = default;

    virtual QStringList campos() const = 0;
    // Back to before the first row (a query is run again).
    virtual void reinicia() = 0;
    // Moves to the next row; false when there is none.
    virtual bool proxima() = 0;
    // Value of the current row's field, by its position in campos().
    virtual QVariant valor(int campo) const = 0;
};

// Rows held in memory: small reports and tests.
class FonteTabela : public FonteLinhas {
public:
    explicit FonteTabela(QStringList campos, QVector<QVector<QVariant>> linhas = {});

    void adiciona(QVector<QVariant> linha) { m_linhas.append(std::move(linha)); }

    QStringList campos() const override { return m_campos; }
    void reinicia() override { m_atual = -1; }
    bool proxima() override;
    QVariant valor(int campo) const override;

    // Rows handed out since construction, passes included.
    qint64 lidas() const { return m_lidas; }

private:
    QStringList m_campos;
    QVector<QVector<QVariant>> m_linhas;
    qsizetype m_atual = -1;
    qint64 m_lidas = 0;
};

} // namespace Relatorios
