#pragma once

#include "tools/demo/DemoDistribuidor.h"
#include "tools/demo/DemoInsercao.h"
#include "tools/demo/DemoSorteio.h"

#include <QDateTime>
#include <QString>

namespace DemoDistribuidor {

// What the parts of one run share: where they write, the options, the one
// sequence of choices (the parts draw from it in a fixed order) and the
// summary they fill.
class ContextoDemo {
public:
    ContextoDemo(const QString &conexao, const OpcoesDemo &opcoes);

    const QString &conexao() const { return m_conexao; }
    const OpcoesDemo &opcoes() const { return m_opcoes; }
    Sorteio &sorteio() { return m_sorteio; }
    // The options' reference moment to the second.
    const QDateTime &referencia() const { return m_referencia; }
    ResumoDemo &resumo() { return m_resumo; }

    // A moment between the two ages before the reference.
    QDateTime antes(int segundosMinimos, int segundosMaximos);
    // "dunavel.com.br": for the distributor's mail addresses and site.
    QString dominio() const;
    // Tells the options' progress callback how far the table is.
    void informa(const Insercao &insercao) const;

private:
    QString m_conexao;
    const OpcoesDemo &m_opcoes;
    Sorteio m_sorteio;
    QDateTime m_referencia;
    ResumoDemo m_resumo;
};

} // namespace DemoDistribuidor
