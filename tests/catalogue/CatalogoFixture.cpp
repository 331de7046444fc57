/*
 * Prepares a local database in a temporary folder, points the globals at it and fills it for the
 * catalogue tests. The constructor must finish before any SQL runs, since the helpers use the
 * local connection it sets up. Products go through insere(), which merges defaults with the extras
 * given and hands the statement to executa(); valor() reads a single value back.
 */
#include "catalogue/CatalogoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QDir>

CatalogoFixture::CatalogoFixture()
{
    AmbienteTeste::copiaArquivoLocal(m_pasta.caminho("QuillmarCli"));
    AmbienteTeste::preparaGlobais(m_pasta.caminho("QuillmarCli"), QString(), false);
    auto &g = Globais::instancia();
    g.xPastaSistema = m_pasta.caminho() + "/";
    g.xPastaImagem = m_pasta.caminho("imagem") + "/";
    QDir().mkpath(g.xPastaImagem);
    g.xDescMax = "N";
    g.xEmpresaNome = "DUNAVEL";
    g.xSiglaEmpresa = "dunavel";
    // The copied file may bring rows along; clearing these tables lets a test count on exactly
    // what it inserts.
    executa("DELETE FROM PRODUTOS");
    executa("DELETE FROM GRUPOS");
    executa("DELETE FROM PRODUTOS_FOR");
    executa("DELETE FROM ARQUIVOS_IMG");
    executa("INSERT INTO GRUPOS (GRUPO, COD_GRUPO, DESCRICAO) VALUES (1, '1', 'FREIOS')");
    executa("INSERT INTO GRUPOS (GRUPO, COD_GRUPO, DESCRICAO) VALUES (2, '2', 'FILTROS')");
}

CatalogoFixture::~CatalogoFixture()
{
    // This body runs before m_pasta is destroyed, so the connections are closed while the folder
    // object still exists.
    Globais::instancia().encerraConexoes();
}

void CatalogoFixture::executa(const QString &sql, const QVariantMap &params)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({sql});
    for (auto it = params.begin(); it != params.end(); ++it)
        q.param(it.key(), it.value());
    q.executa();
}

QVariant CatalogoFixture::valor(const QString &sql)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({sql});
    q.abre();
    // No row gives an invalid QVariant. The value is taken before the query is closed.
    const QVariant v = q.eof() ? QVariant() : q.valor(0);
    q.fecha();
    return v;
}

void CatalogoFixture::insere(const ProdutoTeste &p)
{
    QVariantMap v = {
        {"PRODUTO", p.produto}, {"COD_PRODUTO", p.codigo}, {"DESCRICAO", p.descricao}, {"PRECO", p.preco},
        {"ESTOQUE", p.estoque}, {"STATUS", p.status},      {"LIBERADO", QString("S")}, {"GRUPO", 1},
        {"PROMOCAO", 0.0},      {"ESTCON", QString("S")}};
    // Extras win over the defaults: {"GRUPO", 2} replaces group 1, and a null STATUS replaces the
    // "N" of the struct.
    for (auto it = p.extras.begin(); it != p.extras.end(); ++it)
        v[it.key()] = it.value();
    executa(AmbienteTeste::insercao("PRODUTOS", v), v);
}

void CatalogoFixture::catalogoPadrao()
{
    // The registration times differ on purpose: 15:30, midnight and 23:59 on three successive
    // days, so a filter by day has to cope with the time part.
    const QDateTime d10(QDate(2026, 3, 10), QTime(15, 30));
    insere({1, "1234", "PASTILHA DE FREIO DIANTEIRA", 100, 0, "N", {{"CADASTRO", d10}}});
    insere({2,
            "91234",
            "DISCO DE FREIO",
            80,
            3,
            "L",
            {{"CADASTRO", QDateTime(QDate(2026, 3, 11), QTime(0, 0))}}});
    insere({3, "F-100", "FILTRO DE AR MOTOR", 30, 12, "N", {{"GRUPO", 2}}});
    insere({4, "F-200", "FILTRO DE OLEO", 25, 40, "N", {{"GRUPO", 2}, {"APLICACAO", "GOL AR CONDICIONADO"}}});
    insere({5, "F-300", "FILTRO COMBUSTIVEL", 20, 60, "F", {{"GRUPO", 2}}});
    insere({6,
            "B-1",
            "BOMBA D'AGUA",
            150,
            9,
            "L",
            {{"CADASTRO", QDateTime(QDate(2026, 3, 12), QTime(23, 59))}, {"PROMOCAO", 140.0}}});
    // These pairs tell literal characters from LIKE wildcards: an unescaped "50%" would also match
    // "500", and an unescaped "A_B" would also match "AXB".
    insere({7, "X-50", "DESCONTO 50% KIT", 10, 1, "N", {{"PAGINA_CATALOGO", "12"}}});
    insere({8, "X-500", "DESCONTO 500 KIT", 10, 1, "N", {{"PAGINA_CATALOGO", "0"}}});
    insere({9,
            "A_B",
            "PARAFUSO A_B",
            1,
            100,
            "N",
            {{"RAZAO_FOR", "Freitec Indústria de Freios Ltda"}, {"COD_ORIGINAL", "ORIG-77"}}});
    // The typed null overrides the default status, giving one product whose STATUS is NULL in the
    // database.
    insere({10,
            "AXB",
            "PARAFUSO AXB",
            1,
            100,
            "N",
            {{"INFOCOMPLEMENTAR", "USO GERAL"}, {"STATUS", QVariant(QMetaType::fromType<QString>())}}});
    insere({11, "Z-1", "PARACHOQUE", 200, 2, "N", {{"LIBERADO", "N"}}});
    executa("INSERT INTO PRODUTOS_FOR (COD_PRODUTO, COD_PRODUTO_FOR) VALUES ('F-100', 'FORN-ABC-9')");
}
