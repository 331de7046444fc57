#include "platform/firebird/ParametrosSql.h"

namespace Fb {

namespace {

bool inicioNome(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool parteNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Where the text stops taking parameters: the statement's words up to its
// PSQL body. A trigger, procedure, function or package takes none at all; an
// EXECUTE BLOCK takes them in its header, up to the AS that opens the body.
enum class Forma { Comum, Bloco, Modulo };

Forma formaDe(const QStringList &palavras)
{
    auto eh = [&](int i, const char *p) {
        return i < palavras.size() && palavras.at(i).compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    };
    if (eh(0, "EXECUTE") && eh(1, "BLOCK"))
        return Forma::Bloco;
    int i = 0;
    if (eh(0, "CREATE") && eh(1, "OR") && eh(2, "ALTER"))
        i = 3;
    else if (eh(0, "CREATE") || eh(0, "ALTER") || eh(0, "RECREATE"))
        i = 1;
    else
        return Forma::Comum;
    for (const char *modulo : {"TRIGGER", "PROCEDURE", "FUNCTION", "PACKAGE"}) {
        if (eh(i, modulo))
            return Forma::Modulo;
    }
    return Forma::Comum;
}

} // namespace

SqlTraduzido traduzParametros(const QString &sql)
{
    SqlTraduzido r;
    r.sql.reserve(sql.size());
    QStringList palavras; // the first words outside literals and comments
    Forma forma = Forma::Comum;
    bool corpo = false; // inside a PSQL body: nothing more is a parameter
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // String literals and quoted names, doubled quotes included.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, n);
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            j = j < 0 ? n : j;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (inicioNome(c)) {
            int j = i + 1;
            while (j < n && parteNome(sql.at(j)))
                ++j;
            const QString palavra = sql.mid(i, j - i);
            if (palavras.size() < 4) {
                palavras << palavra;
                forma = formaDe(palavras);
            }
            if (forma == Forma::Modulo)
                corpo = true;
            else if (forma == Forma::Bloco && palavra.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
                corpo = true;
            r.sql += palavra;
            i = j;
            continue;
        }
        if (c == QLatin1Char(':') && !corpo && i + 1 < n && inicioNome(sql.at(i + 1))) {
            int j = i + 2;
            while (j < n && parteNome(sql.at(j)))
                ++j;
            r.nomes << sql.mid(i + 1, j - i - 1);
            r.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        r.sql += c;
        ++i;
    }
    return r;
}

} // namespace Fb
