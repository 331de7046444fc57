#pragma once

#include <QString>

namespace AmbienteTeste {

// Makes at the path the delivered local file every test copies: the schema,
// the single-row and reference tables, and the program's start-up changes
// applied. Throws ErroSistema with the engine's text.
void criaModeloLocal(const QString &caminho, const QString &usuario, const QString &senha);

} // namespace AmbienteTeste
