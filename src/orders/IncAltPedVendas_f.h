#pragma once

#include "common/ReservaDocumento.h"
#include "orders/CalculoPedido.h"
#include "orders/GravaPedido.h"
#include "orders/ImportaItens.h"
#include "orders/ItensPedido.h"
#include "orders/PainelCabecalho.h"
#include "orders/PainelClienteNovo.h"
#include "orders/PainelEntradaItem.h"
#include "orders/PainelItens.h"
#include "orders/PainelPagamento.h"
#include "shell/Interfaces.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimer;
class TIncAltPedVendasPrecos;
class QToolButton;

// The order form: one order (new or changed) with its header, payment fields
// and items. Other screens reach it through EntradaPedido.
class TIncAltPedVendas : public QWidget, public EntradaPedido {
    Q_OBJECT
public:
    explicit TIncAltPedVendas(QWidget *dono = nullptr);
    ~TIncAltPedVendas() override;

    // The window the screens' registry opens: the one built ahead for that
    // owner when there is one, else a new one. Either way another is then
    // built for the owner while the program waits for the user, so the next
    // order opens without building its controls first.
    static TIncAltPedVendas *cria(QWidget *dono);
    // Builds the window kept ahead for the owner now (what the wait does).
    static void preparaReserva(QWidget *dono);
    // Name of the window kept ahead: never taken for an open order form.
    static constexpr const char *kReserva = "IncAltPedVendasReserva";

    // EntradaPedido
    QString codigoFaturamento() const override;
    void focaCodigoFaturamento() override;
    void adicionaProduto(const QString &codProduto, double quantidade) override;
    void defineCliente(const QString &codCliente) override;
    void defineTransportadora(const QString &codTransportadora) override;
    qint64 documento() const override { return CodigoID; }
    std::optional<QPoint> cantoDoCampo(CampoSeletor campo) const override;
    // The order code as shown.
    QString codigoPedido() const;

    // The panels the form is made of.
    PainelCabecalho *cabecalhoPedido() const { return m_cabecalho; }
    PainelEntradaItem *entradaItem() const { return m_entrada; }
    PainelPagamento *painelPagamento() const { return m_pagamento; }

    // Services other libraries install: the order's PDF file, the upload of
    // a saved order (true when it was sent) and the printed order.
    using GeracaoPdf =
        std::function<void(qint64 pedido, const QString &codPedido, const QString &tipoDocumento)>;
    using EnvioPedido = std::function<bool(qint64 pedido)>;
    using ImpressaoPedido = std::function<void(QWidget *dono, qint64 pedido)>;
    static void defineGeraPdfPedido(GeracaoPdf gera);
    static void defineEnviaPedido(EnvioPedido envia);
    static void defineImprimePedido(ImpressaoPedido imprime);

    // Seconds of quiet after a change before the typed header is stored.
    void defineIntervaloGravacaoAutomatica(int ms);

    // Form state.
    QString IncAlt;
    QString Tabela;
    QString Campo;
    QString CampoID;
    qint64 CodigoID = 0;
    qint64 CodigoIDSrv = 0;
    int CondicaoPgto = 0;
    int PlanoConta = 0;
    bool xOnClose = false;
    int Item = 0;
    QString xPrazos;
    double TotalGeral = 0;

    bool xDescontoMaxAuto = false;

    const ModeloItens &itens() const { return *m_modelo; }

    // What the item price dialog asks of the order on screen.
    QString observacoes() const;
    void defineObservacoes(const QString &texto);
    int linhaAtual() const;
    void defineLinhaAtual(int linha);
    // Where the dialog opens: under the item count.
    QPoint pontoDialogoPrecos() const;
    // Stores a changed item with the header in one transaction; on failure the
    // grid shows what the database holds.
    bool gravaItemAlterado(const LinhaPedido &item);
    TIncAltPedVendasPrecos *dialogoPrecos() const;

    // Lines "code;quantity" added at once (paste, CSV file, command line);
    // nullopt when nothing could be tried. The report is shown when asked.
    std::optional<ImportaItens::Resultado> importaTexto(const QString &texto, bool mostraRelatorio);
    // Whether the last save command found the order's prices current.
    bool precosConferidos() const { return m_precosConferidos; }

    QString status() const;

public slots:
    void edCodigoChange();
    void CtrlSSalvar();
    void lbCtrlSClick();
    void AtivarClick();
    // Item entry
    void btnAdicionarClick();
    void lbCtrlEClick();
    void HabilitaIncluir();
    void SpeedButton1Click();
    void AbrePrecos();
    // Re-pricing
    void alternaDescontoMaximo();
    // Re-prices every item in one transaction; false when nothing was written.
    bool RecalculaPrecos();
    void btAtuPreClick();
    void colaItens();
    void btImportarClick();
    // Reads the order's items again (count and total).
    void recarregaItens();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void aplicaConfiguracao();
    void ligaSinais();
    void abrePedido();
    void abreInclusao();
    void abreAlteracao(const QVariantMap &linha);
    void abreNenhum();
    bool numeraPedido();
    void validaCodigoFaturamento();
    void aplicaStatus(const QString &status);
    void aplicaEdicaoCabecalho(bool editavel);
    void atualizaIncluir();
    void marcaAlterado();
    void gravacaoAutomatica();
    bool gravaPedido(bool mostraErro);
    CabecalhoPedido cabecalho() const;
    PagamentoPedido pagamento() const;
    void resetaParaNovo();
    void atualizaLista();
    bool executaFechamento();
    bool salva();
    void saiuDaEmissao(Qt::FocusReason motivo);
    void encerraNoFimDoPrograma();
    void recarregaDoBanco();
    void mostraTotais();
    bool adicionaItem(bool doCatalogo);
    PainelEntradaItem::Condicoes condicoesEntrada() const;
    bool incluiPermitido() const;
    void mostraSimilares(const QString &codigo);

    PainelCabecalho *m_cabecalho = nullptr;
    PainelClienteNovo *m_clienteNovo = nullptr;
    PainelPagamento *m_pagamento = nullptr;
    QLabel *lbPainel1 = nullptr;
    QLabel *lbUsuario = nullptr;
    PainelEntradaItem *m_entrada = nullptr;
    PainelItens *m_itens = nullptr;
    ModeloItens *m_modelo = nullptr; // the grid panel's
    // Commands
    QLabel *lbCtrlS = nullptr;
    QLabel *lbSalvar = nullptr;
    QLabel *lbCtrlI = nullptr;
    QLabel *lbIncluir = nullptr;
    QLabel *lbCtrlE = nullptr;
    QLabel *lbExcluir = nullptr;
    QLabel *lbCtrlA = nullptr;
    QLabel *lbAtivar = nullptr;
    QPushButton *btIncluiPedido = nullptr;
    QPushButton *BTExcluirItem = nullptr;
    QPushButton *btAtuPre = nullptr;
    QPushButton *btImportar = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    QTimer *m_gravacao = nullptr;
    QString m_status;
    bool m_abriu = false;
    bool m_carregando = false;
    bool m_alterado = false;
    bool m_fechado = false;
    bool m_codigoValido = false;
    bool m_recalculando = false;
    bool m_precosConferidos = false;
    bool m_semConferirEmissao = false;
    bool m_encerrando = false;
    // A new order the save command stored (its price check failed, so the
    // form stayed on it) and nothing changed since.
    bool m_salvoSemMudanca = false;
    QPointer<TIncAltPedVendasPrecos> m_precos;
    // The document on screen, held while it is open: an upload from the list
    // or the command line leaves it alone.
    ReservaDocumento m_documentoAberto;
    void seguraDocumento();
};
