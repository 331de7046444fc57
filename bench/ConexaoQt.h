#pragma once

#include "base/Erro.h"
#include "common/Banco.h"

#include <QSqlDatabase>
#include <QSqlError>

// The bare programs the benchmarks compare with run on Qt's own Firebird
// driver, on a connection of their own to the database a product connection
// points at (never the product's attachment).
inline QString textoErroQt(const QSqlError &erro)
{
    const QString banco = erro.databaseText().trimmed();
    return banco.isEmpty() ? erro.driverText().trimmed() : banco;
}

inline QSqlDatabase conexaoQt(const QString &conexaoBanco)
{
    const QString nome = QStringLiteral("qt-") + conexaoBanco;
    const Fb::Acesso acesso = Banco::acesso(conexaoBanco);
    QSqlDatabase db = QSqlDatabase::contains(nome)
                          ? QSqlDatabase::database(nome, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    if (db.databaseName() != acesso.localizacao) {
        db.close();
        db.setDatabaseName(acesso.localizacao);
        db.setUserName(acesso.usuario);
        db.setPassword(acesso.senha);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    if (!db.isOpen() && !db.open())
        throw ErroSistema(textoErroQt(db.lastError()));
    return db;
}
