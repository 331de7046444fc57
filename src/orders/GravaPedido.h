#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

// What the order header holds, as the form shows it.
struct ClienteNovoPedido {
    QString razao, endereco, numero, bairro, cep, fisJur, cnpj, cpf, rg, inscEstadual, fone1, fax, cidade, uf,
        email, homePage;
};

struct CabecalhoPedido {
    qint64 pedido = 0; // PEDIDOS.PEDIDO of the row being written
    bool novo = false; // a new order gets its type, status and creation stamps
    QString codPedido;
    int cliente = 0;
    int condicaoPgto = 0;
    int representante = 0;
    int transportadora = 0;    // the carrier's key
    QString codTransportadora; // the carrier code as shown; blank stores key 1
    QString cotacao, retira, picado, complemento;
    QString obs;
    QDate emissao;
    QString codFaturamento; // CEP
    double totalProdutos = 0;
    int itens = 0;
    bool avista = false;
    QString prazoAvista; // the cash term chosen ("AV", "030", ...)
    double descontoAvista = 0;
    QString email;
    QString nomeComputador;
    QString tipoFrete;
    bool clienteNovo = false;
    ClienteNovoPedido cn;
    int usuario = 0; // the logged-in customer's code
};

struct PagamentoPedido {
    int tipoPgto = 0;
    int nParcelas = 0;
    int nParcelasOS = 0;
    std::array<int, 20> prazos{};
    std::array<int, 20> prazosOS{};
};

// The order's payment row with its payment type's description (parameter
// :PEDIDO), as the order form reads it.
QStringList sqlPagamentoDoPedido();

// Writes an order's header row and its payment row in one local transaction:
// either both (and whatever the item step wrote) are stored, or nothing is.
class GravaPedido {
public:
    // empresaNome decides whether the second-track days are stored.
    GravaPedido(QString conexao, const QString &empresaNome);

    // Runs inside the transaction before the header, for the item grid's
    // pending changes.
    void defineGravaItens(std::function<void()> gravaItens) { m_gravaItens = std::move(gravaItens); }

    // Throws ErroSistema with the driver's text after rolling back. When the
    // connection already has a transaction open, the caller owns it.
    void grava(const CabecalhoPedido &cabecalho, const PagamentoPedido &pagamento,
               const QDateTime &agora = QDateTime::currentDateTime()) const;

private:
    void gravaCabecalho(const CabecalhoPedido &c, const QDateTime &agora) const;
    void gravaPagamento(qint64 pedido, const PagamentoPedido &p) const;

    QString m_conexao;
    bool m_segundaTrilha = false;
    std::function<void()> m_gravaItens;
};
