/*
 * Turns a text file of product lines into one saved order, by driving the order form from code.
 * The arguments and the file are checked first, then the client is started without a window, the
 * form imports the text and its save command is run. Refused and adjusted lines go to the error
 * output, and the order's code goes to the normal output once its items are found in the database.
 * The exit code starts as failure and becomes 0 only at the end of that path.
 */
#include "orders/PedidoArquivo.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "orders/ImportaItens.h"
#include "orders/IncAltPedVendas_f.h"
#include "shell/InicioCliente.h"

#include <cstdio>

namespace PedidoArquivo {

namespace {

void linhaEm(FILE *f, const QString &texto)
{
    std::fprintf(f, "%s\n", texto.toUtf8().constData());
    // Redirected output is normally buffered in blocks; flushing lets a calling program read each
    // line at once.
    std::fflush(f);
}

} // namespace

int executa(const QStringList &args, const QString &pastaPrograma, PlataformaCliente plataforma,
            const std::function<void(const QString &)> &saida,
            const std::function<void(const QString &)> &erro)
{
    const auto escreve = [&saida](const QString &t) { saida ? saida(t) : linhaEm(stdout, t); };
    const auto avisa = [&erro](const QString &t) { erro ? erro(t) : linhaEm(stderr, t); };
    if (args.size() != 1 || args.at(0).trimmed().isEmpty()) {
        avisa(QStringLiteral("Informe o arquivo com as linhas \"código;quantidade\".\nUso: Cliente --pedido "
                             "ARQUIVO"));
        return 2;
    }
    QString motivo;
    const auto texto = ImportaItens::leArquivo(args.at(0), &motivo);
    if (!texto) {
        avisa(motivo);
        return 2;
    }
    if (!InicioCliente::executaSemJanela(std::move(plataforma), pastaPrograma))
        return 1;

    // Neither the closing PDF nor the upload offer belong to this job.
    TIncAltPedVendas::defineGeraPdfPedido({});
    TIncAltPedVendas::defineEnviaPedido({});
    int codigoSaida = 1;
    try {
        TIncAltPedVendas form;
        // One day in milliseconds, 86,400,000, which still fits an int; it keeps the automatic
        // save from firing during a normal run.
        form.defineIntervaloGravacaoAutomatica(24 * 60 * 60 * 1000);
        form.show();
        if (form.CodigoID > 0) {
            const qint64 pedido = form.CodigoID;
            const QString codigo = form.codigoPedido();
            if (const auto r = form.importaTexto(*texto, false)) {
                for (const auto &recusa : r->recusas)
                    avisa(ImportaItens::textoRecusa(recusa));
                for (const auto &ajuste : r->ajustes)
                    avisa(ImportaItens::textoAjuste(ajuste));
            }
            if (form.Item > 0) {
                form.xOnClose = true;
                form.lbCtrlSClick();
                Banco::Consulta q(Banco::kConexaoLocal);
                q.sql({QStringLiteral("SELECT COUNT(*) AS ITENS FROM PEDIDOS_ITENS WHERE PEDIDO = :P")});
                q.param(QStringLiteral("P"), pedido);
                q.abre();
                // The saved rows are counted instead of relying on the form. With none, no code is
                // written and the result stays 1.
                const int itens = q.inteiro(QStringLiteral("ITENS"));
                q.fecha();
                if (itens > 0) {
                    escreve(codigo);
                    // The code has already been written, so a result of 1 can still come with a
                    // saved order.
                    codigoSaida = form.precosConferidos() ? 0 : 1;
                }
            } else {
                avisa(QStringLiteral("Nenhum ítem adicionado: o pedido não foi gravado."));
            }
        }
        form.close();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        // This also overrides a 0 already set, should closing the form fail.
        codigoSaida = 1;
    }
    // Reached after success and after a caught error alike, once the form has been destroyed.
    Globais::instancia().encerraConexoes();
    return codigoSaida;
}

} // namespace PedidoArquivo
