/*
 * Table model that reads rows from a source, stores them by column and shows them through an index
 * of positions. comecaCarga resolves the field names and empties the model, leLinhas stores rows
 * and announces them, and fimDaCarga releases the source and applies a sort asked for meanwhile. A
 * load runs either to its end in one call or in slices from the event loop, where the load number
 * m_carga tells a queued slice whether it is still wanted. Stored rows never move: m_ordem maps
 * each shown row to its stored position, and sorting rearranges only that map.
 */
#include "lists/ModeloLista.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"

#include <QCollator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Case-folded first UTF-16 unit, so "Ana" and "ana" both give 'a'; an empty text gives zero.
// localiza compares these before looking at whole texts.
char16_t inicial(const QString &texto)
{
    return texto.isEmpty() ? u'\0' : texto.at(0).toCaseFolded().unicode();
}

bool semValor(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// Read fields come first and calculated ones after them, so a read field's index is also its place
// in the source's row. Upper case here and in indice makes the look-up ignore case; of two equal
// names the first is found.
CamposLista::CamposLista(const QStringList &lidos, const QStringList &calculados)
{
    for (const QString &c : lidos)
        m_nomes.append(c.toUpper());
    for (const QString &c : calculados)
        m_nomes.append(c.toUpper());
}

int CamposLista::indice(const QString &nome) const
{
    const qsizetype i = m_nomes.indexOf(nome.toUpper());
    if (i < 0)
        throw ErroSistema(QStringLiteral("Campo %1 ausente na consulta da lista.").arg(nome));
    return static_cast<int>(i);
}

int CamposLista::indice(const char *nome) const
{
    return indice(QString::fromLatin1(nome));
}

FonteConsulta::FonteConsulta(const QString &conexao, const ConsultaLista &consulta)
    : m_consulta(std::make_unique<Banco::Consulta>(conexao))
{
    // A list only reads: it runs in the connection's read-only transaction
    // unless a flow is active.
    m_consulta->sql({consulta.texto()});
    for (const auto &p : consulta.parametros)
        m_consulta->param(p.first, p.second);
    m_consulta->abre();
    m_nomes = m_consulta->nomesColunas();
}

FonteConsulta::~FonteConsulta() = default;

// Fills only the first m_nomes.size() places, which the caller must provide; the places after them
// belong to the calculated fields. The cursor already stands on the row to deliver, so it advances
// after the values are copied.
bool FonteConsulta::proxima(QVariant *linha)
{
    if (m_consulta->eof())
        return false;
    for (int i = 0; i < m_nomes.size(); ++i)
        linha[i] = m_consulta->valor(i);
    m_consulta->proximo();
    return true;
}

ModeloLista::ModeloLista(QList<ColunaLista> colunas, QObject *parent)
    : QAbstractTableModel(parent)
    , m_colunas(std::move(colunas))
    , m_corImpar(corWindows(14606046))
    , m_corPar(Globais::instancia().xCorCampo)
{
}

ModeloLista::~ModeloLista() = default;

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity. The
// shown rows vanish here, so callers wrap this in beginResetModel and endResetModel.
void ModeloLista::esvazia()
{
    m_fonte.reset();
    std::vector<ColunaTipada>().swap(m_dados);
    m_guardadas = 0;
    std::vector<int>().swap(m_ordem);
    m_ordemPendente.reset();
    m_colunaIniciais = -1;
    std::vector<char16_t>().swap(m_iniciais);
}

void ModeloLista::comecaCarga(std::unique_ptr<FonteLista> fonte)
{
    // A slice still queued for the previous load sees another number and does nothing.
    ++m_carga;
    beginResetModel();
    esvazia();
    // A missing field or a failing preparaCampos must still close the reset begun above; the model
    // is then left empty.
    try {
        const QStringList nomes = fonte->nomes();
        m_lidos = int(nomes.size());
        m_campos = CamposLista(nomes, camposCalculados());
        // Built aside, so a missing field throws before m_campoDaColuna is touched.
        QList<int> campoDaColuna;
        for (const ColunaLista &c : m_colunas)
            campoDaColuna.append(m_campos.indice(c.campo));
        m_campoDaColuna = campoDaColuna;
        // One flag per field: 1 stores its values, 0 drops them. With m_soCamposDaGrade, fields
        // start dropped and those needed for showing, sorting, calculating or named in
        // m_outrosGuardados are switched on below.
        m_guardado.assign(static_cast<size_t>(m_campos.quantidade()), m_soCamposDaGrade ? 0 : 1);
        if (m_soCamposDaGrade) {
            const auto guarda = [this](int campo) { m_guardado[static_cast<size_t>(campo)] = 1; };
            for (qsizetype c = 0; c < m_colunas.size(); ++c) {
                guarda(campoDaColuna.at(c));
                if (m_colunas.at(c).campoOrdem)
                    guarda(m_campos.indice(m_colunas.at(c).campoOrdem));
            }
            for (int c = int(nomes.size()); c < m_campos.quantidade(); ++c)
                guarda(c);
            for (const QString &outro : m_outrosGuardados)
                guarda(m_campos.indice(outro));
        }
        // Runs once the field indexes are known and before the first row of this load is read.
        preparaCampos(m_campos);
    } catch (...) {
        esvazia();
        endResetModel();
        throw;
    }
    m_dados.resize(static_cast<size_t>(m_campos.quantidade()));
    m_linhaCarga.assign(static_cast<size_t>(m_campos.quantidade()), QVariant());
    // With a search column chosen, its initials are collected as rows arrive; otherwise localiza
    // builds them when first needed.
    if (m_colunaProcura >= 0 && m_colunaProcura < m_campoDaColuna.size())
        m_colunaIniciais = m_colunaProcura;
    m_fonte = std::move(fonte);
    endResetModel();
}

// Reads up to n rows and returns false once the source has ended. While it runs, m_guardadas is
// ahead of m_ordem; mostraNovas brings them level at the end, also when an exception leaves the
// loop, so each batch reaches the views as one insertion.
bool ModeloLista::leLinhas(int n)
{
    const int antes = m_guardadas;
    const int campoIniciais = m_colunaIniciais >= 0 ? m_campoDaColuna.at(m_colunaIniciais) : -1;
    const FormatoColuna formatoIniciais =
        m_colunaIniciais >= 0 ? m_colunas.at(m_colunaIniciais).formato : FormatoColuna::Texto;
    const size_t nCampos = m_linhaCarga.size();
    bool acabou = false;
    try {
        for (int k = 0; k < n; ++k) {
            QVariant *linha = m_linhaCarga.data();
            // The row buffer is reused, so a calculated field that calcula leaves unset would
            // otherwise show the previous row's value.
            for (size_t c = static_cast<size_t>(m_lidos); c < nCampos; ++c)
                linha[c] = QVariant();
            if (!m_fonte->proxima(linha)) {
                acabou = true;
                break;
            }
            // Sees the values of all read fields, including those that are not stored afterwards.
            calcula(linha);
            // A dropped field stays one invalid value repeated: no memory per row.
            for (size_t c = 0; c < nCampos; ++c)
                m_dados[c].acrescenta(m_guardado[c] ? linha[c] : QVariant());
            // Reads the cell back from storage, so it has to follow the loop above; m_guardadas is
            // still the index of the row just stored.
            if (campoIniciais >= 0)
                m_iniciais.push_back(inicial(textoCelula(m_guardadas, campoIniciais, formatoIniciais)));
            ++m_guardadas;
        }
    } catch (...) {
        // A row is stored only once read whole: what came before it shows.
        mostraNovas(antes);
        throw;
    }
    mostraNovas(antes);
    return !acabou;
}

void ModeloLista::mostraNovas(int antes)
{
    // An empty batch must not reach beginInsertRows, whose last row would come before the first.
    if (m_guardadas == antes)
        return;
    // With 200 rows shown and 328 stored, rows 200 to 327 are announced. They join at the end in
    // reading order, since ordena holds back sorts during a load.
    beginInsertRows({}, antes, m_guardadas - 1);
    for (int g = antes; g < m_guardadas; ++g)
        m_ordem.push_back(g);
    endInsertRows();
}

void ModeloLista::fimDaCarga()
{
    m_fonte.reset();
    for (ColunaTipada &c : m_dados)
        c.fechaCarga();
    // Works on a copy, as the member is cleared before the sort. The sort precedes the signal, so
    // listeners find the rows in their final order.
    if (const auto pendente = m_ordemPendente) {
        m_ordemPendente.reset();
        aplicaOrdem(pendente->first, pendente->second);
    }
    emit cargaTerminada(rowCount());
}

void ModeloLista::carrega(const QString &conexao, const ConsultaLista &consulta)
{
    // The statement is opened before comecaCarga is entered, so if it fails the rows shown until
    // now stay.
    comecaCarga(std::make_unique<FonteConsulta>(conexao, consulta));
    terminaCarga();
}

void ModeloLista::abre(const QString &conexao, const ConsultaLista &consulta)
{
    // A new search stops the one running, also when its own statement fails
    // to run: the old load must not be left waiting for slices that never come.
    cancelaCarga();
    // Inside a flow the cursor belongs to the flow's transaction, which may
    // end before a later slice: every row is read now.
    if (Banco::transacaoAtiva(conexao)) {
        carrega(conexao, consulta);
        return;
    }
    abre(std::make_unique<FonteConsulta>(conexao, consulta));
}

void ModeloLista::abre(std::unique_ptr<FonteLista> fonte)
{
    comecaCarga(std::move(fonte));
    bool resta = false;
    try {
        // The first rows are read before returning, so the window has something to show at once.
        // An error here empties the model, whereas one in a later slice keeps the rows already
        // read.
        resta = leLinhas(kPrimeirasLinhas);
    } catch (...) {
        beginResetModel();
        esvazia();
        endResetModel();
        throw;
    }
    segueCarga(resta);
}

void ModeloLista::leFatia()
{
    if (!m_fonte)
        return;
    // Slices short enough for the window to stay responsive.
    QElapsedTimer relogio;
    relogio.start();
    bool resta = true;
    const int ate = m_guardadas + kLinhasFatia;
    try {
        // The clock is looked at between batches of up to 128 rows, so a slice can pass 30 ms by
        // the length of one batch. The min keeps the last batch within kLinhasFatia.
        while (resta && m_guardadas < ate && relogio.elapsed() < 30)
            resta = leLinhas(std::min(128, ate - m_guardadas));
    } catch (const ErroSistema &e) {
        // cancelaCarga keeps the rows read so far and emits cargaInterrompida, so listeners hear
        // that before cargaFalhou.
        cancelaCarga();
        emit cargaFalhou(e.mensagem());
        return;
    }
    segueCarga(resta);
}

// After a slice: ends the load, or shows the rows read and reads on from
// the event loop.
void ModeloLista::segueCarga(bool resta)
{
    if (!resta) {
        fimDaCarga();
        return;
    }
    emit linhasCarregadas(rowCount());
    // Having this as context drops the call if the model is destroyed first; the captured number
    // drops it if the load was cancelled, cleared or replaced.
    QTimer::singleShot(0, this, [this, carga = m_carga] {
        if (carga == m_carga)
            leFatia();
    });
}

// Reads the rest without returning to the event loop. A slice still queued finds no source
// afterwards and returns. On an error the rows read stay and the exception goes on to the caller.
void ModeloLista::terminaCarga()
{
    if (!m_fonte)
        return;
    try {
        while (leLinhas(kLinhasFatia)) {
        }
    } catch (...) {
        cancelaCarga();
        throw;
    }
    fimDaCarga();
}

// Stops a running load but keeps its rows, in reading order: a sort still waiting is forgotten.
// Without a running load nothing happens and no signal is sent.
void ModeloLista::cancelaCarga()
{
    if (!m_fonte)
        return;
    ++m_carga;
    m_fonte.reset();
    m_ordemPendente.reset();
    for (ColunaTipada &c : m_dados)
        c.fechaCarga();
    emit cargaInterrompida(rowCount());
}

void ModeloLista::limpa()
{
    // Counted even when there is nothing to clear, which disowns a slice still in the queue.
    ++m_carga;
    if (m_ordem.empty() && m_dados.empty() && !m_fonte)
        return;
    beginResetModel();
    esvazia();
    endResetModel();
}

size_t ModeloLista::bytesGuardados() const
{
    // Capacity, not size, because that is the memory really held.
    size_t b = m_ordem.capacity() * sizeof(int) + m_iniciais.capacity() * sizeof(char16_t);
    for (const ColunaTipada &c : m_dados)
        b += c.bytes();
    return b;
}

// linha is a row as shown, campo an index into the fields and not a grid column. Out-of-range
// arguments and dropped fields give an invalid QVariant.
QVariant ModeloLista::valor(int linha, int campo) const
{
    if (linha < 0 || linha >= rowCount() || campo < 0 || campo >= static_cast<int>(m_dados.size()))
        return {};
    return m_dados[static_cast<size_t>(campo)].valor(guardadaDe(linha));
}

QVariant ModeloLista::valorDaColuna(int linha, int coluna) const
{
    if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= m_campoDaColuna.size())
        return {};
    return valor(linha, m_campoDaColuna.at(coluna));
}

QString ModeloLista::formata(const QVariant &valor, FormatoColuna formato)
{
    if (semValor(valor))
        return {};
    switch (formato) {
    case FormatoColuna::Texto:
        return valor.toString();
    case FormatoColuna::Numero:
        return brasil().toString(valor.toDouble(), 'g', 12);
    case FormatoColuna::Moeda:
        // Always two decimals with Brazilian separators: 1234.5 gives "1.234,50".
        return brasil().toString(valor.toDouble(), 'f', 2);
    case FormatoColuna::Data:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FormatoColuna::DataHora:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    return {};
}

QString ModeloLista::texto(int linha, int coluna) const
{
    if (coluna < 0 || coluna >= m_colunas.size() || linha < 0 || linha >= rowCount())
        return {};
    return textoCelula(guardadaDe(linha), m_campoDaColuna.at(coluna), m_colunas.at(coluna).formato);
}

// Takes a stored position, not a shown row, so leLinhas can use it before the row is in m_ordem. A
// text column comes back as it is, whatever the format; numbers are formatted without building a
// QVariant.
QString ModeloLista::textoCelula(int guardada, int campo, FormatoColuna formato) const
{
    const ColunaTipada &c = m_dados[static_cast<size_t>(campo)];
    if (c.tipo() == ColunaTipada::Tipo::Texto)
        return c.texto(guardada);
    if (c.semValor(guardada))
        return {};
    switch (formato) {
    case FormatoColuna::Numero:
        return brasil().toString(c.numero(guardada), 'g', 12);
    case FormatoColuna::Moeda:
        return brasil().toString(c.numero(guardada), 'f', 2);
    default:
        return formata(c.valor(guardada), formato);
    }
}

// Gives the first shown row, in the present order, whose cell text starts with inicio regardless
// of case, or -1. An empty inicio gives row 0 if there are rows.
int ModeloLista::localiza(int coluna, const QString &inicio) const
{
    if (coluna < 0 || coluna >= m_campoDaColuna.size() || vazio())
        return -1;
    if (inicio.isEmpty())
        return 0;
    const int campo = m_campoDaColuna.at(coluna);
    const FormatoColuna formato = m_colunas.at(coluna).formato;
    const ColunaTipada &dados = m_dados[static_cast<size_t>(campo)];
    const int n = rowCount();
    // The initials are kept by stored position, so sorting does not spoil them; only another
    // column or a different row count calls for a rebuild.
    if (m_colunaIniciais != coluna || m_iniciais.size() != static_cast<size_t>(m_guardadas)) {
        m_iniciais.resize(static_cast<size_t>(m_guardadas));
        for (int g = 0; g < m_guardadas; ++g)
            m_iniciais[static_cast<size_t>(g)] = inicial(textoCelula(g, campo, formato));
        m_colunaIniciais = coluna;
    }
    const char16_t primeira = inicial(inicio);
    const bool texto = dados.tipo() == ColunaTipada::Tipo::Texto;
    // A UTF-8 character takes at most 4 bytes: the start of a text is enough.
    const size_t bytesInicio = static_cast<size_t>(inicio.size()) * 4;
    for (int i = 0; i < n; ++i) {
        const int g = m_ordem[static_cast<size_t>(i)];
        if (m_iniciais[static_cast<size_t>(g)] != primeira)
            continue;
        if (texto) {
            const std::string_view u = dados.utf8(g);
            // For "São", at most 12 bytes are decoded. A character cut at that limit lies beyond
            // the three compared, so it cannot alter the result.
            if (QString::fromUtf8(u.data(), static_cast<qsizetype>(std::min(u.size(), bytesInicio)))
                    .startsWith(inicio, Qt::CaseInsensitive))
                return i;
        } else if (textoCelula(g, campo, formato).startsWith(inicio, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

void ModeloLista::ordena(int coluna, bool descendente)
{
    if (coluna < 0 || coluna >= m_campoDaColuna.size())
        return;
    if (carregando()) {
        // Only the latest request is kept: a second title click during the load replaces the
        // first.
        m_ordemPendente = std::pair{coluna, descendente};
        emit ordemAdiada(coluna);
        return;
    }
    aplicaOrdem(coluna, descendente);
}

void ModeloLista::aplicaOrdem(int coluna, bool descendente)
{
    if (m_ordem.size() < 2)
        return;
    const char *campoOrdem = m_colunas.at(coluna).campoOrdem;
    // A column may sort by another field than the one it shows. comecaCarga stores that field too,
    // so its values are at hand here.
    const int campo = campoOrdem ? m_campos.indice(campoOrdem) : m_campoDaColuna.at(coluna);
    const ColunaTipada &dados = m_dados[static_cast<size_t>(campo)];
    const bool texto = dados.tipo() == ColunaTipada::Tipo::Texto;
    // Sort keys once per row: comparing through the collator would cost an
    // ICU call per comparison.
    std::vector<QCollatorSortKey> chaves;
    if (texto) {
        QCollator colador(brasil());
        chaves.reserve(static_cast<size_t>(m_guardadas));
        // Every stored row gets a key, even one without a value, so that a key's index equals the
        // row's stored position.
        for (int g = 0; g < m_guardadas; ++g)
            chaves.push_back(colador.sortKey(dados.texto(g)));
    }
    const auto menor = [&](int a, int b) {
        // Cells without a value come before the others and tie among themselves; in descending
        // order they end up last.
        const bool sa = dados.semValor(a), sb = dados.semValor(b);
        if (sa || sb)
            return sa && !sb;
        if (texto)
            return chaves[static_cast<size_t>(a)].compare(chaves[static_cast<size_t>(b)]) < 0;
        return dados.compara(a, b) < 0;
    };
    emit layoutAboutToBeChanged();
    const QModelIndexList antes = persistentIndexList();
    // Each persistent index is noted by stored position now, because the row numbers lose their
    // meaning once m_ordem is sorted.
    std::vector<int> guardadaAntes;
    for (const QModelIndex &i : antes)
        guardadaAntes.push_back(m_ordem[static_cast<size_t>(i.row())]);
    // Swapping the arguments, instead of reversing the result, keeps equal rows in their previous
    // order. Sorting by name and then by city thus leaves the names ordered within each city, in
    // either direction.
    if (descendente)
        std::stable_sort(m_ordem.begin(), m_ordem.end(), [&](int a, int b) { return menor(b, a); });
    else
        std::stable_sort(m_ordem.begin(), m_ordem.end(), menor);
    // Selections and the current row follow their rows.
    std::vector<int> posicao(static_cast<size_t>(m_guardadas));
    // Inverts the map: m_ordem {2, 0, 1} gives posicao {1, 2, 0}, so stored row 2 is now shown
    // first.
    for (size_t i = 0; i < m_ordem.size(); ++i)
        posicao[static_cast<size_t>(m_ordem[i])] = static_cast<int>(i);
    QModelIndexList depois;
    for (qsizetype k = 0; k < antes.size(); ++k)
        depois.append(
            index(posicao[static_cast<size_t>(guardadaAntes[static_cast<size_t>(k)])], antes.at(k).column()));
    changePersistentIndexList(antes, depois);
    emit layoutChanged();
}

int ModeloLista::rowCount(const QModelIndex &parent) const
{
    // Counts announced rows, not stored ones, as views require between beginInsertRows and
    // endInsertRows. A table has no children, hence zero under a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(m_ordem.size());
}

int ModeloLista::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_colunas.size());
}

QVariant ModeloLista::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return texto(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = m_colunas.at(index.column()).alinhamento;
        // No alignment set gives an invalid QVariant, which leaves the choice to the view; an
        // invalid colour from corTexto does the same below.
        return a ? QVariant(static_cast<int>(a)) : QVariant();
    }
    case Qt::BackgroundRole:
        // Record numbers count from 1: odd ones on light grey.
        return index.row() % 2 == 0 ? m_corImpar : m_corPar;
    case Qt::ForegroundRole: {
        const QColor c = corTexto(index.row(), index.column());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ModeloLista::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get the base class's answer, which also guards the
    // column look-up below.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colunas.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColunaLista &c = m_colunas.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(c.titulo);
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::ForegroundRole:
        return c.corTitulo;
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}
