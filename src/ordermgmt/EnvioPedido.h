#pragma once

#include "sync/Sincronizacao.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Sends one typed document (order, quotation or complement) to the
// distributor: header, items and an access-log row on the server, the local
// document marked "Enviado" with the server's time, and the local numbering
// generators raised on the customer's server row.
//
// The server is committed first, then the local file, so a document is never
// marked sent that the server lacks; an attempt is recorded in the local file
// before the server commit, so a connection lost between the two commits is
// settled by asking the server (resolvePendentes) and the document is never
// sent twice. One upload or synchronisation runs per installation at a time.
//
// Everything the user should see goes to the output: status lines, messages
// of their type, the Yes/No question.
class EnvioPedido {
public:
    enum class Resultado {
        Enviado,              // on the server and "Enviado" locally
        Recusado,             // a check refused it; its messages were shown; nothing written
        PrecosDesatualizados, // the price check failed (messages shown): open it for alteration
        NaoConfirmado,        // the user answered No
        Ocupado,              // another upload or a synchronisation runs
        EmOutroEnvio,         // another window or process is sending it: skipped
        EmDigitacao,          // an order form holds it (here or in another process): skipped
        Falhou                // a step failed; both databases as they were
    };

    explicit EnvioPedido(SaidaSincronizacao &saida);

    // The whole protocol on one document: status, Internet, customer, prices,
    // the question, then the server part. Success ends with
    // "Operação executada com sucesso!".
    Resultado envia(qint64 pedido);
    // The server part alone, for the order form, which asked and checked
    // already; it shows its own success message.
    Resultado enviaConfirmado(qint64 pedido);

    // Settles the attempts a lost connection left open: a document the server
    // holds is marked "Enviado" with the server's time; one it lacks stays
    // sendable. Quiet when there is nothing to settle.
    static void resolvePendentes(SaidaSincronizacao &saida);
    // Whether an upload runs in this process.
    static bool emExecucao();

    // The Internet check (ConectadoInternet unless replaced).
    std::function<bool()> conectado;
    // How long the server part keeps trying, with a random pause between
    // attempts, while other installations of the customer update the same
    // generator row (every computer of a shop may send on the same minute).
    int esperaConflitoMs = 60000;
    // An unattended run (the command line): envia() neither asks nor shows the
    // success message; the caller reports each document on its own line.
    bool desacompanhado = false;
    // How long to wait for another process's upload of this installation.
    int esperaOutroEnvioMs = 30000;

private:
    Resultado executa(qint64 pedido, bool completo);

    SaidaSincronizacao &m_saida;
};
