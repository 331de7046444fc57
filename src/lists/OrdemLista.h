#pragma once

#include <QString>

#include <QList>

struct ColunaLista;

// Appended to a text column's ORDER BY expression: the Unicode collation puts
// "Lâmpadas" before "Lubrificantes", where the file's own order puts every
// accented letter after "z". A literal, so column tables can join it to their
// expressions.
#define COLLATE_PORTUGUES " COLLATE UNICODE"

// The title-click sort of one screen: the column clicked last and its
// direction. A click on the same column toggles between "" and "DESC"; a
// click on another starts ascending.
struct OrdemLista {
    QString xOrdem;        // "" or "DESC"
    int xColunaOrdem = -1; // none yet

    void clica(int coluna);
    bool descendente() const { return xOrdem == QLatin1String("DESC"); }
};

// " ORDER BY <expression>[ DESC]" from the column's entry in the model's
// table: only the table's own expressions ever reach the statement. A column
// outside the table or without one sorts by padrao (an expression too).
QString linhaOrdem(const QList<ColunaLista> &colunas, int coluna, const OrdemLista &ordem,
                   const QString &padrao);
