#pragma once

#include "common/Banco.h"
#include "datastore/CriaBanco.h"
#include "datastore/ScriptSql.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QDir>
#include <QTemporaryDir>

// A demo distributor database in an embedded file, opened under its own
// connection name for the life of the object.
class BancoDemo {
public:
    static inline const QString kChave = QStringLiteral("735190");
    static inline const QDateTime kReferencia{QDate(2026, 3, 10), QTime(14, 30)};

    static OpcoesDemo opcoesPadrao()
    {
        OpcoesDemo opcoes;
        opcoes.produtos = 300;
        opcoes.chaveCifra = kChave;
        opcoes.referencia = kReferencia;
        return opcoes;
    }

    // Only the server tables, no data.
    explicit BancoDemo(const QString &conexao)
        : m_conexao(conexao)
    {
        m_arquivo = QDir(m_pasta.path()).filePath(QStringLiteral("servidor.fdb"));
        CriaBanco::cria(m_arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        Banco::configuraConexao(m_conexao, m_arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        Banco::abre(m_conexao);
        ScriptSql::executa(m_conexao, ScriptSql::le(QStringLiteral(":/db/servidor.sql")));
    }
    BancoDemo(const QString &conexao, const OpcoesDemo &opcoes)
        : BancoDemo(conexao)
    {
        resumo = DemoDistribuidor::gera(m_conexao, opcoes);
    }
    ~BancoDemo() { Banco::removeConexao(m_conexao); }

    const QString &conexao() const { return m_conexao; }

    // The first column of the first row, or an invalid value without rows.
    QVariant valor(const QString &sql) const
    {
        Banco::Consulta qr(m_conexao);
        qr.sql({sql});
        qr.abre();
        return qr.eof() ? QVariant() : qr.valor(0);
    }

    ResumoDemo resumo;

private:
    QTemporaryDir m_pasta;
    QString m_conexao;
    QString m_arquivo;
};
