#pragma once

#include <QString>
#include <QStringList>

// Searching without accents: shop owners type "triangulo" for "Triângulo".
// The searched texts keep an upper-case copy without accents beside them,
// filled by the database itself (a function and triggers), and the typed text
// is turned the same way here, so a plain LIKE finds both spellings at the
// speed of a plain LIKE. One table of letters drives both sides.
namespace TextoBusca {

// The typed text as the copies hold it: accents off, upper case. "%" and "_"
// stay as typed.
QString normaliza(const QString &texto);

// Statements of the start-up change: the function, the copy columns, the
// triggers that keep them, and the fill of rows whose copy is missing (the
// rows written before the columns existed).
QStringList funcao();
struct Coluna {
    const char *tabela;
    const char *coluna; // the searched column
    const char *copia;
    int tamanho;
};
const QList<Coluna> &colunas();
QString adicionaColuna(const Coluna &c);
QStringList gatilhos();
QString preenchePendentes(const char *tabela);

} // namespace TextoBusca
