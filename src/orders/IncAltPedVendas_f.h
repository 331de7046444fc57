#pragma once

#include "common/ReservaDocumento.h"
#include "orders/CalculoPedido.h"
#include "orders/GravaPedido.h"
#include "orders/ImportaItens.h"
#include "orders/ItensPedido.h"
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
    int Cliente = 0;
    int Representante = 0;
    int Transportadora = 0;
    int CondicaoPgto = 0;
    int TipoPgto = 0;
    int PlanoConta = 0;
    QString xEmailCliente;
    QString xchbCotacao;
    QString xchbRetira;
    QString xchbPicado;
    QString xchbComplemento;
    bool xClienteNovo = false;
    bool xTagAVISTA = false;
    bool xOnClose = false;
    int Item = 0;
    QString xPrazos;
    double xDesconto = 0;
    double TotalGeral = 0;
    int DescontoAVista = 0;

    // Item entry
    int Produto = 0;
    qint64 xEstoque = 0;
    QString xLiberado;
    QString xStatus;
    QString xNomeImagem;
    QString xDescontoAVista;
    double xPeso = 0;
    bool Promocao = false;
    bool xDescontoMaxAuto = false;
    // Pricing state of the line being entered
    CalculoPedido::Descontos xDes;
    CalculoPedido::Sete xDesMax{};
    CalculoPedido::PrecoItem xPrecoItem;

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
    void edCodigoExit();
    void meEmissaoExit();
    void edCliExit();
    void edTraExit();
    void edUFExit();
    void CarregaUFs();
    void lbClienteClick();
    void AtivarClick();
    void SpeedButton4Click();
    // Item entry
    void edProInicialExit();
    void aeQtdeExit();
    void btnAdicionarClick();
    void lbCtrlEClick();
    void HabilitaIncluir();
    void CalculaPrecoItem();
    void CarregaImagem();
    void SpeedButton1Click();
    void AbrePrecos();
    // Payment terms and re-pricing
    void chbAVistaClick(bool marcado);
    void cbPrazosDropDown();
    void cbPrazosChange();
    void edNParcelasChange();
    void edNParcelasExit();
    void EdNParcelasOSChange();
    void EdNParcelasOSExit();
    void edPrazoExit(QLineEdit *campo);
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
    void mostraClienteNovo(bool aberto);
    void limpaClienteNovo();
    void preencheClienteNovo(const QVariantMap &linha);
    void alternaPessoa();
    void marcaAlterado();
    void gravacaoAutomatica();
    bool gravaPedido(bool mostraErro);
    CabecalhoPedido cabecalho() const;
    PagamentoPedido pagamento() const;
    void resetaParaNovo();
    void atualizaLista();
    bool executaFechamento();
    bool salva();
    QDate emissaoDigitada() const;
    bool confereEmissao();
    void saiuDaEmissao(Qt::FocusReason motivo);
    void encerraNoFimDoPrograma();
    QString textoEmissao() const;
    void procuraProduto(bool doCatalogo);
    void recarregaDoBanco();
    void limpaProduto();
    void mostraTotais();
    void mostraFotoItem();
    void mostraImagem(const QString &nome);
    bool adicionaItem(bool doCatalogo);
    std::optional<qint64> embalagemDigitada() const;

    // Header
    QLineEdit *edCodigo = nullptr;
    QLabel *lbStatus = nullptr;
    QLabel *lb3dStatus = nullptr;
    QLineEdit *meEmissao = nullptr;
    QLabel *lbCliente = nullptr;
    QLineEdit *edCli = nullptr;
    QComboBox *cbCli = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QLineEdit *edCodFat = nullptr;
    QCheckBox *chbCotacao = nullptr;
    QCheckBox *chbComplemento = nullptr;
    QCheckBox *chbRetira = nullptr;
    QCheckBox *chbPicado = nullptr;
    QCheckBox *chbEmailEnviado = nullptr;
    QLineEdit *edTra = nullptr;
    QComboBox *cbTra = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QComboBox *cbRep = nullptr;
    QComboBox *cbFrete = nullptr;
    QPlainTextEdit *mmObservacao = nullptr;
    // New customer
    QFrame *sbCliente = nullptr;
    QComboBox *cbFisJur = nullptr;
    QLineEdit *edRazao = nullptr;
    QLineEdit *edEndereco = nullptr;
    QLineEdit *edNumero = nullptr;
    QLineEdit *edBairro = nullptr;
    QLineEdit *meCep = nullptr;
    QLineEdit *edCidade = nullptr;
    QLineEdit *edUF = nullptr;
    QComboBox *cbUF = nullptr;
    QLineEdit *meFone1 = nullptr;
    QLineEdit *meFax = nullptr;
    QLineEdit *edEmail = nullptr;
    QLineEdit *edHomePage = nullptr;
    QFrame *pJuridica = nullptr;
    QLineEdit *meCNPJ = nullptr;
    QLineEdit *edInsc_Estadual = nullptr;
    QFrame *pFisica = nullptr;
    QLineEdit *edRG = nullptr;
    QLineEdit *meCPF = nullptr;
    // Payment
    QCheckBox *chbAVista = nullptr;
    QComboBox *cbPrazos = nullptr;
    QLabel *lbDesconto = nullptr;
    QLabel *lbPrazo = nullptr;
    QLabel *lbPainel1 = nullptr;
    QLabel *lbUsuario = nullptr;
    QLineEdit *edNParcelas = nullptr;
    QLineEdit *EdNParcelasOS = nullptr;
    std::array<QLineEdit *, 20> edPrazo{};
    std::array<QLineEdit *, 20> edPrazoOS{};
    // Items
    QLineEdit *edProInicial = nullptr;
    QComboBox *cbProInicial = nullptr;
    QComboBox *cbSimilar = nullptr;
    QLineEdit *aeQtde = nullptr;
    QLineEdit *edEmbalagem = nullptr;
    QLineEdit *edUnidade = nullptr;
    QLineEdit *aePrecoLiq = nullptr;
    QLineEdit *aePreco = nullptr;
    QLabel *imgProduto = nullptr;
    QLabel *lbPromocao = nullptr;
    QLabel *lbNormal = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *btnAdicionar = nullptr;
    QTableView *cdGrid1 = nullptr;
    ModeloItens *m_modelo = nullptr;
    QLabel *lbQtde = nullptr;
    QLabel *lbDisponivel = nullptr;
    QLabel *lbTotalGeral = nullptr;
    QLabel *lbTotalQtde = nullptr;
    QLabel *lbTotalPeso = nullptr;
    QProgressBar *pbAcertaPreco = nullptr;
    QLabel *lbAguarde = nullptr;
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
    QPointer<QWidget> m_filTransportadoras;
    QString m_status;
    bool m_abriu = false;
    bool m_carregando = false;
    bool m_alterado = false;
    bool m_fechado = false;
    bool m_codigoValido = false;
    bool m_ufsCarregadas = false;
    bool m_prazosCarregados = false;
    bool m_recalculando = false;
    bool m_precosConferidos = false;
    bool m_incluiPermitido = false;
    bool m_semConferirEmissao = false;
    bool m_encerrando = false;
    // A new order the save command stored (its price check failed, so the
    // form stayed on it) and nothing changed since.
    bool m_salvoSemMudanca = false;
    // The last order date the form accepted.
    QDate m_emissao;
    ItensPedido::ProdutoLido m_produtoLido;
    CalculoPedido::DescontosCarregados m_carregados;
    QString m_imagemMostrada;
    QPointer<TIncAltPedVendasPrecos> m_precos;
    // The document on screen, held while it is open: an upload from the list
    // or the command line leaves it alone.
    ReservaDocumento m_documentoAberto;
    void seguraDocumento();
};
