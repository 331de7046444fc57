/*
 * Lets the user pick a payment term that fits an order total. The caller sets Valor and Valor2 and
 * then calls AbreqrGrid1, which runs the query and fills the grid; changing the two values later
 * shows nothing new until it is called again. The fetched list and the grid model hold the same
 * terms in the same order, so the current row number is enough to find the chosen term on closing.
 */
#include "orders/ConPrazos_f.h"

#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Globais.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QList<PrazoPagamento> prazosParaTotal(double valor, double valor2)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    // With 500 in both parameters, bands 0 to 300 and 400 to 1000 qualify, while 600 to 1000 does
    // not. The AV test stands in both branches because OR would otherwise let such terms in
    // through the other one.
    q.sql({QStringLiteral("SELECT PRAZO, PrAZOS, VALOR_INICIAL, VALOR_FINAL"),
           QStringLiteral("  FROM PRAZOS"),
           QStringLiteral("WHERE (VALOR_FINAL <= :Valor)  AND (PRAZOS NOT LIKE '%AV%') OR "
                          "(CAST(:Valor2 AS DOUBLE PRECISION) BETWEEN VALOR_INICIAL AND VALOR_FINAL  AND "
                          "PRAZOS NOT LIKE '%AV%') "),
           QStringLiteral("ORDER BY VALOR_FINAL DESC, PRAZOS")});
    q.param(QStringLiteral("Valor"), valor);
    q.param(QStringLiteral("Valor2"), valor2);
    q.abre();
    QList<PrazoPagamento> linhas;
    for (; !q.eof(); q.proximo())
        linhas.append({q.numero(QStringLiteral("PRAZO")), q.texto(QStringLiteral("PRAZOS")),
                       q.numero(QStringLiteral("VALOR_INICIAL")), q.numero(QStringLiteral("VALOR_FINAL"))});
    q.fecha();
    return linhas;
}

TConPrazos::TConPrazos(QWidget *dono)
    : QDialog(dono)
{
    setObjectName(QStringLiteral("ConPrazos"));
    setWindowTitle(QStringLiteral("Tecle <Enter> para Selecionar o Prazo de Pagamento"));
    setModal(true);
    dbGrid1 = new QTableView(this);
    dbGrid1->setObjectName(QStringLiteral("dbGrid1"));
    m_modelo = new QStandardItemModel(0, 4, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Prazo"), QStringLiteral("Prazos"),
                                         QStringLiteral("Valor Inicial"), QStringLiteral("Valor Final")});
    dbGrid1->setModel(m_modelo);
    dbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbGrid1->setAlternatingRowColors(true);
    QPalette p = dbGrid1->palette();
    p.setColor(QPalette::AlternateBase, corWindows(14606046));
    p.setColor(QPalette::Base, Globais::instancia().xCorCampo);
    dbGrid1->setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbGrid1);
    resize(520, 300);
}

void TConPrazos::AbreqrGrid1()
{
    m_linhas = prazosParaTotal(Valor, Valor2);
    // Old rows go first, so a repeated call replaces the list and keeps the model in step with
    // m_linhas.
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const PrazoPagamento &l : m_linhas) {
        auto *prazo = new QStandardItem(QString::number(l.prazo));
        prazo->setTextAlignment(Qt::AlignCenter);
        m_modelo->appendRow(
            {prazo, new QStandardItem(l.prazos),
             new QStandardItem(QStringLiteral("R$ ") + Dinheiro::texto(Dinheiro::centavos(l.valorInicial))),
             new QStandardItem(QStringLiteral("R$ ") + Dinheiro::texto(Dinheiro::centavos(l.valorFinal)))});
    }
    // The sort puts the highest band on top, so pressing Enter at once takes that term.
    if (!m_linhas.isEmpty())
        dbGrid1->setCurrentIndex(m_modelo->index(0, 0));
}

void TConPrazos::done(int resultado)
{
    // An invalid index has row -1, which the range check turns into an empty choice. Must run
    // before the base call, which closes the dialog.
    const int linha = dbGrid1->currentIndex().row();
    m_escolhido = linha >= 0 && linha < m_linhas.size() ? m_linhas.at(linha).prazos : QString();
    QDialog::done(resultado);
}

void TConPrazos::keyPressEvent(QKeyEvent *evento)
{
    // There is no default button for QDialog to press on Enter, so the key is accepted here.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
