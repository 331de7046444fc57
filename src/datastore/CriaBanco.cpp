/*
 * Builds a CREATE DATABASE statement as text and runs it through Firebird's C interface, without
 * an existing connection. On failure the status vector becomes the message of an ErroSistema.
 */
#include "datastore/CriaBanco.h"

#include "base/Erro.h"

#include <ibase.h>

#include <QByteArray>

namespace CriaBanco {

namespace {
QString textoStatus(const ISC_STATUS *status)
{
    QString texto;
    // fb_interpret advances the pointer it is given, one message per call, so a copy walks the
    // vector.
    const ISC_STATUS *vetor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vetor)) {
        if (!texto.isEmpty())
            texto += QLatin1Char('\n');
        texto += QString::fromLocal8Bit(buffer);
    }
    return texto;
}

// Literals inside the CREATE DATABASE text: quotes are doubled.
QByteArray literal(const QString &valor)
{
    QString copia = valor;
    copia.replace(QLatin1Char('\''), QStringLiteral("''"));
    return "'" + copia.toUtf8() + "'";
}
} // namespace

void cria(const QString &localizacao, const QString &usuario, const QString &senha, int tamanhoPagina)
{
    const QByteArray comando = "CREATE DATABASE " + literal(localizacao) + " USER " + literal(usuario) +
                               " PASSWORD " + literal(senha) + " PAGE_SIZE " +
                               QByteArray::number(tamanhoPagina) + " DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Both handles start at zero because no database exists yet; success fills db. The 3 is the
    // SQL dialect.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, comando.constData(), 3, nullptr)) {
        throw ErroSistema(QStringLiteral("Não foi possível criar o banco de dados %1:\n%2")
                              .arg(localizacao, textoStatus(status)));
    }
    // Creating leaves a connection open, which nobody here needs.
    isc_detach_database(status, &db);
}

} // namespace CriaBanco
