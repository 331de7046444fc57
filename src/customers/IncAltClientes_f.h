#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TConClientes;
namespace Ui {
class IncAltClientes;
}

// "Consulta Cliente": one customer's record from the list that opened it
// (its owner). The record is read-only; the observations can be changed and
// saved.
class TIncAltClientes : public QWidget {
    Q_OBJECT
public:
    explicit TIncAltClientes(TConClientes *lista);
    ~TIncAltClientes() override;

    QString IncAlt, Tabela, Campo, CampoID;
    int CodigoID = 0;
    int Conceito = 0, Vendedor = 0, Representante = 0, Transportadora = 0;
    int TipoEmpresa = 0;

    QLineEdit *edCodigo = nullptr, *edRazao = nullptr, *edFantasia = nullptr, *meCNPJ = nullptr,
              *edInsc_Estadual = nullptr, *edRG = nullptr, *meCPF = nullptr, *edEmail = nullptr,
              *edTraInicial = nullptr, *edUltima_Compra = nullptr, *edV_Ultima_Compra = nullptr,
              *edEndereco = nullptr, *edBairro = nullptr, *edCidade = nullptr, *meCep = nullptr,
              *edUF = nullptr, *meFone1 = nullptr, *meFone2 = nullptr, *meFone3 = nullptr, *meFax = nullptr;
    QComboBox *cbFisJur = nullptr, *cbTraInicial = nullptr, *cbUF = nullptr;
    QWidget *pJuridica = nullptr, *pFisica = nullptr;
    QPlainTextEdit *mmObservacao = nullptr;
    QPushButton *lbSalvar = nullptr;

    // True when the view shows a customer (the list had a current row).
    bool temRegistro() const { return m_temRegistro; }

public slots:
    void CtrlSSalvar();

protected:
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void montaTela();
    void preenche(const QVariantMap &linha);
    void mostraUF();
    void campoMudou();

    std::unique_ptr<Ui::IncAltClientes> m_ui; // the layout, from IncAltClientes_f.ui
    QPointer<TConClientes> m_lista;
    bool m_temRegistro = false;
    bool m_preenchendo = false;
    bool m_fechado = false;
};
