/*
 * Edits an order's payment, either cash with a term and discount or instalments with up to 20 day
 * fields on each of two tracks. preenche loads the fields and pagamento reads them back. Much of
 * the work runs through Qt signals: writing a different instalment count fires a slot that zeroes
 * the days, and toggling the cash box resets the discount and the term list, so the order of
 * assignments matters throughout. xTagAVISTA separates loading an order (false) from the user's
 * own use of the cash box (true). Discount changes made by the user end in pedeRecalculo, which
 * asks the owner to price the items again.
 */
#include "orders/PainelPagamento.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/NumeroBR.h"
#include "common/RegrasDistribuidor.h"
#include "orders/CamposPedido.h"

#include "ui_PainelPagamento.h"

#include <QLocale>
#include <QRegularExpressionValidator>

namespace {

bool parcelasEditaveis()
{
    const auto &g = Globais::instancia();
    return RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).parcelasEditaveis;
}

int inteiroDe(const QLineEdit *e)
{
    // Text that is not a plain integer gives 0, so an empty field and "1,5" both read as 0.
    return e->text().trimmed().toInt();
}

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
        // Out-of-range counts go to the nearest limit: 0 becomes 1 and 15 becomes 12. The new text
        // fires textChanged, so the day fields are zeroed again for the corrected count.
        campo->setText(*n < 1 ? QStringLiteral("1") : QStringLiteral("12"));
        campo->setFocus();
    }
}

} // namespace

PainelPagamento::PainelPagamento(QWidget *pai)
    : QWidget(pai)
    , m_ui(std::make_unique<Ui::PainelPagamento>())
{
    m_ui->setupUi(this);
    for (int n = 0; n < 20; ++n) {
        // The fields are found by object name, so this has to follow setupUi, and the layout must
        // hold edPrazo1 to edPrazo20 and edPrazoOS1 to edPrazoOS20. Names count from 1 and the
        // arrays from 0: edPrazo1 is edPrazo[0].
        edPrazo[size_t(n)] = findChild<QLineEdit *>(QStringLiteral("edPrazo%1").arg(n + 1));
        edPrazoOS[size_t(n)] = findChild<QLineEdit *>(QStringLiteral("edPrazoOS%1").arg(n + 1));
    }
    // Count and day fields take digits, ",", "-" and "."; the exit says what is wrong.
    const QRegularExpression teclasPrazo(QStringLiteral("[0-9,.\\-]*"));
    for (QLineEdit *e : {m_ui->edNParcelas, m_ui->EdNParcelasOS})
        e->setValidator(new QRegularExpressionValidator(teclasPrazo, e));
    for (size_t n = 0; n < 20; ++n) {
        edPrazo[n]->setValidator(new QRegularExpressionValidator(teclasPrazo, edPrazo[n]));
        edPrazoOS[n]->setValidator(new QRegularExpressionValidator(teclasPrazo, edPrazoOS[n]));
    }
    m_ui->cbPrazos->abrindo = [this] { cbPrazosDropDown(); };

    connect(m_ui->chbAVista, &QCheckBox::toggled, this, &PainelPagamento::chbAVistaClick);
    // toggled also fires when code changes the box, while clicked fires only for the user. Loading
    // a cash order therefore adjusts the fields without reporting a change.
    connect(m_ui->chbAVista, &QCheckBox::clicked, this, &PainelPagamento::alterado);
    // The user's term choice; loading the combo does not count as one.
    connect(m_ui->cbPrazos, &QComboBox::textActivated, this, &PainelPagamento::alterado);
    connect(m_ui->cbPrazos, &QComboBox::textActivated, this, &PainelPagamento::cbPrazosChange);
    connect(m_ui->edNParcelas, &QLineEdit::textChanged, this, &PainelPagamento::edNParcelasChange);
    connect(m_ui->EdNParcelasOS, &QLineEdit::textChanged, this, &PainelPagamento::EdNParcelasOSChange);
    connect(m_ui->edNParcelas, &QLineEdit::editingFinished, this, &PainelPagamento::edNParcelasExit);
    connect(m_ui->EdNParcelasOS, &QLineEdit::editingFinished, this, &PainelPagamento::EdNParcelasOSExit);
    for (QLineEdit *e : edPrazo)
        connect(e, &QLineEdit::editingFinished, this, [this, e] { edPrazoExit(e); });
    for (QLineEdit *e : edPrazoOS)
        connect(e, &QLineEdit::editingFinished, this, [this, e] { edPrazoExit(e); });
}

PainelPagamento::~PainelPagamento() = default;

void PainelPagamento::aplicaConfiguracao()
{
    const bool editaveis = parcelasEditaveis();
    // Only the first day field of each track is set here; the change slots enable or disable the
    // others as the count changes.
    for (QWidget *w : {static_cast<QWidget *>(m_ui->edNParcelas), static_cast<QWidget *>(m_ui->EdNParcelasOS),
                       static_cast<QWidget *>(edPrazo[0]), static_cast<QWidget *>(edPrazoOS[0])})
        w->setEnabled(editaveis);
}

void PainelPagamento::defineEditavel(bool editavel)
{
    m_ui->edNParcelas->setReadOnly(!editavel);
    m_ui->EdNParcelasOS->setReadOnly(!editavel);
    for (QLineEdit *e : edPrazo)
        e->setReadOnly(!editavel);
    m_ui->chbAVista->setEnabled(editavel);
    m_ui->cbPrazos->setEnabled(editavel);
}

void PainelPagamento::preenche(const PagamentoPedido &pagamento)
{
    // No field shows this value; it is kept so that pagamento can hand it back with the rest.
    TipoPgto = pagamento.tipoPgto;
    // The counts first: a count shows its fields and clears their days.
    m_ui->edNParcelas->setText(QString::number(pagamento.nParcelas));
    m_ui->EdNParcelasOS->setText(QString::number(pagamento.nParcelasOS));
    for (size_t n = 0; n < 20; ++n) {
        edPrazo[n]->setText(QString::number(pagamento.prazos[n]));
        edPrazoOS[n]->setText(QString::number(pagamento.prazosOS[n]));
    }
}

void PainelPagamento::preencheAVista(double desconto, bool prazoAV)
{
    // The box is ticked first because a change of state runs chbAVistaClick, which zeroes
    // xDesconto and clears the combo. preenche must already have run, as the term comes from
    // edPrazo[0], and xTagAVISTA must still be false, or the tick would reset that day to 0.
    m_ui->chbAVista->setChecked(true);
    xDesconto = desconto;
    mostraDesconto();
    m_ui->cbPrazos->clear();
    m_ui->cbPrazos->addItem(prazoAV
                                ? QStringLiteral("AV")
                                : QStringLiteral("%1").arg(inteiroDe(edPrazo[0]), 3, 10, QLatin1Char('0')));
}

void PainelPagamento::reinicia()
{
    m_ui->edNParcelas->setText(QStringLiteral("1"));
}

PagamentoPedido PainelPagamento::pagamento() const
{
    PagamentoPedido p;
    p.tipoPgto = TipoPgto;
    p.nParcelas = inteiroDe(m_ui->edNParcelas);
    p.nParcelasOS = inteiroDe(m_ui->EdNParcelasOS);
    for (size_t n = 0; n < 20; ++n) {
        p.prazos[n] = inteiroDe(edPrazo[n]);
        p.prazosOS[n] = inteiroDe(edPrazoOS[n]);
    }
    return p;
}

bool PainelPagamento::aVista() const
{
    return m_ui->chbAVista->isChecked();
}

QString PainelPagamento::prazoAVista() const
{
    return m_ui->cbPrazos->currentText();
}

void PainelPagamento::mostraDesconto()
{
    m_ui->lbDesconto->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(xDesconto, 'f', 2) +
                              QStringLiteral("% Desconto"));
}

void PainelPagamento::chbAVistaClick(bool marcado)
{
    const auto reseta = [this] {
        m_ui->edNParcelas->setText(QStringLiteral("1"));
        m_ui->EdNParcelasOS->setText(QStringLiteral("1"));
        edPrazo[0]->setText(QStringLiteral("0"));
        edPrazoOS[0]->setText(QStringLiteral("0"));
    };
    const auto habilita = [this](bool sim) {
        for (QLineEdit *e : {m_ui->edNParcelas, m_ui->EdNParcelasOS, edPrazo[0], edPrazoOS[0]})
            e->setEnabled(sim);
    };
    if (marcado) {
        m_ui->lbPrazo->show();
        m_ui->cbPrazos->show();
        m_ui->lbDesconto->show();
        xDesconto = 0;
        m_ui->cbPrazos->clear();
        m_prazosCarregados = false;
        // While an order is being loaded, its stored counts and days are kept; only a tick made
        // afterwards resets them.
        if (xTagAVISTA)
            reseta();
        // This comes after reseta: taking the count from 3 to 1 runs edNParcelasChange, which may
        // enable edPrazo[0] again.
        habilita(false);
        return;
    }
    xDesconto = 0;
    if (!xTagAVISTA)
        return;
    m_ui->lbPrazo->hide();
    m_ui->cbPrazos->hide();
    m_ui->lbDesconto->hide();
    m_ui->lbDesconto->clear();
    m_ui->cbPrazos->clear();
    m_prazosCarregados = false;
    reseta();
    habilita(parcelasEditaveis());
    // xDesconto is already 0 here, so whoever prices the items on this signal sees no cash
    // discount.
    emit pedeRecalculo();
    xDesconto = 0;
}

void PainelPagamento::cbPrazosDropDown()
{
    // The terms are read once and kept until chbAVistaClick clears the combo and the flag with it.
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
        // The combo has not been touched yet and the flag stays false, so the next opening tries
        // the query again.
        return;
    }
    const QString atual = m_ui->cbPrazos->currentText();
    m_ui->cbPrazos->clear();
    m_ui->cbPrazos->addItems(prazos);
    // Refilling loses the selection, so the former text is looked up again. If it is not among the
    // terms read, findText gives -1 and nothing is selected.
    m_ui->cbPrazos->setCurrentIndex(m_ui->cbPrazos->findText(atual));
    m_prazosCarregados = true;
}

void PainelPagamento::cbPrazosChange()
{
    const QString prazo = m_ui->cbPrazos->currentText().trimmed();
    m_ui->edNParcelas->setText(QStringLiteral("1"));
    // Written after the count, whose change would zero it. A term that is not a whole number gives
    // 0 days.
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
        // xDesconto is replaced only after the query succeeds; on an error the discount and its
        // label stay and no new pricing is requested.
        return;
    }
    xDesconto = desconto;
    mostraDesconto();
    emit pedeRecalculo();
}

void PainelPagamento::edNParcelasChange()
{
    QLineEdit *campo = m_ui->edNParcelas;
    if (campo->text().isEmpty()) {
        campo->setText(QStringLiteral("1"));
        // By now the nested call has done the work for "1". Selecting the text lets the next digit
        // replace that 1 instead of being added to it.
        campo->selectAll();
        return; // the change of text runs this again
    }
    const bool editaveis = parcelasEditaveis();
    const int n = campo->text().trimmed().toInt();
    // With a count of 3, indexes 0 to 2 are shown and the rest hidden, while all 20 days go back
    // to 0. This runs on each change of text, so typing "12" passes through a count of 1 first.
    for (int i = 0; i < 20; ++i) {
        QLineEdit *e = edPrazo[size_t(i)];
        e->setText(QStringLiteral("0"));
        e->setVisible(i < n);
        e->setEnabled(i < n && editaveis);
    }
    emit parcelasMudaram();
}

void PainelPagamento::EdNParcelasOSChange()
{
    QLineEdit *campo = m_ui->EdNParcelasOS;
    if (campo->text().isEmpty()) {
        campo->setText(QStringLiteral("1"));
        campo->selectAll();
        return;
    }
    // The second track stays hidden in this client; its fields follow the count.
    const int n = campo->text().trimmed().toInt();
    for (int i = 0; i < 20; ++i) {
        edPrazoOS[size_t(i)]->setText(QStringLiteral("0"));
        edPrazoOS[size_t(i)]->setEnabled(i < n);
    }
    emit parcelasMudaram();
}

void PainelPagamento::edNParcelasExit()
{
    confereParcelas(m_ui->edNParcelas);
}

void PainelPagamento::EdNParcelasOSExit()
{
    // A hidden field is not checked, so no message appears about, and no focus goes to, something
    // the user cannot see.
    if (m_ui->EdNParcelasOS->isVisible())
        confereParcelas(m_ui->EdNParcelasOS);
}

// Only wholeness is checked, with no range, and unlike confereParcelas the focus is not pulled
// back to the field.
void PainelPagamento::edPrazoExit(QLineEdit *campo)
{
    if (!NumeroBR::leInteiro(campo->text())) {
        Mensagens::informacao(QStringLiteral("Prazo inválido"));
        campo->setText(QStringLiteral("0"));
    }
}
