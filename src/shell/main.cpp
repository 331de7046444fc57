// Cliente: the ordering client. It starts only when its launcher (Porvenza)
// runs, ends the launcher, logs the customer in and shows the start screen.
#include "FirebirdAmbiente.h"
#include "PlataformaCliente.h"
#include "TelaInicial_f.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString pasta = QCoreApplication::applicationDirPath();
    FirebirdAmbiente::prepara(pasta);

    TTelaInicial tela(PlataformaCliente::real(), pasta);
    if (!tela.FormCreate())
        return 0;
    QApplication::setApplicationDisplayName(QString());
    tela.show();
    return app.exec();
}
