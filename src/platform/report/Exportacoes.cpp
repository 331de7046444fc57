/*
 * Saves a report as plain text, .xlsx or RTF. The text starts from laid-out pages: gravaTexto()
 * gets them from modelo() and textoDasPaginas() turns the placed boxes into padded lines. The
 * workbook and the RTF start from a TabelaRelatorio instead, so page layout plays no part in them.
 * Text and RTF are built whole in memory and handed to grava(), while gravaPlanilha() lets the
 * library write into a temporary folder and then swaps the file in itself.
 */
#include "platform/report/Exportacoes.h"

#include "base/Erro.h"
#include "platform/report/Saidas.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Relatorios {

namespace {

// One character of the text file stands for this much of the page: a 7 pt
// line of the price list (46 mm a column) keeps its three columns apart.
constexpr double kMmPorCaractere = 1.6;
// Texts whose middles lie this close together print on one line.
constexpr double kToleranciaLinha = 1.0;

QString numero(double valor, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

// What a cell shows in the RTF: numbers as the report prints them.
QString textoCelula(const ColunaTabela &coluna, const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (coluna.tipo == ColunaTabela::Tipo::Numero)
        return numero(valor.toDouble(), coluna.casas);
    return valor.toString();
}

// QSaveFile writes to a temporary file and replaces the target at commit(). A failed open, a short
// write or a failed commit throws, and the uncommitted data is dropped with the object.
void grava(const QString &arquivo, const QByteArray &dados)
{
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(dados) != dados.size() || !saida.commit())
        throw ErroSistema(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString()));
}

QByteArray rtfEscapado(const QString &texto)
{
    QByteArray r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            r += '\\' + QByteArray(1, char(u));
        else if (u == u'\n')
            r += "\\line ";
        else if (u == u'\t')
            r += "\\tab ";
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            r += char(u);
        else { // RTF takes a signed 16-bit number, then a stand-in for readers without Unicode.
            r += "\\u" + QByteArray::number(int(static_cast<int16_t>(u)));
            r += u >= 0xa0 && u <= 0xff ? "\\'" + QByteArray::number(int(u), 16) : QByteArray("?");
        }
    }
    return r;
}

} // namespace

// Rebuilds lines of print from boxes in two sorts: by vertical middle to group texts into lines,
// then by left edge within each line. Both sorts are stable, so texts at the same position keep
// the order in which they were placed.
QString textoDasPaginas(const ModeloPaginas &paginas)
{
    QStringList saida;
    for (const PaginaModelo &pagina : paginas) {
        QVector<const TextoNaPagina *> textos;
        for (const TextoNaPagina &t : pagina.textos)
            if (!t.texto.trimmed().isEmpty())
                textos << &t;
        std::stable_sort(textos.begin(), textos.end(), [](const TextoNaPagina *a, const TextoNaPagina *b) {
            return a->caixa.center().y() < b->caixa.center().y();
        });
        // Lines: texts whose middles are within the tolerance of the line's first.
        QVector<QVector<const TextoNaPagina *>> linhas;
        double meio = -1000;
        for (const TextoNaPagina *t : textos) {
            // The distance is measured from the first text of the line, not from the previous one,
            // so a line cannot drift down. Middles at 10.0, 10.8 and 11.2 mm give two lines: 10.8
            // joins the first, 11.2 is 1.2 mm away and starts another.
            if (linhas.isEmpty() || t->caixa.center().y() - meio > kToleranciaLinha) {
                linhas.append(QVector<const TextoNaPagina *>());
                meio = t->caixa.center().y();
            }
            linhas.last() << t;
        }
        QStringList linhasPagina;
        for (QVector<const TextoNaPagina *> &linha : linhas) {
            std::stable_sort(linha.begin(), linha.end(), [](const TextoNaPagina *a, const TextoNaPagina *b) {
                return a->caixa.left() < b->caixa.left();
            });
            QString texto;
            for (const TextoNaPagina *t : linha) {
                const QString conteudo = t->texto.simplified();
                const qsizetype tamanho = conteudo.size();
                // A box starting at 46 mm begins at character 29 (46 / 1.6 = 28.75). Right-aligned
                // text is placed by its end: a right edge at 190 mm ends at character 119, so 8
                // characters start at 111.
                qsizetype inicio = qsizetype(std::lround(t->caixa.left() / kMmPorCaractere));
                if (t->alinhamento & Qt::AlignRight)
                    inicio = qsizetype(std::lround(t->caixa.right() / kMmPorCaractere)) - tamanho;
                else if (t->alinhamento & Qt::AlignHCenter)
                    inicio = qsizetype(std::lround(t->caixa.center().x() / kMmPorCaractere)) - tamanho / 2;
                // Never over the text before it: one blank at least between two.
                inicio = std::max(inicio, texto.isEmpty() ? qsizetype(0) : texto.size() + 1);
                // The clamp above keeps this count from going negative, even for right-aligned
                // text longer than the room before it. Crowded texts are pushed to the right, not
                // cut.
                texto += QString(inicio - texto.size(), u' ') + conteudo;
            }
            linhasPagina << texto;
        }
        saida << linhasPagina.join(u'\n');
    }
    return saida.join(QStringLiteral("\n\n")) + u'\n';
}

void gravaTexto(const Relatorio &relatorio, FonteLinhas &fonte, const QString &arquivo)
{
    relatorio.valida();
    grava(arquivo, textoDasPaginas(modelo(relatorio, fonte)).toUtf8());
}

// Writes the column titles on row 0 and the data from row 1. The report title becomes the sheet
// name, and the information lines are not written. The new file takes the target's place only
// after the library has closed it without error.
void gravaPlanilha(const TabelaRelatorio &tabela, const QString &arquivo)
{
    // The library writes the file itself; it is written beside the target and
    // renamed, so a failure leaves the old file as it was.
    QTemporaryDir temporaria(QFileInfo(arquivo).absolutePath() + QStringLiteral("/.planilha-XXXXXX"));
    if (!temporaria.isValid())
        throw ErroSistema(
            QStringLiteral("Não foi possível gravar o arquivo %1: pasta sem permissão de escrita.")
                .arg(arquivo));
    const QString parcial = temporaria.filePath(QStringLiteral("planilha.xlsx"));
    lxw_workbook *livro = workbook_new(QFile::encodeName(parcial).constData());
    if (!livro)
        throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    // A sheet name may have at most 31 characters; with a null name the library picks a default
    // one.
    const QByteArray nomeFolha = tabela.titulo.left(31).toUtf8();
    lxw_worksheet *folha =
        workbook_add_worksheet(livro, nomeFolha.isEmpty() ? nullptr : nomeFolha.constData());
    if (!folha) // a title with characters a sheet name may not hold
        folha = workbook_add_worksheet(livro, nullptr);
    lxw_format *negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    std::map<int, lxw_format *> formatos;
    // One format per number of decimals, made on first use and shared by the cells: 2 gives
    // "#,##0.00", 0 gives "0" without grouping. The workbook owns the formats, so they are not
    // freed here.
    const auto formatoNumero = [&](int casas) {
        auto &f = formatos[casas];
        if (!f) {
            f = workbook_add_format(livro);
            const QByteArray mascara = casas > 0 ? "#,##0." + QByteArray(casas, '0') : QByteArray("0");
            format_set_num_format(f, mascara.constData());
        }
        return f;
    };

    for (int c = 0; c < tabela.colunas.size(); ++c) {
        const ColunaTabela &coluna = tabela.colunas.at(c);
        worksheet_write_string(folha, 0, lxw_col_t(c), coluna.titulo.toUtf8().constData(), negrito);
        // Width goes from millimetres to characters at 2.5 mm each, with a floor of 10: 30 mm
        // gives 12, 20 mm would give 8 and becomes 10.
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), std::max(10.0, coluna.larguraMm / 2.5),
                             nullptr);
    }
    lxw_row_t linha = 1;
    for (const QVector<QVariant> &valores : tabela.linhas) {
        for (int c = 0; c < tabela.colunas.size() && c < valores.size(); ++c) {
            const ColunaTabela &coluna = tabela.colunas.at(c);
            const QVariant &v = valores.at(c);
            // A null leaves the cell empty instead of storing 0 or an empty text.
            if (v.isNull())
                continue;
            bool inteiro = false;
            // Tells whether an Inteiro value really is a whole number; "12" is stored as a number,
            // while "12-A" falls through to the text branch.
            const qlonglong n = v.toString().trimmed().toLongLong(&inteiro);
            if (coluna.tipo == ColunaTabela::Tipo::Numero)
                worksheet_write_number(folha, linha, lxw_col_t(c), v.toDouble(), formatoNumero(coluna.casas));
            else if (coluna.tipo == ColunaTabela::Tipo::Inteiro && inteiro)
                worksheet_write_number(folha, linha, lxw_col_t(c), double(n), formatoNumero(0));
            else
                worksheet_write_string(folha, linha, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
        }
        ++linha;
    }
    // This call writes the file and frees the workbook with its sheets and formats, so none of
    // those pointers may be used after it.
    const lxw_error erro = workbook_close(livro);
    if (erro != LXW_NO_ERROR)
        throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(arquivo, QString::fromUtf8(lxw_strerror(erro))));
    // QFile::rename() does not overwrite, so the old file has to step aside first, and a leftover
    // ".anterior" would block that.
    QFile::remove(arquivo + QStringLiteral(".anterior"));
    const bool existia = QFile::exists(arquivo);
    if ((existia && !QFile::rename(arquivo, arquivo + QStringLiteral(".anterior"))) ||
        !QFile::rename(parcial, arquivo)) {
        // The new file did not get into place, so the old one goes back to its name before the
        // error is reported.
        if (existia)
            QFile::rename(arquivo + QStringLiteral(".anterior"), arquivo);
        throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    }
    QFile::remove(arquivo + QStringLiteral(".anterior"));
}

void gravaRtf(const TabelaRelatorio &tabela, const QString &arquivo)
{
    // RTF measures in twips, 1440 to the inch. The page set below is A4 (11906 x 16838) with
    // margins of 567, or 10 mm.
    constexpr double kTwipsPorMm = 1440 / 25.4;
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                   "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                   "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567\n";
    if (!tabela.titulo.isEmpty())
        r += "\\pard\\f0\\fs28\\b " + rtfEscapado(tabela.titulo) + "\\b0\\par\n";
    for (const QString &info : tabela.informacoes)
        r += "\\pard\\f0\\fs18 " + rtfEscapado(info) + "\\par\n";
    r += "\\pard\\par\n";

    QByteArray definicao = "\\trowd\\trgaph60\\trleft0";
    double direita = 0;
    for (const ColunaTabela &coluna : tabela.colunas) {
        // \cellx takes the cell's right edge, not its width, so widths are summed in millimetres
        // and rounded only on output: two columns of 30 mm end at 1701 and 3402.
        direita += coluna.larguraMm;
        definicao += "\\clbrdrb\\brdrs\\brdrw10\\cellx" + QByteArray::number(qRound(direita * kTwipsPorMm));
    }
    definicao += '\n';
    const auto alinhamento = [](const ColunaTabela &coluna) {
        return coluna.tipo == ColunaTabela::Tipo::Texto ? QByteArray("\\ql") : QByteArray("\\qr");
    };

    r += definicao;
    for (const ColunaTabela &coluna : tabela.colunas)
        r += "\\pard\\intbl" + alinhamento(coluna) + "\\f0\\fs18\\b " + rtfEscapado(coluna.titulo) +
             "\\b0\\cell\n";
    r += "\\row\n";
    for (const QVector<QVariant> &valores : tabela.linhas) {
        // Each RTF row carries its own definition, so the same text is repeated before every row.
        r += definicao;
        for (int c = 0; c < tabela.colunas.size(); ++c) {
            const ColunaTabela &coluna = tabela.colunas.at(c);
            // A row shorter than the column list still gets an empty cell for each missing value,
            // keeping the \cell marks in step with the \cellx edges.
            const QString texto = c < valores.size() ? textoCelula(coluna, valores.at(c)) : QString();
            r += "\\pard\\intbl" + alinhamento(coluna) + "\\f0\\fs18 " + rtfEscapado(texto) + "\\cell\n";
        }
        r += "\\row\n";
    }
    r += "\\pard\\par\n}\n";
    grava(arquivo, r);
}

} // namespace Relatorios
