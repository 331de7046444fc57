/*
 * Lets the customer change the quantity of one order line, prices it again and hands the result to
 * the order form to be stored. The dialog works on a copy of the grid's line: field exits recheck
 * and reprice it, and closing, losing the activation or moving to the next item passes through the
 * discount limit check and then GravaItem. The order form owns the database write and the grid, so
 * after a store the copy is taken again from there. Two free functions hold the additional
 * discount rule and the window placement, apart from the widgets.
 */
#include "orders/IncAltPedVendasPrecos_f.h"

#include "common/Dinheiro.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/NumeroBR.h"
#include "common/RegrasDistribuidor.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/RegrasPedido.h"

#include "ui_IncAltPedVendasPrecos_f.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace {

// Compared as text with what ConfereDesconto returns, so it has to keep the same form as that
// function's zero.
const QString kZero = QStringLiteral("0,00");

RegrasDistribuidor regras()
{
    const auto &g = Globais::instancia();
    return RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa);
}

} // namespace

// Checks run in a fixed order: readable values, then promotion, then the limit. A refusal sets
// both texts to "0,00" and leaves the observations as they came in.
DescontoAdicional ConfereDescontoAdicional(const QString &nf, const QString &os, bool promocao,
                                           const QString &codProduto, const QString &observacoes)
{
    DescontoAdicional r;
    r.observacoes = observacoes;
    const auto zera = [&r](const QString &mensagem) {
        r.aceito = false;
        r.mensagem = mensagem;
        r.nf = r.os = kZero;
        return r;
    };
    const auto a = CalculoPedido::ConfereDesconto(nf);
    const auto b = CalculoPedido::ConfereDesconto(os);
    if (!a.mensagem.isEmpty() || !b.mensagem.isEmpty()) {
        // The returned copy is dropped here: zera has already changed r itself, and the focus
        // request is added to it.
        zera(QStringLiteral("Desconto adicional inválido"));
        r.focaCampo = true;
        return r;
    }
    r.nf = a.texto;
    r.os = b.texto;
    const bool algum = r.nf != kZero || r.os != kZero;
    if (promocao && algum)
        return zera(QStringLiteral("Desconto não permitido, ítem em Promoção"));
    // Compared in whole hundredths, which keeps floating-point noise out of the limit: 4,00 gives
    // 400 and passes, 4,01 gives 401 and is refused.
    if (Dinheiro::centavos(a.valor) > 400 || Dinheiro::centavos(b.valor) > 400)
        return zera(QStringLiteral("Desconto máximo permitido 4,00%"));
    r.aceito = true;
    // One note per product: the exact note, so a code inside another code or
    // in the customer's own text does not count as noted.
    const QString nota = QStringLiteral("% ") + codProduto + QStringLiteral(" -- ");
    // For product 123 with 3,00 and blank observations the text becomes "Adicionar descontos:
    // 3,00% 123 -- ". The percentage is not part of the text searched for, so a product already
    // noted gets no second entry.
    if (algum && !observacoes.contains(nota)) {
        if (r.observacoes.trimmed().isEmpty())
            r.observacoes = QStringLiteral("Adicionar descontos: ");
        r.observacoes += r.nf + nota;
    }
    return r;
}

// With a free area of 1920 x 1080 starting at 0,0 and a 461 x 165 window, a point at 100,200 gives
// 99,219. A point at x 1800 would reach past the right edge, so x becomes 1920 - 461 = 1459.
QPoint posicaoDialogoPrecos(QPoint sob, QSize janela, const QRect &livre)
{
    QPoint p(sob.x() - 1, sob.y() + 19);
    // Moved left and up as far as needed, but never past the free area's
    // top-left corner: the title bar stays reachable.
    p.setX(std::max(livre.left(), std::min(p.x(), livre.right() + 1 - janela.width())));
    // QRect's bottom() is the last row inside the area, hence the + 1. The outer max wins when the
    // window is taller than the area, which puts it at the top edge.
    p.setY(std::max(livre.top(), std::min(p.y(), livre.bottom() + 1 - janela.height())));
    return p;
}

// The order form is both parent and partner. Because an accepted close deletes this window, the
// order form has to hold it through a pointer that notices the deletion.
TIncAltPedVendasPrecos::TIncAltPedVendasPrecos(TIncAltPedVendas *pedido, int linha)
    : QWidget(pedido, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::IncAltPedVendasPrecos>())
    , m_pedido(pedido)
{
    const auto &g = Globais::instancia();
    setObjectName(QString::fromLatin1(kTela));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(paleta);
    setAutoFillBackground(true);

    m_ui->setupUi(this);
    lbProduto = m_ui->lbProduto;
    aeQtde = m_ui->aeQtde;
    edEmbalagem = m_ui->edEmbalagem;
    edUnidade = m_ui->edUnidade;
    aePrecoLiq = m_ui->aePrecoLiq;
    aePreco = m_ui->aePreco;
    aePreco->hide();
    // The discount fields are not offered in this client; they still carry the line.
    for (size_t i = 0; i < 7; ++i) {
        // Found by object name, aeDes01 to aeDes07 and the same with OS at the end. Renaming one
        // in the .ui file leaves a null pointer here, and these pointers are used without a check.
        aeDes[i] = findChild<QLineEdit *>(QStringLiteral("aeDes0%1").arg(i + 1));
        aeDesOS[i] = findChild<QLineEdit *>(QStringLiteral("aeDes0%1OS").arg(i + 1));
    }
    aeDes[0]->setReadOnly(true);
    aeDesOS[0]->setReadOnly(true);
    m_ui->pDescontos->hide();

    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->installEventFilter(this);
    // editingFinished also comes when the field is left unchanged, so the modified flag decides.
    // It is cleared before the check because a message box opened there moves the focus and could
    // bring the signal again.
    connect(aeQtde, &QLineEdit::editingFinished, this, [this] {
        if (aeQtde->isModified()) {
            aeQtde->setModified(false);
            aeQtdeExit();
        }
    });
    for (size_t i = 0; i < 7; ++i) {
        for (QLineEdit *e : {aeDes[i], aeDesOS[i]}) {
            connect(e, &QLineEdit::editingFinished, this, [this, e] {
                if (e->isModified()) {
                    e->setModified(false);
                    campoDescontoExit(e);
                }
            });
        }
    }

    // Comes last because it writes to the fields collected above. A row outside the grid leaves
    // the dialog empty, with m_linha at -1.
    carrega(linha);
}

TIncAltPedVendasPrecos::~TIncAltPedVendasPrecos() = default;

void TIncAltPedVendasPrecos::posiciona()
{
    if (!m_pedido)
        return;
    const QPoint sob = m_pedido->pontoDialogoPrecos();
    QScreen *tela = m_pedido->screen();
    // Without a screen the area is made just as large as the dialog, starting at the reference
    // point.
    const QRect livre = tela ? tela->availableGeometry() : QRect(sob, QSize(461, 165));
    // The frame a window manager adds, as the order form has it (none
    // without a window manager); the client keeps its 461 x 165 while the
    // screen has room for it.
    const QRect moldura = m_pedido->frameGeometry();
    const QRect cliente = m_pedido->geometry();
    // The order form stands in for this dialog, whose own frame is not known before it is shown.
    // If that form measures 1008 wide with its frame and 1000 without, 8 pixels are kept free.
    const int larguraMoldura = std::max(0, moldura.width() - cliente.width());
    const int alturaMoldura = std::max(0, moldura.height() - cliente.height());
    const QSize area(std::min(461, livre.width() - larguraMoldura),
                     std::min(165, livre.height() - alturaMoldura));
    resize(area);
    // move() places the frame while resize() sets the area inside it, so the frame's size is added
    // for the placement and not for the size.
    move(posicaoDialogoPrecos(sob, area + QSize(larguraMoldura, alturaMoldura), livre));
}

// Loads a copy of the grid's row. The fields are filled with setText, which clears their modified
// flag, so loading does not set off the exit checks.
void TIncAltPedVendasPrecos::carrega(int linha)
{
    if (!m_pedido || linha < 0 || linha >= m_pedido->itens().rowCount())
        return;
    m_linha = linha;
    m_item = m_pedido->itens().item(linha);
    xDesMax = m_item.maximos;
    xDesconto = m_pedido->painelPagamento()->xDesconto;
    lbProduto->setText(m_item.produtoGrid());
    aePreco->setText(Dinheiro::texto(Dinheiro::centavos(m_item.preco)));
    aePrecoLiq->setText(Dinheiro::texto(Dinheiro::centavos(m_item.precoLiquido)));
    aeQtde->setText(Dinheiro::textoInteiro(qint64(m_item.qtde)));
    edEmbalagem->setText(Dinheiro::textoInteiro(qint64(m_item.embalagem)));
    edUnidade->setText(m_item.unidade);
    // All seven positions come from this item, position 7 included.
    restauraDescontos();
    LeDescontos();
    // Drops the split computed for the previous item; GravaItem prices again before it uses
    // xPreco.
    xPreco = {};
    aeQtde->setFocus();
    aeQtde->selectAll();
}

void TIncAltPedVendasPrecos::restauraDescontos()
{
    for (size_t i = 0; i < 7; ++i) {
        aeDes[i]->setText(Dinheiro::texto(Dinheiro::centavos(m_item.descontos.nf[i])));
        aeDesOS[i]->setText(Dinheiro::texto(Dinheiro::centavos(m_item.descontos.os[i])));
    }
}

// Text that cannot be read as a number counts as a discount of 0.
void TIncAltPedVendasPrecos::LeDescontos()
{
    for (size_t i = 0; i < 7; ++i) {
        xDes.nf[i] = NumeroBR::le(aeDes[i]->text()).value_or(0);
        xDes.os[i] = NumeroBR::le(aeDesOS[i]->text()).value_or(0);
    }
    xDesMax = m_item.maximos;
}

// Prices from what the fields show and from xDes, so LeDescontos has to run first. Without a valid
// billing code the last price stays on screen, and a negative or unreadable quantity is priced as
// 0.
void TIncAltPedVendasPrecos::CalculaPrecoItem()
{
    if (!m_pedido)
        return;
    const auto codigo = CalculoPedido::CodigoFaturamento::le(m_pedido->codigoFaturamento());
    if (!codigo)
        return;
    CalculoPedido::Linha l;
    l.preco = NumeroBR::le(aePreco->text()).value_or(0);
    l.qtde = double(std::max<qint64>(0, NumeroBR::leInteiro(aeQtde->text()).value_or(0)));
    l.descontos = xDes;
    xPreco = CalculoPedido::CalculaPrecoItem(l, *codigo);
    aePrecoLiq->setText(xPreco.liquidoTexto());
}

void TIncAltPedVendasPrecos::aeQtdeExit()
{
    const auto r = CalculoPedido::ConfereQuantidade(aeQtde->text(), qint64(m_item.embalagem));
    if (!r.mensagem.isEmpty()) {
        aeQtde->setText(r.texto);
        Mensagens::informacao(r.mensagem);
        aeQtde->setFocus();
    } else {
        aeQtde->setText(r.texto);
    }
    // Runs after a refused quantity too, so the net price matches the replacement text now in the
    // field.
    LeDescontos();
    CalculaPrecoItem();
}

void TIncAltPedVendasPrecos::campoDescontoExit(QLineEdit *campo)
{
    const auto r = CalculoPedido::ConfereDesconto(campo->text());
    campo->setText(r.texto);
    if (!r.mensagem.isEmpty())
        Mensagens::informacao(r.mensagem);
    LeDescontos();
    CalculaPrecoItem();
}

// A refusal puts the line's stored discounts back in both tracks before returning, so calling it
// again works on those values and not on the refused ones.
bool TIncAltPedVendasPrecos::ConfereDescontoMaximo()
{
    LeDescontos();
    if (CalculoPedido::ConfereDescontoMaximoDialogo(xDes, xDesMax, xDesconto, regras()))
        return true;
    Mensagens::informacao(CalculoPedido::kDescontoMaior);
    restauraDescontos();
    LeDescontos();
    if (aeDes[0]->isVisible() && aeDes[0]->isEnabled())
        aeDes[0]->setFocus();
    return false;
}

// Returns true once the order form has stored the line. On false, m_recusado tells a value the
// user can correct from other failures, and closeEvent treats the two differently.
bool TIncAltPedVendasPrecos::GravaItem()
{
    m_recusado = false;
    if (!m_pedido)
        return false;
    // A line that cannot be priced is never stored: its prices would be 0.
    if (!CalculoPedido::CodigoFaturamento::le(m_pedido->codigoFaturamento())) {
        Mensagens::informacao(kItemSemPreco);
        return false;
    }
    // Positions are counted from 1 and the arrays from 0.
    constexpr size_t p6 = CalculoPedido::kPosicaoAvista - 1;
    if (regras().descontoAdicionalDialogo) {
        const auto r = ConfereDescontoAdicional(aeDes[p6]->text(), aeDesOS[p6]->text(),
                                                m_item.promocao == QLatin1String("T"), m_item.codProduto,
                                                m_pedido->observacoes());
        // Written back before the result is tested, so a refused discount is already "0,00" on
        // screen when the message appears.
        aeDes[p6]->setText(r.nf);
        aeDesOS[p6]->setText(r.os);
        if (!r.aceito) {
            m_recusado = true;
            Mensagens::informacao(r.mensagem);
            if (r.focaCampo)
                aeDes[p6]->setFocus();
            return false;
        }
        // Handed to the order form before the item is stored, because gravaItemAlterado collects
        // the header from that form and writes it in the same transaction as the item.
        if (r.observacoes != m_pedido->observacoes())
            m_pedido->defineObservacoes(r.observacoes);
    }
    // A quantity that is not (or no longer) a valid one is never stored.
    const auto qtde = NumeroBR::leInteiro(aeQtde->text());
    if (!qtde || *qtde <= 0 || *qtde > CalculoPedido::kQtdeMaxima) {
        m_recusado = true;
        // A plain 0 has its own message; empty, unreadable, negative or too large values share the
        // other one.
        Mensagens::informacao(qtde && *qtde == 0 ? CalculoPedido::kQtdeZero : CalculoPedido::kQtdeInvalida);
        aeQtde->setText(QStringLiteral("1"));
        aeQtde->setFocus();
        return false;
    }
    // Both run again here because the position 6 fields may have just been rewritten and the price
    // must follow the texts being stored.
    LeDescontos();
    CalculaPrecoItem();
    LinhaPedido novo = m_item;
    novo.preco = NumeroBR::le(aePreco->text()).value_or(m_item.preco);
    novo.qtde = double(*qtde);
    novo.aplica(xPreco);
    for (size_t i = 0; i < 6; ++i) {
        novo.descontos.nf[i] = xDes.nf[i];
        novo.descontos.os[i] = xDes.os[i];
    }
    // Position 7 is not written back.
    novo.descontos.nf[6] = m_item.descontos.nf[6];
    novo.descontos.os[6] = m_item.descontos.os[6];
    if (!m_pedido->gravaItemAlterado(novo))
        return false;
    // The order form has put the row read back from the database into its grid, so later resets go
    // back to what was really stored.
    m_item = m_pedido->itens().item(m_linha);
    return true;
}

// Taking the focus away makes a pending field exit run before the line is stored. A sent order
// skips the checks and the store and just moves on.
void TIncAltPedVendasPrecos::proximoItem()
{
    if (!m_pedido)
        return;
    if (QWidget *atual = focusWidget())
        atual->clearFocus();
    constexpr size_t p6 = CalculoPedido::kPosicaoAvista - 1;
    // Checked separately because Page Down can arrive while this field is being edited; an invalid
    // value stops the move here.
    const auto os6 = CalculoPedido::ConfereDesconto(aeDesOS[p6]->text());
    aeDesOS[p6]->setText(os6.texto);
    if (!os6.mensagem.isEmpty()) {
        Mensagens::informacao(os6.mensagem);
        aeDesOS[p6]->setFocus();
        return;
    }
    if (m_pedido->status() != RegrasPedido::kEnviado) {
        if (!ConfereDescontoMaximo() || !GravaItem())
            return;
    }
    const int total = m_pedido->itens().rowCount();
    if (total == 0)
        return;
    // Wraps around: in a grid of 3 lines, row 2 is followed by row 0.
    const int proxima = m_linha + 1 < total ? m_linha + 1 : 0;
    m_pedido->defineLinhaAtual(proxima);
    carrega(proxima);
}

// A refused discount hides the dialog and a refused quantity keeps it open. Other failures to
// store, such as a missing billing code, let it close.
void TIncAltPedVendasPrecos::closeEvent(QCloseEvent *evento)
{
    if (m_fechando || !m_pedido) {
        evento->accept();
        return;
    }
    // Set before the checks because their message boxes and the hide() below change the
    // activation, and changeEvent would otherwise call close() again.
    m_fechando = true;
    if (m_pedido->status() != RegrasPedido::kEnviado) {
        if (!ConfereDescontoMaximo()) {
            // Kept, hidden, with the stored values back in its fields.
            m_fechando = false;
            evento->ignore();
            hide();
            return;
        }
        if (!GravaItem() && m_recusado) {
            // A refused value stays on screen to be corrected.
            m_fechando = false;
            evento->ignore();
            return;
        }
        // Tested again because the message boxes above run an event loop in which the order form
        // may have been destroyed.
        if (m_pedido)
            m_pedido->CtrlSSalvar();
    }
    if (m_pedido) {
        m_pedido->raise();
        m_pedido->activateWindow();
    }
    evento->accept();
}

// Needs m_ativou because activation events may reach a window that has not yet been active;
// closing on those would end the dialog before it was used.
void TIncAltPedVendasPrecos::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        m_ativou = true;
        return;
    }
    // The customer clicked elsewhere: the item is stored as it stands. A
    // message box of the dialog's own is not "elsewhere".
    if (m_ativou && !m_fechando && isVisible() && !QApplication::activeModalWidget()) {
        // Checks and prices a quantity still being typed before close() stores it.
        aeQtdeExit();
        close();
    }
}

// Returning true swallows the event, and returning false lets the field handle it. Focus changes
// just swap the background colour.
bool TIncAltPedVendasPrecos::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *e = qobject_cast<QLineEdit *>(objeto);
    if (!e)
        return false;
    const auto &g = Globais::instancia();
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, evento->type() == QEvent::FocusIn ? g.xCorFoco : g.xCorCampo);
        e->setPalette(p);
        return false;
    }
    // The order form's window shortcuts (Esc closes the order, Page Down
    // moves its focus) must not take these keys from the dialog.
    if (evento->type() == QEvent::ShortcutOverride) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        if (k == Qt::Key_Escape || k == Qt::Key_PageDown || k == Qt::Key_Return || k == Qt::Key_Enter) {
            evento->accept();
            return true;
        }
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    switch (tecla->key()) {
    case Qt::Key_PageDown:
        proximoItem();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // This is the last discount field, so Enter there stores the item and goes on to the next
        // one instead of moving the focus.
        if (e == aeDesOS[CalculoPedido::kPosicaoAvista - 1]) {
            proximoItem();
            return true;
        }
        focusNextChild();
        return true;
    default:
        break;
    }
    // Price, quantity and discount fields take digits, the comma, a blank and
    // the double quote; editing keys pass.
    const QString t = tecla->text();
    // Keys without printable text, such as arrows and Backspace, and Ctrl combinations go through
    // to the field.
    if (t.isEmpty() || !t.at(0).isPrint() || (tecla->modifiers() & Qt::ControlModifier))
        return false;
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char(' ') && c != QLatin1Char('"'))
            return true;
    return false;
}
