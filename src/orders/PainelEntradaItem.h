#pragma once

#include "orders/CalculoPedido.h"
#include "orders/ItensPedido.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
namespace Ui {
class PainelEntradaItem;
}

// The line being entered: a product looked up by its code, its quantity and
// net price, photo and stock; "Adicionar" asks the order to store it.
class PainelEntradaItem : public QWidget {
    Q_OBJECT
public:
    // What the order decides for the line, asked whenever the line is priced
    // or may be added.
    struct Condicoes {
        QString codigoFaturamento;
        double descontoAVista = 0;
        bool descontoMaximoAuto = false;
        bool incluiPermitido = false;
        // A sent order keeps "Adicionar" offered: it says why nothing is added.
        bool avisaEnviado = false;
    };

    explicit PainelEntradaItem(QWidget *pai = nullptr);
    ~PainelEntradaItem() override;

    void defineCondicoes(std::function<Condicoes()> condicoes);

    // The product with this code (as typed, blanks around it ignored): shown
    // in the fields, priced, its similar ones listed. doCatalogo: handed in by
    // the product list, which is then left alone.
    void procuraProduto(const QString &codigo, bool doCatalogo);
    // The quantity checked as if typed: rounded to the package, refused with
    // a message.
    void defineQuantidade(double quantidade);
    void confereQuantidade(const QString &digitada);
    // The quantity of the line: as checked, or as typed and not yet left;
    // nullopt when it is not a whole number.
    std::optional<qint64> quantidade() const;

    // The line ready to store, after the checks that stop it (each says why
    // and puts the cursor where the fault is); nullopt when refused.
    std::optional<LinhaPedido> itemConferido(qint64 pedido, qint64 pedidoSrv, double descontoAVista);
    // After an attempt: the cursor back on the code, unless the product list
    // is where the user works.
    void devolveFoco(bool doCatalogo);
    void focaProduto();
    // Page Down: to the code when it is empty, else to "Adicionar".
    void focaProximo();
    // Nothing entered: a new order.
    void reinicia();
    void limpaProduto();
    void mostraImagem(const QString &nome);
    QString codigoDigitado() const;

    // The product of the line being entered (0: none) and its price now.
    int Produto = 0;
    CalculoPedido::PrecoItem xPrecoItem;

signals:
    // The line needs the billing code first.
    void pedeCodigoFaturamento();
    // The "..." button: the product list opened or closed.
    void alternaListaProdutos();
    // A product out of stock with similar ones: the list shows them.
    void mostraSimilares(const QString &codigo);
    void adicionar();
    // Whether "Adicionar" (and its key) is offered now.
    void inclusaoHabilitada(bool habilitada);

public slots:
    void edProInicialExit();
    void aeQtdeExit();
    void HabilitaIncluir();
    void CalculaPrecoItem();
    void CarregaImagem();

private:
    Condicoes condicoes() const;
    // False, after saying so with the message, when the order has no billing code yet.
    bool codigoFaturamentoDigitado(const QString &mensagem);
    void mostraQuantidade(qint64 qtde);
    void mostraConferida(const CalculoPedido::Quantidade &conferida);

    std::unique_ptr<Ui::PainelEntradaItem> m_ui; // the layout, from PainelEntradaItem.ui
    QLineEdit *aePreco = nullptr;
    std::function<Condicoes()> m_condicoes;
    ItensPedido::ProdutoLido m_produtoLido;
    CalculoPedido::DescontosCarregados m_carregados;
    std::optional<qint64> m_embalagem;
    std::optional<qint64> m_qtde = 1;
    QString m_imagemMostrada;
};
