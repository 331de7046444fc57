/*
 * Generates a demo database once and checks its content with queries: the login of the demo
 * customer, the distributor's own record, the catalogue cases, the generators and the panel
 * brands. The fixture holds that database in a static pointer, and its tests send SQL through
 * banco() and conta(), so they must not write to it or a later test would see the change. Two
 * further tests build databases of their own under other connection names, one to compare seeds
 * and one to see the generator refuse its input.
 */
#include "base/Erro.h"
#include "common/Criptografa.h"
#include "demo/BancoDemo.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One demo database for the whole suite: the checks only read it.
class DemoGerada : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_banco = std::make_unique<BancoDemo>("demo", BancoDemo::opcoesPadrao()); }
    // Destroys the database here, which removes its connection, instead of leaving it to static
    // destruction after main has returned.
    static void TearDownTestSuite() { s_banco.reset(); }

    static const BancoDemo &banco() { return *s_banco; }
    // A query without rows gives an invalid QVariant, which toInt turns into 0. A count filtered
    // by HAVING can therefore be tested like a plain one.
    static int conta(const QString &sql) { return banco().valor(sql).toInt(); }

    static QString cifra(const QString &chave, const QString &texto)
    {
        TCriptografa c;
        c.setKey(chave);
        c.setText(texto);
        return c.CriptoHex();
    }

    static inline std::unique_ptr<BancoDemo> s_banco;
};

// The login of a new installation looks the customer up by user name and the
// enciphered password, exactly as typed.
TEST_F(DemoGerada, ClienteDemoAutenticaComASenhaCifradaPelaChave)
{
    Banco::Consulta qr(banco().conexao());
    qr.sql({"SELECT c.CL_SEQCLI as Cliente, c.PEDIDO_SRV, c.PEDIDO_ITEM_SRV, c.APAGA_INF_NOTEBOOK,",
            "       c.CL_CODFAT, c.CL_DESC_MAX, v.VD_NOMVEN", "  FROM CADCLI c", "  LEFT JOIN CADVEN v",
            "    ON c.Representante = v.Representante",
            " WHERE c.USUARIO_ACESSO = :Usuario AND c.SENHA = :Senha"});
    // The first case alone has the right user, password and key together. The other four change
    // one thing each, so a login that ignored letter case, the key or the cipher would find a row
    // where none is expected.
    const struct {
        const char *caso;
        QString usuario;
        QString senha;
        bool encontra;
    } casos[] = {
        {"usuário e senha da demonstração", "DEMO", cifra(BancoDemo::kChave, "1234"), true},
        {"senha errada", "DEMO", cifra(BancoDemo::kChave, "4321"), false},
        {"senha sem cifra", "DEMO", "1234", false},
        {"senha cifrada com outra chave", "DEMO", cifra("111111", "1234"), false},
        {"usuário em minúsculas", "demo", cifra(BancoDemo::kChave, "1234"), false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        qr.param("Usuario", caso.usuario);
        qr.param("Senha", caso.senha);
        qr.abre();
        ASSERT_EQ(!qr.eof(), caso.encontra);
        if (!caso.encontra)
            continue;
        // The alias is written Cliente in the SQL, but Firebird folds unquoted names to upper
        // case, hence CLIENTE here.
        EXPECT_EQ(qr.inteiro("CLIENTE"), DemoDistribuidor::kClienteDemo);
        EXPECT_EQ(qr.inteiro("PEDIDO_SRV"), DemoDistribuidor::kPedidoSrvDemo);
        EXPECT_EQ(qr.inteiro("PEDIDO_ITEM_SRV"), DemoDistribuidor::kPedidoItemSrvDemo);
        EXPECT_EQ(qr.texto("APAGA_INF_NOTEBOOK"), "F");
        EXPECT_EQ(qr.texto("CL_DESC_MAX"), "S");
        EXPECT_FALSE(qr.texto("VD_NOMVEN").isEmpty());
        // T AA BB with AA + BB = 100: a code the order entry accepts.
        const QString codFat = qr.texto("CL_CODFAT");
        // The length is checked first: mid past the end gives a short or empty text, which toInt
        // would read as a smaller number or 0.
        ASSERT_EQ(codFat.size(), 5);
        // With 17030, for example, mid(1, 2) is 70 and mid(3, 2) is 30, which add up to 100; the
        // leading 1 takes no part.
        EXPECT_EQ(codFat.mid(1, 2).toInt() + codFat.mid(3, 2).toInt(), 100);
        qr.proximo();
        EXPECT_TRUE(qr.eof()) << "the login must find exactly one customer";
    }
}

TEST_F(DemoGerada, ControleTemUmaLinhaComODistribuidor)
{
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CONTROLE"), 1);
    Banco::Consulta qr(banco().conexao());
    qr.sql({"SELECT CT_NOMEEMPRESA, CT_EMPRESA, CT_VERSAO_CLI, CT_NUMPORTASMTPREP, CT_DIAS_ATRASO_TITULO,",
            "       CT_DIAS_ATUALIZACAO, CT_ACESSO_OFF, CT_MSG_VENDAS, CT_EMAILVENDAS", "  FROM CONTROLE"});
    qr.abre();
    EXPECT_EQ(qr.texto("CT_NOMEEMPRESA"), "DUNAVEL");
    EXPECT_EQ(qr.texto("CT_EMPRESA"), "Dunavel Distribuidora de Autopeças Ltda");
    EXPECT_EQ(qr.texto("CT_VERSAO_CLI"), "10.02.013");
    EXPECT_EQ(qr.texto("CT_NUMPORTASMTPREP"), "587");
    EXPECT_GT(qr.inteiro("CT_DIAS_ATRASO_TITULO"), 0);
    EXPECT_GT(qr.inteiro("CT_DIAS_ATUALIZACAO"), 0);
    EXPECT_GT(qr.inteiro("CT_ACESSO_OFF"), 0);
    EXPECT_TRUE(qr.textoBlob("CT_MSG_VENDAS").contains("até as 16h"))
        << qr.textoBlob("CT_MSG_VENDAS").toStdString();
    EXPECT_LE(qr.texto("CT_EMAILVENDAS").size(), 50);
}

// Each catalogue situation that a later screen or copy step handles must be
// present, and nothing the copy steps cannot take.
TEST_F(DemoGerada, CatalogoTemOsCasosQueOClienteTrata)
{
    // Existe asks for at least one row and Nenhum for none, so a case does not depend on how many
    // products the generator happens to pick for it.
    enum Esperado { Existe, Nenhum };
    // Each sql must return one number in its first column. The HAVING case gives a row with 2 when
    // both L and F occur, and otherwise no row, thus 0. The case on RDB$DATABASE, a table of one
    // row, gives 1 when its four minimums hold together and 0 when one fails. The LEFT JOIN cases
    // with IS NULL count rows whose partner does not exist. The preferred-supplier case compares
    // with <> 1, so it catches a product with two as well as one with none.
    const struct {
        const char *caso;
        const char *sql;
        Esperado esperado;
    } casos[] = {
        {"produtos liberados", "SELECT COUNT(*) FROM CADPRO WHERE PR_LIBERADO = 'S'", Existe},
        {"produtos não liberados", "SELECT COUNT(*) FROM CADPRO WHERE PR_LIBERADO = 'N'", Existe},
        {"promoções", "SELECT COUNT(*) FROM CADPRO WHERE PR_PRECO3 > 0", Existe},
        {"promoção que não baixa o preço",
         "SELECT COUNT(*) FROM CADPRO WHERE PR_PRECO3 > 0 AND PR_PRECO3 >= PR_PRECO", Nenhum},
        {"preço zerado ou negativo", "SELECT COUNT(*) FROM CADPRO WHERE PR_PRECO <= 0 OR PR_PRECO3 < 0",
         Nenhum},
        {"produtos sem estoque", "SELECT COUNT(*) FROM CADPRO WHERE PR_QTDPRO1 = 0", Existe},
        {"produtos com estoque", "SELECT COUNT(*) FROM CADPRO WHERE PR_QTDPRO1 > 0", Existe},
        {"lançamentos e fora de linha",
         "SELECT COUNT(DISTINCT PR_STATUS) FROM CADPRO WHERE PR_STATUS IN ('L', 'F') HAVING COUNT(DISTINCT "
         "PR_STATUS) = 2",
         Existe},
        {"famílias de similares",
         "SELECT COUNT(*) FROM (SELECT PR_SIMILAR FROM CADPRO WHERE PR_SIMILAR IS NOT NULL"
         " GROUP BY PR_SIMILAR HAVING COUNT(*) > 1)",
         Existe},
        {"preferido de fornecedor oculto",
         "SELECT COUNT(*) FROM PROFOR pf JOIN CADFOR f ON f.FR_CODFOR = pf.FR_CODFOR"
         " WHERE pf.FR_PREF = 'S' AND f.FR_MOSTRASISCLI = 'N'",
         Existe},
        {"preferido de fornecedor com estoque oculto",
         "SELECT COUNT(*) FROM PROFOR pf JOIN CADFOR f ON f.FR_CODFOR = pf.FR_CODFOR"
         " WHERE pf.FR_PREF = 'S' AND f.FR_ESTCONSISCLI = 'N'",
         Existe},
        {"códigos de fornecedor além do preferido", "SELECT COUNT(*) FROM PROFOR WHERE FR_PREF = 'N'",
         Existe},
        {"código de fornecedor sem fornecedor",
         "SELECT COUNT(*) FROM PROFOR pf LEFT JOIN CADFOR f ON f.FR_CODFOR = pf.FR_CODFOR WHERE f.FR_CODFOR "
         "IS NULL",
         Nenhum},
        {"código de fornecedor sem produto",
         "SELECT COUNT(*) FROM PROFOR pf LEFT JOIN CADPRO p ON p.PR_CODPRO = pf.FR_CODPRO WHERE p.PR_CODPRO "
         "IS NULL",
         Nenhum},
        {"produto sem exatamente um preferido",
         "SELECT COUNT(*) FROM CADPRO p"
         " WHERE (SELECT COUNT(*) FROM PROFOR pf WHERE pf.FR_CODPRO = p.PR_CODPRO AND pf.FR_PREF = 'S') <> 1",
         Nenhum},
        {"linha do produto inexistente",
         "SELECT COUNT(*) FROM CADPRO LEFT JOIN CADLINFOR ON LI_CODLIN = PR_CODLINFOR WHERE LI_CODLIN IS "
         "NULL",
         Nenhum},
        // A line is one brand's: all its products have that supplier as preferred.
        {"linha com mais de um fornecedor preferido",
         "SELECT COUNT(*) FROM (SELECT PR_CODLINFOR FROM CADPRO"
         " JOIN PROFOR pf ON pf.FR_CODPRO = PR_CODPRO AND pf.FR_PREF = 'S'"
         " GROUP BY PR_CODLINFOR HAVING COUNT(DISTINCT pf.FR_CODFOR) > 1)",
         Nenhum},
        {"grupo do produto inexistente",
         "SELECT COUNT(*) FROM CADPRO LEFT JOIN CADGRU ON GRU_CODGRU = PR_GRUPO WHERE GRU_CODGRU IS NULL",
         Nenhum},
        {"desconto máximo abaixo do padrão",
         "SELECT COUNT(*) FROM CADLINFOR WHERE LI_DESCMX01 < LI_DESCPD01 OR LI_DESCMX02 < LI_DESCPD02",
         Nenhum},
        {"alteração depois da referência",
         "SELECT COUNT(*) FROM CADPRO WHERE ALTERACAO >= '2026-03-10 14:30:00'", Nenhum},
        {"alteração antes do cadastro",
         "SELECT COUNT(*) FROM CADPRO WHERE CAST(ALTERACAO AS DATE) < CADASTRO", Nenhum},
        {"alterações do último mês", "SELECT COUNT(*) FROM CADPRO WHERE ALTERACAO > '2026-02-10 14:30:00'",
         Existe},
        {"vendas mensais", "SELECT COUNT(*) FROM CADPRO WHERE PR_MES01 + PR_MES12 + PR_MES06 > 0", Existe},
        {"grupos, linhas e fornecedores",
         "SELECT COUNT(*) FROM RDB$DATABASE WHERE (SELECT COUNT(*) FROM CADGRU) >= 25"
         " AND (SELECT COUNT(*) FROM CADLINFOR) >= 35 AND (SELECT COUNT(*) FROM CADFOR) >= 50"
         " AND (SELECT COUNT(*) FROM CADTRAN) >= 10",
         Existe},
        {"prazo à vista", "SELECT COUNT(*) FROM PRAZOS WHERE PZ_PRAZO = 'AV'", Existe},
        {"faixas de prazo invertidas", "SELECT COUNT(*) FROM PRAZOS WHERE PZ_VLRFINAL < PZ_VLRINICIAL",
         Nenhum},
        {"descontos à vista", "SELECT COUNT(*) FROM DESCAV WHERE DE_DESCONTO > 0", Existe},
        {"descontos por linha do cliente demo", "SELECT COUNT(*) FROM CADCLI_LINHAS WHERE LC_CODCLI = 1042",
         Existe},
        {"títulos pagos do cliente demo",
         "SELECT COUNT(*) FROM CADDOC WHERE CR_CODCLI = 1042 AND CR_DATPG1 IS NOT NULL", Existe},
        {"reclamações do cliente demo", "SELECT COUNT(*) FROM SAC WHERE SC_CODCLI = 1042", Existe},
        {"item de reclamação sem produto",
         "SELECT COUNT(*) FROM SACITENS LEFT JOIN CADPRO ON PR_CODPRO = IS_CODPRO WHERE PR_CODPRO IS NULL",
         Nenhum},
        {"pedido sem operação ou representante",
         "SELECT COUNT(*) FROM CADPED LEFT JOIN CADOP ON OP_CODIGO = PD_CODOPE"
         " LEFT JOIN CADVEN ON VD_CODVEN = PD_CODVEN WHERE OP_CODIGO IS NULL OR VD_CODVEN IS NULL",
         Nenhum},
        {"scripts de atualização", "SELECT COUNT(*) FROM ATUALIZACAO_EXTERNO", Nenhum},
    };
    // The SQL texts spell out their dates: 2026-03-10 14:30 repeats BancoDemo::kReferencia, so
    // moving the reference time means changing those texts too. EXPECT lets the remaining cases
    // run after a failure.
    for (const auto &caso : casos) {
        const int quantos = conta(caso.sql);
        if (caso.esperado == Existe)
            EXPECT_GT(quantos, 0) << caso.caso;
        else
            EXPECT_EQ(quantos, 0) << caso.caso;
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CADPRO"), 300);
    EXPECT_EQ(banco().resumo.produtos, 300);
    EXPECT_EQ(banco().resumo.codigosFornecedor, conta("SELECT COUNT(*) FROM PROFOR"));
}

// A generator below the highest key would hand out a number already in use at a later insert, so
// each must stand exactly at the maximum.
TEST_F(DemoGerada, GeradoresFicamNaMaiorChave)
{
    const struct {
        const char *gerador;
        const char *maior;
    } casos[] = {
        {"GEN_CADPRO", "SELECT MAX(PRODUTO) FROM CADPRO"},
        {"GEN_CADCLI", "SELECT MAX(CL_SEQCLI) FROM CADCLI"},
        {"GEN_CADVEN", "SELECT MAX(REPRESENTANTE) FROM CADVEN"},
        {"GEN_CADFOR", "SELECT MAX(FR_CODFOR) FROM CADFOR"},
        {"GEN_CADTRAN", "SELECT MAX(TRANSPORTADORA) FROM CADTRAN"},
        {"GEN_CADPED", "SELECT MAX(PD_NUMPED) FROM CADPED"},
        {"GEN_SAC", "SELECT MAX(SC_NUMSAC) FROM SAC"},
    };
    for (const auto &caso : casos) {
        // MAX over an empty table returns one row with NULL, which becomes 0 here and fails the
        // next check; otherwise an empty table with a generator still at 0 would pass as equal.
        const qint64 maior = banco().valor(caso.maior).toLongLong();
        EXPECT_GT(maior, 0) << caso.gerador;
        // A step of 0 reads the generator without advancing it. Its name goes in through arg
        // because SQL takes bound parameters for values, not for identifiers.
        EXPECT_EQ(
            banco().valor(QString("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(caso.gerador)).toLongLong(),
            maior)
            << caso.gerador;
    }
}

TEST_F(DemoGerada, MarcasDoPainelSaoFornecedoresVisiveis)
{
    // Each brand must match a supplier's FR_FANTASIA exactly, and that supplier must have
    // FR_MOSTRASISCLI = 'S'. A brand renamed in just one of the two places gives no row and stops
    // the test.
    const QStringList marcas = DemoDistribuidor::marcasPrincipais();
    ASSERT_EQ(marcas.size(), 11);
    for (const QString &marca : marcas) {
        Banco::Consulta qr(banco().conexao());
        qr.sql({"SELECT FR_MOSTRASISCLI FROM CADFOR WHERE FR_FANTASIA = :Fantasia"});
        qr.param("Fantasia", marca);
        qr.abre();
        ASSERT_FALSE(qr.eof()) << marca.toStdString();
        EXPECT_EQ(qr.texto("FR_MOSTRASISCLI"), "S") << marca.toStdString();
    }
}

// Products, their supplier codes and dates come out the same for the same
// seed and reference time, and differ for another seed.
TEST(DemoSemente, MesmaSementeGeraOsMesmosDados)
{
    // ORDER BY fixes which 60 products are taken and in which sequence; without it the server may
    // return rows in any order, and equal databases could compare as different.
    const QStringList produtos = {
        "SELECT FIRST 60 PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3, PR_QTDPRO1,",
        "       PR_SIMILAR, PR_CODLINFOR, PR_LIBERADO, ALTERACAO, CADASTRO, PR_MES03",
        "  FROM CADPRO ORDER BY PRODUTO"};
    const QStringList codigos = {
        "SELECT FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF FROM PROFOR",
        " WHERE FR_CODPRO IN (SELECT FIRST 60 PR_CODPRO FROM CADPRO ORDER BY PRODUTO)",
        " ORDER BY FR_CODPRO, FR_CODFOR"};
    // Flattens a result into one text per row, with the columns joined by |, so that whole results
    // compare as lists. A null column becomes an empty text and cannot be told from one.
    const auto le = [](const BancoDemo &banco, const QStringList &linhas) {
        Banco::Consulta qr(banco.conexao());
        qr.sql(linhas);
        qr.abre();
        QStringList resultado;
        for (; !qr.eof(); qr.proximo()) {
            QStringList linha;
            for (int i = 0; i < qr.nomesColunas().size(); ++i)
                linha << qr.valor(i).toString();
            resultado << linha.join('|');
        }
        return resultado;
    };

    OpcoesDemo opcoes = BancoDemo::opcoesPadrao();
    opcoes.produtos = 120;
    const BancoDemo primeiro("demo-1", opcoes);
    const BancoDemo segundo("demo-2", opcoes);
    // Changed after the first two are built, so the third alone gets another seed. The three are
    // open at once and need distinct connection names.
    opcoes.semente += 1;
    const BancoDemo outro("demo-3", opcoes);

    const QStringList produtosPrimeiro = le(primeiro, produtos);
    // Without this, two empty results would count as equal.
    ASSERT_EQ(produtosPrimeiro.size(), 60);
    EXPECT_EQ(le(segundo, produtos), produtosPrimeiro);
    EXPECT_EQ(le(segundo, codigos), le(primeiro, codigos));
    EXPECT_NE(le(outro, produtos), produtosPrimeiro);
}

TEST(DemoRecusa, BancoJaPreenchidoOuSemChave)
{
    BancoDemo banco("demo-recusa", BancoDemo::opcoesPadrao());
    const int produtos = banco.valor("SELECT COUNT(*) FROM CADPRO").toInt();
    // The database already holds demo data, so a second run must throw, and the counts taken
    // before and after it must agree.
    EXPECT_THROW(DemoDistribuidor::gera(banco.conexao(), BancoDemo::opcoesPadrao()), ErroSistema);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM CADPRO").toInt(), produtos);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM CONTROLE").toInt(), 1);

    // Built with the one-argument constructor: tables but no rows, so the database being filled
    // already cannot be what causes the refusal below.
    BancoDemo vazio("demo-sem-chave");
    OpcoesDemo semChave = BancoDemo::opcoesPadrao();
    semChave.chaveCifra.clear();
    EXPECT_THROW(DemoDistribuidor::gera(vazio.conexao(), semChave), ErroSistema);
    EXPECT_EQ(vazio.valor("SELECT COUNT(*) FROM CONTROLE").toInt(), 0);
}

} // namespace
