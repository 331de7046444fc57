#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// What the demo distributor database holds besides its fixed part.
struct OpcoesDemo {
    int produtos = 5000;
    quint32 semente = 20261215;
    // Key of the text cipher the installation uses; the customers' passwords
    // are stored under it. Required.
    QString chaveCifra;
    QString usuarioCliente = QStringLiteral("DEMO");
    QString senhaCliente = QStringLiteral("1234");
    QString nomeEmpresa = QStringLiteral("DUNAVEL");
    // The moment the data is built around: product changes, receivables and
    // orders lie before it, some receivables after. Invalid = now.
    QDateTime referencia;
    QString hostSmtp = QStringLiteral("127.0.0.1");
    QString senhaSmtp;
    QString emailVendas; // the distributor's mail account; empty: "vendas@" and the demo's domain
    // Told the table being filled and the rows written so far: every 10 000
    // rows of the large tables and once at the end of each table.
    std::function<void(const QString &tabela, int linhas)> progresso;
};

struct ResumoDemo {
    int produtos = 0;
    int codigosFornecedor = 0; // PROFOR rows
    int fornecedores = 0;
    int linhas = 0;
    int grupos = 0;
    int clientes = 0;
    qint64 milissegundos = 0;
};

// Fills the distributor's tables of a server database (schema already
// applied, tables empty) with a realistic auto-parts catalogue and one demo
// customer who can register an installation. The same options give the same
// data. Everything is written in one transaction; throws ErroSistema.
namespace DemoDistribuidor {

inline constexpr int kClienteDemo = 1042;
inline constexpr int kRepresentanteDemo = 12;
inline constexpr int kPedidoSrvDemo = 1000;
inline constexpr int kPedidoItemSrvDemo = 5000;

ResumoDemo gera(const QString &conexao, const OpcoesDemo &opcoes);

// Trade names of the suppliers shown on the distributor's brands board, in
// board order; the same names the products carry as their supplier.
QStringList marcasPrincipais();

} // namespace DemoDistribuidor
