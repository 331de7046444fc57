#pragma once

#include <QString>

namespace CriaBanco {
// Creates an empty Firebird database (dialect 3, UTF8) at the location: a
// plain path creates the file embedded, "host:path" asks that server to create
// it. Throws ErroSistema with the engine's text when it cannot.
void cria(const QString &localizacao, const QString &usuario, const QString &senha,
          int tamanhoPagina = 16384);
} // namespace CriaBanco
