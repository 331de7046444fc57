#pragma once

#include "catalogue/FiltroProdutos.h"
#include "catalogue/ModeloProdutos.h"
#include "lists/OrdemLista.h"
#include "lists/ProcuraDigitada.h"
#include "shell/Interfaces.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
namespace Ui {
class ConProdutos;
}

// The product list: filter area, main and similar grids, detail panel with
// the photo, the customer's margin and the bridge into an open order form.
class TConProdutos : public QWidget, public ListaProdutos {
    Q_OBJECT
public:
    explicit TConProdutos(QWidget *dono = nullptr);
    ~TConProdutos() override;

    // Asks the quantity of a product for the order (caption, prompt); nullopt
    // when cancelled. Tests replace it; an empty function brings back the input box.
    using PerguntaQuantidade = std::function<std::optional<QString>(const QString &, const QString &)>;
    static void definePerguntaQuantidade(PerguntaQuantidade pergunta);

    // Rebuilds the main statement from the filter area and opens the main list;
    // throws ErroSistema for a filter the user must correct.
    void AbreqrGrid1();
    // Loads the photo named by xNomeImagem (bare file name in xPastaImagem).
    void CarregaImagem();
    void MostraDetalhes(const LinhaProduto &linha);
    void AdicionaAoPedido(QTableView *grade);

    FiltroProdutos filtro() const;
    // The statement of the open main list (the price list takes it).
    ConsultaProdutos consultaAtual() const { return m_consulta; }
    ModeloProdutos *modeloPrincipal() const { return m_modelo1; }
    ModeloProdutos *modeloSimilar() const { return m_modelo2; }
    // The file the photo box shows ("" when empty).
    QString imagemMostrada() const { return m_imagemMostrada; }
    // ListaProdutos: the main window and the brands board search through these.
    void pesquisaFiltroRapido(FiltroRapido filtro) override;
    void pesquisaFornecedor(const QString &razaoFornecedor) override;
    void pesquisaCodigo(const QString &codigo) override;

private:
    ProcuraDigitada m_digitacao; // before sProcura, which refers to its text

public:
    QString &sProcura = m_digitacao.sProcura;
    int sCampo = ModeloProdutos::Descricao; // the column the type-ahead searches
    QString xNomeImagem;

    // The main grid's title-click order: shared by every product list opened
    // in this run, so a reopened list sorts on from where the last one was.
    static OrdemLista ordemGrid1;

public slots:
    void lbCtrlLClick();
    void btLocalizarClick() { lbCtrlLClick(); }
    void lbCtrlCClick() { close(); }
    void VisualizarExecute() { listaPreco(false); }
    void ImprimirExecute() { listaPreco(true); }
    // Sorting by a click on a title of the main grid.
    void ordenaPorColuna(int coluna);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;

private:
    void montaTela();
    // A text filter field: upper case, and leaving it runs the search.
    QLineEdit *campoTexto(QLineEdit *campo);
    void carregaGrupos();
    void filtroMudou();
    void fechaListas();
    void limpaDetalhes();
    void linhaPrincipalMudou();
    void linhaSimilarMudou();
    void abreSimilares(const QString &prSimilar);
    void mostraLinha(const LinhaProduto &linha, bool imediato);
    void gravaMargem();
    bool teclaDaGrade(QKeyEvent *ke);
    bool tecla(QWidget *alvo, QKeyEvent *ke);
    void listaPreco(bool imprimir);
    void abrePrincipal(const ConsultaProdutos &consulta, const FiltroProdutos &filtro);
    void cargaTerminada();
    // A type-ahead text not found among the rows loaded so far.
    void procuraPendente();
    void vaiParaPrimeira(int coluna);
    void mostraImagemPadrao();

    std::unique_ptr<Ui::ConProdutos> m_ui; // the layout, from ConProdutos_f.ui
    QLineEdit *meCodigo = nullptr, *edNumOriginal = nullptr, *edRazao_For = nullptr,
              *edCod_Produto_For = nullptr, *edPercentualPreco = nullptr, *meLancI = nullptr,
              *meLancF = nullptr;
    QComboBox *cbGrupo = nullptr;
    QCheckBox *chbIgnorarForaLinha = nullptr, *chbPromocao = nullptr, *chbCatalogo = nullptr,
              *chbDisponivel = nullptr, *chbLancamento = nullptr;
    QTableView *DBGrid1 = nullptr, *dbGrid2 = nullptr;
    ModeloProdutos *m_modelo1 = nullptr, *m_modelo2 = nullptr;
    QLabel *lbCodigo = nullptr, *lbEmb = nullptr, *lbUnidade = nullptr, *lbCod_Original = nullptr,
           *lbPrecoL = nullptr, *lbPromocao = nullptr, *lbRazao_For = nullptr, *lbCod_Produto_For = nullptr,
           *lbDescricao = nullptr, *lbDescricao2 = nullptr, *lbAplicacao = nullptr, *lbGrupo = nullptr,
           *lbDisponivel = nullptr, *lbUltimaAtualizacao = nullptr, *imgProduto = nullptr,
           *lbSituacao = nullptr;
    QTimer *m_tmFoto = nullptr;
    QList<QWidget *> m_camposFiltro; // leaving one of these runs the search

    ConsultaProdutos m_consulta;
    bool m_mostrando = false; // the show handler sets fields: not a filter change
    bool m_focoDaBusca = false;
    bool m_alterado = true;         // the filter changed since the last search
    bool m_ordenarAoFim = false;    // a title click waits for the end of the load
    bool m_procuraPendente = false; // the type-ahead goes on as rows arrive
    QString m_margemGravada;
    QString m_imagemMostrada;
};

// The quantity typed for an order line: it must sort after "0" as text and be
// an integer ("00" passes as 0; "-1", "0", " 5" and letters fail).
std::optional<int> quantidadeDigitada(const QString &texto);

// A photo name from the server as a bare file name: slashes, backslashes,
// parentheses and asterisks removed; empty when what is left could leave the
// folder ("..", a drive prefix) or is empty.
QString nomeImagemSeguro(const QString &nome);
