#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A counter of the catalogue's changes (products, their supplier codes and
// groups): every transaction that wrote to those tables moves it once, when
// it commits, whichever program wrote. What keeps a copy of the catalogue in
// memory reads it in one cheap statement and rebuilds the copy when it moved.
namespace MudancaCatalogo {

inline const QString kGerador = QStringLiteral("CATALOGO_MUDANCA");

// Statements of the start-up change: the row triggers that note a change in
// the transaction, and the commit trigger that moves the counter.
QStringList gatilhos();

// The counter now; nullopt when the file has no counter (an old file that
// has not been through the start-up change): then nothing can be kept.
std::optional<qint64> marca(const QString &conexao);

} // namespace MudancaCatalogo
