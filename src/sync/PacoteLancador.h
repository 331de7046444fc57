#pragma once

#include "sync/Sincronizacao.h"

#include <functional>

struct ContaFtp;
struct ContaFtpConexao;

// The launcher package of the base download and the price refresh: fetched by
// FTP with the flow's account and folder, unpacked into the program folder
// only when its detached signature ("Porvenza.zip.sig" beside it) verifies
// against the public key of the settings. A failed check or a missing package
// is reported and the run goes on; a connection or transfer failure is an
// error of the run.
namespace PacoteLancador {

inline const QString kPacote = QStringLiteral("Porvenza.zip");

// "host" or "host:port" of the settings.
ContaFtpConexao conexao(const ContaFtp &conta);

// The flow's account and folder.
ContaFtp conta(Fluxo fluxo, const Globais &g);
QString pasta(Fluxo fluxo, const Globais &g);

// progresso: bytes received and the size, for the window's gauge.
void executa(Fluxo fluxo, SaidaSincronizacao &saida,
             const std::function<void(qint64, qint64)> &progresso = {});

} // namespace PacoteLancador
