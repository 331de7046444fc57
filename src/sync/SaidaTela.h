#pragma once

#include "sync/Sincronizacao.h"

// How what a run reports reaches the user. The windows and the login dialog
// show each message as a box of its type and each question as a Yes/No box;
// the command line prints them. Both go through Mensagens, so a test's
// recorder sees them as the user would.
namespace SaidaTela {

void mostra(TipoMensagem tipo, const QString &texto);
// true for Yes.
bool pergunta(const QString &texto);

} // namespace SaidaTela

// The output of the unattended runs: status lines on standard output, each
// message as "TYPE: text" on standard error, every question answered No.
class SaidaLinhaComando : public SaidaTexto {
public:
    SaidaLinhaComando();
    void mensagem(TipoMensagem tipo, const QString &texto) override;
    bool confirma(const QString &texto) override;

    // From here on every message of the program, the start-up's included,
    // is printed instead of shown, and every question is answered No.
    static void imprimeMensagens();
};
