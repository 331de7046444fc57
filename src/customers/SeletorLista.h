#pragma once

#include "lists/ModeloLista.h"
#include "lists/OrdemLista.h"
#include "lists/ProcuraDigitada.h"
#include "lists/SituacaoCarga.h"

#include <QWidget>

#include <functional>
#include <memory>

class EntradaPedido;
class QLineEdit;
class QPushButton;
class QTableView;
namespace Ui {
class SeletorLista;
}

// One filter field of a picker: the edit of the form's layout (SeletorLista.ui,
// which holds its label, length and mask) and the column it filters. The
// column is the program's own text, never derived from what is typed.
struct FiltroSeletor {
    const char *nome;    // objectName of the edit
    const char *coluna;  // filtered column
    bool codigo = false; // the code field: a number is rewritten with the code mask
};

// What makes one picker out of the shared search-and-pick form.
struct ConfiguracaoSeletor {
    QString nomeForm;    // objectName, "FilClientes"
    QStringList inicio;  // the statement up to its WHERE line
    QString ordemPadrao; // "ORDER BY RAZAO"
    // The rows on the status line: "1 cliente", "20 clientes".
    NomeLinhas nomeLinhas{QStringLiteral("registro"), QStringLiteral("registros")};
    QList<ColunaLista> colunas;
    QList<FiltroSeletor> filtros;
    int colunaProcura = 0; // the type-ahead's column (sCampo)
    int colunaCodigo = 0;  // handed over on a choice
    bool pesquisaAoMostrar = false;
    QString mascaraCodigo;       // for the code field
    OrdemLista *ordem = nullptr; // shared by every instance of the picker
    // Hands the chosen code to the order form.
    std::function<void(EntradaPedido *, const QString &)> entrega;
};

// The columns and filters both pickers of registered parties (customers,
// carriers) show, in this order: legal name, code, trade name, contact,
// phone, CNPJ, state registration. `campoCodigo` names the code column.
void colunasEFiltrosCadastro(ConfiguracaoSeletor &c, const char *campoCodigo, bool codigoComMascara);

// The search-and-pick form: a filter panel and a grid panel, one of them
// shown at a time; bound LIKE filters, title-click sort, one-second
// type-ahead, the choice handed to the order form named in the Hint. It
// closes when it loses the focus (not to its own message boxes) and frees
// itself once, later.
class SeletorLista : public QWidget {
    Q_OBJECT
public:
    explicit SeletorLista(ConfiguracaoSeletor config, QWidget *dono = nullptr);
    ~SeletorLista() override;

    // The form that opened the picker ("IncAltPedVendas").
    QString Hint;

    QWidget *pFiltrar = nullptr;
    QWidget *pGrid = nullptr;
    QTableView *DBGrid1 = nullptr;

    ModeloLista *modelo() const { return m_modelo; }
    ConsultaLista consultaAtual() const { return m_consulta; }
    const QString &sProcura() const { return m_digitacao.sProcura; }
    QTimer *tmGrid1() const { return m_digitacao.tmGrid1; }
    QLineEdit *filtro(const char *nome) const;

    // The statement of the filter panel as it stands.
    ConsultaLista montaConsulta() const;

public slots:
    void AbreqrGrid1();
    void Selecionar();
    void Voltar();
    void ordenaPorColuna(int coluna);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    void changeEvent(QEvent *ev) override;

private:
    void montaTela();
    void mostraGrade(bool grade);
    bool tecla(QWidget *alvo, QKeyEvent *ke);
    // Runs something that may show a box or another window: losing the focus
    // to it does not close the picker.
    void semFecharAoPerderFoco(const std::function<void()> &acao);

    std::unique_ptr<Ui::SeletorLista> m_ui; // the layout, from SeletorLista.ui
    ConfiguracaoSeletor m_config;
    ModeloLista *m_modelo = nullptr;
    ProcuraDigitada m_digitacao;
    QList<QLineEdit *> m_filtros;
    QStringList m_colunasFiltro; // the column each of m_filtros filters
    ConsultaLista m_consulta;
    int m_ocupado = 0;
    bool m_fechando = false;
};
