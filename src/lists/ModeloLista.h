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
//   modelo.abre(Banco::kConexaoLocal, consulta);      // first rows now, the rest in slices
//   configuraGrade(grade, &modelo);
//   modelo.texto(0, ModeloClientes::Nome);

#include "common/Banco.h"
#include "lists/ColunaTipada.h"
#include "lists/ConsultaLista.h"

#include <QAbstractTableModel>
#include <QColor>

#include <memory>
#include <optional>
#include <utility>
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
    // The field an in-memory sort of the column compares (a calculated
    // column sorts by what it is made from); nullptr: the column's own.
    const char *campoOrdem = nullptr;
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

// Where the rows of a load come from: the statement's cursor, or a list's
// own source (e.g. rows fetched by key in a known order). Used from the
// thread of the model.
class FonteLista {
public:
    virtual ~FonteLista() = default;
    // The fields each row brings, in order (as the record names them).
    virtual QStringList nomes() const = 0;
    // Fills linha[0 .. nomes().size()) with the next row; false when none
    // is left. Throws ErroSistema with the driver's text.
    virtual bool proxima(QVariant *linha) = 0;
    // A count of the rows the source will give when it knows it; -1 otherwise.
    virtual int total() const { return -1; }
};

// The rows of a statement, read through its cursor.
class FonteConsulta : public FonteLista {
public:
    // Runs the statement (throws ErroSistema).
    FonteConsulta(const QString &conexao, const ConsultaLista &consulta);
    ~FonteConsulta() override;
    QStringList nomes() const override { return m_nomes; }
    bool proxima(QVariant *linha) override;

private:
    std::unique_ptr<Banco::Consulta> m_consulta;
    QStringList m_nomes;
};

// The rows of one search, held in memory in typed columns (lists/ColunaTipada.h).
//
// A load either reads every row before returning (carrega) or shows its
// first screenful at once and reads the rest in slices from the event loop
// (abre): the grid scrolls and the type-ahead works on what is loaded while
// the rest arrives; linhasCarregadas() tells each slice and cargaTerminada()
// the end. A new load or limpa() cancels the one running.
class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloLista(QList<ColunaLista> colunas, QObject *parent = nullptr);
    ~ModeloLista() override;

    // Rows of the first screenful and of each slice after it.
    static constexpr int kPrimeirasLinhas = 60;
    static constexpr int kLinhasFatia = 2000;

    // Runs the statement on the connection and loads every row, computing the
    // calculated fields once per row; throws ErroSistema with the driver's text.
    void carrega(const QString &conexao, const ConsultaLista &consulta);
    // Runs the statement and loads its first screenful now; the rest follows
    // in slices. Throws ErroSistema when the statement fails to run; a
    // failure later stops the load and is told by cargaFalhou().
    void abre(const QString &conexao, const ConsultaLista &consulta);
    void abre(std::unique_ptr<FonteLista> fonte);
    // Reads every row still to come now (a report that needs them all).
    void terminaCarga();
    // Stops the load where it is; the rows read stay (cargaInterrompida()).
    void cancelaCarga();
    bool carregando() const { return m_fonte != nullptr; }
    void limpa();

    bool vazio() const { return m_ordem.empty(); }
    const ColunaLista &coluna(int c) const { return m_colunas.at(c); }
    const QList<ColunaLista> &colunas() const { return m_colunas; }
    const CamposLista &campos() const { return m_campos; }

    // A field of a shown row (position from campos()); the text a column shows.
    QVariant valor(int linha, int campo) const;
    QVariant valorDaColuna(int linha, int coluna) const;
    QString texto(int linha, int coluna) const;

    // The first row (from the top) whose column starts with the text, in any
    // case; -1 when none.
    int localiza(int coluna, const QString &inicio) const;
    // The column the screen's type-ahead searches: noted while loading, so
    // the first key on a long list finds its row as fast as the next ones.
    // Any other column still works, noted at its first search.
    void defineColunaProcura(int coluna) { m_colunaProcura = coluna; }
    // A list whose rows serve only its grid keeps the fields behind its
    // columns (and what they sort by), the calculated ones and `outros`; the
    // statement's other fields are read and dropped, so they take no memory
    // (valor() gives an invalid value for them). From the next load on.
    void guardaSoCamposDaGrade(const QStringList &outros = {})
    {
        m_soCamposDaGrade = true;
        m_outrosGuardados = outros;
    }

    // Sorts the loaded rows by the column's value, texts in Portuguese order
    // ("Lâmpadas" before "Lubrificantes"), empty values first; stable. While
    // a load runs the sort waits for its end (ordemPendente() says so).
    void ordena(int coluna, bool descendente);
    bool ordemPendente() const { return m_ordemPendente.has_value(); }
    // The column of the sort waiting for the end of the load; -1 when none.
    int colunaOrdemPendente() const { return m_ordemPendente ? m_ordemPendente->first : -1; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString formata(const QVariant &valor, FormatoColuna formato);

    // Bytes the loaded rows hold, for the memory figures.
    size_t bytesGuardados() const;

signals:
    // Rows loaded so far (after the first screenful and after each slice).
    void linhasCarregadas(int linhas);
    // The load read its last row.
    void cargaTerminada(int linhas);
    // The load stopped before its last row (cancelled, or a slice failed);
    // the rows read so far stay.
    void cargaInterrompida(int linhas);
    // A slice failed: the load stopped with the rows it had (after cargaInterrompida()).
    void cargaFalhou(const QString &mensagem);
    // A title click came while loading: the sort by the column waits for the end.
    void ordemAdiada(int coluna);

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
    // Typed reads of a shown row's field, without building a QVariant.
    const ColunaTipada &dadosDoCampo(int campo) const { return m_dados[static_cast<size_t>(campo)]; }
    int guardadaDe(int linha) const { return m_ordem[static_cast<size_t>(linha)]; }

private:
    void comecaCarga(std::unique_ptr<FonteLista> fonte);
    // Reads up to n rows; false when the source is over.
    bool leLinhas(int n);
    void mostraNovas(int antes);
    void leFatia();
    void segueCarga(bool resta);
    void fimDaCarga();
    void esvazia();
    QString textoCelula(int guardada, int campo, FormatoColuna formato) const;
    void aplicaOrdem(int coluna, bool descendente);

    QList<ColunaLista> m_colunas;
    QList<int> m_campoDaColuna; // per column, after a load
    CamposLista m_campos;
    std::vector<ColunaTipada> m_dados; // per field
    int m_guardadas = 0;
    std::vector<int> m_ordem;            // shown row -> stored row
    std::unique_ptr<FonteLista> m_fonte; // while a load runs
    std::vector<QVariant> m_linhaCarga;  // the row being read
    std::vector<char> m_guardado;        // per field: kept, or read and dropped
    bool m_soCamposDaGrade = false;
    QStringList m_outrosGuardados;
    int m_lidos = 0;     // fields the source gives
    quint64 m_carga = 0; // bumped by every load: a slice of an old one does nothing
    std::optional<std::pair<int, bool>> m_ordemPendente;
    // The type-ahead looks at the first character before comparing whole
    // texts: folded first characters of one column, per stored row (an
    // in-memory sort keeps them).
    int m_colunaProcura = -1;
    mutable int m_colunaIniciais = -1;
    mutable std::vector<char16_t> m_iniciais;
    QColor m_corImpar, m_corPar;
};
