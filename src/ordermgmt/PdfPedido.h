#pragma once

#include "shell/PlataformaCliente.h"

#include <QString>
#include <QStringList>

#include <functional>

// PDF files of documents: the one written when a new order is closed, and the
// one "Cliente --pdf" writes (the same file the e-mail attaches).
namespace PdfPedido {

// The folder beside the program, one lower-case name on every system.
inline const QString kPastaPdf = QStringLiteral("pdf");
inline const QString kErroPasta =
    QStringLiteral("Não foi possível criar a pasta para os pdfs. Verifique suas permissões.");

// The distributor's name comes from the server and the code from the
// document: characters no file system accepts, path separators and ".." become
// "_", so the result is one name that stays in its folder.
QString limpaNomeArquivo(const QString &nome);
// empresa + " - " + tipo + " No. " + codigo (+ " - " + sufixo) + ".pdf", cleaned.
QString nomeArquivo(const QString &empresa, const QString &tipo, const QString &codigo,
                    const QString &sufixo = {});
// The file of that name in the folder; empty when the name would leave it.
QString caminhoNaPasta(const QString &pasta, const QString &nome);

struct ResultadoPdf {
    QString arquivo; // the PDF written
    QString erro;    // what went wrong, for the user
    bool ok() const { return erro.isEmpty(); }
};

// The closed order's PDF in the "pdf" folder of xPastaSistema (created when
// missing): xEmpresaNome + " - " + tipo + " No. " + codigo + " - " + the key.
ResultadoPdf GeraPdfPedido(int pedido, const QString &codigo, const QString &tipo);

// "Cliente --pdf CODIGO [PASTA]": starts without any window, writes the
// document's PDF (xEmpresaNome + " - " + type + " No. " + code + ".pdf") into
// PASTA (default: the "pdf" folder) and hands its path to `escreve` (default:
// a line on standard output). Messages go to standard error as "TYPE: text".
// `args` are the words after the option. Returns 0 when written; 1 when the
// document is missing or the file cannot be written; 2 for bad arguments.
inline const QString kOpcao = QStringLiteral("--pdf");
int executaPdfLinhaComando(const QStringList &args, const QString &pastaPrograma,
                           PlataformaCliente plataforma,
                           const std::function<void(const QString &caminho)> &escreve = {});

} // namespace PdfPedido
