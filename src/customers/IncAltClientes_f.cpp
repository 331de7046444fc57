#include "customers/IncAltClientes_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "customers/ConClientes_f.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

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
    , m_lista(lista)
{
    setObjectName(QStringLiteral("IncAltClientes"));
    montaTela();
}

void TIncAltClientes::montaTela()
{
    auto &g = Globais::instancia();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(pal);
    move(0, 0);
    resize(g.xLarguraTela > 0 ? g.xLarguraTela : 900, g.xAlturaTela > 0 ? g.xAlturaTela : 640);

    auto *raiz = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction *fechar = menu->addAction(QStringLiteral("&Fechar"));
    connect(fechar, &QAction::triggered, this, &QWidget::close);
    raiz->setMenuBar(menu);

    lbSalvar = new QPushButton(QStringLiteral("Ctrl + S  Salvar"), this);
    lbSalvar->setObjectName(QStringLiteral("lbSalvar"));
    lbSalvar->setEnabled(false);
    connect(lbSalvar, &QPushButton::clicked, this, &TIncAltClientes::CtrlSSalvar);
    auto *barraCmd = new QHBoxLayout;
    barraCmd->addWidget(lbSalvar);
    barraCmd->addStretch();
    raiz->addLayout(barraCmd);

    const auto campo = [this](const char *nome, int limite, bool maiusculas = true) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (limite > 0)
            e->setMaxLength(limite);
        e->setReadOnly(true);
        Q_UNUSED(maiusculas);
        connect(e, &QLineEdit::textChanged, this, &TIncAltClientes::campoMudou);
        return e;
    };
    const auto mascarado = [&](const char *nome, const QString &mascara) {
        QLineEdit *e = campo(nome, 0);
        if (!mascara.isEmpty())
            e->setInputMask(mascara + QStringLiteral("; "));
        return e;
    };
    const auto lista = [this](const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEnabled(false);
        return c;
    };

    edCodigo = campo("edCodigo", 10);
    edRazao = campo("edRazao", 60);
    edFantasia = campo("edFantasia", 60);
    cbFisJur = lista("cbFisJur");
    cbFisJur->addItems({QStringLiteral("Física"), QStringLiteral("Jurídica")});
    meCNPJ = mascarado("meCNPJ", QStringLiteral("99.999.999/9999-99"));
    edInsc_Estadual = campo("edInsc_Estadual", 19);
    edRG = campo("edRG", 19);
    meCPF = mascarado("meCPF", QStringLiteral("999.999.999-99"));
    edEmail = campo("edEmail", 40, false);
    edTraInicial = campo("edTraInicial", 10);
    cbTraInicial = lista("cbTraInicial");
    edUltima_Compra = campo("edUltima_Compra", 40);
    edV_Ultima_Compra = campo("edV_Ultima_Compra", 40);
    edEndereco = campo("edEndereco", 60);
    edBairro = campo("edBairro", 40);
    edCidade = campo("edCidade", 40);
    meCep = mascarado("meCep", QStringLiteral("99999-999"));
    edUF = campo("edUF", 2);
    cbUF = lista("cbUF");
    meFone1 = campo("meFone1", 20);
    meFone2 = campo("meFone2", 20);
    meFone3 = campo("meFone3", 20);
    meFax = campo("meFax", 20);
    mmObservacao = new QPlainTextEdit(this);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    connect(mmObservacao, &QPlainTextEdit::textChanged, this, &TIncAltClientes::campoMudou);

    pJuridica = new QWidget(this);
    pJuridica->setObjectName(QStringLiteral("pJuridica"));
    auto *lj = new QHBoxLayout(pJuridica);
    lj->setContentsMargins(0, 0, 0, 0);
    lj->addWidget(new QLabel(QStringLiteral("CNPJ:"), pJuridica));
    lj->addWidget(meCNPJ);
    lj->addWidget(new QLabel(QStringLiteral("Inscrição:"), pJuridica));
    lj->addWidget(edInsc_Estadual);
    pFisica = new QWidget(this);
    pFisica->setObjectName(QStringLiteral("pFisica"));
    auto *lf = new QHBoxLayout(pFisica);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(new QLabel(QStringLiteral("RG:"), pFisica));
    lf->addWidget(edRG);
    lf->addWidget(new QLabel(QStringLiteral("CPF:"), pFisica));
    lf->addWidget(meCPF);
    pFisica->hide();

    auto *principal = new QGridLayout;
    raiz->addLayout(principal);
    int r = 0;
    const auto linha = [&](const QString &rotulo, QWidget *a, QWidget *b = nullptr) {
        principal->addWidget(new QLabel(rotulo, this), r, 0);
        principal->addWidget(a, r, 1, 1, b ? 1 : 3);
        if (b)
            principal->addWidget(b, r, 2, 1, 2);
        ++r;
    };
    linha(QStringLiteral("Código:"), edCodigo);
    linha(QStringLiteral("Razão Social:"), edRazao);
    linha(QStringLiteral("Fantasia:"), edFantasia);
    linha(QStringLiteral("Física/Jurídica:"), cbFisJur);
    principal->addWidget(pJuridica, r, 0, 1, 4);
    principal->addWidget(pFisica, r++, 0, 1, 4);
    linha(QStringLiteral("E-mail:"), edEmail);
    linha(QStringLiteral("Transportadora:"), edTraInicial, cbTraInicial);
    linha(QStringLiteral("Última Compra:"), edUltima_Compra);
    linha(QStringLiteral("Valor Última Compra:"), edV_Ultima_Compra);
    linha(QStringLiteral("Endereço:"), edEndereco);
    linha(QStringLiteral("Bairro:"), edBairro);
    linha(QStringLiteral("Cidade:"), edCidade);
    linha(QStringLiteral("Cep:"), meCep);
    linha(QStringLiteral("UF:"), edUF, cbUF);
    linha(QStringLiteral("Fone:"), meFone1);
    linha(QStringLiteral("Fone:"), meFone2);
    linha(QStringLiteral("Fone:"), meFone3);
    linha(QStringLiteral("Fax:"), meFax);
    principal->setColumnStretch(1, 1);
    principal->setColumnStretch(2, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Observações:"), this));
    raiz->addWidget(mmObservacao, 1);

    auto *barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("StatusBar1"));
    auto *usuario = new QLabel(barra);
    if (!g.bmpUsuario.isNull())
        usuario->setPixmap(g.bmpUsuario);
    barra->addWidget(usuario);
    barra->addWidget(new QLabel(g.xUsuarioAcesso, barra));
    raiz->addWidget(barra);

    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TIncAltClientes::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    if (ev->spontaneous())
        return;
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
    lbSalvar->setEnabled(false);
}

void TIncAltClientes::preenche(const QVariantMap &l)
{
    m_preenchendo = true;
    CodigoID = Banco::comoInteiro(l.value(QStringLiteral("CLIENTE")));
    Conceito = Banco::comoInteiro(l.value(QStringLiteral("CONCEITO")));
    Vendedor = Banco::comoInteiro(l.value(QStringLiteral("VENDEDOR")));
    Representante = Banco::comoInteiro(l.value(QStringLiteral("REPRESENTANTE")));
    Transportadora = Banco::comoInteiro(l.value(QStringLiteral("TRANSPORTADORA")));

    edCodigo->setText(Banco::comoTexto(l.value(Campo.toUpper())));
    edCodigo->setEnabled(edCodigo->text() != QLatin1String("00000"));
    edRazao->setText(texto(l, "RAZAO"));
    edFantasia->setText(texto(l, "FANTASIA"));
    const bool fisica = texto(l, "FIS_JUR") == QLatin1String("F");
    cbFisJur->setCurrentIndex(fisica ? 0 : 1);
    if (fisica) {
        edRG->setText(texto(l, "RG"));
        meCPF->setText(texto(l, "CPF"));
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
        cbUF->setCurrentIndex(std::max(0, cbUF->findText(descricao)));
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
}

void TIncAltClientes::campoMudou()
{
    if (m_preenchendo)
        return;
    lbSalvar->setEnabled(m_temRegistro && !edCodigo->text().isEmpty() &&
                         !edRazao->text().trimmed().isEmpty());
}

void TIncAltClientes::CtrlSSalvar()
{
    if (!lbSalvar->isEnabled() || !m_temRegistro || CodigoID == 0)
        return;
    if (QWidget *f = focusWidget())
        f->clearFocus();
    auto &g = Globais::instancia();
    try {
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
        return;
    }
    Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
    if (m_lista && m_lista->resultadoMostrado()) {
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
    if (!ev->isAccepted() || m_fechado)
        return;
    m_fechado = true;
    if (m_lista && m_lista->JanelasAlt > 0)
        --m_lista->JanelasAlt;
}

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
            if (ke->key() == Qt::Key_S && ke->modifiers() == Qt::ControlModifier) {
                CtrlSSalvar();
                return true;
            }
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
