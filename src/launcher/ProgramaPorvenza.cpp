#include "launcher/ProgramaPorvenza.h"

#include "base/Erro.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/TraducaoQt.h"
#include "launcher/AmbienteLancador.h"
#include "launcher/PorvenzaTelaInicial_f.h"
#include "platform/Anuncio.h"
#include "platform/Encerramento.h"
#include "platform/Maquina.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

QString mensagemJaAberto(const QString &pasta)
{
    return QStringLiteral("O Porvenza já está aberto nesta instalação (%1). "
                          "Use a janela que já está aberta ou feche-a antes de abrir outra.")
        .arg(QDir::toNativeSeparators(pasta));
}

} // namespace

int executaPorvenza(int argc, char *argv[], const std::function<void(TPorvenzaTelaInicial &)> &aoMostrar)
{
    QString motivo;
    if (!Maquina::telaDisponivel(&motivo)) {
        std::fprintf(stderr, "Porvenza: %s\n", motivo.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    TraducaoQt::carrega();
    Encerramento encerramento;
    const QString pasta = QCoreApplication::applicationDirPath();

    // One launcher per installation, decided before anything is written: two
    // would share the local file and the client's look-up. The lock settles two
    // starts at the same moment; the announcement is what the client finds.
    QLockFile trava(
        QDir::temp().filePath(Anuncio::nomeSocket(kTituloLancador, pasta) + QStringLiteral(".lock")));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(0) && trava.error() == QLockFile::LockFailedError) {
        Mensagens::erro(mensagemJaAberto(pasta));
        return 1;
    }
    // The client looks for this title in the program folder and ends this process.
    Anuncio anuncio;
    if (!anuncio.anuncia(kTituloLancador, pasta)) {
        Mensagens::erro(mensagemJaAberto(pasta));
        return 1;
    }

    try {
        garanteAmbienteFirebird(pasta);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return 1;
    }
    FirebirdAmbiente::prepara(pasta);

    int codigo = 1;
    {
        TPorvenzaTelaInicial tela(PlataformaLancador::real(), pasta);
        const auto encerraConexoes = [] { Globais::instancia().encerraConexoes(); };
        if (tela.FormCreate()) {
            // The engine, loaded by the first attach, took the termination
            // signals and registered its own teardown.
            Encerramento::reinstala();
            encerramento.protegeSaida(encerraConexoes);
            QApplication::setApplicationName(kTituloLancador);
            if (const QScreen *tela0 = QGuiApplication::primaryScreen())
                tela.move(tela0->availableGeometry().center() - tela.rect().center());
            tela.show();
            if (aoMostrar)
                QTimer::singleShot(0, &tela, [&] { aoMostrar(tela); });
            codigo = encerramento.codigoSaida(app.exec());
        }
        // Whatever a flow left open is rolled back before the engine shuts down.
        encerraConexoes();
        encerramento.concluiu();
    }
    return codigo;
}
