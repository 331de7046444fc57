#include "catalogue/FiltroProdutos.h"

#include "base/Erro.h"

#include <QHash>
#include <QRegularExpression>

namespace MontaConsultaProdutos {

namespace {

const QString kLinhaOrdemPadrao = QStringLiteral(" ORDER BY p.DESCRICAO");

// Text patterns are bound as parameters; the cast gives the parameter room for
// a pattern longer than the column it is compared with.
QString padrao(const QString &parametro)
{
    return QStringLiteral("CAST(:%1 AS VARCHAR(420)) ESCAPE '\\'").arg(parametro);
}

QString escapa(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            r.append(QLatin1Char('\\'));
        r.append(c);
    }
    return r;
}

class Montador {
public:
    ConsultaProdutos c;
    int n = 0;

    QString novo(const QVariant &valor)
    {
        const QString nome = QStringLiteral("F%1").arg(++n);
        c.parametros.append({nome, valor});
        return nome;
    }
    void condicao(const QString &texto) { c.linhas.append(QStringLiteral("   AND ") + texto); }
};

} // namespace

QStringList colunas()
{
    return {
        QStringLiteral(
            "SELECT p.PRODUTO, p.COD_PRODUTO, p.DESCRICAO, p.PRECO, p.PROMOCAO, p.EMBALAGEM, p.PR_SIMILAR,"),
        QStringLiteral("       p.NOME_IMAGEM, p.DESCRICAO2, p.APLICACAO, p.COD_ORIGINAL, p.ESTOQUE,"),
        QStringLiteral(
            "       p.DESCONTO01, p.DESCONTO02, p.DESCONTO03, p.DESCONTO04, p.DESCONTO05, p.DESCONTO06,"),
        QStringLiteral("       p.DESCONTO07, p.PAGINA_CATALOGO, p.COD_PRODUTO_FOR, p.RAZAO_FOR, p.UNIDADE,"),
        QStringLiteral("       p.DESCONTO_MAX01, p.DESCONTO_MAX02, p.DESCONTO_MAX03, p.DESCONTO_MAX04,"),
        QStringLiteral("       p.DESCONTO_MAX05, p.DESCONTO_MAX06, p.DESCONTO_MAX07, p.DESCONTO_AVISTA,"),
        QStringLiteral(
            "       p.STATUS, p.LIBERADO, g.DESCRICAO AS DESCRICAOGRUPO, p.CADASTRO, p.MONTADORA, p.ESTCON"),
        QStringLiteral("  FROM PRODUTOS p"),
        QStringLiteral("  LEFT JOIN GRUPOS g ON g.GRUPO = p.GRUPO"),
    };
}

QString contem(const QString &texto)
{
    return QLatin1Char('%') + escapa(texto) + QLatin1Char('%');
}

QString comecaCom(const QString &texto)
{
    return escapa(texto) + QLatin1Char('%');
}

std::optional<QDate> dataDigitada(const QString &texto)
{
    static const QRegularExpression naoDigito(QStringLiteral("[^0-9]"));
    QString digitos = texto;
    digitos.remove(naoDigito);
    if (digitos.isEmpty())
        return std::nullopt;
    if (digitos.size() != 8)
        return QDate();
    return QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
}

ConsultaProdutos monta(const FiltroProdutos &f, const QString &ordem)
{
    // The filter fields hold upper case while the catalogue keeps the
    // supplier's own spelling: texts are compared in upper case on both sides.
    Montador m;
    m.c.linhas = colunas();
    m.c.linhas.append(QStringLiteral(" WHERE p.COD_PRODUTO IS NOT NULL AND p.LIBERADO = 'S'"));

    const QString codigo = f.codigo.left(100).toUpper();
    if (!codigo.contains(QLatin1Char(' '))) {
        const QString t = codigo.trimmed();
        if (!t.isEmpty()) {
            const QString inicio = m.novo(comecaCom(t));
            const QString meio = m.novo(contem(t));
            m.condicao(QStringLiteral("(UPPER(p.COD_PRODUTO) LIKE %1 OR UPPER(p.DESCRICAO) LIKE %2 OR "
                                      "UPPER(p.DESCRICAO2) LIKE %2")
                           .arg(padrao(inicio), padrao(meio)) +
                       QStringLiteral(" OR UPPER(p.INFOCOMPLEMENTAR) LIKE %1 OR UPPER(p.APLICACAO) LIKE %1)")
                           .arg(padrao(meio)));
        }
    } else {
        // Every word must occur in one of the columns; the code matches anywhere.
        const QStringList palavras = (codigo + QLatin1Char(' ')).split(QLatin1Char(' '));
        for (int i = 0; i + 1 < palavras.size(); ++i) {
            const QString w = palavras.at(i).trimmed();
            const QString p = padrao(m.novo(contem(w)));
            m.condicao(QStringLiteral("(UPPER(p.COD_PRODUTO) LIKE %1 OR UPPER(p.DESCRICAO) LIKE %1 OR "
                                      "UPPER(p.DESCRICAO2) LIKE %1"
                                      " OR UPPER(p.INFOCOMPLEMENTAR) LIKE %1 OR UPPER(p.APLICACAO) LIKE %1)")
                           .arg(p));
        }
    }

    if (const QString t = f.numOriginal.trimmed().toUpper(); !t.isEmpty())
        m.condicao(QStringLiteral("UPPER(p.COD_ORIGINAL) LIKE ") + padrao(m.novo(contem(t))));

    const auto inicial = dataDigitada(f.lancamentoInicial);
    const auto final_ = dataDigitada(f.lancamentoFinal);
    for (const auto &[data, texto] :
         {std::pair{inicial, f.lancamentoInicial}, std::pair{final_, f.lancamentoFinal}})
        if (data && !data->isValid())
            throw ErroSistema(QStringLiteral("Data de lançamento inválida: %1").arg(texto.trimmed()));
    if (inicial || final_) {
        // Whole days: from the first day's start to before the day after the last.
        const QDate de = inicial ? *inicial : *final_;
        const QDate ate = (inicial && final_) ? *final_ : de;
        if (ate < de)
            throw ErroSistema(QStringLiteral("A data final de lançamento é anterior à inicial."));
        const QString pDe = m.novo(QDateTime(de, QTime(0, 0)));
        const QString pAte = m.novo(QDateTime(ate.addDays(1), QTime(0, 0)));
        m.condicao(QStringLiteral("p.CADASTRO >= :%1 AND p.CADASTRO < :%2").arg(pDe, pAte));
    }

    if (const QString t = f.grupo.trimmed().toUpper(); !t.isEmpty())
        m.condicao(QStringLiteral("UPPER(g.DESCRICAO) LIKE ") + padrao(m.novo(contem(t))));
    if (f.lancamento)
        m.condicao(QStringLiteral("p.STATUS = 'L'"));
    if (f.promocao)
        m.condicao(QStringLiteral("p.PROMOCAO > 0"));
    if (f.catalogo)
        m.condicao(QStringLiteral("p.PAGINA_CATALOGO > '0'"));
    if (f.disponivel)
        m.condicao(QStringLiteral("p.ESTOQUE > 0"));
    // A product of the ordinary line has no status at all: it must stay listed.
    if (f.ignorarForaLinha)
        m.condicao(QStringLiteral("COALESCE(p.STATUS, '') <> 'F'"));
    if (!f.razaoFor.trimmed().isEmpty())
        m.condicao(QStringLiteral("UPPER(p.RAZAO_FOR) LIKE ") + padrao(m.novo(contem(f.razaoFor.toUpper()))));
    if (const QString t = f.codProdutoFor.trimmed().toUpper(); !t.isEmpty())
        m.condicao(QStringLiteral("p.COD_PRODUTO IN (SELECT pf.COD_PRODUTO FROM PRODUTOS_FOR pf"
                                  " WHERE UPPER(pf.COD_PRODUTO_FOR) LIKE ") +
                   padrao(m.novo(contem(t))) + QLatin1Char(')'));

    m.c.linhas.append(ordem.isEmpty() ? kLinhaOrdemPadrao : ordem);
    return m.c;
}

QString linhaOrdem(const QString &campo, bool descendente)
{
    // The grid's calculated columns sort by what they are made from.
    static const QHash<QString, QString> permitidas = {
        {"COD_PRODUTO", "p.COD_PRODUTO"},   {"EMBALAGEM", "p.EMBALAGEM"},
        {"UNIDADE", "p.UNIDADE"},           {"PRECO", "p.PRECO"},
        {"PRECOLIQUIDOGRID", "p.PRECO"},    {"PRECOCLIENTE", "p.PRECO"},
        {"PROMOCAO", "p.PROMOCAO"},         {"DISPONIVELGRID", "p.ESTOQUE"},
        {"CADASTRO", "p.CADASTRO"},         {"DESCRICAO", "p.DESCRICAO"},
        {"MONTADORA", "p.MONTADORA"},       {"DESCRICAO2", "p.DESCRICAO2"},
        {"APLICACAO", "p.APLICACAO"},       {"DESCRICAOGRUPO", "g.DESCRICAO"},
        {"COD_ORIGINAL", "p.COD_ORIGINAL"}, {"COD_PRODUTO_FOR", "p.COD_PRODUTO_FOR"},
        {"RAZAO_FOR", "p.RAZAO_FOR"},       {"PAGINA_CATALOGO", "p.PAGINA_CATALOGO"},
    };
    const QString expr = permitidas.value(campo.toUpper(), QStringLiteral("p.DESCRICAO"));
    return QStringLiteral(" ORDER BY ") + expr + (descendente ? QStringLiteral(" DESC") : QString());
}

ConsultaProdutos similares(const QString &prSimilar)
{
    ConsultaProdutos c;
    c.linhas = colunas();
    c.linhas.append(QStringLiteral(" WHERE p.LIBERADO = 'S' AND p.PR_SIMILAR = :PR_Similar"
                                   " AND p.PR_SIMILAR <> p.COD_PRODUTO AND p.PR_SIMILAR <> ''"));
    c.linhas.append(kLinhaOrdemPadrao);
    c.parametros.append({QStringLiteral("PR_Similar"), prSimilar});
    return c;
}

} // namespace MontaConsultaProdutos
