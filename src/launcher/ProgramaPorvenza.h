#pragma once

#include <functional>

class TPorvenzaTelaInicial;

// The launcher's program body, for the folder of its executable. `aoMostrar`
// runs once the window is up (automation of the launcher in tests).
int executaPorvenza(int argc, char *argv[],
                    const std::function<void(TPorvenzaTelaInicial &)> &aoMostrar = {});
