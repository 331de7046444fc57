#pragma once

// The list unit: what every look-up list and picker is built from.
//
//  1. A statement built from the filters with every value bound
//     (lists/ConsultaLista.h: MontaConsulta, PadraoLike).
//  2. A model of the grid: derive from ModeloLista, declare an enum of the
//     grid's columns and one table of ColunaLista in that order; override
//     camposCalculados()/preparaCampos()/calcula() for columns worked out at
//     load (never per paint), corTexto() for row colours.
//  3. Title-click sorting (lists/OrdemLista.h), either re-running the
//     statement with another ORDER BY line or in memory (ModeloLista::ordena,
//     Portuguese order for texts).
//  4. The one-second type-ahead (lists/ProcuraDigitada.h) and the grid's
//     set-up and colours (lists/GradeLista.h).
//
//   class ModeloClientes : public ModeloLista {
//   public:
//       enum Coluna { Codigo, Nome, Limite, NColunas };
//       ModeloClientes() : ModeloLista(tabela()) {}
//   private:
//       static QList<ColunaLista> tabela()
//       {
//           return {{"CODIGO", "Código", 80, FormatoColuna::Texto, Qt::AlignCenter, "c.CODIGO"},
//                   {"NOME", "Nome", 300, FormatoColuna::Texto, {}, "c.NOME"},
//                   {"LIMITE", "Limite", 90, FormatoColuna::Moeda, {}, "c.LIMITE"}};
//       }
//   };
//
//   modelo.carrega(Banco::kConexaoLocal, consulta);   // throws ErroSistema
//   configuraGrade(grade, &modelo);
//   modelo.texto(0, ModeloClientes::Nome);

#include "lists/ConsultaLista.h"

#include <QAbstractTableModel>
#include <QColor>

#include <memory>
#include <optional>
#include <vector>

// How a column's value is shown (numbers in Brazilian Portuguese).
enum class FormatoColuna {
    Texto,
    Numero,  // as many decimals as it has: "1,5", "12"
    Moeda,   // two decimals: "1.234,50"
    Data,    // "dd/MM/yyyy"
    DataHora // "dd/MM/yyyy hh:mm:ss"
};

// One column of a grid, in the order of the model's enum.
struct ColunaLista {
    const char *campo;  // field of the row: the statement's (as the record names it) or a calculated one
    const char *titulo; // UTF-8
    int largura = 0;    // pixels; 0 leaves the grid's default
    FormatoColuna formato = FormatoColuna::Texto;
    Qt::Alignment alinhamento = {}; // none: the view's default
    const char *ordem = nullptr;    // ORDER BY expression of a title click; nullptr: the list's default
    bool oculta = false;
    QColor corTitulo = Qt::white;
};

// The field positions of the rows of one load: the statement's fields in
// their order, then the calculated ones. A name that is not there throws,
// so a typo fails at the first load instead of showing an empty column.
class CamposLista {
public:
    CamposLista() = default;
    CamposLista(const QStringList &lidos, const QStringList &calculados);
    int indice(const char *nome) const;
    int indice(const QString &nome) const;
    int quantidade() const { return static_cast<int>(m_nomes.size()); }
    const QStringList &nomes() const { return m_nomes; }

private:
    QStringList m_nomes; // upper case
};

// The rows of one search, fetched once into memory.
class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloLista(QList<ColunaLista> colunas, QObject *parent = nullptr);

    // Runs the statement on the connection and loads every row, computing the
    // calculated fields once per row; throws ErroSistema with the driver's text.
    void carrega(const QString &conexao, const ConsultaLista &consulta);
    void limpa();

    bool vazio() const { return m_ordem.empty(); }
    const ColunaLista &coluna(int c) const { return m_colunas.at(c); }
    const QList<ColunaLista> &colunas() const { return m_colunas; }
    const CamposLista &campos() const { return m_campos; }

    // A field of a shown row (position from campos()); the text a column shows.
    const QVariant &valor(int linha, int campo) const;
    QVariant valorDaColuna(int linha, int coluna) const;
    QString texto(int linha, int coluna) const;

    // The first row (from the top) whose column starts with the text, in any
    // case; -1 when none.
    int localiza(int coluna, const QString &inicio) const;
    // The column the screen's type-ahead searches: noted while loading, so
    // the first key on a long list finds its row as fast as the next ones.
    // Any other column still works, noted at its first search.
    void defineColunaProcura(int coluna) { m_colunaProcura = coluna; }

    // Sorts the loaded rows by the column's value, texts in Portuguese order
    // ("Lâmpadas" before "Lubrificantes"), empty values first; stable.
    void ordena(int coluna, bool descendente);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString formata(const QVariant &valor, FormatoColuna formato);

protected:
    // Names of the fields computed at load, after the statement's own.
    virtual QStringList camposCalculados() const { return {}; }
    // Called once per load before the first row: look the field positions up here.
    virtual void preparaCampos(const CamposLista &campos) { Q_UNUSED(campos); }
    // Fills the calculated fields of one row (and may normalise its values).
    virtual void calcula(QVariant *linha) const { Q_UNUSED(linha); }
    // Text colour of a cell; invalid for the default.
    virtual QColor corTexto(int linha, int coluna) const
    {
        Q_UNUSED(linha);
        Q_UNUSED(coluna);
        return {};
    }
    // The row's fields in storage; for subclasses that read several at once.
    const QVariant *linhaBruta(int linha) const;

private:
    QVariant *guardada(int linha) const;
    QString textoCelula(const QVariant &valor, FormatoColuna formato) const;

    QList<ColunaLista> m_colunas;
    QList<int> m_campoDaColuna; // per column, after a load
    CamposLista m_campos;
    // Rows in blocks: a long list never moves the rows it has when it grows,
    // and a short one takes one small block.
    static constexpr int kLinhasBloco = 256;
    std::vector<std::unique_ptr<QVariant[]>> m_blocos;
    int m_guardadas = 0;
    std::vector<int> m_ordem; // shown row -> stored row
    // The type-ahead looks at the first character before comparing whole
    // texts: folded first characters of one column, per stored row (an
    // in-memory sort keeps them).
    int m_colunaProcura = -1;
    mutable int m_colunaIniciais = -1;
    mutable std::vector<char16_t> m_iniciais;
    QColor m_corImpar, m_corPar;
};
