#include "common/Banco.h"
#include "common/EsperaLimitada.h"

#include "base/Erro.h"

#include <QRegularExpression>

#include <ibase.h>

#include <cmath>
#include <optional>

namespace Banco {

namespace {

// One named connection: its attachment, the flow's transaction and the
// long-lived read-only one. Never freed: statements keep a pointer to the
// attachment object and may outlive a removeConexao().
struct Ligacao {
    bool configurada = false;
    Fb::Acesso acesso;
    Fb::Conexao conexao;
    std::optional<Fb::Transacao> fluxo;
    int segundosFluxo = 0;
    std::optional<Fb::Transacao> leitura;

    void encerraTransacoes() noexcept
    {
        fluxo.reset();
        leitura.reset();
    }
    void fecha() noexcept
    {
        encerraTransacoes();
        conexao.fecha();
    }
};

QHash<QString, Ligacao *> &ligacoes()
{
    static QHash<QString, Ligacao *> todas;
    return todas;
}

Ligacao &ligacao(const QString &nome)
{
    Ligacao *&l = ligacoes()[nome];
    if (!l)
        l = new Ligacao;
    return *l;
}

Ligacao &configurada(const QString &nome)
{
    Ligacao &l = ligacao(nome);
    if (!l.configurada)
        throw ErroSistema(QStringLiteral("A conexão %1 não foi configurada.").arg(nome));
    return l;
}

// A connection left closed (a server that did not answer) is opened on the
// next statement, so it fails with the engine's own reason (refused, unknown
// host, wrong password) instead of an empty one.
Ligacao &aberta(const QString &nome)
{
    Ligacao &l = configurada(nome);
    if (!l.conexao.aberta()) {
        l.encerraTransacoes();
        l.conexao.abre(l.acesso);
    }
    return l;
}

int g_esperaBloqueio = 120;

// The wait for a locked row the user is told about, in seconds.
int segundosBloqueio()
{
    const int limite = EsperaLimitada::segundos();
    return limite > 0 ? qMin(limite, g_esperaBloqueio) : g_esperaBloqueio;
}

// The lock timeout given to the engine: its lock manager counts whole seconds
// of the clock, so a timeout of n ends a wait after n - 1 to n seconds; one
// more makes every wait last at least what the setting says.
int bloqueioMotor(int segundos)
{
    return segundos + 1;
}

Fb::Transacao &leituraDe(Ligacao &l)
{
    if (!l.leitura || !l.leitura->ativa())
        l.leitura.emplace(l.conexao, Fb::TipoTransacao::Leitura, 0);
    return *l.leitura;
}

// Whether a statement changes anything: then outside a flow it runs in a
// transaction of its own instead of the read-only one.
bool escreve(Fb::Comando &comando)
{
    if (!comando.ehConsulta() || comando.tipo() == isc_info_sql_stmt_select_for_upd)
        return true;
    static const QRegularExpression gerador(
        QStringLiteral("\\bGEN_ID\\s*\\(|\\bNEXT\\s+VALUE\\s+FOR\\b|\\bWITH\\s+LOCK\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A generator read with a step of 0 moves nothing.
    static const QRegularExpression leituraGerador(
        QStringLiteral("\\bGEN_ID\\s*\\(\\s*[\\w$\"]+\\s*,\\s*0\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QString sql = comando.sql();
    sql.remove(leituraGerador);
    return gerador.match(sql).hasMatch();
}

// The transaction a statement runs in: the flow's when one is active, the
// read-only one for a read, else one of its own (in propria).
Fb::Transacao &transacaoPara(Ligacao &l, Fb::Comando &comando, std::optional<Fb::Transacao> &propria)
{
    if (l.fluxo && l.fluxo->ativa())
        return *l.fluxo;
    if (escreve(comando)) {
        propria.emplace(l.conexao, Fb::TipoTransacao::Fluxo, bloqueioMotor(segundosBloqueio()));
        return *propria;
    }
    // The engine takes the monitoring tables' snapshot once per transaction:
    // a look at them gets a read-only transaction of its own, to see now.
    if (comando.sql().contains(QLatin1String("MON$"), Qt::CaseInsensitive)) {
        propria.emplace(l.conexao, Fb::TipoTransacao::Leitura, 0);
        return *propria;
    }
    return leituraDe(l);
}

// A failed statement: a lock held past the timeout and a cancelled one say
// so in the programs' words; a cancelled attachment is gone and is opened
// again by the next statement.
// Called from a catch block only.
[[noreturn]] void lancaErro(Ligacao &l, const ErroSistema &erro, const VigiaComando &vigia, int segundos)
{
    if (vigia.disparou()) {
        l.fecha();
        throw ErroSistema(mensagemEspera(EsperaLimitada::segundos()));
    }
    if (const auto *fb = dynamic_cast<const Fb::Erro *>(&erro)) {
        if (Fb::tempoBloqueioEsgotado(*fb))
            throw ErroSistema(mensagemEspera(segundos));
        // The attachment was lost (server gone, connection shut down).
        if (fb->tem(isc_network_error) || fb->tem(isc_net_read_err) || fb->tem(isc_net_write_err) ||
            fb->tem(isc_att_shutdown) || fb->tem(isc_shutdown) || fb->tem(isc_lost_db_connection))
            l.fecha();
    }
    throw; // the engine's error as it came, codes included
}

} // namespace

void configuraConexao(const QString &nome, const QString &localizacao, const QString &usuario,
                      const QString &senha)
{
    Ligacao &l = ligacao(nome);
    l.fecha();
    l.configurada = true;
    l.acesso.localizacao = localizacao;
    l.acesso.usuario = usuario;
    l.acesso.senha = senha;
}

void mudaLocalizacao(const QString &nome, const QString &localizacao)
{
    Ligacao &l = configurada(nome);
    l.fecha();
    l.acesso.localizacao = localizacao;
}

void abre(const QString &nome)
{
    aberta(nome);
}

void removeConexao(const QString &nome)
{
    if (!ligacoes().contains(nome))
        return;
    Ligacao &l = ligacao(nome);
    l.fecha();
    l.configurada = false;
}

bool conexaoAberta(const QString &nome)
{
    return ligacoes().contains(nome) && ligacao(nome).conexao.aberta();
}

QString localizacao(const QString &nome)
{
    return ligacoes().contains(nome) ? ligacao(nome).acesso.localizacao : QString();
}

Fb::Acesso acesso(const QString &nome)
{
    return configurada(nome).acesso;
}

Fb::Conexao &conexaoFb(const QString &nome)
{
    return aberta(nome).conexao;
}

void defineEsperaBloqueio(int segundos)
{
    g_esperaBloqueio = segundos;
}

int esperaBloqueio()
{
    return g_esperaBloqueio;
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

Consulta::Consulta(const QString &conexao)
    : m_conexao(conexao)
{
}

Consulta::~Consulta()
{
    fecha();
}

void Consulta::sql(const QStringList &linhas)
{
    fecha();
    m_linhas = linhas;
    m_comando.reset();
    m_params.clear();
}

void Consulta::adicionaLinha(const QString &linha)
{
    fecha();
    m_linhas.append(linha);
    m_comando.reset();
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
    Ligacao &l = aberta(m_conexao);
    if (!m_comando)
        m_comando = std::make_unique<Fb::Comando>(l.conexao, textoSql());
    for (const auto &p : m_params)
        m_comando->liga(p.first, p.second);
}

void Consulta::roda(bool abreLinhas)
{
    fecha();
    Ligacao &l = aberta(m_conexao);
    const int segundos = transacaoAtiva(m_conexao) ? l.segundosFluxo : segundosBloqueio();
    VigiaComando vigia(m_conexao);
    try {
        prepara();
        Fb::Transacao &t = transacaoPara(l, *m_comando, m_propria);
        if (abreLinhas) {
            m_comando->abre(t);
            m_ativa = true;
            m_temLinha = m_comando->proxima();
            m_leuAlguma = m_temLinha;
            m_indices.clear();
            const int n = m_comando->colunas();
            for (int i = n - 1; i >= 0; --i) // the first of two equal names wins
                m_indices.insert(m_comando->nomeColuna(i).toUpper(), i);
            // A row of RETURNING is in hand: what wrote it is committed now; a
            // cursor's own transaction ends when it is closed.
            if (m_propria && !m_comando->ehConsulta()) {
                m_propria->confirma();
                m_propria.reset();
            }
        } else {
            m_comando->executa(t);
            m_linhasAfetadas = int(m_comando->linhasAfetadas());
            m_comando->fecha();
            if (m_propria) {
                m_propria->confirma();
                m_propria.reset();
            }
        }
    } catch (const ErroSistema &e) {
        m_ativa = false;
        m_temLinha = false;
        if (m_comando)
            m_comando->fecha();
        m_propria.reset();
        lancaErro(l, e, vigia, segundos);
    }
}

void Consulta::abre()
{
    roda(true);
}

void Consulta::executa()
{
    roda(false);
}

void Consulta::fecha()
{
    if (m_comando)
        m_comando->fecha();
    if (m_propria) {
        try {
            m_propria->confirma();
        } catch (const ErroSistema &) {
            // rolled back by confirma(); a read has nothing to lose
        }
        m_propria.reset();
    }
    m_ativa = false;
    m_temLinha = false;
    m_leuAlguma = false;
}

void Consulta::proximo()
{
    if (eof())
        return;
    m_temLinha = m_comando->proxima();
}

QVariant Consulta::campo(const QString &nome) const
{
    if (eof())
        throw ErroSistema(QStringLiteral("Não há registro para ler o campo %1.").arg(nome));
    return m_comando->valor(coluna(nome));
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
    return m_comando->valor(coluna);
}

QStringList Consulta::nomesColunas() const
{
    QStringList nomes;
    if (!m_comando)
        return nomes;
    for (int i = 0; i < m_comando->colunas(); ++i)
        nomes << m_comando->nomeColuna(i);
    return nomes;
}

Fb::Comando &Consulta::comando() const
{
    if (!m_comando)
        throw ErroSistema(QStringLiteral("A consulta não foi aberta."));
    return *m_comando;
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

Comando::~Comando() = default;

void Comando::liga(int posicao, const QVariant &valor)
{
    if (m_comando) {
        m_comando->liga(posicao, valor);
        return;
    }
    if (posicao >= m_valores.size())
        m_valores.resize(posicao + 1);
    m_valores[posicao] = valor;
}

Fb::Comando &Comando::comando()
{
    if (!m_comando) {
        m_comando = std::make_unique<Fb::Comando>(aberta(m_conexao).conexao, m_sql);
        for (int i = 0; i < m_valores.size(); ++i)
            m_comando->liga(i, m_valores.at(i));
        m_valores.clear();
    }
    return *m_comando;
}

void Comando::executa()
{
    Ligacao &l = aberta(m_conexao);
    const int segundos = transacaoAtiva(m_conexao) ? l.segundosFluxo : segundosBloqueio();
    std::optional<Fb::Transacao> propria;
    VigiaComando vigia(m_conexao);
    try {
        comando();
        Fb::Transacao &t = transacaoPara(l, *m_comando, propria);
        m_comando->executa(t);
        m_linhasAfetadas = int(m_comando->linhasAfetadas());
        m_comando->fecha();
        if (propria)
            propria->confirma();
    } catch (const ErroSistema &e) {
        if (m_comando)
            m_comando->fecha();
        propria.reset();
        lancaErro(l, e, vigia, segundos);
    }
}

int Comando::linhasAfetadas()
{
    return m_linhasAfetadas;
}

bool transacaoAtiva(const QString &conexao)
{
    if (!ligacoes().contains(conexao))
        return false;
    const Ligacao &l = ligacao(conexao);
    return l.fluxo && l.fluxo->ativa();
}

bool Transacao::ativa() const
{
    return transacaoAtiva(m_conexao);
}

void Transacao::esquece()
{
    if (ligacoes().contains(m_conexao))
        ligacao(m_conexao).fluxo.reset();
}

void Transacao::inicia()
{
    if (ativa())
        return;
    Ligacao &l = aberta(m_conexao);
    l.segundosFluxo = segundosBloqueio();
    try {
        l.fluxo.emplace(l.conexao, Fb::TipoTransacao::Fluxo, bloqueioMotor(l.segundosFluxo));
    } catch (const Fb::Erro &e) {
        l.fluxo.reset();
        if (e.tem(isc_network_error) || e.tem(isc_net_read_err) || e.tem(isc_net_write_err) ||
            e.tem(isc_att_shutdown) || e.tem(isc_lost_db_connection))
            l.fecha();
        throw;
    }
}

void Transacao::confirma()
{
    if (!ativa())
        return;
    Ligacao &l = ligacao(m_conexao);
    Fb::Transacao t = std::move(*l.fluxo);
    l.fluxo.reset();
    VigiaComando vigia(m_conexao);
    try {
        // A commit that fails rolls back: no transaction is left behind.
        t.confirma();
    } catch (const ErroSistema &e) {
        lancaErro(l, e, vigia, l.segundosFluxo);
    }
}

void Transacao::desfaz()
{
    if (!ativa())
        return;
    ligacao(m_conexao).fluxo.reset();
}

TransacaoSeNenhuma::TransacaoSeNenhuma(const QString &conexao, Intencao intencao)
    : m_transacao(conexao)
{
    if (m_transacao.ativa() || intencao == Intencao::Leitura)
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
