#pragma once

#include "customers/ModeloClientes.h"
#include "receivables/ModeloTitulos.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QTableView;
class QTimer;
class TIncAltClientes;
namespace Ui {
class ConClientes;
}

// "Clientes": the customers of the local table, narrowed by code, with the
// current customer's overdue titles. The order form reaches a customer's
// record through it: search on the code, open the detail view, hide the list.
class TConClientes : public QWidget {
    Q_OBJECT
public:
    explicit TConClientes(QWidget *dono = nullptr);
    ~TConClientes() override;

    // Read by the detail view.
    QString IncAlt;
    const QString Tabela = QStringLiteral("Clientes");
    const QString Campo = QStringLiteral("COD_Cliente");
    const QString CampoID = QStringLiteral("Cliente");
    QString Codigo;
    int CodigoID = 0;
    int JanelasInc = 0;
    int JanelasAlt = 0;
    QDateTime xData;
    const QString sCampo = QStringLiteral("RAZAO");
    const QString NomeRelatorio = QStringLiteral("ConClientes");
    QPointer<TIncAltClientes> IncAltClientes;

    QLineEdit *edCliInicial = nullptr;
    QLineEdit *edCliFinal = nullptr;
    QComboBox *cbOrdem = nullptr;
    QTableView *DBGrid1 = nullptr;
    QTableView *dbGrid2 = nullptr;

    ModeloClientes *modelo() const { return m_modelo; }
    ModeloTitulos *modeloTitulos() const { return m_titulos; }
    // The current row's fields; empty when there is none.
    std::optional<QVariantMap> linhaAtual() const;
    // The result panel counts as shown while the list itself is hidden.
    bool resultadoMostrado() const { return m_resultadoMostrado; }

    // Rebuilds the statement and opens the list; throws ErroSistema.
    void AbreqrGrid1();
    // Searches again and stands on the customer with this CLIENTE (the first
    // row when it is gone).
    void atualizaNoCliente(int cliente);

public slots:
    void lbCtrlLClick();
    void dbGrid1DblClick();

protected:
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;

private:
    void montaTela();
    void linhaMudou();
    void carregaTitulos();
    void leData();

    std::unique_ptr<Ui::ConClientes> m_ui; // the layout, from ConClientes_f.ui
    ModeloClientes *m_modelo = nullptr;
    ModeloTitulos *m_titulos = nullptr;
    QWidget *pResultado = nullptr;
    QTimer *m_tmTitulos = nullptr;
    bool m_resultadoMostrado = false;
    int m_clienteDosTitulos = -1;
};
