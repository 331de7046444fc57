/*
 * Saves an order's header and its payment terms as one unit of work. The order row must already
 * exist, since even a new order is written with an UPDATE; the payment row is inserted or updated
 * as needed. An optional hook stores the items first, then header and payment follow, and the
 * confirmation comes only after all of them. A failure is reported by an exception, which skips
 * that confirmation. Both statements are assembled from optional pieces, so the conditions that
 * add columns must match those that bind their parameters.
 */
#include "orders/GravaPedido.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/RegrasDistribuidor.h"

#include <QTime>

namespace {

QDateTime meiaNoite(const QDate &data)
{
    // An invalid date becomes a null QDateTime rather than some default day.
    return data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
}

} // namespace

QStringList sqlPagamentoDoPedido()
{
    // The LEFT JOIN keeps the payment row when its type has no match in TIPOS_PGTO; DESCRICAO is
    // then NULL.
    return {QStringLiteral("SELECT p.*, tp.DESCRICAO"), QStringLiteral("  FROM PAGAMENTOS p"),
            QStringLiteral("  LEFT JOIN TIPOS_PGTO tp"), QStringLiteral("    ON p.TIPO_PGTO = tp.TIPO_PGTO"),
            QStringLiteral(" WHERE p.PEDIDO = :PEDIDO")};
}

// The distributor's rules decide once, at construction, whether the second series of terms
// (PRAZOOS1 to PRAZOOS20) is written.
GravaPedido::GravaPedido(QString conexao, const QString &empresaNome)
    : m_conexao(std::move(conexao))
    , m_segundaTrilha(RegrasDistribuidor::de(empresaNome, QString()).prazosSegundaTrilha)
{
}

void GravaPedido::grava(const CabecalhoPedido &cabecalho, const PagamentoPedido &pagamento,
                        const QDateTime &agora) const
{
    // Checked before the transaction and the hook, so an order without an internal code leaves
    // nothing half written.
    if (cabecalho.pedido <= 0)
        throw ErroSistema(QStringLiteral("Pedido sem código interno."));
    Banco::TransacaoSeNenhuma transacao(m_conexao);
    // The hook runs inside the transaction, so items are confirmed together with the header and
    // payment.
    if (m_gravaItens)
        m_gravaItens();
    gravaCabecalho(cabecalho, agora);
    gravaPagamento(cabecalho.pedido, pagamento);
    // Reached only when no step threw; an order row that is missing therefore also prevents the
    // items and payment from being confirmed here.
    transacao.confirma();
}

void GravaPedido::gravaCabecalho(const CabecalhoPedido &c, const QDateTime &agora) const
{
    Banco::Consulta q(m_conexao);
    // Each fragment here ends in a comma because the new or changed branch below always adds the
    // last assignments, which have none. A column added after those would break the SQL.
    QStringList linhas = {
        QStringLiteral("UPDATE PEDIDOS SET COD_PEDIDO = :COD_PEDIDO,"),
        QStringLiteral(" CLIENTE = :Cliente,"),
        QStringLiteral(" CONDICAO_PGTO = :Condicao_Pgto,"),
        QStringLiteral(" Cotacao = :Cotacao,"),
        QStringLiteral(" OBS = :Obs,"),
        QStringLiteral(" EMISSAO = :Emissao,"),
        QStringLiteral(" REPRESENTANTE = :Representante,"),
        QStringLiteral(" TRANSPORTADORA = :Transportadora,"),
        QStringLiteral(" CEP = :CEP,"),
        QStringLiteral(" V_PRODUTOS = :V_Produtos,"),
        QStringLiteral(" AVISTA = :AVista,"),
        QStringLiteral(" CONPAG = :CONPAG,"),
        QStringLiteral(" DESCONTO_AVISTA = :Desconto_AVista,"),
        QStringLiteral(" RETIRA = :Retira,"),
        QStringLiteral(" PICADO = :Picado,"),
        QStringLiteral(" COMPLEMENTO = :Complemento,"),
        QStringLiteral(" EMAIL = :Email,"),
        QStringLiteral(" NOME_COMPUTADOR = :NOME_COMPUTADOR,"),
        QStringLiteral(" TIPO_FRETE = :Tipo_Frete,"),
        QStringLiteral(" CN = :CN,"),
    };
    // For an existing customer the CN_ columns stay out of the statement, so whatever they hold is
    // left untouched.
    if (c.clienteNovo) {
        linhas << QStringLiteral(" CN_RAZAO = :CN_Razao, CN_ENDERECO = :CN_Endereco, CN_BAIRRO = :CN_Bairro,")
               << QStringLiteral(" CN_CEP = :CN_Cep, CN_NUMERO = :CN_Numero, CN_FIS_JUR = :CN_Fis_Jur,")
               << QStringLiteral(" CN_CNPJ = :CN_Cnpj, CN_CPF = :CN_Cpf, CN_RG = :CN_Rg,")
               << QStringLiteral(
                      " CN_INSC_ESTADUAL = :CN_Insc_Estadual, CN_FONE1 = :CN_Fone1, CN_FAX = :CN_Fax,")
               << QStringLiteral(" CN_CIDADE = :CN_Cidade, CN_UF = :CN_Uf, CN_EMAIL = :CN_Email,")
               << QStringLiteral(" CN_HOME_PAGE = :CN_Home_Page,");
    }
    // Creation fields and the "Digitado" status are written only for a new order; saving a changed
    // one leaves them alone and records who altered it and when.
    if (c.novo) {
        linhas << QStringLiteral(" LIBERADO = :Liberado,")
               << QStringLiteral(" TIPO_PEDIDO = :Tipo_Pedido, STATUS = :Status, CADASTRO = :CADASTRO, "
                                 "USUARIO_INC = :USUARIO_INC, USUARIO_LIB = :USUARIO_LIB");
    } else {
        linhas << QStringLiteral(" ALTERACAO = :ALTERACAO, USUARIO_ALT = :USUARIO_ALT");
    }
    linhas << QStringLiteral(" WHERE PEDIDO = :Pedido");
    q.sql(linhas);

    // A blank carrier code overrides the carrier's internal number: 1 is stored even if
    // c.transportadora still holds another value.
    const bool semTransportadora = c.codTransportadora.trimmed().isEmpty();
    q.param(QStringLiteral("COD_PEDIDO"), c.codPedido);
    q.param(QStringLiteral("Cliente"), c.cliente);
    q.param(QStringLiteral("Condicao_Pgto"), c.condicaoPgto);
    q.param(QStringLiteral("Cotacao"), c.cotacao);
    q.param(QStringLiteral("Obs"), c.obs);
    q.param(QStringLiteral("Emissao"), meiaNoite(c.emissao));
    q.param(QStringLiteral("Representante"), c.representante);
    q.param(QStringLiteral("Transportadora"), semTransportadora ? 1 : c.transportadora);
    q.param(QStringLiteral("CEP"), c.codFaturamento);
    // An order without items stores 0, whatever total the header still carries.
    q.param(QStringLiteral("V_Produtos"), c.itens != 0 ? c.totalProdutos : 0.0);
    q.param(QStringLiteral("AVista"), c.avista ? QStringLiteral("T") : QStringLiteral("F"));
    // "AV" needs both the cash flag and the cash term; a cash order with another term stores an
    // empty text.
    q.param(QStringLiteral("CONPAG"),
            c.avista && c.prazoAvista.trimmed() == QLatin1String("AV") ? QStringLiteral("AV") : QString(""));
    // A discount left in the header after the cash flag is cleared is not stored.
    q.param(QStringLiteral("Desconto_AVista"), c.avista ? c.descontoAvista : 0.0);
    q.param(QStringLiteral("Retira"), c.retira);
    q.param(QStringLiteral("Picado"), c.picado);
    q.param(QStringLiteral("Complemento"), c.complemento);
    q.param(QStringLiteral("Email"), c.email);
    q.param(QStringLiteral("NOME_COMPUTADOR"), c.nomeComputador);
    q.param(QStringLiteral("Tipo_Frete"), c.tipoFrete);
    q.param(QStringLiteral("CN"), c.clienteNovo ? QStringLiteral("T") : QStringLiteral("F"));
    // Same condition as the CN_ columns above; the parameters exist in the SQL only then.
    if (c.clienteNovo) {
        const ClienteNovoPedido &n = c.cn;
        q.param(QStringLiteral("CN_Razao"), n.razao);
        q.param(QStringLiteral("CN_Endereco"), n.endereco);
        q.param(QStringLiteral("CN_Bairro"), n.bairro);
        q.param(QStringLiteral("CN_Cep"), n.cep);
        q.param(QStringLiteral("CN_Numero"), n.numero);
        // Only the first character is kept, so "Juridica" is stored as "J".
        q.param(QStringLiteral("CN_Fis_Jur"), n.fisJur.left(1));
        q.param(QStringLiteral("CN_Cnpj"), n.cnpj);
        q.param(QStringLiteral("CN_Cpf"), n.cpf);
        q.param(QStringLiteral("CN_Rg"), n.rg);
        q.param(QStringLiteral("CN_Insc_Estadual"), n.inscEstadual);
        q.param(QStringLiteral("CN_Fone1"), n.fone1);
        q.param(QStringLiteral("CN_Fax"), n.fax);
        q.param(QStringLiteral("CN_Cidade"), n.cidade);
        q.param(QStringLiteral("CN_Uf"), n.uf);
        q.param(QStringLiteral("CN_Email"), n.email);
        q.param(QStringLiteral("CN_Home_Page"), n.homePage);
    }
    if (c.novo) {
        // Release keeps only the day while CADASTRO keeps the time: saving at 14:30 gives LIBERADO
        // 00:00 of that day. Both come from the same agora, so they cannot fall on different days.
        q.param(QStringLiteral("Liberado"), meiaNoite(agora.date()));
        q.param(QStringLiteral("Tipo_Pedido"), QStringLiteral("V"));
        q.param(QStringLiteral("Status"), QStringLiteral("Digitado"));
        q.param(QStringLiteral("CADASTRO"), agora);
        q.param(QStringLiteral("USUARIO_INC"), c.usuario);
        q.param(QStringLiteral("USUARIO_LIB"), c.usuario);
    } else {
        q.param(QStringLiteral("ALTERACAO"), agora);
        q.param(QStringLiteral("USUARIO_ALT"), c.usuario);
    }
    q.param(QStringLiteral("Pedido"), c.pedido);
    q.executa();
    // An UPDATE that matches no row is not an SQL error, so the missing order has to be detected
    // here.
    if (q.linhasAfetadas() == 0)
        throw ErroSistema(QStringLiteral("Pedido não encontrado."));
}

void GravaPedido::gravaPagamento(qint64 pedido, const PagamentoPedido &p) const
{
    // The result decides between INSERT and UPDATE below; it is read and closed before the writing
    // query starts.
    Banco::Consulta existe(m_conexao);
    existe.sql({QStringLiteral("SELECT PEDIDO FROM PAGAMENTOS WHERE PEDIDO = :Pedido")});
    existe.param(QStringLiteral("Pedido"), pedido);
    existe.abre();
    const bool temLinha = !existe.eof();
    existe.fecha();

    // One list of names builds either statement, so both write the same term columns. Without the
    // second series the PRAZOOS columns are not named, and an UPDATE leaves them as they are.
    QStringList colunas;
    for (int n = 1; n <= 20; ++n)
        colunas << QStringLiteral("PRAZO%1").arg(n);
    if (m_segundaTrilha)
        for (int n = 1; n <= 20; ++n)
            colunas << QStringLiteral("PRAZOOS%1").arg(n);

    Banco::Consulta q(m_conexao);
    // Any order without a payment row gets one, so terms typed into a changed
    // order that came without it are not dropped by an UPDATE of nothing.
    if (!temLinha) {
        QString nomes = QStringLiteral("(");
        QString valores = QStringLiteral("VALUES(");
        // Builds "(PRAZO1,PRAZO2," and "VALUES(:PRAZO1,:PRAZO2," side by side. The trailing commas
        // are needed, as the fixed columns follow, and both lists must keep the same order.
        for (const QString &c : colunas) {
            nomes += c + QLatin1Char(',');
            valores += QLatin1Char(':') + c + QLatin1Char(',');
        }
        q.sql({QStringLiteral("INSERT INTO PAGAMENTOS"),
               nomes + QStringLiteral(" SAIDA, ENTRADA, PEDIDO, TIPO_PGTO, N_PARCELAS, N_PARCELASOS)"),
               valores +
                   QStringLiteral(" :SAIDA, :ENTRADA, :PEDIDO, :TIPO_PGTO, :N_PARCELAS, :N_PARCELASOS)")});
        // Set only on insertion; the UPDATE does not name SAIDA or ENTRADA, so existing amounts
        // survive a save.
        q.param(QStringLiteral("SAIDA"), 0.0);
        q.param(QStringLiteral("ENTRADA"), 0.0);
    } else {
        QString atribuicoes = QStringLiteral("UPDATE PAGAMENTOS SET ");
        for (const QString &c : colunas)
            atribuicoes += c + QStringLiteral(" = :") + c + QLatin1Char(',');
        // PEDIDO appears in both SET and WHERE with the same value, so the row's key does not
        // change.
        q.sql({atribuicoes + QStringLiteral(" PEDIDO = :PEDIDO, TIPO_PGTO = :TIPO_PGTO, N_PARCELAS = "
                                            ":N_PARCELAS, N_PARCELASOS = :N_PARCELASOS"),
               QStringLiteral("WHERE PEDIDO = :PEDIDO")});
    }
    // Columns count from 1 and the arrays from 0: PRAZO1 takes prazos[0] and PRAZO20 takes
    // prazos[19].
    for (int n = 1; n <= 20; ++n)
        q.param(QStringLiteral("PRAZO%1").arg(n), p.prazos[size_t(n - 1)]);
    if (m_segundaTrilha)
        for (int n = 1; n <= 20; ++n)
            q.param(QStringLiteral("PRAZOOS%1").arg(n), p.prazosOS[size_t(n - 1)]);
    q.param(QStringLiteral("PEDIDO"), pedido);
    q.param(QStringLiteral("TIPO_PGTO"), p.tipoPgto);
    q.param(QStringLiteral("N_PARCELAS"), p.nParcelas);
    // Written even when the second series is not, because both statements always name
    // N_PARCELASOS.
    q.param(QStringLiteral("N_PARCELASOS"), p.nParcelasOS);
    q.executa();
}
