#pragma once

#include "ordermgmt/DadosPedido.h"
#include "platform/report/FonteLinhas.h"
#include "platform/report/MolduraRelatorio.h"
#include "platform/report/Saidas.h"

#include <QString>

#include <functional>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// The order report: one document with its items, totals, weight, instalments
// and observation. Made for one document at a time (abre); every output is a
// new run, so totals and the 37-row rules start again each time.
class TQrpPedVenda01 {
public:
    // The frame's texts from the globals.
    TQrpPedVenda01();
    explicit TQrpPedVenda01(Relatorios::Moldura moldura);

    // Reads the document with that key; false when there is none.
    // Database failures throw ErroSistema.
    bool abre(int codigoID);
    // Lays out data read elsewhere.
    void carrega(const DadosPedido &dados);

    int CodigoID() const { return m_dados.cabecalho.pedido; }
    const CabecalhoImpressao &cabecalho() const { return m_dados.cabecalho; }
    QString xTipoDocumento() const { return m_dados.cabecalho.tipo; }

    // The printed title (qrNomeRel).
    void defineTitulo(const QString &titulo);
    void defineInfo(const Relatorios::InfoDocumento &info) { m_relatorio.info = info; }

    const Relatorios::Relatorio &relatorio() const { return m_relatorio; }
    Relatorios::FonteLinhas &fonte() { return m_itens; }

    // Field names of the detail rows.
    static inline const QString kProduto = QStringLiteral("PRODUTOGRID");
    static inline const QString kPreco = QStringLiteral("PRECO_LIQUIDO");
    static inline const QString kQtde = QStringLiteral("QTDE");
    static inline const QString kTotal = QStringLiteral("TOTAL"); // cents
    static inline const QString kTotalPeso = QStringLiteral("TOTALPESO");

private:
    void monta();

    Relatorios::Moldura m_moldura;
    DadosPedido m_dados;
    QString m_titulo;
    Relatorios::Relatorio m_relatorio;
    Relatorios::FonteTabela m_itens;
};

// Titles of the document: printed and exported ("Pedido Venda No. 000123")
// and previewed ("Pedido de Compra No. 000123").
QString tituloVenda(const QString &tipo, const QString &codigo);
QString tituloCompra(const QString &tipo, const QString &codigo);

inline const QString kNenhumRegistro = QStringLiteral("Nenhum registro localizado");

// What an output of the report came to; the caller shows the message.
struct ResultadoRelatorio {
    enum class Situacao { Feito, Cancelado, NaoLocalizado, Falhou };
    Situacao situacao = Situacao::Feito;
    QString mensagem; // "Nenhum registro localizado" or the failure's text
    QString arquivo;  // the PDF written
    bool ok() const { return situacao == Situacao::Feito; }
};

// The document's PDF with the given title: the closed order's file and the
// e-mail attachment. The PDF information carries "Quillmar Network", the type
// + " de vendas" and the contact address of the settings.
ResultadoRelatorio geraPdfPedido(int pedido, const QString &titulo, const QString &caminho);

// Printer dialog, then print with the title type + " Venda No. " + code;
// Cancel prints nothing. `impressora` null: the default printer.
ResultadoRelatorio imprimePedido(int pedido, QWidget *pai = nullptr,
                                 const Relatorios::DecisaoImpressao &decide = {},
                                 QPrinter *impressora = nullptr);

// The preview, titled type + " de Compra No. " + code. `exibe` shows the
// dialog (default: modally); tests look at it instead.
ResultadoRelatorio visualizaPedido(int pedido, QWidget *pai = nullptr,
                                   Relatorios::OpcoesVisualizacao opcoes = {},
                                   const std::function<void(QPrintPreviewDialog &)> &exibe = {});
