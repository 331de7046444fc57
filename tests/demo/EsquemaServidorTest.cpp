/*
 * Checks the server schema against the SQL that is run on it. The DemoEsquemaServidor fixture
 * shares one generated database and wraps each test in a transaction that is rolled back, so its
 * tests may write; roda binds the named values and runs one statement, and helpers such as
 * consultaProdutos and insercao build the longer texts. The other tests open databases of their
 * own: one compares tables and columns with a fixed list, one compares text widths between the
 * server and the local file in both directions, and one repeats the login on a Firebird server.
 */
#include "base/Erro.h"
#include "common/Criptografa.h"
#include "datastore/EsquemaLocal.h"
#include "demo/BancoDemo.h"
#include "support/AmbienteTeste.h"

#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Parametros = QList<QPair<QString, QVariant>>;

// The statements the programs run on the distributor's server, against the
// demo database: a table or column missing from the server schema, or typed so
// that a bound value does not fit, fails here.
class DemoEsquemaServidor : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Generated once with the default options, so the minimum row counts in the cases below
        // rest on 300 products.
        s_banco = std::make_unique<BancoDemo>("servidor", BancoDemo::opcoesPadrao());
    }
    static void TearDownTestSuite() { s_banco.reset(); }

    // GoogleTest builds a new fixture object for each test, so each has its own Transacao. SetUp
    // starts it before the test body, which puts both the reads and the writes of the body inside
    // it.
    void SetUp() override { transacao.inicia(); }
    // Whatever a case wrote goes away: every case sees the demo as generated.
    void TearDown() override { transacao.desfaz(); }

    static const BancoDemo &banco() { return *s_banco; }

    // The demo password as the server keeps it. The key must be the one given to the generator
    // through opcoesPadrao(); with another key the login query matches no customer.
    static QString senhaDemo()
    {
        TCriptografa cifra;
        cifra.setKey(BancoDemo::kChave);
        return cifra.TextToCriptoHex("1234");
    }

    // Runs a statement; for a SELECT returns the number of rows, else -1.
    int roda(const QStringList &linhas, const Parametros &parametros)
    {
        Banco::Consulta qr(banco().conexao());
        qr.sql(linhas);
        // Binds by name, so the pairs may come in any order as long as each name matches a marker
        // in the text.
        for (const auto &p : parametros)
            qr.param(p.first, p.second);
        // The first word of the first line decides how the statement runs, so linhas must not be
        // empty and a query has to begin with SELECT; one that began with WITH would be run as a
        // command without a result.
        if (!linhas.first().trimmed().startsWith("SELECT", Qt::CaseInsensitive)) {
            qr.executa();
            // Not a possible row count, so it cannot be mistaken for a SELECT that found nothing,
            // which returns 0.
            return -1;
        }
        qr.abre();
        int linhasLidas = 0;
        for (; !qr.eof(); qr.proximo())
            ++linhasLidas;
        return linhasLidas;
    }

    static inline std::unique_ptr<BancoDemo> s_banco;
    // Tied to the connection opened in SetUpTestSuite through its name alone. With a different
    // name the writes of a test would fall outside this transaction, and the rollback would not
    // remove them from the shared database.
    Banco::Transacao transacao{"servidor"};
};

// The three monthly sales columns of the product queries: the three months
// before the reference month (March 2026).
const QStringList kMeses = {"       PR_MES02,", "       PR_MES01,", "       PR_MES12"};

// Puts a product query together from colunas, the three month columns, the joins and filtro. The
// last line of colunas has to end in a comma because kMeses follows it, while the last line of
// kMeses has none because FROM comes next. The condition FR_PREF = 'S' stands in the ON clause, so
// a product without a preferred supplier still comes out, with null supplier columns; in a WHERE
// clause it would drop that product.
QStringList consultaProdutos(const QStringList &colunas, const QStringList &filtro)
{
    QStringList linhas = colunas;
    linhas << kMeses;
    linhas << QStringList{"  FROM CADPRO",
                          "  LEFT JOIN PROFOR pf",
                          "    ON (PR_CODPRO = pf.FR_CODPRO) and (pf.FR_PREF = 'S')",
                          "  LEFT JOIN CADFOR f",
                          "    ON pf.FR_CODFOR = f.FR_CODFOR",
                          "  LEFT JOIN CADLINFOR",
                          "    ON LI_CODLIN = PR_CODLINFOR"};
    return linhas + filtro;
}

// The values of one uploaded order, used twice by each caller: insercao takes the names to build
// the text and roda binds the values. Codes such as 0000731 and 001042 stay texts with leading
// zeros, so that storing them tests the server's conversion to numbers.
Parametros pedidoEnviado()
{
    Parametros p = {{"PD_NUMPED", QString("0000731")},
                    {"PD_DESPED", 1},
                    {"TIPO", QString("C")},
                    {"PD_CODCLI", QString("001042")},
                    {"PD_VLRTOT", 1234.56},
                    {"PD_DATPED", QDateTime(QDate(2026, 3, 9), QTime(16, 45, 10))},
                    {"PD_CODVEN", QString("000012")},
                    {"PD_CODTRA", QString("0")},
                    {"PD_CODFAT", QString("17030")},
                    {"PD_OBS", QString("Entregar pela manhã.")},
                    {"PD_STATUS", QString("CADASTRO")},
                    {"PD_JALIST", QString("N")},
                    {"PD_CODTEL", 0},
                    {"PD_COTACAO", QString("N")},
                    {"PEDIDO", 7},
                    {"PD_CONPAG", QString("028/056/084")},
                    {"PD_CONDPAGOS", QString()},
                    {"PD_COMPLEMENTO", QString("N")},
                    {"PD_RETIRA", QString("N")},
                    {"PD_PICADO", QString("N")},
                    {"PD_ENVIADO", QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5))},
                    {"PD_TIPOFRETE", QString("CIF")},
                    {"PEDIDO_REP", 1001},
                    {"NOME_COMPUTADOR", QString("BALCAO-01")}};
    // The sixteen CN_ columns get the same two-letter text, short enough for a narrow column such
    // as CN_UF. The mixed case of the names makes no difference, as Firebird folds unquoted names
    // to upper case; the contract below lists them as CN_RAZAO and so on.
    for (const char *coluna : {"CN_Razao", "CN_Endereco", "CN_Bairro", "CN_Cep", "CN_Numero", "CN_Fis_Jur",
                               "CN_CNPJ", "CN_CPF", "CN_RG", "CN_Insc_Estadual", "CN_Fone1", "CN_Fax",
                               "CN_Cidade", "CN_UF", "CN_Email", "CN_Home_Page"})
        p << qMakePair(QString(coluna), QVariant(QString("SP")));
    p << qMakePair(QString("CN"), QVariant(QString("T")));
    return p;
}

// Uses each name both as a column and as a marker, so text and values cannot drift apart when a
// pair is added. For the table T and the names A and B it gives "INSERT INTO T(A, B)" and "
// VALUES(:A, :B)". The list must not be empty, or both pairs of brackets would be empty too and
// the server would reject the text.
QStringList insercao(const QString &tabela, const Parametros &parametros)
{
    QStringList colunas, marcadores;
    for (const auto &p : parametros) {
        colunas << p.first;
        marcadores << ':' + p.first;
    }
    return {QString("INSERT INTO %1(%2)").arg(tabela, colunas.join(", ")),
            QString(" VALUES(%1)").arg(marcadores.join(", "))};
}

// Runs the statements one after another against the generated data. Most queries must also return
// a minimum number of rows, so a join on codes that do not match can fail here even though the
// server accepts the text.
TEST_F(DemoEsquemaServidor, AceitaOsComandosDosProgramas)
{
    const QDateTime referencia = BancoDemo::kReferencia;
    // Read from the generated data rather than written out here, so it is a code that exists; it
    // serves both the query by code and the inserted item.
    const QString primeiroCodigo =
        banco().valor("SELECT FIRST 1 PR_CODPRO FROM CADPRO ORDER BY PRODUTO").toString();
    Parametros item = {{"IT_NUMPED", QString("0000731")}, {"IT_DESPED", 1}, {"IT_CODPRO", primeiroCodigo}};
    // Adds fourteen columns, IT_DESC01 to IT_DESC13 and IT_DESC17, the same set the contract test
    // lists for CADITE_REP. The digits are texts because the leading zero is part of the name.
    for (const char *d : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "17"})
        item << qMakePair(QString("IT_DESC%1").arg(d), QVariant(2.5));
    item << Parametros{{"IT_QTDPED", 3.0},   {"IT_PREUNI", 88.9},       {"PEDIDO", 7},
                       {"PEDIDO_ITEM", 21},  {"IT_QTDNF", 3.0},         {"IT_QTDOS", 0.0},
                       {"IT_VLRLIQ", 80.01}, {"IT_VLRNF", 56.01},       {"IT_VLROS", 24.0},
                       {"PEDIDO_REP", 1001}, {"PEDIDO_ITEM_REP", 5003}, {"REPRESENTANTE", 12}};

    // A case is a text, the values for its markers and a minimum row count. The four writes stand
    // last, so the counts of the queries before them come from the generated data alone. Dates are
    // taken from kReferencia, not from today: addDays(-30) gives 8 February 2026, 14:30. In the
    // overdue query a title due on 5 March passes, as five days later is 10 March, while one due
    // on 6 March does not.
    const struct {
        const char *caso;
        QStringList linhas;
        Parametros parametros;
        // At least 250 of the 300 products must be released. The query over the auxiliary tables
        // fixes three ids at 1; with one row for each of those ids, its cross join gives one row
        // per carrier and so needs ten carriers. 0 suits the launcher's scripts, whose table the
        // generator leaves empty. Writes carry -1, the value roda returns for them.
        int minimoLinhas; // SELECT: at least this many rows
    } casos[] = {
        {"autenticação no primeiro acesso",
         {"SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_SEQCLI, c.USUARIO_ACESSO, c.SENHA, "
          "c.CL_MSG_VENDAS,",
          "       c.PEDIDO_SRV, c.PEDIDO_ITEM_SRV, c.APAGA_INF_NOTEBOOK,",
          "       c.Representante, v.VD_NOMVEN, c.CL_CODFAT, c.CL_DESC_MAX, v.VD_EMAIL", "  FROM CADCLI c",
          "  LEFT JOIN CADVEN v", "    ON c.Representante = v.Representante",
          " WHERE c.USUARIO_ACESSO = :Usuario AND c.SENHA = :Senha"},
         {{"Usuario", QString("DEMO")}, {"Senha", senhaDemo()}},
         1},
        {"produtos liberados, cópia completa",
         consultaProdutos({"SELECT Produto, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM,",
                           "       PR_PRECO, PR_PRECO3, PR_QTDPRO1,",
                           "       PR_DESCRI2, PR_SIMILAR, PR_ORIGINAL, PR_NOME_IMAGEM,",
                           "       PR_STATUS, PR_LIBERADO, PR_APLICACAO, PR_PAGCAT,f.FR_FANTASIA as "
                           "FR_NOMFOR, PR_GRUPO, PR_PESO, "
                           "PR_SAIRLISTA, CADASTRO, FR_MOSTRASISCLI,",
                           "    PR_CODLINFOR,",
                           "    LI_DESCPD01, LI_DESCPD02, LI_DESCPD03, LI_DESCPD04, LI_DESCPD05, 0 as "
                           "LI_DESCPD06, 0 as LI_DESCPD07,",
                           "    LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, LI_DESCMX05, 0 as "
                           "LI_DESCMX06, 0 as LI_DESCMX07,",
                           "    LI_DESCAV, PR_QTDPRO2, PR_QTDPRO3, FR_ESTCONSISCLI,"},
                          {" WHERE Produto IS NOT NULL", "   AND PR_LIBERADO = 'S'"}),
         {},
         250},
        {"produtos alterados desde a última cópia",
         consultaProdutos(
             {"SELECT Produto, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM,",
              "       PR_PRECO, PR_PRECO3, PR_QTDPRO1, PR_DESCONTO01, PR_DESCONTO02,",
              "       PR_DESCONTO03, PR_DESCONTO04, PR_DESCONTO05,",
              "       PR_DESCRI2, PR_SIMILAR, PR_ORIGINAL, PR_NOME_IMAGEM,",
              "       PR_STATUS, PR_LIBERADO, PR_APLICACAO, PR_PAGCAT, pf.FR_FORCOD, f.FR_FANTASIA as "
              "FR_NOMFOR, PR_GRUPO, PR_PESO, PR_SAIRLISTA, CADASTRO, FR_MOSTRASISCLI, PR_INFOCOMPLEMENTAR,",
              "       PR_CODLINFOR,",
              "       LI_DESCPD01, LI_DESCPD02, LI_DESCPD03, LI_DESCPD04, LI_DESCPD05, 0 as LI_DESCPD06, "
              "0 as LI_DESCPD07,",
              "       LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, LI_DESCMX05, 0 as LI_DESCMX06, "
              "0 as LI_DESCMX07,",
              "       LI_DESCAV, PR_QTDPRO2, PR_QTDPRO3, FR_ESTCONSISCLI,"},
             {" WHERE Produto IS NOT NULL AND ALTERACAO > :Alteracao"}),
         {{"Alteracao", referencia.addDays(-30)}},
         1},
        {"preços alterados",
         consultaProdutos(
             {"SELECT Produto, PR_CODPRO, PR_EMBALAGEM,", "       PR_PRECO, PR_PRECO3, PR_QTDPRO1,",
              "       PR_SAIRLISTA,", "       PR_CODLINFOR,",
              "       LI_DESCPD01, LI_DESCPD02, LI_DESCPD03, LI_DESCPD04, LI_DESCPD05, 0 as LI_DESCPD06, "
              "0 as LI_DESCPD07,",
              "       LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, LI_DESCMX05, 0 as LI_DESCMX06, 0 "
              "as LI_DESCMX07, LI_DESCAV, PR_QTDPRO2, PR_QTDPRO3, f.FR_ESTCONSISCLI,"},
             {" WHERE Produto IS NOT NULL AND ALTERACAO > :Alteracao"}),
         {{"Alteracao", referencia.addDays(-30)}},
         1},
        {"produto novo lido pelo código",
         consultaProdutos(
             {"SELECT Produto, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM, PR_PRECO, PR_PRECO3,",
              "       PR_STATUS, PR_LIBERADO, PR_APLICACAO, PR_PAGCAT, pf.FR_FORCOD, f.FR_FANTASIA as "
              "FR_NOMFOR, PR_GRUPO, PR_PESO, PR_SAIRLISTA,"},
             {" WHERE PR_CODPRO = :PR_CODPRO"}),
         {{"PR_CODPRO", primeiroCodigo}},
         1},
        {"códigos de fornecedor dos produtos alterados",
         {"SELECT COUNT(FR_CODPRO) as Qtde", "  FROM PROFOR", "  LEFT JOIN CADPRO",
          "    ON FR_CODPRO = PR_CODPRO", " WHERE (FR_FORCOD IS NOT NULL) AND FR_FORCOD <> ''",
          "   AND Produto IS NOT NULL AND ALTERACAO > :Alteracao", "   AND PR_SAIRLISTA = 'S'"},
         {{"Alteracao", referencia.addDays(-30)}},
         1},
        {"títulos vencidos além da carência",
         {"SELECT CR_NUMDOC, CR_DESDOB,", "       c.CL_SEQCLI as Cliente, CR_DATEMI, CR_DATVEN, CR_VLRDOC",
          "  FROM CADDOC", " INNER JOIN CADCLI c", "    ON c.CL_SEQCLI = CR_CODCLI",
          "WHERE CR_DATPG1 IS NULL AND CR_TIPO = 'R' AND CR_DATVEN + 5 <= :Data AND c.CL_SEQCLI = :Cliente",
          "ORDER BY CR_DATVEN"},
         {{"Data", referencia}, {"Cliente", DemoDistribuidor::kClienteDemo}},
         4},
        {"pedidos faturáveis dos últimos 30 dias",
         {"SELECT PD_NUMPED, PD_DESPED, PD_CODCLI, PD_DATPED,",
          "       PD_FATURAM, PD_VLRTOT, PD_STATUS, PD_CODVEN,", "       c.CLIENTE, PD_NUMNF, PD_VLRNF",
          "  FROM CADPED", " INNER JOIN CADVEN r", "    ON r.VD_CODVEN = PD_CODVEN", " INNER JOIN CADCLI c",
          "    ON c.CL_SEQCLI = PD_CODCLI", "INNER JOIN CADOP", "   ON PD_CODOPE = OP_CODIGO",
          " WHERE c.CL_SEQCLI = :Cliente", " AND OP_CONSTFAT = 'S' AND", " PD_COTACAO = 'N' AND",
          " PD_STATUS NOT IN('CANCELADO', 'SALDOS') AND", " PD_DATPED >= :Data - 30"},
         {{"Cliente", DemoDistribuidor::kClienteDemo}, {"Data", referencia}},
         1},
        {"cliente, representante e descontos do cliente",
         {"SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_MSG_VENDAS, c.CL_CODFAT, c.CL_TRANS, "
          "c.CL_MODFRETE,",
          "       c.Representante, v.VD_NOMVEN, v.VD_EMAIL",
          "       , c.CL_DESCONTO01, c.CL_DESCONTO02, c.CL_DESCONTO03, c.CL_DESCONTO04, c.CL_DESCONTO05,",
          "       c.CL_DESCONTO06, c.CL_DESCONTO07", "  FROM CADCLI c", "  LEFT JOIN CADVEN v",
          "    ON c.Representante = v.Representante", " WHERE c.CL_SEQCLI = :Cliente"},
         {{"Cliente", DemoDistribuidor::kClienteDemo}},
         1},
        {"descontos por linha do cliente",
         {"SELECT LC_CODLIN, LC_DESCONTO01, LC_DESCONTO02, LC_DESCONTO03, LC_DESCONTO04,",
          "       LC_DESCONTO05, LC_DESCONTO06, LC_DESCONTO07", "  FROM CADCLI_LINHAS",
          " WHERE LC_CODCLI = :Cliente"},
         {{"Cliente", DemoDistribuidor::kClienteDemo}},
         1},
        {"registro do distribuidor",
         {"SELECT CT_EMPRESA, CT_ENDERE, CT_CIDADE, CT_ESTADO, CT_CEP,",
          "       CT_FONECTR, CT_FAXCTR, CT_EMAILVENDAS, CT_NOMEEMPRESA, CT_BAIRRO,",
          "       CT_SITE, CT_MSG_VENDAS, CT_SENHA_SMTP, CT_SMTP, CT_NUMPORTASMTPREP, CT_AUTENTICASMTPREP,",
          "       CT_CONEXAOSEGURASMTPREP, CT_METODOCONEXAOSEGURASMTPREP, CT_MODOCONEXAOSEGURASMTPREP, "
          "CT_ATUALIZA_ACESSO_CLIENTE",
          "  FROM CONTROLE"},
         {},
         1},
        {"versão, acessos e prazos do distribuidor",
         {"SELECT CT_VERSAO_CLI, CT_ACESSO_OFF, CT_DIAS_ATUALIZACAO, CT_DIAS_ATRASO_TITULO",
          "  FROM CONTROLE"},
         {},
         1},
        {"tabelas auxiliares",
         {"SELECT GRU_CODGRU, GRU_DESGRU, DE_ID, DE_DESCRICAO, DE_DESCONTO, DE_PRAZO,",
          "       PZ_ID, PZ_PRAZO, PZ_VLRINICIAL, PZ_VLRFINAL,",
          "       TRANSPORTADORA, TR_CODTRAN, TR_NOMTRAN, TR_FANTASIA, TR_BAITRAN, TR_CIDTRAN, TR_ESTTRAN, "
          "TR_FONE1",
          "  FROM CADGRU, DESCAV, PRAZOS, CADTRAN", " WHERE GRU_CODGRU = 1 AND DE_ID = 1 AND PZ_ID = 1",
          "   AND Transportadora IS NOT NULL"},
         {},
         10},
        {"garantias do cliente",
         {"SELECT SC_NUMSAC, SC_DATA, SC_FINDATA, PR_CODPRO, PR_DESCRI, SC_STATUS,",
          "       IS_CODPRO, IS_QTDE, IS_STATUS, IS_OCORRENCIA, IS_NUMPED, IS_DESPED, IS_SOLUCAO, "
          "IS_QTDNFRECU, "
          "IS_QTDNFLIB",
          "  FROM SAC", " INNER JOIN SACITENS", "    ON SC_NUMSAC = IS_NUMSAC", " INNER JOIN CADPRO",
          "    ON IS_CODPRO = PR_CODPRO", "WHERE SC_CODCLI = :CODCLI", "ORDER BY SC_NUMSAC"},
         {{"CODCLI", DemoDistribuidor::kClienteDemo}},
         6},
        {"scripts do lançador",
         {"SELECT ARQUIVO", "  FROM ATUALIZACAO_EXTERNO",
          " WHERE ATUALIZACAO = 'Cliente' AND TIPO = 'script'"},
         {},
         0},
        {"registro de acesso",
         {"INSERT INTO CADVEN_ACESSO(CLIENTE, DATA, QTDE_PEDIDOS, VERSAO, OBS, NOME_COMPUTADOR, "
          "REPRESENTANTE,",
          "                          V_PRODUTOS, TIPO)",
          "     VALUES(:CLIENTE, :DATA, :QTDE_PEDIDOS, :VERSAO, :OBS, :NOME_COMPUTADOR, :REPRESENTANTE,",
          "            :V_PRODUTOS, :TIPO)"},
         {{"CLIENTE", DemoDistribuidor::kClienteDemo},
          {"DATA", referencia},
          {"QTDE_PEDIDOS", 0},
          {"VERSAO", QString("10.02.013")},
          {"OBS", QString("Atualização do Cadastro")},
          {"NOME_COMPUTADOR", QString("BALCAO-01")},
          {"REPRESENTANTE", DemoDistribuidor::kRepresentanteDemo},
          {"V_PRODUTOS", 0.0},
          {"TIPO", QString("C")}},
         -1},
        {"pedido enviado de cliente novo", insercao("CADPED_REP", pedidoEnviado()), pedidoEnviado(), -1},
        {"item enviado", insercao("CADITE_REP", item), item, -1},
        {"numeração do cliente",
         {"UPDATE CADCLI SET PEDIDO_SRV = :PEDIDO_SRV, PEDIDO_ITEM_SRV = :PEDIDO_ITEM_SRV",
          " WHERE CL_SEQCLI = :Cliente"},
         {{"PEDIDO_SRV", 1001}, {"PEDIDO_ITEM_SRV", 5003}, {"Cliente", DemoDistribuidor::kClienteDemo}},
         -1},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Caught for each case, so a statement the server refuses is reported and the next ones
        // still run. Firebird undoes just the failed statement, and the surrounding transaction
        // stays usable.
        try {
            const int linhas = roda(caso.linhas, caso.parametros);
            // Skips the comparison for writes. With a minimum of 0 any count passes, so such a
            // case checks just that the server accepts the statement.
            if (caso.minimoLinhas >= 0) {
                EXPECT_GE(linhas, caso.minimoLinhas);
            }
        } catch (const ErroSistema &e) {
            // Prints the text as it was assembled, which for the product queries does not stand in
            // one piece anywhere in the code.
            ADD_FAILURE() << e.mensagem().toStdString() << "\n" << caso.linhas.join('\n').toStdString();
        }
    }
}

// The upload binds codes as the texts the local file keeps them in; the
// server must store them as the numbers its joins compare, and keep dates
// and memo texts as sent.
TEST_F(DemoEsquemaServidor, PedidoEnviadoGuardaCodigosDatasETextos)
{
    // Inserted here as well, because whatever another test wrote has been rolled back. The query
    // below runs on the same connection and so sees the row before any commit.
    roda(insercao("CADPED_REP", pedidoEnviado()), pedidoEnviado());
    Banco::Consulta qr(banco().conexao());
    // A LEFT JOIN, so that a PD_CODCLI stored wrongly still gives a row, and the failure shows up
    // in CL_RAZAO rather than as an order that cannot be found.
    qr.sql({"SELECT p.PD_NUMPED, c.CL_RAZAO, p.PD_CODVEN, p.PD_CODTRA, p.PD_DATPED, p.PD_ENVIADO, p.PD_OBS",
            "  FROM CADPED_REP p", "  LEFT JOIN CADCLI c", "    ON c.CL_SEQCLI = p.PD_CODCLI",
            " WHERE p.PEDIDO_REP = :Pedido_Rep AND p.NOME_COMPUTADOR = :Nome_Computador"});
    qr.param("Pedido_Rep", 1001);
    qr.param("Nome_Computador", QString("BALCAO-01"));
    qr.abre();
    ASSERT_FALSE(qr.eof());
    EXPECT_EQ(qr.inteiro("PD_NUMPED"), 731);
    // Found only if the text 001042 was stored as a number equal to the customer's CL_SEQCLI.
    EXPECT_EQ(qr.texto("CL_RAZAO"), "Auto Peças Modelo Ltda");
    EXPECT_EQ(qr.inteiro("PD_CODVEN"), 12);
    EXPECT_EQ(qr.inteiro("PD_CODTRA"), 0);
    // The seconds are not zero, so a column that keeps less than a full date and time would show
    // here.
    EXPECT_EQ(qr.dataHora("PD_DATPED"), QDateTime(QDate(2026, 3, 9), QTime(16, 45, 10)));
    EXPECT_EQ(qr.dataHora("PD_ENVIADO"), QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
    // The accented letter also checks that the text passes through the blob in the right character
    // set.
    EXPECT_EQ(qr.textoBlob("PD_OBS"), "Entregar pela manhã.");
}

// "CL_DESCONTO", 1, 7 -> CL_DESCONTO01 ... CL_DESCONTO07.
QStringList serie(const QString &prefixo, int primeiro, int ultimo)
{
    QStringList nomes;
    // The number is padded with zeros to two digits in base 10, so 7 gives 07 and 12 stays 12, as
    // in PR_MES12. When ultimo is below primeiro the list is empty.
    for (int n = primeiro; n <= ultimo; ++n)
        nomes << prefixo + QString("%1").arg(n, 2, 10, QChar('0'));
    return nomes;
}

// The distributor's database is not ours: the test schema holds exactly the
// tables and columns the client may rely on, so that a statement naming
// anything else fails in the tests rather than on a distributor's server.
TEST(DemoContrato, EsquemaTemSoAsTabelasEColunasQueOClienteUsa)
{
    // Names are in upper case because Firebird stores unquoted identifiers that way and the
    // comparison below is case-sensitive. A column newly used by the client has to be added both
    // here and to the server script; adding it in one place alone fails one of the two checks at
    // the end.
    const QMap<QString, QStringList> contrato = {
        {"CADCLI", QStringList{"CL_SEQCLI", "CL_RAZAO", "USUARIO_ACESSO", "SENHA", "CL_MSG_VENDAS",
                               "PEDIDO_SRV", "PEDIDO_ITEM_SRV", "APAGA_INF_NOTEBOOK", "REPRESENTANTE",
                               "CL_CODFAT", "CL_DESC_MAX", "CL_TRANS", "CL_MODFRETE", "CLIENTE"} +
                       serie("CL_DESCONTO", 1, 7)},
        {"CADVEN", {"REPRESENTANTE", "VD_CODVEN", "VD_NOMVEN", "VD_EMAIL"}},
        {"CADVEN_ACESSO",
         {"CLIENTE", "DATA", "QTDE_PEDIDOS", "VERSAO", "OBS", "NOME_COMPUTADOR", "REPRESENTANTE",
          "V_PRODUTOS", "TIPO"}},
        {"CONTROLE",
         {"CT_EMPRESA",
          "CT_NOMEEMPRESA",
          "CT_ENDERE",
          "CT_BAIRRO",
          "CT_CIDADE",
          "CT_ESTADO",
          "CT_CEP",
          "CT_FONECTR",
          "CT_FAXCTR",
          "CT_EMAILVENDAS",
          "CT_SITE",
          "CT_MSG_VENDAS",
          "CT_SMTP",
          "CT_SENHA_SMTP",
          "CT_NUMPORTASMTPREP",
          "CT_AUTENTICASMTPREP",
          "CT_CONEXAOSEGURASMTPREP",
          "CT_METODOCONEXAOSEGURASMTPREP",
          "CT_MODOCONEXAOSEGURASMTPREP",
          "CT_ATUALIZA_ACESSO_CLIENTE",
          "CT_DIAS_ATRASO_TITULO",
          "CT_DIAS_ATUALIZACAO",
          "CT_VERSAO_CLI",
          "CT_ACESSO_OFF"}},
        {"CADPRO",
         QStringList{"PRODUTO",      "PR_CODPRO",    "PR_DESCRI",           "PR_DESCRI2",     "PR_UNIPRO",
                     "PR_EMBALAGEM", "PR_PRECO",     "PR_PRECO3",           "PR_QTDPRO1",     "PR_QTDPRO2",
                     "PR_QTDPRO3",   "PR_SIMILAR",   "PR_ORIGINAL",         "PR_NOME_IMAGEM", "PR_STATUS",
                     "PR_APLICACAO", "PR_PAGCAT",    "PR_LIBERADO",         "PR_GRUPO",       "PR_PESO",
                     "PR_SAIRLISTA", "PR_CODLINFOR", "PR_INFOCOMPLEMENTAR", "CADASTRO",       "ALTERACAO"} +
             serie("PR_DESCONTO", 1, 5) + serie("PR_MES", 1, 12)},
        {"PROFOR", {"FR_CODPRO", "FR_FORCOD", "FR_CODFOR", "FR_PREF"}},
        {"CADFOR", {"FR_CODFOR", "FR_FANTASIA", "FR_MOSTRASISCLI", "FR_ESTCONSISCLI"}},
        {"CADLINFOR",
         QStringList{"LI_CODLIN", "LI_DESCAV"} + serie("LI_DESCPD", 1, 5) + serie("LI_DESCMX", 1, 5)},
        {"CADGRU", {"GRU_CODGRU", "GRU_DESGRU"}},
        {"DESCAV", {"DE_ID", "DE_DESCRICAO", "DE_DESCONTO", "DE_PRAZO"}},
        {"PRAZOS", {"PZ_ID", "PZ_PRAZO", "PZ_VLRINICIAL", "PZ_VLRFINAL"}},
        {"CADTRAN",
         {"TRANSPORTADORA", "TR_CODTRAN", "TR_NOMTRAN", "TR_FANTASIA", "TR_BAITRAN", "TR_CIDTRAN",
          "TR_ESTTRAN", "TR_FONE1"}},
        {"CADCLI_LINHAS", QStringList{"LC_CODCLI", "LC_CODLIN"} + serie("LC_DESCONTO", 1, 7)},
        {"CADDOC",
         {"CR_NUMDOC", "CR_DESDOB", "CR_CODCLI", "CR_DATEMI", "CR_DATVEN", "CR_DATPG1", "CR_VLRDOC",
          "CR_TIPO"}},
        {"CADPED",
         {"PD_NUMPED", "PD_DESPED", "PD_CODCLI", "PD_DATPED", "PD_FATURAM", "PD_VLRTOT", "PD_STATUS",
          "PD_CODVEN", "PD_NUMNF", "PD_VLRNF", "PD_CODOPE", "PD_COTACAO"}},
        {"CADOP", {"OP_CODIGO", "OP_CONSTFAT"}},
        {"SAC", {"SC_NUMSAC", "SC_CODCLI", "SC_DATA", "SC_FINDATA", "SC_STATUS"}},
        {"SACITENS",
         {"IS_NUMSAC", "IS_CODPRO", "IS_QTDE", "IS_QTDNF", "IS_STATUS", "IS_OCORRENCIA", "IS_NUMPED",
          "IS_DESPED", "IS_SOLUCAO", "IS_QTDNFRECU", "IS_QTDNFLIB"}},
        {"ATUALIZACAO_EXTERNO", {"ARQUIVO", "ATUALIZACAO", "TIPO"}},
        {"CADPED_REP",
         QStringList{"PD_NUMPED",   "PD_DESPED",    "TIPO",           "PD_CODCLI",        "PD_VLRTOT",
                     "PD_DATPED",   "PD_CODVEN",    "PD_CODTRA",      "PD_CODFAT",        "PD_OBS",
                     "PD_STATUS",   "PD_JALIST",    "PD_CODTEL",      "PD_COTACAO",       "PEDIDO",
                     "PD_CONPAG",   "PD_CONDPAGOS", "PD_COMPLEMENTO", "PD_RETIRA",        "PD_PICADO",
                     "PD_ENVIADO",  "PD_TIPOFRETE", "PEDIDO_REP",     "NOME_COMPUTADOR",  "CN_RAZAO",
                     "CN_ENDERECO", "CN_BAIRRO",    "CN_CEP",         "CN_NUMERO",        "CN_FIS_JUR",
                     "CN_CNPJ",     "CN_CPF",       "CN_RG",          "CN_INSC_ESTADUAL", "CN_FONE1",
                     "CN_FAX",      "CN_CIDADE",    "CN_UF",          "CN_EMAIL",         "CN_HOME_PAGE",
                     "CN"}},
        {"CADITE_REP", QStringList{"IT_NUMPED", "IT_DESPED", "IT_CODPRO"} + serie("IT_DESC", 1, 13) +
                           QStringList{"IT_DESC17", "IT_QTDPED", "IT_PREUNI", "PEDIDO", "PEDIDO_ITEM",
                                       "IT_QTDNF", "IT_QTDOS", "IT_VLRLIQ", "IT_VLRNF", "IT_VLROS",
                                       "PEDIDO_REP", "PEDIDO_ITEM_REP", "REPRESENTANTE"}},
    };
    QStringList esperadas;
    for (auto it = contrato.begin(); it != contrato.end(); ++it)
        for (const QString &coluna : it.value())
            esperadas << it.key() + '.' + coluna;

    // Tables without data are enough, as the query below reads just the system tables. It is
    // declared before qr, so at the end of the test the query is destroyed before the connection
    // is removed.
    const BancoDemo servidor("contrato");
    Banco::Consulta qr(servidor.conexao());
    // The system tables pad names with blanks, and without TRIM they would not match the list. The
    // flag is 0 or null for tables created by users, hence the COALESCE; system tables are left
    // out.
    qr.sql({"SELECT TRIM(rf.RDB$RELATION_NAME) AS TABELA, TRIM(rf.RDB$FIELD_NAME) AS COLUNA",
            "  FROM RDB$RELATION_FIELDS rf",
            "  JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME",
            " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"});
    QStringList existentes;
    for (qr.abre(); !qr.eof(); qr.proximo())
        existentes << qr.texto("TABELA") + '.' + qr.texto("COLUNA");
    qr.fecha();

    // Both directions are needed: sobrando holds what the schema has beyond the list, faltando
    // what the list names and the schema lacks. Names are collected first so that a failure shows
    // them together and not one at a time.
    QStringList sobrando, faltando;
    for (const QString &c : std::as_const(existentes))
        if (!esperadas.contains(c))
            sobrando << c;
    for (const QString &c : std::as_const(esperadas))
        if (!existentes.contains(c))
            faltando << c;
    EXPECT_TRUE(sobrando.isEmpty()) << "not in the contract: " << sobrando.join(", ").toStdString();
    EXPECT_TRUE(faltando.isEmpty()) << "missing: " << faltando.join(", ").toStdString();
}

// Every server text the copies write into a local column, and every local
// text the upload writes to the server, fits its destination.
TEST(DemoLarguras, TextosCopiadosCabemNoDestino)
{
    const BancoDemo servidor("larguras-servidor");
    // Must outlive the use of the connection, since the folder and the file in it are deleted when
    // this object goes out of scope.
    QTemporaryDir pasta;
    const QString arquivoLocal = QDir(pasta.path()).filePath("QuillmarCli");
    // The file must exist before it is configured and opened as a connection; the local widths
    // measured below are those of the file this call creates.
    EsquemaLocal::criaArquivoEntregue(arquivoLocal, "SYSDBA", "masterkey");
    Banco::configuraConexao("larguras-local", arquivoLocal, "SYSDBA", "masterkey");
    Banco::abre("larguras-local");

    // Looks up the width of one column, given as TABLE.COLUMN in upper case, on either connection.
    // A name that does not exist gives -1.
    const auto largura = [](const QString &conexao, const QString &tabelaColuna) {
        Banco::Consulta qr(conexao);
        // In Firebird the length belongs to the domain in RDB$FIELDS, which a column reaches
        // through RDB$FIELD_SOURCE. RDB$CHARACTER_LENGTH counts characters, not bytes, so columns
        // with different character sets can be compared.
        qr.sql({"SELECT f.RDB$CHARACTER_LENGTH AS LARGURA",
                "  FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE",
                " WHERE rf.RDB$RELATION_NAME = :Tabela AND rf.RDB$FIELD_NAME = :Coluna"});
        // CADPRO.PR_CODPRO splits into CADPRO and PR_CODPRO. The padded system names need no TRIM
        // here, as SQL ignores trailing blanks when it compares CHAR values.
        qr.param("Tabela", tabelaColuna.section('.', 0, 0));
        qr.param("Coluna", tabelaColuna.section('.', 1, 1));
        qr.abre();
        return qr.eof() ? -1 : qr.inteiro("LARGURA");
    };

    // Some values travel both ways and appear in both directions: CL_CODFAT is copied to
    // PEDIDOS.CEP and goes back as CADPED_REP.PD_CODFAT, so the local column must be at least as
    // wide as the first and no wider than the last. PR_CODPRO does the same by way of
    // PRODUTOS.COD_PRODUTO to IT_CODPRO.
    const struct {
        const char *origem;
        const char *destino;
        bool doServidor; // else from the local file to the server
        // Only CT_SENHA_SMTP has 2: a server width of 20 would need 40 local characters.
        // CADCLI.SENHA stays at 1 because the server already keeps it enciphered.
        int fator;       // the cipher's hexadecimal form takes two characters per character
    } casos[] = {
        {"CADPRO.PR_CODPRO", "PRODUTOS.COD_PRODUTO", true, 1},
        {"CADPRO.PR_DESCRI", "PRODUTOS.DESCRICAO", true, 1},
        {"CADPRO.PR_DESCRI2", "PRODUTOS.DESCRICAO2", true, 1},
        {"CADPRO.PR_SIMILAR", "PRODUTOS.PR_SIMILAR", true, 1},
        {"CADPRO.PR_ORIGINAL", "PRODUTOS.COD_ORIGINAL", true, 1},
        {"CADPRO.PR_NOME_IMAGEM", "PRODUTOS.NOME_IMAGEM", true, 1},
        {"CADPRO.PR_STATUS", "PRODUTOS.STATUS", true, 1},
        {"CADPRO.PR_LIBERADO", "PRODUTOS.LIBERADO", true, 1},
        {"CADPRO.PR_APLICACAO", "PRODUTOS.APLICACAO", true, 1},
        {"CADPRO.PR_PAGCAT", "PRODUTOS.PAGINA_CATALOGO", true, 1},
        {"CADPRO.PR_SAIRLISTA", "PRODUTOS.SAIR_LISTA", true, 1},
        {"CADLINFOR.LI_DESCAV", "PRODUTOS.DESCONTO_AVISTA", true, 1},
        {"PROFOR.FR_FORCOD", "PRODUTOS.COD_PRODUTO_FOR", true, 1},
        {"PROFOR.FR_CODPRO", "PRODUTOS_FOR.COD_PRODUTO", true, 1},
        {"PROFOR.FR_FORCOD", "PRODUTOS_FOR.COD_PRODUTO_FOR", true, 1},
        {"CADFOR.FR_FANTASIA", "PRODUTOS.RAZAO_FOR", true, 1},
        {"CADFOR.FR_ESTCONSISCLI", "PRODUTOS.ESTCON", true, 1},
        {"CADGRU.GRU_DESGRU", "GRUPOS.DESCRICAO", true, 1},
        {"DESCAV.DE_DESCRICAO", "DESCONTOS_AVISTA.DESCRICAO", true, 1},
        {"DESCAV.DE_PRAZO", "DESCONTOS_AVISTA.PRAZO", true, 1},
        {"PRAZOS.PZ_PRAZO", "PRAZOS.PRAZOS", true, 1},
        {"CADTRAN.TR_NOMTRAN", "TRANSPORTADORAS.RAZAO", true, 1},
        {"CADTRAN.TR_FANTASIA", "TRANSPORTADORAS.FANTASIA", true, 1},
        {"CADTRAN.TR_BAITRAN", "TRANSPORTADORAS.BAIRRO", true, 1},
        {"CADTRAN.TR_CIDTRAN", "TRANSPORTADORAS.CIDADE", true, 1},
        {"CADTRAN.TR_ESTTRAN", "TRANSPORTADORAS.UF", true, 1},
        {"CADTRAN.TR_FONE1", "TRANSPORTADORAS.FONE1", true, 1},
        {"CADDOC.CR_NUMDOC", "DOCUMENTOS.COD_DOCUMENTO", true, 1},
        {"CADDOC.CR_DESDOB", "DOCUMENTOS.NUMERO", true, 1},
        {"CADPED.PD_STATUS", "PEDIDOS_HISTORICO.PD_STATUS", true, 1},
        {"CADCLI.CL_RAZAO", "CLIENTES.RAZAO", true, 1},
        {"CADCLI.USUARIO_ACESSO", "USUARIOS.USUARIO_ACESSO", true, 1},
        {"CADCLI.SENHA", "USUARIOS.SENHA", true, 1},
        {"CADCLI.CL_CODFAT", "PARAMETROS.CEP", true, 1},
        {"CADCLI.CL_CODFAT", "PEDIDOS.CEP", true, 1},
        {"CADCLI.CL_DESC_MAX", "PARAMETROS.DESC_MAX", true, 1},
        {"CADVEN.VD_NOMVEN", "REPRESENTANTES.RAZAO", true, 1},
        {"CADVEN.VD_EMAIL", "REPRESENTANTES.EMAIL", true, 1},
        {"CONTROLE.CT_NOMEEMPRESA", "PARAMETROS.EMPRESA_NOME", true, 1},
        {"CONTROLE.CT_EMPRESA", "PARAMETROS.EMPRESA_RAZAO", true, 1},
        {"CONTROLE.CT_ENDERE", "PARAMETROS.EMPRESA_ENDERECO", true, 1},
        {"CONTROLE.CT_BAIRRO", "PARAMETROS.EMPRESA_BAIRRO", true, 1},
        {"CONTROLE.CT_CIDADE", "PARAMETROS.EMPRESA_CIDADE", true, 1},
        {"CONTROLE.CT_ESTADO", "PARAMETROS.EMPRESA_UF", true, 1},
        {"CONTROLE.CT_CEP", "PARAMETROS.EMPRESA_CEP", true, 1},
        {"CONTROLE.CT_FONECTR", "PARAMETROS.EMPRESA_FONE1", true, 1},
        {"CONTROLE.CT_FAXCTR", "PARAMETROS.EMPRESA_FAX", true, 1},
        {"CONTROLE.CT_SITE", "PARAMETROS.EMPRESA_SITE", true, 1},
        {"CONTROLE.CT_SMTP", "PARAMETROS.EMPRESA_HOST", true, 1},
        {"CONTROLE.CT_SENHA_SMTP", "PARAMETROS.EMPRESA_SENHA", true, 2},
        {"CONTROLE.CT_AUTENTICASMTPREP", "PARAMETROS.AUTENTICA_SMTP", true, 1},
        {"CONTROLE.CT_CONEXAOSEGURASMTPREP", "PARAMETROS.CONEXAO_SEGURA_SMTP", true, 1},
        {"CONTROLE.CT_METODOCONEXAOSEGURASMTPREP", "PARAMETROS.METODO_CONEXAO_SEGURA_SMTP", true, 1},
        {"CONTROLE.CT_MODOCONEXAOSEGURASMTPREP", "PARAMETROS.MODO_CONEXAO_SEGURA_SMTP", true, 1},
        {"CONTROLE.CT_VERSAO_CLI", "PARAMETROS.VERSAO", true, 1},
        {"PEDIDOS.CEP", "CADPED_REP.PD_CODFAT", false, 1},
        {"PEDIDOS.TIPO_FRETE", "CADPED_REP.PD_TIPOFRETE", false, 1},
        {"PEDIDOS.NOME_COMPUTADOR", "CADPED_REP.NOME_COMPUTADOR", false, 1},
        {"PEDIDOS.NOME_COMPUTADOR", "CADVEN_ACESSO.NOME_COMPUTADOR", false, 1},
        {"PEDIDOS.CN_RAZAO", "CADPED_REP.CN_RAZAO", false, 1},
        {"PEDIDOS.CN_ENDERECO", "CADPED_REP.CN_ENDERECO", false, 1},
        {"PEDIDOS.CN_CIDADE", "CADPED_REP.CN_CIDADE", false, 1},
        {"PEDIDOS.CN_EMAIL", "CADPED_REP.CN_EMAIL", false, 1},
        {"PEDIDOS.CN_HOME_PAGE", "CADPED_REP.CN_HOME_PAGE", false, 1},
        {"PEDIDOS.CN_INSC_ESTADUAL", "CADPED_REP.CN_INSC_ESTADUAL", false, 1},
        {"PRODUTOS.COD_PRODUTO", "CADITE_REP.IT_CODPRO", false, 1},
        {"PARAMETROS.VERSAO", "CADVEN_ACESSO.VERSAO", false, 1},
    };
    for (const auto &caso : casos) {
        // The direction of the case decides which connection each name is looked up on. The side
        // matters even where a table name exists on both, as PRAZOS does with different columns.
        const QString conexaoOrigem = caso.doServidor ? servidor.conexao() : QString("larguras-local");
        const QString conexaoDestino = caso.doServidor ? QString("larguras-local") : servidor.conexao();
        const int origem = largura(conexaoOrigem, caso.origem);
        const int destino = largura(conexaoDestino, caso.destino);
        // Needed before the comparison: a misspelt origin would give -1, which is below any real
        // width and would pass EXPECT_LE.
        ASSERT_GT(origem, 0) << caso.origem;
        ASSERT_GT(destino, 0) << caso.destino;
        // Compares declared widths, not the values in the demo data, so texts longer than those
        // the demo happens to hold are covered too. Equal widths pass.
        EXPECT_LE(origem * caso.fator, destino) << caso.origem << " -> " << caso.destino;
    }
    // Done before pasta is destroyed, so that the connection is gone when the folder is deleted.
    Banco::removeConexao("larguras-local");
}

// The distributor's database lives on a Firebird server: the schema and the
// demo data go there the same way as into an embedded file.
TEST(DemoServidorFirebird, DemoNoServidorAutenticaOClienteDemo)
{
    AmbienteTeste::Pasta pasta;
    const QString localizacao = AmbienteTeste::criaBancoServidor(pasta, "demo.fdb");
    Banco::configuraConexao("demo-remoto", localizacao, AmbienteTeste::usuarioServidor(),
                            AmbienteTeste::senhaServidor());
    Banco::abre("demo-remoto");
    OpcoesDemo opcoes = BancoDemo::opcoesPadrao();
    // Half the default number of products; the key in the options stays kChave, which the login
    // below has to use as well.
    opcoes.produtos = 150;
    EXPECT_EQ(DemoDistribuidor::gera("demo-remoto", opcoes).produtos, 150);
    {
        // The block ends the life of the query before removeConexao is called; a connection should
        // not be removed while a query on it is still alive.
        Banco::Consulta qr("demo-remoto");
        qr.sql({"SELECT c.CL_SEQCLI as Cliente, v.VD_NOMVEN", "  FROM CADCLI c", "  LEFT JOIN CADVEN v",
                "    ON c.Representante = v.Representante",
                " WHERE c.USUARIO_ACESSO = :Usuario AND c.SENHA = :Senha"});
        TCriptografa cifra;
        cifra.setKey(BancoDemo::kChave);
        qr.param("Usuario", QString("DEMO"));
        qr.param("Senha", cifra.TextToCriptoHex("1234"));
        qr.abre();
        ASSERT_FALSE(qr.eof());
        EXPECT_EQ(qr.inteiro("CLIENTE"), DemoDistribuidor::kClienteDemo);
        // The name comes through the join, so it also shows that the customer's Representante
        // points to an existing row of CADVEN.
        EXPECT_EQ(qr.texto("VD_NOMVEN"), "Carlos Eduardo Martins");
    }
    Banco::removeConexao("demo-remoto");
}

} // namespace
