/*
 * Stores one column of values compactly, choosing the storage from the first real value and
 * falling back to whole QVariants when a later one does not fit. acrescenta() is the way in: while
 * every row equals the first, only the row count grows, and the first difference makes
 * materializa() write the rows out. Text goes as UTF-8 into shared blocks, with repeated texts
 * pointing at the same bytes. The readers rebuild values from that storage, keeping null and
 * invalid rows apart in valor() but giving 0 or empty text for both in numero(), inteiro() and
 * texto().
 */
#include "lists/ColunaTipada.h"

#include <cstring>

namespace {

constexpr qint64 kMsDia = 86400000;

} // namespace

ColunaTipada::Tipo ColunaTipada::tipoDe(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return Tipo::Texto;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Tipo::Inteiro;
    case QMetaType::Double:
        return Tipo::Numero;
    case QMetaType::QDate:
        return Tipo::Data;
    case QMetaType::QDateTime:
        // Only wall-clock times come back exactly from a day and its milliseconds.
        return static_cast<const QDateTime *>(v.constData())->timeSpec() == Qt::LocalTime ? Tipo::DataHora
                                                                                          : Tipo::Variante;
    case QMetaType::Bool:
        return Tipo::Logico;
    default:
        return Tipo::Variante;
    }
}

void ColunaTipada::limpa()
{
    *this = ColunaTipada();
}

void ColunaTipada::fechaCarga()
{
    // Swapping with an empty map also gives back its buckets, which clear() may keep. Later texts
    // are still accepted, just stored without a search for repeats.
    std::unordered_map<std::string_view, Trecho>().swap(m_repetidos);
    m_procuraRepetidos = false;
}

void ColunaTipada::marca(int i, Estado e)
{
    // The states stay unallocated until a row without a value appears. A null at row 3 after three
    // values resizes the vector to 4 and fills rows 0 to 2 with Valor; estado() reads rows past
    // its end as Valor too.
    if (e == Valor && m_estados.empty())
        return;
    if (m_estados.size() < static_cast<size_t>(i) + 1)
        m_estados.resize(static_cast<size_t>(i) + 1, Valor);
    m_estados[static_cast<size_t>(i)] = e;
}

ColunaTipada::Estado ColunaTipada::estado(int i) const
{
    return k(i) < m_estados.size() ? m_estados[k(i)] : Valor;
}

bool ColunaTipada::igualAoPrimeiro(const QVariant &v) const
{
    if (!v.isValid()) {
        if (m_tipo == Tipo::Texto)
            return m_trechos[0].inicio == kInvalido;
        return m_tipo != Tipo::Variante && estado(0) == Invalido;
    }
    if (v.metaType() != m_meta)
        return false;
    if (v.isNull()) {
        if (m_tipo == Tipo::Texto)
            return m_trechos[0].inicio == kNulo;
        return m_tipo != Tipo::Variante && estado(0) == Nulo;
    }
    if (m_tipo == Tipo::Indefinida || m_tipo == Tipo::Variante || tipoDe(v) != m_tipo || semValor(0))
        return false;
    switch (m_tipo) {
    case Tipo::Texto: {
        const std::string_view primeiro = utf8(0);
        const QString &t = *static_cast<const QString *>(v.constData());
        // UTF-8 never needs fewer bytes than UTF-16 needs units ("ção" has 3 units and 5 bytes),
        // so a longer text cannot match and the conversion is skipped.
        if (t.size() > static_cast<qsizetype>(primeiro.size()))
            return false;
        const QByteArray u = t.toUtf8();
        return std::string_view(u.constData(), static_cast<size_t>(u.size())) == primeiro;
    }
    case Tipo::Numero: {
        const double d = *static_cast<const double *>(v.constData());
        // Comparing bits keeps 0.0 and -0.0 apart, and lets identical NaNs count as repeats.
        return std::memcmp(&d, &m_numeros[0], sizeof d) == 0;
    }
    case Tipo::Inteiro:
    case Tipo::Logico:
        return v.toLongLong() == m_inteiros[0];
    case Tipo::Data:
        return static_cast<const QDate *>(v.constData())->toJulianDay() == m_inteiros[0];
    case Tipo::DataHora: {
        const QDateTime *d = static_cast<const QDateTime *>(v.constData());
        return d->date().toJulianDay() * kMsDia + d->time().msecsSinceStartOfDay() == m_inteiros[0];
    }
    default:
        return false;
    }
}

void ColunaTipada::materializa()
{
    if (!m_uniforme)
        return;
    m_uniforme = false;
    // m_tamanho still excludes the row being added. Vectors not in use are empty and stay so; an
    // empty m_estados already means that all rows hold values.
    const auto n = static_cast<size_t>(m_tamanho);
    if (m_trechos.size() == 1)
        m_trechos.assign(n, m_trechos[0]);
    if (m_inteiros.size() == 1)
        m_inteiros.assign(n, m_inteiros[0]);
    if (m_numeros.size() == 1)
        m_numeros.assign(n, m_numeros[0]);
    if (m_variantes.size() == 1)
        m_variantes.assign(n, m_variantes[0]);
    if (m_estados.size() == 1)
        m_estados.assign(n, m_estados[0]);
}

QVariant ColunaTipada::nuloDoTipo() const
{
    return m_meta.isValid() ? QVariant(m_meta) : QVariant();
}

// Rebuilds every row through valor() before limpa() drops the typed storage it reads from. The
// metatype and row count are restored afterwards, so acrescenta() can go on with the row index it
// already took.
void ColunaTipada::viraVariante()
{
    materializa();
    std::vector<QVariant> todos;
    todos.reserve(static_cast<size_t>(m_tamanho) + 1);
    for (int i = 0; i < m_tamanho; ++i)
        todos.push_back(valor(i));
    const int n = m_tamanho;
    const QMetaType meta = m_meta;
    limpa();
    m_meta = meta;
    m_tipo = Tipo::Variante;
    m_variantes = std::move(todos);
    m_tamanho = n;
    m_uniforme = false;
}

void ColunaTipada::acrescentaTexto(const QString &texto)
{
    const QByteArray u = texto.toUtf8();
    const auto n = static_cast<std::uint32_t>(u.size());
    // An empty text takes no block space; its zero length makes utf8() return before it looks at a
    // block.
    if (n == 0) {
        m_trechos.push_back({0, 0});
        return;
    }
    const std::string_view procura(u.constData(), n);
    if (m_procuraRepetidos) {
        if (const auto it = m_repetidos.find(procura); it != m_repetidos.end()) {
            m_trechos.push_back(it->second);
            return;
        }
    }
    // A text never spans two blocks, because utf8() hands out one contiguous view.
    if (m_blocos.empty() || m_usado + n > kBloco) {
        m_blocos.push_back(std::make_unique<char[]>(std::max(n, kBloco)));
        m_usado = 0;
    }
    char *destino = m_blocos.back().get() + m_usado;
    std::memcpy(destino, u.constData(), n);
    // The position packs block and offset into one number. If kBloco were 1000, byte 40 of the
    // third block would give 2 * 1000 + 40 = 2040, and utf8() gets back 2040 / 1000 = 2 and 2040 %
    // 1000 = 40. An oversized text starts at offset 0 of its own block, so this holds for it too.
    const Trecho t{static_cast<std::uint32_t>((m_blocos.size() - 1) * kBloco + m_usado), n};
    // A text longer than a block fills its own.
    m_usado = n > kBloco ? kBloco : m_usado + n;
    m_trechos.push_back(t);
    if (m_procuraRepetidos) {
        // The key must view the stored copy, not the local QByteArray. Block memory stays put when
        // m_blocos grows, so the view remains valid.
        m_repetidos.emplace(std::string_view(destino, n), t);
        // Once the sample is reached, the search is given up if more than half the rows are
        // distinct: 600 texts in 1000 rows give 1200 > 1000.
        if (m_trechos.size() >= static_cast<size_t>(kAmostraRepetidos) &&
            m_repetidos.size() * 2 > m_trechos.size())
            fechaCarga();
    }
}

void ColunaTipada::acrescenta(const QVariant &v)
{
    if (m_uniforme && m_tamanho > 0) {
        if (igualAoPrimeiro(v)) {
            ++m_tamanho;
            return;
        }
        materializa();
    }
    const int i = m_tamanho;
    const bool invalido = !v.isValid();
    const bool nulo = !invalido && v.isNull();
    if (!invalido) {
        // A typed null fixes the metatype as well, while an invalid variant leaves it open. A
        // different metatype later turns the column into variants, even if it has held only nulls
        // so far.
        if (!m_meta.isValid())
            m_meta = v.metaType();
        else if (v.metaType() != m_meta && m_tipo != Tipo::Variante)
            viraVariante();
    }
    // Catches values whose metatype matches but whose storage does not, such as a UTC QDateTime
    // after local ones.
    if (!invalido && !nulo && m_tipo != Tipo::Indefinida && m_tipo != Tipo::Variante && tipoDe(v) != m_tipo)
        viraVariante();
    if (m_tipo == Tipo::Indefinida && !invalido && !nulo) {
        m_tipo = tipoDe(v);
        // The rows before the first value hold placeholders.
        switch (m_tipo) {
        case Tipo::Texto:
            m_trechos.assign(static_cast<size_t>(i), Trecho{kNulo, 0});
            for (int r = 0; r < i; ++r)
                if (estado(r) == Invalido)
                    m_trechos[static_cast<size_t>(r)].inicio = kInvalido;
            // Text rows carry the null and invalid marks in their Trecho, so the separate states
            // are dropped after being copied over.
            m_estados.clear();
            break;
        case Tipo::Numero:
            m_numeros.assign(static_cast<size_t>(i), 0.0);
            break;
        case Tipo::Variante:
            for (int r = 0; r < i; ++r)
                m_variantes.push_back(estado(r) == Invalido ? QVariant() : nuloDoTipo());
            m_estados.clear();
            break;
        default:
            m_inteiros.assign(static_cast<size_t>(i), 0);
            break;
        }
    }
    ++m_tamanho;
    const bool vazio = invalido || nulo;
    switch (m_tipo) {
    case Tipo::Indefinida:
        marca(i, invalido ? Invalido : Nulo);
        return;
    case Tipo::Variante:
        m_variantes.push_back(v);
        return;
    case Tipo::Texto:
        if (vazio)
            m_trechos.push_back({invalido ? kInvalido : kNulo, 0});
        else
            acrescentaTexto(*static_cast<const QString *>(v.constData()));
        return;
    case Tipo::Numero:
        m_numeros.push_back(vazio ? 0.0 : *static_cast<const double *>(v.constData()));
        break;
    case Tipo::Inteiro:
    case Tipo::Logico:
        m_inteiros.push_back(vazio ? 0 : v.toLongLong());
        break;
    case Tipo::Data:
        m_inteiros.push_back(vazio ? 0 : static_cast<const QDate *>(v.constData())->toJulianDay());
        break;
    case Tipo::DataHora: {
        const QDateTime *d = vazio ? nullptr : static_cast<const QDateTime *>(v.constData());
        m_inteiros.push_back(d ? d->date().toJulianDay() * kMsDia + d->time().msecsSinceStartOfDay() : 0);
        break;
    }
    }
    // Only the number, integer, boolean and date types get here; their placeholder 0 is told from
    // a real 0 by this state alone.
    marca(i, invalido ? Invalido : nulo ? Nulo : Valor);
}

bool ColunaTipada::semValor(int i) const
{
    switch (m_tipo) {
    case Tipo::Variante: {
        const QVariant &v = m_variantes[k(i)];
        return !v.isValid() || v.isNull();
    }
    case Tipo::Texto:
        // Relies on both marks lying above every real text position, with kInvalido the lower of
        // the two.
        return m_trechos[k(i)].inicio >= kInvalido;
    default:
        return estado(i) != Valor;
    }
}

std::string_view ColunaTipada::utf8(int i) const
{
    if (m_tipo != Tipo::Texto)
        return {};
    const Trecho t = m_trechos[k(i)];
    if (t.inicio >= kInvalido || t.tamanho == 0)
        return {};
    return {m_blocos[t.inicio / kBloco].get() + t.inicio % kBloco, t.tamanho};
}

QVariant ColunaTipada::valor(int i) const
{
    switch (m_tipo) {
    case Tipo::Variante:
        return m_variantes[k(i)];
    case Tipo::Texto: {
        const Trecho t = m_trechos[k(i)];
        if (t.inicio == kInvalido)
            return {};
        if (t.inicio == kNulo)
            return nuloDoTipo();
        const std::string_view u = utf8(i);
        return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
    }
    default:
        break;
    }
    switch (estado(i)) {
    case Invalido:
        return {};
    case Nulo:
        return nuloDoTipo();
    case Valor:
        break;
    }
    const size_t p = k(i);
    switch (m_tipo) {
    case Tipo::Numero:
        return m_numeros[p];
    case Tipo::Inteiro: {
        // Writes into a variant of the original metatype so an int or short does not come back as
        // a qlonglong; the branch must match the size of that storage.
        QVariant r(m_meta);
        const qint64 n = m_inteiros[p];
        if (m_meta.id() == QMetaType::Int)
            *static_cast<int *>(r.data()) = static_cast<int>(n);
        else if (m_meta.id() == QMetaType::Short)
            *static_cast<short *>(r.data()) = static_cast<short>(n);
        else
            *static_cast<qlonglong *>(r.data()) = n;
        return r;
    }
    case Tipo::Logico:
        return m_inteiros[p] != 0;
    case Tipo::Data:
        return QDate::fromJulianDay(m_inteiros[p]);
    case Tipo::DataHora: {
        const qint64 n = m_inteiros[p];
        // Rounds down for negative totals as well, so the time of day stays between 0 and
        // 86399999. For n = -1 the day is -((1 + 86399999) / 86400000) = -1 and the remainder is
        // 86399999, the last millisecond of that day.
        const qint64 dia = n >= 0 ? n / kMsDia : -((-n + kMsDia - 1) / kMsDia);
        return QDateTime(QDate::fromJulianDay(dia), QTime::fromMSecsSinceStartOfDay(int(n - dia * kMsDia)));
    }
    default:
        return {};
    }
}

QString ColunaTipada::texto(int i) const
{
    if (m_tipo == Tipo::Texto) {
        const std::string_view u = utf8(i);
        return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
    }
    if (semValor(i))
        return {};
    return valor(i).toString();
}

double ColunaTipada::numero(int i) const
{
    // Without this test the general branch could not be told apart from a real value; both null
    // and invalid rows yield 0.
    if (semValor(i))
        return 0;
    switch (m_tipo) {
    case Tipo::Numero:
        return m_numeros[k(i)];
    case Tipo::Inteiro:
    case Tipo::Logico:
        return static_cast<double>(m_inteiros[k(i)]);
    default:
        return valor(i).toDouble();
    }
}

qint64 ColunaTipada::inteiro(int i) const
{
    if (semValor(i))
        return 0;
    switch (m_tipo) {
    case Tipo::Inteiro:
    case Tipo::Logico:
        return m_inteiros[k(i)];
    default:
        return valor(i).toLongLong();
    }
}

int ColunaTipada::compara(int a, int b) const
{
    // Row states are not consulted: in typed columns a row without a value compares as its
    // placeholder, 0 or empty text, and so ties with a real 0 or "".
    const size_t ka = k(a), kb = k(b);
    switch (m_tipo) {
    case Tipo::Numero:
        return m_numeros[ka] < m_numeros[kb] ? -1 : m_numeros[kb] < m_numeros[ka] ? 1 : 0;
    case Tipo::Inteiro:
    case Tipo::Logico:
    case Tipo::Data:
    case Tipo::DataHora:
        return m_inteiros[ka] < m_inteiros[kb] ? -1 : m_inteiros[kb] < m_inteiros[ka] ? 1 : 0;
    case Tipo::Texto:
        // Orders by UTF-8 bytes, which is code point order and not a language's alphabet: "Z"
        // comes before "a", and "É" after "z". Only the sign of the result has meaning.
        return utf8(a).compare(utf8(b));
    default: {
        const QPartialOrdering o = QVariant::compare(valor(a), valor(b));
        return o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
    }
    }
}

size_t ColunaTipada::bytes() const
{
    size_t b = m_trechos.capacity() * sizeof(Trecho) + m_inteiros.capacity() * sizeof(qint64) +
               m_numeros.capacity() * sizeof(double) + m_variantes.capacity() * sizeof(QVariant) +
               m_estados.capacity();
    // An estimate: a block made for one oversized text also counts as kBloco, and neither the
    // repeat map nor memory held inside the variants is included.
    b += m_blocos.size() * kBloco;
    return b;
}
