/*
 * Reads an SQL script, splits it into single commands and runs them in order on one connection.
 * The splitter follows SET TERM, so a trigger body with inner semicolons stays one command. Each
 * COMMIT in the script closes a transaction and opens the next, so a failure undoes only what ran
 * since the last one.
 */
#include "datastore/ScriptSql.h"

#include "base/Erro.h"

#include <QFile>
#include <QRegularExpression>

#include "common/Banco.h"

namespace ScriptSql {

QStringList divide(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S*)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList comandos;
    QString terminador = QStringLiteral(";");
    QString atual;
    const QStringList linhas = script.split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        const QString aparada = linha.trimmed();
        // Blank and "--" lines are dropped only between commands; inside one they stay part of its
        // text.
        if (atual.trimmed().isEmpty() && (aparada.isEmpty() || aparada.startsWith(QLatin1String("--"))))
            continue;
        const auto m = setTerm.match(aparada);
        if (m.hasMatch() && atual.trimmed().isEmpty()) {
            // "SET TERM ^ ;" sets "^"; "SET TERM ; ^" goes back to ";".
            QString novo = m.captured(1);
            // With ";" in force, "^;" is captured whole and cut to "^"; a lone ";" is no longer
            // than the terminator and stays.
            if (m.captured(2).isEmpty() && novo.size() > terminador.size() && novo.endsWith(terminador))
                novo.chop(terminador.size()); // "SET TERM ^;" written without a space
            terminador = novo;
            continue;
        }
        atual += linha + QLatin1Char('\n');
        // A terminator counts only at the end of a line, so two commands on one line would go out
        // as one.
        if (aparada.endsWith(terminador)) {
            QString comando = atual.trimmed();
            comando.chop(terminador.size());
            comando = comando.trimmed();
            if (!comando.isEmpty())
                comandos.append(comando);
            atual.clear();
        }
    }
    // A last command without a terminator is still kept.
    if (!atual.trimmed().isEmpty())
        comandos.append(atual.trimmed());
    return comandos;
}

void executa(const QString &conexao, const QString &script)
{
    Banco::Transacao transacao(conexao);
    transacao.inicia();
    for (const QString &comando : divide(script)) {
        // Goes through the transaction object rather than to the server as a statement, so a new
        // transaction is open for the next command.
        if (comando.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            transacao.confirma();
            transacao.inicia();
            continue;
        }
        try {
            Banco::Consulta query(conexao);
            query.sql({comando});
            query.executa();
        } catch (const ErroSistema &e) {
            transacao.desfaz();
            throw ErroSistema(
                QStringLiteral("Falha no comando:\n%1\n%2").arg(comando.left(300), e.mensagem()));
        }
    }
    transacao.confirma();
}

QString le(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroSistema(QStringLiteral("Não foi possível ler o script %1").arg(caminho));
    return QString::fromUtf8(arquivo.readAll());
}

} // namespace ScriptSql
