/*
 * Gives the order tests a local database reduced to one customer and fills it on request. SetUp
 * runs before each test, empties the order tables and inserts customer 7, which orders then use by
 * default. The helpers build on one another: an order needs no other call, while items and
 * payments take the key that pedido returned. The free functions at the end turn page models and
 * PDF files into plain text for comparison.
 */
#include "ordermgmt/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QProcess>

void PedidoFixture::SetUp()
{
    AmbienteTeste::copiaArquivoLocal(m_pasta.caminho("QuillmarCli"));
    AmbienteTeste::preparaGlobais(m_pasta.caminho("QuillmarCli"), QString(), false);
    auto &g = Globais::instancia();
    // Stored with its trailing slash, whereas pasta() returns the path without one.
    g.xPastaSistema = m_pasta.caminho() + "/";
    g.xEmpresaNome = "ZELTA";
    g.xEmpresaRazao = "Distribuidora Zelta de Autopeças Ltda";
    g.xEmpresaEndereco = "Rua das Peças, 100";
    g.xEmpresaBairro = "Centro";
    g.xEmpresaCep = "13010-000";
    g.xEmpresaFone = "(19) 3232-0000";
    g.xEmpresaFax = "(19) 3232-0001";
    g.xEmpresaEmail = "vendas@zelta.com.br";
    g.xEmpresaSite = "www.zelta.com.br";
    g.xCorRelatorio = QColor(0xF0, 0xF0, 0xF0);
    g.configuracao.emailContatoPdf = "pdf@zelta.com.br";
    // Dependent rows go first: items and payments before orders, then products and customers.
    executa("DELETE FROM PEDIDOS_ITENS");
    executa("DELETE FROM PAGAMENTOS");
    executa("DELETE FROM PEDIDOS");
    executa("DELETE FROM PRODUTOS");
    executa("DELETE FROM CLIENTES");
    executa("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO, FONE1, FAX, CIDADE, UF, CNPJ) VALUES "
            "(7, '00007', 'AUTO PEÇAS MODELO LTDA', '(11) 4000-1000', '(11) 4000-1001', 'Santos', 'SP', "
            "'12.345.678/0001-90')");
}

void PedidoFixture::TearDown()
{
    // Runs while m_pasta still exists, since members are destroyed after TearDown.
    Globais::instancia().encerraConexoes();
}

void PedidoFixture::executa(const QString &sql, const QVariantMap &params) const
{
    AmbienteTeste::executaSql(Banco::kConexaoLocal, sql, params);
}

int PedidoFixture::produto(const QString &codigo, const QString &descricao, double peso)
{
    // Keys run 1, 2, 3 within a test and are not reset when a test deletes items, so products made
    // in a loop don't collide.
    const int chave = ++m_produtos;
    executa("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PESO) VALUES (:P, :C, :D, :W)",
            {{"P", chave}, {"C", codigo}, {"D", descricao}, {"W", peso}});
    return chave;
}

int PedidoFixture::pedido(const QVariantMap &colunas)
{
    // The same map builds the statement and supplies its values, so an override may also add a
    // column, such as OBS or an explicit PEDIDO.
    QVariantMap v = {{"COD_PEDIDO", QString("000123")},
                     {"CLIENTE", 7},
                     {"CN", QString("F")},
                     {"COTACAO", QString("F")},
                     {"COMPLEMENTO", QString("F")},
                     {"CEP", QString("11020")},
                     {"TIPO_FRETE", QString("CIF")},
                     {"STATUS", QString("Digitado")}};
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        v[it.key()] = it.value();
    return AmbienteTeste::valorSql(Banco::kConexaoLocal, AmbienteTeste::insercao("PEDIDOS", v, "PEDIDO"), v)
        .toInt();
}

void PedidoFixture::item(int pedido, int produto, double qtde, double preco)
{
    // :V fills both price columns, so the net price equals the price.
    executa(
        "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, PRECO_LIQUIDO) VALUES (:P, :R, :Q, :V, :V)",
        {{"P", pedido}, {"R", produto}, {"Q", qtde}, {"V", preco}});
}

void PedidoFixture::itens(int pedido, int produto, int n)
{
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    for (int i = 0; i < n; ++i)
        item(pedido, produto, 1, 1.0);
    t.confirma();
}

void PedidoFixture::pagamento(int pedido, const QVariantMap &colunas)
{
    QVariantMap v = colunas;
    // Set after the copy, so the argument wins over a PEDIDO in colunas.
    v["PEDIDO"] = pedido;
    executa(AmbienteTeste::insercao("PAGAMENTOS", v), v);
}

QStringList textos(const Relatorios::ModeloPaginas &paginas, const QString &nome)
{
    QStringList r;
    for (const Relatorios::PaginaModelo &p : paginas)
        for (const Relatorios::TextoNaPagina &t : p.textosDe(nome))
            r.append(t.texto);
    return r;
}

QStringList todosTextos(const Relatorios::ModeloPaginas &paginas)
{
    QStringList r;
    for (const Relatorios::PaginaModelo &p : paginas)
        for (const Relatorios::TextoNaPagina &t : p.textos)
            r.append(t.texto);
    return r;
}

QString saidaDe(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // A program that can't start also ends here. The error comes back as text, so the caller's
    // comparison fails and shows it.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 falhou: %2>").arg(programa, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString textoPdf(const QString &arquivo)
{
    // The final "-" sends the text to standard output, which saidaDe reads; -layout keeps a
    // printed row on one line.
    return saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
}
