/*
 * Maps an order's status to what may be done with it, and decides whether saving is offered.
 * Nothing is stored: each result depends on the arguments alone. salvarHabilitado builds on
 * permissoes, so a status that forbids saving outweighs complete fields.
 */
#include "orders/RegrasPedido.h"

namespace RegrasPedido {

Permissoes permissoes(const QString &status)
{
    Permissoes p;
    const bool enviado = status == kEnviado;
    p.salvar = status != kFaturado && status != kCancelado && !enviado;
    // An approved order keeps the add command as it was when it opened: off.
    p.incluirItem = !enviado && status != kAprovado;
    p.excluirItem = !enviado;
    p.dialogoGrava = !enviado;
    p.fechamentoGrava = !enviado;
    p.ativar = status == kCancelado;
    p.atualizaPrecos = status == kDigitado;
    p.cabecalhoEditavel = !enviado;
    p.avisaEnviado = enviado;
    return p;
}

bool salvarHabilitado(const CondicoesSalvar &c)
{
    // The date is compared untrimmed with its blank mask, because a mask without digits still
    // holds slashes and would not count as empty.
    return permissoes(c.status).salvar && c.pedido > 0 && c.itens > 0 && !c.codigo.trimmed().isEmpty() &&
           !c.cliente.trimmed().isEmpty() && c.emissao != QLatin1String("  /  /    ") &&
           !c.emissao.trimmed().isEmpty() && !c.codFaturamento.isEmpty() && !c.frete.trimmed().isEmpty();
}

QString tipoDocumento(bool complemento, bool cotacao)
{
    if (complemento)
        return QStringLiteral("Complemento");
    if (cotacao)
        return QStringLiteral("Cotação");
    return QStringLiteral("Pedido");
}

} // namespace RegrasPedido
