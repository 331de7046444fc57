#pragma once

#include <QString>

namespace Banco {

// Bounds how long one statement may run while a flow holds it: a row locked
// by another connection or a server that stopped answering would otherwise
// hold the flow for as long as the other side likes. The engine's own cancel
// request (sent from a watchdog thread, the statement's thread being blocked)
// ends the statement, which then fails with kMensagemEspera. The driver starts
// every transaction with an endless lock wait and offers no other way to bound
// it.
class EsperaLimitada {
public:
    explicit EsperaLimitada(int segundos);
    ~EsperaLimitada();
    EsperaLimitada(const EsperaLimitada &) = delete;
    EsperaLimitada &operator=(const EsperaLimitada &) = delete;

    // The bound in force, 0 when none.
    static int segundos();

private:
    // A bound made while another is in force leaves that one in place.
    bool m_dono = false;
};

// Arms the watchdog for one statement on the connection while it lives
// (nothing when no bound is in force); disparou() says whether it cancelled.
class VigiaComando {
public:
    explicit VigiaComando(const QString &conexao);
    ~VigiaComando();
    VigiaComando(const VigiaComando &) = delete;
    VigiaComando &operator=(const VigiaComando &) = delete;
    bool disparou() const;

private:
    bool m_armado = false;
};

QString mensagemEspera(int segundos);

} // namespace Banco
