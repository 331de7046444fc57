#pragma once

#include "ordermgmt/EnvioPedido.h"
#include "sync/DistribuidorTeste.h"

#include <QVariantMap>

// The small distributor of the synchronisation tests, with the local file
// holding its customer, representative, carrier and two products at the
// server's prices, and no document sent yet. Documents are added per test.
class EnvioFixture : public Distribuidor {
protected:
    void SetUp() override;
    void TearDown() override;

    // A typed document of the registered customer; columns override the
    // defaults. Returns its key.
    qint64 documento(const QVariantMap &colunas = {});
    // An item of product A001 (10,50) or A004 (7,00) at the current price.
    void item(qint64 pedido, const QString &produto = QStringLiteral("A001"),
              const QVariantMap &colunas = {});
    void pagamento(qint64 pedido, const QVariantMap &colunas);

    // One column of the document's server header (NULL as "<null>").
    QString cabecalho(const QString &coluna, qint64 pedido) const;
    QString statusLocal(qint64 pedido) const;
    // Rows of a server query, each as its values joined by "|".
    QStringList linhasServidor(const QString &sql) const;

    // Everything the upload may write, on both sides.
    QString retrato() const;
    // Nothing written anywhere since `antes`, and no transaction left open.
    void nadaMudou(const QString &antes) const;

    // A server or local trigger (or other object) made by a test, dropped again at its end.
    void objetoServidor(const QString &ddl, const QString &remocao);
    void objetoLocal(const QString &ddl, const QString &remocao);
    // Attaches the program's connections again: an attachment loads the
    // database's triggers when it begins.
    void reconecta();

    SaidaTexto saida;

private:
    QStringList m_remocoesServidor;
    QStringList m_remocoesLocal;
};
