#pragma once

#include "sync/Sincronizacao.h"

#include <functional>

// Steps of the base download only: the customer's overdue receivables (due
// date plus the grace days at or before the run's server time) and its billing
// orders of the last 30 days replace the local copies.
void copiaTitulosEmAberto(ContextoSincronizacao &ctx);
void copiaPedidosServidor(ContextoSincronizacao &ctx);

// The three synchronisation runs. Each one either commits everything in one
// local and one server transaction or leaves both databases as they were:
// every failure, guarded or not, rolls back both transactions and shows the
// step's message (then the support line) or the error's own text.
class Sincronizador {
public:
    enum class Resultado {
        Confirmado, // committed
        Encerrado,  // ended early by rule (version, wipe, unknown customer); nothing pending
        Falhou,     // a step failed; both transactions were rolled back
        Ocupado     // another run is under way
    };

    explicit Sincronizador(SaidaSincronizacao &saida);

    // First registration from the login: typed user name and password.
    Resultado registraInicial(const QString &usuario, const QString &senha);
    // Base download and price refresh, from the stored key and password.
    Resultado geraBase();
    Resultado atualizaPrecos();

    // Whether any run is under way in this process.
    static bool emExecucao();

    // Bytes received and size of the launcher package download, for a gauge.
    std::function<void(qint64, qint64)> progressoPacote;

    // The server time and newest product change the last run read.
    QDateTime dataServer() const { return m_ctx.dataServer; }
    QDateTime dataServerProdutos() const { return m_ctx.dataServerProdutos; }

private:
    template <typename F>
    Resultado protegido(F &&corpo);
    void inicioComum(Fluxo fluxo);
    void catalogoBase();
    void catalogoPrecos();
    void finaliza();

    ContextoSincronizacao m_ctx;
    bool m_apagar = false;
};
