/*
 * Builds the printed order from a document's data and sends it to a PDF, a printer or a preview.
 * `abre` reads the data, `carrega` turns the items into rows and `monta` describes the page:
 * customer block, column heads, the band printed per row and the closing summary. Rows reach the
 * page by field name, while customer data and instalments are written into the layout as fixed
 * text, so new data needs a new layout. Each output function makes a report of its own and sets
 * title and information after `abre`, because they draw on the document's type.
 */
#include "ordermgmt/QrpPedVenda01_f.h"

#include "base/Erro.h"
#include "common/Globais.h"
#include "common/MolduraGlobais.h"
#include "platform/report/Medidor.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

using namespace Relatorios;

// A4 is 210 mm wide and `monta` leaves 10 at each side; boxes must end at this width.
constexpr double kLargura = 190;
constexpr double kLinha = 4.5;
const QColor kCinzaClaro(0xEF, 0xEF, 0xEF); // 15724527, the grids' light grey
// Names under which the row callback adds up and the summary reads back, so both must use the same
// ones.
const QString kSomaTotal = QStringLiteral("Total");
const QString kSomaQtde = QStringLiteral("TotalQtde");
const QString kSomaPeso = QStringLiteral("TotalPeso");

// Returns the text itself so that the caller can still change its alignment.
Texto &rotulo(Banda &banda, const QRectF &caixa, const QString &texto)
{
    Texto &t = banda.texto(caixa, texto);
    t.fonte = letra(8, true);
    return t;
}

// `texto` stays empty where `monta` has the value come from a field or a calculation instead.
Texto &valor(Banda &banda, const QRectF &caixa, const QString &nome, const QString &texto = {},
             Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    Texto &t = banda.texto(caixa, texto);
    t.nome = nome;
    t.fonte = letra(8);
    t.alinhamento = alinhamento;
    return t;
}

constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

TQrpPedVenda01::TQrpPedVenda01()
    : TQrpPedVenda01(molduraDasGlobais())
{
}

// The layout is built here already, with empty data, so title and information can be set before a
// document is read.
TQrpPedVenda01::TQrpPedVenda01(Moldura moldura)
    : m_moldura(std::move(moldura))
    , m_itens({kProduto, kPreco, kQtde, kTotal, kTotalPeso})
{
    // Fixed once per object, so its outputs carry the same time however often the layout is
    // rebuilt.
    if (!m_moldura.impressao.isValid())
        m_moldura.impressao = QDateTime::currentDateTime();
    monta();
}

// When there is no such document, the data, rows and layout held before stay as they were.
bool TQrpPedVenda01::abre(int codigoID)
{
    const std::optional<DadosPedido> dados = DadosPedidos::le(codigoID);
    if (!dados)
        return false;
    carrega(*dados);
    return true;
}

void TQrpPedVenda01::carrega(const DadosPedido &dados)
{
    m_dados = dados;
    // A fresh table, otherwise a second call would add its items to those of the document before.
    m_itens = FonteTabela({kProduto, kPreco, kQtde, kTotal, kTotalPeso});
    // The values must follow the order of the field list above. The total is in whole cents; the
    // weight is quantity times unit weight, so 3 pieces of 0.5 give 1.5.
    for (const ItemPedido &item : m_dados.itens)
        m_itens.adiciona({item.produto, item.preco, item.qtde,
                          DadosPedidos::centavosItem(item.qtde, item.preco), item.qtde * item.peso});
    monta();
}

// Kept in `m_titulo` too, because `monta` starts from an empty report and has to put the title in
// again. The call may therefore come before or after `carrega`.
void TQrpPedVenda01::defineTitulo(const QString &titulo)
{
    m_titulo = titulo;
    Relatorios::defineTitulo(m_relatorio, titulo);
}

// The new layout is built aside and replaces the old one only at the end. Its callbacks capture
// nothing, so they do not depend on where this object lives or for how long.
void TQrpPedVenda01::monta()
{
    const CabecalhoImpressao &c = m_dados.cabecalho;
    // Carried over by hand: it is stored only in the report that is about to be replaced.
    const InfoDocumento info = m_relatorio.info;
    Relatorio r;
    r.tamanho = QPageSize::A4;
    r.margens = QMarginsF(10, 17, 10, 10);
    r.info = info;
    aplicaMoldura(r, m_moldura, m_titulo);

    // Customer block below the frame.
    Banda &cab = r.cabecalhoPagina;
    cab.altura = kAlturaTopoMoldura + 16;
    rotulo(cab, {0, 18, 14, kLinha}, QStringLiteral("Cliente:"));
    valor(cab, {14, 18, 121, kLinha}, QStringLiteral("qrCliente"), c.cliente);
    rotulo(cab, {137, 18, 11, kLinha}, QStringLiteral("CNPJ:"));
    valor(cab, {148, 18, 42, kLinha}, QStringLiteral("qrCnpj"), c.cnpj);
    rotulo(cab, {0, 23, 14, kLinha}, QStringLiteral("Fone:"));
    valor(cab, {14, 23, 40, kLinha}, QStringLiteral("qrFone"), c.fone);
    rotulo(cab, {56, 23, 9, kLinha}, QStringLiteral("Fax:"));
    valor(cab, {65, 23, 40, kLinha}, QStringLiteral("qrFax"), c.fax);
    rotulo(cab, {107, 23, 14, kLinha}, QStringLiteral("Cidade:"));
    valor(cab, {121, 23, 69, kLinha}, QStringLiteral("qrCidade"), c.cidade);
    rotulo(cab, {0, 28, 14, kLinha}, QStringLiteral("Cep:"));
    valor(cab, {14, 28, 40, kLinha}, QStringLiteral("qrCep"), c.cep);
    rotulo(cab, {56, 28, 11, kLinha}, QStringLiteral("Frete:"));
    valor(cab, {67, 28, 50, kLinha}, QStringLiteral("qrFrete"), c.frete);

    Banda &col = r.cabecalhoColuna;
    col.altura = 11;
    col.retangulo({0, 0, kLargura, 5}, m_moldura.cor, m_moldura.cor);
    rotulo(col, {0, 0, kLargura, 5}, QStringLiteral("Preços e Condições")).alinhamento = Qt::AlignCenter;
    rotulo(col, {1, 6, 118, 5}, QStringLiteral("Produto"));
    rotulo(col, {120, 6, 25, 5}, QStringLiteral("Preço")).alinhamento = kDireita;
    rotulo(col, {146, 6, 14, 5}, QStringLiteral("Qtde.")).alinhamento = kDireita;
    rotulo(col, {161, 6, 28, 5}, QStringLiteral("Total")).alinhamento = kDireita;
    col.fio({0, 10.9, kLargura, 10.9}); // above the first row's shading

    Banda &det = r.detalhe;
    det.altura = kLinha;
    // Each reference into the band is finished with before the next text is added; keep it so, as
    // adding may move the earlier texts.
    Texto &produto = valor(det, {1, 0, 118, kLinha}, QStringLiteral("qrProduto"));
    produto.campo = kProduto;
    produto.cresce = true; // a long description wraps instead of being cut
    Texto &preco = valor(det, {120, 0, 25, kLinha}, QStringLiteral("qrPreco"), {}, kDireita);
    preco.campo = kPreco;
    preco.formato = [](const QVariant &v) { return formataNumero(v.toDouble(), 2); };
    Texto &qtde = valor(det, {146, 0, 14, kLinha}, QStringLiteral("qrQtde"), {}, kDireita);
    qtde.campo = kQtde;
    qtde.formato = [](const QVariant &v) { return formataNumero(v.toDouble(), 0, false); };
    Texto &total = valor(det, {161, 0, 28, kLinha}, QStringLiteral("qrTotal"), {}, kDireita);
    total.campo = kTotal;
    // The field holds cents: 12345 is shown as 123.45 in the report's number format.
    total.formato = [](const QVariant &v) { return formataNumero(double(v.toLongLong()) / 100.0, 2); };
    // A wrapped description prints from the top; the figures stay on its first line.
    for (Texto &t : det.textos) {
        // Only the vertical part changes, so right-aligned figures stay right-aligned. Moving the
        // top edge alone leaves the box 4 high instead of 4.5.
        t.alinhamento = (t.alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        t.caixa.setTop(0.5);
    }
    // Shading, the rule under every 37th row and the totals come from the
    // row's place in this run, so a preview, a print and an export agree.
    det.antesImprimir = [](Contexto &ctx, AjusteBanda &b) {
        // Index 0 gives 1 (shaded), index 1 gives 2 (white), index 36 gives 37 (shaded, with the
        // rule) and index 37 starts again at 1. 37 is odd, so the rows on both sides of the rule
        // are shaded.
        const qint64 contador = ctx.indice() % 37 + 1;
        b.fundo = contador % 2 == 1 ? kCinzaClaro : QColor(Qt::white);
        b.fioInferior = contador == 37;
        // Adds cents, whole numbers that a double holds exactly, so long orders gather no rounding
        // error; the summary divides by 100 once.
        ctx.soma(kSomaTotal, double(ctx.valor(kTotal).toLongLong()));
        ctx.soma(kSomaQtde, ctx.valor(kQtde).toDouble());
        ctx.soma(kSomaPeso, ctx.valor(kTotalPeso).toDouble());
    };

    Banda &res = r.resumo;
    res.fio({0, 0.5, kLargura, 0.5});
    rotulo(res, {80, 1, 40, 5}, QStringLiteral("Total Pedido  ===>"));
    Texto &somaQtde = valor(res, {146, 1, 14, 5}, QStringLiteral("qrTotalQtde"), {}, kDireita);
    somaQtde.fonte.setBold(true);
    somaQtde.calcula = [](const Contexto &ctx) { return formataNumero(ctx.total(kSomaQtde), 0); };
    Texto &somaTotal = valor(res, {161, 1, 28, 5}, QStringLiteral("qrTotalPedido"), {}, kDireita);
    somaTotal.fonte.setBold(true);
    somaTotal.calcula = [](const Contexto &ctx) { return formataNumero(ctx.total(kSomaTotal) / 100.0, 2); };
    rotulo(res, {0, 7, 35, 5}, QStringLiteral("Peso:"));
    valor(res, {36, 7, 50, 5}, QStringLiteral("qrPeso")).calcula = [](const Contexto &ctx) {
        return formataNumero(ctx.total(kSomaPeso), 3) + QStringLiteral(" kg");
    };
    rotulo(res, {0, 13, 35, kLinha}, QStringLiteral("Condição Pagamento:"));
    // The instalment lines are broken here, where their text is known, so the
    // observation starts below however many lines they take.
    const Medidor medidor;
    // Font and width must be those of the boxes below, which start at 36 and end at 190; otherwise
    // a line broken here would not fit its box.
    QStringList linhas = medidor.quebra(c.parcelas, letra(8), 154);
    linhas += medidor.quebra(c.parcelasOs, letra(8), 154);
    double y = 13;
    for (const QString &linha : std::as_const(linhas)) {
        valor(res, {36, y, 154, kLinha}, QStringLiteral("qrParcelas"), linha);
        y += kLinha;
    }
    // With three lines y has gone from 13 to 26.5; the observation then starts at 27.5 and the
    // band is 33 high, room for one observation line before it grows.
    y += 1;
    rotulo(res, {0, y, 35, kLinha}, QStringLiteral("Observação:"));
    Texto &obs = valor(res, {36, y, 154, kLinha}, QStringLiteral("qrObs"), c.observacao);
    obs.cresce = true;
    res.altura = y + kLinha + 1;

    m_relatorio = std::move(r);
}

QString tituloVenda(const QString &tipo, const QString &codigo)
{
    return tipo + QStringLiteral(" Venda No. ") + codigo;
}

QString tituloCompra(const QString &tipo, const QString &codigo)
{
    return tipo + QStringLiteral(" de Compra No. ") + codigo;
}

namespace {

using Situacao = ResultadoRelatorio::Situacao;

ResultadoRelatorio naoLocalizado()
{
    return {Situacao::NaoLocalizado, kNenhumRegistro, {}};
}

// The PDF keeps this general title; print and preview replace it with the document's own.
InfoDocumento infoPdf(const QString &tipo)
{
    InfoDocumento info;
    info.titulo = tipo + QStringLiteral(" de vendas");
    info.criador = QStringLiteral("Quillmar Network");
    info.contato = Globais::instancia().configuracao.emailContatoPdf;
    return info;
}

} // namespace

// The path is returned only after the file was written. ErroSistema becomes a result with its
// text; other exceptions go on to the caller.
ResultadoRelatorio geraPdfPedido(int pedido, const QString &titulo, const QString &caminho)
{
    try {
        TQrpPedVenda01 relatorio;
        if (!relatorio.abre(pedido))
            return naoLocalizado();
        relatorio.defineTitulo(titulo);
        relatorio.defineInfo(infoPdf(relatorio.xTipoDocumento()));
        gravaPdf(relatorio.relatorio(), relatorio.fonte(), caminho);
        return {Situacao::Feito, {}, caminho};
    } catch (const ErroSistema &e) {
        return {Situacao::Falhou, e.mensagem(), {}};
    }
}

ResultadoRelatorio imprimePedido(int pedido, QWidget *pai, const DecisaoImpressao &decide,
                                 QPrinter *impressora)
{
    try {
        TQrpPedVenda01 relatorio;
        if (!relatorio.abre(pedido))
            return naoLocalizado();
        const QString titulo = tituloVenda(relatorio.xTipoDocumento(), relatorio.cabecalho().codigo);
        relatorio.defineTitulo(titulo);
        InfoDocumento info = infoPdf(relatorio.xTipoDocumento());
        info.titulo = titulo; // the print job's name
        relatorio.defineInfo(info);
        QPrinter padrao(QPrinter::HighResolution);
        if (!imprimeComDialogo(relatorio.relatorio(), relatorio.fonte(), impressora ? *impressora : padrao,
                               pai, decide))
            return {Situacao::Cancelado, {}, {}};
        // A default result means `Feito`, here without a file.
        return {};
    } catch (const ErroSistema &e) {
        return {Situacao::Falhou, e.mensagem(), {}};
    }
}

// `Feito` says that the preview was shown, whatever the user did in it.
ResultadoRelatorio visualizaPedido(int pedido, QWidget *pai, OpcoesVisualizacao opcoes,
                                   const std::function<void(QPrintPreviewDialog &)> &exibe)
{
    try {
        TQrpPedVenda01 relatorio;
        if (!relatorio.abre(pedido))
            return naoLocalizado();
        const QString titulo = tituloCompra(relatorio.xTipoDocumento(), relatorio.cabecalho().codigo);
        relatorio.defineTitulo(titulo);
        InfoDocumento info = infoPdf(relatorio.xTipoDocumento());
        info.titulo = titulo; // the preview window's caption
        relatorio.defineInfo(info);
        if (!exibe) {
            visualiza(relatorio.relatorio(), relatorio.fonte(), pai, std::move(opcoes));
            return {};
        }
        // Report and rows are locals of this function, so `exibe` has to be done with the dialog
        // before it returns.
        const auto dialogo =
            criaVisualizacao(relatorio.relatorio(), relatorio.fonte(), pai, std::move(opcoes));
        exibe(*dialogo);
        return {};
    } catch (const ErroSistema &e) {
        return {Situacao::Falhou, e.mensagem(), {}};
    }
}
