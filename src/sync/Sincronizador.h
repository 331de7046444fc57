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
// every failure, guarded or not, rolls back both transactions and reports the
// step's message (then the support line) or the error's own text. Everything
// the user should see goes to the output object.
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
    // The customer's server record as the first registration finds it by
    // user name and password.
    struct CadastroCliente {
        int codigo = 0;
        QString usuarioAcesso;
        QString nome;
        QString senha; // enciphered, as the server keeps it
        QString mensagemVendas;
        int representante = 0;
        QString nomeRepresentante;
        QString emailRepresentante;
        QString codFat;
        QString descMax;
        bool apagar = false;
        // The server's order numbers, as text.
        QString pedidoServidor;
        QString itemServidor;
    };

    template <typename F>
    Resultado protegido(F &&corpo);
    void iniciaTransacoes();

    // Steps of the first registration, in the order it runs them.
    bool acessoPermitido(const QString &usuario, const QString &senha);
    CadastroCliente autenticaCliente(const QString &usuario, const QString &senha);
    void publicaCliente(const CadastroCliente &cliente);
    void atualizaNumerosPedido(const CadastroCliente &cliente);
    void apagaNoRegistro();
    void gravaClienteNosParametros();
    void leEmpresa();
    void copiaCatalogoInicial();
    void registraInstalacao();
    void gravaDiasAtraso();
    void registraUsuario();
    void registraCliente();
    void registraRepresentante();
    void esqueceFotos();

    // Steps of the base download and the price refresh.
    void inicioComum(Fluxo fluxo);
    void finaliza();

    ContextoSincronizacao m_ctx;
};
