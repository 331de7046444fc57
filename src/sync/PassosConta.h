#pragma once

#include "sync/Sincronizacao.h"

// The steps that concern the customer's account rather than the catalogue:
// the remote wipe, the access log row, the catalogue date, the customer,
// representative and distributor records and the final commit.
class PassosConta {
public:
    explicit PassosConta(ContextoSincronizacao &contexto);

    // Deletes the local catalogue and orders, each statement on its own, and
    // logs "Bloqueado" on the server. The caller commits as its flow says.
    void apagaRemoto();
    void registroAcesso(const QString &obs);
    void dataCatalogo();
    void clienteRepresentante();
    // Reads the distributor record; returns whether the launcher package must
    // be fetched (CT_ATUALIZA_ACESSO_CLIENTE 'T', never for the login).
    bool empresa();
    // Local first, then the server.
    void confirma();

    // Texts of the access log per flow.
    static QString obsFluxo(Fluxo fluxo);

private:
    ContextoSincronizacao &m_ctx;
};
