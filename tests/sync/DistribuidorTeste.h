#pragma once

#include "support/AmbienteTeste.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString &texto, std::ostream *saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

// A small distributor on the real test server and a delivered local file,
// with the globals pointed at both. The server database is made once per
// suite and refilled for every test; the local file is new for every test.
class Distribuidor : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // The suite's server database made from the server schema as changed by
    // ajustaScript (a fixture's own SetUpTestSuite calls it).
    static void preparaSuite(const std::function<QString(const QString &)> &ajustaScript);
    void SetUp() override;
    void TearDown() override;

    // Customer of the fixture.
    static constexpr int kCliente = 7;
    static inline const QString kUsuario = QStringLiteral("LOJA");
    static inline const QString kSenha = QStringLiteral("1234");

    // Statements on the server / the local file through connections of their
    // own (committed at once).
    void servidor(const QString &sql, const QVariantMap &params = {}) const;
    void local(const QString &sql, const QVariantMap &params = {}) const;
    QVariant valorServidor(const QString &sql) const;
    QVariant valorLocal(const QString &sql) const;
    // Rows of a local query, each as its values joined by "|".
    QStringList linhasLocal(const QString &sql) const;
    // Everything a run may touch in the local file, generators included.
    QString retratoLocal() const;
    // Transactions open on the server database by other attachments than
    // the checking one.
    int transacoesAbertasServidor() const;

    // The globals a registered installation has after its login.
    void globaisRegistrados(const QString &empresa = QStringLiteral("DUNAVEL")) const;

    static AmbienteTeste::Pasta *pasta;
    static QString *localizacaoServidor;
    QString arquivoLocal;
};
