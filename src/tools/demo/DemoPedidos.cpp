/*
 * Writes the operations to CADOP and then each fixed customer's orders to CADPED, returning the
 * demo customer's order numbers for the guarantee claims. Dates, amounts, statuses and splits come
 * from the run's shared sequence, so adding, dropping or moving a draw here changes what is drawn
 * after it for the same seed. Order and invoice numbers count up across all customers.
 */
#include "tools/demo/DemoPedidos.h"

#include "tools/demo/DemoClientes.h"

namespace DemoDistribuidor {

PedidosDemo::PedidosDemo(ContextoDemo &contexto)
    : m_ctx(contexto)
    , m_sorteio(contexto.sorteio())
{
}

// The distributor's own orders of the last three months, with the states the
// history filters on: billed or not, quotations, cancelled and balance orders.
QList<int> PedidosDemo::pedidos()
{
    struct Operacao {
        int codigo;
        const char *faturamento;
    };
    // Sale and sale for future delivery count as billing; bonus, guarantee
    // shipment and sales return do not.
    const Operacao operacoes[] = {{1, "S"}, {2, "N"}, {3, "N"}, {4, "S"}, {5, "N"}};
    Insercao operacao(m_ctx.conexao(), QStringLiteral("CADOP"));
    for (const Operacao &o : operacoes) {
        operacao.grava({
            {"OP_CODIGO", o.codigo},
            {"OP_CONSTFAT", texto(o.faturamento)},
        });
    }
    m_ctx.informa(operacao);

    Insercao ins(m_ctx.conexao(), QStringLiteral("CADPED"));
    QList<int> pedidosDemo;
    // Raised before use, so the first order is 50001 and the first invoice 88001.
    int numero = 50000;
    int notaFiscal = 88000;
    for (const ClienteFixo &c : clientesFixos()) {
        const bool demo = c.codigo == kClienteDemo;
        // The demo customer's 24 is fixed and takes no draw.
        const int quantos = demo ? 24 : m_sorteio.entre(2, 6);
        for (int n = 0; n < quantos; ++n) {
            const QDateTime data = m_ctx.antes(3600, 90 * 86400);
            const double total = arredonda(m_sorteio.valor(150.0, 6000.0));
            const bool cotacao = m_sorteio.chance(0.12);
            // Drawn for quotations too, where it goes unused. Of the other orders about 60% become
            // FATURADO, 15% LIBERADO, 10% CANCELADO and 15% SALDOS; a draw of 0.8, for example,
            // gives CANCELADO.
            const double sorteio = m_sorteio.fracao();
            QString status = QStringLiteral("SALDOS");
            if (cotacao)
                status = QStringLiteral("COTACAO");
            else if (sorteio < 0.6)
                status = QStringLiteral("FATURADO");
            else if (sorteio < 0.75)
                status = QStringLiteral("LIBERADO");
            else if (sorteio < 0.85)
                status = QStringLiteral("CANCELADO");
            const bool faturado = status == QLatin1String("FATURADO");
            const int operacaoPedido = m_sorteio.chance(0.8) ? 1 : m_sorteio.entre(2, 4);
            // The chance is drawn only for billed orders. A split order keeps its number and gets
            // rows 1 and 2, each with half the total.
            const int desdobramentos = faturado && m_sorteio.chance(0.15) ? 2 : 1;
            ++numero;
            for (int d = 1; d <= desdobramentos; ++d) {
                const double parte = arredonda(total / desdobramentos);
                // Each billed row draws its own billing date and takes its own invoice number;
                // other rows get typed nulls there.
                ins.grava({
                    {"PD_NUMPED", numero},
                    {"PD_DESPED", d},
                    {"PD_CODCLI", c.codigo},
                    {"PD_CODVEN", c.representante},
                    {"PD_CODOPE", operacaoPedido},
                    {"PD_DATPED", data},
                    {"PD_FATURAM", faturado ? QVariant(data.addDays(m_sorteio.entre(0, 3))) : dataHoraNula()},
                    {"PD_VLRTOT", parte},
                    {"PD_STATUS", status},
                    {"PD_NUMNF", faturado ? QVariant(++notaFiscal) : QVariant(QMetaType::fromType<int>())},
                    {"PD_VLRNF", faturado ? parte : 0.0},
                    {"PD_COTACAO", cotacao ? QStringLiteral("S") : QStringLiteral("N")},
                });
            }
            // Once per order, not once per split row.
            if (demo)
                pedidosDemo << numero;
        }
    }
    m_ctx.informa(ins);
    return pedidosDemo;
}

} // namespace DemoDistribuidor
