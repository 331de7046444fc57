#pragma once

#include "sync/Sincronizacao.h"

#include <QStringList>

#include <functional>

namespace Banco {
class Consulta;
}

// The catalogue copy steps shared by the first registration, the base
// download and the price refresh. Every step runs inside the transactions the
// flow opened; a guarded statement that fails throws FalhaGuardada with the
// step's message, any other failure throws ErroSistema.
class PassosCatalogo {
public:
    explicit PassosCatalogo(ContextoSincronizacao &contexto);

    void grupos();
    // Login: every released product; base download: changed products, every
    // column; price refresh: changed products, prices and discounts.
    void produtos();
    void codigosFornecedor();
    void descontosAvista();
    void prazos();
    void descontosCliente();
    // Only for a distributor with per-line discounts (the caller checks
    // RegrasDistribuidor::descontosPorLinha).
    void descontosLinha();
    // Login: full copy; base download: every fourth run.
    void transportadoras();

private:
    // A small table the server sends whole: read it, empty the local copy,
    // write every row. Each statement is guarded with its own message; the
    // writing only when guardaAtualizacao.
    struct CopiaTabela {
        QString verificando;
        QString falhaVerificacao;
        QStringList select;
        QString falhaApagar;
        QString apaga;
        QString atualizando;
        bool guardaAtualizacao;
        QString falhaAtualizacao;
        QStringList insere;
        std::function<void(const Banco::Consulta &servidor, Banco::Consulta &local)> liga;
    };
    void copiaTabela(const CopiaTabela &copia);
    int conta(const QStringList &sql, bool comAlteracao);
    void copiaTransportadoras(bool completa);
    // Status text, then the step protocol's " OK".
    void status(const QString &texto);
    void ok();
    void linhaCopiada(int &linhas);

    ContextoSincronizacao &m_ctx;
    QStringList m_meses;
    QList<double> m_descontosCliente;
};
