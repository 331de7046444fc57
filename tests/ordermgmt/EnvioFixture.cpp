/*
 * Builds one known state on the server and in the local file before each upload test, and offers
 * the helpers that add documents and read both sides back. SetUp empties the document tables and
 * fills the local registers, whose keys documento and item then use as defaults. Tests usually
 * take retrato just before the upload and hand it to nadaMudou afterwards. Objects made through
 * objetoServidor or objetoLocal queue their own removal, which TearDown runs before the base class
 * closes down.
 */
#include "ordermgmt/EnvioFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "datastore/EsquemaLocal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void EnvioFixture::SetUp()
{
    // The base class must come first, since every later step needs its connections.
    Distribuidor::SetUp();
    EsquemaLocal::atualiza(Banco::kConexaoLocal);
    globaisRegistrados();
    auto &g = Globais::instancia();
    g.xCodigoRepresentante = 12;
    g.xNomeComputador = QStringLiteral("CAIXA-01");
    // Children go before parents: items before headers here, and locally items and payments before
    // PEDIDOS, then the registers it refers to. The order also holds where foreign keys bind the
    // tables.
    servidor("DELETE FROM CADITE_REP");
    servidor("DELETE FROM CADPED_REP");
    for (const char *sql : {"DELETE FROM PEDIDOS_ITENS", "DELETE FROM PAGAMENTOS", "DELETE FROM PEDIDOS",
                            "DELETE FROM PRODUTOS", "DELETE FROM CLIENTES", "DELETE FROM REPRESENTANTES",
                            "DELETE FROM TRANSPORTADORAS"})
        local(sql);
    // The keys 7, 12 and 5 are the ones documento uses by default. The representative's and
    // carrier's codes differ from their keys (120 for 12, 42 for 5), so a test can tell whether a
    // key or a code reached the server.
    local("INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO) VALUES (7, '7', 'Auto Peças Boa Viagem')");
    local(
        "INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) VALUES (12, '120', 'Carlos')");
    local(
        "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (5, '42', 'Rápido')");
    // A carrier whose code is only blanks; a document that uses it is expected to arrive with
    // PD_CODTRA 0.
    local("INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (6, '  ', 'Sem "
          "código')");
    // The server's prices: A001 10,50 without promotion, A004 7,00.
    local("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO) VALUES (1, 'A001', "
          "'Pastilha', 10.5, 0)");
    local("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, PROMOCAO) VALUES (4, 'A004', "
          "'Bomba', 7, 0)");
}

void EnvioFixture::TearDown()
{
    // Each removal has its own try, so an object the test has already dropped itself stops neither
    // the other removals nor the base TearDown.
    for (const QString &sql : m_remocoesServidor) {
        try {
            servidor(sql);
        } catch (const std::exception &) {
        }
    }
    for (const QString &sql : m_remocoesLocal) {
        try {
            local(sql);
        } catch (const std::exception &) {
        }
    }
    Distribuidor::TearDown();
}

void EnvioFixture::objetoServidor(const QString &ddl, const QString &remocao)
{
    // Queued before the DDL runs, so the removal is tried even if the creation throws half way.
    // Prepending gives reverse order of creation.
    m_remocoesServidor.prepend(remocao);
    servidor(ddl);
}

void EnvioFixture::objetoLocal(const QString &ddl, const QString &remocao)
{
    // Reverse order matters when one object uses another: a trigger made after the sequence it
    // reads is dropped first, and the sequence is then free to go.
    m_remocoesLocal.prepend(remocao);
    local(ddl);
}

void EnvioFixture::reconecta()
{
    auto &g = Globais::instancia();
    for (const QString &conexao : {Banco::kConexaoLocal, Banco::kConexaoServidor}) {
        // Giving a connection its own current location and opening it again is how the attachment
        // is renewed.
        Banco::mudaLocalizacao(conexao, Banco::localizacao(conexao));
        Banco::abre(conexao);
    }
    // A transaction cannot outlive its attachment, so the shared transaction objects must let go
    // of the old ones.
    g.xTransacaoLocal->esquece();
    g.xTransacaoServidor->esquece();
}

qint64 EnvioFixture::documento(const QVariantMap &colunas)
{
    // V_PRODUTOS is a fixed 17.5, one A001 plus one A004 at unit price; item does not recalculate
    // it.
    QVariantMap v = {{"COD_PEDIDO", QString("000123")},
                     {"EMISSAO", QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15))},
                     {"STATUS", QString("Digitado")},
                     {"TIPO_PEDIDO", QString("V")},
                     {"CLIENTE", 7},
                     {"REPRESENTANTE", 12},
                     {"TRANSPORTADORA", 5},
                     {"CN", QString("F")},
                     {"CEP", QString("T0101")},
                     {"V_PRODUTOS", 17.5},
                     {"TIPO_FRETE", QString("CIF")},
                     {"NOME_COMPUTADOR", QString("CAIXA-01")},
                     {"OBS", QString("Entregar pela manhã")}};
    // A given column replaces the default of the same name, and a name without a default adds a
    // column to the INSERT.
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        v[it.key()] = it.value();
    return AmbienteTeste::valorSql(Banco::kConexaoLocal, AmbienteTeste::insercao("PEDIDOS", v, "PEDIDO"), v)
        .toLongLong();
}

void EnvioFixture::item(qint64 pedido, const QString &produto, const QVariantMap &colunas)
{
    // Every product name other than A001 gives product 4 at 7.00.
    const bool a001 = produto == QLatin1String("A001");
    QVariantMap v = {{"PEDIDO", pedido},
                     {"PRODUTO", a001 ? 1 : 4},
                     {"QTDE", 2.0},
                     {"PRECO", a001 ? 10.5 : 7.0},
                     {"PRECO_LIQUIDO", a001 ? 9.45 : 7.0},
                     {"TABELA", QString("2")}};
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        v[it.key()] = it.value();
    local(AmbienteTeste::insercao("PEDIDOS_ITENS", v), v);
}

void EnvioFixture::pagamento(qint64 pedido, const QVariantMap &colunas)
{
    QVariantMap v = colunas;
    // Set after the copy, so the argument wins over a PEDIDO in colunas.
    v["PEDIDO"] = pedido;
    local(AmbienteTeste::insercao("PAGAMENTOS", v), v);
}

QString EnvioFixture::cabecalho(const QString &coluna, qint64 pedido) const
{
    const QVariant v =
        valorServidor(QStringLiteral("SELECT %1 FROM CADPED_REP WHERE PEDIDO = %2").arg(coluna).arg(pedido));
    // Keeps NULL apart from an empty text, which toString would turn into the same thing.
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return v.toString();
}

QString EnvioFixture::statusLocal(qint64 pedido) const
{
    return valorLocal(QStringLiteral("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = %1").arg(pedido)).toString();
}

QStringList EnvioFixture::linhasServidor(const QString &sql) const
{
    // The suite's checking connection to the server.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("verifica-servidor")));
    // Throwing keeps a failed query from passing as an empty result.
    if (!q.exec(sql))
        throw std::runtime_error(("exec: " + sql + " " + q.lastError().text()).toStdString());
    QStringList linhas;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i)
            campos.append(q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        linhas.append(campos.join(QLatin1Char('|')));
    }
    return linhas;
}

QString EnvioFixture::retrato() const
{
    // Local rows are compared in full where listed, the server by row counts and the customer's
    // generator pair. In SQL a NULL in either generator makes the whole pair NULL, which gives an
    // empty line.
    QStringList r;
    r << retratoLocal() << linhasLocal("SELECT * FROM PEDIDOS_ENVIO")
      << linhasLocal("SELECT * FROM PAGAMENTOS");
    for (const char *sql : {"SELECT COUNT(*) FROM CADPED_REP", "SELECT COUNT(*) FROM CADITE_REP",
                            "SELECT COUNT(*) FROM CADVEN_ACESSO",
                            "SELECT PEDIDO_SRV || '/' || PEDIDO_ITEM_SRV FROM CADCLI WHERE CL_SEQCLI = 7"})
        r << valorServidor(sql).toString();
    return r.join('\n');
}

void EnvioFixture::nadaMudou(const QString &antes) const
{
    // The snapshot must be taken after the test's own preparation, or that preparation counts as a
    // change.
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(transacoesAbertasServidor(), 0);
    EXPECT_FALSE(Globais::instancia().xTransacaoLocal->ativa());
    EXPECT_FALSE(Globais::instancia().xTransacaoServidor->ativa());
    EXPECT_FALSE(EnvioPedido::emExecucao());
}
