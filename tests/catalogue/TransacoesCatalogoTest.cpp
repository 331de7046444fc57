#include "catalogue/CatalogoFixture.h"
#include "catalogue/ConProdutos_f.h"
#include "catalogue/TelasCatalogo.h"

#include "common/Banco.h"
#include "common/Mensagens.h"
#include "support/TiposTransacao.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searching the product list only reads: it starts no transaction on the
// local file (its next transaction number stays) and leaves nothing open
// but the connection's reading transaction.
TEST(TransacoesCatalogo, BuscaDaListaDeProdutosSoLe)
{
    CatalogoFixture fixture;
    fixture.catalogoPadrao();
    registraTelasCatalogo();
    Mensagens::Gravador gravador;
    QPointer<TConProdutos> tela = new TConProdutos;
    tela->show();
    Fb::Conexao &local = Banco::conexaoFb(Banco::kConexaoLocal);
    // The first search prepares its statements and may build what later
    // searches use.
    tela->findChild<QLineEdit *>("meCodigo")->setText("FILTRO");
    tela->lbCtrlLClick();
    QTest::qWait(300);
    const qint64 proxima = local.proximaTransacao();
    for (const char *filtro : {"F-1", "FILTRO", "XYZ"}) {
        tela->findChild<QLineEdit *>("meCodigo")->setText(filtro);
        tela->lbCtrlLClick();
        QTest::qWait(300);
    }
    EXPECT_EQ(local.proximaTransacao(), proxima);
    EXPECT_EQ(TiposTransacao::abertas(Banco::kConexaoLocal), QStringList{TiposTransacao::kLeitura});
    delete tela.data();
}

} // namespace
