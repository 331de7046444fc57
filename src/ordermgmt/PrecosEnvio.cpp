/*
 * Brings an order's prices up to date and checks them for an upload.
 */
#include "ordermgmt/PrecosEnvio.h"

#include "common/Funcoes_f.h"
#include "common/Mensagens.h"

namespace PrecosEnvio {

void atualiza(qint64 pedido)
{
    AtualizaPrecosPedido(static_cast<int>(pedido));
}

bool verifica(qint64 pedido, SaidaSincronizacao &saida)
{
    QList<Mensagens::Registro> mensagens;
    bool ok = false;
    {
        // Ends with this block, so the messages are passed on only once the recorder is gone.
        Mensagens::Gravador gravador;
        ok = VerificaPrecosPedido(static_cast<int>(pedido));
        mensagens = gravador.registros();
    }
    for (const Mensagens::Registro &m : mensagens)
        saida.mensagem(m.tipo, m.texto);
    return ok;
}

} // namespace PrecosEnvio
