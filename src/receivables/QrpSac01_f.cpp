/*
 * Builds and previews a printable A4 report of one customer's guarantee cases, grouped by case
 * number. The constructor fixes the layout: column titles, a group header for each SC_NUMSAC and a
 * detail band whose boxes are tied to field names. abre() then runs the query and fills m_itens,
 * the table those names refer to. visualizaGarantia() runs both steps in that order, shows the
 * preview or hands the dialog to the callback, and turns an ErroSistema into a result value.
 */
#include "receivables/QrpSac01_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/MolduraGlobais.h"

#include <QPrintPreviewDialog>

namespace {

using namespace Relatorios;

// A4 is 210 mm wide; less the 10 mm margin on either side this leaves 190, where the last column
// ends (169 + 21).
constexpr double kLargura = 190;
constexpr double kLinha = 4;
constexpr Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
const QColor kPrata(0xC0, 0xC0, 0xC0);

Texto &rotulo(Banda &banda, const QRectF &caixa, const QString &texto,
              Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    Texto &t = banda.texto(caixa, texto);
    t.fonte = letra(7.5, true);
    t.alinhamento = alinhamento;
    return t;
}

Texto &campo(Banda &banda, const QRectF &caixa, const QString &nomeCampo,
             Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    Texto &t = banda.campo(caixa, nomeCampo);
    t.nome = nomeCampo;
    t.fonte = letra(7.5);
    t.alinhamento = alinhamento;
    return t;
}

QString data(const QVariant &valor)
{
    return valor.isNull() ? QString() : Banco::comoData(valor).toString(QStringLiteral("dd/MM/yyyy"));
}

// abre() also uses this for the two halves of the order number, so a null half turns into empty
// text there.
QString numero(const QVariant &valor)
{
    return valor.isNull() ? QString() : QString::number(Banco::comoInteiroLongo(valor));
}

} // namespace

TQrpSac01::TQrpSac01()
    : TQrpSac01(molduraDasGlobais())
{
}

// The names given to m_itens set the column order. abre() adds its values by position, so the two
// lists must change together.
TQrpSac01::TQrpSac01(Moldura moldura)
    : m_itens(
          {kNumSac, kData, kFinData, kStatusSac, kProduto, kPedido, kQtde, kOcorrencia, kSolucao, kStatus})
{
    Relatorio &r = m_relatorio;
    r.tamanho = QPageSize::A4;
    r.margens = QMarginsF(10, 10, 10, 10);
    r.info.titulo = QStringLiteral("Garantia - SAC");
    r.info.criador = QStringLiteral("Quillmar Network");
    aplicaMoldura(r, moldura, QStringLiteral("Garantia - SAC"));

    Banda &col = r.cabecalhoColuna;
    col.altura = 6;
    col.retangulo({0, 0.5, kLargura, 5}, moldura.cor, moldura.cor);
    rotulo(col, {1, 0.5, 57, 5}, QStringLiteral("Produto"));
    rotulo(col, {59, 0.5, 20, 5}, QStringLiteral("Pedido"));
    rotulo(col, {80, 0.5, 15, 5}, QStringLiteral("Qtde."), kDireita);
    rotulo(col, {97, 0.5, 35, 5}, QStringLiteral("Ocorrência"));
    rotulo(col, {133, 0.5, 35, 5}, QStringLiteral("Solução"));
    rotulo(col, {169, 0.5, 21, 5}, QStringLiteral("Status"));

    Grupo grupo;
    grupo.campo = kNumSac;
    Banda &g = grupo.cabecalho;
    g.altura = 6;
    g.fio({0, 0.5, kLargura, 0.5});
    rotulo(g, {0, 1, 10, 5}, QStringLiteral("SAC:"));
    campo(g, {10, 1, 22, 5}, kNumSac).formato = numero;
    rotulo(g, {34, 1, 10, 5}, QStringLiteral("Data:"));
    campo(g, {44, 1, 22, 5}, kData).formato = data;
    rotulo(g, {68, 1, 13, 5}, QStringLiteral("Status:"));
    campo(g, {81, 1, 60, 5}, kStatusSac);
    rotulo(g, {143, 1, 24, 5}, QStringLiteral("Finalizado em:"));
    campo(g, {167, 1, 23, 5}, kFinData).formato = data;
    grupo.rodape.altura = 2;
    r.grupos.append(grupo);

    Banda &det = r.detalhe;
    det.altura = kLinha;
    // Long texts wrap in their column instead of being cut.
    campo(det, {1, 0, 57, kLinha}, kProduto).cresce = true;
    campo(det, {59, 0, 20, kLinha}, kPedido);
    campo(det, {80, 0, 15, kLinha}, kQtde, kDireita).formato = [](const QVariant &v) {
        return v.isNull() ? QString() : formataNumero(Banco::comoNumero(v), 2);
    };
    campo(det, {97, 0, 35, kLinha}, kOcorrencia).cresce = true;
    campo(det, {133, 0, 35, kLinha}, kSolucao).cresce = true;
    campo(det, {169, 0, 21, kLinha}, kStatus).cresce = true;
    // Texts that wrap print from the top; the others start on their first line.
    for (Texto &t : det.textos) {
        // The mask drops the vertical centring but keeps left or right, so the quantity stays
        // right-aligned.
        t.alinhamento = (t.alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        // setTop() moves the top edge alone: the box shrinks from 4 to 3.6 and its bottom stays
        // where it was.
        t.caixa.setTop(0.4);
    }
    // Shading and the rule under every 37th item follow the item's place in
    // this run.
    det.antesImprimir = [](Contexto &ctx, AjusteBanda &b) {
        // The counter runs from 1 to 37: index 0 gives 1, index 36 gives 37 and index 37 gives 1
        // again. Since 37 is odd, the rows on both sides of the rule are silver; elsewhere the
        // colours alternate.
        const qint64 contador = ctx.indice() % 37 + 1;
        b.fundo = contador % 2 == 1 ? kPrata : QColor(Qt::white);
        b.fioInferior = contador == 37;
    };
}

// The inner joins leave out cases without items and items whose product is not in CADPRO. The
// order by SC_NUMSAC keeps the items of a case together, which the grouping on that field needs.
QStringList TQrpSac01::sql()
{
    return {
        QStringLiteral("SELECT SC_NUMSAC, SC_DATA, SC_FINDATA, PR_CODPRO, PR_DESCRI, SC_STATUS,"),
        QStringLiteral(
            "       IS_CODPRO, IS_QTDE, IS_STATUS, IS_OCORRENCIA, IS_NUMPED, IS_DESPED, IS_SOLUCAO, "
            "IS_QTDNFRECU, IS_QTDNFLIB"),
        QStringLiteral("  FROM SAC"),
        QStringLiteral(" INNER JOIN SACITENS"),
        QStringLiteral("    ON SC_NUMSAC = IS_NUMSAC"),
        QStringLiteral(" INNER JOIN CADPRO"),
        QStringLiteral("    ON IS_CODPRO = PR_CODPRO"),
        QStringLiteral("WHERE SC_CODCLI = :CODCLI"),
        QStringLiteral("ORDER BY SC_NUMSAC"),
    };
}

int TQrpSac01::abre(int codigoCliente)
{
    Banco::abre(Banco::kConexaoServidor);
    Banco::Consulta qr(Banco::kConexaoServidor);
    qr.sql(sql());
    qr.param(QStringLiteral("CODCLI"), qint64(codigoCliente));
    qr.abre();
    // A new table with the same fields replaces the rows of an earlier call. This comes after the
    // query has opened, so a query that throws leaves the old rows in place.
    m_itens = FonteTabela(m_itens.campos());
    // The driver builds the field list again on every record() call (300 items
    // took seconds read field by field): positions are looked up once.
    const QStringList registro = qr.nomesColunas();
    // The match is case-sensitive and gives -1 for a name that is not among the columns, so each
    // name looked up below must also be selected in sql().
    auto posicao = [&](const QString &nome) { return int(registro.indexOf(nome)); };
    const int numSac = posicao(kNumSac), dataSac = posicao(kData), finData = posicao(kFinData),
              statusSac = posicao(kStatusSac), codPro = posicao(QStringLiteral("PR_CODPRO")),
              descri = posicao(QStringLiteral("PR_DESCRI")), numPed = posicao(QStringLiteral("IS_NUMPED")),
              desPed = posicao(QStringLiteral("IS_DESPED")), qtde = posicao(kQtde),
              ocorrencia = posicao(kOcorrencia), solucao = posicao(kSolucao), status = posicao(kStatus);
    int n = 0;
    for (; !qr.eof(); qr.proximo(), ++n) {
        const Banco::Consulta &q = qr;
        const QVariant num = q.valor(numPed);
        const QVariant des = q.valor(desPed);
        // Order 1520 with 2 in IS_DESPED becomes "1520/2". With one of them null the slash stays
        // ("1520/"); with both null the text is empty.
        const QString pedido =
            num.isNull() && des.isNull() ? QString() : numero(num) + QLatin1Char('/') + numero(des);
        // Dates, numbers and the quantity go in raw because the formato functions of their boxes
        // turn them into text; the other columns are made text here.
        m_itens.adiciona(
            {q.valor(numSac), q.valor(dataSac), q.valor(finData), Banco::comoTexto(q.valor(statusSac)),
             Banco::comoTexto(q.valor(codPro)) + QStringLiteral(" - ") + Banco::comoTexto(q.valor(descri)),
             pedido, q.valor(qtde), Banco::comoTexto(q.valor(ocorrencia)), Banco::comoTexto(q.valor(solucao)),
             Banco::comoTexto(q.valor(status))});
    }
    qr.fecha();
    return n;
}

ResultadoGarantia visualizaGarantia(QWidget *pai, OpcoesVisualizacao opcoes,
                                    const std::function<void(QPrintPreviewDialog &)> &exibe)
{
    using Situacao = ResultadoGarantia::Situacao;
    // Only ErroSistema becomes a Falhou result; any other exception passes on to the caller.
    try {
        TQrpSac01 relatorio;
        if (relatorio.abre(Globais::instancia().xCodigoCliente) == 0)
            return {Situacao::NenhumSac, kNenhumSac};
        if (!exibe) {
            visualiza(relatorio.relatorio(), relatorio.fonte(), pai, std::move(opcoes));
            return {};
        }
        const auto dialogo =
            criaVisualizacao(relatorio.relatorio(), relatorio.fonte(), pai, std::move(opcoes));
        // The report and its rows are locals of this block, so exibe should be done with the
        // dialog when it returns.
        exibe(*dialogo);
        return {};
    } catch (const ErroSistema &e) {
        return {Situacao::Falhou, e.mensagem()};
    }
}
