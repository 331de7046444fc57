/*
 * Builds the accent-free search form of a text on two sides from one letter table. The program
 * side folds typed text character by character; the database side is SQL text generated here: a
 * function made of nested REPLACEs, extra columns, triggers and a fill statement. The list of
 * columns drives all the column SQL, so a copy's name and size are written once. The function must
 * exist before the triggers and the fill run, because both call it, and so must the copy columns.
 */
#include "datastore/TextoBusca.h"

#include <utility>

namespace TextoBusca {

namespace {

// Accented letters of Portuguese and its neighbours, both cases, and the
// plain letter each becomes.
const std::pair<const char16_t *, char16_t> kLetras[] = {
    {u"ÁÀÂÃÄáàâãä", u'A'}, {u"ÉÈÊËéèêë", u'E'}, {u"ÍÌÎÏíìîï", u'I'}, {u"ÓÒÔÕÖóòôõö", u'O'},
    {u"ÚÙÛÜúùûü", u'U'},   {u"Çç", u'C'},       {u"Ññ", u'N'},       {u"Ýýÿ", u'Y'},
};

QChar semAcento(QChar c)
{
    // ASCII has no accents, so the table search is spared for it.
    if (c.unicode() < 0x80)
        return c;
    for (const auto &[acentuadas, simples] : kLetras)
        for (const char16_t *p = acentuadas; *p; ++p)
            if (c.unicode() == *p)
                return QChar(simples);
    // A letter outside the table stays as it is; it must then look the same on the database side,
    // which reads the same table.
    return c;
}

} // namespace

QString normaliza(const QString &texto)
{
    QString r = texto;
    // One character replaces one character, so the length does not change: "Triângulo" becomes
    // "TRIANGULO".
    for (QChar &c : r)
        c = semAcento(c).toUpper();
    return r;
}

QStringList funcao()
{
    // Nested REPLACEs over the table, then the engine's upper case, which
    // maps letter by letter as QChar::toUpper does.
    QString corpo = QStringLiteral("T");
    // Each turn wraps the text built so far, so the first letter ends up innermost:
    // REPLACE(REPLACE(T, 'Á', 'A'), 'À', 'A') after two turns.
    for (const auto &[acentuadas, simples] : kLetras)
        for (const char16_t *p = acentuadas; *p; ++p)
            corpo = QStringLiteral("REPLACE(%1, '%2', '%3')")
                        .arg(corpo, QString(QChar(*p)), QString(QChar(simples)));
    corpo = QStringLiteral("UPPER(%1)").arg(corpo);
    return {QStringLiteral("CREATE OR ALTER FUNCTION TEXTO_BUSCA (T VARCHAR(4000) CHARACTER SET UTF8)"),
            QStringLiteral("RETURNS VARCHAR(4000) CHARACTER SET UTF8"), QStringLiteral("AS"),
            QStringLiteral("BEGIN"),
            // Plain ASCII, most of a catalogue, has nothing to replace.
            QStringLiteral("  IF (CHAR_LENGTH(T) = OCTET_LENGTH(T)) THEN"),
            QStringLiteral("    RETURN UPPER(T);"), QStringLiteral("  RETURN ") + corpo + QLatin1Char(';'),
            QStringLiteral("END")};
}

const QList<Coluna> &colunas()
{
    // The size serves both as the width of the new column and as the cut in atribuicao, and must
    // not pass the 4000 characters TEXTO_BUSCA takes.
    static const QList<Coluna> lista = {
        {"PRODUTOS", "DESCRICAO", "DESCRICAO_BUSCA", 80},
        {"PRODUTOS", "DESCRICAO2", "DESCRICAO2_BUSCA", 100},
        {"PRODUTOS", "APLICACAO", "APLICACAO_BUSCA", 200},
        {"PRODUTOS", "INFOCOMPLEMENTAR", "INFOCOMPLEMENTAR_BUSCA", 4000},
        {"PRODUTOS", "COD_ORIGINAL", "COD_ORIGINAL_BUSCA", 30},
        {"PRODUTOS_FOR", "COD_PRODUTO_FOR", "COD_PRODUTO_FOR_BUSCA", 30},
    };
    return lista;
}

QString adicionaColuna(const Coluna &c)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(%3)")
        .arg(QLatin1String(c.tabela), QLatin1String(c.copia))
        .arg(c.tamanho);
}

namespace {

// The copy of one column; plain ASCII is only put in upper case, without the
// cost of calling the function.
QString atribuicao(const Coluna &c, const QString &prefixo = {})
{
    const QString coluna = prefixo + QLatin1String(c.coluna);
    // In UTF-8 "Triângulo" has 9 characters but 10 bytes, so it takes the ELSE branch. A null
    // source also lands there and gives a null copy.
    return QStringLiteral("%1 = CASE WHEN CHAR_LENGTH(%2) = OCTET_LENGTH(%2) THEN UPPER(%2)"
                          " ELSE LEFT(TEXTO_BUSCA(%2), %3) END")
        .arg(QLatin1String(c.copia), coluna)
        .arg(c.tamanho);
}

} // namespace

QStringList gatilhos()
{
    QStringList r;
    // A table added to colunas() must be added here too, or its copies get no trigger.
    for (const char *tabela : {"PRODUTOS", "PRODUTOS_FOR"}) {
        QString t = QStringLiteral("CREATE OR ALTER TRIGGER %1_BUSCA FOR %1\n"
                                   "ACTIVE BEFORE INSERT OR UPDATE POSITION 0\nAS\nBEGIN\n")
                        .arg(QLatin1String(tabela));
        for (const Coluna &c : colunas()) {
            if (qstrcmp(c.tabela, tabela) != 0)
                continue;
            // IS DISTINCT FROM counts a change to or from null, which a plain <> would miss.
            t += QStringLiteral("  IF (INSERTING OR NEW.%1 IS DISTINCT FROM OLD.%1) THEN\n    NEW.")
                     .arg(QLatin1String(c.coluna)) +
                 atribuicao(c, QStringLiteral("NEW.")) + QStringLiteral(";\n");
        }
        r << t + QStringLiteral("END");
    }
    return r;
}

QString preenchePendentes(const char *tabela)
{
    QStringList sets, faltando;
    for (const Coluna &c : colunas()) {
        if (qstrcmp(c.tabela, tabela) != 0)
            continue;
        sets << atribuicao(c);
        // Rows with a null source are left out, since their copy stays null and they would match
        // again on each run.
        faltando << QStringLiteral("(%1 IS NULL AND %2 IS NOT NULL)")
                        .arg(QLatin1String(c.copia), QLatin1String(c.coluna));
    }
    // The table must appear in colunas(); otherwise SET and WHERE would be empty. A matching row
    // gets all its copies written, not just the missing one.
    return QStringLiteral("UPDATE %1 SET ").arg(QLatin1String(tabela)) + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ") + faltando.join(QStringLiteral(" OR "));
}

} // namespace TextoBusca
