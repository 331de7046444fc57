#include "common/Banco.h"
#include "common/EsperaLimitada.h"

#include "base/Erro.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

namespace Banco {

QSqlDatabase configuraConexao(const QString &nome, const QString &localizacao, const QString &usuario,
                              const QString &senha)
{
    QSqlDatabase db = QSqlDatabase::contains(nome)
                          ? QSqlDatabase::database(nome, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    if (!db.isValid())
        throw ErroSistema(
            QStringLiteral("O driver de banco de dados Firebird (QIBASE) não está disponível."));
    if (db.isOpen())
        db.close();
    Transacao(nome).esquece();
    // The whole "host:path" (or plain path) goes in the database name; the
    // driver passes it to the client library as it is.
    db.setHostName(QString());
    db.setDatabaseName(localizacao);
    db.setUserName(usuario);
    db.setPassword(senha);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db;
}

void mudaLocalizacao(const QString &nome, const QString &localizacao)
{
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    if (db.isOpen())
        db.close();
    Transacao(nome).esquece();
    db.setDatabaseName(localizacao);
}

void abre(const QString &nome)
{
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    if (db.isOpen())
        return;
    if (!db.open())
        throw ErroSistema(textoErro(db.lastError()));
}

void removeConexao(const QString &nome)
{
    if (!QSqlDatabase::contains(nome))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isOpen())
            db.close();
    }
    Transacao(nome).esquece();
    QSqlDatabase::removeDatabase(nome);
}

QString textoErro(const QSqlError &erro)
{
    QString texto = erro.databaseText().trimmed();
    const QString driver = erro.driverText().trimmed();
    if (texto.isEmpty())
        return driver;
    if (!driver.isEmpty() && !texto.contains(driver))
        texto = driver + QLatin1Char('\n') + texto;
    return texto;
}

namespace {
bool vazio(const QVariant &valor)
{
    return valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty());
}
} // namespace

int comoInteiro(const QVariant &valor)
{
    return static_cast<int>(comoInteiroLongo(valor));
}

qint64 comoInteiroLongo(const QVariant &valor)
{
    if (vazio(valor))
        return 0;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return static_cast<qint64>(std::llround(valor.toDouble()));
    case QMetaType::QString:
        return valor.toString().trimmed().toLongLong();
    default:
        return valor.toLongLong();
    }
}

double comoNumero(const QVariant &valor)
{
    if (vazio(valor))
        return 0.0;
    return valor.toDouble();
}

QString comoTexto(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(valor.toByteArray());
    return valor.toString();
}

QDateTime dataHoraMinima()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0));
}

QDateTime comoDataHora(const QVariant &valor)
{
    if (vazio(valor))
        return dataHoraMinima();
    if (valor.typeId() == QMetaType::QDate)
        return QDateTime(valor.toDate(), QTime(0, 0));
    const QDateTime dt = valor.toDateTime();
    return dt.isValid() ? dt : dataHoraMinima();
}

QDate comoData(const QVariant &valor)
{
    return comoDataHora(valor).date();
}

QString comoTextoBlob(const QVariant &valor)
{
    return comoTexto(valor);
}

namespace {

// The driver binds a statement to the transaction that was current when it
// was prepared (the connection's own, or one of the statement's): a statement
// is prepared again, as the connection is now, whenever a transaction started
// or ended there since. True when it was.
bool preparaNaTransacaoAtual(const QString &conexao, const QString &sql, QSqlQuery &query, bool &preparada,
                             quint64 &geracao)
{
    // A connection left closed (a server that did not answer) is opened
    // here, so the statement fails with the engine's own reason (refused,
    // unknown host, wrong password) instead of an empty one.
    if (!QSqlDatabase::database(conexao, false).isOpen()) {
        abre(conexao);
        preparada = false;
    }
    const quint64 atual = geracaoTransacao(conexao);
    if (preparada && geracao == atual)
        return false;
    query = QSqlQuery(QSqlDatabase::database(conexao, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw ErroSistema(textoErro(query.lastError()));
    preparada = true;
    geracao = atual;
    return true;
}

} // namespace

Consulta::Consulta(const QString &conexao)
    : m_conexao(conexao)
    , m_query(QSqlDatabase::database(conexao, false))
{
    m_query.setForwardOnly(true);
}

void Consulta::sql(const QStringList &linhas)
{
    fecha();
    m_linhas = linhas;
    m_preparada = false;
    m_params.clear();
}

void Consulta::adicionaLinha(const QString &linha)
{
    fecha();
    m_linhas.append(linha);
    m_preparada = false;
    m_params.clear();
}

void Consulta::limpaSql()
{
    sql({});
}

void Consulta::param(const QString &nome, const QVariant &valor)
{
    for (auto &p : m_params) {
        if (p.first == nome) {
            p.second = valor;
            return;
        }
    }
    m_params.append({nome, valor});
}

void Consulta::prepara()
{
    preparaNaTransacaoAtual(m_conexao, textoSql(), m_query, m_preparada, m_geracao);
}

void Consulta::lancaErro() const
{
    throw ErroSistema(textoErro(m_query.lastError()));
}

void Consulta::abre()
{
    fecha();
    prepara();
    for (const auto &p : m_params)
        m_query.bindValue(QLatin1Char(':') + p.first, p.second);
    VigiaComando vigia(m_conexao);
    if (!m_query.exec()) {
        // A failed statement may leave the prepared handle unusable.
        m_preparada = false;
        if (vigia.disparou())
            throw ErroSistema(mensagemEspera(EsperaLimitada::segundos()));
        lancaErro();
    }
    m_ativa = true;
    m_indices.clear();
    const QSqlRecord registro = m_query.record();
    for (int i = registro.count() - 1; i >= 0; --i) // the first of two equal names wins
        m_indices.insert(registro.fieldName(i).toUpper(), i);
    m_temLinha = m_query.next();
    m_leuAlguma = m_temLinha;
}

void Consulta::executa()
{
    fecha();
    prepara();
    for (const auto &p : m_params)
        m_query.bindValue(QLatin1Char(':') + p.first, p.second);
    VigiaComando vigia(m_conexao);
    if (!m_query.exec()) {
        m_preparada = false;
        if (vigia.disparou())
            throw ErroSistema(mensagemEspera(EsperaLimitada::segundos()));
        lancaErro();
    }
    // The driver counts rows of DML only (it warns on SET GENERATOR and DDL).
    static const QRegularExpression dml(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|UPDATE OR INSERT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    m_linhasAfetadas = dml.match(textoSql()).hasMatch() ? m_query.numRowsAffected() : -1;
    m_ativa = true;
    fecha();
}

void Consulta::fecha()
{
    if (m_ativa) {
        m_query.finish();
        // Outside a flow's transaction the driver keeps a statement that
        // returned rows in a snapshot of its own until the statement is freed:
        // freeing it commits (an INSERT ... RETURNING becomes visible) and the
        // next run reads current data.
        if (m_query.isSelect() && !transacaoAtiva(m_conexao)) {
            m_query = QSqlQuery(QSqlDatabase::database(m_conexao, false));
            m_preparada = false;
        }
    }
    m_ativa = false;
    m_temLinha = false;
    m_leuAlguma = false;
}

void Consulta::proximo()
{
    if (eof())
        return;
    m_temLinha = m_query.next();
}

QVariant Consulta::campo(const QString &nome) const
{
    if (eof())
        throw ErroSistema(QStringLiteral("Não há registro para ler o campo %1.").arg(nome));
    return m_query.value(coluna(nome));
}

int Consulta::coluna(const QString &nome) const
{
    const int indice = m_indices.value(nome.toUpper(), -1);
    if (indice < 0)
        throw ErroSistema(QStringLiteral("Campo não encontrado: %1").arg(nome));
    return indice;
}

QVariant Consulta::valor(int coluna) const
{
    if (eof())
        throw ErroSistema(QStringLiteral("Não há registro para ler o campo %1.").arg(coluna + 1));
    return m_query.value(coluna);
}

bool Consulta::campoNulo(const QString &nome) const
{
    return campo(nome).isNull();
}

Comando::Comando(const QString &conexao, const QString &sql)
    : m_conexao(conexao)
    , m_sql(sql)
{
}

void Comando::liga(int posicao, const QVariant &valor)
{
    if (posicao >= m_valores.size()) {
        m_valores.resize(posicao + 1);
        m_mudou.resize(posicao + 1, true);
    }
    QVariant &atual = m_valores[posicao];
    // Same type and nullness first: QVariant compares 1.0 and "1" equal.
    if (atual.metaType() == valor.metaType() && atual.isNull() == valor.isNull() && atual == valor)
        return;
    atual = valor;
    m_mudou[posicao] = true;
}

void Comando::prepara()
{
    // A new statement has nothing bound yet.
    if (preparaNaTransacaoAtual(m_conexao, m_sql, m_query, m_preparada, m_geracao))
        m_mudou.fill(true);
}

void Comando::executa()
{
    prepara();
    for (int i = 0; i < m_valores.size(); ++i) {
        if (m_mudou[i]) {
            m_query.bindValue(i, m_valores.at(i));
            m_mudou[i] = false;
        }
    }
    if (!m_query.exec()) {
        m_preparada = false;
        throw ErroSistema(textoErro(m_query.lastError()));
    }
}

int Comando::linhasAfetadas()
{
    return m_query.numRowsAffected();
}

namespace {
struct EstadoTransacao {
    bool ativa = false;
    quint64 geracao = 0;
};

EstadoTransacao &estado(const QString &conexao)
{
    static QHash<QString, EstadoTransacao> estados;
    return estados[conexao];
}

void muda(const QString &conexao, bool ativa)
{
    EstadoTransacao &e = estado(conexao);
    e.ativa = ativa;
    ++e.geracao;
}
} // namespace

bool transacaoAtiva(const QString &conexao)
{
    return estado(conexao).ativa;
}
quint64 geracaoTransacao(const QString &conexao)
{
    return estado(conexao).geracao;
}

bool Transacao::ativa() const
{
    return transacaoAtiva(m_conexao);
}

void Transacao::esquece()
{
    muda(m_conexao, false);
}

void Transacao::inicia()
{
    if (ativa())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    if (!db.transaction())
        throw ErroSistema(textoErro(db.lastError()));
    muda(m_conexao, true);
}

void Transacao::confirma()
{
    if (!ativa())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    muda(m_conexao, false);
    if (!db.commit()) {
        const QString texto = textoErro(db.lastError());
        db.rollback();
        throw ErroSistema(texto);
    }
}

void Transacao::desfaz()
{
    if (!ativa())
        return;
    muda(m_conexao, false);
    QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    db.rollback();
}

TransacaoSeNenhuma::TransacaoSeNenhuma(const QString &conexao)
    : m_transacao(conexao)
{
    if (m_transacao.ativa())
        return;
    m_transacao.inicia();
    m_propria = true;
}

TransacaoSeNenhuma::~TransacaoSeNenhuma()
{
    if (m_propria)
        m_transacao.desfaz();
}

void TransacaoSeNenhuma::confirma()
{
    if (!m_propria)
        return;
    m_propria = false;
    m_transacao.confirma();
}

void confirmaLocalServidor(Transacao &local, Transacao &servidor)
{
    try {
        local.confirma();
    } catch (...) {
        servidor.desfaz();
        throw;
    }
    servidor.confirma();
}

void desfazAmbas(Transacao &local, Transacao &servidor)
{
    local.desfaz();
    servidor.desfaz();
}

} // namespace Banco
