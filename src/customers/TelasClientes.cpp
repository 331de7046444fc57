/*
 * Connects the order form to the customer screens through a service object and one registered
 * form. registraTelasClientes() has to run before another part asks for servico<TelasCliente>() or
 * opens "FilTransportadoras" by name. After that, each call builds its window on demand with the
 * caller's widget as owner. The service object itself holds no state.
 */
#include "customers/TelasClientes.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Mensagens.h"
#include "customers/ConClientes_f.h"
#include "customers/FilClientes_f.h"
#include "customers/FilTransportadoras_f.h"
#include "customers/IncAltClientes_f.h"
#include "receivables/TelasTitulos.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QLineEdit>

namespace {

class ServicoClientes : public TelasCliente {
public:
    void abreCliente(QWidget *dono, const QString &codCliente) override
    {
        // A blank code opens nothing, so an order without a customer yet leaves the screen as it
        // is.
        if (codCliente.trimmed().isEmpty())
            return;
        // The detail form is reached through the list, as a user would do it: set the code,
        // search, double-click the row. The list is then closed.
        auto *lista = new TConClientes(dono);
        lista->edCliInicial->setText(codCliente);
        lista->show(); // searches
        lista->dbGrid1DblClick();
        // QPointer turns null if the form is destroyed, so the test after close() is reliable.
        QPointer<TIncAltClientes> detalhe = lista->IncAltClientes;
        lista->close();
        if (detalhe) {
            detalhe->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            detalhe->show();
            detalhe->raise();
            detalhe->activateWindow();
        }
    }

    void abreTitulosCliente(QWidget *dono, const QString &codCliente) override
    {
        try {
            Banco::Consulta qr(Banco::kConexaoLocal);
            qr.sql({QStringLiteral("SELECT CLIENTE"), QStringLiteral("  FROM CLIENTES"),
                    QStringLiteral(" WHERE COD_CLIENTE = :COD_CLIENTE")});
            qr.param(QStringLiteral("COD_CLIENTE"), codCliente);
            qr.abre();
            // An unknown code opens nothing and shows no message.
            const bool achou = !qr.eof();
            const int cliente = achou ? qr.inteiro(QStringLiteral("CLIENTE")) : 0;
            qr.fecha();
            if (achou)
                abreTitulosDoCliente(dono, cliente);
        } catch (const ErroSistema &e) {
            Mensagens::erro(e.mensagem());
        }
    }

    void alternaSeletorCliente(QWidget *formPedido) override { alternaSeletorClientes(formPedido); }
};

} // namespace

void registraTelasClientes()
{
    // Static, because the registry keeps only its address after this function returns.
    static ServicoClientes servicoClientes;
    servico<TelasCliente>() = &servicoClientes;
    registraTelaTitulos();
    // The order form's carrier button opens the picker by its registered
    // name, under the carrier field; the choice goes back to that form.
    registraFormulario(QStringLiteral("FilTransportadoras"), [](QWidget *dono) -> QWidget * {
        auto *seletor = new TFilTransportadoras(dono);
        seletor->Hint = dono ? dono->objectName() : QString();
        posicionaSeletor(seletor, dono, EntradaPedido::CampoSeletor::Transportadora);
        return seletor;
    });
}
