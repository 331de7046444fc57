#pragma once

#include "orders/ItensPedido.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <memory>

class QProgressBar;
namespace Ui {
class PainelItens;
}

// The order's items in a grid with the totals under it, and the progress of
// the long writes over every item (re-pricing, import).
class PainelItens : public QWidget {
    Q_OBJECT
public:
    explicit PainelItens(QWidget *pai = nullptr);
    ~PainelItens() override;

    ModeloItens &modelo() { return *m_modelo; }
    const ModeloItens &modelo() const { return *m_modelo; }

    // The items read again; the current line stays where it was.
    void carrega(const QList<LinhaPedido> &itens, const QString &status);
    void acrescenta(const LinhaPedido &item);
    void mostraTotais();

    int linhaAtual() const;
    void defineLinhaAtual(int linha);
    bool gradeTemFoco() const;
    // The grid is not painted while every line is priced again.
    void congelaGrade(bool congelada);
    void aplicaCorTitulos(const QColor &cor);
    // Where the item price dialog opens: under the item count.
    QPoint pontoDialogoPrecos() const;

    void mostraProgresso(int total, bool recalculando);
    QProgressBar *barraProgresso() const;
    void escondeProgresso();

signals:
    // The line chosen (Enter, double click) and the delete key on a line.
    void abrePrecos();
    void excluiPedido();
    // The current line's product photo.
    void fotoDoItem(const QString &nomeImagem);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mudouDeLinha();

    std::unique_ptr<Ui::PainelItens> m_ui; // the layout, from PainelItens.ui
    ModeloItens *m_modelo = nullptr;
};
