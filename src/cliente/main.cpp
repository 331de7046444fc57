// Cliente: the ordering client. It starts only when its launcher (Porvenza)
// runs, ends the launcher, logs the customer in and shows the start screen.
// The jobs of LinhaComando (a synchronisation, a document's PDF, an order
// from a file, the upload of the typed documents) run without any window
// instead, for scheduled runs, installers and a shop's own stock system.
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/TraducaoQt.h"
#include "login/Acesso_f.h"
#include "platform/Encerramento.h"
#include "platform/Maquina.h"
#include "shell/LinhaComando.h"
#include "shell/PlataformaCliente.h"
#include "shell/TelaInicial_f.h"

#include <QApplication>

#include <cstdio>

// Each screen library registers its screens with the start screen's keys.
#if __has_include("catalogue/TelasCatalogo.h")
#include "catalogue/TelasCatalogo.h"
#define QUILLMAR_TELAS_CATALOGO
#endif
#if __has_include("sync/TelasSync.h")
#include "sync/AtualizacaoAutomatica.h"
#include "sync/TelasSync.h"
#define QUILLMAR_TELAS_SYNC
#endif
#if __has_include("orders/TelasPedidos.h")
#include "orders/IncAltPedVendas_f.h"
#include "orders/PedidoArquivo.h"
#include "orders/TelasPedidos.h"
#define QUILLMAR_TELAS_PEDIDOS
#endif
#if __has_include("ordermgmt/PdfPedido.h")
#include "ordermgmt/PdfPedido.h"
#include "ordermgmt/QrpPedVenda01_f.h"
#define QUILLMAR_PDF_PEDIDO
#endif
#if __has_include("ordermgmt/TelasConsultaPedidos.h")
#include "ordermgmt/TelasConsultaPedidos.h"
#define QUILLMAR_TELAS_CONSULTA_PEDIDOS
#endif
#if __has_include("ordermgmt/EnvioPedido.h")
#include "ordermgmt/EnvioLinhaComando.h"
#include "ordermgmt/EnvioPedido.h"
#include "ordermgmt/SaidaEnvioTela.h"
#define QUILLMAR_ENVIO_PEDIDO
#endif
#if __has_include("receivables/TelasRecebiveis.h")
#include "receivables/TelasRecebiveis.h"
#include "receivables/TelasTitulos.h"
#define QUILLMAR_TELAS_RECEBIVEIS
#endif
#if __has_include("customers/TelasClientes.h")
#include "customers/TelasClientes.h"
#define QUILLMAR_TELAS_CLIENTES
#endif

namespace {

#if defined(QUILLMAR_TELAS_PEDIDOS) && defined(QUILLMAR_PDF_PEDIDO)
// The order form hands its closed order's PDF and its Ctrl+P to the reports.
void ligaPedidoAosRelatorios()
{
    TIncAltPedVendas::defineGeraPdfPedido([](qint64 pedido, const QString &codigo, const QString &tipo) {
        const PdfPedido::ResultadoPdf r = PdfPedido::GeraPdfPedido(static_cast<int>(pedido), codigo, tipo);
        if (!r.ok())
            Mensagens::erro(r.erro);
    });
    TIncAltPedVendas::defineImprimePedido([](QWidget *dono, qint64 pedido) {
        const ResultadoRelatorio r = imprimePedido(static_cast<int>(pedido), dono);
        if (r.situacao == ResultadoRelatorio::Situacao::NaoLocalizado)
            Mensagens::informacao(r.mensagem);
        else if (r.situacao == ResultadoRelatorio::Situacao::Falhou)
            Mensagens::erro(r.mensagem);
    });
}
#endif

#if defined(QUILLMAR_TELAS_PEDIDOS) && defined(QUILLMAR_ENVIO_PEDIDO)
// The order form sends a saved order through the upload service; it asked
// and checked already, and shows its own success message.
void ligaPedidoAoEnvio()
{
    TIncAltPedVendas::defineEnviaPedido([](qint64 pedido) {
        SaidaEnvioTela saida;
        return EnvioPedido(saida).enviaConfirmado(pedido) == EnvioPedido::Resultado::Enviado;
    });
}
#endif

// The unattended jobs print only their own lines: Qt's notes about the
// windowless platform ("This plugin does not support propagateSizeHints()")
// are not for the job's reader. Critical and fatal messages still show.
void soMensagensGraves(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    if (tipo != QtCriticalMsg && tipo != QtFatalMsg)
        return;
    std::fputs((texto + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void escreveErro(const QString &texto)
{
    std::fputs(texto.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    const LinhaComando linha = LinhaComando::analisa(argumentos);
    switch (linha.tarefa) {
    case LinhaComando::Tarefa::Ajuda:
        escreveErro(LinhaComando::uso());
        return 0;
    case LinhaComando::Tarefa::Invalida:
        escreveErro(QStringLiteral("Cliente: ") + linha.erro + QLatin1Char('\n') + LinhaComando::uso());
        return 2;
    default:
        break;
    }
    const bool comJanela = linha.tarefa == LinhaComando::Tarefa::Janela;
    if (comJanela) {
        QString motivo;
        if (!Maquina::telaDisponivel(&motivo)) {
            escreveErro(QStringLiteral("Cliente: ") + motivo + QLatin1Char('\n'));
            return 1;
        }
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            // The unattended jobs need no display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qInstallMessageHandler(soMensagensGraves);
    }

    QApplication app(argc, argv);
    TraducaoQt::carrega();
    const QString pasta = QCoreApplication::applicationDirPath();
    FirebirdAmbiente::prepara(pasta);
    registraTelaLogin();
#ifdef QUILLMAR_TELAS_CATALOGO
    registraTelasCatalogo();
#endif
#ifdef QUILLMAR_TELAS_SYNC
    registraTelasSync();
#endif
#ifdef QUILLMAR_TELAS_RECEBIVEIS
    registraTelasRecebiveis();
    registraTelaTitulos();
#endif
#ifdef QUILLMAR_TELAS_CLIENTES
    registraTelasClientes();
#endif
#ifdef QUILLMAR_TELAS_PEDIDOS
    registraTelasPedidos();
#endif
#ifdef QUILLMAR_TELAS_CONSULTA_PEDIDOS
    registraTelasConsultaPedidos();
#endif
#if defined(QUILLMAR_TELAS_PEDIDOS) && defined(QUILLMAR_PDF_PEDIDO)
    ligaPedidoAosRelatorios();
#endif
#if defined(QUILLMAR_TELAS_PEDIDOS) && defined(QUILLMAR_ENVIO_PEDIDO)
    ligaPedidoAoEnvio();
#endif
    switch (linha.tarefa) {
    case LinhaComando::Tarefa::Atualizar:
#ifdef QUILLMAR_TELAS_SYNC
        return AtualizacaoAutomatica::executa(linha.valores.value(0), pasta, PlataformaCliente::real());
#else
        escreveErro(QStringLiteral("Cliente: a sincronização não faz parte deste programa\n"));
        return 1;
#endif
    case LinhaComando::Tarefa::Pdf:
#ifdef QUILLMAR_PDF_PEDIDO
        return PdfPedido::executaPdfLinhaComando(linha.valores, pasta, PlataformaCliente::real());
#else
        escreveErro(QStringLiteral("Cliente: os relatórios não fazem parte deste programa\n"));
        return 1;
#endif
    case LinhaComando::Tarefa::Pedido:
#ifdef QUILLMAR_TELAS_PEDIDOS
        return PedidoArquivo::executa(linha.valores, pasta, PlataformaCliente::real());
#else
        escreveErro(QStringLiteral("Cliente: os pedidos não fazem parte deste programa\n"));
        return 1;
#endif
    case LinhaComando::Tarefa::Enviar:
#ifdef QUILLMAR_ENVIO_PEDIDO
        return EnvioLinhaComando::executa(pasta, PlataformaCliente::real());
#else
        escreveErro(QStringLiteral("Cliente: o envio de pedidos não faz parte deste programa\n"));
        return 1;
#endif
    default:
        break;
    }

    // SIGTERM, SIGINT and a lost display end the program in order: whatever
    // a flow left open is rolled back and the connections closed.
    Encerramento encerramento;
    int codigo = 0;
    {
        TTelaInicial tela(PlataformaCliente::real(), pasta);
        const auto encerraConexoes = [] { Globais::instancia().encerraConexoes(); };
        if (tela.FormCreate()) {
            // The engine, loaded by the first attach, took the signals.
            Encerramento::reinstala();
            encerramento.protegeSaida(encerraConexoes);
            QApplication::setApplicationDisplayName(QString());
            tela.show();
            codigo = encerramento.codigoSaida(app.exec());
        }
        encerraConexoes();
        encerramento.concluiu();
    }
    return codigo;
}
