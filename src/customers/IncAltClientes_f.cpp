/*
 * Shows one customer in a window owned by the list and saves its observations. The list must set
 * IncAlt and the related fields before the window is shown, because showEvent copies them and, for
 * "Alt", loads the current row through preenche. Text changes then pass through campoMudou, which
 * decides whether Save is enabled; m_preenchendo keeps the loading itself from counting as a
 * change. CtrlSSalvar writes the record, refreshes the list and closes the window, and closeEvent
 * lowers the list's count of open windows.
 */
#include "customers/IncAltClientes_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "customers/ConClientes_f.h"
#include "ui_IncAltClientes_f.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

const QColor kCorEntrada = corWindows(15985109);
const QColor kCorSaida = corWindows(15921906);

void pinta(QWidget *w, const QColor &cor)
{
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(cor.name()));
}

QString texto(const QVariantMap &linha, const char *campo)
{
    return Banco::comoTexto(linha.value(QString::fromLatin1(campo)));
}

} // namespace

TIncAltClientes::TIncAltClientes(TConClientes *lista)
    : QWidget(lista, Qt::Window)
    , m_ui(std::make_unique<Ui::IncAltClientes>())
    , m_lista(lista)
{
    montaTela(); // the layout names the window "IncAltClientes"
}

TIncAltClientes::~TIncAltClientes() = default;

void TIncAltClientes::montaTela()
{
    auto &g = Globais::instancia();
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(pal);
    move(0, 0);
    resize(g.xLarguraTela > 0 ? g.xLarguraTela : 900, g.xAlturaTela > 0 ? g.xAlturaTela : 640);

    // A plain window's layout file holds no menu bar: it is added here.
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction *fechar = menu->addAction(QStringLiteral("&Fechar"));
    connect(fechar, &QAction::triggered, this, &QWidget::close);
    m_ui->raiz->setMenuBar(menu);

    // These pointers only borrow the widgets setupUi made; the window deletes them as its
    // children.
    edCodigo = m_ui->edCodigo;
    edRazao = m_ui->edRazao;
    edFantasia = m_ui->edFantasia;
    cbFisJur = m_ui->cbFisJur;
    meCNPJ = m_ui->meCNPJ;
    edInsc_Estadual = m_ui->edInsc_Estadual;
    edRG = m_ui->edRG;
    meCPF = m_ui->meCPF;
    edEmail = m_ui->edEmail;
    edTraInicial = m_ui->edTraInicial;
    cbTraInicial = m_ui->cbTraInicial;
    edUltima_Compra = m_ui->edUltima_Compra;
    edV_Ultima_Compra = m_ui->edV_Ultima_Compra;
    edEndereco = m_ui->edEndereco;
    edBairro = m_ui->edBairro;
    edCidade = m_ui->edCidade;
    meCep = m_ui->meCep;
    edUF = m_ui->edUF;
    cbUF = m_ui->cbUF;
    meFone1 = m_ui->meFone1;
    meFone2 = m_ui->meFone2;
    meFone3 = m_ui->meFone3;
    meFax = m_ui->meFax;
    mmObservacao = m_ui->mmObservacao;
    pJuridica = m_ui->pJuridica;
    pFisica = m_ui->pFisica;
    lbSalvar = m_ui->lbSalvar;

    connect(lbSalvar, &QPushButton::clicked, this, &TIncAltClientes::CtrlSSalvar);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, &TIncAltClientes::campoMudou);
    connect(mmObservacao, &QPlainTextEdit::textChanged, this, &TIncAltClientes::campoMudou);
    pFisica->hide();

    QStatusBar *barra = m_ui->StatusBar1;
    auto *usuario = new QLabel(barra);
    if (!g.bmpUsuario.isNull())
        usuario->setPixmap(g.bmpUsuario);
    barra->addWidget(usuario);
    barra->addWidget(new QLabel(g.xUsuarioAcesso, barra));

    // Key presses go to the focused child first, so the filter sits on each child. It must stay
    // last: a widget created after this loop would miss Esc, Ctrl+S and the focus colours.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TIncAltClientes::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // The window system also sends show events, for instance when a minimised window comes back.
    // Reloading then would overwrite observations still being typed.
    if (ev->spontaneous())
        return;
    // Lets the next close lower the list's counter again when the window is shown once more.
    m_fechado = false;
    if (!m_lista)
        return;
    IncAlt = m_lista->IncAlt;
    Tabela = m_lista->Tabela;
    Campo = m_lista->Campo;
    CampoID = m_lista->CampoID;
    if (IncAlt != QLatin1String("Alt"))
        return;
    setWindowTitle(QStringLiteral("Consulta ") + CampoID);
    // Without a current row there is nothing to show, and nothing to save.
    const auto linha = m_lista->linhaAtual();
    m_temRegistro = linha.has_value();
    if (linha)
        preenche(*linha);
    // Comes after the filling, so a freshly loaded record starts with nothing to save.
    lbSalvar->setEnabled(false);
}

void TIncAltClientes::preenche(const QVariantMap &l)
{
    // The setText calls below could otherwise reach campoMudou and enable Save.
    m_preenchendo = true;
    // CodigoID is the key of the UPDATE in CtrlSSalvar, which refuses to save while it is 0.
    CodigoID = Banco::comoInteiro(l.value(QStringLiteral("CLIENTE")));
    Conceito = Banco::comoInteiro(l.value(QStringLiteral("CONCEITO")));
    Vendedor = Banco::comoInteiro(l.value(QStringLiteral("VENDEDOR")));
    Representante = Banco::comoInteiro(l.value(QStringLiteral("REPRESENTANTE")));
    Transportadora = Banco::comoInteiro(l.value(QStringLiteral("TRANSPORTADORA")));

    edCodigo->setText(Banco::comoTexto(l.value(Campo.toUpper())));
    edCodigo->setEnabled(edCodigo->text() != QLatin1String("00000"));
    edRazao->setText(texto(l, "RAZAO"));
    edFantasia->setText(texto(l, "FANTASIA"));
    // Only "F" means a person; "J", an empty text or anything else takes index 1 and the company
    // panel.
    const bool fisica = texto(l, "FIS_JUR") == QLatin1String("F");
    cbFisJur->setCurrentIndex(fisica ? 0 : 1);
    if (fisica) {
        edRG->setText(texto(l, "RG"));
        meCPF->setText(texto(l, "CPF"));
        // The unused pair is emptied so that numbers of a customer shown before do not stay
        // behind.
        meCNPJ->clear();
        edInsc_Estadual->clear();
    } else {
        meCNPJ->setText(texto(l, "CNPJ"));
        edInsc_Estadual->setText(texto(l, "INSC_ESTADUAL"));
        edRG->clear();
        meCPF->clear();
    }
    pFisica->setVisible(fisica);
    pJuridica->setVisible(!fisica);
    const QString email = texto(l, "EMAIL").toLower();
    edEmail->setText(email);
    QPalette pe = edEmail->palette();
    pe.setColor(QPalette::Text, email.contains(QLatin1Char('@')) ? Qt::blue : Qt::black);
    edEmail->setPalette(pe);
    edTraInicial->setText(texto(l, "COD_TRANSPORTADORA"));
    cbTraInicial->clear();
    cbTraInicial->addItem(texto(l, "RAZAOTRANSPORTADORA"));
    const QVariant ultima = l.value(QStringLiteral("ULTIMA_COMPRA"));
    edUltima_Compra->setText(
        ultima.isNull() ? QString() : ultima.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // A null amount stays blank instead of reading as zero. Otherwise 1234.5 is shown as 1.234,50,
    // with Brazilian separators.
    const QVariant valor = l.value(QStringLiteral("V_ULTIMA_COMPRA"));
    edV_Ultima_Compra->setText(
        valor.isNull() ? QString()
                       : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', 2));
    edEndereco->setText(texto(l, "ENDERECO"));
    edBairro->setText(texto(l, "BAIRRO"));
    edCidade->setText(texto(l, "CIDADE"));
    meCep->setText(texto(l, "CEP"));
    edUF->setText(texto(l, "UF"));
    meFone1->setText(texto(l, "FONE1"));
    meFone2->setText(texto(l, "FONE2"));
    meFone3->setText(texto(l, "FONE3"));
    meFax->setText(texto(l, "FAX"));
    mmObservacao->setPlainText(Banco::comoTextoBlob(l.value(QStringLiteral("OBS"))));
    m_preenchendo = false;
    mostraUF();
}

// Shows the state's description for the code in edUF. The combo holds descriptions only, so the
// code is first looked up in UFS and the text found is then searched in the combo. A database
// error ends in a message and leaves the rest of the form filled.
void TIncAltClientes::mostraUF()
{
    if (edUF->text().trimmed().isEmpty()) {
        if (cbUF->count() == 0)
            cbUF->addItem(QStringLiteral("   "));
        cbUF->setCurrentIndex(0);
        return;
    }
    try {
        Banco::Consulta qr(Banco::kConexaoLocal);
        if (cbUF->count() == 0) {
            cbUF->addItem(QStringLiteral("   "));
            qr.sql({QStringLiteral("SELECT DESCRICAO FROM UFS")});
            qr.abre();
            for (; !qr.eof(); qr.proximo())
                cbUF->addItem(qr.texto(QStringLiteral("DESCRICAO")));
            qr.fecha();
        }
        qr.sql({QStringLiteral("SELECT DESCRICAO FROM UFS"), QStringLiteral(" WHERE COD_UF = :COD_UF")});
        qr.param(QStringLiteral("COD_UF"), edUF->text());
        qr.abre();
        const bool achou = !qr.eof();
        const QString descricao = achou ? qr.texto(QStringLiteral("DESCRICAO")) : QString();
        qr.fecha();
        if (!achou) {
            cbUF->setCurrentIndex(0);
            Mensagens::informacao(QStringLiteral("UF inválido."));
            return;
        }
        // findText gives -1 for a description the combo lacks; max turns that into 0, the blank
        // entry.
        cbUF->setCurrentIndex(std::max(0, cbUF->findText(descricao)));
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
}

// A name of spaces alone counts as empty and keeps Save disabled. Without a record, nothing typed
// can enable it.
void TIncAltClientes::campoMudou()
{
    if (m_preenchendo)
        return;
    lbSalvar->setEnabled(m_temRegistro && !edCodigo->text().isEmpty() &&
                         !edRazao->text().trimmed().isEmpty());
}

void TIncAltClientes::CtrlSSalvar()
{
    // Ctrl+S arrives here without passing through the button, so the button's state is tested
    // again.
    if (!lbSalvar->isEnabled() || !m_temRegistro || CodigoID == 0)
        return;
    if (QWidget *f = focusWidget())
        f->clearFocus();
    auto &g = Globais::instancia();
    try {
        // An answer of "T" stops the save before anything is written and leaves the window open.
        if (VerificaCodigo(QStringLiteral("CLIENTES"), QStringLiteral("COD_CLIENTE"), edCodigo->text(),
                           CodigoID) == QLatin1String("T")) {
            Mensagens::informacao(QStringLiteral("Código já cadastrado."));
            return;
        }
        // Only the observations can change here: every other column keeps
        // what is stored, whatever the fields show.
        Banco::Consulta qr(Banco::kConexaoLocal);
        qr.sql({QStringLiteral("UPDATE CLIENTES SET OBS = :OBS,"),
                QStringLiteral("ALTERACAO = :ALTERACAO, USUARIO_ALT = :USUARIO_ALT"),
                QStringLiteral(" WHERE CLIENTE = :CLIENTE")});
        qr.param(QStringLiteral("OBS"), mmObservacao->toPlainText());
        qr.param(QStringLiteral("ALTERACAO"), QDateTime::currentDateTime());
        qr.param(QStringLiteral("USUARIO_ALT"), g.xCodigoCliente);
        qr.param(QStringLiteral("CLIENTE"), CodigoID);
        qr.executa();
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
        // The window stays open, so the typed observations are not lost and the save can be tried
        // again.
        return;
    }
    Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
    if (m_lista && m_lista->resultadoMostrado()) {
        // The record is already stored here. A failed refresh is reported on its own and the
        // window still closes.
        try {
            m_lista->atualizaNoCliente(CodigoID);
        } catch (const ErroSistema &e) {
            Mensagens::erro(e.mensagem());
        }
    }
    close();
}

void TIncAltClientes::closeEvent(QCloseEvent *ev)
{
    QWidget::closeEvent(ev);
    // A refused close or a repeated close event must not lower the counter; m_fechado lets each
    // showing count down once.
    if (!ev->isAccepted() || m_fechado)
        return;
    m_fechado = true;
    if (m_lista && m_lista->JanelasAlt > 0)
        --m_lista->JanelasAlt;
}

// Handles the window's keys before the focused child sees them; returning true keeps the key from
// that child. Focus changes only repaint the field and then go on as usual.
bool TIncAltClientes::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    if (w && isAncestorOf(w)) {
        if (ev->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(ev);
            if (ke->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            // The modifiers must be Ctrl alone: Ctrl+Shift+S passes on to the field.
            if (ke->key() == Qt::Key_S && ke->modifiers() == Qt::ControlModifier) {
                CtrlSSalvar();
                return true;
            }
            // Enter moves on like Tab, except in the observations, where it has to insert a line
            // break.
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && w != mmObservacao &&
                !mmObservacao->isAncestorOf(w)) {
                focusNextChild();
                return true;
            }
        } else if (ev->type() == QEvent::FocusIn && (qobject_cast<QLineEdit *>(w) || w == mmObservacao)) {
            pinta(w, kCorEntrada);
        } else if (ev->type() == QEvent::FocusOut && (qobject_cast<QLineEdit *>(w) || w == mmObservacao)) {
            pinta(w, w == mmObservacao ? Globais::instancia().xCorCampo : kCorSaida);
        }
    }
    return QWidget::eventFilter(obj, ev);
}
