#pragma once

#include <QString>

namespace Banco {

// Bounds how long one statement may run while a flow holds it, for what a
// lock timeout cannot bound: a server that stops answering in the middle of a
// statement. A watchdog thread then ends the statement with the engine's own
// cancel request (fb_cancel_abort: the only one that also wakes a client
// waiting on a peer that went silent), the attachment is given up and the
// statement fails with mensagemEspera(). A row held by another connection is
// bounded by the flow's lock timeout instead, which ends first and leaves the
// connection usable.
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
// (nothing when no bound is in force or the connection is closed);
// disparou() says whether it cancelled.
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
