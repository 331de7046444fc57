/*
 * Drives the product list window the way a user or another screen would, on the standard small
 * catalogue. The suite shares one database, while each test gets a new window with the stored
 * margin and the static sort order reset. Most tests set filter fields by object name, call the
 * search slot and compare the product codes in row order with those expected. Messages are
 * recorded and not shown, and their number reveals how many empty searches ran. Tests that change
 * shared rows put them back at their end.
 */
#include "catalogue/CatalogoFixture.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/TelasCatalogo.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

class ConProdutosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = new CatalogoFixture;
        fixture->catalogoPadrao();
        registraTelasCatalogo();
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }
    void SetUp() override
    {
        // The margin is stored in the database and shown by the window, so an earlier test's value
        // has to go before the window is made.
        fixture->executa("UPDATE PARAMETROS SET PERCENTUAL_PRECO = NULL");
        TConProdutos::ordemGrid1 = {};
        tela = new TConProdutos;
    }
    void TearDown() override { delete tela.data(); }

    // A wrong name or widget type is reported with the name, before the caller uses the pointer.
    template <typename T>
    T *filho(const char *nome)
    {
        T *w = tela->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Keeps the row order, so comparing with this list checks the sorting too.
    QStringList codigos() const
    {
        QStringList r;
        for (int i = 0; i < tela->modeloPrincipal()->rowCount(); ++i)
            r << tela->modeloPrincipal()->linha(i).codProduto;
        return r;
    }
    // Focus and Tab need an active window, so tests that depend on them start here and not with a
    // bare show().
    void mostraAtiva()
    {
        tela->show();
        tela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela));
    }
    int linhaAtual() { return filho<QTableView>("DBGrid1")->currentIndex().row(); }
    // Runs what leaving a field posted, without waiting for any time to pass.
    static void processaPendentes()
    {
        // The first call delivers what is already queued, the second what that work queues in
        // turn.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static CatalogoFixture *fixture;
    QPointer<TConProdutos> tela;
    Mensagens::Gravador gravador;
};
CatalogoFixture *ConProdutosTest::fixture = nullptr;

TEST_F(ConProdutosTest, BuscaMostraPrimeiraLinhaOuAvisa)
{
    tela->show();
    filho<QLineEdit>("meCodigo")->setText("FILTRO");
    tela->lbCtrlLClick();
    // F-300 also matches "FILTRO" but has status "F", which the out-of-line box leaves out by
    // default. The other two come in the order of their descriptions.
    EXPECT_EQ(codigos(), (QStringList{"F-100", "F-200"}));
    EXPECT_EQ(filho<QLabel>("lbCodigo")->text(), "F-100");
    EXPECT_EQ(filho<QLabel>("lbPrecoL")->text(), "30,00");
    EXPECT_EQ(filho<QLabel>("lbDisponivel")->text(), "Estoque Acima de 10 Peças");
    EXPECT_EQ(filho<QLabel>("lbGrupo")->text(), "FILTROS");
    EXPECT_TRUE(gravador.registros().isEmpty());

    // Any filter change closes the lists and empties the details.
    filho<QCheckBox>("chbPromocao")->setChecked(true);
    EXPECT_TRUE(codigos().isEmpty());
    EXPECT_EQ(filho<QLabel>("lbCodigo")->text(), "");
    tela->lbCtrlLClick();
    // Neither filter is on promotion, so text and box together find nothing; the filters add up
    // instead of replacing one another.
    EXPECT_TRUE(codigos().isEmpty());
    EXPECT_EQ(gravador.registros(), (QList<Registro>{{Tipo::Informacao, "Nenhum registro encontrado"}}));
}

TEST_F(ConProdutosTest, GruposNaListaComEntradaVazia)
{
    auto *cb = filho<QComboBox>("cbGrupo");
    // The blank entry plus the fixture's two groups. FILTROS comes before FREIOS although its
    // number is higher, because the order is by description.
    ASSERT_EQ(cb->count(), 3);
    EXPECT_EQ(cb->itemText(0), "");
    EXPECT_EQ(cb->itemText(1), "FILTROS");
    EXPECT_EQ(cb->currentIndex(), 0);
}

TEST_F(ConProdutosTest, SairDoFiltroComEnterBuscaUmaVez)
{
    mostraAtiva();
    auto *codigo = filho<QLineEdit>("meCodigo");
    codigo->setFocus();
    QTest::keyClicks(codigo, "filtro");
    EXPECT_EQ(codigo->text(), "FILTRO");
    QTest::keyClick(codigo, Qt::Key_Return);
    // Leaving the field posts the search instead of running it inside the key event, so the rows
    // appear once events are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !codigos().isEmpty(); }, 5000));
    EXPECT_FALSE(codigo->hasFocus());
    EXPECT_EQ(codigos(), (QStringList{"F-100", "F-200"}));
    codigo->setFocus();
    QTest::keyClicks(codigo, "XYZ");
    QTest::keyClick(codigo, Qt::Key_Tab);
    processaPendentes();
    const Registro nenhum{Tipo::Informacao, "Nenhum registro encontrado"};
    // Each empty search records one message, so a single entry proves that the Tab did not search
    // twice.
    EXPECT_EQ(gravador.registros(), QList<Registro>{nenhum});
    // Leaving the next filter field searches too, though it was not changed.
    QWidget *proximo = QApplication::focusWidget();
    ASSERT_EQ(proximo, filho<QLineEdit>("edNumOriginal"));
    QTest::keyClick(proximo, Qt::Key_Tab);
    processaPendentes();
    EXPECT_EQ(gravador.registros(), (QList<Registro>{nenhum, nenhum}));
}

TEST_F(ConProdutosTest, MontadoraSoParaZelta)
{
    auto &g = Globais::instancia();
    auto *grade = filho<QTableView>("DBGrid1");
    const int montadora = ModeloProdutos::Montadora;
    // Visibility of the column is decided when the window is shown, hence the hide and show for
    // each name. DUNAVEL comes last and so leaves the global at the fixture's own value for the
    // tests that follow.
    for (auto [empresa, oculta] : {std::pair{"ZELTA", false}, std::pair{"DUNAVEL", true}}) {
        g.xEmpresaNome = empresa;
        tela->hide();
        tela->show();
        EXPECT_EQ(grade->isColumnHidden(montadora), oculta) << empresa;
        EXPECT_EQ(filho<QTableView>("dbGrid2")->isColumnHidden(ModeloProdutos::Montadora), oculta);
    }
    EXPECT_TRUE(grade->isColumnHidden(ModeloProdutos::Preco));
}

TEST_F(ConProdutosTest, ChamadorQueBuscaAntesDeMostrarMantemOResultado)
{
    fixture->executa("UPDATE PARAMETROS SET PERCENTUAL_PRECO = 20");
    // The picture is saved as F100.png while the product names it "F/100.png": the separator is
    // dropped from the name before the file is looked up.
    QImage(8, 8, QImage::Format_RGB32).save(Globais::instancia().xPastaImagem + "F100.png");
    fixture->executa("UPDATE PRODUTOS SET NOME_IMAGEM = 'F/100.png' WHERE COD_PRODUTO = 'F-100'");
    filho<QCheckBox>("chbLancamento")->setChecked(true);
    tela->lbCtrlLClick();
    filho<QLineEdit>("meCodigo")->setText("FILTRO");
    tela->lbCtrlLClick();
    tela->show();
    // No product with "FILTRO" has launch status, so the second search is empty, and showing the
    // window must not replace that result with a new one.
    EXPECT_EQ(codigos(), (QStringList{}));
    // A caller's tick leaves the dates closed.
    EXPECT_FALSE(filho<QLineEdit>("meLancI")->isEnabled());

    delete tela.data();
    tela = new TConProdutos;
    filho<QLineEdit>("meCodigo")->setText("F-");
    tela->lbCtrlLClick();
    tela->show();
    EXPECT_EQ(codigos(), (QStringList{"F-100", "F-200"}));
    // The stored margin is loaded on the way to being shown, without disturbing the search made
    // earlier.
    EXPECT_EQ(filho<QLineEdit>("edPercentualPreco")->text(), "20");
    EXPECT_EQ(tela->imagemMostrada(), Globais::instancia().xPastaImagem + "F100.png");
    // The catalogue is shared by the suite, so the picture name is taken out again.
    fixture->executa("UPDATE PRODUTOS SET NOME_IMAGEM = NULL");
}

TEST_F(ConProdutosTest, MargemSoComDigitosEGravadaAoSair)
{
    mostraAtiva();
    auto *margem = filho<QLineEdit>("edPercentualPreco");
    margem->setFocus();
    // The space, the quote and the letter are dropped and both digits kept, leaving "20".
    QTest::keyClicks(margem, "2 \"0x");
    EXPECT_EQ(margem->text(), "20");
    QTest::keyClick(margem, Qt::Key_Tab);
    EXPECT_EQ(fixture->valor("SELECT PERCENTUAL_PRECO FROM PARAMETROS").toDouble(), 20.0);
    filho<QLineEdit>("meCodigo")->setText("X-50 ");
    tela->lbCtrlLClick();
    // The trailing space is ignored, and the text matches anywhere in the product, so X-500 is
    // found along with X-50.
    ASSERT_EQ(codigos(), (QStringList{"X-50", "X-500"}));
    // The net price 10.00 plus 20% gives 12,00.
    EXPECT_EQ(tela->modeloPrincipal()->texto(0, ModeloProdutos::PrecoCliente), "12,00");

    margem->setFocus();
    QTest::keyClick(margem, Qt::Key_Backspace);
    QTest::keyClick(margem, Qt::Key_Backspace);
    QTest::keyClick(margem, Qt::Key_Tab);
    // An emptied margin is stored as NULL and not as 0, and the client price column then stays
    // blank instead of repeating the net price.
    EXPECT_TRUE(fixture->valor("SELECT PERCENTUAL_PRECO FROM PARAMETROS").isNull());
    tela->lbCtrlLClick();
    EXPECT_EQ(tela->modeloPrincipal()->texto(0, ModeloProdutos::PrecoCliente), "");
}

TEST_F(ConProdutosTest, LancamentoPeloUsuarioAbreELimpaAsDatas)
{
    tela->show();
    auto *caixa = filho<QCheckBox>("chbLancamento");
    auto *inicio = filho<QLineEdit>("meLancI");
    // A check box reacts on its mark and text, not on its full width, so the click goes near the
    // left edge and not to the centre.
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(5, caixa->height() / 2));
    ASSERT_TRUE(inicio->isEnabled());
    QTest::keyClicks(inicio, "11032026");
    tela->lbCtrlLClick();
    // A start date alone means that single day: 91234 was registered on 11/03, while B-1,
    // registered on 12/03, is left out.
    EXPECT_EQ(codigos(), (QStringList{"91234"}));

    QTest::keyClicks(filho<QLineEdit>("meLancF"), "1203");
    tela->lbCtrlLClick();
    EXPECT_TRUE(codigos().isEmpty());
    // An incomplete date stops the search with a warning; the usual message for no rows does not
    // appear beside it.
    EXPECT_EQ(gravador.registros(),
              (QList<Registro>{{Tipo::Aviso, "Data de lançamento inválida: 12/03/____"}}));

    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(5, caixa->height() / 2));
    EXPECT_FALSE(inicio->isEnabled());
    // Unticking clears the date as well as closing the field; "//" is what remains of the mask
    // when no digit is typed.
    EXPECT_EQ(inicio->text(), "//");
}

TEST_F(ConProdutosTest, OrdenaPeloTituloNosDoisSentidos)
{
    tela->show();
    filho<QLineEdit>("meCodigo")->setText("F-");
    tela->lbCtrlLClick();
    const int preco = ModeloProdutos::PrecoLiquidoGrid;
    tela->ordenaPorColuna(preco);
    // F-200 costs 25 and F-100 costs 30, so the first request sorts upwards and the second on the
    // same column turns it round.
    EXPECT_EQ(codigos(), (QStringList{"F-200", "F-100"}));
    tela->ordenaPorColuna(preco);
    EXPECT_EQ(codigos(), (QStringList{"F-100", "F-200"}));
    tela->ordenaPorColuna(ModeloProdutos::DisponivelGrid);
    EXPECT_EQ(codigos(), (QStringList{"F-100", "F-200"})); // stock 12, 40
    // The stock order is written into the statement itself, as its last line.
    EXPECT_EQ(tela->consultaAtual().linhas.last(), " ORDER BY p.ESTOQUE");
    EXPECT_TRUE(filho<QTableView>("DBGrid1")->horizontalHeader()->isSortIndicatorShown());
    // A new search goes back to the description order, and no arrow says otherwise.
    tela->lbCtrlLClick();
    EXPECT_EQ(tela->consultaAtual().linhas.last(), " ORDER BY p.DESCRICAO");
    EXPECT_FALSE(filho<QTableView>("DBGrid1")->horizontalHeader()->isSortIndicatorShown());
}

// Accented letters sort where a Brazilian reader looks for them, not after "z".
TEST_F(ConProdutosTest, TextosOrdenadosEmPortugues)
{
    // Listed out of order on purpose. By plain character codes "Água" and "ônibus" would follow
    // "Zarabatana", and "Lâmpada" would follow "Lubrificante".
    const QStringList nomes = {"Zarabatana", "Lubrificante", "Água destilada", "Lâmpada H4", "ônibus"};
    for (int i = 0; i < nomes.size(); ++i) {
        // Numbers from 900 up stay clear of the standard catalogue and let the deletes at the end
        // remove exactly these rows.
        fixture->insere({900 + i, QString("PT-%1").arg(i), nomes[i]});
        fixture->executa("INSERT INTO GRUPOS (GRUPO, COD_GRUPO, DESCRICAO) VALUES (:G, :G, :D)",
                         {{"G", 900 + i}, {"D", nomes[i]}});
    }
    const QStringList esperado = {"Água destilada", "Lâmpada H4", "Lubrificante", "ônibus", "Zarabatana"};

    // A second window is needed because the one from SetUp was made before these groups existed.
    TConProdutos nova;
    auto *grupos = nova.findChild<QComboBox *>("cbGrupo");
    QStringList ordemGrupos;
    for (int i = 0; i < grupos->count(); ++i)
        if (nomes.contains(grupos->itemText(i)))
            ordemGrupos << grupos->itemText(i);
    EXPECT_EQ(ordemGrupos, esperado);

    tela->show();
    filho<QLineEdit>("meCodigo")->setText("PT-");
    tela->lbCtrlLClick();
    tela->ordenaPorColuna(ModeloProdutos::Descricao);
    QStringList descricoes;
    for (int i = 0; i < tela->modeloPrincipal()->rowCount(); ++i)
        descricoes << tela->modeloPrincipal()->linha(i).descricao;
    EXPECT_EQ(descricoes, esperado);

    fixture->executa("DELETE FROM PRODUTOS WHERE PRODUTO >= 900");
    fixture->executa("DELETE FROM GRUPOS WHERE GRUPO >= 900");
}

TEST_F(ConProdutosTest, DataDeLancamentoCabeEComecaNaPrimeiraPosicaoLivre)
{
    mostraAtiva();
    auto *caixa = filho<QCheckBox>("chbLancamento");
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(5, caixa->height() / 2));
    auto *inicio = filho<QLineEdit>("meLancI");
    // The field must be wide enough for a full date, measured in its own font.
    EXPECT_GE(inicio->width(), inicio->fontMetrics().horizontalAdvance("99/99/9999"));
    // A click in the middle of the empty mask still types the day first.
    QTest::mouseClick(inicio, Qt::LeftButton, {}, QPoint(inicio->width() - 4, inicio->height() / 2));
    // Anything the click left queued has to run before the typing starts, or it could still move
    // the cursor between digits.
    processaPendentes();
    QTest::keyClicks(inicio, "11032026");
    EXPECT_EQ(inicio->displayText(), "11/03/2026");
}

// A shop's 1024 × 768 screen shows the whole window: every filter and the
// search button, within the screen it opens on.
TEST_F(ConProdutosTest, JanelaCabeNumaTelaDe1024)
{
    mostraAtiva();
    const QRect livre = tela->screen()->availableGeometry();
    // A precondition on the test's own screen: on a wider one the comparisons below would say
    // nothing about 1024 pixels.
    ASSERT_LE(livre.width(), 1024);
    EXPECT_LE(tela->minimumSizeHint().width(), livre.width());
    EXPECT_LE(tela->width(), livre.width());
    EXPECT_LE(tela->height(), livre.height());
    auto *localizar = filho<QWidget>("btLocalizar");
    // The button's right edge is converted to window coordinates, since its own position is
    // relative to its parent.
    EXPECT_LE(localizar->mapTo(tela, QPoint(localizar->width(), 0)).x(), tela->width());
}

// Keyboard first: Tab goes through the filters, the boxes, "Localizar" and
// the two grids in this order (the closed launch dates are skipped).
TEST_F(ConProdutosTest, TabPercorreFiltrosEGradesNaOrdem)
{
    mostraAtiva();
    filho<QWidget>("meCodigo")->setFocus();
    QStringList percorridos{QApplication::focusWidget()->objectName()};
    // Thirteen steps after the starting field visit fourteen widgets. Each key goes to whichever
    // widget has the focus, so a wrong stop shows by name in the list.
    for (int i = 0; i < 13; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        percorridos << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(percorridos,
              (QStringList{"meCodigo", "edNumOriginal", "edRazao_For", "edCod_Produto_For", "cbGrupo",
                           "edPercentualPreco", "chbIgnorarForaLinha", "chbPromocao", "chbCatalogo",
                           "chbDisponivel", "chbLancamento", "btLocalizar", "DBGrid1", "dbGrid2"}));
}

TEST_F(ConProdutosTest, DigitacaoNaGradeLocalizaEApagaDepoisDeUmSegundo)
{
    mostraAtiva();
    tela->lbCtrlLClick();
    auto *grade = filho<QTableView>("DBGrid1");
    // A search that finds rows hands the focus to the grid, so typing can start at once.
    ASSERT_TRUE(grade->hasFocus());
    QTest::keyClick(grade, Qt::Key_P);
    // PARACHOQUE would sort earlier, but it is not released and so not in the list.
    EXPECT_EQ(tela->modeloPrincipal()->linha(linhaAtual()).descricao, "PARAFUSO AXB");
    QTest::keyClick(grade, Qt::Key_A);
    QTest::keyClick(grade, Qt::Key_S);
    EXPECT_EQ(tela->modeloPrincipal()->linha(linhaAtual()).descricao, "PASTILHA DE FREIO DIANTEIRA");
    QTest::keyClick(grade, Qt::Key_Backspace);
    QTest::keyClick(grade, Qt::Key_R);
    // Backspace took the "s" from "pas" before the "r" was added, and the text is kept in lower
    // case. The selection goes back up the list, so each change searches from the start and not
    // from the current row.
    EXPECT_EQ(tela->sProcura, "par");
    EXPECT_EQ(tela->modeloPrincipal()->linha(linhaAtual()).descricao, "PARAFUSO AXB");
    // One second without a key clears the text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela->sProcura.isEmpty(); }, 5000));
    EXPECT_EQ(tela->sProcura, "");
    QTest::keyClick(grade, Qt::Key_D);
    // Proves that the text was really cleared: "pard" would match no description, while "d" alone
    // finds the first product beginning with it.
    EXPECT_EQ(tela->modeloPrincipal()->linha(linhaAtual()).descricao, "DESCONTO 50% KIT");
}

TEST_F(ConProdutosTest, SimilaresSeguemALinhaAtual)
{
    fixture->executa(
        "UPDATE PRODUTOS SET PR_SIMILAR = 'F-100' WHERE COD_PRODUTO IN ('F-100', 'F-200', 'F-300')");
    tela->show();
    // Unticked so that F-300, with status "F", appears in the main list as well.
    filho<QCheckBox>("chbIgnorarForaLinha")->setChecked(false);
    filho<QLineEdit>("meCodigo")->setText("F-");
    tela->lbCtrlLClick();
    auto *similares = tela->modeloSimilar();
    // Three products share the key, and the current one is not listed as similar to itself.
    ASSERT_EQ(similares->rowCount(), 2);
    // Ordered by description the rows are F-300, F-100, F-200, so index 2 is F-200.
    filho<QTableView>("DBGrid1")->setCurrentIndex(tela->modeloPrincipal()->index(2, 0)); // F-200
    EXPECT_EQ(similares->rowCount(), 2);
    EXPECT_EQ(filho<QLabel>("lbCodigo")->text(), "F-200");
    fixture->executa("UPDATE PRODUTOS SET PR_SIMILAR = NULL");
}

TEST_F(ConProdutosTest, FotoSemNomeSeguroMostraAPadrao)
{
    auto &g = Globais::instancia();
    QImage(10, 10, QImage::Format_RGB32).save(g.xPastaSistema + "logoped.jpg");
    // This file exists just outside the picture folder, so "../fora.png" is turned down for its
    // name and not because nothing is there.
    QImage(10, 10, QImage::Format_RGB32).save(g.xPastaSistema + "fora.png");
    // An empty file that exists but cannot be read as a picture.
    QFile(g.xPastaImagem + "quebrada.jpg").open(QIODevice::WriteOnly);
    const struct {
        const char *nome;
        QString esperado;
    } casos[] = {
        {"../fora.png", g.xPastaSistema + "logoped.jpg"},
        {"inexistente.jpg", g.xPastaSistema + "logoped.jpg"},
        {"quebrada.jpg", ""},
    };
    for (const auto &c : casos) {
        tela->xNomeImagem = c.nome;
        tela->CarregaImagem();
        EXPECT_EQ(tela->imagemMostrada(), c.esperado) << c.nome;
    }
}

TEST_F(ConProdutosTest, OutrasTelasPesquisamPelaInterface)
{
    tela->show();
    // The leading :: is needed because the fixture's member of the same name hides the global
    // function template.
    ListaProdutos *lista = ::tela<ListaProdutos>();
    // The lookup must return this very window seen through its interface, not another instance.
    ASSERT_EQ(lista, static_cast<ListaProdutos *>(tela.data()));

    lista->pesquisaFiltroRapido(ListaProdutos::FiltroRapido::Promocao);
    EXPECT_TRUE(filho<QCheckBox>("chbPromocao")->isChecked());
    EXPECT_EQ(codigos(), (QStringList{"B-1"}));
    // The box stays ticked after the call, so it is cleared to keep the next quick filter from
    // being combined with this one.
    filho<QCheckBox>("chbPromocao")->setChecked(false);

    lista->pesquisaFiltroRapido(ListaProdutos::FiltroRapido::Lancamento);
    EXPECT_TRUE(filho<QCheckBox>("chbLancamento")->isChecked());
    // Both products with status "L", by description: BOMBA before DISCO.
    EXPECT_EQ(codigos(), (QStringList{"B-1", "91234"}));
    // Ticked by a caller, not by the user: the dates stay closed.
    EXPECT_FALSE(filho<QLineEdit>("meLancI")->isEnabled());
    filho<QCheckBox>("chbLancamento")->setChecked(false);

    // The supplier is stored as "Freitec Indústria de Freios Ltda", so this also covers matching a
    // part of the name in another case.
    lista->pesquisaFornecedor("FREITEC");
    EXPECT_EQ(filho<QLineEdit>("edRazao_For")->text(), "FREITEC");
    EXPECT_EQ(codigos(), (QStringList{"A_B"}));
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST_F(ConProdutosTest, TeclasFecham)
{
    for (auto [tecla, mod] :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_F5, Qt::NoModifier},
          std::pair{Qt::Key_C, Qt::ControlModifier}}) {
        // The key destroys the window, so each further round needs a new one.
        if (!tela)
            tela = new TConProdutos;
        tela->show();
        QTest::keyClick(filho<QLineEdit>("meCodigo"), tecla, mod);
        // Deferred deletes are not carried out by ordinary event processing at this level, so they
        // are sent explicitly. The QPointer then turns null if the window was destroyed and not
        // merely hidden.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tela.isNull()) << tecla;
    }
}

} // namespace
