/*
 * Runs the product search window: the filter fields are gathered into a FiltroProdutos, turned
 * into a statement, and loaded into the main grid, whose current row then feeds the similar grid,
 * the detail labels and the photo. A filter change empties both lists, and leaving a filter field
 * or pressing a search key fills them again through lbCtrlLClick. Rows may arrive in batches, so
 * type-ahead and sorting keep pending flags that the model's load signals settle. Keys reach the
 * form first through eventFilter. A chosen row can go to an open order form, and the open
 * statement can go to the price list.
 */
#include "catalogue/ConProdutos_f.h"

#include "base/Erro.h"
#include "catalogue/BuscaProdutos.h"
#include "catalogue/CalculoProduto.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/RegrasDistribuidor.h"
#include "lists/GradeLista.h"
#include "lists/SituacaoCarga.h"
#include "shell/Formularios.h"

#include "ui_ConProdutos_f.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableView>
#include <QTimer>

OrdemLista TConProdutos::ordemGrid1;

namespace {

// The replacement question lives in a function-local static, built on first use, so it can be set
// before any product window exists.
TConProdutos::PerguntaQuantidade &perguntaDefinida()
{
    static TConProdutos::PerguntaQuantidade p;
    return p;
}

// Cancelling gives nullopt, while confirming an empty box gives an empty string. AdicionaAoPedido
// relies on the difference: the first ends quietly, the second is reported as an invalid quantity.
std::optional<QString> pergunta(const QString &titulo, const QString &texto)
{
    if (perguntaDefinida())
        return perguntaDefinida()(titulo, texto);
    bool ok = false;
    const QString r =
        QInputDialog::getText(QApplication::activeWindow(), titulo, texto, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return r;
}

// Text fields of the filter area hold upper case only.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // The text is changed in place and then accepted, so typing "ab1" leaves "AB1" in the field
    // and no key is refused.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// Two tests in a row. "12" sorts after "0" and converts to 12; "5x" passes the text comparison but
// fails the conversion; "99999999999" also passes the comparison and fails because it does not fit
// an int.
std::optional<int> quantidadeDigitada(const QString &texto)
{
    if (QString::compare(texto, QStringLiteral("0")) <= 0)
        return std::nullopt;
    bool ok = false;
    const int q = texto.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return q;
}

QString nomeImagemSeguro(const QString &nome)
{
    // The characters are removed before the checks, because a removal can create what the checks
    // look for: ".*." becomes ".." and is refused. "fotos/12(a).jpg" becomes "fotos12a.jpg", and
    // "../x.jpg" becomes "..x.jpg", which is refused for its two dots.
    QString n = nome;
    for (QChar c : {u'/', u'\\', u'(', u')', u'*'})
        n.remove(c);
    n = n.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n.contains(QLatin1String("..")) ||
        n.contains(QLatin1Char(':')))
        return {};
    return n;
}

void TConProdutos::definePerguntaQuantidade(PerguntaQuantidade p)
{
    perguntaDefinida() = std::move(p);
}

// The order matters: montaTela creates the controls, the models and the photo timer, carregaGrupos
// needs the combo box, and the event filter goes last because findChildren only sees widgets that
// already exist. A widget added later needs its own installEventFilter call to get the form's
// keys.
TConProdutos::TConProdutos(QWidget *dono)
    : QWidget(dono, Qt::Window)
    , m_ui(std::make_unique<Ui::ConProdutos>())
{
    setObjectName(QStringLiteral("ConProdutos"));
    // Closing destroys the window, so a pointer to it must not be kept past a close without a
    // guard such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Produtos"));
    // A photo from the server never gets more memory than this.
    QImageReader::setAllocationLimit(64);
    m_mostrando = true; // building the screen is not a filter change
    montaTela();
    carregaGrupos();
    m_mostrando = false;
    // Every control passes its keys through the form first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

TConProdutos::~TConProdutos() = default;

// Joining m_camposFiltro is what makes leaving the field run the search; the textChanged
// connection only empties the lists. The validator is a child of the field and is destroyed with
// it.
QLineEdit *TConProdutos::campoTexto(QLineEdit *campo)
{
    campo->setValidator(new Maiusculas(campo));
    connect(campo, &QLineEdit::textChanged, this, &TConProdutos::filtroMudou);
    m_camposFiltro.append(campo);
    return campo;
}

// Signals connected here can fire while the screen is still being built, and filtroMudou reaches
// both models and the photo timer, which is created last. The constructor therefore keeps
// m_mostrando set until this is done.
void TConProdutos::montaTela()
{
    auto &g = Globais::instancia();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, g.xCorFormulario);
    setPalette(pal);
    // Within the screen, title bar included.
    QSize tamanho(1000, 700);
    if (const QScreen *tela = screen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() - QSize(0, 30));
    resize(tamanho);

    // The members below are only shortcuts to widgets that setupUi creates, so none of them can be
    // used before this call.
    m_ui->setupUi(this);
    meCodigo = campoTexto(m_ui->meCodigo);
    edNumOriginal = campoTexto(m_ui->edNumOriginal);
    edRazao_For = campoTexto(m_ui->edRazao_For);
    edCod_Produto_For = campoTexto(m_ui->edCod_Produto_For);
    cbGrupo = m_ui->cbGrupo;
    connect(cbGrupo, &QComboBox::currentTextChanged, this, &TConProdutos::filtroMudou);
    m_camposFiltro.append(cbGrupo);

    edPercentualPreco = m_ui->edPercentualPreco;
    // Digits only: anything else would make every row's calculation fail.
    edPercentualPreco->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edPercentualPreco));
    connect(edPercentualPreco, &QLineEdit::textChanged, this, &TConProdutos::filtroMudou);
    // The margin is also saved by the FocusOut branch of eventFilter. When both run for the same
    // edit, the second finds the text equal to m_margemGravada and does nothing.
    connect(edPercentualPreco, &QLineEdit::editingFinished, this, &TConProdutos::gravaMargem);

    meLancI = m_ui->meLancI;
    meLancF = m_ui->meLancF;
    for (QLineEdit *e : {meLancI, meLancF}) {
        // A whole date and the frame's margins, whatever the font.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99/99/99990")) + 12);
        connect(e, &QLineEdit::textChanged, this, &TConProdutos::filtroMudou);
    }

    chbIgnorarForaLinha = m_ui->chbIgnorarForaLinha;
    chbPromocao = m_ui->chbPromocao;
    chbCatalogo = m_ui->chbCatalogo;
    chbDisponivel = m_ui->chbDisponivel;
    chbLancamento = m_ui->chbLancamento;
    for (QCheckBox *c : {chbIgnorarForaLinha, chbPromocao, chbCatalogo, chbDisponivel, chbLancamento})
        connect(c, &QCheckBox::toggled, this, &TConProdutos::filtroMudou);
    // Only the user's own click opens or clears the dates; a caller ticking the
    // box leaves them as they are.
    connect(chbLancamento, &QCheckBox::clicked, this, [this](bool marcado) {
        meLancI->setEnabled(marcado);
        meLancF->setEnabled(marcado);
        if (!marcado) {
            meLancI->clear();
            meLancF->clear();
        }
    });
    connect(m_ui->btLocalizar, &QPushButton::clicked, this, &TConProdutos::btLocalizarClick);

    m_modelo1 = new ModeloProdutos(true, this);
    m_modelo2 = new ModeloProdutos(false, this);
    m_modelo1->defineColunaProcura(sCampo);
    DBGrid1 = m_ui->DBGrid1;
    dbGrid2 = m_ui->dbGrid2;
    configuraGrade(DBGrid1, m_modelo1);
    configuraGrade(dbGrid2, m_modelo2);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TConProdutos::ordenaPorColuna);
    // A view gets a new selection model whenever its model is set, so these connections must come
    // after the models are attached; connected earlier, they would listen to an object the grid no
    // longer uses.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TConProdutos::linhaPrincipalMudou);
    connect(dbGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TConProdutos::linhaSimilarMudou);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { AdicionaAoPedido(DBGrid1); });
    connect(dbGrid2, &QTableView::doubleClicked, this, [this] { AdicionaAoPedido(dbGrid2); });

    // Detail panel
    imgProduto = m_ui->imgProduto;
    lbCodigo = m_ui->lbCodigo;
    lbEmb = m_ui->lbEmb;
    lbUnidade = m_ui->lbUnidade;
    lbCod_Original = m_ui->lbCod_Original;
    lbPrecoL = m_ui->lbPrecoL;
    lbPromocao = m_ui->lbPromocao;
    lbRazao_For = m_ui->lbRazao_For;
    lbCod_Produto_For = m_ui->lbCod_Produto_For;
    lbDescricao = m_ui->lbDescricao;
    lbDescricao2 = m_ui->lbDescricao2;
    lbAplicacao = m_ui->lbAplicacao;
    lbGrupo = m_ui->lbGrupo;
    lbDisponivel = m_ui->lbDisponivel;
    lbUltimaAtualizacao = m_ui->lbUltimaAtualizacao;
    lbSituacao = m_ui->lbSituacao;
    new SituacaoCarga(m_modelo1, lbSituacao, {QStringLiteral("produto"), QStringLiteral("produtos")});
    connect(m_modelo1, &ModeloLista::linhasCarregadas, this, &TConProdutos::procuraPendente);
    connect(m_modelo1, &ModeloLista::cargaTerminada, this, &TConProdutos::cargaTerminada);
    connect(m_modelo1, &ModeloLista::cargaFalhou, this,
            [](const QString &mensagem) { Mensagens::aviso(mensagem); });

    // Holding an arrow key moves many rows: the photo waits for a short pause.
    m_tmFoto = new QTimer(this);
    // Each start of a running single-shot timer begins the 150 ms again, so with rows changing
    // every 30 ms the photo is read once, 150 ms after the last change.
    m_tmFoto->setSingleShot(true);
    m_tmFoto->setInterval(150);
    connect(m_tmFoto, &QTimer::timeout, this, &TConProdutos::CarregaImagem);
}

void TConProdutos::carregaGrupos()
{
    // The blank first entry is the one selected at the end, so filtro() hands on an empty group
    // until the user picks one.
    cbGrupo->addItem(QString());
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT DESCRICAO"), QStringLiteral("  FROM GRUPOS"),
            QStringLiteral(" ORDER BY DESCRICAO" COLLATE_PORTUGUES)});
    qr.abre();
    while (!qr.eof()) {
        cbGrupo->addItem(qr.texto(QStringLiteral("DESCRICAO")));
        qr.proximo();
    }
    qr.fecha();
    cbGrupo->setCurrentIndex(0);
}

FiltroProdutos TConProdutos::filtro() const
{
    FiltroProdutos f;
    f.codigo = meCodigo->text().toUpper();
    f.numOriginal = edNumOriginal->text().toUpper();
    f.grupo = cbGrupo->currentText();
    f.razaoFor = edRazao_For->text().toUpper();
    f.codProdutoFor = edCod_Produto_For->text().toUpper();
    // With an input mask, displayText keeps the unfilled positions as blank characters, where
    // text() would drop them; a half-typed date therefore arrives here with its gaps still in
    // place.
    f.lancamentoInicial = meLancI->displayText();
    f.lancamentoFinal = meLancF->displayText();
    f.lancamento = chbLancamento->isChecked();
    f.promocao = chbPromocao->isChecked();
    f.catalogo = chbCatalogo->isChecked();
    f.disponivel = chbDisponivel->isChecked();
    f.ignorarForaLinha = chbIgnorarForaLinha->isChecked();
    return f;
}

// Shared by a plain search and by a title click with no list open. The similar list and any
// pending type-ahead belong to the old rows, so they are dropped before the new load. When procura
// gives no result object, the statement itself is run instead of a read by keys.
void TConProdutos::abrePrincipal(const ConsultaProdutos &consulta, const FiltroProdutos &filtro)
{
    auto &g = Globais::instancia();
    m_modelo2->limpa();
    m_procuraPendente = false;
    const bool descontoMaximo = g.xDescMax == QLatin1String("S");
    const auto margem = CalculoProduto::margem(edPercentualPreco->text());
    // The text filters are answered from the in-memory copies; the engine
    // then reads only the rows found, by key.
    if (auto produtos = BuscaProdutos::procura(Banco::kConexaoLocal, filtro))
        m_modelo1->abre(std::make_unique<FonteProdutos>(Banco::kConexaoLocal, std::move(*produtos), consulta),
                        descontoMaximo, margem);
    else
        m_modelo1->abre(Banco::kConexaoLocal, consulta, descontoMaximo, margem);
    // Stored only after the model has opened: if opening throws, the previous statement stays in
    // m_consulta.
    m_consulta = consulta;
    m_alterado = false;
}

void TConProdutos::cargaTerminada()
{
    // The flag is taken and cleared before the grid moves, so a title click's wait is served once.
    // A type-ahead still pending gets its last try afterwards, now against the complete list.
    const bool ordenou = m_ordenarAoFim;
    m_ordenarAoFim = false;
    if (ordenou && !m_modelo1->vazio())
        vaiParaPrimeira(std::max(0, ordemGrid1.xColunaOrdem));
    procuraPendente();
}

// Runs for each batch of rows and again at the end of the load. The search stays pending while the
// text is not found and rows are still coming; it ends when a row matches, the typed text is gone
// or the load is over.
void TConProdutos::procuraPendente()
{
    if (!m_procuraPendente)
        return;
    if (m_digitacao.sProcura.trimmed().isEmpty()) {
        m_procuraPendente = false;
        return;
    }
    const int i = m_digitacao.localiza(*m_modelo1, sCampo);
    if (i >= 0) {
        m_procuraPendente = false;
        // With no current cell the column is -1, which would make an invalid index, so the first
        // column is used instead.
        DBGrid1->setCurrentIndex(m_modelo1->index(i, std::max(0, DBGrid1->currentIndex().column())));
    } else if (!m_modelo1->carregando()) {
        m_procuraPendente = false;
    }
}

// The list must not be empty, as row 0 is read without a check. The row is shown explicitly
// because setCurrentIndex gives no row change when the grid already stands on row 0, although
// sorting may have put another product there.
void TConProdutos::vaiParaPrimeira(int coluna)
{
    DBGrid1->setCurrentIndex(m_modelo1->index(0, coluna));
    mostraLinha(m_modelo1->linha(0), true);
}

void TConProdutos::AbreqrGrid1()
{
    // The lists are emptied before the filter is turned into a statement, so a filter that makes
    // monta throw leaves empty grids and not the rows of the previous search.
    fechaListas();
    const FiltroProdutos f = filtro();
    abrePrincipal(MontaConsultaProdutos::monta(f, QString()), f);
    // Back in description order: no column shows an arrow.
    DBGrid1->horizontalHeader()->setSortIndicatorShown(false);
    m_digitacao.limpa();
}

void TConProdutos::lbCtrlLClick()
{
    try {
        AbreqrGrid1();
    } catch (const ErroSistema &e) {
        m_alterado = false; // the message was given; leaving the field must not repeat it
        Mensagens::aviso(e.mensagem());
        return;
    }
    // Only an empty model counts as nothing found here; the lines below need row 0 to exist.
    if (m_modelo1->vazio()) {
        Mensagens::informacao(QStringLiteral("Nenhum registro encontrado"));
        return;
    }
    // The search handing the focus to the grid is not the user leaving a field.
    m_focoDaBusca = true;
    // Moving the focus sends FocusOut to the filter field at once, with the reason
    // Qt::OtherFocusReason, which eventFilter counts as leaving the field. Without the flag around
    // this call, each search started from a field would queue another one.
    DBGrid1->setFocus();
    m_focoDaBusca = false;
    DBGrid1->setCurrentIndex(m_modelo1->index(0, 0));
    const LinhaProduto l = m_modelo1->linha(0);
    abreSimilares(l.prSimilar);
    mostraLinha(l, true);
}

void TConProdutos::filtroMudou()
{
    // While the form fills its own controls, their change signals must not throw away a list that
    // a caller has already opened.
    if (m_mostrando)
        return;
    m_alterado = true;
    fechaListas();
    limpaDetalhes();
}

void TConProdutos::fechaListas()
{
    // The timer stops first, so a photo waiting for its pause is not loaded for a row that is
    // about to disappear.
    m_tmFoto->stop();
    m_modelo1->limpa();
    m_modelo2->limpa();
    m_ordenarAoFim = false;
    m_procuraPendente = false;
}

void TConProdutos::limpaDetalhes()
{
    for (QLabel *l : {lbCodigo, lbEmb, lbUnidade, lbPrecoL, lbPromocao, lbDescricao, lbDescricao2,
                      lbAplicacao, lbGrupo, lbCod_Original, lbCod_Produto_For, lbRazao_For})
        l->clear();
}

void TConProdutos::linhaPrincipalMudou()
{
    const int i = DBGrid1->currentIndex().row();
    // Emptying or reloading the model can also change the current index, and then there is no row
    // to read.
    if (i < 0 || i >= m_modelo1->rowCount())
        return;
    const LinhaProduto l = m_modelo1->linha(i);
    abreSimilares(l.prSimilar);
    // While the user is in the similar grid the detail panel belongs to that grid's row, so a
    // change in the main grid only reloads the similar list.
    if (!dbGrid2->hasFocus())
        mostraLinha(l, false);
}

void TConProdutos::linhaSimilarMudou()
{
    const int i = dbGrid2->currentIndex().row();
    // The focus test keeps a reload of the similar list, which can move its current row, from
    // replacing the details of the main product.
    if (!dbGrid2->hasFocus() || i < 0 || i >= m_modelo2->rowCount())
        return;
    mostraLinha(m_modelo2->linha(i), false);
}

void TConProdutos::abreSimilares(const QString &prSimilar)
{
    // An empty key means the product has no similar group; the list is cleared so that the
    // previous product's similar rows do not stay on screen.
    if (prSimilar.isEmpty()) {
        m_modelo2->limpa();
        return;
    }
    m_modelo2->carrega(Banco::kConexaoLocal, MontaConsultaProdutos::similares(prSimilar), false,
                       std::nullopt);
}

// The texts change at once in both cases; only the photo may wait. xNomeImagem is set before
// either path because CarregaImagem reads it when it runs, so a delayed load uses the latest row.
void TConProdutos::mostraLinha(const LinhaProduto &linha, bool imediato)
{
    xNomeImagem = linha.nomeImagem;
    MostraDetalhes(linha);
    if (imediato)
        CarregaImagem();
    else
        m_tmFoto->start();
}

void TConProdutos::MostraDetalhes(const LinhaProduto &l)
{
    lbCodigo->setText(l.codProduto);
    lbEmb->setText(FormatoProduto::numero(l.embalagem));
    lbUnidade->setText(l.unidade);
    lbCod_Original->setText(l.codOriginal);
    lbDescricao->setText(l.descricao);
    lbDescricao2->setText(l.descricao2);
    lbAplicacao->setText(l.aplicacao);
    lbGrupo->setText(l.descricaoGrupo);
    lbCod_Produto_For->setText(l.codProdutoFor);
    lbRazao_For->setText(l.razaoFor);
    lbPrecoL->setText(FormatoProduto::moeda(l.precoLiquido));
    lbPromocao->setText(FormatoProduto::moeda(l.promocao));
    if (const auto estoque = CalculoProduto::textoEstoque(l.estoque, l.estcon)) {
        lbDisponivel->setText(estoque->texto);
        // The last case names the palette's own text colour, because a style sheet stays on the
        // label and a red or navy from an earlier row has to be overwritten.
        const char *cor = estoque->cor == CalculoProduto::CorEstoque::Marinho    ? "navy"
                          : estoque->cor == CalculoProduto::CorEstoque::Vermelho ? "red"
                                                                                 : "palette(window-text)";
        lbDisponivel->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(cor)));
    }
}

void TConProdutos::mostraImagemPadrao()
{
    const QString padrao = Globais::instancia().xPastaSistema + QStringLiteral("logoped.jpg");
    QImageReader leitor(padrao);
    const QImage img = leitor.read();
    // With no readable default picture the box is emptied, and m_imagemMostrada with it, so that
    // imagemMostrada() matches what is on screen.
    if (img.isNull()) {
        imgProduto->clear();
        m_imagemMostrada.clear();
        return;
    }
    imgProduto->setPixmap(
        QPixmap::fromImage(img.scaled(imgProduto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_imagemMostrada = padrao;
}

// A refused name or a file that does not exist shows the default picture; a file that exists but
// cannot be decoded leaves the box empty.
void TConProdutos::CarregaImagem()
{
    const QString nome = nomeImagemSeguro(xNomeImagem);
    const QString caminho = Globais::instancia().xPastaImagem + nome;
    if (nome.isEmpty() || !QFile::exists(caminho)) {
        mostraImagemPadrao();
        return;
    }
    QImageReader leitor(caminho);
    leitor.setAutoTransform(true);
    // Scale while reading: a large photo is never decoded at full size.
    const QSize original = leitor.size();
    // In a 200x200 box a 1600x1200 photo is read at 200x150. A 100x80 photo would grow to 200x160,
    // and boundedTo brings it back to 100x80, so small pictures are not enlarged. Formats that
    // cannot tell their size beforehand are read as they are.
    if (original.isValid())
        leitor.setScaledSize(original.scaled(imgProduto->size(), Qt::KeepAspectRatio).boundedTo(original));
    const QImage img = leitor.read();
    if (img.isNull()) {
        imgProduto->clear();
        m_imagemMostrada.clear();
        return;
    }
    imgProduto->setPixmap(QPixmap::fromImage(img));
    m_imagemMostrada = caminho;
}

void TConProdutos::ordenaPorColuna(int coluna)
{
    // The column also indexes the model and the order line of the statement, so anything outside
    // the grid's columns is ignored.
    if (coluna < 0 || coluna >= m_modelo1->columnCount())
        return;
    // No list open yet: the search runs first, in its default order.
    if (m_consulta.linhas.isEmpty() || (m_modelo1->vazio() && !m_modelo1->carregando())) {
        try {
            fechaListas();
            const FiltroProdutos f = filtro();
            abrePrincipal(MontaConsultaProdutos::monta(f, QString()), f);
        } catch (const ErroSistema &e) {
            Mensagens::aviso(e.mensagem());
            return;
        }
    }
    ordemGrid1.clica(coluna);
    alargaParaSeta(DBGrid1, coluna);
    // The rows are sorted in memory; the statement keeps the order line
    // (the price list replaces it with its own).
    m_consulta.linhas.last() = MontaConsultaProdutos::linhaOrdem(coluna, ordemGrid1.descendente());
    // The similar rows belong to the row that was current before the sort; they come back when a
    // row of the sorted list becomes current.
    m_modelo2->limpa();
    m_modelo1->ordena(coluna, ordemGrid1.descendente());
    QHeaderView *h = DBGrid1->horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(coluna, ordemGrid1.descendente() ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_digitacao.limpa();
    m_procuraPendente = false;
    // While rows are still loading the order may have to wait. In that case the jump to the first
    // row is left to cargaTerminada, since the row now on top may not be the first in the final
    // order.
    m_ordenarAoFim = m_modelo1->ordemPendente();
    if (!m_modelo1->vazio() && !m_ordenarAoFim)
        vaiParaPrimeira(coluna);
}

bool TConProdutos::teclaDaGrade(QKeyEvent *ke)
{
    // Returning false passes the key on to the grid itself, which is how keys the type-ahead does
    // not take, such as the arrows, go on working.
    if (m_modelo1->vazio() || !m_digitacao.tecla(ke))
        return false;
    const int i = m_digitacao.localiza(*m_modelo1, sCampo);
    if (i >= 0)
        DBGrid1->setCurrentIndex(m_modelo1->index(i, std::max(0, DBGrid1->currentIndex().column())));
    // Not among the rows read so far: looked for again as the others arrive.
    m_procuraPendente = i < 0 && m_modelo1->carregando();
    return true;
}

// Returning true ends the key's journey; false lets the control handle it. The order of the tests
// counts: the form's shortcuts come before the type-ahead, so they work in the main grid too.
bool TConProdutos::tecla(QWidget *alvo, QKeyEvent *ke)
{
    const bool ctrl = ke->modifiers() & Qt::ControlModifier;
    const int k = ke->key();
    // The control the key went to (the focused one).
    QWidget *foco = alvo;
    const bool naGrade = foco == DBGrid1 || foco == dbGrid2;
    if (ctrl && k == Qt::Key_L) {
        lbCtrlLClick();
        return true;
    }
    if ((ctrl && k == Qt::Key_C) || k == Qt::Key_F5 || k == Qt::Key_Escape) {
        close();
        return true;
    }
    if (ctrl && k == Qt::Key_V) {
        VisualizarExecute();
        return true;
    }
    if (ctrl && k == Qt::Key_P) {
        ImprimirExecute();
        return true;
    }
    // Inside a grid Page Down keeps its usual meaning and scrolls a page; elsewhere it searches.
    if (k == Qt::Key_PageDown && !naGrade) {
        lbCtrlLClick();
        return true;
    }
    // In a grid Enter adds the current product to the order. Elsewhere it acts like Tab, and
    // because the focus then leaves with the Tab reason, Enter in a filter field also starts the
    // search through eventFilter.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (naGrade)
            AdicionaAoPedido(static_cast<QTableView *>(foco));
        else
            focusNextChild();
        return true;
    }
    if (foco == DBGrid1)
        return teclaDaGrade(ke);
    return false;
}

bool TConProdutos::eventFilter(QObject *obj, QEvent *ev)
{
    // isAncestorOf is true only inside this same window, so keys typed in a separate window, such
    // as a dialog, are not treated as the form's shortcuts.
    if (ev->type() == QEvent::KeyPress && obj->isWidgetType() && isAncestorOf(static_cast<QWidget *>(obj)))
        return tecla(static_cast<QWidget *>(obj), static_cast<QKeyEvent *>(ev));
    auto *w = qobject_cast<QWidget *>(obj);
    if (w && (m_camposFiltro.contains(w) || w == edPercentualPreco || w == meLancI || w == meLancF)) {
        auto &g = Globais::instancia();
        if (ev->type() == QEvent::FocusIn) {
            w->setStyleSheet(QStringLiteral("background-color: %1;").arg(g.xCorFoco.name()));
            // A date is typed from its first free position, wherever the
            // click or the Tab left the cursor.
            if (w == meLancI || w == meLancF)
                QTimer::singleShot(0, w, [e = static_cast<QLineEdit *>(w)] {
                    // For "12/__/____" the first free position is 3, so typing goes on with the
                    // month; a complete date puts the cursor at its end. The zero timer lets the
                    // field finish its own cursor placement first.
                    const qsizetype livre = e->displayText().indexOf(QLatin1Char('_'));
                    e->setCursorPosition(livre >= 0 ? int(livre) : int(e->displayText().size()));
                });
        } else if (ev->type() == QEvent::FocusOut) {
            w->setStyleSheet(QStringLiteral("background-color: %1;").arg(g.xCorCampo.name()));
            if (w == edPercentualPreco)
                gravaMargem();
            const auto razao = static_cast<QFocusEvent *>(ev)->reason();
            // Leaving a filter field searches; a box or another window taking
            // the focus is not leaving it.
            if (m_camposFiltro.contains(w) && !m_focoDaBusca &&
                (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason ||
                 razao == Qt::MouseFocusReason || razao == Qt::OtherFocusReason))
                QTimer::singleShot(0, this, [self = QPointer<TConProdutos>(this)] {
                    // The search runs from the event loop, after the focus change is complete,
                    // because it moves the focus itself. The guard covers a window closed in the
                    // meantime.
                    if (self)
                        self->lbCtrlLClick();
                });
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void TConProdutos::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // A spontaneous event comes from the window system, for example when the window is restored
    // after being minimized; the setup below is for the program's own show.
    if (ev->spontaneous())
        return;
    auto &g = Globais::instancia();
    sCampo = ModeloProdutos::Descricao;
    // Setting the stored margin is not a filter change: a caller may have
    // searched before showing the list.
    m_mostrando = true;
    if (m_modelo1->vazio())
        mostraImagemPadrao();
    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT ATUALIZACAO, PERCENTUAL_PRECO"), QStringLiteral("  FROM PARAMETROS")});
    qr.abre();
    if (!qr.eof()) {
        const QVariant atualizacao = qr.campo(QStringLiteral("ATUALIZACAO"));
        lbUltimaAtualizacao->setText(QStringLiteral("Última Atualização: ") +
                                     (atualizacao.isNull() ? QString()
                                                           : atualizacao.toDateTime().toString(
                                                                 QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        const QVariant margem = qr.campo(QStringLiteral("PERCENTUAL_PRECO"));
        // The stored number becomes text in the form a user would type, 30.0 giving "30", because
        // gravaMargem compares texts to decide whether to write.
        m_margemGravada = margem.isNull() ? QString() : QString::number(margem.toDouble(), 'g', 12);
        // A margin already in the field is kept, so showing the window again does not replace it
        // with the stored one.
        if (edPercentualPreco->text().isEmpty())
            edPercentualPreco->setText(m_margemGravada);
    }
    qr.fecha();
    m_mostrando = false;
    const bool montadora = RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).descontosPorLinha;
    for (QTableView *grade : {DBGrid1, dbGrid2})
        grade->setColumnHidden(ModeloProdutos::Montadora, !montadora);
}

// With "30" stored, typing "35" runs one update and remembers "35"; the next call with the same
// text returns early. An emptied field stores NULL, not zero. The remembered text changes only
// after executa, so a write that throws is tried again on the next call.
void TConProdutos::gravaMargem()
{
    const QString texto = edPercentualPreco->text().trimmed();
    if (texto == m_margemGravada)
        return;
    auto &qr = *Globais::instancia().qrLocal;
    if (texto.isEmpty()) {
        qr.sql({QStringLiteral("UPDATE PARAMETROS SET PERCENTUAL_PRECO = NULL")});
    } else {
        qr.sql({QStringLiteral("UPDATE PARAMETROS SET PERCENTUAL_PRECO = :PercentualPreco")});
        qr.param(QStringLiteral("PercentualPreco"), texto.toDouble());
    }
    qr.executa();
    m_margemGravada = texto;
}

void TConProdutos::AdicionaAoPedido(QTableView *grade)
{
    ModeloProdutos *modelo = grade == DBGrid1 ? m_modelo1 : m_modelo2;
    const int linha = grade->currentIndex().row();
    if (linha < 0 || linha >= modelo->rowCount())
        return;
    const LinhaProduto produto = modelo->linha(linha);
    if (grade == DBGrid1 && (produto.codProduto.trimmed().isEmpty() || produto.precoLiquido <= 0)) {
        Mensagens::aviso(QStringLiteral("Produto não liberado para a venda."));
        return;
    }
    // Without an open order form there is nowhere to put the product, and the action ends without
    // a message.
    EntradaPedido *pedido = tela<EntradaPedido>();
    if (!pedido || m_modelo1->vazio())
        return;
    if (pedido->codigoFaturamento().trimmed().isEmpty()) {
        Mensagens::aviso(QStringLiteral("Digitar o CEP antes de adicionar o Produto"));
        pedido->focaCodigoFaturamento();
        return;
    }
    const int atual = std::max(0, DBGrid1->currentIndex().row());
    const auto resposta = pergunta(m_modelo1->linha(atual).descricao, QStringLiteral("Digitar a Qtde."));
    if (!resposta)
        return;
    const auto quantidade = quantidadeDigitada(*resposta);
    if (!quantidade) {
        Mensagens::aviso(QStringLiteral("Qtde. inválida"));
        return;
    }
    // The order form may have closed while the question was open.
    pedido = tela<EntradaPedido>();
    if (!pedido)
        return;
    // The question runs its own event loop, so the list may have been reloaded or emptied
    // meanwhile. The row is taken afresh from the grid, and the row number from before the
    // question is not used again.
    const int agora = grade->currentIndex().row();
    if (agora < 0 || agora >= modelo->rowCount())
        return;
    const QString codigo = modelo->linha(agora).codProduto;
    // The code is copied before the grid moves on, since the current row is the next product from
    // here. On the last row the grid stays where it is.
    if (agora + 1 < modelo->rowCount())
        grade->setCurrentIndex(modelo->index(agora + 1, std::max(0, grade->currentIndex().column())));
    pedido->adicionaProduto(codigo, *quantidade);
    show();
    raise();
    activateWindow();
}

// The report reads consultaAtual() from this window, so a list must be open first. The lists are
// closed only when the action reports that it ran.
void TConProdutos::listaPreco(bool imprimir)
{
    if (m_modelo1->vazio()) {
        Mensagens::informacao(QStringLiteral("Nenhum registro localizado"));
        meCodigo->setFocus();
        return;
    }
    // The price-list report takes the statement of the open list.
    if (executaAcao(imprimir ? QStringLiteral("ImprimirListaPreco") : QStringLiteral("VisualizarListaPreco"),
                    this))
        fechaListas();
}

// Ticking a box that was clear already empties the lists through filtroMudou; the explicit search
// also covers a box that was ticked before. The other filters keep their contents and narrow the
// result.
void TConProdutos::pesquisaFiltroRapido(FiltroRapido filtroRapido)
{
    (filtroRapido == FiltroRapido::Lancamento ? chbLancamento : chbPromocao)->setChecked(true);
    lbCtrlLClick();
}

// Only the supplier field is set, so whatever the other filter fields hold still applies to this
// search, as it does in pesquisaCodigo.
void TConProdutos::pesquisaFornecedor(const QString &razaoFornecedor)
{
    edRazao_For->setText(razaoFornecedor);
    lbCtrlLClick();
}

void TConProdutos::pesquisaCodigo(const QString &codigo)
{
    meCodigo->setText(codigo);
    lbCtrlLClick();
}

void TConProdutos::closeEvent(QCloseEvent *ev)
{
    // The window is deleted a little after it closes, so both timers are stopped here to keep them
    // from firing on a closed list.
    m_digitacao.tmGrid1->stop();
    m_tmFoto->stop();
    QWidget::closeEvent(ev);
    if (!ev->isAccepted())
        return;
    // Once the close is accepted, the order form is brought up if there is one to show; otherwise
    // the user returns to the brands board.
    if (!MostraFormulario(QStringLiteral("IncAltPedVendas")))
        MostraFormulario(QStringLiteral("ConPrincipaisMarcas"));
}
