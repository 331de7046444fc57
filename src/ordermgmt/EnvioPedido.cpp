#include "ordermgmt/EnvioPedido.h"

#include "common/Banco.h"
#include "common/EsperaLimitada.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/ProcessaEventos.h"
#include "common/ReservaDocumento.h"
#include "common/ReservaInstalacao.h"
#include "ordermgmt/PrecosEnvio.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <memory>
#include <optional>

namespace {

constexpr int kEsperaMaximaSegundos = 120;

using Banco::Consulta;
using Resultado = EnvioPedido::Resultado;

const QString kDigitado = QStringLiteral("Digitado");

// Each item's own values on the server, in order: product, the fourteen
// discounts, quantity, price, local keys, quantities and values of the two
// parts, and the item's key of this installation.
constexpr int kCamposItem = 25;
constexpr const char *kTiposItem[kCamposItem] = {
    "VARCHAR(20)",      "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION",
    "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION",
    "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION",
    "DOUBLE PRECISION", "DOUBLE PRECISION", "INTEGER",          "INTEGER",          "DOUBLE PRECISION",
    "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "DOUBLE PRECISION", "INTEGER"};
const QString kEnviado = QStringLiteral("Enviado");

// A check refused the document; its messages were shown.
struct Recusa {};
// Another window or process holds the document's row or sent it meanwhile.
struct EmOutroEnvio {};
// Another installation of the customer changed its generator row after this
// server transaction began: the server part runs again.
struct Conflito {};

// The engine's ways of saying another transaction got to the row first: it
// changed it ("concurrent update"), or, in read committed, deleted it while
// this one waited ("cannot update erased record").
bool ehConflito(const ErroSistema &e)
{
    const QString texto = e.mensagem().toLower();
    return texto.contains(QLatin1String("concurrent update")) || texto.contains(QLatin1String("deadlock")) ||
           texto.contains(QLatin1String("lock conflict")) || texto.contains(QLatin1String("erased record"));
}

// A code the server keeps as a number; anything else would be stored as 0.
std::optional<qint64> inteiro(const QString &texto)
{
    bool ok = false;
    const qint64 valor = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

QString comZeros(qint64 valor, int digitos)
{
    const QString numero =
        QStringLiteral("%1").arg(valor < 0 ? -valor : valor, digitos, 10, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + numero : numero;
}

// "S" for a local "T", "N" for anything else.
QString simNao(const QString &flag)
{
    return flag == QLatin1String("T") ? QStringLiteral("S") : QStringLiteral("N");
}

// Days of each instalment as "000", joined with "/". A missing count counts
// as none, a missing day as 0, and never more than the 20 kept days.
QString parcelas(const QVariant &quantidade, const std::function<QVariant(int)> &prazo)
{
    const int n = std::min(Banco::comoInteiro(quantidade), 20);
    QStringList dias;
    for (int i = 1; i <= n; ++i)
        dias.append(comZeros(Banco::comoInteiro(prazo(i)), 3));
    // An empty text, not NULL: the driver sends a null QString as NULL.
    return dias.isEmpty() ? QStringLiteral("") : dias.join(QLatin1Char('/'));
}

// A random pause before the server part runs again, longer as the attempts
// go on, so installations that met on the customer's row spread out instead
// of meeting again. Window events run meanwhile.
void pausaAleatoria(int tentativa, qint64 restanteMs)
{
    const int teto = 150 + 250 * std::min(tentativa, 8);
    const qint64 pausa = std::min<qint64>(restanteMs, QRandomGenerator::global()->bounded(50, teto));
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < pausa) {
        processaEventos();
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(20, pausa - relogio.elapsed() + 1)));
    }
}

QVariant nuloInteiro()
{
    return QVariant(QMetaType::fromType<qint64>());
}

// Shows the wait cursor from liga() until it goes, where there is a screen.
class CursorEspera {
public:
    CursorEspera() = default;
    ~CursorEspera()
    {
        if (m_ativo)
            QGuiApplication::restoreOverrideCursor();
    }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
    void liga()
    {
        if (m_ativo || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        m_ativo = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }

private:
    bool m_ativo = false;
};

// A second connection to the local file: the attempt's record is committed
// on it while the upload's own local transaction is still open. It stays
// attached for the next upload (an attachment costs more than the rest of the
// local work) and follows the local connection to another file.
class ConexaoRegistro {
public:
    ConexaoRegistro()
    {
        const Fb::Acesso local = Banco::acesso(Banco::kConexaoLocal);
        if (Banco::localizacao(kNome) != local.localizacao)
            Banco::configuraConexao(kNome, local.localizacao, local.usuario, local.senha);
        Banco::abre(kNome);
    }
    const QString &nome() const { return kNome; }

private:
    static inline const QString kNome = QStringLiteral("dbQuillmarEnvio");
};

// What the first checks need, read from the file, never from a list's cache.
struct Situacao {
    bool existe = false;
    QString status;
    QString codPedido;
    qint64 cliente = 0;
    bool clienteNovo = false;
    QString razaoNovo;
    QVariant pedidoSrv;
    QString nomeComputador;
};

Situacao leSituacao(qint64 pedido)
{
    Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT STATUS, COD_PEDIDO, CLIENTE, CN, CN_RAZAO, PEDIDO_SRV, NOME_COMPUTADOR"),
            QStringLiteral("  FROM PEDIDOS"), QStringLiteral(" WHERE Pedido = :Pedido")});
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.abre();
    Situacao s;
    if (!qr.eof()) {
        s.existe = true;
        s.status = qr.texto(QStringLiteral("STATUS"));
        s.codPedido = qr.texto(QStringLiteral("COD_PEDIDO"));
        s.cliente = qr.inteiroLongo(QStringLiteral("CLIENTE"));
        s.clienteNovo = qr.texto(QStringLiteral("CN")) == QLatin1String("T");
        s.razaoNovo = qr.texto(QStringLiteral("CN_RAZAO"));
        s.pedidoSrv = qr.campo(QStringLiteral("PEDIDO_SRV"));
        s.nomeComputador = qr.texto(QStringLiteral("NOME_COMPUTADOR"));
    }
    qr.fecha();
    return s;
}

// An attempt recorded before a server commit.
struct Registro {
    qint64 pedido = 0;
    QVariant pedidoSrv;
    QString nomeComputador;
    QDateTime enviado;
    QString codPedido;
};

QList<Registro> registrosAbertos(std::optional<qint64> somente)
{
    Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT e.PEDIDO, e.PEDIDO_SRV, e.NOME_COMPUTADOR, e.ENVIADO, p.COD_PEDIDO"),
            QStringLiteral("  FROM PEDIDOS_ENVIO e"), QStringLiteral("  LEFT JOIN PEDIDOS p"),
            QStringLiteral("    ON p.PEDIDO = e.PEDIDO")});
    if (somente)
        qr.adicionaLinha(QStringLiteral(" WHERE e.PEDIDO = :Pedido"));
    qr.adicionaLinha(QStringLiteral(" ORDER BY e.PEDIDO"));
    if (somente)
        qr.param(QStringLiteral("Pedido"), *somente);
    qr.abre();
    QList<Registro> registros;
    for (; !qr.eof(); qr.proximo())
        registros.append({qr.inteiroLongo(QStringLiteral("PEDIDO")), qr.campo(QStringLiteral("PEDIDO_SRV")),
                          qr.texto(QStringLiteral("NOME_COMPUTADOR")), qr.dataHora(QStringLiteral("ENVIADO")),
                          qr.texto(QStringLiteral("COD_PEDIDO"))});
    qr.fecha();
    return registros;
}

void apagaRegistro(const QString &conexao, qint64 pedido)
{
    Consulta qr(conexao);
    qr.sql({QStringLiteral("DELETE FROM PEDIDOS_ENVIO"), QStringLiteral(" WHERE PEDIDO = :Pedido")});
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.executa();
}

// On the way out of a failed attempt; a record that cannot be deleted now is
// settled later by asking the server, which lacks the document.
void apagaRegistroSemFalha(const QString &conexao, qint64 pedido)
{
    try {
        apagaRegistro(conexao, pedido);
    } catch (const ErroSistema &) {
    }
}

// "Enviado" with the server's time, and the attempt's record gone, in the
// local transaction.
void marcaEnviado(qint64 pedido, const QDateTime &enviado)
{
    Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("UPDATE PEDIDOS"), QStringLiteral("   SET STATUS = :Status, ENVIADO = :Enviado"),
            QStringLiteral(" WHERE Pedido = :Pedido")});
    qr.param(QStringLiteral("Status"), kEnviado);
    qr.param(QStringLiteral("Enviado"), enviado);
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.executa();
    apagaRegistro(Banco::kConexaoLocal, pedido);
}

// A commit that failed was rolled back by the data layer, which leaves no
// transaction of it open; what is left here is to make sure none is active.
void descartaTransacao(const QString &conexao)
{
    Banco::Transacao(conexao).desfaz();
}

void marcaEnviadoNovaTransacao(qint64 pedido, const QDateTime &enviado)
{
    Banco::Transacao &local = *Globais::instancia().xTransacaoLocal;
    local.inicia();
    try {
        marcaEnviado(pedido, enviado);
    } catch (...) {
        local.desfaz();
        throw;
    }
    try {
        local.confirma();
    } catch (...) {
        descartaTransacao(Banco::kConexaoLocal);
        throw;
    }
}

bool servidorTem(const Registro &r)
{
    Consulta srv(Banco::kConexaoServidor);
    srv.sql({QStringLiteral("SELECT PD_ENVIADO"), QStringLiteral("  FROM CADPED_REP"),
             QStringLiteral(" WHERE PEDIDO_REP = :PEDIDO_REP"),
             QStringLiteral("   AND NOME_COMPUTADOR = :NOME_COMPUTADOR"),
             QStringLiteral("   AND PD_ENVIADO = :PD_ENVIADO")});
    srv.param(QStringLiteral("PEDIDO_REP"), r.pedidoSrv);
    srv.param(QStringLiteral("NOME_COMPUTADOR"), r.nomeComputador);
    srv.param(QStringLiteral("PD_ENVIADO"), r.enviado);
    srv.abre();
    const bool tem = !srv.eof();
    srv.fecha();
    return tem;
}

// Settles one open attempt by asking the server; true when the document
// turned out to be sent. Throws ErroSistema when the server cannot tell.
bool resolveRegistro(const Registro &r, SaidaSincronizacao &saida)
{
    if (servidorTem(r)) {
        marcaEnviadoNovaTransacao(r.pedido, r.enviado);
        saida.status(QStringLiteral("Pedido No. ") + r.codPedido +
                     QStringLiteral(" confirmado pelo servidor: ") + kEnviado);
        return true;
    }
    apagaRegistro(Banco::kConexaoLocal, r.pedido);
    saida.status(QStringLiteral("Pedido No. ") + r.codPedido +
                 QStringLiteral(" não chegou ao servidor: continua Digitado"));
    return false;
}

// Why the server part let go of a document another window or process took:
// what the file says now.
QString motivoEmOutroEnvio(qint64 pedido, const QString &codPedido)
{
    try {
        const Situacao s = leSituacao(pedido);
        if (!s.existe)
            return QStringLiteral("Pedido não localizado.");
        if (s.status != kDigitado)
            return QStringLiteral("Pedido já enviado para ") + Globais::instancia().xEmpresaNome;
    } catch (const ErroSistema &) {
    }
    return QStringLiteral("Pedido No. ") + codPedido +
           QStringLiteral(" já está sendo enviado por outra janela ou processo.");
}

QString mensagemReserva(ReservaInstalacao::Situacao situacao, int esperaMs)
{
    switch (situacao) {
    case ReservaInstalacao::Situacao::SincronizacaoEmAndamento:
        return QStringLiteral(
            "Uma atualização desta instalação está em andamento. Aguarde o fim dela e tente "
            "novamente.");
    case ReservaInstalacao::Situacao::EnvioEmOutroProcesso:
        return QStringLiteral("Outro envio de pedido desta instalação não terminou em %1 segundos. Tente "
                              "novamente mais tarde.")
            .arg(esperaMs / 1000);
    default:
        return QStringLiteral("Um envio de pedido já está em andamento. Aguarde o fim dele.");
    }
}

// The document's header as the upload sends it, read inside the transaction.
// The codes travel as the local tables hold them ("000123" stays "000123"),
// or as whole numbers where the server keeps that column as a number.
struct Cabecalho {
    qint64 pedido = 0;
    QVariant codPedido;      // for PD_NUMPED
    QVariant codPedidoItens; // for IT_NUMPED
    QString codPedidoTexto;
    QVariant codCliente;         // NULL for a new customer without a code
    QVariant codRepresentante;   // for PD_CODVEN
    QVariant representanteItens; // the items' REPRESENTANTE, always a whole number
    QVariant codTransportadora;  // "0" when blank
    bool clienteNovo = false;
    QVariant pedidoSrv;
    QString nomeComputador;
    QVariant vProdutos;
};

class ServidorEnvio {
public:
    ServidorEnvio(qint64 pedido, SaidaSincronizacao &saida, const QDateTime &dataServer)
        : m_pedido(pedido)
        , m_saida(saida)
        , m_dataServer(dataServer)
    {
    }

    // Steps from the claim of the local row to the server's commit. The
    // local transaction stays open for the caller to commit.
    void executa();

private:
    void reservaLinhaLocal();
    void leTiposServidor();
    Cabecalho leCabecalho();
    void verificaDuplicado(const Cabecalho &c);
    void insereCabecalho(const Cabecalho &c);
    void insereItens(const Cabecalho &c);
    void insereAcesso(const Cabecalho &c);
    void gravaGeradores();

    qint64 m_pedido;
    SaidaSincronizacao &m_saida;
    QDateTime m_dataServer;
    // The code columns the server keeps as numbers ("CADPED_REP.PD_NUMPED").
    QSet<QString> m_colunasNumericas;
    Consulta m_qrAux1{Banco::kConexaoLocal};
    Consulta m_qrAux2{Banco::kConexaoLocal};
    Consulta m_qrSrv1{Banco::kConexaoServidor};
};

void ServidorEnvio::reservaLinhaLocal()
{
    // Takes the document's row for this transaction before anything reaches
    // the server. Another process holding the row makes this wait for it; one
    // that then commits a change or a delete makes the engine report a
    // conflict; a status other than "Digitado" means it was sent meanwhile.
    m_qrAux1.sql({QStringLiteral("UPDATE PEDIDOS"), QStringLiteral("   SET STATUS = STATUS"),
                  QStringLiteral(" WHERE Pedido = :Pedido"), QStringLiteral("   AND STATUS = :Status")});
    m_qrAux1.param(QStringLiteral("Pedido"), m_pedido);
    m_qrAux1.param(QStringLiteral("Status"), kDigitado);
    try {
        m_qrAux1.executa();
    } catch (const ErroSistema &e) {
        if (ehConflito(e))
            throw EmOutroEnvio{};
        throw;
    }
    if (m_qrAux1.linhasAfetadas() != 1)
        throw EmOutroEnvio{};
}

// The distributor's database decides the types of the code columns: a code
// bound to a text column keeps its leading zeros, and one bound to a number
// column must be a whole number (the driver would store anything else as 0).
void ServidorEnvio::leTiposServidor()
{
    m_qrSrv1.sql(
        {QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME) AS Coluna,"),
         QStringLiteral("       f.RDB$FIELD_TYPE AS Tipo"), QStringLiteral("  FROM RDB$RELATION_FIELDS rf"),
         QStringLiteral("  JOIN RDB$FIELDS f"),
         QStringLiteral("    ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"),
         QStringLiteral(" WHERE rf.RDB$RELATION_NAME IN ('CADPED_REP', 'CADITE_REP')"),
         QStringLiteral("   AND rf.RDB$FIELD_NAME IN ('PD_NUMPED', 'PD_CODCLI', 'PD_CODVEN', 'PD_CODTRA', "
                        "'IT_NUMPED')")});
    m_qrSrv1.abre();
    // SMALLINT, INTEGER, FLOAT, BIGINT, DOUBLE PRECISION (NUMERIC and DECIMAL
    // are kept as one of the integer types).
    static const QSet<int> kNumericos = {7, 8, 10, 16, 27};
    for (; !m_qrSrv1.eof(); m_qrSrv1.proximo()) {
        if (kNumericos.contains(m_qrSrv1.inteiro(QStringLiteral("Tipo"))))
            m_colunasNumericas.insert(m_qrSrv1.texto(QStringLiteral("Coluna")).trimmed());
    }
    m_qrSrv1.fecha();
}

Cabecalho ServidorEnvio::leCabecalho()
{
    m_qrAux1.sql({QStringLiteral("SELECT p.*, c.Cod_Cliente, r.Cod_Representante, t.Cod_Transportadora"),
                  QStringLiteral("  FROM PEDIDOS p"), QStringLiteral(" LEFT JOIN CLIENTES c"),
                  QStringLiteral("   ON p.Cliente = c.Cliente"),
                  QStringLiteral(" LEFT JOIN REPRESENTANTES r"),
                  QStringLiteral("   ON p.Representante = r.Representante"),
                  QStringLiteral(" LEFT JOIN TRANSPORTADORAS t"),
                  QStringLiteral("   ON p.Transportadora = t.Transportadora"),
                  QStringLiteral("  WHERE Pedido = :Pedido")});
    m_qrAux1.param(QStringLiteral("Pedido"), m_pedido);
    m_qrAux1.abre();
    if (m_qrAux1.eof())
        throw EmOutroEnvio{};
    Cabecalho c;
    c.pedido = m_pedido;
    c.codPedidoTexto = m_qrAux1.texto(QStringLiteral("COD_PEDIDO"));
    c.clienteNovo = m_qrAux1.texto(QStringLiteral("CN")) == QLatin1String("T");
    c.pedidoSrv = m_qrAux1.campo(QStringLiteral("PEDIDO_SRV"));
    c.nomeComputador = m_qrAux1.texto(QStringLiteral("NOME_COMPUTADOR"));
    c.vProdutos = m_qrAux1.campo(QStringLiteral("V_PRODUTOS"));

    // Every code the server keeps as a number is checked before anything is
    // written: the driver would store a text that is not one as 0.
    const QString doPedido = QStringLiteral("Pedido N. ") + c.codPedidoTexto + QStringLiteral(": ");
    const auto recusa = [&](const QString &oque, const QString &valor) {
        m_qrAux1.fecha();
        m_saida.mensagem(TipoMensagem::Informacao,
                         doPedido + QStringLiteral("o código ") + oque + QStringLiteral(" \"") + valor +
                             QStringLiteral("\" não é um número inteiro. O pedido não "
                                            "foi enviado."));
        throw Recusa{};
    };
    // The code as the column takes it: the text, or its whole number.
    const auto valor = [&](const char *coluna, const QString &texto, const QString &oque) -> QVariant {
        if (!m_colunasNumericas.contains(QLatin1String(coluna)))
            return texto;
        if (const auto numero = inteiro(texto))
            return *numero;
        recusa(oque, texto);
        return {};
    };
    c.codPedido = valor("CADPED_REP.PD_NUMPED", c.codPedidoTexto, QStringLiteral("do pedido"));
    c.codPedidoItens = valor("CADITE_REP.IT_NUMPED", c.codPedidoTexto, QStringLiteral("do pedido"));

    const QString cliente = m_qrAux1.texto(QStringLiteral("COD_CLIENTE"));
    if (c.clienteNovo && cliente.trimmed().isEmpty())
        c.codCliente = QVariant(QMetaType::fromType<QString>());
    else
        c.codCliente = valor("CADPED_REP.PD_CODCLI", cliente, QStringLiteral("do cliente"));

    const QString representante = m_qrAux1.texto(QStringLiteral("COD_REPRESENTANTE"));
    if (representante.trimmed().isEmpty()) {
        c.codRepresentante = QVariant(QMetaType::fromType<QString>());
        c.representanteItens = nuloInteiro();
    } else if (const auto numero = inteiro(representante)) {
        c.codRepresentante = valor("CADPED_REP.PD_CODVEN", representante, QStringLiteral("do representante"));
        c.representanteItens = *numero;
    } else {
        recusa(QStringLiteral("do representante"), representante);
    }

    const QString transportadora = m_qrAux1.texto(QStringLiteral("COD_TRANSPORTADORA"));
    c.codTransportadora = valor("CADPED_REP.PD_CODTRA",
                                transportadora.trimmed().isEmpty() ? QStringLiteral("0") : transportadora,
                                QStringLiteral("da transportadora"));
    return c;
}

void ServidorEnvio::verificaDuplicado(const Cabecalho &c)
{
    m_qrSrv1.sql({QStringLiteral("SELECT p.PD_NUMPED, c.CL_RAZAO"), QStringLiteral("  FROM CADPED_REP p"),
                  QStringLiteral("  LEFT JOIN CADCLI c"), QStringLiteral("    ON c.CL_SEQCLI = p.PD_CODCLI"),
                  QStringLiteral(" WHERE p.PEDIDO_REP = :PEDIDO_REP"),
                  QStringLiteral("   AND p.NOME_COMPUTADOR = :NOME_COMPUTADOR"),
                  // Two shops may both have a computer named "CAIXA" and
                  // number alike: another customer's order is not this one.
                  QStringLiteral("   AND p.PD_CODCLI IS NOT DISTINCT FROM :PD_CODCLI")});
    m_qrSrv1.param(QStringLiteral("PEDIDO_REP"), c.pedidoSrv);
    m_qrSrv1.param(QStringLiteral("NOME_COMPUTADOR"), c.nomeComputador);
    m_qrSrv1.param(QStringLiteral("PD_CODCLI"), c.codCliente);
    m_qrSrv1.abre();
    if (m_qrSrv1.eof()) {
        m_qrSrv1.fecha();
        return;
    }
    const QString numero = m_qrSrv1.texto(QStringLiteral("PD_NUMPED"));
    const QString razao = m_qrSrv1.texto(QStringLiteral("CL_RAZAO"));
    m_qrSrv1.fecha();
    const auto inteiroNumero = inteiro(numero);
    Banco::desfazAmbas(*Globais::instancia().xTransacaoLocal, *Globais::instancia().xTransacaoServidor);
    m_saida.mensagem(TipoMensagem::Informacao,
                     QStringLiteral("Pedido No. ") + (inteiroNumero ? comZeros(*inteiroNumero, 7) : numero) +
                         QStringLiteral(" já enviado. Cliente: ") + razao +
                         QStringLiteral(". Verificar na ") + Globais::instancia().xEmpresaNome);
    throw Recusa{};
}

void ServidorEnvio::insereCabecalho(const Cabecalho &c)
{
    Consulta &cab = m_qrAux1; // still standing on the header row
    m_qrAux2.sql({QStringLiteral("SELECT * FROM Pagamentos"), QStringLiteral(" WHERE Pedido = :Pedido")});
    m_qrAux2.param(QStringLiteral("Pedido"), m_pedido);
    m_qrAux2.abre();
    QString conPag = QStringLiteral("");
    QString condPagOs = QStringLiteral("");
    if (!m_qrAux2.eof()) {
        conPag = parcelas(m_qrAux2.campo(QStringLiteral("N_PARCELAS")),
                          [&](int i) { return m_qrAux2.campo(QStringLiteral("PRAZO%1").arg(i)); });
        condPagOs = parcelas(m_qrAux2.campo(QStringLiteral("N_PARCELASOS")),
                             [&](int i) { return m_qrAux2.campo(QStringLiteral("PRAZOOS%1").arg(i)); });
    }
    m_qrAux2.fecha();
    if (cab.texto(QStringLiteral("AVISTA")) == QLatin1String("T") &&
        cab.texto(QStringLiteral("CONPAG")) == QLatin1String("AV"))
        conPag = QStringLiteral("AV");

    static const QStringList kCamposNovo = {
        "CN_RAZAO",  "CN_ENDERECO", "CN_BAIRRO", "CN_CEP",           "CN_NUMERO", "CN_FIS_JUR",
        "CN_CNPJ",   "CN_CPF",      "CN_RG",     "CN_INSC_ESTADUAL", "CN_FONE1",  "CN_FAX",
        "CN_CIDADE", "CN_UF",       "CN_EMAIL",  "CN_HOME_PAGE"};
    // The parameters of the new customer's columns are spelled ":CN_Razao".
    const auto nomeParametro = [](const QString &coluna) {
        return QStringLiteral("CN_") + coluna.mid(3, 1) + coluna.mid(4).toLower();
    };

    QStringList colunasNovo;
    QStringList parametrosNovo;
    if (c.clienteNovo) {
        for (const QString &coluna : kCamposNovo) {
            colunasNovo.append(coluna);
            parametrosNovo.append(QLatin1Char(':') + nomeParametro(coluna));
        }
    }
    const QString extraColunas =
        c.clienteNovo ? QLatin1Char(' ') + colunasNovo.join(QStringLiteral(", ")) + QLatin1Char(',')
                      : QString();
    const QString extraParametros =
        c.clienteNovo ? QLatin1Char(' ') + parametrosNovo.join(QStringLiteral(", ")) + QLatin1Char(',')
                      : QString();
    m_qrSrv1.sql(
        {QStringLiteral("INSERT INTO CADPED_REP(PD_NUMPED, PD_DESPED, TIPO,"),
         QStringLiteral(
             " PD_CODCLI, PD_VLRTOT, PD_DATPED, PD_CODVEN, PD_CODTRA, PD_CODFAT, PD_OBS, PD_STATUS,"),
         QStringLiteral(
             " PD_JALIST, PD_CODTEL, PD_COTACAO, PEDIDO, PD_CONPAG, PD_CONDPAGOS, PD_COMPLEMENTO,"),
         QStringLiteral(" PD_RETIRA, PD_PICADO, PD_ENVIADO, PD_TIPOFRETE, PEDIDO_REP, NOME_COMPUTADOR,") +
             extraColunas,
         QStringLiteral(" CN)"), QStringLiteral(" VALUES(:PD_NUMPED, :PD_DESPED, :TIPO,"),
         QStringLiteral(" :PD_CODCLI, :PD_VLRTOT, :PD_DATPED, :PD_CODVEN, :PD_CODTRA, :PD_CODFAT, :PD_OBS, "
                        ":PD_STATUS,"),
         QStringLiteral(" :PD_JALIST, :PD_CODTEL, :PD_COTACAO, :PEDIDO, :PD_CONPAG, :PD_CONDPAGOS, "
                        ":PD_COMPLEMENTO,"),
         QStringLiteral(
             " :PD_RETIRA, :PD_PICADO, :PD_ENVIADO, :PD_TIPOFRETE, :PEDIDO_REP, :NOME_COMPUTADOR,") +
             extraParametros,
         QStringLiteral(" :CN)")});
    Consulta &ins = m_qrSrv1;
    ins.param(QStringLiteral("PD_NUMPED"), c.codPedido);
    ins.param(QStringLiteral("PD_DESPED"), 1);
    ins.param(QStringLiteral("TIPO"), QStringLiteral("C"));
    ins.param(QStringLiteral("PD_CODCLI"), c.codCliente);
    ins.param(QStringLiteral("PD_VLRTOT"), c.vProdutos);
    ins.param(QStringLiteral("PD_DATPED"), cab.campo(QStringLiteral("EMISSAO")));
    ins.param(QStringLiteral("PD_CODVEN"), c.codRepresentante);
    ins.param(QStringLiteral("PD_CODTRA"), c.codTransportadora);
    ins.param(QStringLiteral("PD_CODFAT"), cab.texto(QStringLiteral("CEP")));
    ins.param(QStringLiteral("PD_OBS"), cab.texto(QStringLiteral("OBS")));
    ins.param(QStringLiteral("PD_STATUS"),
              c.clienteNovo ? QStringLiteral("CADASTRO") : QStringLiteral("EXTERNO"));
    ins.param(QStringLiteral("PD_JALIST"), QStringLiteral("N"));
    ins.param(QStringLiteral("PD_CODTEL"), 0);
    ins.param(QStringLiteral("PD_COTACAO"), simNao(cab.texto(QStringLiteral("COTACAO"))));
    ins.param(QStringLiteral("PEDIDO"), m_pedido);
    ins.param(QStringLiteral("PD_CONPAG"), conPag);
    ins.param(QStringLiteral("PD_CONDPAGOS"), condPagOs);
    ins.param(QStringLiteral("PD_COMPLEMENTO"), simNao(cab.texto(QStringLiteral("COMPLEMENTO"))));
    ins.param(QStringLiteral("PD_RETIRA"), simNao(cab.texto(QStringLiteral("RETIRA"))));
    ins.param(QStringLiteral("PD_PICADO"), simNao(cab.texto(QStringLiteral("PICADO"))));
    ins.param(QStringLiteral("PD_ENVIADO"), m_dataServer);
    ins.param(QStringLiteral("PD_TIPOFRETE"), cab.texto(QStringLiteral("TIPO_FRETE")));
    ins.param(QStringLiteral("PEDIDO_REP"), c.pedidoSrv);
    ins.param(QStringLiteral("NOME_COMPUTADOR"), c.nomeComputador);
    if (c.clienteNovo) {
        for (const QString &coluna : kCamposNovo)
            ins.param(nomeParametro(coluna), cab.texto(coluna));
    }
    ins.param(QStringLiteral("CN"), c.clienteNovo ? QStringLiteral("T") : QStringLiteral("F"));
    cab.fecha();
    ins.executa();
}

namespace {

constexpr const char *kDescontos[] = {"01", "02", "03", "04", "05", "06", "07",
                                      "08", "09", "10", "11", "12", "13", "17"};
// Items per round trip to the server.
constexpr int kItensPorBloco = 20;

// One statement for n items, each a row of a UNION of one-row selects with
// positional values, so a 300-line order costs a few round trips instead of
// 300. Every value is cast to its column's type, which a bare parameter in a
// select list would leave unknown.
QString blocoItens(int n, bool numeroTexto)
{
    QStringList colunas = {QStringLiteral("IT_NUMPED"), QStringLiteral("IT_DESPED"),
                           QStringLiteral("IT_CODPRO")};
    for (const char *d : kDescontos)
        colunas.append(QStringLiteral("IT_DESC") + QLatin1String(d));
    colunas << QStringLiteral("IT_QTDPED") << QStringLiteral("IT_PREUNI") << QStringLiteral("PEDIDO")
            << QStringLiteral("PEDIDO_ITEM") << QStringLiteral("IT_QTDNF") << QStringLiteral("IT_QTDOS")
            << QStringLiteral("IT_VLRLIQ") << QStringLiteral("IT_VLRNF") << QStringLiteral("IT_VLROS")
            << QStringLiteral("PEDIDO_REP") << QStringLiteral("PEDIDO_ITEM_REP")
            << QStringLiteral("REPRESENTANTE");
    const auto valor = [](const char *tipo) {
        return QStringLiteral("CAST(? AS %1)").arg(QLatin1String(tipo));
    };
    // The document's code as its column takes it (the local COD_PEDIDO holds
    // at most 10 characters).
    QStringList valores = {valor(numeroTexto ? "VARCHAR(10)" : "BIGINT"), QStringLiteral("1")};
    for (int k = 0; k < kCamposItem; ++k) {
        valores.append(valor(kTiposItem[k]));
        if (k == kCamposItem - 2)
            valores.append(valor("INTEGER")); // PEDIDO_REP comes before the item's own key
    }
    valores.append(valor("INTEGER"));
    const QString linha =
        QStringLiteral("SELECT ") + valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
    QStringList linhas;
    for (int r = 0; r < n; ++r)
        linhas.append(linha);
    return QStringLiteral("INSERT INTO CADITE_REP(") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(")\n") + linhas.join(QStringLiteral("\nUNION ALL\n"));
}

} // namespace

void ServidorEnvio::insereItens(const Cabecalho &c)
{
    Consulta &itens = m_qrAux2;
    itens.sql({QStringLiteral("SELECT pi.*, p.Cod_Produto FROM PEDIDOS_ITENS pi"),
               QStringLiteral("  LEFT JOIN Produtos p"), QStringLiteral("    ON pi.Produto = p.Produto"),
               QStringLiteral(" WHERE pi.Pedido = :Pedido")});
    itens.param(QStringLiteral("Pedido"), m_pedido);
    itens.abre();
    const auto numero = [&](const char *campo) {
        const QVariant v = itens.campo(QLatin1String(campo));
        return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(Banco::comoNumero(v));
    };
    // Each item's values in the order of kTiposItem, as the query returns them.
    QList<QVariantList> linhas;
    for (; !itens.eof(); itens.proximo()) {
        QVariantList v;
        v.reserve(kCamposItem);
        v.append(itens.texto(QStringLiteral("COD_PRODUTO")));
        for (const char *d : kDescontos)
            v.append(numero((QByteArrayLiteral("DESCONTO") + d).constData()));
        v << numero("QTDE") << numero("PRECO") << itens.campo(QStringLiteral("PEDIDO"))
          << itens.campo(QStringLiteral("PEDIDO_ITEM")) << numero("QTDENF") << numero("QTDEOS")
          << numero("PRECO_LIQUIDO") << numero("PRECONF") << numero("PRECOOS")
          << itens.campo(QStringLiteral("PEDIDO_ITEM_SRV"));
        linhas.append(v);
    }
    itens.fecha();

    // Prepared once per size: the full blocks and the last, shorter one.
    std::unique_ptr<Banco::Comando> cheio;
    std::unique_ptr<Banco::Comando> resto;
    for (qsizetype inicio = 0; inicio < linhas.size(); inicio += kItensPorBloco) {
        const int n = static_cast<int>(std::min<qsizetype>(kItensPorBloco, linhas.size() - inicio));
        std::unique_ptr<Banco::Comando> &bloco = n == kItensPorBloco ? cheio : resto;
        if (!bloco)
            bloco = std::make_unique<Banco::Comando>(
                Banco::kConexaoServidor, blocoItens(n, c.codPedidoItens.typeId() == QMetaType::QString));
        int posicao = 0;
        for (int r = 0; r < n; ++r) {
            const QVariantList &v = linhas.at(inicio + r);
            bloco->liga(posicao++, c.codPedidoItens);
            for (int k = 0; k < kCamposItem; ++k) {
                bloco->liga(posicao++, v.at(k));
                if (k == kCamposItem - 2)
                    bloco->liga(posicao++, c.pedidoSrv);
            }
            bloco->liga(posicao++, c.representanteItens);
        }
        bloco->executa();
    }
}

void ServidorEnvio::insereAcesso(const Cabecalho &c)
{
    const Globais &g = Globais::instancia();
    guardado(QStringLiteral("Data de Atualização no Servidor não concluída"), [&] {
        m_qrSrv1.sql(
            {QStringLiteral("INSERT INTO CADVEN_ACESSO(CLIENTE, DATA, QTDE_PEDIDOS, VERSAO, OBS, "
                            "NOME_COMPUTADOR, REPRESENTANTE, V_PRODUTOS, TIPO)"),
             QStringLiteral(" VALUES(:CLIENTE, :DATA, :QTDE_PEDIDOS, :VERSAO, :OBS, :NOME_COMPUTADOR, "
                            ":REPRESENTANTE, :V_PRODUTOS, :TIPO)")});
        m_qrSrv1.param(QStringLiteral("CLIENTE"), g.xCodigoCliente);
        m_qrSrv1.param(QStringLiteral("DATA"), m_dataServer);
        m_qrSrv1.param(QStringLiteral("QTDE_PEDIDOS"), 1);
        m_qrSrv1.param(QStringLiteral("VERSAO"), g.xVersao);
        // The back office may count on this text as it stands.
        m_qrSrv1.param(QStringLiteral("OBS"), QStringLiteral("Envio de Pedido - Teste 12/05/2023"));
        m_qrSrv1.param(QStringLiteral("NOME_COMPUTADOR"), g.xNomeComputador);
        m_qrSrv1.param(QStringLiteral("REPRESENTANTE"), g.xCodigoRepresentante);
        m_qrSrv1.param(QStringLiteral("V_PRODUTOS"), c.vProdutos);
        m_qrSrv1.param(QStringLiteral("TIPO"), QStringLiteral("C"));
        m_qrSrv1.executa();
    });
}

void ServidorEnvio::gravaGeradores()
{
    qint64 pedidoSrv = 0;
    qint64 itemSrv = 0;
    guardado(QStringLiteral("Verificação do ID do Pedido não concluída"), [&] {
        m_qrAux1.sql({QStringLiteral("SELECT GEN_ID(pedido_srv,0) as Pedido, GEN_ID(pedido_Item_srv,0) as "
                                     "Pedido_Item"),
                      QStringLiteral("  FROM RDB$DATABASE")});
        m_qrAux1.abre();
        pedidoSrv = m_qrAux1.inteiroLongo(QStringLiteral("Pedido"));
        itemSrv = m_qrAux1.inteiroLongo(QStringLiteral("Pedido_Item"));
        m_qrAux1.fecha();
    });
    // Only ever moved forward: another installation of the customer with
    // lower generators must not pull them back.
    m_qrSrv1.sql(
        {QStringLiteral("UPDATE CADCLI SET PEDIDO_SRV = MAXVALUE(COALESCE(PEDIDO_SRV, 0), :PEDIDO_SRV),"),
         QStringLiteral("                  PEDIDO_ITEM_SRV = MAXVALUE(COALESCE(PEDIDO_ITEM_SRV, 0), "
                        ":PEDIDO_ITEM_SRV)"),
         QStringLiteral(" WHERE CL_SEQCLI = :Cliente")});
    m_qrSrv1.param(QStringLiteral("PEDIDO_SRV"), pedidoSrv);
    m_qrSrv1.param(QStringLiteral("PEDIDO_ITEM_SRV"), itemSrv);
    m_qrSrv1.param(QStringLiteral("Cliente"), Globais::instancia().xCodigoCliente);
    try {
        m_qrSrv1.executa();
    } catch (const ErroSistema &e) {
        if (ehConflito(e))
            throw Conflito{};
        throw FalhaGuardada(QStringLiteral("Atualização do ID do Cliente não concluída"));
    }
}

void ServidorEnvio::executa()
{
    reservaLinhaLocal();
    leTiposServidor();
    const Cabecalho c = leCabecalho();
    verificaDuplicado(c);
    insereCabecalho(c);
    marcaEnviado(m_pedido, m_dataServer);
    insereItens(c);
    insereAcesso(c);
    gravaGeradores();
}

} // namespace

EnvioPedido::EnvioPedido(SaidaSincronizacao &saida)
    : conectado(&ConectadoInternet)
    , m_saida(saida)
{
}

bool EnvioPedido::emExecucao()
{
    return ReservaInstalacao::emExecucao(ReservaInstalacao::Tarefa::Envio);
}

EnvioPedido::Resultado EnvioPedido::envia(qint64 pedido)
{
    return executa(pedido, true);
}

EnvioPedido::Resultado EnvioPedido::enviaConfirmado(qint64 pedido)
{
    return executa(pedido, false);
}

void EnvioPedido::resolvePendentes(SaidaSincronizacao &saida)
{
    Globais &g = Globais::instancia();
    ReservaInstalacao reserva(ReservaInstalacao::Tarefa::Envio, g.xDatabaseLocal);
    if (!reserva.obtida() && reserva.obtem(0) != ReservaInstalacao::Situacao::Obtida) {
        // The run under way settles its own attempt; the rest waits for the next call.
        return;
    }
    try {
        const QList<Registro> registros = registrosAbertos(std::nullopt);
        if (registros.isEmpty())
            return;
        VerificaServidor();
        for (const Registro &r : registros)
            resolveRegistro(r, saida);
    } catch (const ErroSistema &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        saida.status(QStringLiteral("Envios pendentes não verificados: ") + e.mensagem());
    }
}

namespace {

// One run of the upload on one document, as a list of named steps. A step
// that ends the run returns its result; one that fails throws, and the run
// then undoes whatever it had begun (both transactions, the attempt record).
class EnvioDocumento {
public:
    EnvioDocumento(const EnvioPedido &regras, SaidaSincronizacao &saida, qint64 pedido, bool completo)
        : m_regras(regras)
        , m_saida(saida)
        , m_g(Globais::instancia())
        , m_pedido(pedido)
        , m_completo(completo)
        , m_reserva(ReservaInstalacao::Tarefa::Envio, m_g.xDatabaseLocal)
    {
    }

    Resultado executa()
    {
        if (auto fim = reservaInstalacao())
            return *fim;
        CursorEspera cursor;
        // No statement of the upload waits longer than this for a row another
        // connection holds or for a silent server.
        Banco::EsperaLimitada limite(kEsperaMaximaSegundos);
        try {
            if (auto fim = leDocumento())
                return *fim;
            ReservaDocumento documento;
            if (auto fim = seguraDocumento(documento))
                return *fim;
            if (auto fim = confereAntesDePerguntar())
                return *fim;
            cursor.liga();
            processaEventosAgora();
            if (auto fim = confereServidor())
                return *fim;
            if (auto fim = resolveTentativaAnterior())
                return *fim;
            if (auto fim = registraTentativa())
                return *fim;
            executaParteServidor();
            if (auto fim = confirmaServidor())
                return *fim;
            return marcaEnviado();
        } catch (const Recusa &) {
            desfaz();
            return Resultado::Recusado;
        } catch (const EmOutroEnvio &) {
            desfaz();
            m_saida.status(QStringLiteral("Pedido No. ") + m_situacao.codPedido +
                           QStringLiteral(" já está sendo enviado por outra janela ou processo: ignorado"));
            // The user who pressed "Enviar Pedido" learns why nothing happened.
            if (m_completo && !m_regras.desacompanhado)
                m_saida.mensagem(TipoMensagem::Informacao,
                                 motivoEmOutroEnvio(m_pedido, m_situacao.codPedido));
            return Resultado::EmOutroEnvio;
        } catch (const FalhaGuardada &e) {
            desfaz();
            m_saida.falha(TipoMensagem::Informacao, e.mensagem());
        } catch (const ErroSistema &e) {
            desfaz();
            m_saida.mensagem(TipoMensagem::Erro, e.mensagem());
        }
        return Resultado::Falhou;
    }

private:
    // One upload or synchronisation per installation: waits a while for
    // another process's upload.
    std::optional<Resultado> reservaInstalacao()
    {
        ReservaInstalacao::Situacao situacao = m_reserva.obtem(0);
        if (situacao == ReservaInstalacao::Situacao::EnvioEmOutroProcesso &&
            m_regras.esperaOutroEnvioMs > 0) {
            m_saida.status(QStringLiteral("Aguardando o fim de outro envio de pedido desta instalação..."));
            situacao = m_reserva.obtem(m_regras.esperaOutroEnvioMs);
        }
        if (situacao == ReservaInstalacao::Situacao::Obtida)
            return std::nullopt;
        m_saida.mensagem(TipoMensagem::Aviso, mensagemReserva(situacao, m_regras.esperaOutroEnvioMs));
        return Resultado::Ocupado;
    }

    // The document as the file holds it now: it must exist and be typed.
    std::optional<Resultado> leDocumento()
    {
        m_situacao = leSituacao(m_pedido);
        if (!m_situacao.existe) {
            m_saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Pedido não localizado."));
            return Resultado::Recusado;
        }
        if (m_situacao.status != kDigitado) {
            m_saida.mensagem(TipoMensagem::Informacao,
                             QStringLiteral("Pedido já enviado para ") + m_g.xEmpresaNome);
            return Resultado::Recusado;
        }
        return std::nullopt;
    }

    // An order form of this installation still shows it: it may be half
    // typed. The form's own upload (the server part alone) is its holder's.
    std::optional<Resultado> seguraDocumento(ReservaDocumento &documento)
    {
        if (!m_completo || documento.segura(m_g.xDatabaseLocal, m_pedido, ReservaDocumento::Modo::Envio))
            return std::nullopt;
        if (!m_regras.desacompanhado) {
            m_saida.mensagem(TipoMensagem::Informacao,
                             QStringLiteral("Permitido somente 1 tela de Inclusão/Alteração de Pedido"));
            m_saida.mensagem(
                TipoMensagem::Informacao,
                QStringLiteral("Salvar e fechar tela de Inclusão/Alteração de Pedido em aberto"));
        }
        return Resultado::EmDigitacao;
    }

    // The whole protocol's checks before the question: Internet, customer,
    // prices; then the question itself. The order form did them already.
    std::optional<Resultado> confereAntesDePerguntar()
    {
        if (!m_completo)
            return std::nullopt;
        if (!(m_regras.conectado ? m_regras.conectado() : ConectadoInternet())) {
            m_saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Conexão com Internet Inexistente"));
            return Resultado::Recusado;
        }
        const Situacao &s = m_situacao;
        if ((!s.clienteNovo && s.cliente == 0) || (s.clienteNovo && s.razaoNovo.trimmed().isEmpty())) {
            m_saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Pedido N. ") + s.codPedido +
                                                           QStringLiteral(" sem Cliente informado"));
            m_saida.mensagem(TipoMensagem::Informacao,
                             QStringLiteral("Incluir Cliente no Pedido antes do envio"));
            return Resultado::Recusado;
        }
        PrecosEnvio::atualiza(m_pedido);
        if (!PrecosEnvio::verifica(m_pedido, m_saida))
            return Resultado::PrecosDesatualizados;
        if (!m_regras.desacompanhado && !m_saida.confirma(QStringLiteral("Enviar Pedido No. ") + s.codPedido +
                                                          QStringLiteral(" para ") + m_g.xEmpresaNome))
            return Resultado::NaoConfirmado;
        return std::nullopt;
    }

    // The server answers, knows the customer by its password, runs this
    // version, and gives the time the document is stamped with.
    std::optional<Resultado> confereServidor()
    {
        VerificaServidor();
        guardado(QStringLiteral("Verificação do Cliente não concluída"), [&] {
            Consulta srv(Banco::kConexaoServidor);
            srv.sql({QStringLiteral("SELECT CL_SEQCLI as Cliente, CL_RAZAO, SENHA"),
                     QStringLiteral("  FROM CADCLI"),
                     QStringLiteral(" WHERE CL_SEQCLI = :Cliente and SENHA = :Senha")});
            srv.param(QStringLiteral("Cliente"), m_g.xCodigoCliente);
            srv.param(QStringLiteral("Senha"), m_g.xSenhaUsuario);
            srv.abre();
            if (srv.eof()) {
                srv.fecha();
                throw FalhaGuardada(QStringLiteral("Usuário ou Senha não localizado"));
            }
            m_g.xNomeCliente = srv.texto(QStringLiteral("CL_RAZAO"));
            srv.fecha();
        });

        {
            Consulta srv(Banco::kConexaoServidor);
            srv.sql({QStringLiteral("SELECT CT_VERSAO_CLI"), QStringLiteral("  FROM CONTROLE")});
            srv.abre();
            const QString versao =
                srv.eof() ? QString() : srv.texto(QStringLiteral("CT_VERSAO_CLI")).trimmed();
            srv.fecha();
            if (!versao.isEmpty() && versao != m_g.xVersao.trimmed()) {
                m_saida.mensagem(
                    TipoMensagem::Informacao,
                    QStringLiteral("Existe uma atualização obrigatória do sistema. Favor providenciar "
                                   "a atualização."));
                return Resultado::Recusado;
            }
        }

        guardado(QStringLiteral("Verificação da Data de Atualização não concluída"), [&] {
            Consulta srv(Banco::kConexaoServidor);
            srv.sql({QStringLiteral("SELECT current_timestamp as Data from rdb$database")});
            srv.abre();
            m_dataServidor = srv.dataHora(QStringLiteral("Data"));
            srv.fecha();
        });
        return std::nullopt;
    }

    // An attempt a lost connection left open is settled first: the server
    // may hold this document already.
    std::optional<Resultado> resolveTentativaAnterior()
    {
        for (const Registro &r : registrosAbertos(m_pedido)) {
            if (resolveRegistro(r, m_saida)) {
                m_saida.mensagem(TipoMensagem::Informacao,
                                 QStringLiteral("Pedido já enviado para ") + m_g.xEmpresaNome);
                return Resultado::Recusado;
            }
        }
        return std::nullopt;
    }

    // The attempt is on record, on a connection of its own, before anything
    // reaches the server.
    std::optional<Resultado> registraTentativa()
    {
        if (m_g.xTransacaoLocal->ativa() || m_g.xTransacaoServidor->ativa()) {
            m_saida.mensagem(TipoMensagem::Aviso,
                             QStringLiteral("Outra operação está em andamento. Aguarde o fim "
                                            "dela e tente novamente."));
            return Resultado::Ocupado;
        }
        processaEventosAgora();
        m_saida.status(QStringLiteral("Enviando Pedido No. ") + m_situacao.codPedido + QStringLiteral(":"));

        m_conexaoRegistro.emplace();
        Consulta qr(m_conexaoRegistro->nome());
        qr.sql({QStringLiteral("UPDATE OR INSERT INTO PEDIDOS_ENVIO (PEDIDO, PEDIDO_SRV, NOME_COMPUTADOR, "
                               "ENVIADO)"),
                QStringLiteral(" VALUES (:Pedido, :PedidoSrv, :NomeComputador, :Enviado)"),
                QStringLiteral(" MATCHING (PEDIDO)")});
        qr.param(QStringLiteral("Pedido"), m_pedido);
        qr.param(QStringLiteral("PedidoSrv"), m_situacao.pedidoSrv);
        qr.param(QStringLiteral("NomeComputador"), m_situacao.nomeComputador);
        qr.param(QStringLiteral("Enviado"), m_dataServidor);
        qr.executa();
        m_registrado = true;
        return std::nullopt;
    }

    // Header, items, access row and generators on the server, the local row
    // taken, both transactions left open. Runs again while another
    // installation of the customer holds its generator row, up to the
    // configured time.
    void executaParteServidor()
    {
        QElapsedTimer conflitos;
        conflitos.start();
        for (int tentativa = 1;; ++tentativa) {
            m_g.xTransacaoServidor->inicia();
            m_g.xTransacaoLocal->inicia();
            try {
                ServidorEnvio(m_pedido, m_saida, m_dataServidor).executa();
                return;
            } catch (const Conflito &) {
                Banco::desfazAmbas(*m_g.xTransacaoLocal, *m_g.xTransacaoServidor);
                const qint64 restante = m_regras.esperaConflitoMs - conflitos.elapsed();
                if (restante <= 0)
                    throw FalhaGuardada(QStringLiteral("Atualização do ID do Cliente não concluída"));
                if (tentativa == 1)
                    m_saida.acrescenta(QStringLiteral("."));
                else
                    m_saida.status(QStringLiteral("Enviando Pedido No. ") + m_situacao.codPedido +
                                   QStringLiteral(": aguardando outro computador do cliente no servidor "
                                                  "(tentativa %1)...")
                                       .arg(tentativa + 1));
                pausaAleatoria(tentativa, restante);
            }
        }
    }

    // The server first. A lost connection may have taken the answer but not
    // the commit: the server then says which.
    std::optional<Resultado> confirmaServidor()
    {
        try {
            m_g.xTransacaoServidor->confirma();
        } catch (const ErroSistema &) {
            descartaTransacao(Banco::kConexaoServidor);
            m_g.xTransacaoLocal->desfaz();
            const Registro r{m_pedido, m_situacao.pedidoSrv, m_situacao.nomeComputador, m_dataServidor,
                             m_situacao.codPedido};
            try {
                if (resolveRegistro(r, m_saida)) {
                    m_registrado = false;
                    return terminaEnviado();
                }
                m_registrado = false;
            } catch (const ErroSistema &) {
                // The record stays; the next upload or the list settles it.
                m_registrado = false;
            }
            throw FalhaGuardada(QStringLiteral("Atualização não concluída"));
        }
        // From here the server holds it: the record must stay until the local commit.
        m_registrado = false;
        return std::nullopt;
    }

    // The local document "Enviado"; when that commit fails, once more in a
    // transaction of its own, and the user told when that fails too.
    Resultado marcaEnviado()
    {
        try {
            m_g.xTransacaoLocal->confirma();
        } catch (const ErroSistema &) {
            descartaTransacao(Banco::kConexaoLocal);
            try {
                marcaEnviadoNovaTransacao(m_pedido, m_dataServidor);
            } catch (const ErroSistema &e) {
                m_saida.mensagem(TipoMensagem::Aviso,
                                 QStringLiteral("Pedido No. ") + m_situacao.codPedido +
                                     QStringLiteral(" enviado para ") + m_g.xEmpresaNome +
                                     QStringLiteral(", mas não foi marcado como Enviado neste computador (") +
                                     e.mensagem() +
                                     QStringLiteral("). A marcação será feita no próximo envio ou na próxima "
                                                    "abertura da lista de pedidos."));
                return Resultado::Enviado;
            }
        }
        return terminaEnviado();
    }

    Resultado terminaEnviado()
    {
        m_saida.acrescenta(QStringLiteral(" OK"));
        if (m_completo && !m_regras.desacompanhado)
            m_saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Operação executada com sucesso!"));
        return Resultado::Enviado;
    }

    // After a failure: nothing of the run stays.
    void desfaz()
    {
        Banco::desfazAmbas(*m_g.xTransacaoLocal, *m_g.xTransacaoServidor);
        if (m_registrado)
            apagaRegistroSemFalha(m_conexaoRegistro->nome(), m_pedido);
    }

    const EnvioPedido &m_regras;
    SaidaSincronizacao &m_saida;
    Globais &m_g;
    const qint64 m_pedido;
    const bool m_completo;
    ReservaInstalacao m_reserva;
    Situacao m_situacao;
    QDateTime m_dataServidor;
    std::optional<ConexaoRegistro> m_conexaoRegistro;
    // The attempt record is this run's to delete if the run fails.
    bool m_registrado = false;
};

} // namespace

EnvioPedido::Resultado EnvioPedido::executa(qint64 pedido, bool completo)
{
    return EnvioDocumento(*this, m_saida, pedido, completo).executa();
}
