#pragma once

#include <QString>
#include <QStringList>

namespace Fb {

// A statement written with named parameters (":Nome", a name may repeat) as
// the engine takes it: every name replaced by "?" in order. String literals,
// quoted names, comments and PSQL bodies are copied as they stand: inside a
// trigger, procedure, function or the body of an EXECUTE BLOCK a ":nome" is a
// PSQL variable, not a parameter.
struct SqlTraduzido {
    QString sql;
    QStringList nomes; // one per "?", in order; repeated names appear each time
};

SqlTraduzido traduzParametros(const QString &sql);

} // namespace Fb
