/*
 * Takes one order line from a typed product code to a finished LinhaPedido. A look-up loads the
 * product, its prices and a starting quantity; later quantities go through the package check, and
 * both paths end in a new price and a fresh decision on the add button. itemConferido makes the
 * final checks and builds the line. The order's conditions come from a callback asked at each use,
 * so a changed billing code counts at the next calculation. m_qtde follows the quantity field
 * through textChanged and the price is worked out from it, so the field must be written before
 * CalculaPrecoItem runs.
 */
#include "orders/PainelEntradaItem.h"

#include "base/Erro.h"
#include "catalogue/CalculoProduto.h"
#include "catalogue/ConProdutos_f.h"
#include "common/Dinheiro.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/NumeroBR.h"
#include "common/RegrasDistribuidor.h"
#include "orders/CamposPedido.h"
#include "orders/EntradaItem.h"
#include "shell/Formularios.h"

#include "ui_PainelEntradaItem.h"

#include <QFileInfo>
#include <QLocale>
#include <QPixmap>

#include <cmath>

namespace {

// Setting a style sheet styles the control again even when it is the same
// one; the item look-up sets three per product.
void defineEstilo(QWidget *w, const QString &estilo)
{
    if (w->styleSheet() != estilo)
        w->setStyleSheet(estilo);
}

QString textoEmbalagem(const std::optional<double> &embalagem)
{
    if (!embalagem)
        return {};
    const double e = *embalagem;
    // Whole packages go out as integers, others with three decimals and the Brazilian comma: 12.5
    // becomes 12,500. The 1e15 limit keeps the cast to qint64 within range.
    return e == std::floor(e) && std::fabs(e) < 1e15
               ? Dinheiro::textoInteiro(qint64(e), false)
               : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(e, 'f', 3);
}

} // namespace

PainelEntradaItem::PainelEntradaItem(QWidget *pai)
    : QWidget(pai)
    , m_ui(std::make_unique<Ui::PainelEntradaItem>())
{
    m_ui->setupUi(this);
    // Kept for the price the look-up found; never shown.
    aePreco = new QLineEdit(this);
    aePreco->setObjectName(QStringLiteral("aePreco"));
    aePreco->setText(QStringLiteral("0,00"));
    aePreco->hide();

    ligaSaidaAlterado(this, m_ui->edProInicial, &PainelEntradaItem::edProInicialExit);
    ligaSaidaAlterado(this, m_ui->aeQtde, &PainelEntradaItem::aeQtdeExit);
    // The quantity in the field, typed and not yet left included, is the one
    // "Adicionar" takes.
    connect(m_ui->aeQtde, &QLineEdit::textChanged, this,
            [this](const QString &texto) { m_qtde = NumeroBR::leInteiro(texto); });
    // textActivated answers the user alone, so filling cbSimilar at the end of a look-up does not
    // start another one.
    connect(m_ui->cbSimilar, &QComboBox::textActivated, this, [this](const QString &codigo) {
        if (!codigo.trimmed().isEmpty())
            procuraProduto(codigo, false);
    });
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &PainelEntradaItem::alternaListaProdutos);
    connect(m_ui->btnAdicionar, &QPushButton::clicked, this, &PainelEntradaItem::adicionar);
}

PainelEntradaItem::~PainelEntradaItem() = default;

void PainelEntradaItem::defineCondicoes(std::function<Condicoes()> condicoes)
{
    m_condicoes = std::move(condicoes);
}

PainelEntradaItem::Condicoes PainelEntradaItem::condicoes() const
{
    return m_condicoes ? m_condicoes() : Condicoes{};
}

QString PainelEntradaItem::codigoDigitado() const
{
    return m_ui->edProInicial->text().trimmed();
}

// Drops the product but not the typed code, the quantity, the stock label or the photo; callers
// clear those they need to. Produto at 0 makes CalculaPrecoItem give 0,00 until another product is
// found.
void PainelEntradaItem::limpaProduto()
{
    Produto = 0;
    m_produtoLido = {};
    m_carregados = {};
    m_embalagem.reset();
    xPrecoItem = {};
    m_ui->cbProInicial->clear();
    m_ui->cbSimilar->clear();
    m_ui->edEmbalagem->clear();
    m_ui->edUnidade->clear();
    aePreco->setText(QStringLiteral("0,00"));
    m_ui->aePrecoLiq->setText(QStringLiteral("0,00"));
}

void PainelEntradaItem::reinicia()
{
    m_ui->edProInicial->clear();
    limpaProduto();
    m_ui->lbDisponivel->clear(); // the last order's product is gone with it
    mostraQuantidade(1);
}

void PainelEntradaItem::mostraQuantidade(qint64 qtde)
{
    m_ui->aeQtde->setText(Dinheiro::textoInteiro(qtde, false));
}

void PainelEntradaItem::edProInicialExit()
{
    procuraProduto(m_ui->edProInicial->text(), false);
}

// Serves both the typed code and the pick from cbSimilar; doCatalogo only keeps the similar
// products from being offered. An empty code clears the product, and an unknown one also clears
// the code field and takes the focus back.
void PainelEntradaItem::procuraProduto(const QString &digitado, bool doCatalogo)
{
    if (m_ui->edProInicial->text() != digitado)
        m_ui->edProInicial->setText(digitado);
    if (!codigoFaturamentoDigitado(QStringLiteral("Digitar o CEP antes de adicionar o Produto")))
        return;
    const Condicoes c = condicoes();
    const QString codigo = digitado.trimmed();
    if (codigo.isEmpty()) {
        limpaProduto();
        HabilitaIncluir();
        return;
    }
    std::optional<ItensPedido::ProdutoLido> lido;
    QStringList similares;
    try {
        // Both reads go into locals first, so an error in either leaves the product members
        // untouched instead of half replaced.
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
        m_ui->edProInicial->clear();
        m_ui->edProInicial->setFocus();
        HabilitaIncluir();
        return;
    }
    m_produtoLido = *lido;
    Produto = lido->produto;
    m_ui->cbProInicial->clear();
    m_ui->cbProInicial->addItem(lido->descricao);
    m_ui->cbProInicial->setCurrentIndex(0);
    m_embalagem = EntradaItem::embalagem(*lido);
    m_ui->edEmbalagem->setText(textoEmbalagem(lido->embalagem));
    // The line starts at one package, or at 1 where quantities are not packed.
    mostraQuantidade(m_embalagem.value_or(1));
    m_ui->edUnidade->setText(lido->unidade);
    CarregaImagem();

    if (const auto estoque = CalculoProduto::textoEstoque(lido->estoque, lido->estcon)) {
        m_ui->lbDisponivel->setText(estoque->texto);
        QString cor = QStringLiteral("color: palette(window-text)");
        if (estoque->cor == CalculoProduto::CorEstoque::Marinho)
            cor = QStringLiteral("color: navy");
        else if (estoque->cor == CalculoProduto::CorEstoque::Vermelho)
            cor = QStringLiteral("color: red");
        defineEstilo(m_ui->lbDisponivel, cor);
    }

    const auto &g = Globais::instancia();
    m_carregados = EntradaItem::carrega(*lido, c.descontoAVista, c.descontoMaximoAuto,
                                        RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa));
    const bool promocao = m_carregados.promocao;
    aePreco->setText(Dinheiro::texto(Dinheiro::centavos(m_carregados.preco)));
    defineEstilo(m_ui->lbPromocao, promocao ? QStringLiteral("color: navy") : QStringLiteral("color: black"));
    defineEstilo(m_ui->lbNormal, promocao ? QStringLiteral("color: black") : QStringLiteral("color: navy"));
    // Needs Produto, m_carregados and the quantity already in place: with a package of 12, the
    // first price shown is for a quantity of 12.
    CalculaPrecoItem();

    m_ui->cbSimilar->clear();
    m_ui->cbSimilar->addItems(similares);
    if (!similares.isEmpty())
        m_ui->cbSimilar->setCurrentIndex(0);
    // The cast drops the fraction, so a stock of 0.8 would count as 0 and the similar products are
    // offered.
    if (!similares.isEmpty() && qint64(lido->estoque) < 1 && !doCatalogo)
        emit mostraSimilares(codigo);
    HabilitaIncluir();
}

void PainelEntradaItem::CalculaPrecoItem()
{
    // An unreadable billing code or no product gives a zero price rather than keeping the last
    // one. The prices already in m_carregados are reused, so a new quantity does not look the
    // product up again.
    const auto codigo = CalculoPedido::CodigoFaturamento::le(condicoes().codigoFaturamento.trimmed());
    if (!codigo || Produto == 0) {
        xPrecoItem = {};
        m_ui->aePrecoLiq->setText(QStringLiteral("0,00"));
        return;
    }
    // A quantity that is not (yet) a number prices as 0: net 0,00.
    xPrecoItem = EntradaItem::precifica(m_carregados, m_qtde.value_or(0), *codigo);
    m_ui->aePrecoLiq->setText(xPrecoItem.liquidoTexto());
}

void PainelEntradaItem::aeQtdeExit()
{
    confereQuantidade(m_ui->aeQtde->text());
}

void PainelEntradaItem::defineQuantidade(double quantidade)
{
    if (!codigoFaturamentoDigitado(QStringLiteral("Digitar o CEP antes de adicionar a Qtde.")))
        return;
    mostraConferida(CalculoPedido::ConfereQuantidade(quantidade, m_embalagem));
}

void PainelEntradaItem::confereQuantidade(const QString &digitada)
{
    if (m_ui->aeQtde->text() != digitada)
        m_ui->aeQtde->setText(digitada);
    if (!codigoFaturamentoDigitado(QStringLiteral("Digitar o CEP antes de adicionar a Qtde.")))
        return;
    mostraConferida(CalculoPedido::ConfereQuantidade(digitada, m_embalagem));
}

// Looking up a product and checking a quantity both wait for the billing code: on false the
// callers stop, and the signal asks for the code once the message has been shown.
bool PainelEntradaItem::codigoFaturamentoDigitado(const QString &mensagem)
{
    if (!condicoes().codigoFaturamento.trimmed().isEmpty())
        return true;
    Mensagens::informacao(mensagem);
    emit pedeCodigoFaturamento();
    return false;
}

void PainelEntradaItem::mostraConferida(const CalculoPedido::Quantidade &r)
{
    // A refused quantity leaves the field at 1, as the check says.
    m_ui->aeQtde->setText(r.texto);
    if (!r.mensagem.isEmpty()) {
        Mensagens::informacao(r.mensagem);
        m_ui->aeQtde->setFocus();
    }
    // The checked text has already reached m_qtde, so the price is for the corrected quantity, 1
    // after a refusal, and not for what was typed.
    CalculaPrecoItem();
    HabilitaIncluir();
}

std::optional<qint64> PainelEntradaItem::quantidade() const
{
    return m_qtde;
}

void PainelEntradaItem::HabilitaIncluir()
{
    const Condicoes c = condicoes();
    // The quantity is compared as text, which only sorts out cases such as empty, 0 or -5; the
    // numeric limits are checked in itemConferido. avisaEnviado enables the button whatever the
    // other conditions are.
    const bool pode =
        (c.incluiPermitido && !codigoDigitado().isEmpty() && !c.codigoFaturamento.trimmed().isEmpty() &&
         m_ui->aeQtde->text() > QLatin1String("0")) ||
        c.avisaEnviado;
    m_ui->btnAdicionar->setEnabled(pode);
    emit inclusaoHabilitada(pode);
}

std::optional<LinhaPedido> PainelEntradaItem::itemConferido(qint64 pedido, qint64 pedidoSrv,
                                                            double descontoAVista)
{
    // Nothing with quantity 0, and nothing QTDE cannot hold, is stored.
    const auto qtde = quantidade();
    // Accepts 1 to kQtdeMaxima. An exact 0 gets its own message; a negative, too large or
    // unreadable quantity gets the other.
    if (!qtde || *qtde <= 0 || *qtde > CalculoPedido::kQtdeMaxima) {
        Mensagens::informacao(qtde && *qtde == 0 ? CalculoPedido::kQtdeZero : CalculoPedido::kQtdeInvalida);
        m_ui->aeQtde->setFocus();
        return std::nullopt;
    }
    // Typing updates m_qtde at once but the price only when the field is left, so the price is
    // brought up to date before it is judged and stored in the line.
    CalculaPrecoItem();
    auto impede = EntradaItem::impedimento(m_produtoLido, m_carregados, xPrecoItem, descontoAVista);
    if (impede == EntradaItem::Impedimento::ForaDeLinha) {
        // Typed, a discontinued product with stock is asked about, then checked on.
        if (!Mensagens::confirmacao(EntradaItem::kConfirmaForaDeLinha))
            return std::nullopt;
        // The last argument carries the user's yes. The result goes through the switch below,
        // where another reason can still refuse the product.
        impede = EntradaItem::impedimento(m_produtoLido, m_carregados, xPrecoItem, descontoAVista, true);
    }
    switch (impede) {
    case EntradaItem::Impedimento::Nenhum:
    // ForaDeLinha gets this far only after the user's confirmation.
    case EntradaItem::Impedimento::ForaDeLinha:
        break;
    case EntradaItem::Impedimento::ForaDeLinhaSemEstoque:
        Mensagens::informacao(EntradaItem::mensagem(impede));
        return std::nullopt;
    case EntradaItem::Impedimento::NaoLiberado:
    case EntradaItem::Impedimento::DescontoMaior:
        Mensagens::informacao(EntradaItem::mensagem(impede));
        m_ui->edProInicial->setFocus();
        return std::nullopt;
    }
    return EntradaItem::monta(m_produtoLido, m_carregados, *qtde, xPrecoItem, pedido, pedidoSrv);
}

void PainelEntradaItem::devolveFoco(bool doCatalogo)
{
    // The focus is left alone when the request came from the catalogue or the ConProdutos form is
    // open. Otherwise the code is selected too, so the next one typed replaces it.
    if (!doCatalogo && !formularioAberto(QStringLiteral("ConProdutos"))) {
        m_ui->edProInicial->setFocus();
        m_ui->edProInicial->selectAll();
    }
}

void PainelEntradaItem::focaProduto()
{
    m_ui->edProInicial->setFocus();
}

void PainelEntradaItem::focaProximo()
{
    if (codigoDigitado().isEmpty())
        m_ui->edProInicial->setFocus();
    else
        m_ui->btnAdicionar->setFocus();
}

void PainelEntradaItem::CarregaImagem()
{
    mostraImagem(m_produtoLido.nomeImagem);
}

// Only a bare file name from the server, only from the photo folder.
void PainelEntradaItem::mostraImagem(const QString &nome)
{
    const auto &g = Globais::instancia();
    const QString seguro = nomeImagemSeguro(nome);
    QString caminho;
    // Folder and name are joined without a separator, so xPastaImagem must end with one. A missing
    // file, or a name that is a folder, falls back to the logo.
    if (!seguro.isEmpty() && QFileInfo(g.xPastaImagem + seguro).isFile())
        caminho = g.xPastaImagem + seguro;
    else
        caminho = g.xPastaSistema + QStringLiteral("logoped.jpg");
    QLabel *foto = m_ui->imgProduto;
    // The same photo is not decoded again line after line.
    if (caminho == m_imagemMostrada && !foto->pixmap().isNull())
        return;
    QPixmap imagem;
    // A file can exist and still not decode; then the logo is tried. The path comparison avoids a
    // second attempt when the logo itself was the one that failed.
    if (!imagem.load(caminho) && caminho != g.xPastaSistema + QStringLiteral("logoped.jpg")) {
        caminho = g.xPastaSistema + QStringLiteral("logoped.jpg");
        imagem.load(caminho);
    }
    // With no image at all the path is emptied, so the next call tries again. After a fallback it
    // is the logo's path that is remembered, not the photo's.
    if (imagem.isNull())
        caminho.clear();
    m_imagemMostrada = caminho;
    foto->setProperty("arquivo", caminho);
    foto->setPixmap(imagem.isNull()
                        ? QPixmap()
                        : imagem.scaled(foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
