/*
 * Keeps the text of a run and a few rules about its figures. A status opens a line, additions
 * extend it, and the next status or fecha() moves it to the list and hands it to the callback;
 * messages and questions go to a record of their own.
 */
#include "sync/Sincronizacao.h"

#include "common/Globais.h"

#include <QDate>

#include <cmath>

void SaidaSincronizacao::falha(TipoMensagem tipo, const QString &texto)
{
    mensagem(tipo, texto);
    suporte();
}

void SaidaSincronizacao::suporte()
{
    mensagem(TipoMensagem::Informacao, Mensagens::kSuporteSemPonto);
}

void SaidaTexto::status(const QString &texto)
{
    fecha();
    m_atual = texto;
    m_temAtual = true;
}

void SaidaTexto::acrescenta(const QString &texto)
{
    m_atual += texto;
    m_temAtual = true;
}

void SaidaTexto::fecha()
{
    if (!m_temAtual)
        return;
    m_linhas.append(m_atual);
    // The callback gets a line only here, so the last line of a run needs an explicit fecha().
    if (aoFecharLinha)
        aoFecharLinha(m_atual);
    m_atual.clear();
    m_temAtual = false;
}

QStringList SaidaTexto::linhas() const
{
    QStringList todas = m_linhas;
    if (m_temAtual)
        todas.append(m_atual);
    return todas;
}

void SaidaTexto::mensagem(TipoMensagem tipo, const QString &texto)
{
    m_mensagens.append({tipo, texto});
}

bool SaidaTexto::confirma(const QString &texto)
{
    m_mensagens.append({TipoMensagem::Confirmacao, texto});
    return m_respostas.isEmpty() ? false : m_respostas.takeFirst();
}

QStringList SaidaTexto::textosMensagens() const
{
    QStringList textos;
    for (const auto &m : m_mensagens)
        textos.append(m.texto);
    return textos;
}

RegrasDistribuidor ContextoSincronizacao::regras() const
{
    return RegrasDistribuidor::de(globais->xEmpresaNome, globais->xSiglaEmpresa);
}

QStringList colunasMeses(const QDate &dataRun)
{
    QStringList colunas;
    int mes = dataRun.month();
    for (int i = 0; i < 3; ++i) {
        // January wraps to December: a February run gives PR_MES01, PR_MES12 and PR_MES11.
        mes = mes == 1 ? 12 : mes - 1;
        colunas.append(QStringLiteral("PR_MES%1").arg(mes, 2, 10, QLatin1Char('0')));
    }
    return colunas;
}

bool disponivel(double estoque, double mes1, double mes2, double mes3)
{
    // Whole quantities, as the monthly figures are kept by the back office.
    const double soma = std::trunc(mes1) + std::trunc(mes2) + std::trunc(mes3);
    // Sales of 30, 25.9 and 10 sum to 65, a limit of about 2.17: a stock of 2.9 counts as 2 and
    // fails, 3 passes.
    const double limite = soma / 3 * 0.1;
    const double qtde = std::trunc(estoque);
    // Without sales the limit is 0, and only the second test refuses an empty stock.
    return qtde >= limite && qtde > 0;
}

int inteiroDeTexto(const QString &texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? valor : 0;
}

QString codigoComMascara(qint64 codigo, const QString &mascara)
{
    // Only the mask's length counts: 7 with "000" gives "007", while 1234 stays whole.
    return QString::number(codigo).rightJustified(mascara.size(), QLatin1Char('0'));
}
