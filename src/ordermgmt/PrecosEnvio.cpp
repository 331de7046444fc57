#include "ordermgmt/PrecosEnvio.h"

#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"

#include <algorithm>

namespace PrecosEnvio {

namespace {

// Codes per server statement; a short last batch repeats its last code, so
// one prepared statement serves every batch.
constexpr int kLote = 50;

QStringList codigosDoPedido(qint64 pedido)
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT DISTINCT p.COD_PRODUTO"), QStringLiteral("  FROM PRODUTOS p"),
            QStringLiteral(" INNER JOIN PEDIDOS_ITENS pi"), QStringLiteral("    ON p.Produto = pi.Produto"),
            QStringLiteral(" WHERE PEDIDO = :Pedido")});
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.abre();
    QStringList codigos;
    for (; !qr.eof(); qr.proximo())
        codigos.append(qr.texto(QStringLiteral("COD_PRODUTO")));
    qr.fecha();
    return codigos;
}

struct Preco {
    QString codigo;
    double preco = 0;
    double promocao = 0;
};

QList<Preco> precosServidor(const QStringList &codigos)
{
    QStringList marcas;
    for (int i = 0; i < kLote; ++i)
        marcas.append(QStringLiteral(":C%1").arg(i));
    Banco::Consulta qr(Banco::kConexaoServidor);
    qr.sql({QStringLiteral("SELECT PR_CODPRO, PR_PRECO, PR_PRECO3"), QStringLiteral("  FROM CADPRO"),
            QStringLiteral(" WHERE PR_CODPRO IN (%1)").arg(marcas.join(QStringLiteral(", ")))});
    QList<Preco> precos;
    for (qsizetype inicio = 0; inicio < codigos.size(); inicio += kLote) {
        for (int i = 0; i < kLote; ++i)
            qr.param(QStringLiteral("C%1").arg(i), codigos.at(std::min(inicio + i, codigos.size() - 1)));
        qr.abre();
        // Negative prices on the server mean "no price", as in the catalogue copy.
        for (; !qr.eof(); qr.proximo())
            precos.append({qr.texto(QStringLiteral("PR_CODPRO")),
                           std::max(0.0, qr.numero(QStringLiteral("PR_PRECO"))),
                           std::max(0.0, qr.numero(QStringLiteral("PR_PRECO3")))});
        qr.fecha();
    }
    return precos;
}

} // namespace

void atualiza(qint64 pedido)
{
    const QStringList codigos = codigosDoPedido(pedido);
    if (codigos.isEmpty())
        return;
    const QList<Preco> precos = precosServidor(codigos);
    if (precos.isEmpty())
        return;
    Banco::Transacao &transacao = *Globais::instancia().xTransacaoLocal;
    const bool minha = !transacao.ativa();
    transacao.inicia();
    try {
        Banco::Comando atualiza(Banco::kConexaoLocal,
                                QStringLiteral("UPDATE PRODUTOS SET PRECO = ?, PROMOCAO = ?\n"
                                               " WHERE COD_PRODUTO = ?"));
        for (const Preco &p : precos) {
            atualiza.liga(0, p.preco);
            atualiza.liga(1, p.promocao);
            atualiza.liga(2, p.codigo);
            atualiza.executa();
        }
        if (minha)
            transacao.confirma();
    } catch (...) {
        if (minha)
            transacao.desfaz();
        throw;
    }
}

bool verifica(qint64 pedido, SaidaSincronizacao &saida)
{
    QList<Mensagens::Registro> mensagens;
    bool ok = false;
    {
        Mensagens::Gravador gravador;
        ok = VerificaPrecosPedido(static_cast<int>(pedido));
        mensagens = gravador.registros();
    }
    for (const Mensagens::Registro &m : mensagens)
        saida.mensagem(m.tipo, m.texto);
    return ok;
}

} // namespace PrecosEnvio
