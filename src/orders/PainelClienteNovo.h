#pragma once

#include "orders/GravaPedido.h"

#include <QFrame>
#include <QVariantMap>

#include <memory>

class QLineEdit;
namespace Ui {
class PainelClienteNovo;
}

// The box of an order for a customer not yet registered: who the customer
// is, typed by hand. Closed until the order names the new-customer code.
class PainelClienteNovo : public QFrame {
    Q_OBJECT
public:
    explicit PainelClienteNovo(QWidget *pai = nullptr);
    ~PainelClienteNovo() override;

    void abre(bool aberto);
    void limpa();
    // The CN_ columns of the order's row.
    void preenche(const QVariantMap &linha);
    ClienteNovoPedido dados() const;
    QString razao() const;
    // A sent order's box shows what was sent and takes no typing.
    void defineEditavel(bool editavel);
    // Leaves the state field with its own colour.
    const QLineEdit *campoUF() const;

signals:
    // The user changed a choice in the box.
    void alterado();

public slots:
    void CarregaUFs();
    void edUFExit();

private:
    void alternaPessoa();
    void mostraDescricaoUF(const QString &descricao);

    std::unique_ptr<Ui::PainelClienteNovo> m_ui; // the layout, from PainelClienteNovo.ui
    bool m_preenchendo = false;
    bool m_ufsCarregadas = false;
};
