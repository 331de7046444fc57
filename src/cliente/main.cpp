// Cliente: the ordering client. It starts only when its launcher (Porvenza)
// runs, ends the launcher, logs the customer in and shows the start screen.
// "Cliente --atualizar inicial|base|precos" runs one synchronisation without
// any window instead (for scheduled runs).
#include "common/FirebirdAmbiente.h"
#include "login/Acesso_f.h"
#include "shell/PlataformaCliente.h"
#include "shell/TelaInicial_f.h"

#include <QApplication>

#include <cstring>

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

int main(int argc, char *argv[])
{
#ifdef QUILLMAR_TELAS_SYNC
    // The unattended run needs no display.
    const char *modoAutomatico = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--atualizar") == 0)
            modoAutomatico = i + 1 < argc ? argv[i + 1] : "";
    }
    if (modoAutomatico && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    const QString pasta = QCoreApplication::applicationDirPath();
    FirebirdAmbiente::prepara(pasta);
    registraTelaLogin();
#ifdef QUILLMAR_TELAS_CATALOGO
    registraTelasCatalogo();
#endif
#ifdef QUILLMAR_TELAS_SYNC
    registraTelasSync();
    if (modoAutomatico)
        return AtualizacaoAutomatica::executa(QString::fromLocal8Bit(modoAutomatico), pasta,
                                              PlataformaCliente::real());
#endif

    TTelaInicial tela(PlataformaCliente::real(), pasta);
    if (!tela.FormCreate())
        return 0;
    QApplication::setApplicationDisplayName(QString());
    tela.show();
    return app.exec();
}
