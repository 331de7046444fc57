#pragma once

#include <QString>

namespace EsquemaLocal {
// Creates a delivered local file at the path: the whole schema, one row in each
// single-row table and the reference tables. Throws ErroSistema.
void criaArquivoEntregue(const QString &caminho, const QString &usuario, const QString &senha);

// Brings an older local file up to the current layout. Runs at every start:
// it looks at what the file holds (columns, tables, indexes, triggers, the search
// function) and runs only the changes that are missing, each its own
// committed attempt whose failure is ignored; a file that is up to date is
// not written, so a start killed halfway leaves no half-made change behind.
void atualiza(const QString &conexao);
} // namespace EsquemaLocal
