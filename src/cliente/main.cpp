// Cliente: the ordering client. It starts only when its launcher (Porvenza)
// runs, ends the launcher, logs the customer in and shows the start screen.
#include "FirebirdAmbiente.h"
#include "PlataformaCliente.h"
#include "TelaInicial_f.h"

#include <QApplication>

// Each screen library registers its screens with the start screen's keys.
#if __has_include("TelasCatalogo.h")
#include "TelasCatalogo.h"
#define QUILLMAR_TELAS_CATALOGO
#endif
#if __has_include("TelasSync.h")
#include "TelasSync.h"
#define QUILLMAR_TELAS_SYNC
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString pasta = QCoreApplication::applicationDirPath();
    FirebirdAmbiente::prepara(pasta);
#ifdef QUILLMAR_TELAS_CATALOGO
    registraTelasCatalogo();
#endif
#ifdef QUILLMAR_TELAS_SYNC
    registraTelasSync();
#endif

    TTelaInicial tela(PlataformaCliente::real(), pasta);
    if (!tela.FormCreate())
        return 0;
    QApplication::setApplicationDisplayName(QString());
    tela.show();
    return app.exec();
}
