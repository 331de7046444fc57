#pragma once

#include <QDateTime>

#include <optional>

// Days a title is overdue on the reference date: (referencia - vencimento) in
// days with their fraction, rounded to whole days with halves away from zero;
// negative for a title not yet due. Both values are taken as the wall-clock
// dates and times stored, so a daylight-saving change between them counts as
// nothing. Empty when either is missing.
std::optional<qint64> diasAtraso(const QDateTime &referencia, const QDateTime &vencimento);
