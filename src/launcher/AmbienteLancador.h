#pragma once

#include <QString>

// The pieces the programs need beside them to reach Firebird: the
// configuration folder "firebird" (shared embedded access, no external files,
// no UDFs) with links to the engine's plugins and messages. Written when
// missing or different; returns the folder, or throws ErroSistema.
QString garanteAmbienteFirebird(const QString &pastaPrograma);

// The text the configuration file must hold.
QString configuracaoFirebird();
