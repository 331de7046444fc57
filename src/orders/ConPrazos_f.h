#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QStandardItemModel;
class QTableView;

// One payment term a total may be sold with.
struct PrazoPagamento {
    double prazo = 0;
    QString prazos; // days separated by "/"
    double valorInicial = 0;
    double valorFinal = 0;
};

// Non-cash terms whose band ends at or below the total or contains it, the
// highest band first.
QList<PrazoPagamento> prazosParaTotal(double valor, double valor2);

// The payment-term picker: whatever way it closes, the current row's terms
// are handed over (empty when there is none).
class TConPrazos : public QDialog {
    Q_OBJECT
public:
    explicit TConPrazos(QWidget *dono = nullptr);

    double Valor = 0;
    double Valor2 = 0;

    void AbreqrGrid1();
    QString prazosEscolhidos() const { return m_escolhido; }

    void done(int resultado) override;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QTableView *dbGrid1 = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QList<PrazoPagamento> m_linhas;
    QString m_escolhido;
};
