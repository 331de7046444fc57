#include "orders/IncAltPedVendas_f.h"

#include "base/Erro.h"
#include "catalogue/CalculoProduto.h"
#include "catalogue/ConProdutos_f.h"
#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/NumeroBR.h"
#include "common/ProcessaEventos.h"
#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"
#include "orders/ImportaItens.h"
#include "orders/IncAltPedVendasPrecos_f.h"
#include "orders/NumeracaoPedido.h"
#include "orders/RegrasPedido.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The field's exit runs when the user leaves it changed, not on every focus loss.
template <class Form>
void ligaSaidaAlterado(Form *form, QLineEdit *campo, void (Form::*saida)())
{
    QObject::connect(campo, &QLineEdit::editingFinished, form, [form, campo, saida] {
        if (campo->isModified()) {
            campo->setModified(false);
            (form->*saida)();
        }
    });
}

TIncAltPedVendas::GeracaoPdf &geraPdf()
{
    static TIncAltPedVendas::GeracaoPdf f;
    return f;
}
TIncAltPedVendas::EnvioPedido &enviaPedido()
{
    static TIncAltPedVendas::EnvioPedido f;
    return f;
}
TIncAltPedVendas::ImpressaoPedido &imprimePedido()
{
    static TIncAltPedVendas::ImpressaoPedido f;
    return f;
}

const QString kTabela = QStringLiteral("PEDIDOS");
const QString kCampo = QStringLiteral("COD_PEDIDO");
const QString kCampoId = QStringLiteral("PEDIDO");
const QString kEmissaoVazia = QStringLiteral("  /  /    ");

// The list's row fields, whatever case its statement gave them.
QVariant campo(const QVariantMap &linha, const QString &nome)
{
    const auto exato = linha.constFind(nome);
    if (exato != linha.constEnd())
        return *exato;
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}
QString texto(const QVariantMap &linha, const QString &nome)
{
    return Banco::comoTexto(campo(linha, nome));
}

QLineEdit *edit(const char *nome, int maximo = 0, const QString &mascara = {})
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    if (!mascara.isEmpty())
        e->setInputMask(mascara);
    return e;
}

template <class W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

void selecionaTexto(QComboBox *cb, const QString &texto)
{
    const int i = cb->findText(texto);
    if (i >= 0) {
        cb->setCurrentIndex(i);
    } else {
        cb->addItem(texto);
        cb->setCurrentIndex(cb->count() - 1);
    }
}

// A progress bar repaints at once when its value changes: it moves at most
// every ~50 ms, when the window also gets its events.
class Progresso {
public:
    explicit Progresso(QProgressBar *barra)
        : m_barra(barra)
    {
        m_relogio.start();
    }
    void passo(int valor)
    {
        if (m_relogio.elapsed() < 50)
            return;
        m_barra->setValue(valor);
        processaEventos();
        m_relogio.restart();
    }

private:
    QProgressBar *m_barra;
    QElapsedTimer m_relogio;
};

// A list read when it drops down (the terms, the states).
class ComboCarregaAoAbrir : public QComboBox {
public:
    std::function<void()> abrindo;
    void showPopup() override
    {
        if (abrindo)
            abrindo();
        QComboBox::showPopup();
    }
};

// Height of the window with every box open; room left for a title bar.
constexpr int kAlturaInicial = 764;
constexpr int kBarraTitulo = 30;

// Setting a style sheet styles the control again even when it is the same
// one; the item look-up sets three per product.
void defineEstilo(QWidget *w, const QString &estilo)
{
    if (w->styleSheet() != estilo)
        w->setStyleSheet(estilo);
}

// The push and tool buttons, not the check boxes (Enter moves on from those).
QAbstractButton *botaoDeComando(QWidget *w)
{
    if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))
        return static_cast<QAbstractButton *>(w);
    return nullptr;
}

int inteiroDe(const QLineEdit *e)
{
    return e->text().trimmed().toInt();
}

// A customer's carrier as its row names it: by the carrier's key, as the
// synchronisation copies it from the server; a row that holds a carrier code
// instead (older files) is found by that code.
struct TransportadoraCliente {
    int chave = 0;
    QString codigo;
    QString razao;
};
std::optional<TransportadoraCliente> transportadoraDoCliente(int transportadora)
{
    if (transportadora <= 0)
        return std::nullopt;
    Banco::Consulta q(Banco::kConexaoLocal);
    const auto procura = [&q](const QString &condicao, const QString &parametro, const QVariant &valor) {
        q.sql({QStringLiteral("SELECT TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO"),
               QStringLiteral("  FROM TRANSPORTADORAS"), condicao});
        q.param(parametro, valor);
        q.abre();
        std::optional<TransportadoraCliente> achada;
        if (!q.eof())
            achada = TransportadoraCliente{q.inteiro(QStringLiteral("TRANSPORTADORA")),
                                           q.texto(QStringLiteral("COD_TRANSPORTADORA")),
                                           q.texto(QStringLiteral("RAZAO"))};
        q.fecha();
        return achada;
    };
    if (auto porChave = procura(QStringLiteral(" WHERE TRANSPORTADORA = :Transportadora"),
                                QStringLiteral("Transportadora"), transportadora))
        return porChave;
    const QString codigo =
        NumeracaoPedido::formataCodigo(QString::number(transportadora), Globais::instancia().xFormatoTra);
    return procura(QStringLiteral(" WHERE COD_TRANSPORTADORA = :COD_TRANSPORTADORA"),
                   QStringLiteral("COD_TRANSPORTADORA"), codigo);
}

} // namespace

void TIncAltPedVendas::defineGeraPdfPedido(GeracaoPdf gera)
{
    geraPdf() = std::move(gera);
}
void TIncAltPedVendas::defineEnviaPedido(EnvioPedido envia)
{
    enviaPedido() = std::move(envia);
}
void TIncAltPedVendas::defineImprimePedido(ImpressaoPedido imprime)
{
    imprimePedido() = std::move(imprime);
}

TIncAltPedVendas::TIncAltPedVendas(QWidget *dono)
    : QWidget(dono, Qt::Window)
{
    setObjectName(QString::fromLatin1(kTela));
    montaTela();
    aplicaConfiguracao();
    ligaSinais();
    m_gravacao = new QTimer(this);
    m_gravacao->setSingleShot(true);
    m_gravacao->setInterval(2000);
    connect(m_gravacao, &QTimer::timeout, this, &TIncAltPedVendas::gravacaoAutomatica);
    // Windows owned by the main window die with it without a close event, and
    // an order left open then would stay a bare numbered row.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TIncAltPedVendas::encerraNoFimDoPrograma);
}

TIncAltPedVendas::~TIncAltPedVendas()
{
    encerraNoFimDoPrograma();
}

namespace {
QPointer<TIncAltPedVendas> &reserva()
{
    static QPointer<TIncAltPedVendas> janela;
    return janela;
}

// The next window is built once the program has been waiting this long after
// the last one was opened: the one just opened is painted first, and a burst
// of openings builds one window at its end.
constexpr int kEsperaReserva = 700;

class PreparacaoReserva : public QTimer {
public:
    explicit PreparacaoReserva(QObject *pai)
        : QTimer(pai)
    {
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, [this] {
            if (m_semDono || m_dono)
                TIncAltPedVendas::preparaReserva(m_dono.data());
        });
    }
    void agenda(QWidget *dono)
    {
        m_dono = dono;
        m_semDono = dono == nullptr;
        start(kEsperaReserva);
    }

private:
    QPointer<QWidget> m_dono;
    bool m_semDono = false;
};

void agendaReserva(QWidget *dono)
{
    static QPointer<PreparacaoReserva> preparacao;
    if (!preparacao)
        preparacao = new PreparacaoReserva(qApp);
    preparacao->agenda(dono);
}
} // namespace

void TIncAltPedVendas::preparaReserva(QWidget *dono)
{
    QPointer<TIncAltPedVendas> &guardada = reserva();
    if (guardada && guardada->parentWidget() == dono)
        return;
    delete guardada.data();
    auto *janela = new TIncAltPedVendas(dono);
    janela->setObjectName(QString::fromLatin1(kReserva));
    // Styles and sizes worked out now rather than when it is shown.
    janela->ensurePolished();
    janela->layout()->activate();
    guardada = janela;
}

TIncAltPedVendas *TIncAltPedVendas::cria(QWidget *dono)
{
    QPointer<TIncAltPedVendas> &guardada = reserva();
    TIncAltPedVendas *janela = nullptr;
    if (guardada && guardada->parentWidget() == dono) {
        janela = guardada.data();
        guardada.clear();
        janela->setObjectName(QString::fromLatin1(kTela));
    } else {
        janela = new TIncAltPedVendas(dono);
    }
    agendaReserva(dono);
    return janela;
}

void TIncAltPedVendas::defineIntervaloGravacaoAutomatica(int ms)
{
    m_gravacao->setInterval(ms);
}

// ------------------------------------------------------------------ layout

void TIncAltPedVendas::montaTela()
{
    setWindowTitle(QStringLiteral("Inclui Pedido"));
    setAutoFillBackground(true);

    edCodigo = edit("edCodigo", 10);
    edCodigo->setReadOnly(true);
    lbStatus = nomeado(new QLabel(QStringLiteral("Status:")), "lbStatus");
    lb3dStatus = nomeado(new QLabel, "lb3dStatus");
    lb3dStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    meEmissao = edit("meEmissao", 0, QStringLiteral("99/99/9999;_"));
    meEmissao->setToolTip(QStringLiteral("Emissão"));
    lbCliente = nomeado(new QLabel(QStringLiteral("Cliente:")), "lbCliente");
    lbCliente->installEventFilter(this);
    lbCliente->setStyleSheet(QStringLiteral("color: red"));
    edCli = edit("edCli", 10);
    edCli->hide();
    cbCli = nomeado(new QComboBox, "cbCli");
    SpeedButton2 = nomeado(new QToolButton, "SpeedButton2");
    SpeedButton2->hide();
    edCodFat = edit("edCodFat", 5);
    edCodFat->hide();
    // Hidden fields that are in no layout still belong to the form: found by
    // name and freed with it.
    for (QWidget *oculto : {static_cast<QWidget *>(edCli), static_cast<QWidget *>(SpeedButton2),
                            static_cast<QWidget *>(edCodFat)}) {
        oculto->setParent(this);
        oculto->hide();
    }
    chbCotacao = nomeado(new QCheckBox(QStringLiteral("Cotação")), "chbCotacao");
    chbComplemento = nomeado(new QCheckBox(QStringLiteral("Complemento")), "chbComplemento");
    chbComplemento->setToolTip(QStringLiteral("Pedido Complemento"));
    chbRetira = nomeado(new QCheckBox(QStringLiteral("Retira")), "chbRetira");
    chbPicado = nomeado(new QCheckBox(QStringLiteral("Picado")), "chbPicado");
    chbEmailEnviado = nomeado(new QCheckBox(QStringLiteral("E-mail Enviado")), "chbEmailEnviado");
    chbEmailEnviado->setEnabled(false);
    edTra = edit("edTra", 10);
    cbTra = nomeado(new QComboBox, "cbTra");
    SpeedButton4 = nomeado(new QToolButton, "SpeedButton4");
    SpeedButton4->setText(QStringLiteral("..."));
    SpeedButton4->setToolTip(QStringLiteral("Filtragem de Transportadoras"));
    cbRep = nomeado(new QComboBox, "cbRep");
    cbFrete = nomeado(new QComboBox, "cbFrete");
    mmObservacao = nomeado(new QPlainTextEdit, "mmObservacao");
    // Tab goes on to the next control, as in the other fields; a tab typed
    // into the observations would be sent with the order.
    mmObservacao->setTabChangesFocus(true);

    auto *cabecalho = new QGridLayout;
    int l = 0;
    cabecalho->addWidget(new QLabel(QStringLiteral("Pedido:")), l, 0);
    cabecalho->addWidget(edCodigo, l, 1);
    cabecalho->addWidget(lbStatus, l, 2);
    cabecalho->addWidget(lb3dStatus, l, 3);
    cabecalho->addWidget(new QLabel(QStringLiteral("Emissão:")), l, 4);
    cabecalho->addWidget(meEmissao, l, 5);
    ++l;
    cabecalho->addWidget(lbCliente, l, 0);
    cabecalho->addWidget(cbCli, l, 1, 1, 5);
    ++l;
    auto *linhaTra = new QHBoxLayout;
    linhaTra->addWidget(edTra);
    linhaTra->addWidget(SpeedButton4);
    linhaTra->addWidget(cbTra, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Transportadora:")), l, 0);
    cabecalho->addLayout(linhaTra, l, 1, 1, 5);
    ++l;
    cabecalho->addWidget(new QLabel(QStringLiteral("Representante:")), l, 0);
    cabecalho->addWidget(cbRep, l, 1, 1, 3);
    cabecalho->addWidget(new QLabel(QStringLiteral("Frete:")), l, 4);
    cabecalho->addWidget(cbFrete, l, 5);
    ++l;
    auto *flags = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(chbCotacao), static_cast<QWidget *>(chbComplemento),
                       static_cast<QWidget *>(chbRetira), static_cast<QWidget *>(chbPicado),
                       static_cast<QWidget *>(chbEmailEnviado)})
        flags->addWidget(w);
    flags->addStretch();
    cabecalho->addLayout(flags, l, 0, 1, 6);
    ++l;
    cabecalho->addWidget(new QLabel(QStringLiteral("Observações:")), l, 0);
    cabecalho->addWidget(mmObservacao, l, 1, 1, 5);

    // New customer box
    sbCliente = nomeado(new QFrame, "sbCliente");
    cbFisJur = nomeado(new QComboBox, "cbFisJur");
    cbFisJur->addItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
    cbFisJur->setCurrentIndex(1);
    edRazao = edit("edRazao", 55);
    edEndereco = edit("edEndereco", 55);
    edNumero = edit("edNumero", 10);
    edBairro = edit("edBairro", 20);
    meCep = edit("meCep", 0, QStringLiteral("99999-999; "));
    edCidade = edit("edCidade", 30);
    edUF = edit("edUF", 2);
    auto *ufs = new ComboCarregaAoAbrir;
    ufs->abrindo = [this] { CarregaUFs(); };
    cbUF = nomeado(ufs, "cbUF");
    meFone1 = edit("meFone1", 0, QStringLiteral("(9999)9999-9999; "));
    meFax = edit("meFax", 0, QStringLiteral("(9999)9999-9999; "));
    edEmail = edit("edEmail", 50);
    edHomePage = edit("edHomePage", 40);
    pJuridica = nomeado(new QFrame, "pJuridica");
    meCNPJ = edit("meCNPJ", 0, QStringLiteral("99.999.999/9999-99; "));
    edInsc_Estadual = edit("edInsc_Estadual", 20);
    pFisica = nomeado(new QFrame, "pFisica");
    // CN_RG holds 19 characters.
    edRG = edit("edRG", 19);
    meCPF = edit("meCPF", 0, QStringLiteral("999.999.999-99; "));
    {
        auto *j = new QHBoxLayout(pJuridica);
        j->addWidget(new QLabel(QStringLiteral("CNPJ:")));
        j->addWidget(meCNPJ);
        j->addWidget(new QLabel(QStringLiteral("Inscrição:")));
        j->addWidget(edInsc_Estadual);
        auto *f = new QHBoxLayout(pFisica);
        f->addWidget(new QLabel(QStringLiteral("RG:")));
        f->addWidget(edRG);
        f->addWidget(new QLabel(QStringLiteral("CPF:")));
        f->addWidget(meCPF);
        pFisica->hide();
        auto *c = new QGridLayout(sbCliente);
        const std::initializer_list<std::pair<const char *, QWidget *>> campos = {
            {"Física/Jurídica:", cbFisJur},
            {"Razão Social:", edRazao},
            {"Endereço:", edEndereco},
            {"No.:", edNumero},
            {"Bairro:", edBairro},
            {"CEP:", meCep},
            {"Cidade:", edCidade},
            {"UF:", edUF},
            {"", cbUF},
            {"Fone:", meFone1},
            {"Fax:", meFax},
            {"E-mail:", edEmail},
            {"Home Page:", edHomePage}};
        int i = 0;
        for (const auto &[rotulo, w] : campos) {
            c->addWidget(new QLabel(QString::fromUtf8(rotulo)), i / 3, (i % 3) * 2);
            c->addWidget(w, i / 3, (i % 3) * 2 + 1);
            ++i;
        }
        c->addWidget(pJuridica, i / 3 + 1, 0, 1, 6);
        c->addWidget(pFisica, i / 3 + 2, 0, 1, 6);
    }
    // Closed until an order with a new customer opens: most have none, and
    // closing it later touches every field in it.
    sbCliente->setEnabled(false);
    sbCliente->hide();

    // Payment
    chbAVista = nomeado(new QCheckBox(QStringLiteral("À Vista")), "chbAVista");
    auto *prazos = new ComboCarregaAoAbrir;
    prazos->abrindo = [this] { cbPrazosDropDown(); };
    cbPrazos = nomeado(prazos, "cbPrazos");
    lbPrazo = nomeado(new QLabel(QStringLiteral("Prazo:")), "lbPrazo");
    lbPrazo->hide();
    lbDesconto = nomeado(new QLabel, "lbDesconto");
    cbPrazos->hide();
    lbDesconto->hide();
    edNParcelas = edit("edNParcelas", 2);
    edNParcelas->setText(QStringLiteral("1"));
    EdNParcelasOS = edit("EdNParcelasOS", 2);
    auto *pagamentos = new QGridLayout;
    pagamentos->addWidget(chbAVista, 0, 0);
    pagamentos->addWidget(lbPrazo, 0, 1);
    pagamentos->addWidget(cbPrazos, 0, 2);
    pagamentos->addWidget(lbDesconto, 0, 3);
    pagamentos->addWidget(new QLabel(QStringLiteral("No. de Parcelas:")), 1, 0);
    pagamentos->addWidget(edNParcelas, 1, 1);
    auto *lbParcelasOS = nomeado(new QLabel(QStringLiteral("No. de Parcelas:")), "lbParcelasOS");
    pagamentos->addWidget(lbParcelasOS, 2, 0);
    pagamentos->addWidget(EdNParcelasOS, 2, 1);
    lbParcelasOS->hide();
    EdNParcelasOS->hide();
    pagamentos->addWidget(new QLabel(QStringLiteral("Prazos:")), 1, 2);
    for (int n = 0; n < 20; ++n) {
        edPrazo[size_t(n)] = edit(QStringLiteral("edPrazo%1").arg(n + 1).toLatin1().constData(), 3);
        edPrazo[size_t(n)]->setText(QStringLiteral("0"));
        edPrazoOS[size_t(n)] = edit(QStringLiteral("edPrazoOS%1").arg(n + 1).toLatin1().constData(), 3);
        edPrazoOS[size_t(n)]->hide();
        pagamentos->addWidget(edPrazo[size_t(n)], 1, 3 + n);
        // One instalment until the order says otherwise.
        edPrazo[size_t(n)]->setVisible(n == 0);
        pagamentos->addWidget(edPrazoOS[size_t(n)], 2, 3 + n);
    }
    // Count and day fields take digits, ",", "-" and "."; the exit says what is wrong.
    const QRegularExpression teclasPrazo(QStringLiteral("[0-9,.\\-]*"));
    for (QLineEdit *e : {edNParcelas, EdNParcelasOS})
        e->setValidator(new QRegularExpressionValidator(teclasPrazo, e));
    for (size_t n = 0; n < 20; ++n) {
        edPrazo[n]->setValidator(new QRegularExpressionValidator(teclasPrazo, edPrazo[n]));
        edPrazoOS[n]->setValidator(new QRegularExpressionValidator(teclasPrazo, edPrazoOS[n]));
    }

    // Items
    edProInicial = edit("edProInicial", 10);
    edProInicial->setToolTip(QStringLiteral("Produto"));
    cbProInicial = nomeado(new QComboBox, "cbProInicial");
    cbProInicial->setMinimumWidth(260);
    cbSimilar = nomeado(new QComboBox, "cbSimilar");
    aeQtde = edit("aeQtde", 8);
    aeQtde->setToolTip(QStringLiteral("Qtde"));
    aeQtde->setText(QStringLiteral("1"));
    edEmbalagem = edit("edEmbalagem");
    edEmbalagem->setReadOnly(true);
    edUnidade = edit("edUnidade");
    edUnidade->setReadOnly(true);
    aePrecoLiq = edit("aePrecoLiq");
    aePrecoLiq->setReadOnly(true);
    aePrecoLiq->setText(QStringLiteral("0,00"));
    aePreco = edit("aePreco");
    aePreco->setText(QStringLiteral("0,00"));
    aePreco->setParent(this);
    aePreco->hide();
    imgProduto = nomeado(new QLabel, "imgProduto");
    imgProduto->setToolTip(QStringLiteral("Foto Produto"));
    imgProduto->setAlignment(Qt::AlignCenter);
    imgProduto->setFixedSize(160, 120);
    lbPromocao = nomeado(new QLabel(QStringLiteral("Promoção:")), "lbPromocao");
    lbNormal = nomeado(new QLabel(QStringLiteral("Normal:")), "lbNormal");
    lbPromocao->hide();
    lbNormal->hide();
    SpeedButton1 = nomeado(new QToolButton, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Filtragem de Produtos"));
    btnAdicionar = nomeado(new QPushButton(QStringLiteral("Adicionar")), "btnAdicionar");
    btnAdicionar->setEnabled(false);
    cdGrid1 = nomeado(new QTableView, "cdGrid1");
    m_modelo = new ModeloItens(this);
    cdGrid1->setModel(m_modelo);
    cdGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cdGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cdGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < ModeloItens::NColunas; ++c)
        cdGrid1->setColumnWidth(c, ModeloItens::kColunas[c].largura);
    cdGrid1->installEventFilter(this);
    lbQtde = nomeado(new QLabel(QStringLiteral("0")), "lbQtde");
    lbDisponivel = nomeado(new QLabel, "lbDisponivel");
    lbTotalGeral = nomeado(new QLabel(QStringLiteral("0,00")), "lbTotalGeral");
    lbTotalQtde = nomeado(new QLabel(QStringLiteral("0")), "lbTotalQtde");
    lbTotalPeso = nomeado(new QLabel(QStringLiteral("0,000")), "lbTotalPeso");
    pbAcertaPreco = nomeado(new QProgressBar, "pbAcertaPreco");
    pbAcertaPreco->hide();
    lbAguarde = nomeado(new QLabel(QStringLiteral("Aguarde, recalculando preços.")), "lbAguarde");
    lbAguarde->hide();

    auto *entrada = new QGridLayout;
    entrada->addWidget(new QLabel(QStringLiteral("Produto:")), 0, 0);
    entrada->addWidget(edProInicial, 0, 1);
    entrada->addWidget(SpeedButton1, 0, 2);
    entrada->addWidget(cbProInicial, 0, 3, 1, 3);
    entrada->addWidget(new QLabel(QStringLiteral("Similar:")), 0, 6);
    entrada->addWidget(cbSimilar, 0, 7);
    entrada->addWidget(new QLabel(QStringLiteral("Qtde.:")), 1, 0);
    entrada->addWidget(aeQtde, 1, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Embalagem:")), 1, 3);
    entrada->addWidget(edEmbalagem, 1, 4);
    entrada->addWidget(new QLabel(QStringLiteral("Unidade:")), 1, 5);
    entrada->addWidget(edUnidade, 1, 6);
    entrada->addWidget(new QLabel(QStringLiteral("Preço Líquido.:")), 2, 0);
    entrada->addWidget(aePrecoLiq, 2, 1);
    entrada->addWidget(btnAdicionar, 2, 3);
    entrada->addWidget(lbDisponivel, 2, 4, 1, 3);
    entrada->addWidget(lbPromocao, 3, 0);
    entrada->addWidget(lbNormal, 3, 1);
    auto *linhaItem = new QHBoxLayout;
    linhaItem->addLayout(entrada, 1);
    linhaItem->addWidget(imgProduto);
    auto *totais = new QHBoxLayout;
    totais->addWidget(pbAcertaPreco);
    totais->addWidget(lbAguarde);
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("Total:")));
    totais->addWidget(lbTotalGeral);
    totais->addWidget(new QLabel(QStringLiteral("Qtde.:")));
    totais->addWidget(lbTotalQtde);
    totais->addWidget(new QLabel(QStringLiteral("Peso:")));
    totais->addWidget(lbTotalPeso);
    totais->addWidget(new QLabel(QStringLiteral("Ítens Adicionados:")));
    totais->addWidget(lbQtde);

    // Commands: the labels are hidden, their enabled state is what the keys test.
    lbCtrlS = nomeado(new QLabel(QStringLiteral("Ctrl + S ")), "lbCtrlS");
    lbSalvar = nomeado(new QLabel(QStringLiteral(" Salvar")), "lbSalvar");
    lbCtrlI = nomeado(new QLabel(QStringLiteral("Crtl + I  ")), "lbCtrlI");
    lbIncluir = nomeado(new QLabel(QStringLiteral(" Incluir Ítem")), "lbIncluir");
    lbCtrlE = nomeado(new QLabel(QStringLiteral("Crtl + E ")), "lbCtrlE");
    lbExcluir = nomeado(new QLabel(QStringLiteral(" Excluir Ítem")), "lbExcluir");
    lbCtrlA = nomeado(new QLabel(QStringLiteral("Ctrl + A  ")), "lbCtrlA");
    lbAtivar = nomeado(new QLabel(QStringLiteral(" Ativar")), "lbAtivar");
    for (QLabel *r : {lbCtrlS, lbSalvar, lbCtrlI, lbIncluir, lbCtrlE, lbExcluir, lbCtrlA, lbAtivar}) {
        r->hide();
        r->setEnabled(false);
    }
    btIncluiPedido = nomeado(new QPushButton(QStringLiteral("Salvar")), "btIncluiPedido");
    BTExcluirItem = nomeado(new QPushButton(QStringLiteral("Excluir Ítem")), "BTExcluirItem");
    btAtuPre = nomeado(new QPushButton(QStringLiteral("Atualizar Preços")), "btAtuPre");
    btImportar = nomeado(new QPushButton(QStringLiteral("Importar Ítens")), "btImportar");
    btIncluiPedido->setEnabled(false);
    BTExcluirItem->setEnabled(false);
    auto *comandos = new QHBoxLayout;
    comandos->addWidget(btIncluiPedido);
    comandos->addWidget(BTExcluirItem);
    comandos->addWidget(btAtuPre);
    comandos->addWidget(btImportar);
    comandos->addStretch();
    auto *fechar = nomeado(new QPushButton(QStringLiteral("&Fechar")), "Fechar1");
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    comandos->addWidget(fechar);

    StatusBar1 = nomeado(new QStatusBar, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    lbUsuario = nomeado(new QLabel, "lbUsuario");
    lbUsuario->setContentsMargins(8, 1, 0, 0);
    StatusBar1->addWidget(lbUsuario);
    lbPainel1 = nomeado(new QLabel, "lbPainel1");
    StatusBar1->addWidget(lbPainel1, 1);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(cabecalho);
    raiz->addWidget(sbCliente);
    raiz->addLayout(pagamentos);
    raiz->addLayout(linhaItem);
    raiz->addWidget(cdGrid1, 1);
    raiz->addLayout(totais);
    for (QLabel *r : {lbCtrlS, lbSalvar, lbCtrlI, lbIncluir, lbCtrlE, lbExcluir, lbCtrlA, lbAtivar})
        raiz->addWidget(r);
    raiz->addLayout(comandos);
    raiz->addWidget(StatusBar1);
    move(0, 0);
    // The room the closed new-customer box leaves goes to the item grid: the
    // window opens as tall as with the box open, within the screen. Sized
    // here, the window built ahead does not work its size out when shown.
    int largura = sizeHint().width();
    int altura = kAlturaInicial;
    if (const QScreen *tela = screen()) {
        largura = std::min(largura, tela->availableGeometry().width());
        altura = std::min(altura, tela->availableGeometry().height() - kBarraTitulo);
    }
    resize(largura, altura);
}

// What the settings decide, applied when the window is built and checked
// again when an order opens: a window built ahead may wait through a
// registration that changes the distributor, its colours or the user.
void TIncAltPedVendas::aplicaConfiguracao()
{
    const auto &g = Globais::instancia();
    if (palette().color(QPalette::Window) != g.xCorFormulario) {
        QPalette paleta = palette();
        paleta.setColor(QPalette::Window, g.xCorFormulario);
        setPalette(paleta);
    }
    QHeaderView *titulos = cdGrid1->horizontalHeader();
    const QString estiloTitulos =
        QStringLiteral("QHeaderView::section { color: white; font-weight: bold; background: %1 }")
            .arg(g.xCorGrade.name());
    if (titulos->styleSheet() != estiloTitulos) {
        QPalette p = cdGrid1->palette();
        p.setColor(QPalette::Button, g.xCorGrade);
        titulos->setPalette(p);
        titulos->setStyleSheet(estiloTitulos);
    }
    const bool editaveis = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).parcelasEditaveis;
    for (QWidget *w : {static_cast<QWidget *>(edNParcelas), static_cast<QWidget *>(EdNParcelasOS),
                       static_cast<QWidget *>(edPrazo[0]), static_cast<QWidget *>(edPrazoOS[0])})
        w->setEnabled(editaveis);
    lbUsuario->setText(g.xUsuarioAcesso);
}

void TIncAltPedVendas::ligaSinais()
{
    const auto &g = Globais::instancia();
    // Colours on entry and exit; Enter moves on (the memo keeps its new lines).
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QPlainTextEdit *>(w) || botaoDeComando(w))
            w->installEventFilter(this);
    }
    Q_UNUSED(g);

    // Only what the user does marks the order changed: programmatic fills use
    // setText/setChecked, which these signals do not report.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        connect(e, &QLineEdit::textEdited, this, &TIncAltPedVendas::marcaAlterado);
        connect(e, &QLineEdit::textChanged, this, &TIncAltPedVendas::edCodigoChange);
    }
    connect(mmObservacao, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_carregando)
            marcaAlterado();
    });
    for (QComboBox *c : {cbFrete, cbFisJur, cbUF, cbCli, cbRep, cbTra}) {
        connect(c, &QComboBox::activated, this, &TIncAltPedVendas::marcaAlterado);
        connect(c, &QComboBox::currentTextChanged, this, &TIncAltPedVendas::edCodigoChange);
    }
    connect(cbFisJur, &QComboBox::currentTextChanged, this, &TIncAltPedVendas::alternaPessoa);
    connect(cbUF, &QComboBox::textActivated, this, [this](const QString &descricao) {
        auto &qr = *Globais::instancia().qrLocal;
        qr.sql({QStringLiteral("SELECT COD_UF FROM UFS"), QStringLiteral(" WHERE DESCRICAO = :DESCRICAO")});
        qr.param(QStringLiteral("DESCRICAO"), descricao);
        qr.abre();
        edUF->setText(qr.eof() ? QString() : qr.texto(QStringLiteral("COD_UF")));
        qr.fecha();
    });
    connect(edEmail, &QLineEdit::textChanged, this, [this](const QString &t) {
        edEmail->setStyleSheet(t.contains(QLatin1Char('@')) ? QStringLiteral("color: blue")
                                                            : QStringLiteral("color: black"));
    });
    const auto flag = [this](QCheckBox *c, QString &valor) {
        connect(c, &QCheckBox::toggled, this, [this, &valor](bool marcado) {
            valor = marcado ? QStringLiteral("T") : QStringLiteral("F");
            CtrlSSalvar();
        });
        connect(c, &QCheckBox::clicked, this, &TIncAltPedVendas::marcaAlterado);
    };
    flag(chbCotacao, xchbCotacao);
    flag(chbRetira, xchbRetira);
    flag(chbPicado, xchbPicado);
    flag(chbComplemento, xchbComplemento);
    connect(chbAVista, &QCheckBox::toggled, this, &TIncAltPedVendas::chbAVistaClick);
    connect(chbAVista, &QCheckBox::clicked, this, &TIncAltPedVendas::marcaAlterado);
    // The user's term choice; loading the combo does not count as one.
    connect(cbPrazos, &QComboBox::textActivated, this, &TIncAltPedVendas::marcaAlterado);
    connect(cbPrazos, &QComboBox::textActivated, this, &TIncAltPedVendas::cbPrazosChange);
    connect(edNParcelas, &QLineEdit::textChanged, this, &TIncAltPedVendas::edNParcelasChange);
    connect(EdNParcelasOS, &QLineEdit::textChanged, this, &TIncAltPedVendas::EdNParcelasOSChange);
    connect(edNParcelas, &QLineEdit::editingFinished, this, &TIncAltPedVendas::edNParcelasExit);
    connect(EdNParcelasOS, &QLineEdit::editingFinished, this, &TIncAltPedVendas::EdNParcelasOSExit);
    for (QLineEdit *e : edPrazo)
        connect(e, &QLineEdit::editingFinished, this, [this, e] { edPrazoExit(e); });
    for (QLineEdit *e : edPrazoOS)
        connect(e, &QLineEdit::editingFinished, this, [this, e] { edPrazoExit(e); });
    connect(btAtuPre, &QPushButton::clicked, this, &TIncAltPedVendas::btAtuPreClick);
    connect(btImportar, &QPushButton::clicked, this, &TIncAltPedVendas::btImportarClick);

    connect(edCodigo, &QLineEdit::editingFinished, this, &TIncAltPedVendas::edCodigoExit);
    ligaSaidaAlterado(this, edTra, &TIncAltPedVendas::edTraExit);
    ligaSaidaAlterado(this, edUF, &TIncAltPedVendas::edUFExit);
    connect(SpeedButton4, &QToolButton::clicked, this, &TIncAltPedVendas::SpeedButton4Click);
    connect(btIncluiPedido, &QPushButton::clicked, this, &TIncAltPedVendas::lbCtrlSClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &TIncAltPedVendas::btnAdicionarClick);
    connect(BTExcluirItem, &QPushButton::clicked, this, &TIncAltPedVendas::lbCtrlEClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TIncAltPedVendas::SpeedButton1Click);
    ligaSaidaAlterado(this, edProInicial, &TIncAltPedVendas::edProInicialExit);
    ligaSaidaAlterado(this, aeQtde, &TIncAltPedVendas::aeQtdeExit);
    connect(cbSimilar, &QComboBox::textActivated, this, [this](const QString &codigo) {
        if (codigo.trimmed().isEmpty())
            return;
        edProInicial->setText(codigo);
        edProInicialExit();
    });
    connect(cdGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TIncAltPedVendas::mostraFotoItem);
    connect(cdGrid1, &QTableView::doubleClicked, this, &TIncAltPedVendas::AbrePrecos);

    const auto atalho = [this](const QKeySequence &tecla, auto &&acao) {
        auto *s = new QShortcut(tecla, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, acao);
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (lbCtrlS->isEnabled())
            lbCtrlSClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        if (lbCtrlI->isEnabled()) {
            setFocus(); // the current field's exit runs first
            btnAdicionarClick();
        }
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        if (cdGrid1->hasFocus() && lbCtrlE->isEnabled())
            lbCtrlEClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { alternaDescontoMaximo(); });
    atalho(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { colaItens(); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        if (lbCtrlA->isEnabled())
            AtivarClick();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (imprimePedido() && CodigoID > 0)
            imprimePedido()(this, CodigoID);
    });
    atalho(QKeySequence(Qt::Key_Escape), [this] { close(); });
    atalho(QKeySequence(Qt::Key_F5), [this] {
        if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos")))
            produtos->close();
        else
            abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
    });
    atalho(QKeySequence(Qt::Key_PageDown), [this] {
        if (edProInicial->text().trimmed().isEmpty())
            edProInicial->setFocus();
        else
            btnAdicionar->setFocus();
    });
}

bool TIncAltPedVendas::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto &g = Globais::instancia();
    if (objeto == lbCliente) {
        if (evento->type() == QEvent::Enter)
            lbCliente->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
        else if (evento->type() == QEvent::Leave)
            lbCliente->setStyleSheet(QStringLiteral("color: red"));
        else if (evento->type() == QEvent::MouseButtonRelease)
            lbClienteClick();
        return false;
    }
    if (objeto == cdGrid1) {
        if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
                tecla->modifiers() == Qt::NoModifier) {
                AbrePrecos();
                return true;
            }
            if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
                if (BTExcluirItem->isEnabled())
                    lbCtrlEClick();
                return true;
            }
        }
        return false;
    }
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w)
        return false;
    if (QAbstractButton *botao = botaoDeComando(w)) {
        // A button in a plain window takes only Space; Enter presses it too.
        if (evento->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(evento);
            if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
                (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (botao->isEnabled())
                    botao->click();
                return true;
            }
        }
        return false;
    }
    if (w == meEmissao && evento->type() == QEvent::FocusOut)
        saiuDaEmissao(static_cast<QFocusEvent *>(evento)->reason());
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        QPalette p = w->palette();
        QColor cor = evento->type() == QEvent::FocusIn ? g.xCorFoco : g.xCorCampo;
        if (evento->type() == QEvent::FocusOut && w == edUF)
            cor = corWindows(15921906);
        p.setColor(QPalette::Base, cor);
        w->setPalette(p);
    } else if (evento->type() == QEvent::KeyPress && w != mmObservacao) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------------- opening

void TIncAltPedVendas::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_abriu)
        return;
    m_abriu = true;
    abrePedido();
}

void TIncAltPedVendas::abrePedido()
{
    const auto &g = Globais::instancia();
    aplicaConfiguracao();
    xOnClose = false;
    m_carregando = true;
    chbCotacao->hide();
    chbRetira->hide();
    chbPicado->hide();
    edCodFat->setText(g.xCodFat);
    edNParcelasChange();
    xDescontoMaxAuto = g.xDescMax == QLatin1String("S");
    lbPainel1->setText(xDescontoMaxAuto ? QStringLiteral("Desconto Máximo") : QString());
    ListaPedidos::Abertura abertura;
    abertura.incAlt = QStringLiteral("Inc");
    abertura.tabela = kTabela;
    abertura.campo = kCampo;
    abertura.campoId = kCampoId;
    std::optional<QVariantMap> linha;
    // The reads of a changed order write nothing: outside a flow they run in
    // the connection's read-only transaction, which moves no transaction
    // number of the local file.
    std::optional<Banco::TransacaoSeNenhuma> leitura;
    if (auto *lista = tela<ListaPedidos>()) {
        abertura = lista->abertura();
        if (abertura.incAlt == QLatin1String("Alt")) {
            try {
                leitura.emplace(Banco::kConexaoLocal, Banco::Intencao::Leitura);
            } catch (const ErroSistema &) {
                // each statement then runs on its own
            }
            linha = lista->linhaPorChave(abertura.codigoId);
        }
    }
    IncAlt = abertura.incAlt;
    Tabela = abertura.tabela;
    Campo = abertura.campo;
    CampoID = abertura.campoId;
    cbFrete->clear();
    cbFrete->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    cbFrete->setCurrentIndex(0);

    try {
        // The statements name their table and columns themselves; the list
        // only has to agree on which table this is.
        if (Tabela != kTabela || Campo != kCampo || CampoID != kCampoId) {
            Mensagens::erro(QStringLiteral("Tabela de pedidos inválida."));
            abreNenhum();
        } else if (IncAlt == QLatin1String("Alt")) {
            CodigoID = abertura.codigoId;
            seguraDocumento();
            if (linha)
                abreAlteracao(*linha);
            else {
                Mensagens::informacao(QStringLiteral("Pedido não encontrado."));
                abreNenhum();
            }
        } else {
            abreInclusao();
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    leitura.reset();
    m_carregando = false;
    btIncluiPedido->setEnabled(false);
    lbCtrlS->setEnabled(false);
    lbSalvar->setEnabled(false);
    validaCodigoFaturamento();
    edCodigo->setFocus();
}

void TIncAltPedVendas::abreNenhum()
{
    CodigoID = 0;
    seguraDocumento();
    m_status = QString();
    atualizaIncluir();
}

void TIncAltPedVendas::abreInclusao()
{
    setWindowTitle(QStringLiteral("Inclui Pedido"));
    m_status = RegrasPedido::kDigitado;
    lb3dStatus->setText(RegrasPedido::kDigitado);
    lbStatus->hide();
    lb3dStatus->hide();
    xTagAVISTA = true;
    if (!numeraPedido())
        return;
    recarregaItens();
    m_emissao = QDate::currentDate();
    meEmissao->setText(m_emissao.toString(QStringLiteral("dd/MM/yyyy")));
    xchbCotacao = xchbRetira = xchbPicado = xchbComplemento = QStringLiteral("F");
    chbEmailEnviado->hide();
    mostraClienteNovo(false);

    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT c.CLIENTE, c.COD_CLIENTE, c.RAZAO, c.UF, c.Transportadora, c.ModFrete"),
            QStringLiteral("  FROM CLIENTES c")});
    qr.abre();
    int transportadora = 0;
    if (!qr.eof()) {
        Cliente = qr.inteiro(QStringLiteral("CLIENTE"));
        cbCli->clear();
        cbCli->addItem(qr.texto(QStringLiteral("RAZAO")));
        edCli->setText(qr.texto(QStringLiteral("COD_CLIENTE")));
        cbFrete->setCurrentText(qr.inteiro(QStringLiteral("MODFRETE")) == 1 ? QStringLiteral("CIF")
                                                                            : QStringLiteral("FOB"));
        transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
    }
    qr.fecha();

    if (const auto t = transportadoraDoCliente(transportadora)) {
        Transportadora = t->chave;
        edTra->setText(t->codigo);
        cbTra->clear();
        cbTra->addItem(t->razao);
    }

    qr.sql({QStringLiteral("SELECT r.REPRESENTANTE, r.COD_REPRESENTANTE, r.RAZAO"),
            QStringLiteral("  FROM REPRESENTANTES r")});
    qr.abre();
    if (!qr.eof()) {
        Representante = qr.inteiro(QStringLiteral("REPRESENTANTE"));
        cbRep->clear();
        cbRep->addItem(qr.texto(QStringLiteral("RAZAO")));
    }
    qr.fecha();
    atualizaIncluir();
}

bool TIncAltPedVendas::numeraPedido()
{
    CodigoID = 0;
    CodigoIDSrv = 0;
    seguraDocumento();
    edCodigo->clear();
    const auto numero = NumeracaoPedido::novo(Globais::instancia().xFormatoPed);
    if (!numero) {
        atualizaIncluir();
        CtrlSSalvar();
        return false;
    }
    edCodigo->setText(numero->codigo);
    CodigoID = numero->pedido;
    CodigoIDSrv = numero->pedidoSrv;
    seguraDocumento();
    return true;
}

void TIncAltPedVendas::abreAlteracao(const QVariantMap &linha)
{
    setWindowTitle(QStringLiteral("Altera Pedido"));
    recarregaItens();

    const auto marca = [&](QCheckBox *c, const char *nome) {
        if (texto(linha, QString::fromLatin1(nome)) == QLatin1String("T"))
            c->setChecked(true);
    };
    marca(chbCotacao, "Cotacao");
    marca(chbRetira, "Retira");
    marca(chbPicado, "Picado");
    marca(chbComplemento, "Complemento");
    marca(chbEmailEnviado, "Email_Enviado");

    edCodFat->setText(texto(linha, QStringLiteral("CEP")));
    Cliente = Banco::comoInteiro(campo(linha, QStringLiteral("Cliente")));
    Representante = Banco::comoInteiro(campo(linha, QStringLiteral("Representante")));
    Transportadora = Banco::comoInteiro(campo(linha, QStringLiteral("Transportadora")));
    PlanoConta = Banco::comoInteiro(campo(linha, QStringLiteral("PLANO_CONTA")));
    xEmailCliente = texto(linha, QStringLiteral("EMAIL"));
    edCodigo->setText(texto(linha, QStringLiteral("COD_PEDIDO")));
    xTagAVISTA = false;

    auto &qr = *Globais::instancia().qrLocal;
    qr.sql(sqlPagamentoDoPedido());
    qr.param(QStringLiteral("PEDIDO"), CodigoID);
    qr.abre();
    if (!qr.eof()) {
        TipoPgto = qr.inteiro(QStringLiteral("TIPO_PGTO"));
        edNParcelas->setText(QString::number(qr.inteiro(QStringLiteral("N_PARCELAS"))));
        EdNParcelasOS->setText(QString::number(qr.inteiro(QStringLiteral("N_PARCELASOS"))));
        for (int n = 1; n <= 20; ++n) {
            edPrazo[size_t(n - 1)]->setText(QString::number(qr.inteiro(QStringLiteral("PRAZO%1").arg(n))));
            edPrazoOS[size_t(n - 1)]->setText(
                QString::number(qr.inteiro(QStringLiteral("PRAZOOS%1").arg(n))));
        }
    }
    qr.fecha();

    if (texto(linha, QStringLiteral("AVista")) == QLatin1String("T")) {
        chbAVista->setChecked(true);
        xDesconto = Banco::comoNumero(campo(linha, QStringLiteral("Desconto_AVista")));
        lbDesconto->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(xDesconto, 'f', 2) +
                            QStringLiteral("% Desconto"));
        cbPrazos->clear();
        cbPrazos->addItem(texto(linha, QStringLiteral("CONPAG")) == QLatin1String("AV")
                              ? QStringLiteral("AV")
                              : QStringLiteral("%1").arg(inteiroDe(edPrazo[0]), 3, 10, QLatin1Char('0')));
    }
    xTagAVISTA = true;

    aplicaStatus(texto(linha, QStringLiteral("Status")));
    const QDate emissao = Banco::comoData(campo(linha, QStringLiteral("Emissao")));
    if (emissao.isValid() && emissao.year() > 1900)
        m_emissao = emissao;
    meEmissao->setText(emissao.isValid() && emissao.year() > 1900
                           ? emissao.toString(QStringLiteral("dd/MM/yyyy"))
                           : QString());
    edCli->setText(texto(linha, QStringLiteral("COD_CLIENTE")));
    cbCli->clear();
    cbCli->addItem(texto(linha, QStringLiteral("RazaoCliente")));
    cbRep->clear();
    cbRep->addItem(texto(linha, QStringLiteral("RazaoRepresentante")));
    edTra->setText(texto(linha, QStringLiteral("COD_TRANSPORTADORA")));
    cbTra->clear();
    cbTra->addItem(texto(linha, QStringLiteral("RazaoTransportadora")));
    const QString frete = texto(linha, QStringLiteral("TIPO_FRETE"));
    if (!frete.isEmpty())
        selecionaTexto(cbFrete, frete);
    mmObservacao->setPlainText(Banco::comoTextoBlob(campo(linha, QStringLiteral("Obs"))));

    if (texto(linha, QStringLiteral("CN")) == QLatin1String("T")) {
        xClienteNovo = true;
        mostraClienteNovo(true);
        preencheClienteNovo(linha);
    } else {
        xClienteNovo = false;
        mostraClienteNovo(false);
    }
}

void TIncAltPedVendas::preencheClienteNovo(const QVariantMap &linha)
{
    edRazao->setText(texto(linha, QStringLiteral("CN_RAZAO")));
    edEndereco->setText(texto(linha, QStringLiteral("CN_ENDERECO")));
    edNumero->setText(texto(linha, QStringLiteral("CN_NUMERO")));
    edBairro->setText(texto(linha, QStringLiteral("CN_BAIRRO")));
    meCep->setText(texto(linha, QStringLiteral("CN_CEP")));
    if (texto(linha, QStringLiteral("CN_FIS_JUR")) != QLatin1String("F")) {
        cbFisJur->setCurrentText(QStringLiteral("Jurídica"));
        meCNPJ->setText(texto(linha, QStringLiteral("CN_CNPJ")));
        edInsc_Estadual->setText(texto(linha, QStringLiteral("CN_INSC_ESTADUAL")));
    } else {
        cbFisJur->setCurrentText(QStringLiteral("Física"));
        edRG->setText(texto(linha, QStringLiteral("CN_RG")));
        meCPF->setText(texto(linha, QStringLiteral("CN_CPF")));
    }
    meFone1->setText(texto(linha, QStringLiteral("CN_FONE1")));
    meFax->setText(texto(linha, QStringLiteral("CN_FAX")));
    edCidade->setText(texto(linha, QStringLiteral("CN_CIDADE")));
    edUF->setText(texto(linha, QStringLiteral("CN_UF")));
    if (!edUF->text().trimmed().isEmpty())
        edUFExit();
    edEmail->setText(texto(linha, QStringLiteral("CN_EMAIL")));
    edHomePage->setText(texto(linha, QStringLiteral("CN_HOME_PAGE")));
}

void TIncAltPedVendas::aplicaStatus(const QString &status)
{
    m_status = status;
    m_modelo->defineStatus(status);
    lb3dStatus->setText(status);
    lbStatus->show();
    lb3dStatus->show();
    const auto p = RegrasPedido::permissoes(status);
    lbCtrlA->setEnabled(p.ativar);
    lbAtivar->setEnabled(p.ativar);
    BTExcluirItem->setEnabled((p.excluirItem && Item > 0) || p.avisaEnviado);
    lbCtrlE->setEnabled(BTExcluirItem->isEnabled());
    lbExcluir->setEnabled(BTExcluirItem->isEnabled());
    aplicaEdicaoCabecalho(p.cabecalhoEditavel);
    atualizaIncluir();
}

// A sent order is never written back from this form: its header, observation
// and payment fields show what was sent and take no typing.
void TIncAltPedVendas::aplicaEdicaoCabecalho(bool editavel)
{
    QList<QWidget *> campos = {meEmissao, edTra, mmObservacao, edNParcelas, EdNParcelasOS};
    for (QLineEdit *e : edPrazo)
        campos << e;
    for (QWidget *w : sbCliente->findChildren<QWidget *>())
        campos << w;
    for (QWidget *w : campos) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!editavel);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->setReadOnly(!editavel);
        else if (qobject_cast<QComboBox *>(w))
            w->setEnabled(editavel);
    }
    for (QWidget *w : {static_cast<QWidget *>(cbFrete), static_cast<QWidget *>(SpeedButton4),
                       static_cast<QWidget *>(chbComplemento), static_cast<QWidget *>(chbAVista),
                       static_cast<QWidget *>(cbPrazos), static_cast<QWidget *>(btAtuPre)})
        w->setEnabled(editavel);
}

// An invalid billing code is told once when the order opens; the order can
// still be looked at and closed, but takes no item.
void TIncAltPedVendas::validaCodigoFaturamento()
{
    m_codigoValido = CalculoPedido::CodigoFaturamentoValido(edCodFat->text());
    if (!m_codigoValido && CodigoID > 0)
        Mensagens::informacao(CalculoPedido::kCodigoInvalido);
    atualizaIncluir();
}

QString TIncAltPedVendas::status() const
{
    return m_status;
}

void TIncAltPedVendas::mostraClienteNovo(bool aberto)
{
    sbCliente->setEnabled(aberto);
    sbCliente->setVisible(aberto);
}

void TIncAltPedVendas::limpaClienteNovo()
{
    for (QLineEdit *e : sbCliente->findChildren<QLineEdit *>())
        e->clear();
    cbUF->setCurrentIndex(-1);
    cbFisJur->setCurrentText(QStringLiteral("Jurídica"));
}

void TIncAltPedVendas::alternaPessoa()
{
    const bool juridica = cbFisJur->currentText() == QLatin1String("Jurídica");
    pJuridica->setVisible(juridica);
    pJuridica->setEnabled(juridica);
    pFisica->setVisible(!juridica);
    pFisica->setEnabled(!juridica);
    if (m_carregando)
        return;
    if (juridica) {
        edRG->clear();
        meCPF->clear();
    } else {
        meCNPJ->clear();
        edInsc_Estadual->clear();
    }
}

// ------------------------------------------------------------- the header

void TIncAltPedVendas::edCodigoChange()
{
    CtrlSSalvar();
    atualizaIncluir();
}

void TIncAltPedVendas::CtrlSSalvar()
{
    RegrasPedido::CondicoesSalvar c;
    c.status = status();
    c.pedido = CodigoID;
    c.itens = Item;
    c.codigo = edCodigo->text();
    c.cliente = cbCli->currentText();
    c.emissao = textoEmissao();
    c.codFaturamento = edCodFat->text();
    c.frete = cbFrete->currentText();
    const bool pode = RegrasPedido::salvarHabilitado(c);
    btIncluiPedido->setEnabled(pode);
    lbCtrlS->setEnabled(pode);
    lbSalvar->setEnabled(pode);
}

QString TIncAltPedVendas::textoEmissao() const
{
    // The mask's blanks as the user sees them.
    QString t = meEmissao->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

void TIncAltPedVendas::edCodigoExit()
{
    const QString formatado =
        NumeracaoPedido::formataCodigo(edCodigo->text(), Globais::instancia().xFormatoPed);
    if (formatado != edCodigo->text())
        edCodigo->setText(formatado);
}

void TIncAltPedVendas::meEmissaoExit()
{
    confereEmissao();
}

QDate TIncAltPedVendas::emissaoDigitada() const
{
    return QDate::fromString(meEmissao->text(), QStringLiteral("dd/MM/yyyy"));
}

// An invalid date says so and takes the focus back; what was typed stays.
bool TIncAltPedVendas::confereEmissao()
{
    const QDate dataEmissao = emissaoDigitada();
    if (!dataEmissao.isValid()) {
        Mensagens::erro(QStringLiteral("Data de ") + meEmissao->toolTip() + QStringLiteral(" inválida!"));
        meEmissao->setFocus();
        return false;
    }
    m_emissao = dataEmissao;
    const QString texto = dataEmissao.toString(QStringLiteral("dd/MM/yyyy"));
    if (meEmissao->text() != texto)
        meEmissao->setText(texto);
    return true;
}

// A half-typed mask emits no editingFinished, so the date is checked whenever
// the field loses the focus inside the form. The box waits until the focus
// has moved: it is not opened in the middle of that move.
void TIncAltPedVendas::saiuDaEmissao(Qt::FocusReason motivo)
{
    if (m_carregando || m_semConferirEmissao || motivo == Qt::ActiveWindowFocusReason ||
        motivo == Qt::PopupFocusReason || meEmissao->isReadOnly())
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_fechado || !isVisible() || meEmissao->hasFocus())
            return;
        confereEmissao();
    });
}

void TIncAltPedVendas::edCliExit()
{
    const auto &g = Globais::instancia();
    const QString codigo = NumeracaoPedido::formataCodigo(edCli->text(), g.xFormatoCli);
    if (codigo.isEmpty()) {
        Cliente = 0;
        cbCli->setCurrentIndex(-1);
        CtrlSSalvar();
        return;
    }
    edCli->setText(codigo);
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT CLIENTE, RAZAO, CONTATO, EMAIL, FONE1, TRANSPORTADORA"),
            QStringLiteral("  FROM CLIENTES"), QStringLiteral(" WHERE COD_CLIENTE = :COD_CLIENTE")});
    qr.param(QStringLiteral("COD_CLIENTE"), codigo);
    qr.abre();
    if (qr.eof()) {
        qr.fecha();
        Mensagens::informacao(QStringLiteral("Cliente não encontrado."));
        Cliente = 0;
        xEmailCliente.clear();
        edCli->clear();
        edCli->setFocus();
        CtrlSSalvar();
        return;
    }
    Cliente = qr.inteiro(QStringLiteral("CLIENTE"));
    xEmailCliente = qr.texto(QStringLiteral("EMAIL"));
    const QString razao = qr.texto(QStringLiteral("RAZAO"));
    const int transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
    qr.fecha();
    selecionaTexto(cbCli, razao);
    if (transportadora > 0) {
        try {
            if (const auto t = transportadoraDoCliente(transportadora)) {
                edTra->setText(t->codigo);
                Transportadora = t->chave;
                cbTra->clear();
                cbTra->addItem(t->razao);
            } else {
                // Neither a key nor a code: the carrier field says so.
                edTra->setText(
                    NumeracaoPedido::formataCodigo(QString::number(transportadora), g.xFormatoTra));
                edTraExit();
            }
        } catch (const ErroSistema &) {
        }
    }
    marcaAlterado();

    qr.sql({QStringLiteral("SELECT COD_DOCUMENTO"), QStringLiteral("  FROM DOCUMENTOS"),
            QStringLiteral(" WHERE CLIENTE = :Cliente")});
    qr.param(QStringLiteral("Cliente"), Cliente);
    qr.abre();
    const bool temTitulos = !qr.eof();
    qr.fecha();
    if (temTitulos) {
        if (auto *telas = servico<TelasCliente>())
            telas->abreTitulosCliente(this, codigo);
    }

    const bool novo = codigo == QLatin1String("000000");
    if (novo) {
        mostraClienteNovo(true);
        xClienteNovo = true;
    } else {
        mostraClienteNovo(false);
        limpaClienteNovo();
        xClienteNovo = false;
    }
    CtrlSSalvar();
}

void TIncAltPedVendas::edTraExit()
{
    const auto &g = Globais::instancia();
    const QString codigo = NumeracaoPedido::formataCodigo(edTra->text(), g.xFormatoTra);
    if (codigo.isEmpty()) {
        Transportadora = 0;
        cbTra->clear();
        marcaAlterado();
        return;
    }
    edTra->setText(codigo);
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT TRANSPORTADORA, RAZAO, CONTATO, EMAIL, FONE1"),
            QStringLiteral("  FROM TRANSPORTADORAS"),
            QStringLiteral(" WHERE COD_TRANSPORTADORA = :COD_TRANSPORTADORA")});
    qr.param(QStringLiteral("COD_TRANSPORTADORA"), codigo);
    qr.abre();
    if (qr.eof()) {
        qr.fecha();
        Mensagens::informacao(QStringLiteral("Transportadora não encontrada."));
        edTra->clear();
        cbTra->clear();
        Transportadora = 0;
        edTra->setFocus();
        return;
    }
    Transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
    const QString razao = qr.texto(QStringLiteral("RAZAO"));
    qr.fecha();
    cbTra->clear();
    cbTra->addItem(razao);
    marcaAlterado();
}

void TIncAltPedVendas::CarregaUFs()
{
    if (m_ufsCarregadas)
        return;
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT DESCRICAO FROM UFS")});
    qr.abre();
    QStringList ufs{QString()};
    for (; !qr.eof(); qr.proximo())
        ufs << qr.texto(QStringLiteral("DESCRICAO"));
    qr.fecha();
    const bool antes = m_carregando;
    m_carregando = true;
    cbUF->clear();
    cbUF->addItems(ufs);
    m_carregando = antes;
    m_ufsCarregadas = true;
}

void TIncAltPedVendas::edUFExit()
{
    if (edUF->text().trimmed().isEmpty()) {
        CarregaUFs();
        cbUF->setCurrentIndex(0);
        return;
    }
    CarregaUFs();
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT DESCRICAO FROM UFS"), QStringLiteral(" WHERE COD_UF = :COD_UF")});
    qr.param(QStringLiteral("COD_UF"), edUF->text().trimmed().toUpper());
    qr.abre();
    if (qr.eof()) {
        qr.fecha();
        Mensagens::informacao(QStringLiteral("UF inválido."));
        edUF->setFocus();
        return;
    }
    const QString descricao = qr.texto(QStringLiteral("DESCRICAO"));
    qr.fecha();
    cbUF->setCurrentIndex(cbUF->findText(descricao));
}

void TIncAltPedVendas::lbClienteClick()
{
    if (edCli->text().trimmed().isEmpty())
        return;
    if (auto *telas = servico<TelasCliente>())
        telas->abreCliente(this, edCli->text().trimmed());
}

void TIncAltPedVendas::SpeedButton4Click()
{
    // Toggles the carrier picker, once it exists.
    if (MostraFormulario(QStringLiteral("FilTransportadoras"))) {
        if (QWidget *f = formularioAberto(QStringLiteral("FilTransportadoras")))
            f->close();
        return;
    }
    m_filTransportadoras = abreFormulario(QStringLiteral("FilTransportadoras"), this);
}

// ------------------------------------------------------------- reactivation

// Works on the order on screen, whatever row the list stands on.
void TIncAltPedVendas::AtivarClick()
{
    if (!Mensagens::confirmacao(QStringLiteral("Confirma alteração do Status 'Cancelado' p/ 'Liberado'")))
        return;
    try {
        NumeracaoPedido::reativa(CodigoID);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    aplicaStatus(RegrasPedido::kLiberado);
    lbCtrlA->setEnabled(false);
    lbAtivar->setEnabled(false);
    atualizaLista();
    Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
    close();
}

// ------------------------------------------------------------------- items

void TIncAltPedVendas::recarregaItens()
{
    QList<LinhaPedido> lidos;
    if (CodigoID > 0)
        lidos = ItensPedido::le(CodigoID);
    const int atual = cdGrid1->currentIndex().row();
    m_modelo->defineStatus(m_status);
    m_modelo->carrega(lidos);
    if (atual >= 0 && atual < m_modelo->rowCount())
        cdGrid1->setCurrentIndex(m_modelo->index(atual, 0));
    mostraTotais();
}

// After a failed write: the grid shows what the database holds.
void TIncAltPedVendas::recarregaDoBanco()
{
    try {
        recarregaItens();
    } catch (const ErroSistema &e) {
        StatusBar1->showMessage(e.mensagem());
    }
}

void TIncAltPedVendas::mostraTotais()
{
    Item = m_modelo->rowCount();
    TotalGeral = Dinheiro::reais(m_modelo->totalCentavos());
    lbQtde->setText(QString::number(Item));
    m_salvoSemMudanca = false; // an item written, deleted or priced again
    lbTotalGeral->setText(Dinheiro::texto(m_modelo->totalCentavos()));
    lbTotalQtde->setText(Dinheiro::textoInteiro(qint64(m_modelo->totalQtde())));
    lbTotalPeso->setText(
        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_modelo->totalPeso(), 'f', 3));
    const auto p = RegrasPedido::permissoes(status());
    const bool exclui = (Item > 0 && p.excluirItem) || (p.avisaEnviado && CodigoID > 0);
    BTExcluirItem->setEnabled(exclui);
    lbCtrlE->setEnabled(exclui);
    lbExcluir->setEnabled(exclui);
    CtrlSSalvar();
}

void TIncAltPedVendas::limpaProduto()
{
    Produto = 0;
    m_produtoLido = {};
    m_carregados = {};
    xDes = {};
    xDesMax = {};
    xPrecoItem = {};
    Promocao = false;
    cbProInicial->clear();
    cbSimilar->clear();
    edEmbalagem->clear();
    edUnidade->clear();
    aePreco->setText(QStringLiteral("0,00"));
    aePrecoLiq->setText(QStringLiteral("0,00"));
}

std::optional<qint64> TIncAltPedVendas::embalagemDigitada() const
{
    return CalculoPedido::Embalagem(edEmbalagem->text());
}

void TIncAltPedVendas::edProInicialExit()
{
    procuraProduto(false);
}

// The product list hands its products in through adicionaProduto; a look-up
// from there never closes or reopens that list under its caller.
void TIncAltPedVendas::procuraProduto(bool doCatalogo)
{
    const auto &g = Globais::instancia();
    if (edCodFat->text().trimmed().isEmpty()) {
        Mensagens::informacao(QStringLiteral("Digitar o CEP antes de adicionar o Produto"));
        edCodFat->setFocus();
        return;
    }
    const QString codigo = edProInicial->text().trimmed();
    if (codigo.isEmpty()) {
        limpaProduto();
        HabilitaIncluir();
        return;
    }
    std::optional<ItensPedido::ProdutoLido> lido;
    QStringList similares;
    try {
        lido = ItensPedido::consultaProduto(codigo);
        if (lido)
            similares = ItensPedido::similares(lido->prSimilar);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    if (!lido) {
        Mensagens::informacao(QStringLiteral("Produto não encontrado."));
        limpaProduto();
        edProInicial->clear();
        edProInicial->setFocus();
        HabilitaIncluir();
        return;
    }
    m_produtoLido = *lido;
    Produto = lido->produto;
    xNomeImagem = lido->nomeImagem;
    xEstoque = qint64(lido->estoque);
    xLiberado = lido->liberado;
    xStatus = lido->status;
    xPeso = lido->peso;
    xDescontoAVista = lido->precos.descontoAvista;
    cbProInicial->clear();
    cbProInicial->addItem(lido->descricao);
    cbProInicial->setCurrentIndex(0);
    QString embalagem;
    if (lido->embalagem) {
        const double e = *lido->embalagem;
        embalagem = e == std::floor(e) && std::fabs(e) < 1e15
                        ? Dinheiro::textoInteiro(qint64(e), false)
                        : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(e, 'f', 3);
    }
    edEmbalagem->setText(embalagem);
    aeQtde->setText(embalagem.isEmpty() ? QStringLiteral("1") : embalagem);
    edUnidade->setText(lido->unidade);
    CarregaImagem();

    if (const auto estoque = CalculoProduto::textoEstoque(lido->estoque, lido->estcon)) {
        lbDisponivel->setText(estoque->texto);
        QString cor = QStringLiteral("color: palette(window-text)");
        if (estoque->cor == CalculoProduto::CorEstoque::Marinho)
            cor = QStringLiteral("color: navy");
        else if (estoque->cor == CalculoProduto::CorEstoque::Vermelho)
            cor = QStringLiteral("color: red");
        defineEstilo(lbDisponivel, cor);
    }

    m_carregados = CalculoPedido::CarregaDescontos(lido->precos, xDesconto, xDescontoMaxAuto,
                                                   RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa));
    Promocao = m_carregados.promocao;
    xDes = m_carregados.descontos;
    xDesMax = m_carregados.maximos;
    aePreco->setText(Dinheiro::texto(Dinheiro::centavos(m_carregados.preco)));
    defineEstilo(lbPromocao, Promocao ? QStringLiteral("color: navy") : QStringLiteral("color: black"));
    defineEstilo(lbNormal, Promocao ? QStringLiteral("color: black") : QStringLiteral("color: navy"));
    CalculaPrecoItem();

    cbSimilar->clear();
    cbSimilar->addItems(similares);
    if (!similares.isEmpty())
        cbSimilar->setCurrentIndex(0);
    if (!similares.isEmpty() && xEstoque < 1 && !doCatalogo) {
        if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos"))) {
            produtos->close();
        } else {
            abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
            // The list shows the product typed, its similar ones beside it.
            if (auto *lista = tela<ListaProdutos>())
                lista->pesquisaCodigo(edProInicial->text().trimmed());
        }
    }
    HabilitaIncluir();
}

void TIncAltPedVendas::CalculaPrecoItem()
{
    const auto codigo = CalculoPedido::CodigoFaturamento::le(edCodFat->text().trimmed());
    if (!codigo || Produto == 0) {
        xPrecoItem = {};
        aePrecoLiq->setText(QStringLiteral("0,00"));
        return;
    }
    CalculoPedido::Linha linha;
    linha.preco = m_carregados.preco;
    // A quantity that is not (yet) a number prices as 0: net 0,00.
    linha.qtde = double(std::max<qint64>(0, NumeroBR::leInteiro(aeQtde->text()).value_or(0)));
    linha.descontos = xDes;
    xPrecoItem = CalculoPedido::CalculaPrecoItem(linha, *codigo);
    aePrecoLiq->setText(xPrecoItem.liquidoTexto());
}

void TIncAltPedVendas::aeQtdeExit()
{
    if (edCodFat->text().trimmed().isEmpty()) {
        Mensagens::informacao(QStringLiteral("Digitar o CEP antes de adicionar a Qtde."));
        edCodFat->setFocus();
        return;
    }
    const auto r = CalculoPedido::ConfereQuantidade(aeQtde->text(), embalagemDigitada());
    aeQtde->setText(r.texto);
    if (!r.mensagem.isEmpty()) {
        Mensagens::informacao(r.mensagem);
        aeQtde->setFocus();
    }
    CalculaPrecoItem();
    HabilitaIncluir();
}

void TIncAltPedVendas::HabilitaIncluir()
{
    const auto p = RegrasPedido::permissoes(status());
    m_incluiPermitido = CodigoID > 0 && m_codigoValido && p.incluirItem;
    // On a sent order the command stays offered and says why it adds nothing.
    const bool pode = (m_incluiPermitido && !edProInicial->text().trimmed().isEmpty() &&
                       !edCodFat->text().trimmed().isEmpty() && aeQtde->text() > QLatin1String("0")) ||
                      (p.avisaEnviado && CodigoID > 0);
    btnAdicionar->setEnabled(pode);
    lbCtrlI->setEnabled(pode);
    lbIncluir->setEnabled(pode);
}

void TIncAltPedVendas::atualizaIncluir()
{
    HabilitaIncluir();
}

void TIncAltPedVendas::btnAdicionarClick()
{
    adicionaItem(false);
}

bool TIncAltPedVendas::adicionaItem(bool doCatalogo)
{
    const auto &g = Globais::instancia();
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + g.xEmpresaNome);
        return false;
    }
    if (!m_incluiPermitido || Produto == 0)
        return false;
    const auto devolveFoco = [this, doCatalogo] {
        if (!doCatalogo && !formularioAberto(QStringLiteral("ConProdutos"))) {
            edProInicial->setFocus();
            edProInicial->selectAll();
        }
    };
    if (m_modelo->linhaDoProduto(Produto) >= 0) {
        Mensagens::informacao(QStringLiteral("Produto já Adicionado"));
        devolveFoco();
        return false;
    }
    // Nothing with quantity 0, and nothing QTDE cannot hold, is stored.
    const auto qtde = NumeroBR::leInteiro(aeQtde->text());
    if (!qtde || *qtde <= 0 || *qtde > CalculoPedido::kQtdeMaxima) {
        Mensagens::informacao(qtde && *qtde == 0 ? CalculoPedido::kQtdeZero : CalculoPedido::kQtdeInvalida);
        aeQtde->setFocus();
        return false;
    }
    CalculaPrecoItem();
    if (xPrecoItem.liquido <= 0 || xLiberado == QLatin1String("N")) {
        Mensagens::informacao(QStringLiteral("Produto não liberado para a venda."));
        edProInicial->setFocus();
        return false;
    }
    if (xStatus == QLatin1String("F")) {
        if (xEstoque <= 0) {
            Mensagens::informacao(
                QStringLiteral("Produto fora de linha e sem estoque. Produto não liberado para a venda"));
            return false;
        }
        if (!Mensagens::confirmacao(QStringLiteral("Produto fora de linha. Confirma inclusão")))
            return false;
    }
    if (!CalculoPedido::ConfereDescontoMaximo(xDes, xDesMax, xDesconto)) {
        Mensagens::informacao(CalculoPedido::kDescontoMaior);
        edProInicial->setFocus();
        return false;
    }

    const LinhaPedido novo =
        ImportaItens::monta(m_produtoLido, m_carregados, *qtde, xPrecoItem, CodigoID, CodigoIDSrv);

    // The item, the header and the payment row in one transaction; the grid
    // takes the stored row back, as the table holds it.
    CabecalhoPedido c = cabecalho();
    c.itens = Item + 1;
    c.totalProdutos = Dinheiro::reais(m_modelo->totalCentavos() + novo.totalCentavos());
    std::optional<LinhaPedido> gravado;
    try {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] { gravado = ItensPedido::insere(novo); });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return false;
    }
    if (gravado) {
        m_modelo->acrescenta(*gravado);
        cdGrid1->setCurrentIndex(m_modelo->index(m_modelo->rowCount() - 1, 0));
        mostraTotais();
    } else {
        recarregaDoBanco();
    }
    devolveFoco();
    return true;
}

void TIncAltPedVendas::lbCtrlEClick()
{
    const auto &g = Globais::instancia();
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + g.xEmpresaNome);
        return;
    }
    const int linha = cdGrid1->currentIndex().row();
    if (linha < 0 || linha >= m_modelo->rowCount() || !RegrasPedido::permissoes(status()).excluirItem)
        return;
    const LinhaPedido item = m_modelo->item(linha);
    if (!Mensagens::confirmacao(QStringLiteral("Exclui Ítem ") + item.produtoGrid()))
        return;
    CabecalhoPedido c = cabecalho();
    c.itens = Item - 1;
    c.totalProdutos = Dinheiro::reais(m_modelo->totalCentavos() - item.totalCentavos());
    try {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] { ItensPedido::exclui(item.pedidoItem); });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return;
    }
    m_modelo->remove(linha);
    mostraTotais();
}

void TIncAltPedVendas::CarregaImagem()
{
    mostraImagem(xNomeImagem);
}

// Only a bare file name from the server, only from the photo folder.
void TIncAltPedVendas::mostraImagem(const QString &nome)
{
    const auto &g = Globais::instancia();
    const QString seguro = nomeImagemSeguro(nome);
    QString caminho;
    if (!seguro.isEmpty() && QFileInfo(g.xPastaImagem + seguro).isFile())
        caminho = g.xPastaImagem + seguro;
    else
        caminho = g.xPastaSistema + QStringLiteral("logoped.jpg");
    // The same photo is not decoded again line after line.
    if (caminho == m_imagemMostrada && !imgProduto->pixmap().isNull())
        return;
    QPixmap foto;
    if (!foto.load(caminho) && caminho != g.xPastaSistema + QStringLiteral("logoped.jpg")) {
        caminho = g.xPastaSistema + QStringLiteral("logoped.jpg");
        foto.load(caminho);
    }
    if (foto.isNull())
        caminho.clear();
    m_imagemMostrada = caminho;
    imgProduto->setProperty("arquivo", caminho);
    imgProduto->setPixmap(
        foto.isNull() ? QPixmap()
                      : foto.scaled(imgProduto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TIncAltPedVendas::mostraFotoItem()
{
    const int linha = cdGrid1->currentIndex().row();
    if (linha < 0 || linha >= m_modelo->rowCount() || m_modelo->item(linha).produto == 0)
        return;
    // The item statement joins the photo name: no query per row scrolled.
    mostraImagem(m_modelo->item(linha).nomeImagem);
}

void TIncAltPedVendas::SpeedButton1Click()
{
    if (QWidget *produtos = formularioAberto(QStringLiteral("ConProdutos")))
        produtos->close();
    else
        abreFormulario(QStringLiteral("ConProdutos"), parentWidget());
}

// ----------------------------------------------------- payment and prices

void TIncAltPedVendas::chbAVistaClick(bool marcado)
{
    const auto &g = Globais::instancia();
    const auto reseta = [this] {
        edNParcelas->setText(QStringLiteral("1"));
        EdNParcelasOS->setText(QStringLiteral("1"));
        edPrazo[0]->setText(QStringLiteral("0"));
        edPrazoOS[0]->setText(QStringLiteral("0"));
    };
    const auto habilita = [this](bool sim) {
        for (QLineEdit *e : {edNParcelas, EdNParcelasOS, edPrazo[0], edPrazoOS[0]})
            e->setEnabled(sim);
    };
    if (marcado) {
        lbPrazo->show();
        cbPrazos->show();
        lbDesconto->show();
        xDesconto = 0;
        cbPrazos->clear();
        m_prazosCarregados = false;
        if (xTagAVISTA)
            reseta();
        habilita(false);
        return;
    }
    xDesconto = 0;
    if (!xTagAVISTA)
        return;
    lbPrazo->hide();
    cbPrazos->hide();
    lbDesconto->hide();
    lbDesconto->clear();
    cbPrazos->clear();
    m_prazosCarregados = false;
    reseta();
    habilita(RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).parcelasEditaveis);
    RecalculaPrecos();
    xDesconto = 0;
}

void TIncAltPedVendas::cbPrazosDropDown()
{
    if (m_prazosCarregados)
        return;
    QStringList prazos;
    try {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("SELECT PRAZO FROM DESCONTOS_AVISTA"), QStringLiteral(" ORDER BY PRAZO")});
        q.abre();
        for (; !q.eof(); q.proximo())
            prazos << q.texto(QStringLiteral("PRAZO"));
        q.fecha();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    const QString atual = cbPrazos->currentText();
    const bool antes = m_carregando;
    m_carregando = true;
    cbPrazos->clear();
    cbPrazos->addItems(prazos);
    cbPrazos->setCurrentIndex(cbPrazos->findText(atual));
    m_carregando = antes;
    m_prazosCarregados = true;
}

void TIncAltPedVendas::cbPrazosChange()
{
    const QString prazo = cbPrazos->currentText().trimmed();
    edNParcelas->setText(QStringLiteral("1"));
    edPrazo[0]->setText(QString::number(NumeroBR::leInteiro(prazo).value_or(0)));
    double desconto = 0;
    try {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("SELECT DESCONTO_AVISTA, DESCONTO FROM DESCONTOS_AVISTA"),
               QStringLiteral(" WHERE PRAZO = :PRAZO")});
        q.param(QStringLiteral("PRAZO"), prazo);
        q.abre();
        if (!q.eof()) {
            DescontoAVista = q.inteiro(QStringLiteral("DESCONTO_AVISTA"));
            desconto = q.numero(QStringLiteral("DESCONTO"));
        }
        q.fecha();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    xDesconto = desconto;
    lbDesconto->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(xDesconto, 'f', 2) +
                        QStringLiteral("% Desconto"));
    RecalculaPrecos();
}

void TIncAltPedVendas::edNParcelasChange()
{
    const auto &g = Globais::instancia();
    if (edNParcelas->text().isEmpty()) {
        edNParcelas->setText(QStringLiteral("1"));
        edNParcelas->selectAll();
        return; // the change of text runs this again
    }
    const bool editaveis = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).parcelasEditaveis;
    const int n = edNParcelas->text().trimmed().toInt();
    for (int i = 0; i < 20; ++i) {
        QLineEdit *e = edPrazo[size_t(i)];
        e->setText(QStringLiteral("0"));
        e->setVisible(i < n);
        e->setEnabled(i < n && editaveis);
    }
    CtrlSSalvar();
}

void TIncAltPedVendas::EdNParcelasOSChange()
{
    if (EdNParcelasOS->text().isEmpty()) {
        EdNParcelasOS->setText(QStringLiteral("1"));
        EdNParcelasOS->selectAll();
        return;
    }
    // The second track stays hidden in this client; its fields follow the count.
    const int n = EdNParcelasOS->text().trimmed().toInt();
    for (int i = 0; i < 20; ++i) {
        edPrazoOS[size_t(i)]->setText(QStringLiteral("0"));
        edPrazoOS[size_t(i)]->setEnabled(i < n);
    }
    CtrlSSalvar();
}

namespace {
// Leaving an instalment count: a whole number from 1 to 12.
void confereParcelas(QLineEdit *campo)
{
    const auto n = NumeroBR::leInteiro(campo->text());
    if (!n) {
        Mensagens::informacao(QStringLiteral("No. Parcelas inválida"));
        campo->setText(QStringLiteral("1"));
        campo->setFocus();
        return;
    }
    if (*n < 1 || *n > 12) {
        Mensagens::informacao(QStringLiteral("Pagamento mínimo 1 e no máximo até 12 parcelas"));
        campo->setText(*n < 1 ? QStringLiteral("1") : QStringLiteral("12"));
        campo->setFocus();
    }
}
} // namespace

void TIncAltPedVendas::edNParcelasExit()
{
    confereParcelas(edNParcelas);
}

void TIncAltPedVendas::EdNParcelasOSExit()
{
    if (EdNParcelasOS->isVisible())
        confereParcelas(EdNParcelasOS);
}

void TIncAltPedVendas::edPrazoExit(QLineEdit *campo)
{
    if (!NumeroBR::leInteiro(campo->text())) {
        Mensagens::informacao(QStringLiteral("Prazo inválido"));
        campo->setText(QStringLiteral("0"));
    }
}

void TIncAltPedVendas::alternaDescontoMaximo()
{
    xDescontoMaxAuto = !xDescontoMaxAuto;
    lbPainel1->setText(xDescontoMaxAuto ? QStringLiteral("Desconto Máximo") : QString());
}

// Every item priced again from the product's current table, in one
// transaction with the header: either all items change or none.
bool TIncAltPedVendas::RecalculaPrecos()
{
    const auto &g = Globais::instancia();
    if (m_modelo->rowCount() == 0 || CodigoID <= 0 || m_recalculando)
        return false;
    // A sent order is never written from this form.
    if (status() == RegrasPedido::kEnviado)
        return false;
    const auto codigo = CalculoPedido::CodigoFaturamento::le(edCodFat->text().trimmed());
    if (!codigo)
        return false;
    const auto regras = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa);
    const int atual = cdGrid1->currentIndex().row();
    const int total = m_modelo->rowCount();
    m_recalculando = true;
    cdGrid1->setUpdatesEnabled(false);
    pbAcertaPreco->setRange(0, total);
    pbAcertaPreco->setValue(0);
    pbAcertaPreco->show();
    lbAguarde->show();

    // Priced first (plain computation), so the header carries the new total.
    QList<LinhaPedido> novos = m_modelo->itens();
    QList<bool> mudou(total, false);
    qint64 soma = 0;
    for (int i = 0; i < total; ++i) {
        if (const auto r = ItensPedido::RecalculaItem(novos.at(i), xDesconto, regras, *codigo)) {
            novos[i] = *r;
            mudou[i] = true;
        }
        soma += novos.at(i).totalCentavos();
    }
    CabecalhoPedido c = cabecalho();
    c.itens = total;
    c.totalProdutos = Dinheiro::reais(soma);
    bool ok = true;
    try {
        GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
        grava.defineGravaItens([&] {
            ItensPedido::GravaPrecos precos;
            Progresso progresso(pbAcertaPreco);
            for (int i = 0; i < total; ++i) {
                if (mudou.at(i))
                    precos.grava(novos.at(i));
                progresso.passo(i + 1);
            }
        });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        ok = false;
        Mensagens::erro(e.mensagem());
    }
    if (ok) {
        m_modelo->carrega(novos);
        mostraTotais();
    } else {
        recarregaDoBanco();
    }
    if (atual >= 0 && atual < m_modelo->rowCount())
        cdGrid1->setCurrentIndex(m_modelo->index(atual, 0));
    cdGrid1->setUpdatesEnabled(true);
    pbAcertaPreco->hide();
    lbAguarde->hide();
    m_recalculando = false;
    return ok;
}

void TIncAltPedVendas::btAtuPreClick()
{
    if (status() != RegrasPedido::kDigitado)
        return;
    if (RecalculaPrecos())
        lbCtrlSClick();
}

void TIncAltPedVendas::AbrePrecos()
{
    const int linha = cdGrid1->currentIndex().row();
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    // One dialog at a time: the open one stores its item first.
    if (m_precos && m_precos->isVisible()) {
        m_precos->close();
        if (m_precos && m_precos->isVisible())
            return; // kept open by a value it refused
    }
    // One closed, or hidden after a refused check, goes.
    if (m_precos)
        m_precos->deleteLater();
    m_precos = new TIncAltPedVendasPrecos(this, linha);
    m_precos->posiciona();
    m_precos->show();
    m_precos->raise();
    m_precos->activateWindow();
}

QString TIncAltPedVendas::observacoes() const
{
    return mmObservacao->toPlainText();
}

void TIncAltPedVendas::defineObservacoes(const QString &texto)
{
    mmObservacao->setPlainText(texto);
}

int TIncAltPedVendas::linhaAtual() const
{
    return cdGrid1->currentIndex().row();
}

void TIncAltPedVendas::defineLinhaAtual(int linha)
{
    if (linha >= 0 && linha < m_modelo->rowCount())
        cdGrid1->setCurrentIndex(m_modelo->index(linha, 0));
}

QPoint TIncAltPedVendas::pontoDialogoPrecos() const
{
    return lbQtde->mapToGlobal(QPoint(0, 0));
}

bool TIncAltPedVendas::gravaItemAlterado(const LinhaPedido &item)
{
    if (status() == RegrasPedido::kEnviado || CodigoID <= 0)
        return false;
    const int linha = m_modelo->linhaDoItem(item.pedidoItem);
    if (linha < 0)
        return false;
    CabecalhoPedido c = cabecalho();
    c.itens = Item;
    c.totalProdutos = Dinheiro::reais(m_modelo->totalCentavos() - m_modelo->item(linha).totalCentavos() +
                                      item.totalCentavos());
    std::optional<LinhaPedido> lido;
    try {
        GravaPedido grava(Banco::kConexaoLocal, Globais::instancia().xEmpresaNome);
        grava.defineGravaItens([&] { ItensPedido::GravaPrecos().grava(item); });
        grava.grava(c, pagamento());
        m_gravacao->stop();
        m_alterado = false;
        lido = ItensPedido::leItem(item.pedidoItem);
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return false;
    }
    if (!lido) {
        recarregaDoBanco();
        return false;
    }
    m_modelo->substitui(linha, *lido);
    mostraTotais();
    return true;
}

// ----------------------------------------------------- lines brought in

void TIncAltPedVendas::colaItens()
{
    importaTexto(QGuiApplication::clipboard()->text(), true);
}

void TIncAltPedVendas::btImportarClick()
{
    const QString caminho =
        QFileDialog::getOpenFileName(this, QStringLiteral("Importar Ítens"), QString(),
                                     QStringLiteral("Arquivos CSV (*.csv *.txt);;Todos (*)"));
    if (caminho.isEmpty())
        return;
    QString erro;
    const auto texto = ImportaItens::leArquivo(caminho, &erro);
    if (!texto) {
        Mensagens::erro(erro);
        return;
    }
    importaTexto(*texto, true);
}

std::optional<ImportaItens::Resultado> TIncAltPedVendas::importaTexto(const QString &texto,
                                                                      bool mostraRelatorio)
{
    const auto &g = Globais::instancia();
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + g.xEmpresaNome);
        return std::nullopt;
    }
    HabilitaIncluir();
    const auto codigo = CalculoPedido::CodigoFaturamento::le(edCodFat->text().trimmed());
    if (!m_incluiPermitido || !codigo)
        return std::nullopt;
    const QList<ImportaItens::Linha> linhas = ImportaItens::le(texto);
    if (linhas.isEmpty()) {
        if (mostraRelatorio)
            Mensagens::informacao(QStringLiteral("Nenhum ítem para importar."));
        return std::nullopt;
    }
    ImportaItens::Contexto contexto;
    contexto.pedido = CodigoID;
    contexto.pedidoSrv = CodigoIDSrv;
    contexto.codigo = *codigo;
    contexto.descontoAvista = xDesconto;
    contexto.descontoMaximoAuto = xDescontoMaxAuto;
    contexto.regras = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa);
    for (const LinhaPedido &i : m_modelo->itens())
        contexto.produtosNoPedido.insert(i.produto);

    // The look-ups, every accepted line and one header rewrite in one
    // transaction: all or nothing.
    ImportaItens::Resultado r;
    Banco::Transacao transacao(Banco::kConexaoLocal);
    pbAcertaPreco->setRange(0, int(linhas.size()));
    pbAcertaPreco->setValue(0);
    pbAcertaPreco->show();
    try {
        transacao.inicia();
        r = ImportaItens::prepara(linhas, contexto);
        if (!r.aceitos.isEmpty()) {
            CabecalhoPedido c = cabecalho();
            qint64 total = m_modelo->totalCentavos();
            for (const LinhaPedido &i : r.aceitos)
                total += i.totalCentavos();
            c.itens = Item + int(r.aceitos.size());
            c.totalProdutos = Dinheiro::reais(total);
            GravaPedido grava(Banco::kConexaoLocal, g.xEmpresaNome);
            grava.defineGravaItens([&] {
                Progresso progresso(pbAcertaPreco);
                int n = 0;
                for (const LinhaPedido &i : r.aceitos) {
                    ItensPedido::insere(i);
                    progresso.passo(++n);
                }
            });
            grava.grava(c, pagamento());
        }
        transacao.confirma();
        m_gravacao->stop();
        m_alterado = false;
    } catch (const ErroSistema &e) {
        transacao.desfaz();
        pbAcertaPreco->hide();
        Mensagens::erro(e.mensagem());
        recarregaDoBanco();
        return std::nullopt;
    }
    pbAcertaPreco->hide();
    if (!r.aceitos.isEmpty())
        recarregaDoBanco();
    if (mostraRelatorio)
        Mensagens::informacao(ImportaItens::relatorio(r));
    return r;
}

std::optional<QPoint> TIncAltPedVendas::cantoDoCampo(CampoSeletor campo) const
{
    const QWidget *campoNaTela = campo == CampoSeletor::Cliente ? edCli : edTra;
    return campoNaTela->mapToGlobal(QPoint(0, 0));
}

QString TIncAltPedVendas::codigoFaturamento() const
{
    return edCodFat->text().trimmed();
}

void TIncAltPedVendas::focaCodigoFaturamento()
{
    edCodFat->setFocus();
}

void TIncAltPedVendas::adicionaProduto(const QString &codProduto, double quantidade)
{
    HabilitaIncluir();
    if (!m_incluiPermitido) {
        if (status() == RegrasPedido::kEnviado)
            Mensagens::informacao(QStringLiteral("Pedido já enviado para ") +
                                  Globais::instancia().xEmpresaNome);
        return;
    }
    edProInicial->setText(codProduto);
    procuraProduto(true);
    if (Produto == 0)
        return;
    aeQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quantidade, 'f', 0));
    aeQtdeExit();
    adicionaItem(true);
}

void TIncAltPedVendas::defineCliente(const QString &codCliente)
{
    edCli->setText(codCliente);
    edCliExit();
}

void TIncAltPedVendas::defineTransportadora(const QString &codTransportadora)
{
    edTra->setText(codTransportadora);
    edTraExit();
}

// ------------------------------------------------------------------ saving

CabecalhoPedido TIncAltPedVendas::cabecalho() const
{
    const auto &g = Globais::instancia();
    CabecalhoPedido c;
    c.pedido = CodigoID;
    c.novo = IncAlt != QLatin1String("Alt");
    c.codPedido = edCodigo->text();
    c.cliente = Cliente;
    c.condicaoPgto = CondicaoPgto;
    c.representante = Representante;
    c.transportadora = Transportadora;
    c.codTransportadora = edTra->text();
    c.cotacao = xchbCotacao;
    c.retira = xchbRetira;
    c.picado = xchbPicado;
    c.complemento = xchbComplemento;
    c.obs = mmObservacao->toPlainText();
    // Writes that do not check the date (an item added, the autosave's
    // neighbours) keep the last date the form accepted, never a NULL.
    const QDate digitada = emissaoDigitada();
    c.emissao = digitada.isValid() ? digitada : m_emissao;
    c.codFaturamento = edCodFat->text();
    c.totalProdutos = TotalGeral;
    c.itens = Item;
    c.avista = chbAVista->isChecked();
    c.prazoAvista = cbPrazos->currentText();
    c.descontoAvista = xDesconto;
    c.email = xEmailCliente;
    c.nomeComputador = g.xNomeComputador;
    c.tipoFrete = cbFrete->currentText();
    c.clienteNovo = xClienteNovo;
    if (xClienteNovo) {
        c.cn = {edRazao->text(),         edEndereco->text(),     edNumero->text(),
                edBairro->text(),        meCep->displayText(),   cbFisJur->currentText(),
                meCNPJ->displayText(),   meCPF->displayText(),   edRG->text(),
                edInsc_Estadual->text(), meFone1->displayText(), meFax->displayText(),
                edCidade->text(),        edUF->text(),           edEmail->text(),
                edHomePage->text()};
    }
    c.usuario = g.xCodigoCliente;
    return c;
}

PagamentoPedido TIncAltPedVendas::pagamento() const
{
    PagamentoPedido p;
    p.tipoPgto = TipoPgto;
    p.nParcelas = inteiroDe(edNParcelas);
    p.nParcelasOS = inteiroDe(EdNParcelasOS);
    for (size_t n = 0; n < 20; ++n) {
        p.prazos[n] = inteiroDe(edPrazo[n]);
        p.prazosOS[n] = inteiroDe(edPrazoOS[n]);
    }
    return p;
}

// The form is left as it is on failure, so nothing typed is lost.
bool TIncAltPedVendas::gravaPedido(bool mostraErro)
{
    if (CodigoID <= 0)
        return false;
    try {
        GravaPedido(Banco::kConexaoLocal, Globais::instancia().xEmpresaNome).grava(cabecalho(), pagamento());
        return true;
    } catch (const ErroSistema &e) {
        if (mostraErro)
            Mensagens::erro(e.mensagem());
        else
            StatusBar1->showMessage(e.mensagem());
        return false;
    }
}

void TIncAltPedVendas::marcaAlterado()
{
    if (m_carregando)
        return;
    m_salvoSemMudanca = false;
    m_alterado = true;
    if (Item > 0)
        m_gravacao->start();
}

// Keeps what was typed safe against a crash: only an order that closing
// would save, and only its header and payment fields.
void TIncAltPedVendas::gravacaoAutomatica()
{
    m_gravacao->stop();
    if (m_fechado || !m_alterado || Item <= 0 || CodigoID <= 0)
        return;
    if (IncAlt == QLatin1String("Alt") && !RegrasPedido::permissoes(status()).fechamentoGrava)
        return;
    // The header waits for a valid date (m_alterado stays); no box from a timer.
    if (!emissaoDigitada().isValid())
        return;
    gravaPedido(false);
}

void TIncAltPedVendas::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && !isActiveWindow() && m_gravacao->isActive())
        gravacaoAutomatica();
}

void TIncAltPedVendas::lbCtrlSClick()
{
    salva();
}

// The save command; true when the order was stored (its price check may
// still have failed: precosConferidos() says).
bool TIncAltPedVendas::salva()
{
    const auto &g = Globais::instancia();
    m_precosConferidos = false;
    if (QWidget *atual = focusWidget()) {
        // The date is checked below, once.
        m_semConferirEmissao = true;
        atual->clearFocus();
        m_semConferirEmissao = false;
    }
    CtrlSSalvar();
    if (!btIncluiPedido->isEnabled())
        return false;
    if (!confereEmissao())
        return false;
    try {
        if (VerificaCodigo(kTabela, kCampo, edCodigo->text(), int(CodigoID)) == QLatin1String("T")) {
            Mensagens::informacao(QStringLiteral("Código já cadastrado."));
            edCodigo->setFocus();
            return false;
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return false;
    }
    if (cbCli->currentText().trimmed().isEmpty())
        Mensagens::informacao(QStringLiteral("Pedido sem Cliente"));
    if (xClienteNovo && edRazao->text().trimmed().isEmpty())
        Mensagens::informacao(QStringLiteral("Pedido sem Razão Social"));
    if (!gravaPedido(true))
        return false;
    m_gravacao->stop();
    btIncluiPedido->setEnabled(false);
    lbCtrlS->setEnabled(false);
    lbSalvar->setEnabled(false);
    Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));

    const bool novo = IncAlt != QLatin1String("Alt");
    if (novo) {
        bool precosOk = false;
        try {
            AtualizaPrecosPedido(int(CodigoID));
            precosOk = VerificaPrecosPedido(int(CodigoID));
            m_precosConferidos = precosOk;
        } catch (const ErroSistema &e) {
            Mensagens::erro(e.mensagem());
        }
        if (!precosOk) {
            recarregaItens();
            m_salvoSemMudanca = true;
            return true;
        }
        if (!xOnClose && enviaPedido() &&
            Mensagens::confirmacao(QStringLiteral("Enviar Pedido para ") + g.xEmpresaNome)) {
            if (!ConectadoInternet()) {
                Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));
            } else if ((!xClienteNovo && Cliente == 0) ||
                       (xClienteNovo && edRazao->text().trimmed().isEmpty())) {
                Mensagens::informacao(QStringLiteral("Pedido N. ") + edCodigo->text() +
                                      QStringLiteral(" sem Cliente informado"));
                Mensagens::informacao(QStringLiteral("Incluir Cliente no Pedido antes do envio"));
            } else if (enviaPedido()(CodigoID)) {
                Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
            }
        }
    }
    atualizaLista();
    if (novo) {
        resetaParaNovo();
    } else {
        m_alterado = false;
        if (!xOnClose)
            close();
    }
    return true;
}

void TIncAltPedVendas::resetaParaNovo()
{
    const auto &g = Globais::instancia();
    m_carregando = true;
    CodigoID = 0;
    seguraDocumento();
    recarregaItens();
    edCodFat->setEnabled(true);
    edCodFat->setText(g.xCodFat);
    m_emissao = QDate::currentDate();
    meEmissao->setText(m_emissao.toString(QStringLiteral("dd/MM/yyyy")));
    mmObservacao->clear();
    edProInicial->clear();
    limpaProduto();
    lbDisponivel->clear(); // the last order's product is gone with it
    aeQtde->setText(QStringLiteral("1"));
    edNParcelas->setText(QStringLiteral("1"));
    m_alterado = false;
    m_carregando = false;
    if (!xOnClose)
        numeraPedido();
    m_codigoValido = CalculoPedido::CodigoFaturamentoValido(edCodFat->text());
    atualizaIncluir();
    CtrlSSalvar();
    edCodigo->setFocus();
}

void TIncAltPedVendas::seguraDocumento()
{
    // A hold another process's upload has now is not waited for: that upload
    // finds the document as it was when it began.
    m_documentoAberto.segura(Globais::instancia().xDatabaseLocal, CodigoID, ReservaDocumento::Modo::Edicao);
}

void TIncAltPedVendas::atualizaLista()
{
    if (auto *lista = tela<ListaPedidos>()) {
        try {
            lista->atualizaNaChave(CodigoID);
        } catch (const ErroSistema &) {
        }
    }
}

// ----------------------------------------------------------------- closing

void TIncAltPedVendas::closeEvent(QCloseEvent *evento)
{
    // A window never shown (the one built ahead) holds no order.
    if (!m_abriu) {
        evento->accept();
        return;
    }
    if (m_recalculando) {
        evento->ignore();
        return;
    }
    if (m_fechado || executaFechamento()) {
        m_documentoAberto.libera();
        evento->accept();
        return;
    }
    evento->ignore();
}

// False when the form must stay: a save that failed keeps what was typed on
// screen.
bool TIncAltPedVendas::executaFechamento()
{
    // The item dialog stores its item before the order is saved.
    if (m_precos)
        m_precos->close();
    xOnClose = true;
    m_gravacao->stop();
    const bool novo = IncAlt != QLatin1String("Alt");
    auto *lista = tela<ListaPedidos>();
    if (novo && CodigoID > 0) {
        if (Item > 0) {
            // Saved as the save command saves it, without the upload offer;
            // the form closes also when the price check failed.
            if (!m_encerrando && !emissaoDigitada().isValid()) {
                xOnClose = false;
                confereEmissao();
                return false;
            }
            const qint64 pedido = CodigoID;
            const QString codigo = edCodigo->text();
            const QString tipo =
                RegrasPedido::tipoDocumento(chbComplemento->isChecked(), chbCotacao->isChecked());
            CtrlSSalvar();
            bool salvou = false;
            bool listaAtualizada = false;
            if (m_salvoSemMudanca) {
                // Saved by the command just now and untouched since: its
                // messages are not repeated.
                salvou = true;
            } else if (btIncluiPedido->isEnabled() && !m_encerrando) {
                salvou = salva();
                listaAtualizada = salvou && m_precosConferidos;
            } else {
                // Saving is not offered (no freight type, say): what was typed
                // is kept all the same.
                salvou = gravaPedido(true);
            }
            if (!salvou) {
                xOnClose = false;
                return false;
            }
            // A save whose price check failed left the list as it was.
            if (!listaAtualizada)
                atualizaLista();
            // From the saved order, with its refreshed prices and the text
            // typed after the last item.
            if (geraPdf())
                geraPdf()(pedido, codigo, tipo);
        } else {
            try {
                NumeracaoPedido::excluiPedidoVazio(CodigoID);
            } catch (const ErroSistema &) {
                Mensagens::falha(Mensagens::Tipo::Erro,
                                 QStringLiteral("Ocorreu um erro ao deletar ") + kCampoId);
                m_fechado = true;
                hide();
                return false;
            }
        }
    } else if (!novo && CodigoID > 0 && m_alterado && RegrasPedido::permissoes(status()).fechamentoGrava) {
        if (!m_encerrando && !emissaoDigitada().isValid()) {
            xOnClose = false;
            confereEmissao();
            return false;
        }
        if (!gravaPedido(true)) {
            xOnClose = false;
            return false;
        }
    }
    m_fechado = true;
    if (lista) {
        if (novo)
            lista->defineJanelasInc(std::max(0, lista->janelasInc() - 1));
        else
            lista->defineJanelasAlt(std::max(0, lista->janelasAlt() - 1));
        if (!novo && CodigoID > 0) {
            atualizaLista();
            // A changed order closed: the list it came from takes the keys.
            if (auto *janela = dynamic_cast<QWidget *>(lista); janela && janela->isVisible())
                MostraFormulario(QString::fromLatin1(ListaPedidos::kTela));
        }
    }
    if (m_filTransportadoras)
        m_filTransportadoras->close();
    return true;
}

void TIncAltPedVendas::encerraNoFimDoPrograma()
{
    if (m_fechado || !m_abriu)
        return;
    // Nothing can be refused or asked any more: what was typed is stored.
    m_encerrando = true;
    try {
        if (Banco::conexaoAberta(Banco::kConexaoLocal))
            executaFechamento();
    } catch (...) {
        // the next numbering removes a row left behind
    }
    m_fechado = true;
}

TIncAltPedVendasPrecos *TIncAltPedVendas::dialogoPrecos() const
{
    return m_precos.data();
}

QString TIncAltPedVendas::codigoPedido() const
{
    return edCodigo->text();
}
