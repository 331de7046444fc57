/*
 * Keeps an order's header on screen and carries it between the widgets, the local database and the
 * record to be saved. A new order is filled from the customer and representative tables, an
 * existing one from a row map, and preencheGravacao copies the outcome into a CabecalhoPedido. The
 * keys Cliente, Representante and Transportadora sit beside the texts shown, so code that changes
 * one must change the other. Edits are announced through signals such as alterado and
 * condicoesMudaram, and lookups share the query in Globais, which is why they copy values out and
 * close it before going on.
 */
#include "orders/PainelCabecalho.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "orders/CamposPedido.h"
#include "orders/NumeracaoPedido.h"
#include "orders/RegrasPedido.h"
#include "shell/Formularios.h"

#include "ui_PainelCabecalho.h"

#include <QEvent>
#include <QFocusEvent>

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// A text missing from the list is appended, so a stored value can still be shown. The match is
// exact: "cif" would become a new entry beside "CIF".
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

// A customer's carrier as its row names it: by the carrier's key, as the
// synchronisation copies it from the server; a row that holds a carrier code
// instead (older files) is found by that code.
struct TransportadoraCliente {
    int chave = 0;
    QString codigo;
    QString razao;
};
// Tries the number as a key and then as a code. With a five-character mask, 12 is first looked up
// as TRANSPORTADORA 12 and, if no row has that key, as code "00012"; a key match wins even when
// another carrier holds that code. Zero, a negative number or two misses give nullopt.
std::optional<TransportadoraCliente> transportadoraDoCliente(int transportadora)
{
    if (transportadora <= 0)
        return std::nullopt;
    Banco::Consulta q(Banco::kConexaoLocal);
    // Both searches reuse q, so the row is copied into achada and the query closed before the next
    // one can start.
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

// The parent owns the field. Being a line edit, it cuts a longer text down to maximo characters
// when it is set.
QLineEdit *campoOculto(QWidget *pai, const char *nome, int maximo)
{
    auto *campo = new QLineEdit(pai);
    campo->setObjectName(QString::fromLatin1(nome));
    campo->setMaxLength(maximo);
    campo->hide();
    return campo;
}

} // namespace

PainelCabecalho::PainelCabecalho(QWidget *pai)
    : QWidget(pai)
    , m_ui(std::make_unique<Ui::PainelCabecalho>())
{
    edCli = campoOculto(this, "edCli", 10);
    auto *SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->hide();
    edCodFat = campoOculto(this, "edCodFat", 5);
    m_ui->setupUi(this);
    // eventFilter gives the label its hover colours and its click, and reports when the date field
    // loses focus.
    m_ui->lbCliente->installEventFilter(this);
    m_ui->meEmissao->installEventFilter(this);

    // toggled also fires when code checks a box, which keeps the "T"/"F" text in step while an
    // order loads; clicked fires for the user alone, so loading does not count as an edit. valor
    // is captured by reference and must therefore be a member that lives as long as the panel.
    const auto marca = [this](QCheckBox *c, QString &valor) {
        connect(c, &QCheckBox::toggled, this, [this, &valor](bool marcado) {
            valor = marcado ? QStringLiteral("T") : QStringLiteral("F");
            emit condicoesMudaram();
        });
        connect(c, &QCheckBox::clicked, this, &PainelCabecalho::alterado);
    };
    marca(m_ui->chbCotacao, xchbCotacao);
    marca(m_ui->chbRetira, xchbRetira);
    marca(m_ui->chbPicado, xchbPicado);
    marca(m_ui->chbComplemento, xchbComplemento);
    // The same split for the combos: activated is the user's choice, while currentTextChanged also
    // follows changes made by code. Refilling a combo can thus emit condicoesMudaram, so its
    // listeners must cope with a half-filled header.
    for (QComboBox *c : {m_ui->cbFrete, m_ui->cbCli, m_ui->cbRep, m_ui->cbTra}) {
        connect(c, &QComboBox::activated, this, &PainelCabecalho::alterado);
        connect(c, &QComboBox::currentTextChanged, this, &PainelCabecalho::condicoesMudaram);
    }
    connect(m_ui->mmObservacao, &QPlainTextEdit::textChanged, this, &PainelCabecalho::observacoesMudaram);
    connect(m_ui->edCodigo, &QLineEdit::editingFinished, this, &PainelCabecalho::edCodigoExit);
    ligaSaidaAlterado(this, m_ui->edTra, &PainelCabecalho::edTraExit);
    connect(m_ui->SpeedButton4, &QToolButton::clicked, this, &PainelCabecalho::SpeedButton4Click);
}

PainelCabecalho::~PainelCabecalho() = default;

bool PainelCabecalho::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_ui->lbCliente) {
        if (evento->type() == QEvent::Enter)
            m_ui->lbCliente->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
        else if (evento->type() == QEvent::Leave)
            m_ui->lbCliente->setStyleSheet(QStringLiteral("color: red"));
        else if (evento->type() == QEvent::MouseButtonRelease)
            lbClienteClick();
    } else if (objeto == m_ui->meEmissao && evento->type() == QEvent::FocusOut) {
        // The focus reason travels with the signal, so the listener can tell leaving by Tab from
        // losing focus to another window. The date is not checked here.
        emit saiuDaEmissao(static_cast<QFocusEvent *>(evento)->reason());
    }
    // Events are watched and passed on, so the widgets still handle them as usual.
    return QWidget::eventFilter(objeto, evento);
}

// Hidden boxes still count: preencheAlteracao checks them and preencheGravacao writes their
// values.
void PainelCabecalho::iniciaAbertura(const QString &codigoFaturamento)
{
    m_ui->chbCotacao->hide();
    m_ui->chbRetira->hide();
    m_ui->chbPicado->hide();
    edCodFat->setText(codigoFaturamento);
}

// Has to run before the header is filled, since the fill picks from these entries; run afterwards,
// it would put the choice back to CIF. Clearing first keeps a second call from doubling the list.
void PainelCabecalho::preencheFretes()
{
    m_ui->cbFrete->clear();
    m_ui->cbFrete->addItems({QStringLiteral("CIF"), QStringLiteral("FOB")});
    m_ui->cbFrete->setCurrentIndex(0);
}

void PainelCabecalho::mostraStatus(const QString &status, bool visivel)
{
    m_ui->lb3dStatus->setText(status);
    m_ui->lbStatus->setVisible(visivel);
    m_ui->lb3dStatus->setVisible(visivel);
}

void PainelCabecalho::preencheInclusao()
{
    m_emissao = QDate::currentDate();
    m_ui->meEmissao->setText(m_emissao.toString(kFormatoData));
    // Set by hand because toggled stays silent when a box is already unchecked.
    xchbCotacao = xchbRetira = xchbPicado = xchbComplemento = QStringLiteral("F");
    m_ui->chbEmailEnviado->hide();

    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT c.CLIENTE, c.COD_CLIENTE, c.RAZAO, c.UF, c.Transportadora, c.ModFrete"),
            QStringLiteral("  FROM CLIENTES c")});
    qr.abre();
    // Carried out of the query, because the carrier is looked up after qr is closed.
    int transportadora = 0;
    // Takes the first row the table gives; with an empty table the customer fields stay as they
    // are.
    if (!qr.eof()) {
        Cliente = qr.inteiro(QStringLiteral("CLIENTE"));
        m_ui->cbCli->clear();
        m_ui->cbCli->addItem(qr.texto(QStringLiteral("RAZAO")));
        edCli->setText(qr.texto(QStringLiteral("COD_CLIENTE")));
        // Just 1 gives CIF: a MODFRETE of 0 or 2 selects FOB.
        m_ui->cbFrete->setCurrentText(qr.inteiro(QStringLiteral("MODFRETE")) == 1 ? QStringLiteral("CIF")
                                                                                  : QStringLiteral("FOB"));
        transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
    }
    qr.fecha();

    // When no carrier is found, key, code and name are left untouched together.
    if (const auto t = transportadoraDoCliente(transportadora)) {
        Transportadora = t->chave;
        m_ui->edTra->setText(t->codigo);
        m_ui->cbTra->clear();
        m_ui->cbTra->addItem(t->razao);
    }

    qr.sql({QStringLiteral("SELECT r.REPRESENTANTE, r.COD_REPRESENTANTE, r.RAZAO"),
            QStringLiteral("  FROM REPRESENTANTES r")});
    qr.abre();
    if (!qr.eof()) {
        Representante = qr.inteiro(QStringLiteral("REPRESENTANTE"));
        m_ui->cbRep->clear();
        m_ui->cbRep->addItem(qr.texto(QStringLiteral("RAZAO")));
    }
    qr.fecha();
}

void PainelCabecalho::preencheAlteracao(const QVariantMap &linha)
{
    // A box is checked here but not cleared, so a value other than "T" leaves the box, and the
    // text that follows it, as they were.
    const auto marca = [&](QCheckBox *c, const char *nome) {
        if (textoDaLinha(linha, QString::fromLatin1(nome)) == QLatin1String("T"))
            c->setChecked(true);
    };
    marca(m_ui->chbCotacao, "Cotacao");
    marca(m_ui->chbRetira, "Retira");
    marca(m_ui->chbPicado, "Picado");
    marca(m_ui->chbComplemento, "Complemento");
    marca(m_ui->chbEmailEnviado, "Email_Enviado");

    edCodFat->setText(textoDaLinha(linha, QStringLiteral("CEP")));
    // Keys and names come from the same row, so no lookup is needed and the lookup messages do not
    // appear while an order opens.
    Cliente = Banco::comoInteiro(campoDaLinha(linha, QStringLiteral("Cliente")));
    Representante = Banco::comoInteiro(campoDaLinha(linha, QStringLiteral("Representante")));
    Transportadora = Banco::comoInteiro(campoDaLinha(linha, QStringLiteral("Transportadora")));
    xEmailCliente = textoDaLinha(linha, QStringLiteral("EMAIL"));
    m_ui->edCodigo->setText(textoDaLinha(linha, QStringLiteral("COD_PEDIDO")));

    const QDate emissao = Banco::comoData(campoDaLinha(linha, QStringLiteral("Emissao")));
    // A date up to the end of 1900 counts as missing: 31/12/1900 shows an empty field and leaves
    // m_emissao alone, while 01/01/1901 is accepted.
    const bool valida = emissao.isValid() && emissao.year() > 1900;
    if (valida)
        m_emissao = emissao;
    m_ui->meEmissao->setText(valida ? emissao.toString(kFormatoData) : QString());
    edCli->setText(textoDaLinha(linha, QStringLiteral("COD_CLIENTE")));
    // The combo is emptied first so that it holds this order's name and no other.
    m_ui->cbCli->clear();
    m_ui->cbCli->addItem(textoDaLinha(linha, QStringLiteral("RazaoCliente")));
    m_ui->cbRep->clear();
    m_ui->cbRep->addItem(textoDaLinha(linha, QStringLiteral("RazaoRepresentante")));
    m_ui->edTra->setText(textoDaLinha(linha, QStringLiteral("COD_TRANSPORTADORA")));
    m_ui->cbTra->clear();
    m_ui->cbTra->addItem(textoDaLinha(linha, QStringLiteral("RazaoTransportadora")));
    const QString frete = textoDaLinha(linha, QStringLiteral("TIPO_FRETE"));
    // An order without a freight type keeps the current choice; an unknown type is added to the
    // list.
    if (!frete.isEmpty())
        selecionaTexto(m_ui->cbFrete, frete);
    // Setting the text fires textChanged, so observacoesMudaram goes out here without the user
    // having typed.
    m_ui->mmObservacao->setPlainText(Banco::comoTextoBlob(campoDaLinha(linha, QStringLiteral("Obs"))));
    xClienteNovo = textoDaLinha(linha, QStringLiteral("CN")) == QLatin1String("T");
}

// Restarts the date, the notes and edCodFat; customer, representative, carrier, freight and check
// boxes keep their values for the next order.
void PainelCabecalho::reinicia(const QString &codigoFaturamento)
{
    edCodFat->setEnabled(true);
    edCodFat->setText(codigoFaturamento);
    m_emissao = QDate::currentDate();
    m_ui->meEmissao->setText(m_emissao.toString(kFormatoData));
    m_ui->mmObservacao->clear();
}

// Text fields become read-only, so their content can still be selected and copied, while the
// combo, the button and the check box are disabled. emissaoEditavel reads this state back from the
// date field.
void PainelCabecalho::defineEditavel(bool editavel)
{
    m_ui->meEmissao->setReadOnly(!editavel);
    m_ui->edTra->setReadOnly(!editavel);
    m_ui->mmObservacao->setReadOnly(!editavel);
    // The casts give the list's elements one common type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(m_ui->cbFrete), static_cast<QWidget *>(m_ui->SpeedButton4),
                       static_cast<QWidget *>(m_ui->chbComplemento)})
        w->setEnabled(editavel);
}

void PainelCabecalho::defineCodigo(const QString &codigo)
{
    if (codigo.isEmpty())
        m_ui->edCodigo->clear();
    else
        m_ui->edCodigo->setText(codigo);
}

QString PainelCabecalho::codigo() const
{
    return m_ui->edCodigo->text();
}

QString PainelCabecalho::cliente() const
{
    return m_ui->cbCli->currentText();
}

QString PainelCabecalho::codigoFaturamento() const
{
    return edCodFat->text();
}

QString PainelCabecalho::frete() const
{
    return m_ui->cbFrete->currentText();
}

QString PainelCabecalho::textoEmissao() const
{
    // The mask's blanks as the user sees them.
    QString t = m_ui->meEmissao->displayText();
    // A half-typed "05/0_/____" is returned as "05/0 /    ".
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

QDate PainelCabecalho::emissaoDigitada() const
{
    // The format is strict: an incomplete date or an impossible one such as 31/02/2024 gives an
    // invalid QDate, which callers have to test.
    return QDate::fromString(m_ui->meEmissao->text(), kFormatoData);
}

QString PainelCabecalho::observacoes() const
{
    return m_ui->mmObservacao->toPlainText();
}

void PainelCabecalho::defineObservacoes(const QString &texto)
{
    m_ui->mmObservacao->setPlainText(texto);
}

QString PainelCabecalho::tipoDocumento() const
{
    return RegrasPedido::tipoDocumento(m_ui->chbComplemento->isChecked(), m_ui->chbCotacao->isChecked());
}

void PainelCabecalho::preencheGravacao(CabecalhoPedido &c) const
{
    c.codPedido = m_ui->edCodigo->text();
    // The keys are those of the last load or lookup. Text typed but not yet looked up does not
    // change them, so a lookup has to finish before the header is saved.
    c.cliente = Cliente;
    c.representante = Representante;
    c.transportadora = Transportadora;
    c.codTransportadora = m_ui->edTra->text();
    c.cotacao = xchbCotacao;
    c.retira = xchbRetira;
    c.picado = xchbPicado;
    c.complemento = xchbComplemento;
    c.obs = m_ui->mmObservacao->toPlainText();
    // Writes that do not check the date (an item added, the autosave's
    // neighbours) keep the last date the form accepted, never a NULL.
    const QDate digitada = emissaoDigitada();
    // With 31/02/2024 typed and 05/03/2024 accepted before, 05/03/2024 is written.
    c.emissao = digitada.isValid() ? digitada : m_emissao;
    c.codFaturamento = edCodFat->text();
    c.email = xEmailCliente;
    c.tipoFrete = m_ui->cbFrete->currentText();
    c.clienteNovo = xClienteNovo;
}

std::optional<QPoint> PainelCabecalho::cantoDoCampo(EntradaPedido::CampoSeletor campo) const
{
    // The customer's code field is hidden: its picker opens at the window's
    // corner.
    const QWidget *campoNaTela = campo == EntradaPedido::CampoSeletor::Cliente ? window() : m_ui->edTra;
    // The point is the widget's top left corner in screen coordinates.
    return campoNaTela->mapToGlobal(QPoint(0, 0));
}

void PainelCabecalho::focaCodigo()
{
    m_ui->edCodigo->setFocus();
}

void PainelCabecalho::focaCodigoFaturamento()
{
    edCodFat->setFocus();
}

// Accepts the typed date into m_emissao or sends the user back to the field. On failure m_emissao
// keeps the earlier date, which preencheGravacao falls back on.
bool PainelCabecalho::confereEmissao()
{
    QLineEdit *campo = m_ui->meEmissao;
    const QDate dataEmissao = emissaoDigitada();
    if (!dataEmissao.isValid()) {
        // The field's tooltip supplies its name in the message, so changing the tooltip changes
        // this text too.
        Mensagens::erro(QStringLiteral("Data de ") + campo->toolTip() + QStringLiteral(" inválida!"));
        campo->setFocus();
        return false;
    }
    m_emissao = dataEmissao;
    const QString texto = dataEmissao.toString(kFormatoData);
    // Rewrites the field just when the text differs, which spares a needless change signal.
    if (campo->text() != texto)
        campo->setText(texto);
    return true;
}

bool PainelCabecalho::emissaoEditavel() const
{
    return !m_ui->meEmissao->isReadOnly();
}

bool PainelCabecalho::emissaoTemFoco() const
{
    return m_ui->meEmissao->hasFocus();
}

void PainelCabecalho::fechaSeletor()
{
    // Acts on the picker kept by SpeedButton4Click; without one there is nothing to close.
    if (m_filTransportadoras)
        m_filTransportadoras->close();
}

void PainelCabecalho::edCodigoExit()
{
    QLineEdit *campo = m_ui->edCodigo;
    // Pads the code without looking it up; whether another order uses it is not checked here.
    const QString formatado = NumeracaoPedido::formataCodigo(campo->text(), Globais::instancia().xFormatoPed);
    if (formatado != campo->text())
        campo->setText(formatado);
}

void PainelCabecalho::meEmissaoExit()
{
    confereEmissao();
}

void PainelCabecalho::edCliExit()
{
    procuraCliente(edCli->text());
}

// Turns a code into the current customer: it pads the code, reads the row, brings in the
// customer's carrier, announces the edit and then opens the customer's documents if there are
// some. A code that is not found empties the field and takes the focus back to it.
void PainelCabecalho::procuraCliente(const QString &digitado)
{
    // The code may come from a caller instead of the field, so the field is brought in line first.
    if (edCli->text() != digitado)
        edCli->setText(digitado);
    const auto &g = Globais::instancia();
    const QString codigo = NumeracaoPedido::formataCodigo(digitado, g.xFormatoCli);
    // An empty code is a valid way to drop the customer: the key goes to 0 and no message is
    // shown.
    if (codigo.isEmpty()) {
        Cliente = 0;
        m_ui->cbCli->setCurrentIndex(-1);
        emit condicoesMudaram();
        return;
    }
    edCli->setText(codigo);
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT CLIENTE, RAZAO, CONTATO, EMAIL, FONE1, TRANSPORTADORA"),
            QStringLiteral("  FROM CLIENTES"), QStringLiteral(" WHERE COD_CLIENTE = :COD_CLIENTE")});
    qr.param(QStringLiteral("COD_CLIENTE"), codigo);
    qr.abre();
    if (qr.eof()) {
        // Closed before the message and the signal, so code that runs meanwhile finds the shared
        // query free.
        qr.fecha();
        Mensagens::informacao(QStringLiteral("Cliente não encontrado."));
        Cliente = 0;
        xEmailCliente.clear();
        edCli->clear();
        edCli->setFocus();
        emit condicoesMudaram();
        return;
    }
    Cliente = qr.inteiro(QStringLiteral("CLIENTE"));
    xEmailCliente = qr.texto(QStringLiteral("EMAIL"));
    // Copied before the query closes, and the combo is changed after that: its signal reaches
    // listeners that may use qrLocal themselves.
    const QString razao = qr.texto(QStringLiteral("RAZAO"));
    const int transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
    qr.fecha();
    selecionaTexto(m_ui->cbCli, razao);
    // A customer without a carrier leaves the one already on the order.
    if (transportadora > 0) {
        try {
            if (const auto t = transportadoraDoCliente(transportadora)) {
                m_ui->edTra->setText(t->codigo);
                Transportadora = t->chave;
                m_ui->cbTra->clear();
                m_ui->cbTra->addItem(t->razao);
            } else {
                // Neither a key nor a code: the carrier field says so.
                procuraTransportadora(
                    NumeracaoPedido::formataCodigo(QString::number(transportadora), g.xFormatoTra));
            }
        } catch (const ErroSistema &) {
        }
    }
    // Sent once key, name and carrier are in place, so a listener does not read the new customer
    // with the previous carrier.
    emit alterado();

    // Searches by the key just read, while the window opened below is given the padded code.
    // Finding one row is enough.
    qr.sql({QStringLiteral("SELECT COD_DOCUMENTO"), QStringLiteral("  FROM DOCUMENTOS"),
            QStringLiteral(" WHERE CLIENTE = :Cliente")});
    qr.param(QStringLiteral("Cliente"), Cliente);
    qr.abre();
    const bool temTitulos = !qr.eof();
    qr.fecha();
    if (temTitulos) {
        if (auto *telas = servico<TelasCliente>())
            telas->abreTitulosCliente(window(), codigo);
    }

    // Compared after padding, so the result depends on the length of xFormatoCli: with six
    // characters, a typed "0" matches.
    xClienteNovo = codigo == QLatin1String("000000");
    emit clienteNovoMudou(xClienteNovo);
    emit condicoesMudaram();
}

void PainelCabecalho::edTraExit()
{
    procuraTransportadora(m_ui->edTra->text());
}

// Sets the carrier from a code, typed or passed in by procuraCliente, keeping the key, the code
// field and the name in step on the paths for empty, unknown and found codes.
void PainelCabecalho::procuraTransportadora(const QString &digitado)
{
    QLineEdit *campo = m_ui->edTra;
    if (campo->text() != digitado)
        campo->setText(digitado);
    const auto &g = Globais::instancia();
    const QString codigo = NumeracaoPedido::formataCodigo(digitado, g.xFormatoTra);
    // Removing the carrier is itself an edit, so alterado goes out here as well.
    if (codigo.isEmpty()) {
        Transportadora = 0;
        m_ui->cbTra->clear();
        emit alterado();
        return;
    }
    campo->setText(codigo);
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT TRANSPORTADORA, RAZAO, CONTATO, EMAIL, FONE1"),
            QStringLiteral("  FROM TRANSPORTADORAS"),
            QStringLiteral(" WHERE COD_TRANSPORTADORA = :COD_TRANSPORTADORA")});
    qr.param(QStringLiteral("COD_TRANSPORTADORA"), codigo);
    qr.abre();
    if (qr.eof()) {
        qr.fecha();
        Mensagens::informacao(QStringLiteral("Transportadora não encontrada."));
        // Code, name and key are cleared together; otherwise a save could pair the previous
        // carrier's key with an empty field.
        campo->clear();
        m_ui->cbTra->clear();
        Transportadora = 0;
        campo->setFocus();
        return;
    }
    Transportadora = qr.inteiro(QStringLiteral("TRANSPORTADORA"));
    // Read before closing, as changing the combo below can set off listeners that use the same
    // query.
    const QString razao = qr.texto(QStringLiteral("RAZAO"));
    qr.fecha();
    m_ui->cbTra->clear();
    m_ui->cbTra->addItem(razao);
    emit alterado();
}

void PainelCabecalho::lbClienteClick()
{
    const QString codigo = edCli->text().trimmed();
    // Without a customer code there is nothing to open, and the click is ignored. The same happens
    // when no TelasCliente service is available.
    if (codigo.isEmpty())
        return;
    if (auto *telas = servico<TelasCliente>())
        telas->abreCliente(window(), codigo);
}

void PainelCabecalho::SpeedButton4Click()
{
    // Toggles the carrier picker, once it exists.
    if (MostraFormulario(QStringLiteral("FilTransportadoras"))) {
        // Found by name and not through m_filTransportadoras, so a picker opened from elsewhere is
        // closed too.
        if (QWidget *f = formularioAberto(QStringLiteral("FilTransportadoras")))
            f->close();
        return;
    }
    // Kept so that fechaSeletor can close the picker later.
    m_filTransportadoras = abreFormulario(QStringLiteral("FilTransportadoras"), window());
}
