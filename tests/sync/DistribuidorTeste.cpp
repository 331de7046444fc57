/*
 * Gives the synchronisation tests a server database with known rows and a fresh local file, and
 * lets them check both sides from outside the code under test. The suite creates the server
 * database once; SetUp then copies a new local file, points the globals at the pair, opens two
 * checking connections and runs the refill script on the server. The helpers run statements and
 * read values through those two named connections and throw when a statement fails. Because these
 * connections are apart from the ones the globals hold, they see what a run has committed and not
 * its pending work.
 */
#include "sync/DistribuidorTeste.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace AmbienteTeste;

// Both pointers are owned by the suite: preparaSuite allocates them and TearDownTestSuite deletes
// them, so they are valid only between the two.
AmbienteTeste::Pasta *Distribuidor::pasta = nullptr;
QString *Distribuidor::localizacaoServidor = nullptr;

namespace {

// Numbers the local files of this process, so that a later SetUp never reuses the name of an
// earlier one.
int g_contador = 0;
const QString kVerificaServidor = QStringLiteral("verifica-servidor");
const QString kVerificaLocal = QStringLiteral("verifica-local");

// Runs one statement with named parameters; the map's keys come without the colon, which is added
// here ("Senha" binds :Senha). A failure in prepare or exec throws with the SQL text, so a broken
// preparation stops the test instead of leaving it to compare wrong data.
void executa(const QString &conexao, const QString &sql, const QVariantMap &params)
{
    QSqlQuery q(QSqlDatabase::database(conexao));
    if (!q.prepare(sql))
        throw std::runtime_error(("prepare: " + sql + " " + q.lastError().text()).toStdString());
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw std::runtime_error(("exec: " + sql + " " + q.lastError().text()).toStdString());
}

// First column of the first row. A query without rows gives an invalid QVariant, which toInt()
// turns into 0 just like a real zero.
QVariant valor(const QString &conexao, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(conexao));
    if (!q.exec(sql))
        throw std::runtime_error(("exec: " + sql + " " + q.lastError().text()).toStdString());
    return q.next() ? q.value(0) : QVariant();
}

// Reuses the named connection when it exists, since adding the same name again would replace one
// that may be in use. It is closed first because a new database name takes effect only at the next
// open. The caller gets it closed and still has to set the user and open it.
QSqlDatabase abreVerificacao(const QString &nome, const QString &local)
{
    QSqlDatabase db = QSqlDatabase::contains(nome)
                          ? QSqlDatabase::database(nome, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    db.close();
    db.setDatabaseName(local);
    return db;
}

// Run in order for every test: the deletes empty the tables first, so rows changed or added by the
// test before cannot remain. The tests expect results worked out from these values; for example
// 2026-01-13 10:00:00, the newest ALTERACAO (A004), is the catalogue date expected after a
// registration. A :Senha in a statement is filled in by SetUp.
const QStringList kScriptServidor = {
    "DELETE FROM CADVEN_ACESSO",
    "DELETE FROM PROFOR",
    "DELETE FROM CADPRO",
    "DELETE FROM CADFOR",
    "DELETE FROM CADLINFOR",
    "DELETE FROM CADGRU",
    "DELETE FROM DESCAV",
    "DELETE FROM PRAZOS",
    "DELETE FROM CADTRAN",
    "DELETE FROM CADCLI_LINHAS",
    "DELETE FROM CADDOC",
    "DELETE FROM CADPED",
    "DELETE FROM CADOP",
    "DELETE FROM CADCLI",
    "DELETE FROM CADVEN",
    "DELETE FROM CONTROLE",
    "INSERT INTO CONTROLE (CT_EMPRESA, CT_NOMEEMPRESA, CT_ENDERE, CT_BAIRRO, CT_CIDADE, CT_ESTADO, CT_CEP, "
    "CT_FONECTR, CT_EMAILVENDAS, CT_SITE, CT_MSG_VENDAS, CT_SMTP, CT_SENHA_SMTP, CT_NUMPORTASMTPREP, "
    "CT_AUTENTICASMTPREP, CT_CONEXAOSEGURASMTPREP, CT_METODOCONEXAOSEGURASMTPREP, "
    "CT_MODOCONEXAOSEGURASMTPREP, "
    "CT_ATUALIZA_ACESSO_CLIENTE, CT_DIAS_ATRASO_TITULO, CT_DIAS_ATUALIZACAO, CT_VERSAO_CLI) VALUES ("
    "'Distribuidora Dunavel de Autopeças Ltda', 'DUNAVEL', 'Rua das Peças, 100', 'Centro', 'Campinas', 'SP', "
    "'13010-000', '(19) 3232-0000', 'vendas.atacado.regiao.sudeste.campinas@dunavel-autopecas.com.br', "
    "'www.dunavel.com.br', 'Promoção de freios', 'smtp.dunavel.com.br', 'segredo-smtp', '587', 'S', 'S', "
    "'sslvTLSv1_2', 'sslmClient', 'N', 5, 3, '')",
    "INSERT INTO CADVEN (REPRESENTANTE, VD_CODVEN, VD_NOMVEN, VD_EMAIL) VALUES (12, 120, 'Carlos "
    "Representante', "
    "'carlos@dunavel.com.br')",
    "INSERT INTO CADCLI (CL_SEQCLI, CLIENTE, CL_RAZAO, USUARIO_ACESSO, SENHA, CL_MSG_VENDAS, PEDIDO_SRV, "
    "PEDIDO_ITEM_SRV, APAGA_INF_NOTEBOOK, REPRESENTANTE, CL_CODFAT, CL_DESC_MAX, CL_TRANS, CL_MODFRETE, "
    "CL_DESCONTO01, CL_DESCONTO02, CL_DESCONTO03, CL_DESCONTO04, CL_DESCONTO05, CL_DESCONTO06, "
    "CL_DESCONTO07) "
    "VALUES (7, 70, 'Auto Peças Boa Viagem Comércio de Componentes Automotivos Lt', 'LOJA', :Senha, "
    "'Entrega às terças', 1000, 5000, 'N', 12, 'T0101', 'S', NULL, 0, 1, 2, 3, 4, 5, 6, 7)",
    "INSERT INTO CADCLI (CL_SEQCLI, CLIENTE, CL_RAZAO, USUARIO_ACESSO, SENHA, REPRESENTANTE) "
    "VALUES (8, 80, 'Outro Cliente', 'OUTRO', :Senha, 12)",
    "INSERT INTO CADGRU (GRU_CODGRU, GRU_DESGRU) VALUES (1, 'Freios')",
    "INSERT INTO CADGRU (GRU_CODGRU, GRU_DESGRU) VALUES (12, 'Motor')",
    "INSERT INTO CADFOR (FR_CODFOR, FR_FANTASIA, FR_MOSTRASISCLI, FR_ESTCONSISCLI) VALUES (1, 'FREMAX', 'S', "
    "'S')",
    "INSERT INTO CADFOR (FR_CODFOR, FR_FANTASIA, FR_MOSTRASISCLI, FR_ESTCONSISCLI) VALUES (2, 'OCULTA', 'N', "
    "'N')",
    "INSERT INTO CADLINFOR (LI_CODLIN, LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, "
    "LI_DESCMX05, LI_DESCAV) VALUES (220, 20, 21, 22, 23, 24, 'S')",
    "INSERT INTO CADLINFOR (LI_CODLIN, LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, "
    "LI_DESCMX05, LI_DESCAV) VALUES (300, 30, 31, 32, 33, 34, 'N')",
    "INSERT INTO CADLINFOR (LI_CODLIN, LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, "
    "LI_DESCMX05, LI_DESCAV) VALUES (806, 80, 81, 82, 83, 84, 'S')",
    // A001: promotion price below zero; A002: list price below zero, group
    // empty, hidden supplier; A003 not released; A004 group "A1".
    "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM, PR_PRECO, PR_PRECO3, "
    "PR_QTDPRO1, "
    "PR_QTDPRO2, PR_QTDPRO3, PR_LIBERADO, PR_GRUPO, PR_CODLINFOR, PR_SAIRLISTA, CADASTRO, ALTERACAO, "
    "PR_MES01, PR_MES02, PR_MES03, PR_MES04, PR_MES05, PR_MES06, PR_MES07, PR_MES08, PR_MES09, PR_MES10, "
    "PR_MES11, "
    "PR_MES12) VALUES (1, 'A001', 'Pastilha de freio', 'JOGO', 2, 10.5, -1, 5, 10, 20, 'S', '12', '300', "
    "'S', "
    "'2020-01-02', '2026-01-10 10:00:00', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_PRECO, PR_PRECO3, PR_QTDPRO1, "
    "PR_LIBERADO, "
    "PR_GRUPO, PR_CODLINFOR, ALTERACAO) VALUES (2, 'A002', 'Disco de freio', 'PC', -3, 4, 0, 'S', '', '220', "
    "'2026-01-11 10:00:00')",
    "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_LIBERADO, PR_GRUPO, PR_CODLINFOR, "
    "ALTERACAO) "
    "VALUES (3, 'A003', 'Fora de linha', 1, 'N', '1', '806', '2026-01-12 10:00:00')",
    "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_QTDPRO1, PR_LIBERADO, PR_GRUPO, "
    "PR_CODLINFOR, "
    "ALTERACAO) VALUES (4, 'A004', 'Bomba dágua', 7, 1, 'S', 'A1', '806', '2026-01-13 10:00:00')",
    "INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A001', 1, 'F-1', 'S')",
    "INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A001', 2, 'F-2', 'N')",
    "INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A002', 2, 'H-1', 'S')",
    "INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A004', 1, '', 'S')",
    "INSERT INTO DESCAV (DE_ID, DE_DESCRICAO, DE_DESCONTO, DE_PRAZO) VALUES (1, 'À vista', 3.5, '0')",
    "INSERT INTO DESCAV (DE_ID, DE_DESCRICAO, DE_DESCONTO, DE_PRAZO) VALUES (2, '7 dias', 1.5, '7')",
    "INSERT INTO PRAZOS (PZ_ID, PZ_PRAZO, PZ_VLRINICIAL, PZ_VLRFINAL) VALUES (1, '30/60', 0, 999.99)",
    "INSERT INTO PRAZOS (PZ_ID, PZ_PRAZO, PZ_VLRINICIAL, PZ_VLRFINAL) VALUES (2, '30/60/90', 1000, 99999)",
    "INSERT INTO CADTRAN (TRANSPORTADORA, TR_CODTRAN, TR_NOMTRAN, TR_FANTASIA, TR_CIDTRAN, TR_ESTTRAN) "
    "VALUES (5, 42, 'Transportes Rápidos Ltda', 'RAPIDO', 'Campinas', 'SP')",
    "INSERT INTO CADCLI_LINHAS (LC_CODCLI, LC_CODLIN, LC_DESCONTO01, LC_DESCONTO02, LC_DESCONTO03, "
    "LC_DESCONTO04, "
    "LC_DESCONTO05, LC_DESCONTO06, LC_DESCONTO07) VALUES (7, 300, 9, 9, 9, 9, 9, 9, 9)",
    "INSERT INTO CADOP (OP_CODIGO, OP_CONSTFAT) VALUES (1, 'S')",
    "INSERT INTO CADOP (OP_CODIGO, OP_CONSTFAT) VALUES (2, 'N')",
};

} // namespace

void Distribuidor::SetUpTestSuite()
{
    preparaSuite({});
}

// Must run before the first SetUp, which reads both pointers. An empty function, as SetUpTestSuite
// passes, asks for no change to the schema.
void Distribuidor::preparaSuite(const std::function<QString(const QString &)> &ajustaScript)
{
    pasta = new Pasta;
    localizacaoServidor =
        new QString(criaBancoServidor(*pasta, QStringLiteral("servidor.fdb"), ajustaScript));
}

// Connections are closed before their names are removed, and the folder object goes last, when
// nothing here still has a database open. Asking for a connection with false keeps Qt from opening
// it again just to close it.
void Distribuidor::TearDownTestSuite()
{
    Globais::instancia().encerraConexoes();
    QSqlDatabase::database(kVerificaServidor, false).close();
    QSqlDatabase::database(kVerificaLocal, false).close();
    QSqlDatabase::removeDatabase(kVerificaServidor);
    QSqlDatabase::removeDatabase(kVerificaLocal);
    delete localizacaoServidor;
    delete pasta;
}

// Also called by a test in the middle of its run to start again: it yields a new local file,
// refilled server tables and reset globals.
void Distribuidor::SetUp()
{
    arquivoLocal = pasta->caminho(QStringLiteral("local-%1.fdb").arg(++g_contador));
    copiaArquivoLocal(arquivoLocal);
    preparaGlobais(arquivoLocal, *localizacaoServidor);
    // The globals live as long as the process, so what an earlier test left must be overwritten.
    // Customer 0 and an empty company name stand for an installation not yet registered, and 3.1.0
    // is the version the version gate tests compare with.
    auto &g = Globais::instancia();
    g.xVersao = QStringLiteral("3.1.0");
    g.xNomeComputador = QStringLiteral("CAIXA-01");
    g.xFormatoTra = QStringLiteral("000000");
    g.xCodigoCliente = 0;
    g.xEmpresaNome.clear();

    QSqlDatabase srv = abreVerificacao(kVerificaServidor, *localizacaoServidor);
    srv.setUserName(usuarioServidor());
    srv.setPassword(senhaServidor());
    ASSERT_TRUE(srv.open()) << srv.lastError().text().toStdString();
    QSqlDatabase loc = abreVerificacao(kVerificaLocal, arquivoLocal);
    loc.setUserName(kUsuarioLocal);
    loc.setPassword(kSenhaLocal);
    ASSERT_TRUE(loc.open()) << loc.lastError().text().toStdString();

    // The server rows hold the password as the application's own cipher writes it, so the login
    // can find them. Both customers get the same one.
    const QVariantMap senha = {{"Senha", g.Criptografa.TextToCriptoHex(kSenha)}};
    // Parameters go only to the statements that name :Senha; the others run with an empty map.
    for (const QString &sql : kScriptServidor)
        servidor(sql, sql.contains(":Senha") ? senha : QVariantMap{});
}

// The server checking connection stays open here, as the database outlives the test; the next
// SetUp closes and reopens it. The local one is closed because its file belongs to this test
// alone.
void Distribuidor::TearDown()
{
    Globais::instancia().encerraConexoes();
    QSqlDatabase::database(kVerificaLocal, false).close();
}

void Distribuidor::servidor(const QString &sql, const QVariantMap &params) const
{
    executa(kVerificaServidor, sql, params);
}

void Distribuidor::local(const QString &sql, const QVariantMap &params) const
{
    executa(kVerificaLocal, sql, params);
}

QVariant Distribuidor::valorServidor(const QString &sql) const
{
    return valor(kVerificaServidor, sql);
}

QVariant Distribuidor::valorLocal(const QString &sql) const
{
    return valor(kVerificaLocal, sql);
}

// Formats rows so that a test can compare them as plain text. A null shows as <null>, which keeps
// it apart from an empty string, and a timestamp has a fixed form without milliseconds: 7, null
// and a date give "7|<null>|2026-01-13 10:00:00". Rows come in the order of the query, so one that
// expects several needs an ORDER BY.
QStringList Distribuidor::linhasLocal(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(kVerificaLocal));
    if (!q.exec(sql))
        throw std::runtime_error(("exec: " + sql + " " + q.lastError().text()).toStdString());
    QStringList linhas;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            campos.append(v.isNull() ? QStringLiteral("<null>")
                          : v.metaType().id() == QMetaType::QDateTime
                              ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                              : v.toString());
        }
        linhas.append(campos.join(QLatin1Char('|')));
    }
    return linhas;
}

// Two equal results mean that nothing in the listed tables changed between them. A table missing
// from the list would change unnoticed, so a new one that a run writes to has to be added.
QString Distribuidor::retratoLocal() const
{
    static const QStringList tabelas = {
        "PARAMETROS",      "USUARIOS",        "CLIENTES",   "REPRESENTANTES",
        "PRODUTOS",        "PRODUTOS_FOR",    "GRUPOS",     "DESCONTOS_AVISTA",
        "PRAZOS",          "TRANSPORTADORAS", "DOCUMENTOS", "PEDIDOS_HISTORICO",
        "CLIENTES_LINHAS", "ARQUIVOS_IMG",    "PEDIDOS",    "PEDIDOS_ITENS"};
    QStringList retrato;
    for (const QString &t : tabelas) {
        QStringList linhas = linhasLocal(QStringLiteral("SELECT * FROM %1").arg(t));
        // The SELECT has no ORDER BY and the engine promises no order, so the rows are sorted to
        // keep equal contents equal.
        linhas.sort();
        retrato << t << linhas;
    }
    // An increment of 0 reads a generator without moving it.
    retrato << linhasLocal("SELECT GEN_ID(PEDIDO_SRV, 0), GEN_ID(PEDIDO_ITEM_SRV, 0) FROM RDB$DATABASE");
    return retrato.join(QLatin1Char('\n'));
}

// The checking attachment is left out because this very count runs in a transaction of its own,
// which would otherwise be counted.
int Distribuidor::transacoesAbertasServidor() const
{
    return valorServidor(
               "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
               "AND MON$STATE = 1")
        .toInt();
}

// Sets the values in memory only; neither database is written. They agree with the refill script:
// representative 12 belongs to customer 7, and 5 is the CT_DIAS_ATRASO_TITULO of CONTROLE.
void Distribuidor::globaisRegistrados(const QString &empresa) const
{
    auto &g = Globais::instancia();
    g.xCodigoCliente = kCliente;
    g.xCodigoRepresentante = 12;
    g.xSenhaUsuario = g.Criptografa.TextToCriptoHex(kSenha);
    g.xEmpresaNome = empresa;
    g.xDiasAtrasoTitulo = 5;
}
