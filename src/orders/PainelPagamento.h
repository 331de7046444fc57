#pragma once

#include "orders/GravaPedido.h"

#include <QWidget>

#include <array>
#include <memory>

class QLineEdit;
namespace Ui {
class PainelPagamento;
}

// How the order is paid: cash with its term and discount, or instalments
// with their days.
class PainelPagamento : public QWidget {
    Q_OBJECT
public:
    explicit PainelPagamento(QWidget *pai = nullptr);
    ~PainelPagamento() override;

    // Whether the distributor lets the instalments be typed.
    void aplicaConfiguracao();
    // A sent order's payment shows what was sent and takes no typing.
    void defineEditavel(bool editavel);
    // The order's payment row, as stored.
    void preenche(const PagamentoPedido &pagamento);
    // A stored cash order: its discount and term as stored.
    void preencheAVista(double desconto, bool prazoAV);
    // A new order: one instalment.
    void reinicia();

    PagamentoPedido pagamento() const;
    bool aVista() const;
    QString prazoAVista() const;

    // The cash discount in force (percent).
    double xDesconto = 0;
    int DescontoAVista = 0;
    int TipoPgto = 0;
    // Set once the order is on screen: from then on the cash box is the
    // user's and resets the instalments.
    bool xTagAVISTA = false;

signals:
    // The cash discount changed: every item is priced again.
    void pedeRecalculo();
    void parcelasMudaram();
    // The user changed a choice.
    void alterado();

public slots:
    void chbAVistaClick(bool marcado);
    void cbPrazosDropDown();
    void cbPrazosChange();
    void edNParcelasChange();
    void edNParcelasExit();
    void EdNParcelasOSChange();
    void EdNParcelasOSExit();
    void edPrazoExit(QLineEdit *campo);

private:
    void mostraDesconto();

    std::unique_ptr<Ui::PainelPagamento> m_ui; // the layout, from PainelPagamento.ui
    std::array<QLineEdit *, 20> edPrazo{};
    std::array<QLineEdit *, 20> edPrazoOS{};
    bool m_prazosCarregados = false;
};
