/*
 * Runs one SQL statement against Firebird: the constructor turns named parameters into positions,
 * bindings fill an input message, and executa() or abre() sends it and leaves rows to be read from
 * an output message. Values reach the input message by two ways: liga() keeps a QVariant that
 * montaEntrada() converts at run time, while the typed liga...() methods write straight into the
 * buffer when type and size fit. prepara() stands before both, borrowing the statement handle from
 * the connection and resizing the messages when the handle changes. Columns can be read only after
 * proxima() has returned true, because every reader passes through dado(), which throws otherwise.
 */
#include "platform/firebird/Comando.h"

#include "platform/firebird/ParametrosSql.h"

#include <QElapsedTimer>

#include <ibase.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace Fb {

namespace {

// Character set numbers as Firebird reports them in a column's metadata: texto() cuts the padding
// of UTF-8 text, and valor() returns OCTETS columns as bytes instead of text.
constexpr unsigned kUtf8 = 4;
constexpr unsigned kOctetos = 1;

// Works by repeated multiplication in integers, so the result is exact. The largest power that
// fits is 10^38, and callers must keep n within that; n of zero or less gives 1.
__int128 potencia10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Builds the error without throwing it, so the call site keeps its own throw. The value is shown
// through toString(), in the form the caller bound it.
ErroSistema erroValor(const QString &parametro, const QVariant &valor, const QString &esperado)
{
    return ErroSistema(QStringLiteral("O valor \"%1\" do parâmetro %2 não é %3.")
                           .arg(valor.toString(), parametro, esperado));
}

// NULL as Qt's own drivers took it: a null variant, or a null text, null
// bytes or an invalid date, time or date-time.
bool valorNulo(const QVariant &v)
{
    // In Qt 6 a QVariant that holds a null QString or an invalid QDate is not itself null, so the
    // contained object is asked below. An empty text that is not null stays a value and is sent as
    // an empty text.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(v.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate *>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(v.constData())->isValid();
    default:
        return false;
    }
}

// QByteArray counts as text here because ligaTexto() hands over its UTF-8 bytes that way.
bool ehTexto(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// The bytes sent for a text or blob parameter. montaEntrada() measures a value with it and
// escreve() writes with it, so both must keep using the same conversion or the widened length
// would not match the data.
QByteArray bytesDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Fifteen significant digits bring back the decimal that was typed: 0.1 becomes "0.1" and not
    // 0.1000000000000000055.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QByteArray::number(v.toDouble(), 'g', 15);
    // A fixed ISO-like form, so the text does not depend on the user's locale and sorts in date
    // order.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    return v.toString().toUtf8();
}

// The date must be valid, as the parts of an invalid QDate are zero; callers check before they
// come here.
ISC_DATE codificaData(const QDate &d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// ISC_TIME counts in ten-thousandths of a second, hence the factor 10: 123 ms is passed as 1230.
ISC_TIME codificaHora(const QTime &t)
{
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                              unsigned(t.msec()) * 10);
}

QDate decodificaData(ISC_DATE d)
{
    unsigned a = 0, m = 0, dia = 0;
    util()->decodeDate(d, &a, &m, &dia);
    return QDate(int(a), int(m), int(dia));
}

// The inverse of codificaHora(): a fraction of 1239 becomes 123 ms, the last digit being dropped
// because QTime holds no finer unit.
QTime decodificaHora(ISC_TIME t)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(t, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// A date or date-time value; texts only in ISO form (never month-first).
std::optional<QDateTime> comoDataHora(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        // Three forms are tried in turn: ISO with "T", the same with a space, and a date alone,
        // which means midnight. A text such as "05/03/2024" fits none of them and gives nullopt,
        // so escreve() reports it instead of guessing the order of day and month.
        QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid())
            return dt;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The stored integer times 10^escala. A negative scale divides by a positive power because 100 is
// exact in a double and 0.01 is not: 1999 at scale -2 is 1999 / 100, the double nearest to 19.99.
double Decimal::numero() const
{
    return escala >= 0 ? double(valor) * std::pow(10.0, escala) : double(valor) / std::pow(10.0, -escala);
}

// Places the point by moving digits, without passing through double, so large values keep every
// digit and trailing zeros stay: 1050 at scale -2 gives "10.50".
QString Decimal::texto() const
{
    if (escala >= 0)
        return QString::number(valor) + QString(escala, QLatin1Char('0'));
    const bool negativo = valor < 0;
    // The sign is taken off in 128 bits because the smallest qint64 has no positive counterpart in
    // 64 bits.
    QString digitos = QString::number(negativo ? quint64(-__int128(valor)) : quint64(valor));
    const int casas = -escala;
    // Makes sure a digit stands before the point. With valor -5 and scale -2, "5" is padded to
    // "005", the point goes in at index 1, and the result is "-0.05".
    if (digitos.size() <= casas)
        digitos = QString(casas - digitos.size() + 1, QLatin1Char('0')) + digitos;
    digitos.insert(digitos.size() - casas, QLatin1Char('.'));
    return negativo ? QLatin1Char('-') + digitos : digitos;
}

// Parses a decimal with optional sign, one point and an exponent, and rescales it to `escala` in
// integer arithmetic, rounding halves away from zero. "2.345" at scale -2 gives valor 235, and
// "1e3" gives 100000. Anything left over after the number, a comma included, or a result too large
// for qint64 gives nullopt.
std::optional<Decimal> Decimal::deTexto(QStringView texto, int escala)
{
    texto = texto.trimmed();
    int i = 0;
    const int n = int(texto.size());
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+')))
        negativo = texto[i++] == QLatin1Char('-');
    QString digitos;
    int casas = 0; // digits after the point
    bool ponto = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        // isDigit() also accepts digits of other scripts, which the subtraction of '0' further
        // down would turn into wrong values.
        if (c.isDigit() && c.unicode() < 128) {
            digitos += c;
            if (ponto)
                ++casas;
        } else if (c == QLatin1Char('.') && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    if (digitos.isEmpty())
        return std::nullopt;
    int expoente = 0;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        bool ok = false;
        expoente = texto.mid(i + 1).toInt(&ok);
        // The bound on the exponent keeps the shift computed below small.
        if (!ok || std::abs(expoente) > 40)
            return std::nullopt;
        i = n;
    }
    if (i != n)
        return std::nullopt;
    // valor = digitos x 10^(expoente - casas); wanted at 10^escala.
    const int desloca = expoente - casas - escala;
    // Leading zeros go first so that they do not count against the size limit below.
    while (digitos.size() > 1 && digitos.front() == QLatin1Char('0'))
        digitos.remove(0, 1);
    // At most 37 digits after the shift keeps every intermediate value under 10^37, well inside
    // __int128, whose limit is about 1.7 x 10^38.
    if (digitos.size() + qMax(desloca, 0) > 37)
        return std::nullopt;
    __int128 v = 0;
    for (QChar c : std::as_const(digitos))
        v = v * 10 + (c.unicode() - '0');
    if (desloca >= 0) {
        // More decimals are wanted than the text has, so zeros are appended: "5" at scale -2 has
        // desloca 2 and becomes 500.
        v *= potencia10(desloca);
    } else if (-desloca > 38) {
        // A power above 10^38 would overflow __int128. With at most 37 digits the value is then
        // far below half a unit, so zero is the rounded result.
        v = 0;
    } else {
        const __int128 p = potencia10(-desloca);
        const __int128 resto = v % p;
        v /= p;
        // v is still without its sign, so rounding up here moves away from zero for negative
        // numbers too: "-2.345" at scale -2 gives -235.
        if (resto * 2 >= p)
            ++v;
    }
    if (v > __int128(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return Decimal{qint64(negativo ? -v : v), escala};
}

// Goes through the 15-digit text so that rounding acts on the decimal the user sees. 1.005 lies
// slightly below that value in binary, yet at scale -2 it gives 101, as the text "1.005" would.
std::optional<Decimal> Decimal::deNumero(double numero, int escala)
{
    if (!std::isfinite(numero))
        return std::nullopt;
    return deTexto(QString::number(numero, 'g', 15), escala);
}

// Only translates the SQL; no handle is borrowed until prepara(). Every position starts as
// changed, so the first run writes the whole message, with unbound parameters going as NULL.
Comando::Comando(Conexao &conexao, const QString &sql)
    : m_conexao(&conexao)
    , m_sql(sql)
{
    SqlTraduzido t = traduzParametros(sql);
    m_sqlMotor = std::move(t.sql);
    m_nomes = std::move(t.nomes);
    m_valores.resize(m_nomes.size());
    m_mudou.assign(m_nomes.size(), true);
}

// The cursor is closed before anything else, since it was opened from the handle; m_metaEntrada is
// a counted interface owned by this object.
Comando::~Comando()
{
    fecha();
    devolve();
    if (m_metaEntrada)
        m_metaEntrada->release();
}

// Gives the handle back only if it came from the attachment's present generation; one from an
// earlier generation is not returned to the new cache. m_preparado keeps pointing at it, which
// lets prepara() take it up again with both messages intact.
void Comando::devolve() noexcept
{
    if (m_emprestado && m_preparado && m_geracao == m_conexao->geracao())
        m_conexao->devolve(m_preparado);
    m_emprestado = false;
}

// Ends with a borrowed handle and messages that match it. There are three outcomes: the handle is
// already held, the earlier one is free and is taken again, or another is borrowed and the
// messages are rebuilt. In the last case the values given to liga() survive and are written again,
// but values bound by the typed methods are lost.
void Comando::prepara(Transacao *transacao)
{
    // The handle is borrowed from the attachment's cache while a run or a
    // cursor needs it and given back after: the cache then holds only what
    // is in use, and a change of the schema can free the rest.
    const bool valido =
        m_preparado && !m_preparado->descartado && m_geracao == m_conexao->geracao() && m_preparado->comando;
    if (valido && m_emprestado)
        return;
    if (valido && !m_preparado->emUso) {
        m_preparado->emUso = true;
        m_emprestado = true;
        return;
    }
    devolve();
    std::shared_ptr<Preparado> novo =
        m_conexao->empresta(m_sqlMotor, transacao ? transacao->interface() : nullptr);
    m_emprestado = true;
    m_geracao = m_conexao->geracao();
    // The cache handed out the same object, so the layout, the buffers and the typed values still
    // fit.
    if (novo == m_preparado)
        return;
    m_preparado = std::move(novo);
    // The widened layout was derived from the previous handle's metadata and does not describe the
    // new one.
    if (m_metaEntrada) {
        m_metaEntrada->release();
        m_metaEntrada = nullptr;
    }
    // The statement may count more "?" than named ones (a "?" in the text).
    const size_t n = m_preparado->camposEntrada.size();
    if (size_t(m_valores.size()) < n)
        m_valores.resize(qsizetype(n));
    while (size_t(m_nomes.size()) < n)
        m_nomes << QString();
    // The new buffer holds only zeros, so every kept value has to be converted again.
    m_mudou.assign(qMax(n, size_t(m_valores.size())), true);
    // A new handle starts from an empty message: typed values are gone.
    m_tipado.assign(n, false);
    m_camposEntrada = m_preparado->camposEntrada;
    m_entrada.assign(m_preparado->tamanhoEntrada, 0);
    m_saida.assign(m_preparado->tamanhoSaida, 0);
}

// Only stores the value and marks it changed; conversion, and with it errors of type or range,
// waits until the statement runs. A negative position is ignored, and one past the end enlarges
// the list.
void Comando::liga(int posicao, const QVariant &valor)
{
    if (posicao < 0)
        return;
    if (posicao >= m_valores.size()) {
        m_valores.resize(posicao + 1);
        m_mudou.resize(size_t(posicao) + 1, true);
    }
    // The buffer holds a typed value that m_valores does not know about, so there is nothing to
    // compare with. Clearing the flag hands the position back to montaEntrada().
    if (size_t(posicao) < m_tipado.size() && m_tipado[size_t(posicao)]) {
        m_tipado[size_t(posicao)] = false;
        m_valores[posicao] = valor;
        m_mudou[size_t(posicao)] = true;
        return;
    }
    QVariant &atual = m_valores[posicao];
    // Same type and nullness first: QVariant compares 1.0 and "1" equal.
    if (atual.metaType() == valor.metaType() && atual.isNull() == valor.isNull() && atual == valor &&
        valor.isValid())
        return;
    atual = valor;
    m_mudou[size_t(posicao)] = true;
}

// A name may occur several times in the SQL, and each occurrence has its own position, so the
// search goes on after a match. Returns false when the name does not occur.
bool Comando::liga(const QString &nome, const QVariant &valor)
{
    bool achou = false;
    for (int i = 0; i < m_nomes.size(); ++i) {
        if (m_nomes.at(i).compare(nome, Qt::CaseInsensitive) == 0) {
            liga(i, valor);
            achou = true;
        }
    }
    return achou;
}

// Prepares the statement first, because the parameter types are known only then. The pointer goes
// into m_camposEntrada and is good until a new handle or mudaLeiaute() replaces that vector.
const Campo *Comando::campoTipado(int posicao)
{
    prepara();
    if (posicao < 0 || size_t(posicao) >= m_camposEntrada.size())
        return nullptr;
    return &m_camposEntrada[size_t(posicao)];
}

// Claims a parameter for direct writing: sets its null indicator and returns where its data goes.
// `campo` must be an element of m_camposEntrada, because its position is found by pointer
// subtraction. The stored variant is dropped and the change mark cleared, so montaEntrada() leaves
// these bytes alone.
unsigned char *Comando::lugar(const Campo &campo, bool nulo)
{
    const auto posicao = size_t(&campo - m_camposEntrada.data());
    if (m_tipado.size() < m_camposEntrada.size())
        m_tipado.resize(m_camposEntrada.size(), false);
    m_tipado[posicao] = true;
    if (posicao < size_t(m_valores.size()))
        m_valores[qsizetype(posicao)] = QVariant();
    if (posicao < m_mudou.size())
        m_mudou[posicao] = false;
    // From now on executa() keeps the handle after a run. If it were given back and another
    // command took it, prepara() would have to borrow a different one and the typed values would
    // be lost.
    m_retem = true;
    const short indicador = nulo ? -1 : 0;
    std::memcpy(m_entrada.data() + campo.deslocamentoNulo, &indicador, sizeof indicador);
    return m_entrada.data() + campo.deslocamento;
}

// Moves the typed values into a message with another layout. Widening one parameter shifts the
// offsets of those after it, and typed values exist only in the buffer. The others are not copied,
// as the caller marks them for writing again.
void Comando::mudaLeiaute(std::vector<Campo> campos, unsigned tamanho)
{
    std::vector<unsigned char> nova(tamanho, 0);
    for (size_t i = 0; i < m_tipado.size() && i < campos.size(); ++i) {
        if (!m_tipado[i])
            continue;
        // Only parameters bound by liga() change their type or length.
        const Campo &de = m_camposEntrada[i];
        const Campo &para = campos[i];
        std::memcpy(nova.data() + para.deslocamentoNulo, m_entrada.data() + de.deslocamentoNulo,
                    sizeof(short));
        // A VARCHAR takes two bytes more than its length, for the count stored in front of the
        // text.
        const unsigned bytes = de.tipo == SQL_VARYING ? de.comprimento + sizeof(quint16) : de.comprimento;
        std::memcpy(nova.data() + para.deslocamento, m_entrada.data() + de.deslocamento, bytes);
    }
    m_camposEntrada = std::move(campos);
    m_entrada = std::move(nova);
}

void Comando::ligaNulo(int posicao)
{
    if (const Campo *c = campoTipado(posicao))
        lugar(*c, true);
    else
        liga(posicao, QVariant());
}

// Writes directly only when the parameter has no decimals and the value fits. Otherwise liga()
// takes it: 5 for a scale of -2 is later stored as 500, and 70000 for a SMALLINT makes escreve()
// throw when the statement runs.
void Comando::ligaInteiro(int posicao, qint64 valor)
{
    const Campo *c = campoTipado(posicao);
    if (c && c->escala == 0) {
        switch (c->tipo) {
        case SQL_SHORT:
            if (valor >= std::numeric_limits<qint16>::min() && valor <= std::numeric_limits<qint16>::max()) {
                const auto x = qint16(valor);
                std::memcpy(lugar(*c, false), &x, sizeof x);
                return;
            }
            break;
        case SQL_LONG:
            if (valor >= std::numeric_limits<qint32>::min() && valor <= std::numeric_limits<qint32>::max()) {
                const auto x = qint32(valor);
                std::memcpy(lugar(*c, false), &x, sizeof x);
                return;
            }
            break;
        case SQL_INT64:
            std::memcpy(lugar(*c, false), &valor, sizeof valor);
            return;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const auto x = double(valor);
            std::memcpy(lugar(*c, false), &x, sizeof x);
            return;
        }
        default:
            break;
        }
    }
    liga(posicao, QVariant(qlonglong(valor)));
}

// Integer and NUMERIC parameters go through liga(), where Decimal::deNumero() rounds to the scale.
// NaN and infinity go there too and are refused at run time.
void Comando::ligaNumero(int posicao, double valor)
{
    const Campo *c = campoTipado(posicao);
    if (c && std::isfinite(valor)) {
        if (c->tipo == SQL_DOUBLE || c->tipo == SQL_D_FLOAT) {
            std::memcpy(lugar(*c, false), &valor, sizeof valor);
            return;
        }
        if (c->tipo == SQL_FLOAT) {
            const auto x = float(valor);
            std::memcpy(lugar(*c, false), &x, sizeof x);
            return;
        }
    }
    liga(posicao, QVariant(valor));
}

void Comando::ligaTexto(int posicao, const QByteArray &utf8)
{
    // A null array means NULL, while an empty one that is not null is stored as a text of length
    // zero.
    if (utf8.isNull()) {
        ligaNulo(posicao);
        return;
    }
    const Campo *c = campoTipado(posicao);
    // A longer text goes liga()'s way, which widens the parameter so the
    // engine compares the whole text or refuses it on storing.
    if (c && c->tipo == SQL_VARYING && utf8.size() <= qsizetype(c->comprimento)) {
        unsigned char *p = lugar(*c, false);
        const auto tamanho = quint16(utf8.size());
        std::memcpy(p, &tamanho, sizeof tamanho);
        std::memcpy(p + sizeof tamanho, utf8.constData(), tamanho);
        return;
    }
    liga(posicao, QVariant(utf8));
}

void Comando::ligaData(int posicao, QDate valor)
{
    if (!valor.isValid()) {
        ligaNulo(posicao);
        return;
    }
    const Campo *c = campoTipado(posicao);
    if (c && c->tipo == SQL_TYPE_DATE) {
        const ISC_DATE d = codificaData(valor);
        std::memcpy(lugar(*c, false), &d, sizeof d);
        return;
    }
    // A date for a timestamp parameter means midnight of that day.
    if (c && c->tipo == SQL_TIMESTAMP) {
        ligaDataHora(posicao, QDateTime(valor, QTime(0, 0)));
        return;
    }
    liga(posicao, QVariant(valor));
}

void Comando::ligaDataHora(int posicao, const QDateTime &valor)
{
    if (!valor.isValid()) {
        ligaNulo(posicao);
        return;
    }
    const Campo *c = campoTipado(posicao);
    if (c && c->tipo == SQL_TIMESTAMP) {
        ISC_TIMESTAMP ts;
        ts.timestamp_date = codificaData(valor.date());
        ts.timestamp_time = codificaHora(valor.time());
        std::memcpy(lugar(*c, false), &ts, sizeof ts);
        return;
    }
    // A DATE parameter takes the day and drops the time.
    if (c && c->tipo == SQL_TYPE_DATE) {
        const ISC_DATE d = codificaData(valor.date());
        std::memcpy(lugar(*c, false), &d, sizeof d);
        return;
    }
    liga(posicao, QVariant(valor));
}

// Brings the input message up to date before a run: first the layout is widened where needed, then
// the changed values are written. The order matters because widening replaces the buffer and moves
// the offsets.
void Comando::montaEntrada(Transacao &transacao)
{
    const size_t n = m_camposEntrada.size();
    // A text longer than the parameter the engine described (a search typed
    // longer than the column): the parameter is widened, so the engine
    // compares the whole text or refuses it on storing. A CHAR parameter is
    // sent as VARCHAR, so no padding reaches the engine.
    std::vector<std::pair<unsigned, unsigned>> largos;
    for (size_t i = 0; i < n; ++i) {
        const Campo &c = m_camposEntrada[i];
        // Typed values are left out: ligaTexto() writes directly only what fits, and NULL needs no
        // room.
        if ((c.tipo == SQL_VARYING || c.tipo == SQL_TEXT) && i < size_t(m_valores.size()) && !tipado(i) &&
            !valorNulo(m_valores.at(qsizetype(i)))) {
            const qsizetype tamanho = bytesDe(m_valores.at(qsizetype(i))).size();
            // The new length is never below the described one, so a shorter text later still fits
            // without another rebuild.
            if (tamanho > qsizetype(c.comprimento) || c.tipo == SQL_TEXT)
                largos.emplace_back(unsigned(i), unsigned(qMax<qsizetype>(tamanho, c.comprimento)));
        }
    }
    if (!largos.empty()) {
        Status st;
        // Starts from the layout already widened, if there is one, so that earlier widenings are
        // kept.
        IMessageMetadata *base = m_metaEntrada ? m_metaEntrada : m_preparado->entrada;
        IMetadataBuilder *b = base->getBuilder(&st);
        for (const auto &[i, tamanho] : largos) {
            // The low bit of a Firebird type code marks the field as nullable; without it the null
            // indicator would not be honoured.
            b->setType(&st, i, SQL_VARYING + 1);
            b->setLength(&st, i, tamanho);
        }
        IMessageMetadata *nova = b->getMetadata(&st);
        b->release();
        // The old layout is released only now, because the builder was made from it.
        if (m_metaEntrada)
            m_metaEntrada->release();
        m_metaEntrada = nova;
        mudaLeiaute(camposDe(nova), nova->getMessageLength(&st));
        // All offsets may have moved, so every untyped value is written again, even those that did
        // not change.
        std::fill(m_mudou.begin(), m_mudou.end(), true);
    }
    for (size_t i = 0; i < n; ++i) {
        if (tipado(i))
            continue;
        const Campo &c = m_camposEntrada[i];
        // Blobs are made in the transaction that runs the statement.
        if (m_mudou[i] || c.tipo == SQL_BLOB) {
            escreve(int(i), c, transacao);
            m_mudou[i] = false;
        }
    }
}

// Converts one stored variant to the parameter's type and copies it into the message. memcpy is
// used throughout because the buffer is plain bytes. A value that cannot be converted throws an
// error that names the parameter.
void Comando::escreve(int posicao, const Campo &c, Transacao &transacao)
{
    const QVariant valor = posicao < m_valores.size() ? m_valores.at(posicao) : QVariant();
    unsigned char *p = m_entrada.data() + c.deslocamento;
    auto *nulo = reinterpret_cast<short *>(m_entrada.data() + c.deslocamentoNulo);
    const bool ehNulo = valorNulo(valor);
    *nulo = ehNulo ? -1 : 0;
    // A SQL_NULL parameter carries nothing but its indicator, so there are no data bytes to write.
    if (ehNulo || c.tipo == SQL_NULL)
        return;
    // A parameter without a name appears in messages by its position, counted from 1.
    const QString nome =
        m_nomes.value(posicao).isEmpty() ? QString::number(posicao + 1) : m_nomes.value(posicao);
    switch (c.tipo) {
    // Layout is a 16-bit byte count followed by the text. montaEntrada() has already widened the
    // field for longer texts.
    case SQL_VARYING: {
        const QByteArray b = bytesDe(valor);
        const auto tamanho = quint16(qMin<qsizetype>(b.size(), c.comprimento));
        std::memcpy(p, &tamanho, sizeof tamanho);
        std::memcpy(p + sizeof tamanho, b.constData(), tamanho);
        break;
    }
    case SQL_TEXT: {
        const QByteArray b = bytesDe(valor);
        const auto tamanho = size_t(qMin<qsizetype>(b.size(), c.comprimento));
        std::memcpy(p, b.constData(), tamanho);
        // CHAR has no length of its own, so the rest is filled with spaces.
        std::memset(p + tamanho, ' ', c.comprimento - tamanho);
        break;
    }
    // The engine stores NUMERIC as an integer with a scale, so every source type goes through
    // Decimal at the field's scale: 12.5 for a scale of -2 is written as 1250.
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        std::optional<Decimal> d;
        switch (valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            d = Decimal::deNumero(valor.toDouble(), c.escala);
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            d = Decimal::deTexto(valor.toString(), c.escala);
            break;
        case QMetaType::Bool:
            d = Decimal::deTexto(valor.toBool() ? u"1" : u"0", c.escala);
            break;
        default: {
            bool ok = false;
            const qlonglong v = valor.toLongLong(&ok);
            if (ok)
                d = Decimal::deTexto(QString::number(v), c.escala);
        }
        }
        if (!d)
            throw erroValor(nome, valor, QStringLiteral("um número"));
        const qint64 v = d->valor;
        // The limits apply to the scaled integer, not to the number as typed: 400 at scale -2 is
        // 40000 and does not fit a SMALLINT.
        if (c.tipo == SQL_SHORT) {
            if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
                throw erroValor(nome, valor, QStringLiteral("um número dentro do limite do campo"));
            const auto x = qint16(v);
            std::memcpy(p, &x, sizeof x);
        } else if (c.tipo == SQL_LONG) {
            if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
                throw erroValor(nome, valor, QStringLiteral("um número dentro do limite do campo"));
            const auto x = qint32(v);
            std::memcpy(p, &x, sizeof x);
        } else {
            std::memcpy(p, &v, sizeof v);
        }
        break;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        bool ok = false;
        double v = 0;
        if (ehTexto(valor)) {
            const QString t = valor.toString().trimmed();
            v = t.toDouble(&ok); // C locale: "3,5" is refused, never 0
        } else {
            v = valor.toDouble(&ok);
        }
        if (!ok || !std::isfinite(v))
            throw erroValor(nome, valor, QStringLiteral("um número"));
        if (c.tipo == SQL_FLOAT) {
            const auto x = float(v);
            std::memcpy(p, &x, sizeof x);
        } else {
            std::memcpy(p, &v, sizeof v);
        }
        break;
    }
    case SQL_TYPE_DATE: {
        const std::optional<QDateTime> dt = comoDataHora(valor);
        if (!dt || !dt->date().isValid())
            throw erroValor(nome, valor, QStringLiteral("uma data"));
        const ISC_DATE d = codificaData(dt->date());
        std::memcpy(p, &d, sizeof d);
        break;
    }
    case SQL_TYPE_TIME: {
        // A text is tried as a date-time first, so "2024-03-05T14:30:00" gives 14:30; a bare
        // "14:30" fails there and is read as a time.
        QTime t;
        if (valor.typeId() == QMetaType::QTime)
            t = valor.toTime();
        else if (const std::optional<QDateTime> dt = comoDataHora(valor))
            t = dt->time();
        else if (ehTexto(valor))
            t = QTime::fromString(valor.toString().trimmed(), Qt::ISODateWithMs);
        if (!t.isValid())
            throw erroValor(nome, valor, QStringLiteral("uma hora"));
        const ISC_TIME h = codificaHora(t);
        std::memcpy(p, &h, sizeof h);
        break;
    }
    case SQL_TIMESTAMP: {
        const std::optional<QDateTime> dt = comoDataHora(valor);
        if (!dt || !dt->isValid())
            throw erroValor(nome, valor, QStringLiteral("uma data e hora"));
        ISC_TIMESTAMP ts;
        ts.timestamp_date = codificaData(dt->date());
        ts.timestamp_time = codificaHora(dt->time());
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    case SQL_BOOLEAN: {
        const FB_BOOLEAN b = valor.toBool() ? FB_TRUE : FB_FALSE;
        std::memcpy(p, &b, sizeof b);
        break;
    }
    // The message holds only the blob's id; the content is sent first, in segments. 70000 bytes go
    // as 32768, 32768 and 4464. An empty value makes a blob with no segments, which is not NULL.
    case SQL_BLOB: {
        const QByteArray b = bytesDe(valor);
        Status st;
        ISC_QUAD id;
        IBlob *blob = m_conexao->interface()->createBlob(&st, transacao.interface(), &id, 0, nullptr);
        try {
            // Kept below the 65535 bytes that a single segment can hold.
            constexpr qsizetype kSegmento = 32768;
            for (qsizetype i = 0; i < b.size(); i += kSegmento)
                blob->putSegment(&st, unsigned(qMin(kSegmento, b.size() - i)), b.constData() + i);
            blob->close(&st);
        } catch (...) {
            blob->release();
            throw;
        }
        std::memcpy(p, &id, sizeof id);
        break;
    }
    default:
        throw ErroSistema(QStringLiteral("O parâmetro %1 tem um tipo que o programa não conhece (%2).")
                              .arg(nome)
                              .arg(c.tipo));
    }
}

unsigned Comando::tipo()
{
    prepara();
    return m_preparado->tipo;
}

bool Comando::ehConsulta()
{
    prepara();
    return m_preparado->cursor;
}

// Runs the statement once. Output of a statement without a cursor, such as a RETURNING clause, is
// kept as one row for proxima(); a query is opened and closed at once, leaving no row to read.
void Comando::executa(Transacao &transacao)
{
    if (!transacao.ativa())
        throw ErroSistema(QStringLiteral("Não há transação para executar o comando."));
    fecha();
    prepara(&transacao);
    if (m_preparado->cursor) {
        abre(transacao);
        fecha();
        return;
    }
    // Gives the handle back on every way out, exceptions included, unless typed values depend on
    // it.
    struct Devolve {
        Comando *c;
        ~Devolve()
        {
            if (!c->m_retem)
                c->devolve();
        }
    } devolveNoFim{this};
    montaEntrada(transacao);
    m_afetadas = -1;
    const bool ddl = m_preparado->tipo == isc_info_sql_stmt_ddl;
    // Statements prepared before a change of the schema may no longer
    // describe it (and would hold the changed object in use).
    if (ddl)
        m_conexao->limpaPreparados();
    Status st;
    const bool temSaida = !m_preparado->camposSaida.empty();
    // The message must be sent with the layout it was built with, so a widened one takes
    // precedence over the statement's own.
    IMessageMetadata *entrada = m_metaEntrada ? m_metaEntrada : m_preparado->entrada;
    QElapsedTimer relogio;
    relogio.start();
    try {
        m_preparado->comando->execute(&st, transacao.interface(), entrada, m_entrada.data(),
                                      temSaida ? m_preparado->saida : nullptr,
                                      temSaida ? m_saida.data() : nullptr);
    } catch (const Erro &e) {
        throw comTempoEsgotado(e, transacao, relogio.elapsed());
    }
    // Kept for leBlob(), which has to open a blob inside the transaction that produced its id.
    m_transacao = transacao.interface();
    switch (m_preparado->tipo) {
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
        m_afetadas = qint64(m_preparado->comando->getAffectedRecords(&st));
        break;
    default:
        m_afetadas = -1;
    }
    if (temSaida) {
        // The row is already in m_saida, but it becomes readable only when proxima() is called, as
        // with a cursor.
        m_linhaUnica = true;
        m_temLinha = false;
    }
    // Cleared a second time, so that nothing prepared up to the end of the change stays in the
    // cache.
    if (ddl)
        m_conexao->limpaPreparados();
}

// Opens a cursor and leaves it before the first row; the handle stays borrowed until fecha(). A
// statement without a cursor is passed to executa(), so callers can then loop on proxima() in
// either case.
void Comando::abre(Transacao &transacao)
{
    if (!transacao.ativa())
        throw ErroSistema(QStringLiteral("Não há transação para executar o comando."));
    fecha();
    prepara(&transacao);
    if (!m_preparado->cursor) {
        executa(transacao);
        return;
    }
    try {
        montaEntrada(transacao);
        Status st;
        IMessageMetadata *entrada = m_metaEntrada ? m_metaEntrada : m_preparado->entrada;
        m_cursor = m_preparado->comando->openCursor(&st, transacao.interface(), entrada, m_entrada.data(),
                                                    m_preparado->saida, 0);
    } catch (...) {
        // fecha() returns early when there is no cursor, so the handle has to be given back here.
        devolve();
        throw;
    }
    m_transacao = transacao.interface();
    m_temLinha = false;
}

bool Comando::proxima()
{
    // The single row of executa() is delivered once; the next call finds neither the flag nor a
    // cursor and returns false.
    if (m_linhaUnica) {
        m_linhaUnica = false;
        m_temLinha = true;
        return true;
    }
    if (!m_cursor) {
        m_temLinha = false;
        return false;
    }
    Status st;
    // Each fetch overwrites m_saida, so the values of the previous row must be read before moving
    // on.
    m_temLinha = m_cursor->fetchNext(&st, m_saida.data()) == IStatus::RESULT_OK;
    return m_temLinha;
}

// Ends reading, and may be called when nothing is open. Besides the cursor it discards a single
// row not yet read.
void Comando::fecha() noexcept
{
    m_linhaUnica = false;
    m_temLinha = false;
    if (!m_cursor)
        return;
    devolve();
    IResultSet *c = std::exchange(m_cursor, nullptr);
    IStatus *s = mestre()->getStatus();
    // This wrapper records an error instead of throwing it, which a noexcept method needs; the
    // state is examined after close().
    CheckStatusWrapper st(s);
    c->close(&st);
    // A cursor whose transaction ended (or whose attachment is gone) cannot
    // close: its handle is all that is left to free.
    if (st.getState() & IStatus::STATE_ERRORS)
        c->release();
    s->dispose();
}

// The count from the last run without a cursor, or -1 for kinds of statement that have none, such
// as DDL.
qint64 Comando::linhasAfetadas()
{
    return m_afetadas;
}

int Comando::colunas()
{
    prepara();
    return int(m_preparado->camposSaida.size());
}

QString Comando::nomeColuna(int coluna)
{
    return campo(coluna).nome;
}

// The reference belongs to the prepared handle, so it must not be kept past a call that may
// prepare again. The message counts columns from 1, the parameter from 0.
const Campo &Comando::campo(int coluna)
{
    prepara();
    if (coluna < 0 || size_t(coluna) >= m_preparado->camposSaida.size())
        throw ErroSistema(QStringLiteral("Campo não encontrado: %1").arg(coluna + 1));
    return m_preparado->camposSaida[size_t(coluna)];
}

// Ignores case and returns the first match when two columns share a name, or -1 when there is
// none.
int Comando::coluna(const QString &nome)
{
    prepara();
    const auto &campos = m_preparado->camposSaida;
    for (size_t i = 0; i < campos.size(); ++i) {
        if (campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The one check in front of every column read: there must be a current row and the column must
// exist. Several readers call it just for that and ignore the pointer, which for a NULL column
// leads to bytes without meaning.
const unsigned char *Comando::dado(int coluna) const
{
    if (!m_temLinha || !m_preparado || coluna < 0 || size_t(coluna) >= m_preparado->camposSaida.size())
        throw ErroSistema(QStringLiteral("Não há registro para ler o campo %1.").arg(coluna + 1));
    return m_saida.data() + m_preparado->camposSaida[size_t(coluna)].deslocamento;
}

bool Comando::nulo(int coluna) const
{
    dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    short n = 0;
    std::memcpy(&n, m_saida.data() + c.deslocamentoNulo, sizeof n);
    return n != 0;
}

// Integer columns come out exactly, with the column's own scale; NULL gives zero at that scale.
// Floating columns are rounded to six decimals, so 0.1 becomes 100000 at scale -6. decimal() and
// numero() call each other, but for different column types, so they cannot loop.
Decimal Comando::decimal(int coluna) const
{
    const unsigned char *p = dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    if (nulo(coluna))
        return Decimal{0, c.escala};
    switch (c.tipo) {
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return Decimal{v, c.escala};
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return Decimal{v, c.escala};
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return Decimal{v, c.escala};
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Decimal::deNumero(numero(coluna), -6).value_or(Decimal{});
    default:
        throw ErroSistema(QStringLiteral("O campo %1 não é um número.").arg(c.nome));
    }
}

qint64 Comando::inteiro(int coluna) const
{
    // Without a statement an empty Campo stands in, and a negative column reads the first one, so
    // that nulo() below is what reports the error.
    const Campo &c = m_preparado ? m_preparado->camposSaida.at(size_t(qMax(coluna, 0))) : Campo{};
    if (nulo(coluna))
        return 0;
    if (c.tipo == SQL_FLOAT || c.tipo == SQL_DOUBLE || c.tipo == SQL_D_FLOAT)
        return std::llround(numero(coluna));
    const Decimal d = decimal(coluna);
    if (d.escala >= 0)
        return d.valor;
    const auto p = qint64(potencia10(-d.escala));
    const qint64 q = d.valor / p;
    const qint64 r = d.valor % p;
    // Integer division cuts toward zero, so the remainder decides the rounding, with halves away
    // from zero: -250 at scale -2 has q -2 and r -50, which gives -3. std::llround() treats
    // floating columns alike.
    return q + (2 * std::abs(r) >= p ? (d.valor < 0 ? -1 : 1) : 0);
}

// NULL reads as 0.0, so callers that must tell it from zero ask nulo(). NUMERIC columns are
// converted from their exact decimal.
double Comando::numero(int coluna) const
{
    const unsigned char *p = dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    if (nulo(coluna))
        return 0.0;
    if (c.tipo == SQL_FLOAT) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    if (c.tipo == SQL_DOUBLE || c.tipo == SQL_D_FLOAT) {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return decimal(coluna).numero();
}

QDate Comando::data(int coluna) const
{
    return dataHora(coluna).date();
}

// A TIME column is decoded here because dataHora() refuses it; a timestamp gives its time and a
// date gives midnight.
QTime Comando::hora(int coluna) const
{
    const unsigned char *p = dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    if (nulo(coluna))
        return {};
    if (c.tipo == SQL_TYPE_TIME) {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return decodificaHora(t);
    }
    return dataHora(coluna).time();
}

// A DATE column yields midnight. NULL yields an invalid QDateTime, so data() and hora() return
// invalid values as well.
QDateTime Comando::dataHora(int coluna) const
{
    const unsigned char *p = dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    if (nulo(coluna))
        return {};
    switch (c.tipo) {
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return QDateTime(decodificaData(d), QTime(0, 0));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDateTime(decodificaData(ts.timestamp_date), decodificaHora(ts.timestamp_time));
    }
    default:
        throw ErroSistema(QStringLiteral("O campo %1 não é uma data.").arg(c.nome));
    }
}

QByteArray Comando::leBlob(const ISC_QUAD &id)
{
    Status st;
    // openBlob() takes a pointer to a modifiable id, so it is given a copy.
    ISC_QUAD copia = id;
    IBlob *blob = m_conexao->interface()->openBlob(&st, m_transacao, &copia, 0, nullptr);
    QByteArray r;
    try {
        char buffer[32768];
        for (;;) {
            unsigned lido = 0;
            const int res = blob->getSegment(&st, sizeof buffer, buffer, &lido);
            // RESULT_SEGMENT means that the segment was longer than the buffer: the bytes read are
            // valid and the next call brings the rest. Any other result ends the reading.
            if (res != IStatus::RESULT_OK && res != IStatus::RESULT_SEGMENT)
                break;
            r.append(buffer, qsizetype(lido));
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return r;
}

// Text and blobs are returned as stored, with a CHAR column keeping its padding; other types give
// the UTF-8 of texto(). The two methods call each other for different types only.
QByteArray Comando::bytes(int coluna)
{
    const unsigned char *p = dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    if (nulo(coluna))
        return {};
    switch (c.tipo) {
    case SQL_VARYING: {
        quint16 n;
        std::memcpy(&n, p, sizeof n);
        return QByteArray(reinterpret_cast<const char *>(p + sizeof n), n);
    }
    case SQL_TEXT:
        return QByteArray(reinterpret_cast<const char *>(p), qsizetype(c.comprimento));
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        return leBlob(id);
    }
    default:
        return texto(coluna).toUtf8();
    }
}

QString Comando::texto(int coluna)
{
    const unsigned char *p = dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    if (nulo(coluna))
        return {};
    switch (c.tipo) {
    case SQL_VARYING:
    case SQL_BLOB:
        return QString::fromUtf8(bytes(coluna));
    case SQL_TEXT: {
        QString t = QString::fromUtf8(reinterpret_cast<const char *>(p), qsizetype(c.comprimento));
        // A CHAR(n) in UTF-8 is padded to 4 n bytes: n characters are its value.
        if (c.conjunto == kUtf8)
            t.truncate(qsizetype(c.comprimento / 4));
        return t;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Scaled columns are formatted from the exact integer, so a price of 10.50 keeps its last
        // zero.
        return c.escala < 0 ? decimal(coluna).texto() : QString::number(inteiro(coluna));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QString::number(numero(coluna), 'g', 15);
    case SQL_TYPE_DATE:
        return data(coluna).toString(Qt::ISODate);
    case SQL_TYPE_TIME:
        return hora(coluna).toString(Qt::ISODateWithMs);
    case SQL_TIMESTAMP:
        return dataHora(coluna).toString(Qt::ISODateWithMs);
    case SQL_BOOLEAN:
        return *p ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// Chooses the variant's type from the column, not from the row: NULL gives a null variant of the
// same type a value would have, so a caller can rely on the type in every row. Scaled integers
// come out as double; decimal() gives them exactly.
QVariant Comando::valor(int coluna)
{
    dado(coluna);
    const Campo &c = m_preparado->camposSaida[size_t(coluna)];
    const bool vazio = nulo(coluna);
    switch (c.tipo) {
    case SQL_SHORT:
    case SQL_LONG:
        if (c.escala < 0)
            return vazio ? QVariant(QMetaType::fromType<double>()) : QVariant(numero(coluna));
        return vazio ? QVariant(QMetaType::fromType<int>()) : QVariant(int(inteiro(coluna)));
    case SQL_INT64:
        if (c.escala < 0)
            return vazio ? QVariant(QMetaType::fromType<double>()) : QVariant(numero(coluna));
        return vazio ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(inteiro(coluna)));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return vazio ? QVariant(QMetaType::fromType<double>()) : QVariant(numero(coluna));
    case SQL_TYPE_DATE:
        return vazio ? QVariant(QMetaType::fromType<QDate>()) : QVariant(data(coluna));
    case SQL_TYPE_TIME:
        return vazio ? QVariant(QMetaType::fromType<QTime>()) : QVariant(hora(coluna));
    case SQL_TIMESTAMP:
        return vazio ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(dataHora(coluna));
    case SQL_BOOLEAN:
        return vazio ? QVariant(QMetaType::fromType<bool>()) : QVariant(*dado(coluna) != 0);
    case SQL_BLOB:
        // Subtype 1 is Firebird's text blob; other subtypes are returned as bytes, with no
        // decoding.
        if (c.subtipo == 1)
            return vazio ? QVariant(QMetaType::fromType<QString>()) : QVariant(texto(coluna));
        return vazio ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes(coluna));
    case SQL_TEXT:
    case SQL_VARYING:
        if (c.conjunto == kOctetos)
            return vazio ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes(coluna));
        return vazio ? QVariant(QMetaType::fromType<QString>()) : QVariant(texto(coluna));
    default:
        return {};
    }
}

} // namespace Fb
