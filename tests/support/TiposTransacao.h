#pragma once

#include <QString>
#include <QStringList>

// What kind of transaction wrote to a table, as the engine itself records it:
// a trigger notes, once per transaction that changes the table,
// "isolation/read-only/lock timeout" from MON$TRANSACTIONS (isolation 2 is
// read committed with record versions, 1 snapshot; a timeout of -1 waits
// forever or not at all, as read-only transactions have it).
namespace TiposTransacao {

// Installs the trigger on the table of the database behind the connection;
// what was noted for the table before is forgotten.
void observa(const QString &conexao, const QString &tabela);
// The kinds noted so far for the table, without repeats, in the order seen.
QStringList vistos(const QString &conexao, const QString &tabela);
// The kinds of the transactions the connection's attachment has open right
// now, without repeats (besides the reading transaction, the layer keeps a
// read-only one to prepare statements in).
QStringList abertas(const QString &conexao);
// The kind a flow runs in with the lock wait in force (the lock manager
// counts one second more).
QString fluxo(int segundosEspera);
inline const QString kLeitura = QStringLiteral("2/1/-1");

} // namespace TiposTransacao
