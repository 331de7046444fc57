/*
 * Produces the price list report, from the product window's statement to the preview, the printer
 * or an exported file. A registered action finds the window, takes its statement and hands it to
 * the preview or print function; both let abre read all rows into memory, with prices in whole
 * cents, before the report engine asks for any. The layout is fixed in the constructor and does
 * not depend on the rows. An ErroSistema raised on the way becomes a result with a message, which
 * executa shows. The display and print decision hooks are shared by the whole program.
 */
#include "catalogue/QrpListaPreco01_f.h"

#include "base/Erro.h"
#include "catalogue/ConProdutos_f.h"
#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/MolduraGlobais.h"
#include "shell/Formularios.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

using namespace Relatorios;

const QColor kPrata(0xC0, 0xC0, 0xC0);
// In millimetres, like the page size from which the row height is worked out.
constexpr double kAlturaCabecalhoColuna = 5;
const QString kTituloPadrao = QStringLiteral("LISTA DE PREÇOS");

// Returns the new text so that the caller can give it a fixed texto or a campo; each one is filled
// in before the next is added to the band.
Texto &coluna(Banda &banda, const QRectF &caixa, Qt::Alignment alinhamento, bool titulo)
{
    Texto &t = banda.texto(caixa);
    t.fonte = letra(7, titulo);
    t.alinhamento = alinhamento | Qt::AlignVCenter;
    return t;
}

// Being local, the static is made at the first call, so it is ready whenever the hook is set.
// While it is empty, the ordinary preview is shown.
std::function<void(QPrintPreviewDialog &)> &exibicaoRegistrada()
{
    static std::function<void(QPrintPreviewDialog &)> exibe;
    return exibe;
}

// Handed to imprimeListaPreco at each print, so a decision set later counts from the next print
// on.
DecisaoImpressao &decisaoRegistrada()
{
    static DecisaoImpressao decide;
    return decide;
}

using Situacao = ResultadoListaPreco::Situacao;

// Reads the price list of the product list's statement and titles it.
ResultadoListaPreco prepara(TQrpListaPreco01 &relatorio, const ConsultaProdutos &lista)
{
    // An empty list ends here, before any window or printer is involved.
    if (relatorio.abre(MontaConsultaProdutos::listaPreco(lista)) == 0)
        return {Situacao::Vazia, kListaPrecoVazia};
    relatorio.defineTitulo(kTituloListaPreco);
    return {};
}

// Runs either action. The product window is the action's owner or, failing that, the open form of
// that name; without one there is no statement to print.
void executa(QWidget *dono, bool imprimir)
{
    auto *tela = qobject_cast<TConProdutos *>(dono);
    if (!tela)
        tela = qobject_cast<TConProdutos *>(formularioAberto(QStringLiteral("ConProdutos")));
    if (!tela) {
        Mensagens::informacao(kListaPrecoVazia);
        return;
    }
    ConsultaProdutos consulta = tela->consultaAtual();
    try {
        // No statement yet means the list has not been opened, so one is built from the filter as
        // it stands. monta may refuse a launch date, and that is shown as a warning because the
        // user can correct it. The order passed is of no account, as listaPreco sets its own.
        if (consulta.linhas.isEmpty())
            consulta = MontaConsultaProdutos::monta(tela->filtro(), QString());
    } catch (const ErroSistema &e) {
        Mensagens::aviso(e.mensagem());
        return;
    }
    const ResultadoListaPreco r = imprimir ? imprimeListaPreco(consulta, tela, decisaoRegistrada())
                                           : visualizaListaPreco(consulta, tela, {}, exibicaoRegistrada());
    // Cancelado gets no message: the user made that choice.
    if (r.situacao == Situacao::Vazia)
        Mensagens::informacao(r.mensagem);
    else if (r.situacao == Situacao::Falhou)
        Mensagens::erro(r.mensagem);
    if (!imprimir) {
        tela->raise();
        tela->activateWindow();
    }
}

} // namespace

qint64 precoListaPreco(double preco, double promocao, const std::array<double, 5> &descontos)
{
    if (promocao > 0)
        return Dinheiro::centavos(promocao);
    return Dinheiro::cascata(Dinheiro::centavos(preco),
                             {descontos[0], descontos[1], descontos[2], descontos[3], descontos[4], 0, 0});
}

// The order must match the case numbers in valor: 0 code, 1 price, 2 page.
QStringList FonteListaPreco::campos() const
{
    return {TQrpListaPreco01::kCodigo, TQrpListaPreco01::kPreco, TQrpListaPreco01::kPagina};
}

bool FonteListaPreco::proxima()
{
    // On the last row the position stays put, so valor still reads that row after the end is
    // reported: with 3 rows and m_atual at 2, 2 + 1 >= 3 returns false.
    if (m_atual + 1 >= m_linhas.size())
        return false;
    ++m_atual;
    ++m_lidas;
    return true;
}

QVariant FonteListaPreco::valor(int campo) const
{
    // Needs a current row, so proxima must have returned true before the first call.
    const LinhaListaPreco &l = m_linhas.at(m_atual);
    switch (campo) {
    case 0:
        return l.codigo;
    case 1:
        return l.centavos;
    case 2:
        return l.pagina;
    default:
        return {};
    }
}

TQrpListaPreco01::TQrpListaPreco01()
    : TQrpListaPreco01(molduraDasGlobais())
{
}

// The order of the steps matters: the number of columns and their spacing must be set before
// larguraColuna is asked, and the frame applied before the row height is worked out from the
// header and footer.
TQrpListaPreco01::TQrpListaPreco01(Moldura moldura)
{
    Relatorio &r = m_relatorio;
    r.tamanho = QPageSize::A4;
    r.orientacao = QPageLayout::Portrait;
    r.margens = QMarginsF(10, 10, 10, 10);
    r.colunas = kColunas;
    r.espacoColunas = 1;
    r.info.titulo = kTituloPadrao;
    r.info.criador = QStringLiteral("Quillmar Network");
    aplicaMoldura(r, moldura, kTituloPadrao);
    for (Texto &t : r.cabecalhoPagina.textos)
        if (t.nome == kNumeroPagina)
            t.especial = Texto::Especial::PaginaDeTotal;

    // The code takes the first 54% of a column, the price runs up to 82% and the page has the
    // rest. In a column 60 mm wide the price starts at 32.4 and the page at 49.2.
    const double largura = r.larguraColuna();
    const double xPreco = largura * 0.54;
    const double xPagina = largura * 0.82;

    Banda &col = r.cabecalhoColuna;
    col.altura = kAlturaCabecalhoColuna;
    col.retangulo({0, 0.5, largura, kAlturaCabecalhoColuna - 1}, moldura.cor, moldura.cor);
    coluna(col, {0.5, 0.5, xPreco - 0.5, 4}, Qt::AlignLeft, true).texto = QStringLiteral("Código");
    coluna(col, {xPreco, 0.5, xPagina - xPreco - 1, 4}, Qt::AlignRight, true).texto = QStringLiteral("Preço");
    coluna(col, {xPagina, 0.5, largura - xPagina - 0.5, 4}, Qt::AlignHCenter, true).texto =
        QStringLiteral("Pág.");

    // Exactly kLinhasColuna rows fill a column: half a row is left over, so
    // one more never fits.
    const double area = r.tamanhoPaginaMm().height() - r.margens.top() - r.margens.bottom() -
                        r.cabecalhoPagina.altura - col.altura - r.rodapePagina.altura;
    // With 70 rows and 246.75 mm free, a row is 3.5 mm high: 70 rows take 245 mm, and the 1.75 mm
    // left cannot hold another.
    const double linha = area / (kLinhasColuna + 0.5);

    Banda &det = r.detalhe;
    det.altura = linha;
    Texto &cod = coluna(det, {0.5, 0, xPreco - 0.5, linha}, Qt::AlignLeft, false);
    cod.campo = kCodigo;
    cod.nome = kCodigo;
    Texto &preco = coluna(det, {xPreco, 0, xPagina - xPreco - 1, linha}, Qt::AlignRight, false);
    preco.campo = kPreco;
    preco.nome = kPreco;
    // The field carries whole cents, not a decimal price, so it is read as an integer.
    preco.formato = [](const QVariant &v) { return Dinheiro::texto(v.toLongLong()); };
    Texto &pagina = coluna(det, {xPagina, 0, largura - xPagina - 0.5, linha}, Qt::AlignHCenter, false);
    pagina.campo = kPagina;
    pagina.nome = kPagina;
    // Shading and rules follow the row's place in this run: every column of
    // 70 rows ends with a rule, and so does the last product.
    det.antesImprimir = [](Contexto &ctx, AjusteBanda &b) {
        // The count runs from 1 in each column: index 0 gives 1 and white, index 69 gives 70, grey
        // with a rule, and index 70 starts again at 1.
        const qint64 contador = ctx.indice() % kLinhasColuna + 1;
        b.fundo = contador % 2 == 1 ? QColor(Qt::white) : kPrata;
        b.fioInferior = contador == kLinhasColuna || ctx.ultimaLinha();
    };
}

// Reads every row and closes the query before the report starts, and returns the number of rows,
// by which prepara knows an empty list.
int TQrpListaPreco01::abre(const ConsultaProdutos &consulta)
{
    Banco::abre(Banco::kConexaoLocal);
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql(consulta.linhas);
    for (const auto &p : consulta.parametros)
        qr.param(p.first, p.second);
    qr.abre();
    // The driver builds the field list again on every record() call:
    // positions are looked up once.
    const QStringList registro = qr.nomesColunas();
    // Names must be spelled exactly as the query returns them: indexOf tells upper from lower case
    // and gives -1 for a name it does not find.
    auto posicao = [&](const char *nome) { return int(registro.indexOf(QString::fromLatin1(nome))); };
    const int codigo = posicao("COD_PRODUTO"), pagina = posicao("PAGINA_CATALOGO"), preco = posicao("PRECO"),
              promocao = posicao("PROMOCAO");
    const std::array<int, 5> desconto = {posicao("DESCONTO01"), posicao("DESCONTO02"), posicao("DESCONTO03"),
                                         posicao("DESCONTO04"), posicao("DESCONTO05")};
    QVector<LinhaListaPreco> linhas;
    for (; !qr.eof(); qr.proximo()) {
        const Banco::Consulta &q = qr;
        std::array<double, 5> d{};
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = Banco::comoNumero(q.valor(desconto[i]));
        linhas.append(
            {Banco::comoTexto(q.valor(codigo)),
             precoListaPreco(Banco::comoNumero(q.valor(preco)), Banco::comoNumero(q.valor(promocao)), d),
             Banco::comoTexto(q.valor(pagina))});
    }
    qr.fecha();
    // Counted before the rows are moved away, as linhas cannot be relied on afterwards.
    const int n = int(linhas.size());
    carrega(std::move(linhas));
    return n;
}

void TQrpListaPreco01::carrega(QVector<LinhaListaPreco> linhas)
{
    // A whole new source replaces the old one, so its reading position starts afresh along with
    // the rows.
    m_fonte = FonteListaPreco(std::move(linhas));
}

// The title is kept in three places: the printed heading, the document's properties and the table
// for the exports. The prefix is needed because the plain name would mean this method.
void TQrpListaPreco01::defineTitulo(const QString &titulo)
{
    Relatorios::defineTitulo(m_relatorio, titulo);
    m_relatorio.info.titulo = titulo;
    m_titulo = titulo;
}

TabelaRelatorio TQrpListaPreco01::tabela() const
{
    TabelaRelatorio t;
    t.titulo = m_titulo;
    using Tipo = ColunaTabela::Tipo;
    t.colunas = {{QStringLiteral("Código"), Tipo::Texto, 0, 40},
                 {QStringLiteral("Preço"), Tipo::Numero, 2, 30},
                 {QStringLiteral("Pág."), Tipo::Inteiro, 0, 20}};
    t.linhas.reserve(m_fonte.tamanho());
    // Goes through the rows directly and not through proxima, so an export leaves the report's
    // reading position alone. 1234 cents become 12.34, and a missing page becomes an empty cell
    // instead of an empty text.
    for (const LinhaListaPreco &l : m_fonte.linhas())
        t.linhas.append(
            {l.codigo, double(l.centavos) / 100.0, l.pagina.isEmpty() ? QVariant() : QVariant(l.pagina)});
    return t;
}

// Each entry keeps a pointer to this report, which must therefore outlive the preview that offers
// them. Text is written from the report's layout; the spreadsheet and RTF come from tabela, built
// at the moment of saving.
QVector<Exportacao> TQrpListaPreco01::exportacoes()
{
    return {
        {QStringLiteral("acSalvarTexto"), QStringLiteral("Salvar como texto"),
         QStringLiteral("Arquivos de texto (*.txt)"), QStringLiteral(".txt"),
         [this](const QString &arquivo) { gravaTexto(m_relatorio, m_fonte, arquivo); }},
        {QStringLiteral("acSalvarPlanilha"), QStringLiteral("Salvar como planilha"),
         QStringLiteral("Planilhas do Excel (*.xlsx)"), QStringLiteral(".xlsx"),
         [this](const QString &arquivo) { gravaPlanilha(tabela(), arquivo); }},
        {QStringLiteral("acSalvarRtf"), QStringLiteral("Salvar como RTF"),
         QStringLiteral("Documentos RTF (*.rtf)"), QStringLiteral(".rtf"),
         [this](const QString &arquivo) { gravaRtf(tabela(), arquivo); }},
    };
}

void ajustaVisualizacaoListaPreco(QPrintPreviewDialog &dialogo)
{
    dialogo.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Setting the flag may hide the window again; size and zoom come after it.
    abreUtilizavel(dialogo, OpcoesVisualizacao::Zoom::PaginaInteira);
}

ResultadoListaPreco visualizaListaPreco(const ConsultaProdutos &lista, QWidget *pai,
                                        OpcoesVisualizacao opcoes,
                                        const std::function<void(QPrintPreviewDialog &)> &exibe)
{
    try {
        TQrpListaPreco01 relatorio;
        if (const ResultadoListaPreco r = prepara(relatorio, lista); !r.ok())
            return r;
        // Zoom, adjustment and exports are set here in any case; whatever the caller put in these
        // three is replaced.
        opcoes.zoom = OpcoesVisualizacao::Zoom::PaginaInteira;
        opcoes.ajusta = ajustaVisualizacaoListaPreco;
        opcoes.exportacoes = relatorio.exportacoes();
        if (!exibe) {
            visualiza(relatorio.relatorio(), relatorio.fonte(), pai, std::move(opcoes));
            return {};
        }
        // The dialog works on relatorio, which ends with this function, so exibe must be finished
        // with the dialog when it returns.
        const auto dialogo =
            criaVisualizacao(relatorio.relatorio(), relatorio.fonte(), pai, std::move(opcoes));
        exibe(*dialogo);
        return {};
    } catch (const ErroSistema &e) {
        return {Situacao::Falhou, e.mensagem()};
    }
}

ResultadoListaPreco imprimeListaPreco(const ConsultaProdutos &lista, QWidget *pai,
                                      const DecisaoImpressao &decide, QPrinter *impressora)
{
    try {
        TQrpListaPreco01 relatorio;
        if (const ResultadoListaPreco r = prepara(relatorio, lista); !r.ok())
            return r;
        // Used only when the caller passes no printer of its own.
        QPrinter padrao(QPrinter::HighResolution);
        if (!imprimeComDialogo(relatorio.relatorio(), relatorio.fonte(), impressora ? *impressora : padrao,
                               pai, decide))
            return {Situacao::Cancelado, {}};
        return {};
    } catch (const ErroSistema &e) {
        return {Situacao::Falhou, e.mensagem()};
    }
}

void registraRelatoriosCatalogo()
{
    // The names are the keys by which the actions are asked for. The hooks are read when an action
    // runs, so they may be set before or after this call.
    registraAcao(QStringLiteral("VisualizarListaPreco"), [](QWidget *dono) { executa(dono, false); });
    registraAcao(QStringLiteral("ImprimirListaPreco"), [](QWidget *dono) { executa(dono, true); });
}

// Replaces the earlier hook; an empty function brings the ordinary preview back.
void defineExibicaoListaPreco(std::function<void(QPrintPreviewDialog &)> exibe)
{
    exibicaoRegistrada() = std::move(exibe);
}

void defineDecisaoListaPreco(DecisaoImpressao decide)
{
    decisaoRegistrada() = std::move(decide);
}
