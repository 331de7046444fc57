#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

// A banded report: what each band holds and where, in millimetres. The layout
// engine (Renderizador) streams the rows of a FonteLinhas through it; the
// outputs (Saidas.h) send the pages to a PDF, a printer, the preview or a page
// model that tests read.
namespace Relatorios {

enum class TipoBanda {
    CabecalhoPagina,
    CabecalhoColuna,
    CabecalhoGrupo,
    Detalhe,
    RodapeGrupo,
    Resumo,
    RodapePagina,
};

class Contexto;

// A one-line text box. Its text is, by priority: what the band's hook set for
// its name, the computed text, the page number, the row's field, the fixed text.
struct Texto {
    enum class Especial { Nenhum, Pagina, PaginaDeTotal };

    QString nome;
    QRectF caixa; // mm, from the band's top left
    QString texto;
    QString campo;
    std::function<QString(const QVariant &)> formato; // applied to the field's value
    std::function<QString(const Contexto &)> calcula;
    Especial especial = Especial::Nenhum; // page number "n" or "n/N"
    QFont fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    QColor cor = Qt::black;
    // Wraps at the box width and stretches the band; what does not fit on the
    // page continues on the next one. Other elements keep their places. The
    // page frame's bands (page and column headers, page footer) do not stretch.
    bool cresce = false;
};

// A straight rule.
struct Fio {
    QLineF linha; // mm
    double espessura = 0.2;
    QColor cor = Qt::black;
};

// A filled and/or outlined box.
struct Retangulo {
    QRectF caixa;         // mm
    QColor preenchimento; // invalid: not filled
    QColor contorno;      // invalid: not outlined
    double espessura = 0.2;
};

struct Imagem {
    QRectF caixa;  // mm
    QImage imagem; // a null image prints nothing
};

// What a hook may change in one print of its band.
struct AjusteBanda {
    QColor fundo;             // invalid: no shading
    bool fioInferior = false; // a rule along the band's bottom edge
    bool imprime = true;
    QHash<QString, QString> textos; // element name -> text for this print
};

// Runs before each print of its band, once per pass: twice in a run that counts
// its pages first. Running state (totals, counters) belongs in the Contexto,
// where every pass starts from zero, never in captured variables.
using Gancho = std::function<void(Contexto &, AjusteBanda &)>;

struct Banda {
    double altura = 0; // mm; a band of height 0 is not printed
    QVector<Texto> textos;
    QVector<Fio> fios;
    QVector<Retangulo> retangulos;
    QVector<Imagem> imagens;
    QColor fundo; // defaults for every print; the hook may change them
    bool fioInferior = false;
    Gancho antesImprimir;

    Texto &texto(const QRectF &caixa, const QString &texto = {});
    Texto &campo(const QRectF &caixa, const QString &campo);
    Fio &fio(const QLineF &linha, double espessura = 0.2);
    Retangulo &retangulo(const QRectF &caixa, const QColor &preenchimento, const QColor &contorno = {});
    Imagem &imagem(const QRectF &caixa, const QImage &imagem);

    bool ativa() const { return altura > 0; }
};

// A group starts a header band when its key changes and closes with its footer
// after the group's last row. Outer groups come first in Relatorio::grupos.
struct Grupo {
    QString campo;                                   // the key, when it is one field
    std::function<QVariant(const Contexto &)> chave; // or a computed key
    Banda cabecalho;
    Banda rodape;
};

// Title, creator, subject and a contact address written into a PDF's
// document information.
struct InfoDocumento {
    QString titulo;
    QString criador;
    QString assunto;
    QString contato;
};

struct Relatorio {
    QPageSize::PageSizeId tamanho = QPageSize::A4;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens{10, 10, 10, 10}; // mm: left, top, right, bottom
    int colunas = 1;                   // detail and group bands flow down column after column
    double espacoColunas = 0;          // mm between two columns

    Banda cabecalhoPagina; // every page, first included
    Banda cabecalhoColuna; // every page, once at the top of each column
    QVector<Grupo> grupos;
    Banda detalhe;
    Banda resumo;       // once, after the last row, across the whole width
    Banda rodapePagina; // at the bottom of every page, last included

    // Hooks that read Contexto::totalPaginas need the counting pass even when no
    // text asks for "n/N".
    bool pedeTotalPaginas = false;
    InfoDocumento info;

    QSizeF tamanhoPaginaMm() const;
    double larguraUtil() const;
    double larguraColuna() const;
    double xColuna(int coluna) const;
    bool usaTotalPaginas() const;
    // Refuses a layout that cannot be paged (a band taller than the room it
    // has); throws ErroSistema with the reason.
    void valida() const;
};

// A row of the run, copied from the source, so that the next row can be read
// ahead (group ends, the last row) without losing this one.
class Linha {
public:
    void nomes(const QStringList &campos);
    QVector<QVariant> valores;
    int indiceCampo(const QString &campo) const { return m_indices.value(campo, -1); }
    QVariant valor(const QString &campo) const;

private:
    QHash<QString, int> m_indices;
};

// What a hook and a computed text see. A new context is made for every pass of
// every run, so totals and counters kept here start from zero each time the
// report is previewed, printed or saved.
class Contexto {
public:
    const Linha *linha() const { return m_linha; } // null when the source is empty
    QVariant valor(const QString &campo) const { return m_linha ? m_linha->valor(campo) : QVariant(); }
    qint64 indice() const { return m_indice; } // the detail row within this run, from 0
    bool ultimaLinha() const { return m_ultimaLinha; }
    int pagina() const { return m_pagina; }             // the page being filled, from 1
    int totalPaginas() const { return m_totalPaginas; } // 0 while the pages are counted
    int coluna() const { return m_coluna; }

    double total(const QString &nome) const { return m_totais.value(nome, 0.0); }
    void soma(const QString &nome, double valor) { m_totais[nome] += valor; }

private:
    friend class Passo;

    const Linha *m_linha = nullptr;
    qint64 m_indice = -1;
    bool m_ultimaLinha = false;
    int m_pagina = 0;
    int m_totalPaginas = 0;
    int m_coluna = 0;
    QHash<QString, double> m_totais;
};

} // namespace Relatorios
