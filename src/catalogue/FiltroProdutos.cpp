/*
 * Builds the SQL text and the bound values of the product lists from what the user typed. The main
 * list and the similar one start from the same column list, so one row layout serves both, and
 * monta adds the filter's conditions through MontaConsulta before closing with an ORDER BY line.
 * The price list is not built from the filter: it continues a statement that monta has already
 * given. A bad launch date stops monta with ErroSistema, so no statement comes out of it.
 */
#include "catalogue/FiltroProdutos.h"

#include "base/Erro.h"
#include "catalogue/ModeloProdutos.h"
#include "datastore/TextoBusca.h"
#include "lists/OrdemLista.h"

#include <QRegularExpression>

namespace MontaConsultaProdutos {

namespace {

const QString kOrdemPadrao = QStringLiteral("p.DESCRICAO");

// A typed "%" or "_" keeps its LIKE meaning ("anything", "one character"):
// users rely on it, and the value is bound, so it changes no statement.
constexpr auto kCuringa = MontaConsulta::Curinga::Mantem;

} // namespace

// Ends at the join, so the caller appends its own WHERE next. DESCONTO01 to 07 and DESCONTO_MAX01
// to 07 must each stay in one unbroken run, because ModeloProdutos::preparaCampos refuses any
// other order. The LEFT JOIN keeps products without a group, and the alias keeps the group's
// DESCRICAO apart from the product's.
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
    return PadraoLike::contem(texto);
}

QString comecaCom(const QString &texto)
{
    return PadraoLike::comecaCom(texto);
}

std::optional<QDate> dataDigitada(const QString &texto)
{
    static const QRegularExpression naoDigito(QStringLiteral("[^0-9]"));
    QString digitos = texto;
    // Only digits count: "01/02/2024" becomes 01022024 and gives 1 February 2024, and an untouched
    // "__/__/____" leaves nothing. "1/2/2024" leaves six digits and comes back as an invalid date,
    // not as nullopt, so monta can tell a half-typed date from none.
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
    // supplier's own spelling, accents included: the typed text is compared,
    // without accents and in upper case, with the copies the database keeps
    // of the searched columns in that form.
    QStringList inicio = colunas();
    inicio.append(QStringLiteral(" WHERE p.COD_PRODUTO IS NOT NULL AND p.LIBERADO = 'S'"));
    MontaConsulta m(inicio);

    const QString codigo = TextoBusca::normaliza(f.codigo.left(100));
    // A single word must start the code but may stand anywhere in the other columns: "ABC" finds
    // the code ABC10, and 10ABC only if one of the texts holds ABC. The brackets keep the ORs
    // together as one condition beside the others.
    if (!codigo.contains(QLatin1Char(' '))) {
        const QString t = codigo.trimmed();
        if (!t.isEmpty()) {
            const QString meio = contem(t);
            m.condicao(
                QLatin1Char('(') + m.like(QStringLiteral("UPPER(p.COD_PRODUTO)"), comecaCom(t), kCuringa) +
                QStringLiteral(" OR ") + m.like(QStringLiteral("p.DESCRICAO_BUSCA"), meio, kCuringa) +
                QStringLiteral(" OR ") + m.like(QStringLiteral("p.DESCRICAO2_BUSCA"), meio, kCuringa) +
                QStringLiteral(" OR ") + m.like(QStringLiteral("p.INFOCOMPLEMENTAR_BUSCA"), meio, kCuringa) +
                QStringLiteral(" OR ") + m.like(QStringLiteral("p.APLICACAO_BUSCA"), meio, kCuringa) +
                QLatin1Char(')'));
        }
    } else {
        // Every word must occur in one of the columns; the code matches anywhere.
        const QStringList palavras = (codigo + QLatin1Char(' ')).split(QLatin1Char(' '));
        // The space added above makes the last piece empty, and the loop stops short of it:
        // "FILTRO OLEO" splits into FILTRO, OLEO and an empty piece, and gives two conditions.
        for (int i = 0; i + 1 < palavras.size(); ++i) {
            const QString padrao = contem(palavras.at(i).trimmed());
            QStringList alternativas;
            for (const char *coluna : {"UPPER(p.COD_PRODUTO)", "p.DESCRICAO_BUSCA", "p.DESCRICAO2_BUSCA",
                                       "p.INFOCOMPLEMENTAR_BUSCA", "p.APLICACAO_BUSCA"})
                alternativas.append(m.like(QString::fromLatin1(coluna), padrao, kCuringa));
            m.condicao(QLatin1Char('(') + alternativas.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
        }
    }

    m.contem(QStringLiteral("p.COD_ORIGINAL_BUSCA"), TextoBusca::normaliza(f.numOriginal.trimmed()),
             kCuringa);

    // Both dates are checked before either is used, the initial one first, so the message quotes
    // the first bad text.
    const auto inicial = dataDigitada(f.lancamentoInicial);
    const auto final_ = dataDigitada(f.lancamentoFinal);
    for (const auto &[data, texto] :
         {std::pair{inicial, f.lancamentoInicial}, std::pair{final_, f.lancamentoFinal}})
        if (data && !data->isValid())
            throw ErroSistema(QStringLiteral("Data de lançamento inválida: %1").arg(texto.trimmed()));
    if (inicial || final_) {
        // One date alone is that whole day; two are both whole days and those between.
        const QDate de = inicial ? *inicial : *final_;
        const QDate ate = (inicial && final_) ? *final_ : de;
        if (ate < de)
            throw ErroSistema(QStringLiteral("A data final de lançamento é anterior à inicial."));
        m.dias(QStringLiteral("p.CADASTRO"), de, ate);
    }

    m.contem(QStringLiteral("UPPER(g.DESCRICAO)"), f.grupo.trimmed().toUpper(), kCuringa);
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
        m.contem(QStringLiteral("UPPER(p.RAZAO_FOR)"), f.razaoFor.toUpper(), kCuringa);
    // The subquery finds a product by any of its codes in PRODUTOS_FOR, and IN lists it once
    // however many of them match, where a join would repeat the row.
    if (const QString t = TextoBusca::normaliza(f.codProdutoFor.trimmed()); !t.isEmpty())
        m.condicao(QStringLiteral("p.COD_PRODUTO IN (SELECT pf.COD_PRODUTO FROM PRODUTOS_FOR pf WHERE ") +
                   m.like(QStringLiteral("pf.COD_PRODUTO_FOR_BUSCA"), contem(t), kCuringa) +
                   QLatin1Char(')'));

    // ordem is a whole ORDER BY line, as linhaOrdem gives it, not a bare column name.
    return m.termina(ordem.isEmpty() ? QStringLiteral(" ORDER BY ") + kOrdemPadrao : ordem);
}

ConsultaProdutos listaPreco(const ConsultaProdutos &lista)
{
    // The status condition is added whatever ignorarForaLinha said; if the filter had it already,
    // the repeat changes nothing.
    MontaConsulta m = MontaConsulta::continua(lista);
    // A product with no status at all belongs to the ordinary line.
    m.condicao(QStringLiteral("COALESCE(p.STATUS, '') <> 'F'"));
    return m.termina(QStringLiteral(" ORDER BY p.COD_PRODUTO"));
}

QString linhaOrdem(int coluna, bool descendente)
{
    OrdemLista ordem;
    ordem.xOrdem = descendente ? QStringLiteral("DESC") : QString();
    // Both grids share the same order expressions, so the main list's table serves either one. The
    // leading :: picks the shared function, not this one.
    return ::linhaOrdem(ModeloProdutos::tabela(true), coluna, ordem, kOrdemPadrao);
}

ConsultaProdutos similares(const QString &prSimilar)
{
    QStringList linhas = colunas();
    // Leaves out the product whose own code is the similarity code. STATUS is not tested, so
    // products out of line are listed too. The placeholder's name must match the one in the bound
    // pair below.
    linhas.append(QStringLiteral(" WHERE p.LIBERADO = 'S' AND p.PR_SIMILAR = :PR_Similar"
                                 " AND p.PR_SIMILAR <> p.COD_PRODUTO AND p.PR_SIMILAR <> ''"));
    linhas.append(QStringLiteral(" ORDER BY ") + kOrdemPadrao);
    return {linhas, {{QStringLiteral("PR_Similar"), prSimilar}}};
}

} // namespace MontaConsultaProdutos
