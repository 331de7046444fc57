#pragma once

#include <QString>

// Starts `programa` (an absolute path) with no arguments, in its own folder,
// with its standard channels on the null device, and waits for it while the
// event loop keeps running (the launcher must still answer the client's
// look-up, and the client may end it meanwhile). The child does not depend on
// the launcher: it keeps running when the launcher ends.
//
// Returns the child's exit code, or -1 when it could not be started or did not
// end normally.
int ExecutaEspera(const QString &programa);

// The client ends the launcher with a termination request. The embedded
// database engine catches that request for a shutdown of its own that keeps
// the process alive; once the launcher has closed its connections nothing is
// left to save, so the request ends the process at once again.
void terminaAoPedido();
