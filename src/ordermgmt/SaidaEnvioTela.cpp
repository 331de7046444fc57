/*
 * Sends messages and questions both to the base class and to the screen.
 */
#include "ordermgmt/SaidaEnvioTela.h"

#include "sync/SaidaTela.h"

void SaidaEnvioTela::mensagem(TipoMensagem tipo, const QString &texto)
{
    SaidaTexto::mensagem(tipo, texto);
    SaidaTela::mostra(tipo, texto);
}

bool SaidaEnvioTela::confirma(const QString &texto)
{
    // This answer is dropped; the box decides.
    SaidaTexto::confirma(texto);
    return SaidaTela::pergunta(texto);
}
