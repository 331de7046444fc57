/*
 * Gathers what the printed form of one document needs: a header, its payment terms as text, and
 * its items. The loader runs three queries in turn on the local connection, each bound to the same
 * document key, and stops with no result when the header query finds nothing. The header query
 * brings the joined names, the payment query feeds the instalment lines, and the item query fills
 * the list. Small helpers beside it word the document type and the instalments and turn an item's
 * value into whole cents.
 */
#include "ordermgmt/DadosPedido.h"

#include "common/Banco.h"
#include "platform/report/MolduraRelatorio.h"

#include <cmath>

namespace DadosPedidos {

// The complement flag is tested first, so a document with both flags set to "T" is named
// "Complemento". Any value other than "T" counts as not set.
QString tipoDocumento(const QString &complemento, const QString &cotacao)
{
    if (complemento == QLatin1String("T"))
        return QStringLiteral("Complemento");
    if (cotacao == QLatin1String("T"))
        return QStringLiteral("Cotação");
    return QStringLiteral("Pedido");
}

// A quantity of 3 with terms 30, 60 and 90 gives "3 Parcelas - 30 / 60 / 90"; a quantity of 1 with
// 30 gives "1 Parcela - 30". Null, zero and negative quantities share the fixed "0 Parcela -"
// text.
QString linhaParcelas(const QVariant &quantidade, const QVector<QVariant> &prazos)
{
    const qint64 n = quantidade.isNull() ? 0 : Banco::comoInteiroLongo(quantidade);
    if (n <= 0)
        return QStringLiteral("0 Parcela -");
    QStringList dias;
    // The smallest of the three limits keeps the index inside the list. The text still opens with
    // the full quantity, even when fewer terms are listed.
    const qint64 listados = std::min<qint64>({n, kMaximoPrazos, prazos.size()});
    for (qint64 i = 0; i < listados; ++i)
        dias.append(QString::number(Banco::comoInteiroLongo(prazos.at(i))));
    return QString::number(n) + QStringLiteral(" Parcela") + (n >= 2 ? QStringLiteral("s") : QString()) +
           QStringLiteral(" - ") + dias.join(QStringLiteral(" / "));
}

// The product is rounded to two decimals before it becomes cents: 3 at 2.35 gives 7.05, then 705.
// The final llround matters because 7.05 has no exact binary form, and cutting off the fraction
// after the multiplication could lose a cent. Whole cents can be added up without drift.
qint64 centavosItem(double qtde, double preco)
{
    return std::llround(Relatorios::arredonda(qtde * preco, 2) * 100.0);
}

// The LEFT JOINs keep the document when a linked record is absent. The join to Vendas can return
// several rows for one document if it has several sales; the loader reads only the first.
QStringList sqlCabecalho()
{
    return {
        QStringLiteral("SELECT p.*, ven.Cod_Venda, ven.Faturado, c.Fone1,"),
        QStringLiteral("       c.Cidade || ' - ' || c.UF as CidadeCli, c.Fax,"),
        QStringLiteral("       c.Cod_Cliente, c.Razao as RazaoCliente, c.CNPJ,"),
        QStringLiteral("       c.Cod_Cliente || ' - ' || c.Razao as ClienteGrid,"),
        QStringLiteral("       r.Cod_Representante || ' - ' || r.Razao as RepresentanteGrid,"),
        QStringLiteral("       t.Cod_Transportadora || ' - ' || t.Razao as TransportadoraGrid,"),
        QStringLiteral("       cp.Cod_Condicao_Pgto, cp.Descricao as DescCondicaoPgto,"),
        QStringLiteral("       cp.Cod_Condicao_Pgto || ' - ' || cp.Descricao as CondicaoPgtoGrid,"),
        QStringLiteral(
            "       ue.Usuario_Acesso as UsuarioAcessoEmail, ul.Usuario_Acesso as UsuarioAcessoLib,"),
        QStringLiteral(
            "       uc.Usuario_Acesso as UsuarioAcessoCan, ui.Usuario_Acesso as UsuarioAcessoInc,"),
        QStringLiteral("       ua.Usuario_Acesso as UsuarioAcessoAlt"),
        QStringLiteral("  FROM PEDIDOS p"),
        QStringLiteral("  LEFT JOIN Vendas ven ON p.Pedido = ven.Pedido"),
        QStringLiteral("  LEFT JOIN Clientes c ON p.Cliente = c.Cliente"),
        QStringLiteral("  LEFT JOIN Representantes r ON p.Representante = r.Representante"),
        QStringLiteral("  LEFT JOIN Transportadoras t ON p.Transportadora = t.Transportadora"),
        QStringLiteral("  LEFT JOIN Condicoes_Pgto cp ON p.Condicao_Pgto = cp.Condicao_Pgto"),
        QStringLiteral("  LEFT JOIN USUARIOS ue ON p.Usuario_Email = ue.Usuario"),
        QStringLiteral("  LEFT JOIN USUARIOS ul ON p.Usuario_Lib = ul.Usuario"),
        QStringLiteral("  LEFT JOIN USUARIOS uc ON p.Usuario_Can = uc.Usuario"),
        QStringLiteral("  LEFT JOIN USUARIOS ui ON p.Usuario_Inc = ui.Usuario"),
        QStringLiteral("  LEFT JOIN USUARIOS ua ON p.Usuario_Alt = ua.Usuario"),
        QStringLiteral("WHERE p.Pedido = :Pedido"),
    };
}

// An item whose product is no longer found still comes back, with null product text and weight, so
// it is not dropped from the document.
QStringList sqlItens()
{
    return {
        QStringLiteral("SELECT pedi.*, pro.Cod_Produto, pro.Descricao as DescProduto,"),
        QStringLiteral("       pro.Cod_Produto || ' - ' || pro.Descricao as ProdutoGrid, pro.PESO"),
        QStringLiteral("  FROM PEDIDOS_ITENS pedi"),
        QStringLiteral("  LEFT JOIN Produtos pro ON pedi.Produto = pro.Produto"),
        QStringLiteral(" WHERE pedi.Pedido = :Pedido"),
        // Items in the order they were typed.
        QStringLiteral(" ORDER BY pedi.Pedido_Item"),
    };
}

QStringList sqlPagamentos()
{
    return {QStringLiteral("SELECT * FROM PAGAMENTOS"), QStringLiteral("  WHERE PEDIDO = :PEDIDO")};
}

namespace {

// One payment row carries two separate sets, a quantity with its terms and the same again in the
// "OS" columns, and each becomes its own header line.
void leParcelas(int pedido, CabecalhoImpressao &c)
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql(sqlPagamentos());
    qr.param(QStringLiteral("PEDIDO"), qint64(pedido));
    qr.abre();
    // These stay null and empty when the document has no payment row, which makes both lines read
    // "0 Parcela -".
    QVariant n, nOs;
    QVector<QVariant> prazos, prazosOs;
    if (!qr.eof()) {
        n = qr.campo(QStringLiteral("N_PARCELAS"));
        nOs = qr.campo(QStringLiteral("N_PARCELASOS"));
        // The columns are numbered from 1 and the lists from 0, so PRAZO1 lands at index 0, where
        // linhaParcelas expects the first term.
        for (int i = 1; i <= kMaximoPrazos; ++i) {
            prazos.append(qr.campo(QStringLiteral("PRAZO%1").arg(i)));
            prazosOs.append(qr.campo(QStringLiteral("PRAZOOS%1").arg(i)));
        }
    }
    qr.fecha();
    c.parcelas = linhaParcelas(n, prazos);
    c.parcelasOs = linhaParcelas(nOs, prazosOs);
}

} // namespace

// Returns nullopt only when the header is not found; a document without items still gives a
// result, with an empty item list.
std::optional<DadosPedido> le(int pedido)
{
    DadosPedido dados;
    // A reference into the result, so what is written through it, here and in leParcelas, is
    // already in place when the result is returned.
    CabecalhoImpressao &c = dados.cabecalho;
    {
        Banco::Consulta qr(Banco::kConexaoLocal);
        qr.sql(sqlCabecalho());
        qr.param(QStringLiteral("Pedido"), qint64(pedido));
        qr.abre();
        if (qr.eof())
            return std::nullopt;
        c.pedido = qr.inteiro(QStringLiteral("PEDIDO"));
        c.codigo = qr.texto(QStringLiteral("COD_PEDIDO"));
        c.tipo = tipoDocumento(qr.texto(QStringLiteral("COMPLEMENTO")), qr.texto(QStringLiteral("COTACAO")));
        // With this flag at "T" the customer's details come from the document's own CN_ columns
        // instead of the joined customer row. The name then has no code in front, and the city and
        // state are put together here because the SQL does so only for the joined customer.
        if (qr.texto(QStringLiteral("CN")) == QLatin1String("T")) {
            c.cliente = qr.texto(QStringLiteral("CN_RAZAO"));
            c.fone = qr.texto(QStringLiteral("CN_FONE1"));
            c.fax = qr.texto(QStringLiteral("CN_FAX"));
            c.cidade = qr.texto(QStringLiteral("CN_CIDADE")) + QStringLiteral(" - ") +
                       qr.texto(QStringLiteral("CN_UF"));
            c.cnpj = qr.texto(QStringLiteral("CN_CNPJ"));
        } else {
            c.cliente = qr.texto(QStringLiteral("CLIENTEGRID"));
            c.fone = qr.texto(QStringLiteral("FONE1"));
            c.fax = qr.texto(QStringLiteral("FAX"));
            c.cidade = qr.texto(QStringLiteral("CIDADECLI"));
            c.cnpj = qr.texto(QStringLiteral("CNPJ"));
        }
        // These fields are read the same way in both cases. The postcode comes from the PEDIDOS
        // row, since the statement selects no such column from the customer.
        c.cep = qr.texto(QStringLiteral("CEP"));
        c.frete = qr.texto(QStringLiteral("TIPO_FRETE"));
        c.observacao = qr.textoBlob(QStringLiteral("OBS"));
        qr.fecha();
    }
    leParcelas(pedido, c);

    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql(sqlItens());
    qr.param(QStringLiteral("Pedido"), qint64(pedido));
    qr.abre();
    // Positions are looked up once (300 items read field by field by name
    // cost more than the reading).
    const int produto = qr.coluna(QStringLiteral("PRODUTOGRID"));
    // The positions belong to this opened result, so they must be looked up after the query opens
    // and before the loop uses them.
    const int preco = qr.coluna(QStringLiteral("PRECO_LIQUIDO"));
    const int qtde = qr.coluna(QStringLiteral("QTDE"));
    const int peso = qr.coluna(QStringLiteral("PESO"));
    for (; !qr.eof(); qr.proximo()) {
        ItemPedido item;
        item.produto = Banco::comoTexto(qr.valor(produto));
        item.preco = Banco::comoNumero(qr.valor(preco));
        item.qtde = Banco::comoNumero(qr.valor(qtde));
        item.peso = Banco::comoNumero(qr.valor(peso));
        dados.itens.append(item);
    }
    qr.fecha();
    return dados;
}

} // namespace DadosPedidos
