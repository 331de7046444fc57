/*
 * Writes rows into one table through a parameterised INSERT whose text is built from the column
 * names of the first row.
 */
#include "tools/demo/DemoInsercao.h"

#include <QDateTime>
#include <QStringList>

namespace DemoDistribuidor {

QVariant textoNulo()
{
    // A null that still carries its type, for binding to a text column.
    return QVariant(QMetaType::fromType<QString>());
}

QVariant dataHoraNula()
{
    return QVariant(QMetaType::fromType<QDateTime>());
}

Insercao::Insercao(const QString &conexao, const QString &tabela)
    : m_consulta(conexao)
    , m_tabela(tabela)
{
}

void Insercao::grava(const Valores &valores)
{
    if (m_linhas == 0) {
        QStringList colunas, parametros;
        for (const auto &valor : valores) {
            colunas << valor.first;
            parametros << QLatin1Char(':') + valor.first;
        }
        // Each column name doubles as its parameter name: OP_CODIGO is filled by :OP_CODIGO.
        m_consulta.sql(
            {QStringLiteral("INSERT INTO %1 (%2)").arg(m_tabela, colunas.join(QStringLiteral(", "))),
             QStringLiteral("     VALUES (%1)").arg(parametros.join(QStringLiteral(", ")))});
    }
    for (const auto &valor : valores)
        m_consulta.param(valor.first, valor.second);
    m_consulta.executa();
    ++m_linhas;
}

} // namespace DemoDistribuidor
