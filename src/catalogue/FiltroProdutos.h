#pragma once

#include "lists/ConsultaLista.h"

#include <QDate>
#include <QString>

#include <optional>

// What the filter area of the product list holds, and the statement it gives.
struct FiltroProdutos {
    QString codigo;            // code / description words
    QString numOriginal;       // original-equipment code
    QString grupo;             // group description
    QString razaoFor;          // supplier name
    QString codProdutoFor;     // supplier's product code
    QString lancamentoInicial; // "dd/mm/yyyy" as typed; blanks, '_' and separators count as empty
    QString lancamentoFinal;
    bool lancamento = false;
    bool promocao = false;
    bool catalogo = false;
    bool disponivel = false;
    bool ignorarForaLinha = true;
};

using ConsultaProdutos = ConsultaLista;

namespace MontaConsultaProdutos {

// The columns of one product row, as both lists select them.
QStringList colunas();

// "%" + text + "%" with the LIKE wildcards of the text escaped ('\' escapes),
// so that typed "%" and "_" match literally in the product list.
QString contem(const QString &texto);
QString comecaCom(const QString &texto);

// A launch date typed in the mask: nullopt when nothing was typed, an invalid
// QDate when the text is incomplete or not a date.
std::optional<QDate> dataDigitada(const QString &texto);

// The statement of the main list; throws ErroSistema with a message for the
// user when a launch date is half typed or not a date.
ConsultaProdutos monta(const FiltroProdutos &filtro, const QString &ordem);

// The price list's statement from the product list's open one, with its bound
// values: out-of-line products left out, ordered by product code.
ConsultaProdutos listaPreco(const ConsultaProdutos &lista);

// The ORDER BY line for a column of the grid (ModeloProdutos::Coluna) and
// direction; a column outside the grid sorts by description.
QString linhaOrdem(int coluna, bool descendente);

// The similar products of a similarity code (the current product's own row
// is listed when its code differs from the code).
ConsultaProdutos similares(const QString &prSimilar);

} // namespace MontaConsultaProdutos
