#include "launcher/ProgramaPorvenza.h"

#include "base/Erro.h"
#include "common/FirebirdAmbiente.h"
#include "common/Mensagens.h"
#include "launcher/AmbienteLancador.h"
#include "launcher/PorvenzaTelaInicial_f.h"
#include "platform/Anuncio.h"
#include "platform/Maquina.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int executaPorvenza(int argc, char *argv[], const std::function<void(TPorvenzaTelaInicial &)> &aoMostrar)
{
    QString motivo;
    if (!Maquina::telaDisponivel(&motivo)) {
        std::fprintf(stderr, "Porvenza: %s\n", motivo.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    const QString pasta = QCoreApplication::applicationDirPath();
    try {
        garanteAmbienteFirebird(pasta);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return 1;
    }
    FirebirdAmbiente::prepara(pasta);

    TPorvenzaTelaInicial tela(PlataformaLancador::real(), pasta);
    if (!tela.FormCreate())
        return 1;
    QApplication::setApplicationName(kTituloLancador);
    // The client looks for this title in the program folder and ends this process.
    Anuncio anuncio;
    anuncio.anuncia(kTituloLancador, pasta);

    if (const QScreen *tela0 = QGuiApplication::primaryScreen())
        tela.move(tela0->availableGeometry().center() - tela.rect().center());
    tela.show();
    if (aoMostrar)
        QTimer::singleShot(0, &tela, [&] { aoMostrar(tela); });
    return app.exec();
}
