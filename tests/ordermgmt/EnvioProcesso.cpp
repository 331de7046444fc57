// A second program that sends documents, for the tests of two processes at
// once: envio-processo LOCAL SERVIDOR COMPUTADOR PEDIDO... sends each
// document of the local file as the order form would and prints one line per
// document, "PEDIDO RESULTADO". The server's credentials come from the test
// peers ($QUILLMAR_PEERS).
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "ordermgmt/EnvioPedido.h"
#include "support/Peers.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "uso: envio-processo LOCAL SERVIDOR COMPUTADOR PEDIDO...\n");
        return 2;
    }
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const Peers &peers = Peers::get();
    auto &g = Globais::instancia();
    g.configuracao.localUsuario = QStringLiteral("SYSDBA");
    g.configuracao.servidorUsuario = peers.firebird.user;
    g.Criptografa.setKey(QStringLiteral("123456"));
    g.xDatabaseLocal = args.at(1);
    g.xDatabaseServidor = g.xDatabaseServidorAlt = args.at(2);
    g.xSenhaUsuario = QStringLiteral("masterkey");
    g.xSenhaServidor = peers.firebird.password();
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
    Banco::abre(Banco::kConexaoServidor);
    g.xCodigoCliente = 7;
    g.xCodigoRepresentante = 12;
    g.xSenhaUsuario = g.Criptografa.TextToCriptoHex(QStringLiteral("1234"));
    g.xEmpresaNome = QStringLiteral("DUNAVEL");
    g.xVersao = QStringLiteral("3.1.0");
    g.xNomeComputador = args.at(3);

    int codigo = 0;
    for (int i = 4; i < args.size(); ++i) {
        SaidaTexto saida;
        EnvioPedido envio(saida);
        const EnvioPedido::Resultado r = envio.enviaConfirmado(args.at(i).toLongLong());
        std::printf("%s %d %s\n", qPrintable(args.at(i)), static_cast<int>(r),
                    qPrintable(saida.textosMensagens().join(QStringLiteral(" / "))));
        std::fflush(stdout);
        if (r == EnvioPedido::Resultado::Falhou)
            codigo = 1;
    }
    g.encerraConexoes();
    return codigo;
}
