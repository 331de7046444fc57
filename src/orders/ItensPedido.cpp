/*
 * Reads, stores, deletes and re-prices the item lines of an order in the local database, and keeps
 * the lines on screen in a table model with running totals. Item reads share one SELECT text and
 * one table of column positions, and an insert reads its returned row through the same column
 * reader. RecalculaItem works in memory only, so its result reaches the database through
 * GravaPrecos. The model never touches the database: callers store a change first and then hand
 * the model the resulting line.
 */
#include "orders/ItensPedido.h"

#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Globais.h"

#include <QLocale>

#include <array>

namespace {

using CalculoPedido::kColunasDesconto;

// Common part of the item SELECT, without WHERE or ORDER BY, which each caller adds to its own
// copy. The LEFT JOINs keep an item whose product or requester is no longer registered; its joined
// columns then come back null.
const QStringList &linhasItens()
{
    // Product columns whose names also exist in pedi.* carry an alias: pro.PRECO becomes PR_PRECO,
    // so PRECO still means the price stored in the item. Renaming an alias means changing its
    // lookup in PosicoesItem too.
    static const QStringList linhas = {
        QStringLiteral("SELECT pedi.*, "),
        QStringLiteral("       sol.Cod_Solicitante, sol.Nome as NomeSolicitante,"),
        QStringLiteral("       sol.Cod_Solicitante || ' - ' || sol.Nome as SolicitanteGrid,"),
        QStringLiteral("       pro.Cod_Produto, pro.Descricao as DescProduto,"),
        QStringLiteral(
            "       pro.Cod_Produto || ' - ' || pro.Descricao as ProdutoGrid, pro.Peso, pro.Linha, "
            "pro.ESTCON,"),
        QStringLiteral("       pro.PRECO as PR_PRECO, pro.PROMOCAO as PR_PRECO3,"),
        QStringLiteral(
            "      pro.DESCONTO01 as DESCONTOPRO01,  pro.DESCONTO02 as DESCONTOPRO02,  pro.DESCONTO03 "
            "as DESCONTOPRO03,"),
        QStringLiteral(
            "      pro.DESCONTO04 as DESCONTOPRO04,  pro.DESCONTO05 as DESCONTOPRO05,  pro.DESCONTO06 "
            "as DESCONTOPRO06,"),
        QStringLiteral("      pro.DESCONTO07 as DESCONTOPRO07, pro.PRODUTO as PR_PRODUTO, pro.NOME_IMAGEM as "
                       "PR_NOME_IMAGEM"),
        QStringLiteral("   FROM PEDIDOS_ITENS pedi"),
        QStringLiteral("     LEFT JOIN SOLICITANTES sol"),
        QStringLiteral("        ON pedi.Solicitante = sol.Solicitante"),
        QStringLiteral("     LEFT JOIN PRODUTOS pro"),
        QStringLiteral("        ON pedi.Produto = pro.Produto"),
    };
    return linhas;
}

// Positions of the item columns in an open result, looked up once per result
// rather than by name on every row.
struct PosicoesItem {
    // juntaProduto: the result also holds what the item statement joins.
    PosicoesItem(const Banco::Consulta &q, bool juntaProduto);

    // These belong to the item row itself and are looked up for both the SELECT and the insert's
    // RETURNING, so both must deliver every one of them.
    int pedidoItem, pedido, pedidoSrv, pedidoItemSrv, produto, preco, precoLiquido, qtde;
    std::array<int, 7> nf{}, os{}, maximo{};
    int descontoAvista, promocao, tabela, unidade, ipi, precoNF, qtdeNF, precoOS, qtdeOS, embalagem;

    // Tells whether the positions below were looked up. Without the join descontoProduto stays at
    // 0, which is a real column position, so leLinha may only be used with positions built with
    // juntaProduto true.
    bool comProduto;
    std::array<int, 7> descontoProduto{};
    int nomeImagem = -1, prProduto = -1, codProduto = -1, descProduto = -1, peso = -1, linha = -1,
        estcon = -1, prPreco = -1, prPromocao = -1;
};

// Looks the columns up by name in a result that is already open. The positions hold only for a
// result with the same column list in the same order.
PosicoesItem::PosicoesItem(const Banco::Consulta &q, bool juntaProduto)
    : pedidoItem(q.coluna(QStringLiteral("PEDIDO_ITEM")))
    , pedido(q.coluna(QStringLiteral("PEDIDO")))
    , pedidoSrv(q.coluna(QStringLiteral("PEDIDO_SRV")))
    , pedidoItemSrv(q.coluna(QStringLiteral("PEDIDO_ITEM_SRV")))
    , produto(q.coluna(QStringLiteral("PRODUTO")))
    , preco(q.coluna(QStringLiteral("PRECO")))
    , precoLiquido(q.coluna(QStringLiteral("PRECO_LIQUIDO")))
    , qtde(q.coluna(QStringLiteral("QTDE")))
    , descontoAvista(q.coluna(QStringLiteral("DESCONTO_AVISTA")))
    , promocao(q.coluna(QStringLiteral("PROMOCAO")))
    , tabela(q.coluna(QStringLiteral("TABELA")))
    , unidade(q.coluna(QStringLiteral("UNIDADE")))
    , ipi(q.coluna(QStringLiteral("IPI")))
    , precoNF(q.coluna(QStringLiteral("PRECONF")))
    , qtdeNF(q.coluna(QStringLiteral("QTDENF")))
    , precoOS(q.coluna(QStringLiteral("PRECOOS")))
    , qtdeOS(q.coluna(QStringLiteral("QTDEOS")))
    , embalagem(q.coluna(QStringLiteral("EMBALAGEM")))
    , comProduto(juntaProduto)
{
    // The three names of each discount position come from kColunasDesconto, the table the insert
    // and the price update also use, so reading and writing agree on which column is which.
    for (size_t p = 0; p < 7; ++p) {
        nf[p] = q.coluna(QString::fromLatin1(kColunasDesconto[p].nf));
        os[p] = q.coluna(QString::fromLatin1(kColunasDesconto[p].os));
        maximo[p] = q.coluna(QString::fromLatin1(kColunasDesconto[p].maximo));
    }
    // The insert's RETURNING has no product columns, so there is nothing more to look up.
    if (!comProduto)
        return;
    // The index counts from 0 and the column names from 1: p = 0 gives DESCONTOPRO01 and p = 6
    // gives DESCONTOPRO07.
    for (size_t p = 0; p < 7; ++p)
        descontoProduto[p] = q.coluna(QStringLiteral("DESCONTOPRO0%1").arg(p + 1));
    nomeImagem = q.coluna(QStringLiteral("PR_NOME_IMAGEM"));
    // The joined product's own key, kept apart from the item's PRODUTO: comparing it with null
    // shows whether the join found a product.
    prProduto = q.coluna(QStringLiteral("PR_PRODUTO"));
    codProduto = q.coluna(QStringLiteral("COD_PRODUTO"));
    descProduto = q.coluna(QStringLiteral("DESCPRODUTO"));
    peso = q.coluna(QStringLiteral("PESO"));
    linha = q.coluna(QStringLiteral("LINHA"));
    estcon = q.coluna(QStringLiteral("ESTCON"));
    prPreco = q.coluna(QStringLiteral("PR_PRECO"));
    prPromocao = q.coluna(QStringLiteral("PR_PRECO3"));
}

// The columns of PEDIDOS_ITENS itself (the SELECT and the insert's RETURNING).
void leColunasItem(const Banco::Consulta &q, const PosicoesItem &c, LinhaPedido &i)
{
    using Banco::comoInteiro, Banco::comoInteiroLongo, Banco::comoNumero, Banco::comoTexto;
    i.pedidoItem = comoInteiroLongo(q.valor(c.pedidoItem));
    i.pedido = comoInteiroLongo(q.valor(c.pedido));
    i.pedidoSrv = comoInteiroLongo(q.valor(c.pedidoSrv));
    i.pedidoItemSrv = comoInteiroLongo(q.valor(c.pedidoItemSrv));
    i.produto = comoInteiro(q.valor(c.produto));
    i.preco = comoNumero(q.valor(c.preco));
    i.precoLiquido = comoNumero(q.valor(c.precoLiquido));
    i.qtde = comoNumero(q.valor(c.qtde));
    for (size_t p = 0; p < 7; ++p) {
        i.descontos.nf[p] = comoNumero(q.valor(c.nf[p]));
        i.descontos.os[p] = comoNumero(q.valor(c.os[p]));
        i.maximos[p] = comoNumero(q.valor(c.maximo[p]));
    }
    i.descontoAvista = comoTexto(q.valor(c.descontoAvista));
    i.promocao = comoTexto(q.valor(c.promocao));
    // Surrounding blanks are dropped, so the grid and the price check receive the bare table code.
    i.tabela = comoTexto(q.valor(c.tabela)).trimmed();
    i.unidade = comoTexto(q.valor(c.unidade));
    i.ipi = comoNumero(q.valor(c.ipi));
    i.precoNF = comoNumero(q.valor(c.precoNF));
    i.qtdeNF = comoNumero(q.valor(c.qtdeNF));
    i.precoOS = comoNumero(q.valor(c.precoOS));
    i.qtdeOS = comoNumero(q.valor(c.qtdeOS));
    i.embalagem = comoNumero(q.valor(c.embalagem));
}

// Builds a full line from a joined row: first the item's own columns, then the product's. The
// result must come from linhasItens and the positions from juntaProduto true.
LinhaPedido leLinha(const Banco::Consulta &q, const PosicoesItem &c)
{
    using Banco::comoInteiro, Banco::comoNumero, Banco::comoTexto;
    LinhaPedido i;
    leColunasItem(q, c, i);
    for (size_t p = 0; p < 7; ++p)
        i.descontosProduto[p] = comoNumero(q.valor(c.descontoProduto[p]));
    i.nomeImagem = comoTexto(q.valor(c.nomeImagem));
    // The join matches on the product key, so a matched row cannot have it null; null means the
    // product is missing. RecalculaItem refuses such a line.
    i.produtoExiste = !q.valor(c.prProduto).isNull();
    i.codProduto = comoTexto(q.valor(c.codProduto));
    i.descProduto = comoTexto(q.valor(c.descProduto));
    i.peso = comoNumero(q.valor(c.peso));
    i.linha = comoInteiro(q.valor(c.linha));
    i.estcon = comoTexto(q.valor(c.estcon));
    i.prPreco = comoNumero(q.valor(c.prPreco));
    i.prPromocao = comoNumero(q.valor(c.prPromocao));
    return i;
}

// Fixed locale for the weights in the grid, whatever the system is set to: 1.5 with three decimals
// reads 1,500.
QLocale brasil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// Column list for the insert's RETURNING. It has to name every column PosicoesItem looks up
// without the join; a column added to leColunasItem must be added here as well.
QString colunasRetornadas()
{
    QStringList c = {QStringLiteral("PEDIDO_ITEM"),
                     QStringLiteral("PEDIDO"),
                     QStringLiteral("PEDIDO_SRV"),
                     QStringLiteral("PEDIDO_ITEM_SRV"),
                     QStringLiteral("PRODUTO"),
                     QStringLiteral("PRECO"),
                     QStringLiteral("PRECO_LIQUIDO"),
                     QStringLiteral("QTDE"),
                     QStringLiteral("DESCONTO_AVISTA"),
                     QStringLiteral("PROMOCAO"),
                     QStringLiteral("TABELA"),
                     QStringLiteral("UNIDADE"),
                     QStringLiteral("IPI"),
                     QStringLiteral("PRECONF"),
                     QStringLiteral("QTDENF"),
                     QStringLiteral("PRECOOS"),
                     QStringLiteral("QTDEOS"),
                     QStringLiteral("EMBALAGEM")};
    for (const auto &p : kColunasDesconto)
        c << QString::fromLatin1(p.nf) << QString::fromLatin1(p.os) << QString::fromLatin1(p.maximo);
    return c.join(QStringLiteral(", "));
}

} // namespace

// Multiplies before converting to cents, so the conversion happens once per line and not once per
// unit: a net price of 2.50 times 3 is 7.50, that is 750 cents.
qint64 LinhaPedido::totalCentavos() const
{
    return Dinheiro::centavos(precoLiquido * qtde);
}

// Takes over only the calculated results: the net price and the price and quantity of the NF and
// OS parts. The gross price, the total quantity and the discounts stay as they are, so the caller
// sets those itself.
void LinhaPedido::aplica(const CalculoPedido::PrecoItem &p)
{
    precoLiquido = p.liquido;
    precoNF = p.precoNF();
    qtdeNF = p.qtdeNF;
    precoOS = p.precoOS();
    qtdeOS = p.qtdeOS;
}

namespace ItensPedido {

// Works on a copy of the shared lines, so adding the filter does not alter the static list.
// Ordering by the item key gives the rows a stable order from one read to the next.
QStringList sqlDoPedido()
{
    QStringList linhas = linhasItens();
    linhas << QStringLiteral(" WHERE  pedi.Pedido = :Pedido") << QStringLiteral(" ORDER BY pedi.PEDIDO_ITEM");
    return linhas;
}

// Returns the order's items in key order, or an empty list when it has none.
QList<LinhaPedido> le(qint64 pedido)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql(sqlDoPedido());
    q.param(QStringLiteral("Pedido"), pedido);
    q.abre();
    QList<LinhaPedido> itens;
    // Positions are looked up only when there is a row to read, and then once for the whole loop.
    if (!q.eof()) {
        const PosicoesItem colunas(q, true);
        for (; !q.eof(); q.proximo())
            itens.append(leLinha(q, colunas));
    }
    q.fecha();
    return itens;
}

// Reads one item by its key with the same columns as le, so the result can replace a line of the
// grid directly. Gives nullopt when the item no longer exists.
std::optional<LinhaPedido> leItem(qint64 pedidoItem)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    QStringList linhas = linhasItens();
    linhas << QStringLiteral(" WHERE  pedi.PEDIDO_ITEM = :Item");
    q.sql(linhas);
    q.param(QStringLiteral("Item"), pedidoItem);
    q.abre();
    std::optional<LinhaPedido> item;
    if (!q.eof())
        item = leLinha(q, PosicoesItem(q, true));
    q.fecha();
    return item;
}

// Inserts the line and returns it as the database stored it, with the new key. The caller should
// go on with the returned line, since the one passed in lacks that key and whatever the triggers
// changed.
LinhaPedido insere(const LinhaPedido &item)
{
    // PEDIDO_ITEM and PEDIDO_ITEM_SRV are left to the database (identity and
    // trigger); EMBALAGEM is not written.
    QStringList colunas = {QStringLiteral("PEDIDO"),         QStringLiteral("PEDIDO_SRV"),
                           QStringLiteral("PRODUTO"),        QStringLiteral("PRECO"),
                           QStringLiteral("QTDE"),           QStringLiteral("UNIDADE"),
                           QStringLiteral("QTDE_PRODUZIDA"), QStringLiteral("LIQUIDADO"),
                           QStringLiteral("PRECOOS"),        QStringLiteral("QTDEOS"),
                           QStringLiteral("PRECONF"),        QStringLiteral("QTDENF"),
                           QStringLiteral("PRECO_LIQUIDO"),  QStringLiteral("DESCONTO_AVISTA"),
                           QStringLiteral("TABELA"),         QStringLiteral("PROMOCAO")};
    for (const auto &c : kColunasDesconto)
        colunas << QString::fromLatin1(c.nf) << QString::fromLatin1(c.os) << QString::fromLatin1(c.maximo);
    QStringList parametros;
    // Each parameter is named after its column and built from the same list, so the column list
    // and VALUES cannot get out of step. A column added to the list also needs its own q.param
    // below.
    for (const QString &c : colunas)
        parametros << QLatin1Char(':') + c;
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("INSERT INTO PEDIDOS_ITENS (") + colunas.join(QStringLiteral(", ")) +
               QLatin1Char(')'),
           QStringLiteral("VALUES (") + parametros.join(QStringLiteral(", ")) + QLatin1Char(')'),
           // The row as stored (keys, trigger values, every column): no
           // second read of it.
           QStringLiteral("RETURNING ") + colunasRetornadas()});
    q.param(QStringLiteral("PEDIDO"), item.pedido);
    q.param(QStringLiteral("PEDIDO_SRV"), item.pedidoSrv);
    q.param(QStringLiteral("PRODUTO"), item.produto);
    q.param(QStringLiteral("PRECO"), item.preco);
    q.param(QStringLiteral("QTDE"), item.qtde);
    q.param(QStringLiteral("UNIDADE"), item.unidade);
    // A new item starts with nothing produced and not settled, whatever the line passed in says.
    q.param(QStringLiteral("QTDE_PRODUZIDA"), 0.0);
    q.param(QStringLiteral("LIQUIDADO"), QStringLiteral("F"));
    q.param(QStringLiteral("PRECOOS"), item.precoOS);
    q.param(QStringLiteral("QTDEOS"), item.qtdeOS);
    q.param(QStringLiteral("PRECONF"), item.precoNF);
    q.param(QStringLiteral("QTDENF"), item.qtdeNF);
    q.param(QStringLiteral("PRECO_LIQUIDO"), item.precoLiquido);
    q.param(QStringLiteral("DESCONTO_AVISTA"), item.descontoAvista);
    q.param(QStringLiteral("TABELA"), item.tabela);
    q.param(QStringLiteral("PROMOCAO"), item.promocao);
    for (size_t p = 0; p < 7; ++p) {
        q.param(QString::fromLatin1(kColunasDesconto[p].nf), item.descontos.nf[p]);
        q.param(QString::fromLatin1(kColunasDesconto[p].os), item.descontos.os[p]);
        q.param(QString::fromLatin1(kColunasDesconto[p].maximo), item.maximos[p]);
    }
    // Opened like a query, not just executed, because RETURNING delivers a row that has to be
    // read.
    q.abre();
    // Starts from the line passed in because RETURNING covers only PEDIDOS_ITENS: description,
    // weight and the other product data are kept from it. IPI and EMBALAGEM, which the insert does
    // not write, are replaced by the stored values.
    LinhaPedido gravado = item;
    leColunasItem(q, PosicoesItem(q, false), gravado);
    q.fecha();
    return gravado;
}

// Deletes by item key only; the order's other lines and the grid are not touched, so the caller
// removes the row from the model.
void exclui(qint64 pedidoItem)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("DELETE FROM PEDIDOS_ITENS"), QStringLiteral(" WHERE PEDIDO_ITEM = :Item")});
    q.param(QStringLiteral("Item"), pedidoItem);
    q.executa();
}

// Keeps the database command out of the class declaration; the type is complete only from here on.
struct GravaPrecos::Dados {
    Banco::Comando comando;
};

namespace {
// Text of the price update with positional markers. GravaPrecos::grava binds by position, so the
// order here and there must be changed together.
QString textoGravaPrecos()
{
    QStringList sets = {
        QStringLiteral("PRECO = ?"),  QStringLiteral("PRECO_LIQUIDO = ?"), QStringLiteral("QTDE = ?"),
        QStringLiteral("TABELA = ?"), QStringLiteral("PROMOCAO = ?"),      QStringLiteral("PRECONF = ?"),
        QStringLiteral("QTDENF = ?"), QStringLiteral("PRECOOS = ?"),       QStringLiteral("QTDEOS = ?")};
    for (size_t p = 0; p < 7; ++p)
        sets << QString::fromLatin1(kColunasDesconto[p].nf) + QStringLiteral(" = ?");
    // Only six of the seven OS discounts are written; the seventh keeps its stored value. The
    // maximum discounts are not part of the update either.
    for (size_t p = 0; p < 6; ++p)
        sets << QString::fromLatin1(kColunasDesconto[p].os) + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE PEDIDOS_ITENS SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE PEDIDO_ITEM = ?");
}
} // namespace

// The command is created once with its text and then serves every call to grava, which suits
// re-pricing a whole order.
GravaPrecos::GravaPrecos()
    : m(new Dados{Banco::Comando(Banco::kConexaoLocal, textoGravaPrecos())})
{
}

// Defined here because destroying the command needs the full definition of Dados.
GravaPrecos::~GravaPrecos() = default;

// Writes the prices, quantities and discounts of one existing item, found by its key. It starts no
// transaction itself, so the caller decides which items are stored together.
void GravaPrecos::grava(const LinhaPedido &item)
{
    auto &c = m->comando;
    // Running marker position, in the order of textoGravaPrecos: 0 to 8 for the single fields, 9
    // to 15 for the NF discounts, 16 to 21 for the OS discounts and 22 for the key in the WHERE.
    int i = 0;
    c.liga(i++, item.preco);
    c.liga(i++, item.precoLiquido);
    c.liga(i++, item.qtde);
    c.liga(i++, item.tabela);
    c.liga(i++, item.promocao);
    c.liga(i++, item.precoNF);
    c.liga(i++, item.qtdeNF);
    c.liga(i++, item.precoOS);
    c.liga(i++, item.qtdeOS);
    for (size_t p = 0; p < 7; ++p)
        c.liga(i++, item.descontos.nf[p]);
    for (size_t p = 0; p < 6; ++p)
        c.liga(i++, item.descontos.os[p]);
    // The key comes last because its marker stands in the WHERE, after all the SET markers.
    c.liga(i++, item.pedidoItem);
    c.executa();
}

// Prices the line again from the product's current data, discarding the price, table and most
// discounts it had; the quantity stays. Nothing is stored: the result is a changed copy. With a
// catalogue price of 10 and no promotion the line gets price 10, table 1 and the product's
// discounts; with a promotion of 8 it gets price 8, table 3 and is priced without discounts.
std::optional<LinhaPedido> RecalculaItem(const LinhaPedido &item, double descontoAvista,
                                         const RegrasDistribuidor &regras,
                                         const CalculoPedido::CodigoFaturamento &codigo)
{
    // Without a product there is no current price to start from, and the joined values would all
    // be empty.
    if (!item.produtoExiste)
        return std::nullopt;
    // kPosicaoAvista counts from 1 and the arrays from 0.
    constexpr size_t p6 = CalculoPedido::kPosicaoAvista - 1;
    LinhaPedido r = item;
    // The cash discount counts only when the distributor's rules place it in position 6 and the
    // product's line is not protected; otherwise position 6 becomes zero, even if the item had a
    // value there.
    const double avista = regras.descontoAvistaNaPosicao6 && !RegrasDistribuidor::linhaProtegida(item.linha)
                              ? descontoAvista
                              : 0;
    // Compared in cents, so a promotion price of zero or of a tiny fraction of a cent does not
    // count as a promotion.
    const bool promocao = Dinheiro::centavos(item.prPromocao) > 0;
    if (!promocao) {
        r.preco = item.prPreco;
        r.tabela = QStringLiteral("1");
        r.promocao = QStringLiteral("F");
        // The product has one set of discounts, and it goes to both the NF and the OS side. Index
        // 5 is skipped here because it belongs to the cash discount.
        for (size_t p = 0; p < 5; ++p)
            r.descontos.nf[p] = r.descontos.os[p] = item.descontosProduto[p];
        // The seventh discount enters the calculation on both sides. The OS one is put back to the
        // item's own value at the end, matching the update, which does not write it.
        r.descontos.nf[6] = r.descontos.os[6] = item.descontosProduto[6];
        r.descontos.nf[p6] = r.descontos.os[p6] = avista;
    } else {
        r.preco = item.prPromocao;
        r.tabela = QStringLiteral("3");
        r.promocao = QStringLiteral("T");
        r.descontos = {};
    }
    // The calculation receives its own copy of the discounts, so the changes to r.descontos after
    // it do not affect the price already worked out.
    CalculoPedido::Linha linha;
    linha.preco = r.preco;
    linha.qtde = r.qtde;
    linha.descontos = r.descontos;
    r.aplica(CalculoPedido::CalculaPrecoItem(linha, codigo));
    // A promotion line is priced without discounts, yet its position 6 keeps
    // the cash discount the order carries.
    r.descontos.nf[p6] = r.descontos.os[p6] = avista;
    // DESCONTO17 stays as stored.
    r.descontos.os[6] = item.descontos.os[6];
    return r;
}

// Sets the statement once; each le then only changes the parameter and opens it again. This makes
// one reader cheap to use for many codes in a row.
LeitorProduto::LeitorProduto()
    : m_consulta(std::make_unique<Banco::Consulta>(Banco::kConexaoLocal))
{
    m_consulta->sql(
        {QStringLiteral(
             "SELECT PRODUTO, DESCRICAO, UNIDADE, EMBALAGEM, PRECO, PROMOCAO, ESTOQUE, DISPONIVEL,"),
         QStringLiteral("       DESCONTO01, DESCONTO02, DESCONTO03, DESCONTO04, DESCONTO05, DESCONTO06, "
                        "DESCONTO07,"),
         QStringLiteral("       DESCONTO_MAX01, DESCONTO_MAX02, DESCONTO_MAX03, DESCONTO_MAX04, "
                        "DESCONTO_MAX05, DESCONTO_MAX06, DESCONTO_MAX07,"),
         QStringLiteral(
             "       DESCRICAO2, PR_SIMILAR, COD_ORIGINAL, NOME_IMAGEM, DESCONTO_AVISTA, LIBERADO, "
             "STATUS, PESO, LINHA, ESTCON"),
         QStringLiteral("  FROM PRODUTOS"),
         QStringLiteral(" WHERE (COD_PRODUTO = :COD_PRODUTO) AND (LIBERADO = 'S')")});
}

LeitorProduto::~LeitorProduto() = default;

// Finds a product by its exact code. An unknown code and a product that is not released both give
// nullopt, because the release condition is in the statement itself.
std::optional<ProdutoLido> LeitorProduto::le(const QString &codProduto)
{
    // No product has a longer code (COD_PRODUTO holds 20 characters), and the
    // engine would refuse the whole statement for it.
    constexpr int kTamanhoCodigo = 20;
    // A code of 20 characters is still looked up; one of 21 is answered as not found without
    // asking the database.
    if (codProduto.size() > kTamanhoCodigo)
        return std::nullopt;
    auto &q = *m_consulta;
    q.param(QStringLiteral("COD_PRODUTO"), codProduto);
    q.abre();
    if (q.eof()) {
        // The query is shared between calls, so it is closed on this path too and the next code
        // starts from a closed query.
        q.fecha();
        return std::nullopt;
    }
    ProdutoLido p;
    p.produto = q.inteiro(QStringLiteral("PRODUTO"));
    // The statement does not select the code, so the one asked for is used.
    p.codProduto = codProduto;
    p.descricao = q.texto(QStringLiteral("DESCRICAO"));
    p.unidade = q.texto(QStringLiteral("UNIDADE"));
    // A null package size leaves the default of ProdutoLido in place instead of overwriting it.
    if (!q.campoNulo(QStringLiteral("EMBALAGEM")))
        p.embalagem = q.numero(QStringLiteral("EMBALAGEM"));
    p.precos.preco = q.numero(QStringLiteral("PRECO"));
    p.precos.promocao = q.numero(QStringLiteral("PROMOCAO"));
    for (int i = 0; i < 7; ++i) {
        p.precos.descontos[size_t(i)] = q.numero(QStringLiteral("DESCONTO0%1").arg(i + 1));
        p.precos.maximos[size_t(i)] = q.numero(QStringLiteral("DESCONTO_MAX0%1").arg(i + 1));
    }
    p.precos.descontoAvista = q.texto(QStringLiteral("DESCONTO_AVISTA"));
    p.estoque = q.numero(QStringLiteral("ESTOQUE"));
    p.prSimilar = q.texto(QStringLiteral("PR_SIMILAR"));
    p.nomeImagem = q.texto(QStringLiteral("NOME_IMAGEM"));
    p.liberado = q.texto(QStringLiteral("LIBERADO"));
    p.status = q.texto(QStringLiteral("STATUS"));
    p.peso = q.numero(QStringLiteral("PESO"));
    p.linha = q.inteiro(QStringLiteral("LINHA"));
    p.estcon = q.texto(QStringLiteral("ESTCON"));
    q.fecha();
    return p;
}

// For a single lookup: the reader lives only for this call. Code that looks up several products
// should keep one LeitorProduto instead.
std::optional<ProdutoLido> consultaProduto(const QString &codProduto)
{
    return LeitorProduto().le(codProduto);
}

// Codes of the released products that share this PR_SIMILAR value, ordered by description. The
// product whose own code equals that value is left out of the list.
QStringList similares(const QString &prSimilar)
{
    QStringList codigos;
    // A blank value means the product belongs to no group; searching for it could bring together
    // unrelated products that are blank as well.
    if (prSimilar.trimmed().isEmpty())
        return codigos;
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("SELECT PRODUTO, COD_PRODUTO, EMBALAGEM, DESCRICAO, PRECO, PROMOCAO, PR_SIMILAR, "
                          "NOME_IMAGEM, DESCRICAO2, APLICACAO, COD_ORIGINAL, ESTOQUE, "
                          "DESCONTO01,DESCONTO02,DESCONTO03,DESCONTO04,DESCONTO05, PAGINA_CATALOGO"),
           QStringLiteral("  FROM PRODUTOS"),
           QStringLiteral(
               " WHERE (PR_SIMILAR = :Similar) AND (PR_SIMILAR <> COD_PRODUTO) AND (LIBERADO = 'S')"),
           QStringLiteral(" ORDER BY DESCRICAO")});
    q.param(QStringLiteral("Similar"), prSimilar);
    q.abre();
    for (; !q.eof(); q.proximo())
        codigos << q.texto(QStringLiteral("COD_PRODUTO"));
    q.fecha();
    return codigos;
}

// Gives an empty string when the product does not exist.
QString nomeImagem(int produto)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("SELECT NOME_IMAGEM"), QStringLiteral("  FROM PRODUTOS"),
           QStringLiteral(" WHERE Produto = :Produto")});
    q.param(QStringLiteral("Produto"), produto);
    q.abre();
    const QString nome = q.eof() ? QString() : q.texto(QStringLiteral("NOME_IMAGEM"));
    q.fecha();
    return nome;
}

} // namespace ItensPedido

// ------------------------------------------------------------------ the grid

const ModeloItens::DefColuna ModeloItens::kColunas[NColunas] = {
    {"PRODUTOGRID", "Produto", 320},
    {"PRECO_LIQUIDO", "Preço", 80},
    {"TABELA", "Tabela", 45},
    {"QTDE", "Qtde.", 60},
    {"Total", "Total", 90},
    {"PromocaoGrid", "Promoção", 65},
    {"PESO", "Peso", 70},
    {"PesoGrid", "Peso Total", 80},
};

ModeloItens::ModeloItens(QObject *pai)
    : QAbstractTableModel(pai)
{
}

// A table has no child rows, so a valid parent gets 0, as Qt expects of table models.
int ModeloItens::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_itens.size());
}

int ModeloItens::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : NColunas;
}

QVariant ModeloItens::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= NColunas)
        return {};
    if (papel == Qt::DisplayRole)
        return QString::fromUtf8(kColunas[secao].titulo);
    // The column width travels as the section's size hint, so titles and widths come from the same
    // kColunas entry. The entries must stay in the order of the column constants.
    if (papel == Qt::SizeHintRole)
        return QSize(kColunas[secao].largura, 20);
    return {};
}

// Compares the line's price and table with the product's current prices; the order status also
// takes part, which is why defineStatus repaints. The row must exist, since it is read without a
// check.
bool ModeloItens::divergente(int linha) const
{
    const LinhaPedido &i = m_itens.at(linha);
    return CalculoPedido::PrecoDivergente(m_status, i.prPreco, i.prPromocao, i.preco, i.tabela);
}

QVariant ModeloItens::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= m_itens.size())
        return {};
    const LinhaPedido &i = m_itens.at(indice.row());
    const int coluna = indice.column();
    // The colour for a divergent price wins over the alternating row colours, so it shows on even
    // and odd rows alike.
    if (papel == Qt::BackgroundRole) {
        if (divergente(indice.row()))
            return corWindows(8421631);
        return indice.row() % 2 == 0 ? corWindows(14606046) : Globais::instancia().xCorCampo;
    }
    // The promotion column shows only a check box; its display text falls to the default case
    // below and stays empty.
    if (papel == Qt::CheckStateRole && coluna == Promocao)
        return i.promocao == QLatin1String("T") ? Qt::Checked : Qt::Unchecked;
    if (papel == Qt::TextAlignmentRole && coluna != Produto && coluna != Tabela)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole)
        return {};
    const QLocale br = brasil();
    switch (coluna) {
    case Produto:
        return i.produtoGrid();
    case Preco:
        return QStringLiteral("R$ ") + Dinheiro::texto(Dinheiro::centavos(i.precoLiquido));
    case Tabela:
        return i.tabela;
    case Qtde:
        return Dinheiro::textoInteiro(qint64(i.qtde));
    case Total:
        // Uses the same cents as the running total, so the lines shown add up to the order's
        // total.
        return QStringLiteral("R$ ") + Dinheiro::texto(i.totalCentavos());
    case Peso:
        return br.toString(i.peso, 'f', 3);
    case PesoTotal:
        return br.toString(i.peso * i.qtde, 'f', 3);
    default:
        return {};
    }
}

// Adds a line to the totals with sinal 1 and takes it out with -1. A net price of 2.50, quantity 4
// and unit weight 0.5 move them by 1000 cents, 4 and 2. A line must be taken out with the values
// it was added with, or the totals drift.
void ModeloItens::soma(const LinhaPedido &item, int sinal)
{
    m_total += sinal * item.totalCentavos();
    m_qtde += sinal * item.qtde;
    m_peso += sinal * item.qtde * item.peso;
}

// Replaces all rows and counts the totals from zero. This happens before endResetModel, so whoever
// reacts to the reset already reads the new totals.
void ModeloItens::carrega(const QList<LinhaPedido> &itens)
{
    beginResetModel();
    m_itens = itens;
    m_total = 0;
    m_qtde = 0;
    m_peso = 0;
    for (const LinhaPedido &i : m_itens)
        soma(i, 1);
    endResetModel();
}

void ModeloItens::acrescenta(const LinhaPedido &item)
{
    const int n = int(m_itens.size());
    beginInsertRows({}, n, n);
    m_itens.append(item);
    // Counted before endInsertRows, so a slot reacting to the new row finds the totals up to date.
    soma(item, 1);
    endInsertRows();
}

void ModeloItens::remove(int linha)
{
    // A row outside the list, such as -1 for no selection, is ignored.
    if (linha < 0 || linha >= m_itens.size())
        return;
    beginRemoveRows({}, linha, linha);
    // Must come before removeAt, while the line can still be read.
    soma(m_itens.at(linha), -1);
    m_itens.removeAt(linha);
    endRemoveRows();
    // Alternating colours follow the row number.
    if (!m_itens.isEmpty())
        emit dataChanged(index(linha, 0), index(int(m_itens.size()) - 1, NColunas - 1));
}

// Exchanges one line in place: the old values leave the totals before they are overwritten, then
// the new ones go in. The row keeps its position, so only that row is repainted.
void ModeloItens::substitui(int linha, const LinhaPedido &item)
{
    if (linha < 0 || linha >= m_itens.size())
        return;
    soma(m_itens.at(linha), -1);
    m_itens[linha] = item;
    soma(item, 1);
    emit dataChanged(index(linha, 0), index(linha, NColunas - 1));
}

// First row holding the product, or -1. If the order has the product more than once, the later
// rows are not reported.
int ModeloItens::linhaDoProduto(int produto) const
{
    for (int i = 0; i < m_itens.size(); ++i)
        if (m_itens.at(i).produto == produto)
            return i;
    return -1;
}

// Searches by the item's stored key, which tells apart two rows of the same product; -1 when the
// item is not in the grid.
int ModeloItens::linhaDoItem(qint64 pedidoItem) const
{
    for (int i = 0; i < m_itens.size(); ++i)
        if (m_itens.at(i).pedidoItem == pedidoItem)
            return i;
    return -1;
}

// The status influences the divergence colour of every row, so a real change repaints the whole
// grid; setting the same status again does nothing.
void ModeloItens::defineStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (!m_itens.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_itens.size()) - 1, NColunas - 1));
}
