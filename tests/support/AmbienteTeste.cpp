/*
 * Builds the surroundings of a test: writable folders, a local file copied from a template, a
 * server database made from the schema script, and globals aimed at both. The local file has to
 * exist before preparaGlobais, which closes the old connections, changes the settings and only
 * then opens the new ones. The SQL helpers work on a connection already configured under the given
 * name. The main function prepares Firebird before the first test and closes the globals'
 * connections after the last, while the application object still exists.
 */
#include "support/AmbienteTeste.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Globais.h"
#include "datastore/CriaBanco.h"
#include "datastore/EsquemaLocal.h"
#include "datastore/ScriptSql.h"
#include "support/ModeloLocal.h"
#include "support/Peers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace AmbienteTeste {

Pasta::Pasta()
{
    // QTemporaryDir gives access to its owner alone. The execute bits matter as much as the write
    // bits: without them another user cannot reach files inside the folder.
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

QString Pasta::caminho(const QString &nome) const
{
    // An empty name gives the folder itself; an absolute name comes back from filePath unchanged,
    // outside the folder.
    return nome.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(nome);
}

void copiaArquivoLocal(const QString &destino)
{
    // The build makes the template once (quillmar-modelo-local); a test run
    // outside the build makes its own, once per process.
    static QTemporaryDir modeloDir;
    // Set only once the template exists, so if making it throws, the next call tries again.
    static QString modelo;
    if (modelo.isEmpty()) {
        const QString daConstrucao = QStringLiteral(QUILLMAR_MODELO_LOCAL);
        if (QFileInfo(daConstrucao).isFile()) {
            modelo = daConstrucao;
        } else {
            const QString caminho = QDir(modeloDir.path()).filePath(QStringLiteral("modelo.fdb"));
            criaModeloLocal(caminho, kUsuarioLocal, kSenhaLocal);
            modelo = caminho;
        }
    }
    // QFile::copy refuses to overwrite, so an older file at the destination must go first.
    QFile::remove(destino);
    if (!QFile::copy(modelo, destino))
        throw ErroSistema(QStringLiteral("cannot copy the local template to %1").arg(destino));
    // The copy inherits the template's permissions; this keeps it writable even when the template
    // is read-only.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ErroSistema &e) {
        return e.mensagem();
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with an empty text. Exceptions of
    // other types are not caught here and reach GoogleTest.
    ADD_FAILURE() << "no ErroSistema thrown";
    return {};
}

QString usuarioServidor()
{
    return Peers::get().firebird.user;
}
QString senhaServidor()
{
    return Peers::get().firebird.password();
}

QString criaBancoServidor(const Pasta &, const QString &nome,
                          const std::function<QString(const QString &)> &ajustaScript)
{
    // The UUID in the file name keeps databases apart when several tests ask for the same name.
    const Peers::Firebird &fb = Peers::get().firebird;
    // The server writes its files in its own data folder of the test run.
    const QString arquivo =
        QDir(fb.dataDir)
            .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('-') + nome);
    // For example "localhost:/data/<uuid>-servidor.fdb"; the port from the peers file is not part
    // of it.
    const QString localizacao = fb.host + QLatin1Char(':') + arquivo;
    CriaBanco::cria(localizacao, fb.user, fb.password());
    const QString conexao = QStringLiteral("schema-servidor");
    Banco::configuraConexao(conexao, localizacao, fb.user, fb.password());
    try {
        Banco::abre(conexao);
        const QString script = ScriptSql::le(QStringLiteral(":/db/servidor.sql"));
        ScriptSql::executa(conexao, ajustaScript ? ajustaScript(script) : script);
    } catch (...) {
        // The connection name is fixed, so it is released on failure too, including an exception
        // from ajustaScript; otherwise the next call would find it still in use.
        Banco::removeConexao(conexao);
        throw;
    }
    Banco::removeConexao(conexao);
    return localizacao;
}

void preparaGlobais(const QString &arquivoLocal, const QString &localizacaoServidor, bool abreServidor)
{
    auto &g = Globais::instancia();
    g.encerraConexoes();
    g.configuracao.localUsuario = kUsuarioLocal;
    // Without abreServidor the peers are never consulted, so such tests also run where no test
    // server is set up.
    g.configuracao.servidorUsuario = abreServidor ? usuarioServidor() : QStringLiteral("SYSDBA");
    g.Criptografa.setKey(kChaveCifra);
    g.Criptografa2.setKey(kChaveCifra);
    g.xDatabaseLocal = arquivoLocal;
    g.xDatabaseServidor = localizacaoServidor;
    // Both server locations are the same, so whichever one the code picks leads to the same
    // database.
    g.xDatabaseServidorAlt = localizacaoServidor;
    g.xSenhaUsuario = kSenhaLocal;
    g.xSenhaServidor = abreServidor ? senhaServidor() : QString();
    // Takes no arguments and works from the globals, so the fields above must be filled in first.
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
    if (abreServidor)
        Banco::abre(Banco::kConexaoServidor);
}

void executaSql(const QString &conexao, const QString &sql, const QVariantMap &params)
{
    Banco::Consulta q(conexao);
    q.sql({sql});
    // Keys are parameter names without the colon: {"A", 1} fills :A.
    for (auto it = params.begin(); it != params.end(); ++it)
        q.param(it.key(), it.value());
    q.executa();
}

// A QVariantMap keeps its keys sorted, so columns and markers line up: T with B=2 and A=1 gives
// "INSERT INTO T (A, B) VALUES (:A, :B)". Only names enter the text; the values are bound later
// from the same map.
QString insercao(const QString &tabela, const QVariantMap &valores, const QString &retorno)
{
    QStringList marcas;
    for (const QString &n : valores.keys())
        marcas << QLatin1Char(':') + n;
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, valores.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    if (!retorno.isEmpty())
        sql += QStringLiteral(" RETURNING ") + retorno;
    return sql;
}

QVariant valorSql(const QString &conexao, const QString &sql, const QVariantMap &params)
{
    Banco::Consulta q(conexao);
    q.sql({sql});
    for (auto it = params.begin(); it != params.end(); ++it)
        q.param(it.key(), it.value());
    q.abre();
    // The value is taken before fecha() ends the result; with no row it is an invalid QVariant.
    const QVariant v = q.eof() ? QVariant() : q.valor(0);
    q.fecha();
    return v;
}

} // namespace AmbienteTeste

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // value already set is kept, so the tests can also run on a real display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The same configuration folder the programs use: SuperClassic, so a test's
    // checking connection can share a file with the code under test.
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    Globais::instancia().encerraConexoes();
    return resultado;
}
