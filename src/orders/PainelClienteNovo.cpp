/*
 * Keeps the box where a customer not yet registered is typed by hand, filling it from an order row
 * and reading it back as a ClienteNovoPedido. The person type decides which of two sub-panels is
 * open. The state appears twice, as a code in edUF and a name in cbUF, and each is brought in step
 * with the other through the UFS table. Those look-ups share the global qrLocal, so each closes it
 * before another starts.
 */
#include "orders/PainelClienteNovo.h"

#include "common/Globais.h"
#include "common/Mensagens.h"
#include "orders/CamposPedido.h"

#include "ui_PainelClienteNovo.h"

PainelClienteNovo::PainelClienteNovo(QWidget *pai)
    : QFrame(pai)
    , m_ui(std::make_unique<Ui::PainelClienteNovo>())
{
    m_ui->setupUi(this);
    m_ui->pFisica->hide();
    m_ui->cbUF->abrindo = [this] { CarregaUFs(); };
    // currentTextChanged also fires for changes made in code, so preenche and limpa swap the
    // sub-panels just by setting the combo. The state combo uses textActivated, which answers the
    // user alone, so edUFExit can select a name there without a second look-up rewriting the code.
    connect(m_ui->cbFisJur, &QComboBox::currentTextChanged, this, &PainelClienteNovo::alternaPessoa);
    connect(m_ui->cbUF, &QComboBox::textActivated, this, &PainelClienteNovo::mostraDescricaoUF);
    connect(m_ui->edEmail, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_ui->edEmail->setStyleSheet(t.contains(QLatin1Char('@')) ? QStringLiteral("color: blue")
                                                                  : QStringLiteral("color: black"));
    });
    // activated comes from the user alone, so filling or clearing the box does not count as a
    // change.
    for (QComboBox *c : {static_cast<QComboBox *>(m_ui->cbFisJur), static_cast<QComboBox *>(m_ui->cbUF)})
        connect(c, &QComboBox::activated, this, &PainelClienteNovo::alterado);
    ligaSaidaAlterado(this, m_ui->edUF, &PainelClienteNovo::edUFExit);
    // Closed until an order with a new customer opens: most have none, and
    // closing it later touches every field in it.
    abre(false);
}

PainelClienteNovo::~PainelClienteNovo() = default;

void PainelClienteNovo::abre(bool aberto)
{
    setEnabled(aberto);
    setVisible(aberto);
}

void PainelClienteNovo::limpa()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    m_ui->cbUF->setCurrentIndex(-1);
    m_ui->cbFisJur->setCurrentText(QStringLiteral("Jurídica"));
}

void PainelClienteNovo::preenche(const QVariantMap &linha)
{
    // While this is set, alternaPessoa swaps the sub-panels but clears nothing. It has to go back
    // to false at the end, or a later switch by the user would keep the other type's numbers.
    m_preenchendo = true;
    m_ui->edRazao->setText(textoDaLinha(linha, QStringLiteral("CN_RAZAO")));
    m_ui->edEndereco->setText(textoDaLinha(linha, QStringLiteral("CN_ENDERECO")));
    m_ui->edNumero->setText(textoDaLinha(linha, QStringLiteral("CN_NUMERO")));
    m_ui->edBairro->setText(textoDaLinha(linha, QStringLiteral("CN_BAIRRO")));
    m_ui->meCep->setText(textoDaLinha(linha, QStringLiteral("CN_CEP")));
    // Anything but F, a blank column included, is taken as Jurídica.
    if (textoDaLinha(linha, QStringLiteral("CN_FIS_JUR")) != QLatin1String("F")) {
        m_ui->cbFisJur->setCurrentText(QStringLiteral("Jurídica"));
        m_ui->meCNPJ->setText(textoDaLinha(linha, QStringLiteral("CN_CNPJ")));
        m_ui->edInsc_Estadual->setText(textoDaLinha(linha, QStringLiteral("CN_INSC_ESTADUAL")));
    } else {
        m_ui->cbFisJur->setCurrentText(QStringLiteral("Física"));
        m_ui->edRG->setText(textoDaLinha(linha, QStringLiteral("CN_RG")));
        m_ui->meCPF->setText(textoDaLinha(linha, QStringLiteral("CN_CPF")));
    }
    m_ui->meFone1->setText(textoDaLinha(linha, QStringLiteral("CN_FONE1")));
    m_ui->meFax->setText(textoDaLinha(linha, QStringLiteral("CN_FAX")));
    m_ui->edCidade->setText(textoDaLinha(linha, QStringLiteral("CN_CIDADE")));
    m_ui->edUF->setText(textoDaLinha(linha, QStringLiteral("CN_UF")));
    if (!m_ui->edUF->text().trimmed().isEmpty())
        edUFExit();
    m_ui->edEmail->setText(textoDaLinha(linha, QStringLiteral("CN_EMAIL")));
    m_ui->edHomePage->setText(textoDaLinha(linha, QStringLiteral("CN_HOME_PAGE")));
    m_preenchendo = false;
}

ClienteNovoPedido PainelClienteNovo::dados() const
{
    const Ui::PainelClienteNovo &u = *m_ui;
    // The values reach ClienteNovoPedido by position alone, so a change in the order of its
    // members must be made here too. displayText keeps the blanks of an input mask, which text()
    // would drop.
    return {u.edRazao->text(),         u.edEndereco->text(),     u.edNumero->text(),
            u.edBairro->text(),        u.meCep->displayText(),   u.cbFisJur->currentText(),
            u.meCNPJ->displayText(),   u.meCPF->displayText(),   u.edRG->text(),
            u.edInsc_Estadual->text(), u.meFone1->displayText(), u.meFax->displayText(),
            u.edCidade->text(),        u.edUF->text(),           u.edEmail->text(),
            u.edHomePage->text()};
}

QString PainelClienteNovo::razao() const
{
    return m_ui->edRazao->text();
}

void PainelClienteNovo::defineEditavel(bool editavel)
{
    for (QWidget *w : findChildren<QWidget *>()) {
        // Read-only fields can still be selected and copied; a combo box has no such mode, so it
        // is disabled instead.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!editavel);
        else if (qobject_cast<QComboBox *>(w))
            w->setEnabled(editavel);
    }
}

const QLineEdit *PainelClienteNovo::campoUF() const
{
    return m_ui->edUF;
}

void PainelClienteNovo::alternaPessoa()
{
    const bool juridica = m_ui->cbFisJur->currentText() == QLatin1String("Jurídica");
    m_ui->pJuridica->setVisible(juridica);
    m_ui->pJuridica->setEnabled(juridica);
    m_ui->pFisica->setVisible(!juridica);
    m_ui->pFisica->setEnabled(!juridica);
    if (m_preenchendo)
        return;
    // A switch by the user wipes the numbers of the type left behind: going to Física empties
    // meCNPJ and edInsc_Estadual.
    if (juridica) {
        m_ui->edRG->clear();
        m_ui->meCPF->clear();
    } else {
        m_ui->meCNPJ->clear();
        m_ui->edInsc_Estadual->clear();
    }
}

void PainelClienteNovo::CarregaUFs()
{
    // Reloading would clear the combo and lose the selected state, so the list is read once per
    // panel.
    if (m_ufsCarregadas)
        return;
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT DESCRICAO FROM UFS")});
    qr.abre();
    // The blank first entry is the index 0 that edUFExit selects when the code is empty.
    QStringList ufs{QString()};
    for (; !qr.eof(); qr.proximo())
        ufs << qr.texto(QStringLiteral("DESCRICAO"));
    qr.fecha();
    m_ui->cbUF->clear();
    m_ui->cbUF->addItems(ufs);
    m_ufsCarregadas = true;
}

void PainelClienteNovo::edUFExit()
{
    const QString uf = m_ui->edUF->text().trimmed().toUpper();
    // Has to come before this method's own query, since it uses the same qrLocal, and before an
    // index is chosen, since filling the list resets the selection.
    CarregaUFs();
    if (uf.isEmpty()) {
        m_ui->cbUF->setCurrentIndex(0);
        return;
    }
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT DESCRICAO FROM UFS"), QStringLiteral(" WHERE COD_UF = :COD_UF")});
    qr.param(QStringLiteral("COD_UF"), uf);
    qr.abre();
    if (qr.eof()) {
        qr.fecha();
        Mensagens::informacao(QStringLiteral("UF inválido."));
        m_ui->edUF->setFocus();
        return;
    }
    const QString descricao = qr.texto(QStringLiteral("DESCRICAO"));
    qr.fecha();
    m_ui->cbUF->setCurrentIndex(m_ui->cbUF->findText(descricao));
}

// The state picked by its name: the field shows its code.
void PainelClienteNovo::mostraDescricaoUF(const QString &descricao)
{
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT COD_UF FROM UFS"), QStringLiteral(" WHERE DESCRICAO = :DESCRICAO")});
    qr.param(QStringLiteral("DESCRICAO"), descricao);
    qr.abre();
    m_ui->edUF->setText(qr.eof() ? QString() : qr.texto(QStringLiteral("COD_UF")));
    qr.fecha();
}
