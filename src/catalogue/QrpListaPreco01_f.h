#pragma once

#include "catalogue/FiltroProdutos.h"
#include "platform/report/Exportacoes.h"
#include "platform/report/FonteLinhas.h"
#include "platform/report/MolduraRelatorio.h"
#include "platform/report/Saidas.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

// One product of the price list as printed.
struct LinhaListaPreco {
    QString codigo;
    qint64 centavos = 0; // PrecoGrid
    QString pagina;      // catalogue page
};

// The printed price (PrecoGrid), in cents: the promotion when above 0, else
// the list price less the five discounts in cascade, each step rounded to
// cents with halves away from zero.
qint64 precoListaPreco(double preco, double promocao, const std::array<double, 5> &descontos);

// The price list's rows, held once in memory: the layout reads them twice
// ("n/N"), and both passes must see the same rows.
class FonteListaPreco : public Relatorios::FonteLinhas {
public:
    FonteListaPreco() = default;
    explicit FonteListaPreco(QVector<LinhaListaPreco> linhas)
        : m_linhas(std::move(linhas))
    {
    }

    QStringList campos() const override;
    void reinicia() override { m_atual = -1; }
    bool proxima() override;
    QVariant valor(int campo) const override;

    qsizetype tamanho() const { return m_linhas.size(); }
    const QVector<LinhaListaPreco> &linhas() const { return m_linhas; }
    // Rows handed out since construction, every pass included.
    qint64 lidas() const { return m_lidas; }

private:
    QVector<LinhaListaPreco> m_linhas;
    qsizetype m_atual = -1;
    qint64 m_lidas = 0;
};

// The price list: code, price and catalogue page of the products of the
// product list, four columns of 70 rows to an A4 page, "n/N" in the header.
class TQrpListaPreco01 {
public:
    // The frame's texts from the globals.
    TQrpListaPreco01();
    explicit TQrpListaPreco01(Relatorios::Moldura moldura);

    static constexpr int kColunas = 4;
    static constexpr int kLinhasColuna = 70;

    // Reads the rows of the price list's statement on the local file (see
    // MontaConsultaProdutos::listaPreco); returns how many. Failures throw ErroSistema.
    int abre(const ConsultaProdutos &consulta);
    void carrega(QVector<LinhaListaPreco> linhas);

    void defineTitulo(const QString &titulo);

    // The rows as the report prints them, for the spreadsheet and RTF files.
    Relatorios::TabelaRelatorio tabela() const;
    // "Salvar como texto", "Salvar como planilha" and "Salvar como RTF" of the
    // preview; they refer to this report.
    QVector<Relatorios::Exportacao> exportacoes();

    const Relatorios::Relatorio &relatorio() const { return m_relatorio; }
    FonteListaPreco &fonte() { return m_fonte; }

    // Field names of the detail rows.
    static inline const QString kCodigo = QStringLiteral("COD_PRODUTO");
    static inline const QString kPreco = QStringLiteral("PRECOGRID"); // cents
    static inline const QString kPagina = QStringLiteral("PAGINA_CATALOGO");

private:
    Relatorios::Relatorio m_relatorio;
    FonteListaPreco m_fonte;
    QString m_titulo = QStringLiteral("LISTA DE PREÇOS");
};

inline const QString kTituloListaPreco = QStringLiteral("LISTA DE PREÇO");
inline const QString kListaPrecoVazia = QStringLiteral("Nenhum registro localizado");

struct ResultadoListaPreco {
    enum class Situacao { Feito, Cancelado, Vazia, Falhou };
    Situacao situacao = Situacao::Feito;
    QString mensagem; // "Nenhum registro localizado" or the failure's text
    bool ok() const { return situacao == Situacao::Feito; }
};

// The preview opens maximised, above the other windows, a whole page in view.
void ajustaVisualizacaoListaPreco(QPrintPreviewDialog &dialogo);

// The price list of the product list's statement (`lista`, with its bound
// values). `exibe` shows the dialog (default: modally); tests look at it instead.
ResultadoListaPreco visualizaListaPreco(const ConsultaProdutos &lista, QWidget *pai = nullptr,
                                        Relatorios::OpcoesVisualizacao opcoes = {},
                                        const std::function<void(QPrintPreviewDialog &)> &exibe = {});
// Printer dialog, then print; Cancel prints nothing. `impressora` null: the default printer.
ResultadoListaPreco imprimeListaPreco(const ConsultaProdutos &lista, QWidget *pai = nullptr,
                                      const Relatorios::DecisaoImpressao &decide = {},
                                      QPrinter *impressora = nullptr);

// Registers "VisualizarListaPreco" and "ImprimirListaPreco", the actions the
// product list runs with itself as owner.
void registraRelatoriosCatalogo();

// How the registered actions show the preview and answer the printer dialog;
// tests replace them. Empty functions bring back the dialogs.
void defineExibicaoListaPreco(std::function<void(QPrintPreviewDialog &)> exibe);
void defineDecisaoListaPreco(Relatorios::DecisaoImpressao decide);
