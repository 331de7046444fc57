#pragma once

#include "platform/report/FonteLinhas.h"
#include "platform/report/ModeloPaginas.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>

class QIODevice;
class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// Where a report goes. Every call is a new run over the rows: page numbers,
// totals and counters start again each time. Failures throw ErroSistema with a
// message for the user.
namespace Relatorios {

// The pages, with what each shows and where (tests, checks).
ModeloPaginas modelo(const Relatorio &relatorio, FonteLinhas &fonte);
int contaPaginas(const Relatorio &relatorio, FonteLinhas &fonte);

// A PDF whose text stays text (searchable, copyable), with the report's
// document information. The file is replaced only once the whole report has
// been written. Both return the number of pages.
int gravaPdf(const Relatorio &relatorio, FonteLinhas &fonte, const QString &arquivo);
int gravaPdf(const Relatorio &relatorio, FonteLinhas &fonte, QIODevice &saida);

// Paper size, orientation and document name of the report on the printer; the
// origin becomes the paper's corner so the report's margins are the margins.
void preparaImpressora(const Relatorio &relatorio, QPrinter &impressora);
// Prints on the printer as it is set up, honouring a chosen page range.
// Returns the number of pages printed.
int imprime(const Relatorio &relatorio, FonteLinhas &fonte, QPrinter &impressora);

// Whether the user confirmed the printer dialog; tests answer it without showing it.
using DecisaoImpressao = std::function<bool(QPrintDialog &dialogo)>;
// Shows the printer dialog, then prints. Cancel prints nothing and returns false.
bool imprimeComDialogo(const Relatorio &relatorio, FonteLinhas &fonte, QPrinter &impressora,
                       QWidget *pai = nullptr, const DecisaoImpressao &decide = {});

// A file the preview can save besides the PDF: the tool bar's "Exportar"
// menu gets an action with the text, and the writer is given the file chosen.
struct Exportacao {
    QString nomeAcao;                                  // objectName of the action
    QString texto;                                     // "Salvar como texto"
    QString filtro;                                    // "Arquivos de texto (*.txt)"
    QString extensao;                                  // ".txt", added when the name chosen lacks it
    std::function<void(const QString &arquivo)> grava; // throws ErroSistema
};

struct OpcoesVisualizacao {
    // How much of the page the preview shows when it opens.
    enum class Zoom { LarguraPagina, PaginaInteira };
    Zoom zoom = Zoom::LarguraPagina;
    QString arquivoSugerido; // for "Salvar como PDF"; empty: the title + ".pdf"
    // Asks where to save the PDF; an empty answer cancels. Default: a file dialog.
    std::function<QString(QWidget *pai, const QString &sugerido)> escolheArquivo;
    // Tells the user that saving failed. Without it the failure is thrown when
    // the preview closes.
    std::function<void(const QString &mensagem)> avisa;
    // Window state, flags and zoom of the dialog, set before it is shown.
    std::function<void(QPrintPreviewDialog &dialogo)> ajusta;
    // Further files, each an action of the "Exportar" menu after "Salvar como PDF".
    QVector<Exportacao> exportacoes;
    // Asks where to save one of them; an empty answer cancels. Default: a file dialog.
    std::function<QString(QWidget *pai, const Exportacao &exportacao, const QString &sugerido)>
        escolheArquivoExportacao;
};

// Sizes the preview to the available area of its screen (a maximised window
// without a window manager keeps its first size) and sets the zoom; the
// dialog's own zoom actions follow, so its tool bar shows the mode.
void abreUtilizavel(QPrintPreviewDialog &dialogo, OpcoesVisualizacao::Zoom zoom);

// The preview, not yet shown: every repaint lays the report out again. Its tool
// bar has a "Salvar como PDF" action. The dialog refers to both arguments.
std::unique_ptr<QPrintPreviewDialog> criaVisualizacao(const Relatorio &relatorio, FonteLinhas &fonte,
                                                      QWidget *pai = nullptr, OpcoesVisualizacao opcoes = {});
// Shows the preview modally; throws a failure of the layout after it closed.
void visualiza(const Relatorio &relatorio, FonteLinhas &fonte, QWidget *pai = nullptr,
               OpcoesVisualizacao opcoes = {});

} // namespace Relatorios
