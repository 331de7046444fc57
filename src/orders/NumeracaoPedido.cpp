/*
 * Creates, removes and reactivates order rows in the local database and pads codes to their mask.
 * A new order starts with the sweep of abandoned rows, then takes the next code, inserts a row
 * with it and reads PEDIDO_SRV back from that row. The deletes and the status update go through
 * emTransacao, so they join a transaction that is already running or commit one of their own.
 */
#include "orders/NumeracaoPedido.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Mensagens.h"

namespace NumeracaoPedido {

namespace {

const QString &local()
{
    return Banco::kConexaoLocal;
}

// Runs the work inside one local transaction of its own, or inside the
// caller's when one is already running.
template <class F>
void emTransacao(F &&trabalho)
{
    // When the work throws, confirma is not reached and the exception goes on to the caller.
    Banco::TransacaoSeNenhuma t(local());
    trabalho();
    t.confirma();
}

// Payments go first, so no payment row is left pointing at a deleted order. It opens no
// transaction, so callers wrap it in emTransacao to keep the two deletes together.
void exclui(qint64 pedido)
{
    Banco::Consulta q(local());
    q.sql({QStringLiteral("DELETE FROM PAGAMENTOS WHERE PEDIDO = :Pedido")});
    q.param(QStringLiteral("Pedido"), pedido);
    q.executa();
    q.sql({QStringLiteral("DELETE FROM PEDIDOS WHERE PEDIDO = :Pedido")});
    q.param(QStringLiteral("Pedido"), pedido);
    q.executa();
}

} // namespace

QString formataCodigo(const QString &codigo, const QString &formato)
{
    const QString limpo = codigo.trimmed();
    bool numerico = false;
    const qint64 n = limpo.toLongLong(&numerico);
    // Just the length of formato counts: with a six-character mask "7" becomes "000007", and a
    // number longer than the mask keeps its digits. Text, a negative number or an empty code comes
    // back trimmed.
    if (!numerico || n < 0 || formato.isEmpty())
        return limpo;
    return QString::number(n).rightJustified(int(formato.size()), QLatin1Char('0'));
}

int limpaPedidosAbandonados()
{
    int removidos = 0;
    emTransacao([&] {
        Banco::Consulta q(local());
        // This must run before the orders are deleted, because its EXISTS looks for those same
        // order rows.
        q.sql(
            {QStringLiteral("DELETE FROM PAGAMENTOS pg"),
             QStringLiteral(" WHERE EXISTS (SELECT 1 FROM PEDIDOS p WHERE p.PEDIDO = pg.PEDIDO"),
             QStringLiteral("   AND p.TIPO_PEDIDO IS NULL AND p.COD_PEDIDO IS NOT NULL"),
             QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM PEDIDOS_ITENS i WHERE i.PEDIDO = p.PEDIDO))")});
        q.executa();
        q.sql(
            {QStringLiteral("DELETE FROM PEDIDOS p"),
             QStringLiteral(" WHERE p.TIPO_PEDIDO IS NULL AND p.COD_PEDIDO IS NOT NULL"),
             QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM PEDIDOS_ITENS i WHERE i.PEDIDO = p.PEDIDO)")});
        q.executa();
        // Read after the second delete, so the count is of orders and leaves payment rows out.
        removidos = q.linhasAfetadas();
    });
    return removidos;
}

std::optional<Numero> novo(const QString &formatoPedido)
{
    // Sweeps before the insert: a new row has a code and, while it lacks a type and items, would
    // match the same condition.
    limpaPedidosAbandonados();
    const QString maior =
        MaiorCodigoTipo(QStringLiteral("PEDIDOS"), QStringLiteral("COD_PEDIDO"), QStringLiteral("V"));
    if (maior.isEmpty())
        return std::nullopt; // MaiorCodigoTipo already told the user
    Numero n;
    n.codigo = formataCodigo(maior, formatoPedido);
    n.pedido = InsereCodigoInterno(QStringLiteral("PEDIDOS"), QStringLiteral("COD_PEDIDO"), n.codigo);
    if (n.pedido <= 0)
        return std::nullopt;
    try {
        Banco::Consulta q(local());
        q.sql({QStringLiteral("SELECT PEDIDO_SRV"), QStringLiteral("  FROM PEDIDOS"),
               QStringLiteral("WHERE PEDIDO = :Pedido")});
        q.param(QStringLiteral("Pedido"), n.pedido);
        q.abre();
        n.pedidoSrv = q.inteiroLongo(QStringLiteral("PEDIDO_SRV"));
        q.fecha();
    } catch (const ErroSistema &e) {
        // The row is already inserted here, so a failed read has to take it out again. An error in
        // that delete is dropped and the user sees the first one.
        try {
            emTransacao([&] { exclui(n.pedido); });
        } catch (const ErroSistema &) {
            // the next numbering removes it
        }
        Mensagens::falha(Mensagens::Tipo::Erro, e.mensagem());
        return std::nullopt;
    }
    return n;
}

void excluiPedidoVazio(qint64 pedido)
{
    emTransacao([&] {
        Banco::Consulta q(local());
        q.sql({QStringLiteral("SELECT COUNT(*) AS N FROM PEDIDOS_ITENS WHERE PEDIDO = :Pedido")});
        q.param(QStringLiteral("Pedido"), pedido);
        q.abre();
        const int itens = q.inteiro(QStringLiteral("N"));
        q.fecha();
        // Throwing here leaves before the deletes, and the count shares their transaction.
        if (itens > 0)
            throw ErroSistema(QStringLiteral("O pedido tem itens."));
        exclui(pedido);
    });
}

void reativa(qint64 pedido)
{
    emTransacao([&] {
        Banco::Consulta q(local());
        // The cancel columns are cleared together with the status, so a reactivated order keeps no
        // trace of the cancellation in them.
        q.sql({QStringLiteral("UPDATE PEDIDOS SET STATUS = :Status, MOTIVO_CANCEL = NULL,"),
               QStringLiteral(" USUARIO_CAN = NULL, CANCELADO = NULL"),
               QStringLiteral(" WHERE PEDIDO = :Pedido")});
        q.param(QStringLiteral("Status"), QStringLiteral("Liberado"));
        q.param(QStringLiteral("Pedido"), pedido);
        q.executa();
    });
}

} // namespace NumeracaoPedido
