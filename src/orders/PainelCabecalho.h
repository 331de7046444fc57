#pragma once

#include "orders/GravaPedido.h"
#include "shell/Interfaces.h"

#include <QDate>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
namespace Ui {
class PainelCabecalho;
}

// The order's header: its code, status and date, the customer and carrier
// (each found by its code), the representative, freight, flags and
// observations, and the billing code the prices depend on.
class PainelCabecalho : public QWidget {
    Q_OBJECT
public:
    explicit PainelCabecalho(QWidget *pai = nullptr);
    ~PainelCabecalho() override;

    // Opening an order: the freight types, then a new order's customer,
    // carrier and representative, or a stored order's row from the list.
    void iniciaAbertura(const QString &codigoFaturamento);
    void preencheFretes();
    void preencheInclusao();
    void preencheAlteracao(const QVariantMap &linha);
    // A new order after the last one was saved.
    void reinicia(const QString &codigoFaturamento);

    void mostraStatus(const QString &status, bool visivel);
    // A sent order's header shows what was sent and takes no typing.
    void defineEditavel(bool editavel);
    void defineCodigo(const QString &codigo);
    QString codigo() const;
    QString cliente() const;
    QString codigoFaturamento() const;
    QString frete() const;
    QString textoEmissao() const;
    QDate emissaoDigitada() const;
    // The last date the header accepted.
    QDate ultimaEmissao() const { return m_emissao; }
    QString observacoes() const;
    void defineObservacoes(const QString &texto);
    QString tipoDocumento() const;
    // The header's part of the order row.
    void preencheGravacao(CabecalhoPedido &c) const;
    std::optional<QPoint> cantoDoCampo(EntradaPedido::CampoSeletor campo) const;

    void focaCodigo();
    void focaCodigoFaturamento();
    // An invalid date says so and takes the focus back; what was typed stays.
    bool confereEmissao();
    bool emissaoEditavel() const;
    bool emissaoTemFoco() const;
    // The carrier picker this header opened goes with the order.
    void fechaSeletor();

    // The customer with this code (as typed or handed in): shown, its carrier
    // brought along, its open bills offered.
    void procuraCliente(const QString &codigo);
    void procuraTransportadora(const QString &codigo);

    int Cliente = 0;
    int Representante = 0;
    int Transportadora = 0;
    QString xEmailCliente;
    bool xClienteNovo = false;
    QString xchbCotacao;
    QString xchbRetira;
    QString xchbPicado;
    QString xchbComplemento;

signals:
    // The user changed the header.
    void alterado();
    // What decides whether the order may be saved changed.
    void condicoesMudaram();
    // The customer is (or is no longer) the new-customer code.
    void clienteNovoMudou(bool novo);
    void observacoesMudaram();
    // The date field lost the focus.
    void saiuDaEmissao(Qt::FocusReason motivo);

public slots:
    void edCodigoExit();
    void meEmissaoExit();
    void edCliExit();
    void edTraExit();
    void lbClienteClick();
    void SpeedButton4Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::unique_ptr<Ui::PainelCabecalho> m_ui; // the layout, from PainelCabecalho.ui
    // Hidden fields in no layout: found by name all the same.
    QLineEdit *edCli = nullptr;
    QLineEdit *edCodFat = nullptr;
    QDate m_emissao;
    QPointer<QWidget> m_filTransportadoras;
};
