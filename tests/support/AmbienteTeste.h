#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Helpers shared by the tests: temporary folders, local files made from a
// template, a server database on the real test server, and the globals
// pointed at both.
namespace AmbienteTeste {

// A temporary folder that the Firebird server (another system user) may write.
class Pasta {
public:
    Pasta();
    QString caminho(const QString &nome = {}) const;

private:
    QTemporaryDir m_dir;
};

inline const QString kUsuarioLocal = QStringLiteral("SYSDBA");
inline const QString kSenhaLocal = QStringLiteral("masterkey");
inline const QString kChaveCifra = QStringLiteral("123456");

// A delivered local file at the path, copied from one made once per run.
void copiaArquivoLocal(const QString &destino);

// A new server database with the server schema, on the real test server;
// returns its "host:path" location. ajustaScript, when given, changes the
// schema's script first (a back office whose column types differ).
QString criaBancoServidor(const Pasta &pasta, const QString &nome = QStringLiteral("servidor.fdb"),
                          const std::function<QString(const QString &)> &ajustaScript = {});

// Points the globals at a local file and a server location with the test
// credentials, and opens the local connection (the server one too when
// abreServidor). Closes whatever the globals had open before.
void preparaGlobais(const QString &arquivoLocal, const QString &localizacaoServidor,
                    bool abreServidor = true);

// The text of the ErroSistema the action throws; a test failure when it throws none.
QString mensagemDe(const std::function<void()> &acao);

// The test server's administrator credentials.
QString usuarioServidor();
QString senhaServidor();

// Runs one statement on a connection with its named values bound.
void executaSql(const QString &conexao, const QString &sql, const QVariantMap &params = {});
// "INSERT INTO tabela (keys) VALUES (:keys)", with " RETURNING retorno" when
// given: the row of a map of column values, for executaSql or valorSql.
QString insercao(const QString &tabela, const QVariantMap &valores, const QString &retorno = {});
// The first column of the statement's first row; a null value when none.
QVariant valorSql(const QString &conexao, const QString &sql, const QVariantMap &params = {});

} // namespace AmbienteTeste
