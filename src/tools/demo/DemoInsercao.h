#pragma once

#include "common/Banco.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace DemoDistribuidor {

using Valores = QList<QPair<QString, QVariant>>;

QVariant textoNulo();
QVariant dataHoraNula();

// One prepared INSERT per table. The first row names the columns; every
// later row gives the same columns and only the values change, so the
// statement stays prepared.
class Insercao {
public:
    Insercao(const QString &conexao, const QString &tabela);

    void grava(const Valores &valores);

    int linhas() const { return m_linhas; }
    const QString &tabela() const { return m_tabela; }

private:
    Banco::Consulta m_consulta;
    QString m_tabela;
    int m_linhas = 0;
};

} // namespace DemoDistribuidor
