#pragma once

#include <QString>

namespace EsquemaLocal {
// Creates a delivered local file at the path: the whole schema, one row in each
// single-row table and the reference tables. Throws ErroSistema.
void criaArquivoEntregue(const QString &caminho, const QString &usuario, const QString &senha);

// Brings an older local file up to the current layout. Runs at every start:
// each change is its own committed attempt and a failure (typically "column
// already exists") is ignored, so running it twice changes nothing more.
void atualiza(const QString &conexao);
} // namespace EsquemaLocal
