#pragma once

#include <QString>

// Extracts every entry of the ZIP file `arquivo` into `pasta` (created when
// missing), overwriting files that already exist there.
//
// Every entry name is checked before anything is written: an absolute name, a
// drive prefix, a ".." component or a symbolic link refuses the whole archive,
// so a package can never place a file outside `pasta`. Each file is written to a
// temporary file beside its target and renamed over it when complete.
//
// Throws ErroSistema with a message for the user: "Arquivo não localizado: " +
// arquivo when the file does not exist, and a message naming the file or the
// entry for an unreadable archive, a refused entry or a write failure.
void extraiZip(const QString &arquivo, const QString &pasta);
