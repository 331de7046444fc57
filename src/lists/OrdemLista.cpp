/*
 * A title click updates the column and direction kept here, and linhaOrdem turns them into the
 * statement's ORDER BY line.
 */
#include "lists/OrdemLista.h"

#include "lists/ModeloLista.h"

void OrdemLista::clica(int coluna)
{
    // Compares with the previous column before it is replaced: three clicks on column 2 give "",
    // "DESC", "".
    xOrdem = coluna == xColunaOrdem && !descendente() ? QStringLiteral("DESC") : QString();
    xColunaOrdem = coluna;
}

QString linhaOrdem(const QList<ColunaLista> &colunas, int coluna, const OrdemLista &ordem,
                   const QString &padrao)
{
    QString expressao = padrao;
    if (coluna >= 0 && coluna < colunas.size() && colunas.at(coluna).ordem)
        expressao = QString::fromLatin1(colunas.at(coluna).ordem);
    return QStringLiteral(" ORDER BY ") + expressao +
           (ordem.descendente() ? QStringLiteral(" DESC") : QString());
}
