#pragma once

#include "lists/OrdemLista.h"
#include "lists/ProcuraDigitada.h"
#include "ordermgmt/ConsultaPedidos.h"
#include "ordermgmt/ModeloPedidos.h"
#include "shell/Interfaces.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
namespace Ui {
class ConPedVendas;
}

// "Pedidos": the sales documents typed on this installation, filtered by
// code, emission day and status. From here a document is bought ("Comprar"),
// altered, cancelled, deleted (with a record of what went), printed,
// previewed, mailed and sent to the distributor. The order entry window reads
// the mode and the document through ListaPedidos.
class TConPedVendas : public QWidget, public ListaPedidos {
    Q_OBJECT
    // The main window's F4 resets these by name.
    Q_PROPERTY(int JanelasInc MEMBER JanelasInc)
    Q_PROPERTY(int JanelasAlt MEMBER JanelasAlt)
    Q_PROPERTY(QString IncAlt MEMBER IncAlt)
public:
    explicit TConPedVendas(QWidget *dono = nullptr);
    ~TConPedVendas() override;

    QString IncAlt;
    const QString Tabela = QStringLiteral("PEDIDOS");
    const QString Campo = QStringLiteral("COD_PEDIDO");
    const QString CampoID = QStringLiteral("PEDIDO");
    QString Codigo;
    qint64 CodigoID = 0;
    int JanelasInc = 0;
    int JanelasAlt = 0;
    int PosicaoGrid1 = -1;

    QLineEdit *edCodigoI = nullptr;
    QLineEdit *edCodigoF = nullptr;
    QLineEdit *meEmissaoI = nullptr;
    QLineEdit *meEmissaoF = nullptr;
    QComboBox *cbStatus = nullptr;
    QComboBox *cbOrdem = nullptr;
    QLabel *lbOrdem = nullptr;
    QPushButton *btIncluiPedido = nullptr;
    QPushButton *btAlterar = nullptr;
    QPushButton *btExcluir = nullptr;
    QPushButton *btLocalizar = nullptr;
    QPushButton *btCancelar = nullptr;
    QPushButton *btEnviar = nullptr;
    QTableView *dbGrid1 = nullptr;
    QAction *acEnviarEmail = nullptr;
    QAction *acEnviarPedido = nullptr;
    QAction *acImprimir = nullptr;
    QAction *acVisualizar = nullptr;
    QAction *acFechar = nullptr;

    ModeloPedidos *modelo() const { return m_modelo; }
    // Whether a search left the list open (a filter change closes it).
    bool listaAberta() const { return m_aberta; }
    bool teclaCtrlC() const { return m_ctrlC; }
    bool teclaCtrlE() const { return m_ctrlE; }
    bool teclaCtrlL() const { return m_ctrlL; }

    // The upload and the e-mail live elsewhere; they are wired in at start.
    enum class RespostaEnvio { Enviado, AbrirAlteracao, Nada };
    using EnvioLista = std::function<RespostaEnvio(qint64 pedido, QWidget *dono)>;
    static void defineEnvioPedido(EnvioLista envia); // nothing happens while unset
    using EmailLista = std::function<void(qint64 pedido, QWidget *dono)>;
    static void defineEnvioEmail(EmailLista envia);

    // The reason box of a cancellation: nullopt when its Cancel was pressed.
    using PerguntaMotivo = std::function<std::optional<QString>(QWidget *dono)>;
    static void definePerguntaMotivo(PerguntaMotivo pergunta);
    // Tests set the clock of the deletion record and the Internet state.
    static void defineRelogio(std::function<QDateTime()> agora);
    static void defineVerificaInternet(std::function<bool()> conectado);

    // Rebuilds the statement from the filters and opens the list; throws ErroSistema.
    void AbreqrGrid1();
    void AtualizacbStatus();

    // ListaPedidos
    Abertura abertura() const override;
    void defineModo(const QString &incAlt) override { IncAlt = incAlt; }
    int janelasInc() const override { return JanelasInc; }
    void defineJanelasInc(int n) override { JanelasInc = n; }
    int janelasAlt() const override { return JanelasAlt; }
    void defineJanelasAlt(int n) override { JanelasAlt = n; }
    void atualizaNaChave(qint64 pedido) override;
    std::optional<QVariantMap> linhaPorChave(qint64 pedido) const override;

    // The current row's fields (those behind the grid's columns; the others
    // are null); empty when the list is closed or has no row.
    std::optional<QVariantMap> linhaAtual() const;

public slots:
    void lbCtrlLClick();
    void btIncluiPedidoClick();
    void incluiPedido();
    void alteraPedido();
    void lbCtrlCClick();
    void lbCtrlEClick();
    void EnviarPedidoExecute();
    void EnviaEmail();
    void ImprimirExecute();
    void VisualizarExecute();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;

private:
    void montaTela();
    void montaMenu(QVBoxLayout *raiz);
    bool tecla(QWidget *alvo, QKeyEvent *ke);
    void filtroMudou();
    bool saiDoFiltro(QWidget *campo);
    void linhaMudou();
    void aplicaRegras(const QString &status);
    void fechaLista();
    void recarrega(qint64 pedido);
    void posiciona(int linha);
    void mostraChaves();
    void ordenaPorColuna(int coluna);
    // The current document for a row command; false (with a message) when the
    // list is closed or has no row.
    bool documentoAtual();
    // True (after the two messages) when an entry window is open and, with
    // soDocumento, when it holds the current document.
    bool entradaAberta(bool soDocumento);
    void AbreIncAltPedVendas();
    bool verificaCatalogo();
    FiltroPedidos filtro() const;

    std::unique_ptr<Ui::ConPedVendas> m_ui; // the layout, from ConPedVendas_f.ui
    ModeloPedidos *m_modelo = nullptr;
    QWidget *pResultado = nullptr;
    ProcuraDigitada m_digitacao;
    bool m_aberta = false;
    bool m_ctrlC = false;
    bool m_ctrlE = false;
    bool m_ctrlL = true;
    bool m_carregando = false;
    bool m_ordemTitulo = false;
    QList<QWidget *> m_camposFiltro;

    // The title-click order survives closing the form.
    static OrdemLista ordemGrid1;
};
