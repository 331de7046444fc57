#include "orders/IncAltPedVendas_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"
#include "orders/NumeracaoPedido.h"
#include "orders/RegrasPedido.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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

int inteiroDe(const QLineEdit *e)
{
    return e->text().trimmed().toInt();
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

void TIncAltPedVendas::defineIntervaloGravacaoAutomatica(int ms)
{
    m_gravacao->setInterval(ms);
}

// ------------------------------------------------------------------ layout

void TIncAltPedVendas::montaTela()
{
    const auto &g = Globais::instancia();
    setWindowTitle(QStringLiteral("Inclui Pedido"));
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(paleta);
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
    meCep = edit("meCep", 0, QStringLiteral("99999-999;_"));
    edCidade = edit("edCidade", 30);
    edUF = edit("edUF", 2);
    cbUF = nomeado(new QComboBox, "cbUF");
    meFone1 = edit("meFone1", 0, QStringLiteral("(9999)9999-9999;_"));
    meFax = edit("meFax", 0, QStringLiteral("(9999)9999-9999;_"));
    edEmail = edit("edEmail", 50);
    edHomePage = edit("edHomePage", 40);
    pJuridica = nomeado(new QFrame, "pJuridica");
    meCNPJ = edit("meCNPJ", 0, QStringLiteral("99.999.999/9999-99;_"));
    edInsc_Estadual = edit("edInsc_Estadual", 20);
    pFisica = nomeado(new QFrame, "pFisica");
    // CN_RG holds 19 characters.
    edRG = edit("edRG", 19);
    meCPF = edit("meCPF", 0, QStringLiteral("999.999.999-99;_"));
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

    // Payment
    chbAVista = nomeado(new QCheckBox(QStringLiteral("À Vista")), "chbAVista");
    cbPrazos = nomeado(new QComboBox, "cbPrazos");
    lbDesconto = nomeado(new QLabel, "lbDesconto");
    cbPrazos->hide();
    lbDesconto->hide();
    edNParcelas = edit("edNParcelas", 2);
    edNParcelas->setText(QStringLiteral("1"));
    EdNParcelasOS = edit("EdNParcelasOS", 2);
    auto *pagamentos = new QGridLayout;
    pagamentos->addWidget(chbAVista, 0, 0);
    pagamentos->addWidget(new QLabel(QStringLiteral("Prazo:")), 0, 1);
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
        pagamentos->addWidget(edPrazoOS[size_t(n)], 2, 3 + n);
    }
    const auto regras = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa);
    if (!regras.parcelasEditaveis) {
        edNParcelas->setEnabled(false);
        EdNParcelasOS->setEnabled(false);
        edPrazo[0]->setEnabled(false);
        edPrazoOS[0]->setEnabled(false);
    }

    // Items
    edProInicial = edit("edProInicial", 20);
    aeQtde = edit("aeQtde", 8);
    aeQtde->setText(QStringLiteral("1"));
    btnAdicionar = nomeado(new QPushButton(QStringLiteral("Adicionar")), "btnAdicionar");
    btnAdicionar->setEnabled(false);
    cdGrid1 = nomeado(new QTableView, "cdGrid1");
    m_itens = new QStandardItemModel(0, 3, this);
    m_itens->setHorizontalHeaderLabels(
        {QStringLiteral("Produto"), QStringLiteral("Qtde."), QStringLiteral("Preço Líquido")});
    cdGrid1->setModel(m_itens);
    cdGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cdGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lbQtde = nomeado(new QLabel(QStringLiteral("0")), "lbQtde");
    lbDisponivel = nomeado(new QLabel, "lbDisponivel");
    auto *linhaItem = new QHBoxLayout;
    linhaItem->addWidget(edProInicial);
    linhaItem->addWidget(aeQtde);
    linhaItem->addWidget(btnAdicionar);
    linhaItem->addWidget(lbDisponivel);
    linhaItem->addStretch();
    linhaItem->addWidget(new QLabel(QStringLiteral("Itens:")));
    linhaItem->addWidget(lbQtde);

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
    btIncluiPedido->setEnabled(false);
    BTExcluirItem->setEnabled(false);
    auto *comandos = new QHBoxLayout;
    comandos->addWidget(btIncluiPedido);
    comandos->addWidget(BTExcluirItem);
    comandos->addWidget(btAtuPre);
    comandos->addStretch();
    auto *fechar = nomeado(new QPushButton(QStringLiteral("&Fechar")), "Fechar1");
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    comandos->addWidget(fechar);

    StatusBar1 = nomeado(new QStatusBar, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    auto *usuario = new QLabel(g.xUsuarioAcesso);
    usuario->setContentsMargins(8, 1, 0, 0);
    StatusBar1->addWidget(usuario);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(cabecalho);
    raiz->addWidget(sbCliente);
    raiz->addLayout(pagamentos);
    raiz->addLayout(linhaItem);
    raiz->addWidget(cdGrid1, 1);
    for (QLabel *r : {lbCtrlS, lbSalvar, lbCtrlI, lbIncluir, lbCtrlE, lbExcluir, lbCtrlA, lbAtivar})
        raiz->addWidget(r);
    raiz->addLayout(comandos);
    raiz->addWidget(StatusBar1);
    move(0, 0);
}

void TIncAltPedVendas::ligaSinais()
{
    const auto &g = Globais::instancia();
    // Colours on entry and exit; Enter moves on (the memo keeps its new lines).
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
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
    connect(chbAVista, &QCheckBox::toggled, this, [this](bool marcado) {
        cbPrazos->setVisible(marcado);
        lbDesconto->setVisible(marcado);
        // While an order loads, its stored instalments stay as they are.
        if (!xTagAVISTA)
            return;
        if (marcado) {
            edNParcelas->setText(QStringLiteral("1"));
            for (QLineEdit *e : edPrazo)
                e->setText(QStringLiteral("0"));
        } else {
            xDesconto = 0;
            lbDesconto->clear();
            cbPrazos->clear();
        }
    });
    connect(chbAVista, &QCheckBox::clicked, this, &TIncAltPedVendas::marcaAlterado);
    // The user's term choice; loading the combo does not count as one.
    connect(cbPrazos, &QComboBox::textActivated, this, &TIncAltPedVendas::marcaAlterado);

    connect(edCodigo, &QLineEdit::editingFinished, this, &TIncAltPedVendas::edCodigoExit);
    connect(meEmissao, &QLineEdit::editingFinished, this, &TIncAltPedVendas::meEmissaoExit);
    connect(edTra, &QLineEdit::editingFinished, this, [this] {
        if (edTra->isModified()) {
            edTra->setModified(false);
            edTraExit();
        }
    });
    connect(edUF, &QLineEdit::editingFinished, this, [this] {
        if (edUF->isModified()) {
            edUF->setModified(false);
            edUFExit();
        }
    });
    connect(SpeedButton4, &QToolButton::clicked, this, &TIncAltPedVendas::SpeedButton4Click);
    connect(btIncluiPedido, &QPushButton::clicked, this, &TIncAltPedVendas::lbCtrlSClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &TIncAltPedVendas::btnAdicionarClick);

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
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w)
        return false;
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
    xOnClose = false;
    m_carregando = true;
    chbCotacao->hide();
    chbRetira->hide();
    chbPicado->hide();
    edCodFat->setText(g.xCodFat);
    ListaPedidos::Abertura abertura;
    abertura.incAlt = QStringLiteral("Inc");
    abertura.tabela = kTabela;
    abertura.campo = kCampo;
    abertura.campoId = kCampoId;
    std::optional<QVariantMap> linha;
    if (auto *lista = tela<ListaPedidos>()) {
        abertura = lista->abertura();
        if (abertura.incAlt == QLatin1String("Alt"))
            linha = lista->linhaPorChave(abertura.codigoId);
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
    meEmissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    xchbCotacao = xchbRetira = xchbPicado = xchbComplemento = QStringLiteral("F");
    chbEmailEnviado->hide();
    mostraClienteNovo(false);

    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT c.CLIENTE, c.COD_CLIENTE, c.RAZAO, c.UF, c.Transportadora, c.ModFrete"),
            QStringLiteral("  FROM CLIENTES c")});
    qr.abre();
    QString codTransportadora;
    if (!qr.eof()) {
        Cliente = qr.inteiro(QStringLiteral("CLIENTE"));
        cbCli->clear();
        cbCli->addItem(qr.texto(QStringLiteral("RAZAO")));
        edCli->setText(qr.texto(QStringLiteral("COD_CLIENTE")));
        cbFrete->setCurrentText(qr.inteiro(QStringLiteral("MODFRETE")) == 1 ? QStringLiteral("CIF")
                                                                            : QStringLiteral("FOB"));
        codTransportadora = qr.texto(QStringLiteral("TRANSPORTADORA"));
    }
    qr.fecha();

    // The customer row names its carrier by code; the order stores the
    // carrier's key.
    if (!codTransportadora.isEmpty()) {
        qr.sql({QStringLiteral("SELECT TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO"),
                QStringLiteral("  FROM TRANSPORTADORAS"),
                QStringLiteral(" WHERE Cod_Transportadora = :Transportadora")});
        qr.param(QStringLiteral("Transportadora"), codTransportadora);
        qr.abre();
        if (!qr.eof()) {
            Transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
            edTra->setText(qr.texto(QStringLiteral("COD_TRANSPORTADORA")));
            cbTra->clear();
            cbTra->addItem(qr.texto(QStringLiteral("RAZAO")));
        }
        qr.fecha();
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
    qr.sql({QStringLiteral("SELECT p.*, tp.DESCRICAO"), QStringLiteral("  FROM PAGAMENTOS p"),
            QStringLiteral("  LEFT JOIN TIPOS_PGTO tp"), QStringLiteral("    ON p.TIPO_PGTO = tp.TIPO_PGTO"),
            QStringLiteral(" WHERE p.PEDIDO = :PEDIDO")});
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
    lb3dStatus->setText(status);
    lbStatus->show();
    lb3dStatus->show();
    const auto p = RegrasPedido::permissoes(status);
    lbCtrlA->setEnabled(p.ativar);
    lbAtivar->setEnabled(p.ativar);
    BTExcluirItem->setEnabled(p.excluirItem && Item > 0);
    lbCtrlE->setEnabled(BTExcluirItem->isEnabled());
    lbExcluir->setEnabled(BTExcluirItem->isEnabled());
    atualizaIncluir();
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

void TIncAltPedVendas::atualizaIncluir()
{
    const bool pode = CodigoID > 0 && m_codigoValido && RegrasPedido::permissoes(status()).incluirItem;
    btnAdicionar->setEnabled(pode);
    lbCtrlI->setEnabled(pode);
    lbIncluir->setEnabled(pode);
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
    const QDate dataEmissao = QDate::fromString(meEmissao->text(), QStringLiteral("dd/MM/yyyy"));
    if (!dataEmissao.isValid()) {
        Mensagens::erro(QStringLiteral("Data de ") + meEmissao->toolTip() + QStringLiteral(" inválida!"));
        meEmissao->setFocus();
        return;
    }
    meEmissao->setText(dataEmissao.toString(QStringLiteral("dd/MM/yyyy")));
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
        edTra->setText(NumeracaoPedido::formataCodigo(QString::number(transportadora), g.xFormatoTra));
        try {
            edTraExit();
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
    m_itens->removeRows(0, m_itens->rowCount());
    qint64 total = 0;
    if (CodigoID > 0) {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("SELECT PRODUTO, QTDE, PRECO, PRECO_LIQUIDO"),
               QStringLiteral("  FROM PEDIDOS_ITENS"), QStringLiteral(" WHERE PEDIDO = :Pedido"),
               QStringLiteral(" ORDER BY PEDIDO_ITEM")});
        q.param(QStringLiteral("Pedido"), CodigoID);
        q.abre();
        for (; !q.eof(); q.proximo()) {
            const double qtde = q.numero(QStringLiteral("QTDE"));
            const double liquido = q.numero(QStringLiteral("PRECO_LIQUIDO"));
            total += Dinheiro::centavos(qtde * liquido);
            m_itens->appendRow({new QStandardItem(q.texto(QStringLiteral("PRODUTO"))),
                                new QStandardItem(QString::number(qtde)),
                                new QStandardItem(Dinheiro::texto(Dinheiro::centavos(liquido)))});
        }
        q.fecha();
    }
    Item = m_itens->rowCount();
    TotalGeral = Dinheiro::reais(total);
    lbQtde->setText(QString::number(Item));
    const bool exclui = Item > 0 && RegrasPedido::permissoes(status()).excluirItem;
    BTExcluirItem->setEnabled(exclui);
    lbCtrlE->setEnabled(exclui);
    lbExcluir->setEnabled(exclui);
    CtrlSSalvar();
}

void TIncAltPedVendas::edProInicialExit() {}

void TIncAltPedVendas::aeQtdeExit() {}

void TIncAltPedVendas::btnAdicionarClick()
{
    if (status() == RegrasPedido::kEnviado) {
        Mensagens::informacao(QStringLiteral("Pedido já enviado para ") + Globais::instancia().xEmpresaNome);
        return;
    }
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
    if (!btnAdicionar->isEnabled())
        return;
    edProInicial->setText(codProduto);
    edProInicialExit();
    aeQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quantidade, 'f', 0));
    aeQtdeExit();
    btnAdicionarClick();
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
    c.emissao = QDate::fromString(meEmissao->text(), QStringLiteral("dd/MM/yyyy"));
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
    const auto &g = Globais::instancia();
    if (QWidget *atual = focusWidget())
        atual->clearFocus();
    CtrlSSalvar();
    if (!btIncluiPedido->isEnabled())
        return;
    try {
        if (VerificaCodigo(kTabela, kCampo, edCodigo->text(), int(CodigoID)) == QLatin1String("T")) {
            Mensagens::informacao(QStringLiteral("Código já cadastrado."));
            edCodigo->setFocus();
            return;
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        return;
    }
    if (cbCli->currentText().trimmed().isEmpty())
        Mensagens::informacao(QStringLiteral("Pedido sem Cliente"));
    if (xClienteNovo && edRazao->text().trimmed().isEmpty())
        Mensagens::informacao(QStringLiteral("Pedido sem Razão Social"));
    if (!gravaPedido(true))
        return;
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
        } catch (const ErroSistema &e) {
            Mensagens::erro(e.mensagem());
        }
        if (!precosOk) {
            recarregaItens();
            return;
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
        close();
    }
}

void TIncAltPedVendas::resetaParaNovo()
{
    const auto &g = Globais::instancia();
    m_carregando = true;
    CodigoID = 0;
    recarregaItens();
    edCodFat->setEnabled(true);
    edCodFat->setText(g.xCodFat);
    meEmissao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    mmObservacao->clear();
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
    if (m_fechado || executaFechamento()) {
        evento->accept();
        return;
    }
    evento->ignore();
}

// False when the form must stay: a save that failed keeps what was typed on
// screen.
bool TIncAltPedVendas::executaFechamento()
{
    xOnClose = true;
    m_gravacao->stop();
    const bool novo = IncAlt != QLatin1String("Alt");
    auto *lista = tela<ListaPedidos>();
    if (novo && CodigoID > 0) {
        if (Item > 0) {
            const qint64 pedido = CodigoID;
            const QString codigo = edCodigo->text();
            const QString tipo =
                RegrasPedido::tipoDocumento(chbComplemento->isChecked(), chbCotacao->isChecked());
            if (!gravaPedido(true)) {
                xOnClose = false;
                return false;
            }
            // From the saved order, so text typed after the last item is in it.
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
        if (!novo && CodigoID > 0)
            atualizaLista();
    }
    if (m_filTransportadoras)
        m_filTransportadoras->close();
    return true;
}

void TIncAltPedVendas::encerraNoFimDoPrograma()
{
    if (m_fechado || !m_abriu)
        return;
    try {
        if (QSqlDatabase::database(Banco::kConexaoLocal, false).isOpen())
            executaFechamento();
    } catch (...) {
        // the next numbering removes a row left behind
    }
    m_fechado = true;
}
