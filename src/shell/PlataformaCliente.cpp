/*
 * Connects each question of PlataformaCliente to the real machine; the lambdas ask only when
 * called, so every call gets a current answer, and launcher and client are told apart by the title
 * searched for.
 */
#include "shell/PlataformaCliente.h"

#include "common/Funcoes_f.h"
#include "platform/Anuncio.h"

PlataformaCliente PlataformaCliente::real()
{
    PlataformaCliente p;
    p.procuraLancador = [](const QString &pasta) { return Anuncio::procura(kTituloLancador, pasta); };
    p.finalizaProcesso = [](qint64 pid) { return Processo::finaliza(pid); };
    p.clienteJaAberto = [](const QString &pasta) {
        return Anuncio::procura(kTituloCliente, pasta).has_value();
    };
    p.infoTela = [] { return Maquina::telaPrincipal(); };
    p.nomeComputador = [] { return Maquina::nomeComputador(); };
    p.conectadoInternet = [] { return ConectadoInternet(); };
    return p;
}
