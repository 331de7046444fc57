/*
 * Walks rows held in memory with a cursor, which proxima() moves and valor() reads.
 */
#include "platform/report/FonteLinhas.h"

namespace Relatorios {

FonteTabela::FonteTabela(QStringList campos, QVector<QVector<QVariant>> linhas)
    : m_campos(std::move(campos))
    , m_linhas(std::move(linhas))
{
}

bool FonteTabela::proxima()
{
    if (m_atual + 1 >= m_linhas.size()) {
        // Parked past the last row, so valor() gives a null value instead of repeating that row.
        m_atual = m_linhas.size();
        return false;
    }
    ++m_atual;
    ++m_lidas;
    return true;
}

QVariant FonteTabela::valor(int campo) const
{
    if (m_atual < 0 || m_atual >= m_linhas.size())
        return {};
    return m_linhas.at(m_atual).value(campo);
}

} // namespace Relatorios
