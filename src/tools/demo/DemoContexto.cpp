/*
 * Holds what one data run shares: the target connection, the options, the single random sequence
 * and the reference moment that dates are counted from.
 */
#include "tools/demo/DemoContexto.h"

#include <QTime>

namespace DemoDistribuidor {

ContextoDemo::ContextoDemo(const QString &conexao, const OpcoesDemo &opcoes)
    : m_conexao(conexao)
    , m_opcoes(opcoes)
    , m_sorteio(opcoes.semente)
{
    m_referencia = opcoes.referencia.isValid() ? opcoes.referencia : QDateTime::currentDateTime();
    // Drops the milliseconds, so 10:15:30.250 becomes 10:15:30.
    m_referencia.setTime(
        QTime(m_referencia.time().hour(), m_referencia.time().minute(), m_referencia.time().second()));
}

QDateTime ContextoDemo::antes(int segundosMinimos, int segundosMaximos)
{
    // The draw is an age in seconds, so it is negated to go back in time.
    return m_referencia.addSecs(-m_sorteio.entre(segundosMinimos, segundosMaximos));
}

QString ContextoDemo::dominio() const
{
    return m_opcoes.nomeEmpresa.toLower() + QStringLiteral(".com.br");
}

void ContextoDemo::informa(const Insercao &insercao) const
{
    if (m_opcoes.progresso)
        m_opcoes.progresso(insercao.tabela(), insercao.linhas());
}

} // namespace DemoDistribuidor
