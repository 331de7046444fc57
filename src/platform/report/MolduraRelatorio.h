#pragma once

#include "platform/report/Relatorio.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QString>

// The page frame every report of the client shares: the distributor's logo,
// the title, the print date and time and "Página No." at the top; two footer
// lines with the distributor's identity between two shaded rules. The callers
// fill the texts from the globals, so this layer knows nothing above it.
namespace Relatorios {

struct IdentidadeEmpresa {
    QString razao;
    QString endereco;
    QString bairro;
    QString cep;
    QString fone;
    QString fax;
    QString email;
    QString site;
};

struct Moldura {
    QString pastaSistema; // the logo is "logorel.jpg" in this folder
    IdentidadeEmpresa empresa;
    QColor cor;          // fill and outline of the footer's rules
    QDateTime impressao; // shown as the print date and time; invalid: the moment the frame is applied
};

// Names of the frame's texts (hooks and tests find them by these).
inline const QString kTituloRelatorio = QStringLiteral("qrNomeRel");
inline const QString kDataImpressao = QStringLiteral("qrDataHora");
inline const QString kNumeroPagina = QStringLiteral("qrPagina");
inline const QString kRodape1 = QStringLiteral("qrRodape1");
inline const QString kRodape2 = QStringLiteral("qrRodape2");

// Height the frame takes at the top of the page header, and the footer's height.
constexpr double kAlturaTopoMoldura = 17;
constexpr double kAlturaRodapeMoldura = 12;

QString linhaRodape1(const IdentidadeEmpresa &empresa);
QString linhaRodape2(const IdentidadeEmpresa &empresa);

// The logo, or a null image when the file is missing or cannot be read.
QImage carregaLogo(const QString &pastaSistema);

// Puts the frame into the top of the page header (which becomes at least
// kAlturaTopoMoldura tall; the report's own elements go below it) and makes the
// page footer.
void aplicaMoldura(Relatorio &relatorio, const Moldura &moldura, const QString &titulo);
// Changes the printed title of a report that has the frame.
void defineTitulo(Relatorio &relatorio, const QString &titulo);

// Rounds to `casas` decimals on the decimal value the double stands for, to
// 15 significant digits (1.005 gives 1.01 although the double is 1.00499...),
// halves away from zero.
double arredonda(double valor, int casas);
// pt-BR: "##,##0.00" for two decimals; without grouping "##0".
QString formataNumero(double valor, int casas, bool agrupa = true);

// The reports' type face at a size in points.
QFont letra(double pontos, bool negrito = false);

} // namespace Relatorios
