#include "customers/ConClientes_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "customers/ConsultaClientes.h"
#include "customers/IncAltClientes_f.h"
#include "lists/GradeLista.h"
#include "lists/SituacaoCarga.h"
#include "shell/Formularios.h"
#include "ui_ConClientes_f.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace {

// Holding an arrow key moves many rows a second: the titles follow once it rests.
constexpr int kPausaTitulos = 150;

} // namespace

TConClientes::TConClientes(QWidget *dono)
    : QWidget(dono, Qt::Window)
    , m_ui(std::make_unique<Ui::ConClientes>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela(); // the layout names the window "ConClientes" and holds its caption
}

TConClientes::~TConClientes() = default;

void TConClientes::montaTela()
{
    auto &g = Globais::instancia();
    moldaJanelaLista(this, 700);
    m_ui->setupUi(this);

    edCliInicial = m_ui->edCliInicial;
    edCliFinal = m_ui->edCliFinal;
    cbOrdem = m_ui->cbOrdem;
    pResultado = m_ui->pResultado;
    DBGrid1 = m_ui->DBGrid1;
    dbGrid2 = m_ui->dbGrid2;

    m_modelo = new ModeloClientes(this);
    // A slice read after the first screenful that fails stops the load there.
    connect(m_modelo, &ModeloLista::cargaFalhou, this,
            [](const QString &mensagem) { Mensagens::erro(mensagem); });
    new SituacaoCarga(m_modelo, m_ui->lbSituacao, {QStringLiteral("cliente"), QStringLiteral("clientes")});
    configuraGrade(DBGrid1, m_modelo);
    m_titulos = new ModeloTitulos(this);
    configuraGrade(dbGrid2, m_titulos);
    // Shown by the first search.
    pResultado->hide();

    QStatusBar *barra = m_ui->StatusBar1;
    auto *usuario = new QLabel(barra);
    if (!g.bmpUsuario.isNull())
        usuario->setPixmap(g.bmpUsuario);
    barra->addWidget(usuario);
    barra->addWidget(new QLabel(g.xUsuarioAcesso, barra));

    m_tmTitulos = new QTimer(this);
    m_tmTitulos->setSingleShot(true);
    m_tmTitulos->setInterval(kPausaTitulos);
    connect(m_tmTitulos, &QTimer::timeout, this, &TConClientes::carregaTitulos);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TConClientes::linhaMudou);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TConClientes::dbGrid1DblClick);
}

void TConClientes::leData()
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT current_timestamp Data from RDB$DATABASE")});
    qr.abre();
    xData = qr.dataHora(QStringLiteral("Data"));
    qr.fecha();
}

void TConClientes::AbreqrGrid1()
{
    m_tmTitulos->stop();
    m_titulos->limpa();
    m_clienteDosTitulos = -1;
    CodigoID = 0;
    Codigo.clear();
    m_modelo->limpa();
    // The titles' days overdue count from this date, so it is read before the
    // rows that show them.
    leData();
    m_titulos->defineReferencia(xData);
    // The first screenful now, the rest in slices: no row now means the
    // search found nothing.
    m_modelo->abre(Banco::kConexaoLocal,
                   consultaClientes(edCliInicial->text(), edCliFinal->text(), cbOrdem->currentIndex() == 1));
    if (!m_modelo->vazio()) {
        DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
        // The opening row shows its titles at once.
        carregaTitulos();
    }
}

void TConClientes::lbCtrlLClick()
{
    try {
        AbreqrGrid1();
    } catch (const ErroSistema &) {
        m_modelo->limpa();
        Mensagens::falha(Mensagens::Tipo::Erro, QStringLiteral("Ocorreu um erro ao pesquisar ") + CampoID);
        return;
    }
    if (!m_modelo->vazio()) {
        pResultado->show();
        m_resultadoMostrado = true;
        DBGrid1->setFocusPolicy(Qt::TabFocus);
        DBGrid1->setFocus();
    } else {
        Mensagens::informacao(QStringLiteral("Nenhum registro localizado."));
    }
}

void TConClientes::atualizaNoCliente(int cliente)
{
    AbreqrGrid1();
    int i = m_modelo->linhaDoCliente(cliente);
    if (i < 0 && m_modelo->carregando()) {
        // Past the first screenful: the list must come back on the same
        // customer, not on the first row.
        m_modelo->terminaCarga();
        i = m_modelo->linhaDoCliente(cliente);
    }
    if (i > 0) {
        DBGrid1->setCurrentIndex(m_modelo->index(i, 0));
        m_tmTitulos->stop();
        carregaTitulos();
    }
}

std::optional<QVariantMap> TConClientes::linhaAtual() const
{
    const int i = DBGrid1->currentIndex().row();
    if (i < 0 || i >= m_modelo->rowCount())
        return std::nullopt;
    return m_modelo->linha(i);
}

void TConClientes::linhaMudou()
{
    const int i = DBGrid1->currentIndex().row();
    if (i < 0 || i >= m_modelo->rowCount())
        return;
    const QVariantMap l = m_modelo->linha(i);
    CodigoID = l.value(QStringLiteral("CLIENTE")).toInt();
    Codigo = l.value(Campo.toUpper()).toString();
    m_tmTitulos->start();
}

void TConClientes::carregaTitulos()
{
    if (CodigoID == m_clienteDosTitulos)
        return;
    try {
        m_titulos->carrega(Banco::kConexaoLocal,
                           ModeloTitulos::consulta(CodigoID, ModeloTitulos::ordemPadrao()));
        m_clienteDosTitulos = CodigoID;
    } catch (const ErroSistema &e) {
        m_titulos->limpa();
        m_clienteDosTitulos = -1;
        Mensagens::falha(Mensagens::Tipo::Erro, e.mensagem());
    }
}

void TConClientes::dbGrid1DblClick()
{
    IncAlt = QStringLiteral("Alt");
    IncAltClientes = new TIncAltClientes(this);
    IncAltClientes->show();
    ++JanelasAlt;
}

void TConClientes::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    if (!ev->spontaneous())
        lbCtrlLClick();
}

void TConClientes::closeEvent(QCloseEvent *ev)
{
    if (MostraFormulario(QStringLiteral("IncAltPedVendas"))) {
        // The detail views keep reading from this list: it stays, hidden.
        hide();
        ev->ignore();
        return;
    }
    if ((JanelasInc > 0 || JanelasAlt > 0) &&
        !Mensagens::confirmacao(QStringLiteral("Existem Janelas abertas. Deseja realmente encerrar"))) {
        ev->ignore();
        return;
    }
    m_tmTitulos->stop();
    m_modelo->limpa();
    m_titulos->limpa();
    ev->accept();
}
