#pragma once

#include <QString>

namespace FirebirdAmbiente {
// Points the Firebird client library at the configuration folder "firebird"
// beside the programs (SuperClassic: several processes share the local file).
// Must run before the first connection of the process; later calls do nothing.
// Returns the folder used, or an empty text when the folder does not exist
// (then the library's own configuration applies).
QString prepara(const QString &pastaPrograma);
} // namespace FirebirdAmbiente
