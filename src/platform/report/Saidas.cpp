/*
 * Sends a laid-out report to a page model, a PDF, a printer or a print preview. PDF and printer
 * output meet in pinta(), which counts pages if the report needs their total, starts the painter
 * and then draws. The preview calls imprime() at each paint request and gravaPdf() when its save
 * action is used, so the row source is read anew each time. Event handlers in the preview keep a
 * failure as a property of the dialog, and visualiza() throws it after the dialog has closed.
 */
#include "platform/report/Saidas.h"

#include "base/Erro.h"
#include "platform/report/DestinoPintor.h"
#include "platform/report/Renderizador.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace Relatorios {

namespace {

// Name of the dynamic property that carries an error message out of the preview's signal handlers.
// An invalid value means that nothing failed; handlers test this before writing, so the first
// failure is the one kept.
const char *const kPropriedadeErro = "erroRelatorio";

QPageLayout layoutSemMargens(const Relatorio &relatorio)
{
    // Zero page margins put the origin at the paper's corner. Any margin set here would be added
    // to those the report applies itself.
    return QPageLayout(QPageSize(relatorio.tamanho), relatorio.orientacao, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Our own XMP packet replaces the one Qt writes, so it carries everything a
// reader looks for: title, subject, creator tool, producer, dates and contact.
QByteArray xmp(const InfoDocumento &info)
{
    // Report texts go inside XML elements, so markup characters must be escaped: "A & B" becomes
    // "A &amp; B". Unescaped, a single ampersand in a title would make the whole packet malformed.
    auto esc = [](const QString &texto) { return texto.toHtmlEscaped(); };
    // Taken once, so the three dates in the packet are identical, and in UTC, so the text does not
    // depend on the machine's time zone.
    const QString agora = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QString x;
    x += QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    // An empty field leaves its element out altogether instead of writing an empty one; subject,
    // creator and contact follow the same rule.
    if (!info.titulo.isEmpty())
        x += QStringLiteral(
                 "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n")
                 .arg(esc(info.titulo));
    if (!info.assunto.isEmpty())
        x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                            "</dc:description>\n")
                 .arg(esc(info.assunto));
    x += QStringLiteral("<dc:format>application/pdf</dc:format>\n"
                        "</rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n");
    if (!info.criador.isEmpty())
        x += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(esc(info.criador));
    // The two-argument arg() replaces in a single pass: all three %1 receive the date and %2 the
    // Qt version.
    x += QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>\n"
                        "<xmp:ModifyDate>%1</xmp:ModifyDate>\n"
                        "<xmp:MetadataDate>%1</xmp:MetadataDate>\n"
                        "</rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                        "<pdf:Producer>Qt %2</pdf:Producer>\n"
                        "</rdf:Description>\n")
             .arg(agora, QString::fromLatin1(qVersion()));
    if (!info.contato.isEmpty())
        x += QStringLiteral("<rdf:Description rdf:about=\"\" "
                            "xmlns:Iptc4xmpCore=\"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/\">\n"
                            "<Iptc4xmpCore:CreatorContactInfo rdf:parseType=\"Resource\">"
                            "<Iptc4xmpCore:CiEmailWork>%1</Iptc4xmpCore:CiEmailWork>"
                            "</Iptc4xmpCore:CreatorContactInfo>\n"
                            "</rdf:Description>\n")
                 .arg(esc(info.contato));
    x += QStringLiteral("</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return x.toUtf8();
}

// Runs the layout on a painter, ending it however the run ends. Pages are
// counted before the painter starts, so a source that fails while counting
// leaves no print job and no file behind; a print job that fails later is
// cancelled where the printer allows it.
int pinta(const Relatorio &relatorio, FonteLinhas &fonte, QPagedPaintDevice &dispositivo, QPageRanges paginas,
          const QString &falhaInicio, QPrinter *impressora = nullptr)
{
    // One renderer serves both passes, so the count and the drawing come from the same report and
    // the same row source.
    Renderizador renderizador(relatorio, fonte);
    // The counting pass reads all the rows once more, so it is run only when some text shows the
    // total. Otherwise 0 is passed on and the source is read once.
    const int total = relatorio.usaTotalPaginas() ? renderizador.contaPaginas() : 0;
    QPainter pintor;
    if (!pintor.begin(&dispositivo))
        throw ErroSistema(falhaInicio);
    // Ends the painter on normal return and on an exception alike. Being declared after the
    // painter, it is destroyed first, while the painter still exists.
    struct Fim {
        QPainter &p;
        ~Fim() { p.end(); }
    } fim{pintor};
    DestinoPintor destino(pintor, dispositivo, std::move(paginas));
    try {
        renderizador.desenha(destino, total);
    } catch (...) {
        // The guard above has not run yet at this point, so the job is aborted while the painter
        // is still active; ending the painter first would complete the job. PDF output passes no
        // printer and skips this.
        if (impressora)
            impressora->abort();
        throw;
    }
    // The result is the destination's count of painted pages, not the number desenha() returns,
    // because a page range may leave some out.
    return destino.paginasPintadas();
}

} // namespace

// Runs the same layout as the real outputs, but onto a destination that collects the pages, so no
// paint device is involved.
ModeloPaginas modelo(const Relatorio &relatorio, FonteLinhas &fonte)
{
    DestinoModelo destino;
    Renderizador(relatorio, fonte).executa(destino);
    return destino.tomaPaginas();
}

int contaPaginas(const Relatorio &relatorio, FonteLinhas &fonte)
{
    return Renderizador(relatorio, fonte).contaPaginas();
}

int gravaPdf(const Relatorio &relatorio, FonteLinhas &fonte, QIODevice &saida)
{
    // Validation comes before the writer exists, so a report that is refused writes nothing to the
    // device.
    relatorio.valida();
    QPdfWriter pdf(&saida);
    pdf.setPageLayout(layoutSemMargens(relatorio));
    pdf.setTitle(relatorio.info.titulo);
    pdf.setCreator(relatorio.info.criador);
    // Title and creator are also set on the writer above; the packet is separate metadata, built
    // from the same fields so that the two agree.
    pdf.setDocumentXmpMetadata(xmp(relatorio.info));
    return pinta(relatorio, fonte, pdf, {}, QStringLiteral("Não foi possível gerar o PDF do relatório."));
}

// Writes through a temporary file. If the layout throws, the QSaveFile is destroyed without
// commit() and an existing file of that name keeps its old contents.
int gravaPdf(const Relatorio &relatorio, FonteLinhas &fonte, const QString &arquivo)
{
    relatorio.valida();
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw ErroSistema(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString()));
    const int paginas = gravaPdf(relatorio, fonte, saida);
    // Only here does the new file take the place of the old one. Write errors that went unnoticed
    // during painting, such as a full disk, also surface here.
    if (!saida.commit())
        throw ErroSistema(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString()));
    return paginas;
}

void preparaImpressora(const Relatorio &relatorio, QPrinter &impressora)
{
    // Margins are left to the printer (it knows its unprintable border); with
    // the full page the report's own margins place everything.
    impressora.setPageSize(QPageSize(relatorio.tamanho));
    impressora.setPageOrientation(relatorio.orientacao);
    // Must stay in step with layoutSemMargens(): both put the origin at the paper's corner, so a
    // report lands in the same place in print and in PDF.
    impressora.setFullPage(true);
    impressora.setDocName(relatorio.info.titulo);
    impressora.setCreator(relatorio.info.criador);
}

int imprime(const Relatorio &relatorio, FonteLinhas &fonte, QPrinter &impressora)
{
    // The printer's paper and orientation are deliberately left alone here. Callers run
    // preparaImpressora() first, and whatever the user then changes in the dialog holds.
    relatorio.valida();
    // The printer may hold page ranges that are not in force, so they are read only when its mode
    // is PageRange. In the other modes an empty set is passed, as for a PDF.
    const QPageRanges paginas =
        impressora.printRange() == QPrinter::PageRange ? impressora.pageRanges() : QPageRanges();
    return pinta(relatorio, fonte, impressora, paginas,
                 QStringLiteral("Não foi possível iniciar a impressão do relatório."), &impressora);
}

bool imprimeComDialogo(const Relatorio &relatorio, FonteLinhas &fonte, QPrinter &impressora, QWidget *pai,
                       const DecisaoImpressao &decide)
{
    relatorio.valida();
    // Done before the dialog is built, so that it opens with the report's paper and orientation.
    // Doing it after the confirmation would overwrite the user's choices.
    preparaImpressora(relatorio, impressora);
    QPrintDialog dialogo(&impressora, pai);
    // A supplied callback replaces exec() entirely; it can set up the dialog and its answer alone
    // decides whether to print.
    const bool confirmado = decide ? decide(dialogo) : dialogo.exec() == QDialog::Accepted;
    if (!confirmado)
        return false;
    imprime(relatorio, fonte, impressora);
    return true;
}

void abreUtilizavel(QPrintPreviewDialog &dialogo, OpcoesVisualizacao::Zoom zoom)
{
    const QWidget *pai = dialogo.parentWidget();
    // The parent's screen is preferred, so the preview opens on the monitor the user is working
    // on; without a parent the primary screen is used.
    const QScreen *tela = pai && pai->screen() ? pai->screen() : QGuiApplication::primaryScreen();
    if (tela)
        dialogo.setGeometry(tela->availableGeometry());
    dialogo.setWindowState(dialogo.windowState() | Qt::WindowMaximized);
    const bool inteira = zoom == OpcoesVisualizacao::Zoom::PaginaInteira;
    const QString acao = inteira ? QCoreApplication::translate("QPrintPreviewDialog", "Fit page")
                                 : QCoreApplication::translate("QPrintPreviewDialog", "Fit width");
    // Qt's zoom actions are recognised by their visible text, so the search text must go through
    // the same translation context as the dialog's own. Triggering the action also updates its
    // checked state.
    for (QAction *a : dialogo.findChildren<QAction *>())
        if (a->text() == acao) {
            a->trigger();
            break;
        }
    // Sets the mode directly as well, so the zoom is right even if no action matched the text.
    if (auto *previa = dialogo.findChild<QPrintPreviewWidget *>())
        previa->setZoomMode(inteira ? QPrintPreviewWidget::FitInView : QPrintPreviewWidget::FitToWidth);
}

std::unique_ptr<QPrintPreviewDialog> criaVisualizacao(const Relatorio &relatorio, FonteLinhas &fonte,
                                                      QWidget *pai, OpcoesVisualizacao opcoes)
{
    relatorio.valida();
    auto dialogo = std::make_unique<QPrintPreviewDialog>(pai);
    // Handlers capture this plain pointer and use the dialog as their context object, so the
    // connections vanish with it. The unique_ptr itself is moved out to the caller.
    QPrintPreviewDialog *d = dialogo.get();
    preparaImpressora(relatorio, *d->printer());
    if (!relatorio.info.titulo.isEmpty())
        d->setWindowTitle(relatorio.info.titulo);

    // A failed layout closes the preview; the caller hears of it once exec() returns.
    QObject::connect(d, &QPrintPreviewDialog::paintRequested, d,
                     [d, &relatorio, &fonte](QPrinter *impressora) {
                         // The exception is stopped here because it must not travel through Qt's
                         // signal delivery and event loop.
                         try {
                             imprime(relatorio, fonte, *impressora);
                         } catch (const ErroSistema &e) {
                             if (!d->property(kPropriedadeErro).isValid())
                                 d->setProperty(kPropriedadeErro, e.mensagem());
                             // Queued, so the dialog is closed from the event loop and not in the
                             // middle of the paint request it is still handling.
                             QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
                         }
                     });

    // Both defaults must be filled in before the handlers below are connected, since each handler
    // captures its own copy of the options.
    if (opcoes.arquivoSugerido.isEmpty())
        opcoes.arquivoSugerido =
            (relatorio.info.titulo.isEmpty() ? QStringLiteral("relatorio") : relatorio.info.titulo) +
            QStringLiteral(".pdf");
    if (!opcoes.escolheArquivo)
        opcoes.escolheArquivo = [](QWidget *janela, const QString &sugerido) {
            return QFileDialog::getSaveFileName(janela, QStringLiteral("Salvar como PDF"), sugerido,
                                                QStringLiteral("Arquivos PDF (*.pdf)"));
        };
    auto *salvar = new QAction(QStringLiteral("Salvar como PDF"), d);
    salvar->setObjectName(QStringLiteral("acSalvarPdf"));
    QObject::connect(salvar, &QAction::triggered, d, [d, &relatorio, &fonte, opcoes] {
        QString arquivo = opcoes.escolheArquivo(d, opcoes.arquivoSugerido);
        if (arquivo.isEmpty())
            return;
        // The name typed may lack the extension: "vendas" becomes "vendas.pdf", while "vendas.PDF"
        // is kept as it is.
        if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            arquivo += QStringLiteral(".pdf");
        try {
            gravaPdf(relatorio, fonte, arquivo);
        } catch (const ErroSistema &e) {
            // A failed save leaves the preview open, unlike a failed layout. With no callback to
            // tell the user, the message waits in the property until the preview closes.
            if (opcoes.avisa)
                opcoes.avisa(e.mensagem());
            else if (!d->property(kPropriedadeErro).isValid())
                d->setProperty(kPropriedadeErro, e.mensagem());
        }
    });
    QList<QAction *> acoes{salvar};
    // The other files share one button with a menu: the tool bar has no room
    // for an action each on a 1024-pixel screen.
    QMenu *menuExportar = nullptr;
    if (!opcoes.exportacoes.isEmpty()) {
        auto *exportar = new QAction(QStringLiteral("Exportar"), d);
        exportar->setObjectName(QStringLiteral("acExportar"));
        menuExportar = new QMenu(d);
        exportar->setMenu(menuExportar);
        acoes << exportar;
    }
    for (const Exportacao &exportacao : opcoes.exportacoes) {
        auto *acao = new QAction(exportacao.texto, d);
        acao->setObjectName(exportacao.nomeAcao);
        // Only the last extension is dropped, along with any folder: "dir/vendas.2024.pdf" gives
        // "vendas.2024", to which each export adds its own extension.
        const QString base = QFileInfo(opcoes.arquivoSugerido).completeBaseName();
        // The export is captured by value, because the list it comes from belongs to this function
        // and is gone by the time the action is triggered.
        QObject::connect(acao, &QAction::triggered, d, [d, exportacao, base, opcoes] {
            const QString sugerido = base + exportacao.extensao;
            QString arquivo =
                opcoes.escolheArquivoExportacao
                    ? opcoes.escolheArquivoExportacao(d, exportacao, sugerido)
                    : QFileDialog::getSaveFileName(d, exportacao.texto, sugerido, exportacao.filtro);
            if (arquivo.isEmpty())
                return;
            if (!arquivo.endsWith(exportacao.extensao, Qt::CaseInsensitive))
                arquivo += exportacao.extensao;
            try {
                exportacao.grava(arquivo);
            } catch (const ErroSistema &e) {
                if (opcoes.avisa)
                    opcoes.avisa(e.mensagem());
                else if (!d->property(kPropriedadeErro).isValid())
                    d->setProperty(kPropriedadeErro, e.mensagem());
            }
        });
        menuExportar->addAction(acao);
    }
    if (auto *barra = d->findChild<QToolBar *>()) {
        barra->addActions(acoes);
        // The export action was appended last, so acoes.last() is the one with the menu. Its
        // button exists only once the bar has received the actions; InstantPopup makes a plain
        // click open the menu.
        if (menuExportar)
            if (auto *botao = qobject_cast<QToolButton *>(barra->widgetForAction(acoes.last())))
                botao->setPopupMode(QToolButton::InstantPopup);
    } else {
        // Without a tool bar the actions still belong to the dialog, where they can be found by
        // object name.
        d->addActions(acoes);
    }
    abreUtilizavel(*d, opcoes.zoom);
    // Runs last, so the caller's adjustments override the geometry, window state and zoom set just
    // above.
    if (opcoes.ajusta)
        opcoes.ajusta(*d);
    return dialogo;
}

void visualiza(const Relatorio &relatorio, FonteLinhas &fonte, QWidget *pai, OpcoesVisualizacao opcoes)
{
    const auto dialogo = criaVisualizacao(relatorio, fonte, pai, std::move(opcoes));
    dialogo->exec();
    // Read while the dialog is still alive. It may hold a layout failure or a failed save that no
    // callback reported.
    const QVariant erro = dialogo->property(kPropriedadeErro);
    if (erro.isValid())
        throw ErroSistema(erro.toString());
}

} // namespace Relatorios
