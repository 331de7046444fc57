#pragma once

#include "platform/report/FonteLinhas.h"
#include "platform/report/ModeloPaginas.h"
#include "platform/report/Relatorio.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Files a report can be saved as besides the PDF. Failures throw ErroSistema
// with a message for the user; a file is replaced only once it is complete.
namespace Relatorios {

// The pages as plain text, each text where the report places it: one line per
// line of print, columns kept by padding with spaces, pages apart by an empty
// line. Empty texts are left out.
QString textoDasPaginas(const ModeloPaginas &paginas);
// That text, UTF-8, in `arquivo`.
void gravaTexto(const Relatorio &relatorio, FonteLinhas &fonte, const QString &arquivo);

// A report's table: the columns it prints and one row per detail.
struct ColunaTabela {
    enum class Tipo {
        Texto,
        Numero, // double, printed with `casas` decimals
        Inteiro // a whole number; a text that is not one stays text
    };
    QString titulo;
    Tipo tipo = Tipo::Texto;
    int casas = 2;
    double larguraMm = 30; // in the RTF table
};

struct TabelaRelatorio {
    QString titulo;          // the report's title, above the table
    QStringList informacoes; // further lines above the table (date, company)
    QVector<ColunaTabela> colunas;
    QVector<QVector<QVariant>> linhas;
};

// An .xlsx workbook: the titles in bold on the first row, then the rows, with
// numbers stored as numbers.
void gravaPlanilha(const TabelaRelatorio &tabela, const QString &arquivo);
// A Rich Text document: the title, the information lines, then the table with
// its titles in bold; numbers as the report prints them ("1.234,50").
void gravaRtf(const TabelaRelatorio &tabela, const QString &arquivo);

} // namespace Relatorios
