/*
 * Turns the messages and questions of a run into calls on Mensagens, either directly or for the
 * command line, where SaidaTexto records each one first and finished status lines go to standard
 * output.
 */
#include "sync/SaidaTela.h"

#include <cstdio>

namespace SaidaTela {

void mostra(TipoMensagem tipo, const QString &texto)
{
    switch (tipo) {
    case TipoMensagem::Informacao:
        Mensagens::informacao(texto);
        return;
    case TipoMensagem::Aviso:
        Mensagens::aviso(texto);
        return;
    case TipoMensagem::Erro:
        Mensagens::erro(texto);
        return;
    case TipoMensagem::Confirmacao:
        Mensagens::confirmacao(texto);
        return;
    }
}

bool pergunta(const QString &texto)
{
    return Mensagens::confirmacao(texto);
}

} // namespace SaidaTela

SaidaLinhaComando::SaidaLinhaComando()
{
    aoFecharLinha = [](const QString &linha) {
        std::fprintf(stdout, "%s\n", linha.toUtf8().constData());
        // Without the flush, output redirected to a file or pipe would wait in the buffer instead
        // of arriving line by line.
        std::fflush(stdout);
    };
}

void SaidaLinhaComando::mensagem(TipoMensagem tipo, const QString &texto)
{
    SaidaTexto::mensagem(tipo, texto);
    SaidaTela::mostra(tipo, texto);
}

bool SaidaLinhaComando::confirma(const QString &texto)
{
    // The base records the question and uses up a scripted answer, if there is one; both results
    // are dropped.
    SaidaTexto::confirma(texto);
    SaidaTela::pergunta(texto);
    // Nobody is there to answer Yes.
    return false;
}

void SaidaLinhaComando::imprimeMensagens()
{
    Mensagens::defineModoNaoInterativo(true);
}
