#pragma once

#include "orders/CalculoPedido.h"
#include "orders/ItensPedido.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class TIncAltPedVendas;
namespace Ui {
class IncAltPedVendasPrecos;
}

// The additional discount (position 6) a distributor lets the customer give
// in the item dialog: at most 4 %, never on a promotion item, and each product
// given one is noted once in the order's observations.
struct DescontoAdicional {
    bool aceito = false;
    QString mensagem;       // the message to show; empty when accepted
    QString nf, os;         // the two fields' texts afterwards
    QString observacoes;    // the observations afterwards
    bool focaCampo = false; // the position 6 field takes the focus
};
DescontoAdicional ConfereDescontoAdicional(const QString &nf, const QString &os, bool promocao,
                                           const QString &codProduto, const QString &observacoes);

// Where the item dialog's window (frame included, size `janela`) goes: its
// top-left 1 pixel left of and 19 below the item count `sob`, when the whole
// window fits in the screen's free area `livre`; else moved inside it.
QPoint posicaoDialogoPrecos(QPoint sob, QSize janela, const QRect &livre);

// Told when the order's billing code gives no price: nothing is written.
inline const QString kItemSemPreco = QStringLiteral(
    "CEP do pedido inválido: o preço do ítem não pode ser calculado e o ítem não foi alterado.");

// The item price dialog: the quantity (and, where shown, the discounts) of
// the order grid's current item, priced again and stored when it closes,
// loses the focus or moves on to the next item.
class TIncAltPedVendasPrecos : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTela = "IncAltPedVendasPrecos";

    // Opens on the given row of the order's grid.
    TIncAltPedVendasPrecos(TIncAltPedVendas *pedido, int linha);
    ~TIncAltPedVendasPrecos() override;

    int linha() const { return m_linha; }
    const LinhaPedido &item() const { return m_item; }

    // Discounts and split of the line as the dialog last priced it.
    CalculoPedido::Descontos xDes;
    CalculoPedido::Sete xDesMax{};
    double xDesconto = 0;
    CalculoPedido::PrecoItem xPreco;

public slots:
    void aeQtdeExit();
    void LeDescontos();
    void CalculaPrecoItem();
    bool ConfereDescontoMaximo();
    bool GravaItem();
    void proximoItem();
    void posiciona();

protected:
    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void carrega(int linha);
    void restauraDescontos();
    void campoDescontoExit(QLineEdit *campo);

    std::unique_ptr<Ui::IncAltPedVendasPrecos> m_ui; // the layout, from IncAltPedVendasPrecos_f.ui
    QPointer<TIncAltPedVendas> m_pedido;
    int m_linha = -1;
    LinhaPedido m_item;
    bool m_fechando = false;
    bool m_ativou = false;
    bool m_recusado = false; // the last GravaItem refused a value (nothing written)

    QLabel *lbProduto = nullptr;
    QLineEdit *aeQtde = nullptr;
    QLineEdit *edEmbalagem = nullptr;
    QLineEdit *edUnidade = nullptr;
    QLineEdit *aePrecoLiq = nullptr;
    QLineEdit *aePreco = nullptr;
    std::array<QLineEdit *, 7> aeDes{};
    std::array<QLineEdit *, 7> aeDesOS{};
};
