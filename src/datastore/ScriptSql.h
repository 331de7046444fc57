#pragma once

#include <QString>
#include <QStringList>

// Runs DDL/DML scripts written the way isql reads them: statements end with the
// current terminator (";" at first), "SET TERM x ;" changes it for trigger bodies,
// and "--" comments and blank lines are skipped.
namespace ScriptSql {
QStringList divide(const QString &script);
// Runs every statement on the connection inside one transaction, committed at
// the end. Throws ErroSistema with the statement and the engine's text.
void executa(const QString &conexao, const QString &script);
// Reads a script from a file or a Qt resource (":/db/local.sql").
QString le(const QString &caminho);
} // namespace ScriptSql
