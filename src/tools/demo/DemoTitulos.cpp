/*
 * Writes the receivables to CADDOC, and the guarantee claims with their items to SAC and SACITENS.
 * Due dates and claim dates are counted from the run's reference moment, so overdue and coming
 * invoices keep their state relative to it. Both methods draw from the shared sequence. titulos
 * needs only the fixed customers, while garantias must wait for the catalogue's products and the
 * order numbers.
 */
#include "tools/demo/DemoTitulos.h"

#include "tools/demo/DemoClientes.h"

#include <QTime>

namespace DemoDistribuidor {

TitulosDemo::TitulosDemo(ContextoDemo &contexto)
    : m_ctx(contexto)
    , m_sorteio(contexto.sorteio())
{
}

// Invoices split into instalments. The demo customer has some overdue
// beyond the grace days, one just past due, some to come and some paid.
void TitulosDemo::titulos()
{
    Insercao ins(m_ctx.conexao(), QStringLiteral("CADDOC"));
    // Raised before use: the first document is 045101, well below the order invoices, which start
    // at 88001.
    int notaFiscal = 45100;
    // diasVencimento: due date of the first instalment, from today.
    const auto fatura = [&](int cliente, int diasVencimento, int parcelas, bool pago) {
        ++notaFiscal;
        // Counts back so that the first instalment, 28 days after issue, falls on the day asked
        // for. With diasVencimento 10 and three instalments, issue is 18 days ago and the due
        // dates lie 10, 38 and 66 days ahead.
        const QDateTime emissao(m_ctx.referencia().date().addDays(diasVencimento - 28), QTime(0, 0));
        const double total = arredonda(m_sorteio.valor(180.0, 4800.0));
        for (int p = 1; p <= parcelas; ++p) {
            const QDateTime vencimento = emissao.addDays(28 * p);
            const double valor = arredonda(total / parcelas);
            // Instalments still to come stay open even on a paid invoice.
            const bool quitado = pago && vencimento < m_ctx.referencia();
            // A settled instalment is paid zero to three days early and takes a draw for it; an
            // open one takes none and gets a null date.
            ins.grava({
                {"CR_TIPO", QStringLiteral("R")},
                {"CR_NUMDOC", QStringLiteral("%1").arg(notaFiscal, 6, 10, QLatin1Char('0'))},
                {"CR_DESDOB", QString::number(p)},
                {"CR_CODCLI", cliente},
                {"CR_DATEMI", emissao},
                {"CR_DATVEN", vencimento},
                {"CR_DATPG1",
                 quitado ? QVariant(vencimento.addDays(-m_sorteio.entre(0, 3))) : dataHoraNula()},
                {"CR_VLRDOC", valor},
            });
        }
    };
    // All later than the five days controle writes in CT_DIAS_ATRASO_TITULO; the invoice two days
    // late that follows is within them.
    for (int dias : {-40, -25, -12, -6})
        fatura(kClienteDemo, dias, 1, false);
    fatura(kClienteDemo, -2, 1, false);
    fatura(kClienteDemo, 10, 3, false);
    // Even the latest of these, first due 30 days ago, has its second instalment due two days ago,
    // so all ten are settled.
    for (int dias : {-150, -120, -90, -60, -30})
        fatura(kClienteDemo, dias, 2, true);
    for (const ClienteFixo &c : clientesFixos()) {
        if (c.codigo == kClienteDemo)
            continue;
        // Drawn into variables first, since C++ does not fix the order in which call arguments are
        // evaluated; each call here holds at most one draw.
        const int diasVencido = m_sorteio.entre(10, 60);
        const int parcelas = m_sorteio.entre(1, 3);
        // A paid invoice can stay partly open: first due 20 days ago in three instalments, only
        // the first is settled, as the others fall 8 and 36 days ahead.
        fatura(c.codigo, -diasVencido, parcelas, m_sorteio.chance(0.5));
        const int diasAVencer = m_sorteio.entre(1, 30);
        fatura(c.codigo, diasAVencer, m_sorteio.entre(1, 3), false);
    }
    m_ctx.informa(ins);
}

// The distributor's own orders of the last three months, with the states the

void TitulosDemo::garantias(const QStringList &produtos, const QList<int> &pedidos)
{
    struct Ocorrencia {
        const char *ocorrencia;
        const char *status;
        const char *solucao;
    };
    // Complaint, status and solution share a row, so one draw gives matching texts.
    const QList<Ocorrencia> ocorrencias = {
        {"Ruído excessivo após a montagem", "Procedente - crédito concedido", "Crédito em conta corrente"},
        {"Vazamento de óleo", "Procedente - peça substituída", "Substituição da peça"},
        {"Peça com trinca na carcaça", "Em análise pelo fabricante", "Aguardando laudo do fabricante"},
        {"Aplicação divergente do catálogo", "Improcedente - erro de aplicação", "Devolução ao cliente"},
        {"Falha elétrica intermitente", "Procedente - peça substituída", "Substituição da peça"},
    };
    struct Caso {
        int numero;
        int cliente;
        int diasAbertura;
        int diasFechamento; // 0 = still open
        const char *status;
        int itens;
    };
    // The days are ages before the reference, so a closing age must be smaller than its opening
    // age: case 301 opened 75 days ago and closed 40 days ago.
    const Caso casos[] = {
        {301, kClienteDemo, 75, 40, "FINALIZADO", 3},
        {302, kClienteDemo, 30, 0, "EM ANALISE", 2},
        {303, kClienteDemo, 6, 0, "ABERTO", 1},
        {304, 1007, 20, 0, "ABERTO", 2},
    };
    Insercao sac(m_ctx.conexao(), QStringLiteral("SAC"));
    Insercao item(m_ctx.conexao(), QStringLiteral("SACITENS"));
    for (const Caso &caso : casos) {
        const bool fechado = caso.diasFechamento != 0;
        sac.grava({
            {"SC_NUMSAC", caso.numero},
            {"SC_CODCLI", caso.cliente},
            {"SC_DATA", m_ctx.referencia().addDays(-caso.diasAbertura)},
            {"SC_FINDATA",
             fechado ? QVariant(m_ctx.referencia().addDays(-caso.diasFechamento)) : dataHoraNula()},
            {"SC_STATUS", texto(caso.status)},
        });
        for (int n = 1; n <= caso.itens; ++n) {
            // An item draws complaint, quantity, product and order, in that sequence. The product
            // list must not be empty, as um needs an entry to pick.
            const Ocorrencia &o = m_sorteio.um(ocorrencias);
            const double quantidade = m_sorteio.entre(1, 4);
            const QString produto = m_sorteio.um(produtos);
            // Without orders the item gets 0 and takes one draw fewer.
            const int pedido = pedidos.isEmpty() ? 0 : m_sorteio.um(pedidos);
            // While a case is open, the drawn status and solution go unused: its items are under
            // analysis, with a null solution and zero in the last two columns.
            item.grava({
                {"IS_NUMSAC", caso.numero},
                {"IS_CODPRO", produto},
                {"IS_QTDE", quantidade},
                {"IS_QTDNF", quantidade},
                {"IS_STATUS", fechado ? texto(o.status) : QStringLiteral("Em análise")},
                {"IS_OCORRENCIA", texto(o.ocorrencia)},
                {"IS_NUMPED", pedido},
                {"IS_DESPED", 1},
                {"IS_SOLUCAO", fechado ? QVariant(texto(o.solucao)) : textoNulo()},
                {"IS_QTDNFRECU", fechado ? quantidade : 0.0},
                {"IS_QTDNFLIB", fechado ? quantidade : 0.0},
            });
        }
    }
    m_ctx.informa(sac);
    m_ctx.informa(item);
}

} // namespace DemoDistribuidor
