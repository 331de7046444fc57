#pragma once

#include <QString>

#include <optional>

// Numbers as a Brazilian user types them: "1.234,5", "1234,5", "-3", "0,75".
// Strict: the dots, when there are any, must group the integer digits in
// threes ("12.34" and "1.2345" are refused rather than read as 1234 or 12345),
// at most one comma, digits on at least one side of it, an optional leading
// sign, blanks around the number allowed. Anything else is not a number, and
// the caller shows its message; nothing is ever read as a silent 0.
namespace NumeroBR {

std::optional<double> le(const QString &texto);

// A whole number ("1.000" included); nullopt for a fraction or not a number.
std::optional<qint64> leInteiro(const QString &texto);

} // namespace NumeroBR
