/*
 * Runs the shared order and price routines against real Firebird databases, one local and one
 * standing for the server, and checks both their results and the messages they show. Helpers
 * insert rows directly, the routine under test runs, and a query or the message recorder tells
 * what happened. The server database lasts for a whole suite while the local file is new for each
 * test. Further tests cover the switch to an alternative server, the bounded wait on a silent one,
 * and archive extraction, which needs no database.
 */
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "support/AmbienteTeste.h"
#include "support/Peers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QTcpServer>

#include <zip.h>

#include <gtest/gtest.h>

namespace {

using namespace AmbienteTeste;
using Mensagens::Registro;
using Mensagens::Tipo;

// Second message of a reported failure: the tests expect it right after the error text.
const QString kSuporte = QStringLiteral("Entre em contato com o nosso suporte.");

// Fixture whose folder and server database are built once per suite. VerificaPrecos inherits the
// static set-up, so it runs again for that suite, after the previous one was torn down, and
// assigns the pointers anew.
class RotinasCompartilhadas : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new Pasta;
        servidor = new QString(criaBancoServidor(*pasta));
    }
    static void TearDownTestSuite()
    {
        // Connections close first, because the local database files were opened from the folder
        // destroyed below.
        Globais::instancia().encerraConexoes();
        delete servidor;
        delete pasta;
    }
    void SetUp() override
    {
        // A new file name and copy per test keep rows from one test out of the next and let codes
        // and keys start over.
        local = pasta->caminho(QString("rotinas-%1.fdb").arg(++contador));
        copiaArquivoLocal(local);
        preparaGlobais(local, *servidor);
    }

    // Runs one statement on the named connection, binding each map entry to the parameter of that
    // name. The query object is local, so nothing stays open for the routine under test.
    static void executa(const QString &conexao, const QStringList &linhas, const QVariantMap &params = {})
    {
        Banco::Consulta qr(conexao);
        qr.sql(linhas);
        for (auto it = params.begin(); it != params.end(); ++it)
            qr.param(it.key(), it.value());
        qr.executa();
    }
    // Takes the code as text so that tests can store values numbering has to cope with, such as
    // "12A", "" and " 10 ".
    static void pedido(const QString &codigo, const QString &tipo = "V")
    {
        executa(Banco::kConexaoLocal, {"INSERT INTO PEDIDOS (COD_PEDIDO, TIPO_PEDIDO) VALUES (:C, :T)"},
                {{"C", codigo}, {"T", tipo}});
    }
    // The caller picks the key, which item() then uses to refer to the product. Prices are in
    // currency units, and a promocao of 0 stands for no promotion.
    static void produto(int id, const QString &codigo, double preco, double promocao)
    {
        executa(
            Banco::kConexaoLocal,
            {"INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, PRECO, PROMOCAO) VALUES (:P, :C, :Preco, :Promo)"},
            {{"P", id}, {"C", codigo}, {"Preco", preco}, {"Promo", promocao}});
    }
    // tabela is a QVariant so that a case can store NULL as well as "1" or "3".
    static void item(int pedido, int produto, double preco, const QVariant &tabela)
    {
        executa(
            Banco::kConexaoLocal,
            {"INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, PRECO, TABELA) VALUES (:Ped, :Pro, :Preco, :Tab)"},
            {{"Ped", pedido}, {"Pro", produto}, {"Preco", preco}, {"Tab", tabela}});
    }

    static Pasta *pasta;
    static QString *servidor;
    // Never reset, so file names stay distinct even when the set-up runs again for the second
    // suite.
    static int contador;
    QString local;
    // Built with the test object, so the list of recorded messages starts empty in each test.
    Mensagens::Gravador gravador;
};
Pasta *RotinasCompartilhadas::pasta = nullptr;
QString *RotinasCompartilhadas::servidor = nullptr;
int RotinasCompartilhadas::contador = 0;

TEST_F(RotinasCompartilhadas, MaiorCodigoPegaOMaiorNumeroEIgnoraCodigosComLetras)
{
    // The result is the next free number as text, the greatest code plus one; with no rows that is
    // "1".
    EXPECT_EQ(MaiorCodigo("PEDIDOS", "COD_PEDIDO"), "1"); // empty table

    for (const char *codigo : {"7", "12A", "9", "", " 10 "})
        pedido(codigo);
    // "12A" has a letter; " 10 " counts by its value, so text order ("9") loses.
    EXPECT_EQ(MaiorCodigo("PEDIDOS", "COD_PEDIDO"), "11");
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST_F(RotinasCompartilhadas, MaiorCodigoTipoOlhaSoOTipoPedido)
{
    pedido("40", "V");
    pedido("900", "C");
    // Only the "V" row counts, 40 + 1; the 900 belongs to type "C". A type without rows starts at
    // "1", like an empty table.
    EXPECT_EQ(MaiorCodigoTipo("PEDIDOS", "COD_PEDIDO", "V"), "41");
    EXPECT_EQ(MaiorCodigoTipo("PEDIDOS", "COD_PEDIDO", "X"), "1");
}

// Lower-case letters and K are not filtered out by the letter list: such a
// code is skipped, so one odd code never stops the numbering; only when every
// remaining code is unreadable is the failure reported.
TEST_F(RotinasCompartilhadas, MaiorCodigoPulaCodigosQueNaoSaoNumeros)
{
    for (const char *codigo : {"7", "8k", "k", "12.5", "-3", " 6 "})
        pedido(codigo);
    // Just "7" and " 6 " are usable, so 7 + 1 gives "8". Had "12.5" been read as a number, the
    // result would be higher.
    EXPECT_EQ(MaiorCodigo("PEDIDOS", "COD_PEDIDO"), "8");
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST_F(RotinasCompartilhadas, MaiorCodigoSoComCodigosIlegiveisMostraOErroEDevolveVazio)
{
    for (const char *codigo : {"8k", "k"})
        pedido(codigo, "V");
    // Rows exist but none can be read, so the result is empty and not "1": starting over at "1"
    // could repeat a number already in use.
    EXPECT_EQ(MaiorCodigoTipo("PEDIDOS", "COD_PEDIDO", "V"), "");
    const QList<Registro> esperado = {{Tipo::Erro, "Ocorreu um erro ao verificar o Maior Código."},
                                      {Tipo::Informacao, kSuporte}};
    EXPECT_EQ(gravador.registros(), esperado);
}

TEST_F(RotinasCompartilhadas, InsereCodigoInternoDevolveAChaveDaLinhaInseridaMesmoComCodigoRepetido)
{
    // Both rows carry the same code, so looking the key up by code afterwards could return the
    // wrong row; the key has to come from the insert itself.
    const int primeiro = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "000123");
    const int segundo = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "000123");
    ASSERT_GT(primeiro, 0);
    EXPECT_NE(primeiro, segundo);

    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({"SELECT PEDIDO, COD_PEDIDO, PEDIDO_SRV FROM PEDIDOS ORDER BY PEDIDO"});
    qr.abre();
    // Sorting by key puts the first insert first, which relies on keys that grow with each insert.
    ASSERT_EQ(qr.inteiro("PEDIDO"), primeiro);
    const int srv = qr.inteiro("PEDIDO_SRV");
    qr.proximo();
    EXPECT_EQ(qr.inteiro("PEDIDO"), segundo);
    EXPECT_EQ(qr.texto("COD_PEDIDO"), "000123");
    EXPECT_EQ(qr.inteiro("PEDIDO_SRV"), srv + 1); // the database numbers each new order
    EXPECT_TRUE(gravador.registros().isEmpty());
}

TEST_F(RotinasCompartilhadas, InsereCodigoInternoComFalhaMostraOErroEDevolveZero)
{
    // A failed insert does not raise: it shows the error and returns 0, so callers must test for 0
    // before using the key.
    EXPECT_EQ(InsereCodigoInterno("TABELA_INEXISTENTE", "COD_PEDIDO", "1"), 0);
    const QList<Registro> esperado = {{Tipo::Erro, "Ocorreu um erro ao inserir o codigo interno!"},
                                      {Tipo::Informacao, kSuporte}};
    EXPECT_EQ(gravador.registros(), esperado);
}

// "T" means the code is held by a row other than the given id; "F" means it is free or belongs to
// that row itself. An order can therefore be saved again under its own code.
TEST_F(RotinasCompartilhadas, VerificaCodigoDizSeOCodigoEDeOutraLinha)
{
    const int id = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "000777");
    EXPECT_EQ(VerificaCodigo("PEDIDOS", "COD_PEDIDO", "000777", id), "F");
    EXPECT_EQ(VerificaCodigo("PEDIDOS", "COD_PEDIDO", "000777", id + 1), "T");
    EXPECT_EQ(VerificaCodigo("PEDIDOS", "COD_PEDIDO", "000999", id), "F");
    EXPECT_EQ(VerificaCodigo("PEDIDOS", "COD_PEDIDO", "' OR 1=1", id + 1), "F"); // a value, never SQL
    // A second row with the same code is found whichever row comes first.
    const int outro = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "000777");
    EXPECT_EQ(VerificaCodigo("PEDIDOS", "COD_PEDIDO", "000777", id), "T");
    EXPECT_EQ(VerificaCodigo("PEDIDOS", "COD_PEDIDO", "000777", outro), "T");
}

// One price scenario: the product's current prices, the item's price and table, and the expected
// message. nome becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique.
struct CasoPreco {
    const char *nome;
    double precoAtual;
    double promocao;
    double precoItem;
    QVariant tabela;
    const char *mensagem; // empty: the order passes
};

// Adds the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class VerificaPrecos : public RotinasCompartilhadas, public ::testing::WithParamInterface<CasoPreco> {};

TEST_P(VerificaPrecos, ComparaEmCentavosComATabelaEmVigor)
{
    const CasoPreco caso = GetParam();
    produto(1, "FR001", caso.precoAtual, caso.promocao);
    const int id = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "1");
    item(id, 1, caso.precoItem, caso.tabela);

    const bool passou = VerificaPrecosPedido(id);
    // An empty message marks a passing case, which must also leave the recorder empty. A failing
    // one shows two messages in this order: which table differs, then how to correct the order.
    if (QString(caso.mensagem).isEmpty()) {
        EXPECT_TRUE(passou);
        EXPECT_TRUE(gravador.registros().isEmpty());
    } else {
        EXPECT_FALSE(passou);
        const QList<Registro> esperado = {
            {Tipo::Informacao, caso.mensagem},
            {Tipo::Informacao,
             "Verifique os produtos em vermelho no pedido e click no botão Atualizar Preços"}};
        EXPECT_EQ(gravador.registros(), esperado);
    }
}

const char *kAtual = "Existem Produtos no Pedido com valores diferentes da Tabela Atual";
const char *kPromocao = "Existem Produtos no Pedido com valores diferentes da Tabela Promoção";

// An item may be up to 9 cents below the price in force: 1000 - 991 = 9 passes, 1000 - 990 = 10
// fails, and a higher price passes. The table must match too: "3" fails once the promotion is 0
// even at the right price, and "1" fails during a promotion even at 8.00. A NULL table passes when
// there is no promotion.
INSTANTIATE_TEST_SUITE_P(
    Casos, VerificaPrecos,
    ::testing::Values(CasoPreco{"NoveCentavosAbaixoPassa", 10.00, 0, 9.91, "1", ""},
                      CasoPreco{"DezCentavosAbaixoFalha", 10.00, 0, 9.90, "1", kAtual},
                      CasoPreco{"AcimaDoPrecoPassa", 10.00, 0, 25.00, "1", ""},
                      CasoPreco{"TabelaVaziaPassa", 10.00, 0, 10.00, QVariant(QMetaType::fromType<QString>()),
                                ""},
                      CasoPreco{"PromocaoEncerradaFalhaMesmoComPrecoCerto", 10.00, 0, 10.00, "3", kAtual},
                      CasoPreco{"PromocaoNoveCentavosAbaixoPassa", 10.00, 8.00, 7.91, "3", ""},
                      CasoPreco{"PromocaoDezCentavosAbaixoFalha", 10.00, 8.00, 7.90, "3", kPromocao},
                      CasoPreco{"ItemDaTabelaNormalEmPromocaoFalha", 10.00, 8.00, 8.00, "1", kPromocao}),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(RotinasCompartilhadas, PedidoSemItensPassaEParaNoPrimeiroItemErrado)
{
    // With no items there is nothing to compare, so the order passes.
    const int vazio = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "1");
    EXPECT_TRUE(VerificaPrecosPedido(vazio));

    produto(1, "A", 10, 0);
    produto(2, "B", 20, 0);
    const int id = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "2");
    item(id, 1, 5, "1");
    item(id, 2, 5, "1");
    EXPECT_FALSE(VerificaPrecosPedido(id));
    // Both items are 5.00 against 10.00 and 20.00. The two records are the pair of messages of a
    // single failure; going on to the second item would give four.
    EXPECT_EQ(gravador.registros().size(), 2); // one failure reported, not one per item
}

// More products than one server statement asks for, a short last batch and a
// product on two lines: every price arrives, each product updated once.
TEST_F(RotinasCompartilhadas, AtualizaPrecosPedidoEmLotesDeCodigos)
{
    const int n = 123;
    for (int p = 1; p <= n; ++p) {
        // Product p costs 100 + p on the server and 1 locally, so a price given to the wrong
        // product shows up in the count below.
        executa(
            Banco::kConexaoServidor,
            {"INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3) VALUES (:P, :C, 'x', "
             ":Pr, 0)"},
            {{"P", p}, {"C", QString("L%1").arg(p, 4, 10, QChar('0'))}, {"Pr", 100.0 + p}});
        produto(p, QString("L%1").arg(p, 4, 10, QChar('0')), 1, 0);
    }
    const int id = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "1");
    for (int p = 1; p <= n; ++p)
        item(id, p, 1, "1");
    // Puts product n on a second line, so its code comes up twice in the order.
    item(id, n, 2, "1");

    AtualizaPrecosPedido(id);

    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({"SELECT COUNT(*) AS N FROM PRODUTOS WHERE PRECO = 100 + PRODUTO"});
    qr.abre();
    // The count reaches n only if each product received its own price, including those in the last
    // batch.
    EXPECT_EQ(qr.inteiro("N"), n);
    qr.fecha();
    // The server database outlives this test, so these rows would still be there for the next one,
    // which also numbers its products from 1.
    executa(Banco::kConexaoServidor, {"DELETE FROM CADPRO WHERE PR_CODPRO STARTING WITH 'L'"});
}

TEST_F(RotinasCompartilhadas, AtualizaPrecosPedidoCopiaOsPrecosDoServidor)
{
    executa(Banco::kConexaoServidor,
            {"INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3) VALUES (:P, :C, 'x', "
             ":Pr, :P3)"},
            {{"P", 1}, {"C", "FR001"}, {"Pr", 12.34}, {"P3", 0.0}});
    // A negative server price must arrive as 0, while PR_PRECO3 goes to PROMOCAO: FR002 changes
    // from 10 and 1 to 0 and 7.5.
    executa(Banco::kConexaoServidor,
            {"INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3) VALUES (:P, :C, 'x', "
             ":Pr, :P3)"},
            {{"P", 2}, {"C", "FR002"}, {"Pr", -5.0}, {"P3", 7.5}});
    produto(1, "FR001", 10, 0);
    produto(2, "FR002", 10, 1);
    // This code is not on the server, so its local price of 3 must survive the update.
    produto(3, "SOLOCAL", 3, 0);
    const int id = InsereCodigoInterno("PEDIDOS", "COD_PEDIDO", "1");
    for (int p : {1, 2, 3})
        item(id, p, 1, "1");

    AtualizaPrecosPedido(id);

    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({"SELECT COD_PRODUTO, PRECO, PROMOCAO FROM PRODUTOS ORDER BY PRODUTO"});
    qr.abre();
    const QList<std::tuple<QString, double, double>> esperado = {
        {"FR001", 12.34, 0.0}, {"FR002", 0.0, 7.5}, {"SOLOCAL", 3.0, 0.0}};
    for (const auto &[codigo, preco, promocao] : esperado) {
        // Stops the test when a row is missing, before any column is read past the end.
        ASSERT_FALSE(qr.eof());
        EXPECT_EQ(qr.texto("COD_PRODUTO"), codigo);
        EXPECT_DOUBLE_EQ(qr.numero("PRECO"), preco) << codigo.toStdString();
        EXPECT_DOUBLE_EQ(qr.numero("PROMOCAO"), promocao) << codigo.toStdString();
        qr.proximo();
    }
}

TEST_F(RotinasCompartilhadas, VerificaServidorPassaParaOEnderecoAlternativoQuandoOPrimeiroNaoResponde)
{
    auto &g = Globais::instancia();
    // The host is reachable but the database file is missing, so the failure comes from opening
    // the database, not from the network.
    const QString inexistente = Peers::get().firebird.host + ":" + pasta->caminho("nao-existe.fdb");
    g.xDatabaseServidor = inexistente;
    g.xDatabaseServidorAlt = *servidor;
    Banco::mudaLocalizacao(Banco::kConexaoServidor, inexistente);

    VerificaServidor();
    // The connection itself must have moved to the alternative and be open, without a message to
    // the user.
    EXPECT_EQ(Banco::localizacao(Banco::kConexaoServidor), *servidor);
    EXPECT_TRUE(Banco::conexaoAberta(Banco::kConexaoServidor));
    EXPECT_TRUE(gravador.registros().isEmpty());
    // The caller's statements run on the fall-back.
    Banco::Consulta qr(Banco::kConexaoServidor);
    qr.sql({"SELECT CT_EMPRESA FROM CONTROLE"});
    EXPECT_NO_THROW(qr.abre());
    qr.fecha();

    // With the first location answering, it stays there.
    g.xDatabaseServidor = *servidor;
    g.xDatabaseServidorAlt = inexistente;
    VerificaServidor();
    EXPECT_EQ(Banco::localizacao(Banco::kConexaoServidor), *servidor);
    EXPECT_TRUE(Banco::conexaoAberta(Banco::kConexaoServidor));
}

// Neither location answers (a refused port, a missing file): the next
// statement fails with the engine's reason, never an empty text.
TEST_F(RotinasCompartilhadas, VerificaServidorSemNenhumServidorDeixaOMotivoNoErro)
{
    auto &g = Globais::instancia();
    // Port 1 is expected to refuse the connection, whereas the other location reaches the engine
    // and lacks the file. The loop tries both orders, since the reason reported may come from
    // either attempt.
    const QString recusado = Peers::get().firebird.host + "/1:" + pasta->caminho("nao-existe.fdb");
    const QString inexistente = Peers::get().firebird.host + ":" + pasta->caminho("nao-existe.fdb");
    for (const auto &[primeiro, alternativo] :
         {std::pair{recusado, inexistente}, std::pair{inexistente, recusado}}) {
        g.xDatabaseServidor = primeiro;
        g.xDatabaseServidorAlt = alternativo;
        Banco::mudaLocalizacao(Banco::kConexaoServidor, primeiro);
        // Does not raise when both locations fail; the error appears at the first statement that
        // needs the connection.
        VerificaServidor();
        Banco::Consulta qr(Banco::kConexaoServidor);
        qr.sql({"SELECT CT_EMPRESA FROM CONTROLE"});
        try {
            qr.abre();
            ADD_FAILURE() << "a statement ran without a server";
        } catch (const ErroSistema &e) {
            EXPECT_FALSE(e.mensagem().trimmed().isEmpty());
            // The engine's text reaches the user, so it must not carry the password.
            EXPECT_FALSE(e.mensagem().contains(Peers::get().firebird.password()));
        }
        qr.fecha();
    }
    EXPECT_TRUE(gravador.registros().isEmpty());
}

// A server that accepts the connection and never answers: the wait is bounded
// by the programs' own Firebird configuration and ends with the reason.
TEST_F(RotinasCompartilhadas, ServidorMudoTemEsperaLimitada)
{
    QTcpServer mudo; // the kernel accepts; nothing ever answers
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    // listen() without a port lets the system choose a free one, which is read back here.
    const QString localizacao =
        QString("127.0.0.1/%1:%2").arg(mudo.serverPort()).arg(pasta->caminho("mudo.fdb"));
    Banco::mudaLocalizacao(Banco::kConexaoServidor, localizacao);
    QElapsedTimer relogio;
    // The clock starts before the query object exists, so time spent connecting counts wherever it
    // occurs.
    relogio.start();
    Banco::Consulta qr(Banco::kConexaoServidor);
    qr.sql({"SELECT CT_EMPRESA FROM CONTROLE"});
    QString motivo;
    try {
        qr.abre();
    } catch (const ErroSistema &e) {
        motivo = e.mensagem();
    }
    qr.fecha();
    EXPECT_LT(relogio.elapsed(), 45'000);
    // motivo also stays empty if the query returned without raising, so this catches that case as
    // well as an error without text.
    EXPECT_FALSE(motivo.trimmed().isEmpty());
}

TEST(Descompacta, ExtraiOArquivoEAusenteDizQualFalta)
{
    Pasta pasta;
    const QString zipPath = pasta.caminho("fotos.zip");
    int erro = 0;
    zip_t *z = zip_open(zipPath.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    static const char conteudo[] = "foto";
    // The size leaves out the terminating zero, so the entry holds 4 bytes. libzip does not copy
    // the buffer and reads it when the archive is closed, so it has to live until zip_close; the
    // final 0 tells libzip not to free it.
    zip_source_t *src = zip_source_buffer(z, conteudo, sizeof conteudo - 1, 0);
    // Once added, the source belongs to the archive; it must not be freed here.
    ASSERT_GE(zip_file_add(z, "FR001.jpg", src, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(z), 0);

    const QString destino = pasta.caminho("imagem");
    EXPECT_TRUE(Descompacta(zipPath, destino));
    EXPECT_TRUE(QFile::exists(QDir(destino).filePath("FR001.jpg")));

    const QString ausente = pasta.caminho("nao-existe.zip");
    try {
        // The error must name the full path that was not found, so the user knows which file to
        // supply.
        Descompacta(ausente, destino);
        FAIL() << "a missing archive must raise";
    } catch (const ErroSistema &e) {
        EXPECT_EQ(e.mensagem(), "Arquivo não localizado: " + ausente);
    }
}

} // namespace
