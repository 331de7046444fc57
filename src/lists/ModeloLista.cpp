#include "lists/ModeloLista.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"

#include <QCollator>
#include <QDateTime>
#include <QFont>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// The text inside a value without copying it; nullptr for other types.
const QString *textoDe(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
}

char16_t inicial(const QString &texto)
{
    return texto.isEmpty() ? u'\0' : texto.at(0).toCaseFolded().unicode();
}

bool semValor(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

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

ModeloLista::ModeloLista(QList<ColunaLista> colunas, QObject *parent)
    : QAbstractTableModel(parent)
    , m_colunas(std::move(colunas))
    , m_corImpar(corWindows(14606046))
    , m_corPar(Globais::instancia().xCorCampo)
{
}

QVariant *ModeloLista::guardada(int linha) const
{
    return m_blocos[static_cast<size_t>(linha / kLinhasBloco)].get() +
           static_cast<ptrdiff_t>(linha % kLinhasBloco) * m_campos.quantidade();
}

void ModeloLista::carrega(const QString &conexao, const ConsultaLista &consulta)
{
    beginResetModel();
    m_blocos.clear();
    m_guardadas = 0;
    m_ordem.clear();
    m_colunaIniciais = -1;
    m_iniciais.clear();
    try {
        // A list only reads: it runs in the connection's read-only
        // transaction unless a flow is active.
        Banco::Consulta q(conexao);
        q.sql({consulta.texto()});
        for (const auto &p : consulta.parametros)
            q.param(p.first, p.second);
        q.abre();
        const QStringList nomes = q.nomesColunas();
        const int lidos = int(nomes.size());
        m_campos = CamposLista(nomes, camposCalculados());
        QList<int> campoDaColuna;
        for (const ColunaLista &c : m_colunas)
            campoDaColuna.append(m_campos.indice(c.campo));
        m_campoDaColuna = campoDaColuna;
        preparaCampos(m_campos);
        const bool notaIniciais = m_colunaProcura >= 0 && m_colunaProcura < m_campoDaColuna.size();
        const int campoProcura = notaIniciais ? m_campoDaColuna.at(m_colunaProcura) : -1;
        const FormatoColuna formatoProcura =
            notaIniciais ? m_colunas.at(m_colunaProcura).formato : FormatoColuna::Texto;
        const size_t n = static_cast<size_t>(m_campos.quantidade());
        for (; !q.eof(); q.proximo()) {
            if (m_guardadas % kLinhasBloco == 0)
                m_blocos.push_back(std::make_unique<QVariant[]>(kLinhasBloco * n));
            QVariant *linha = guardada(m_guardadas++);
            for (int i = 0; i < lidos; ++i)
                linha[i] = q.valor(i);
            calcula(linha);
            if (notaIniciais)
                m_iniciais.push_back(inicial(textoCelula(linha[campoProcura], formatoProcura)));
        }
        if (notaIniciais)
            m_colunaIniciais = m_colunaProcura;
        m_ordem.resize(static_cast<size_t>(m_guardadas));
        std::iota(m_ordem.begin(), m_ordem.end(), 0);
    } catch (...) {
        m_blocos.clear();
        m_guardadas = 0;
        m_ordem.clear();
        m_iniciais.clear();
        m_colunaIniciais = -1;
        endResetModel();
        throw;
    }
    endResetModel();
}

void ModeloLista::limpa()
{
    if (m_ordem.empty() && m_blocos.empty())
        return;
    beginResetModel();
    m_blocos.clear();
    m_blocos.shrink_to_fit();
    m_guardadas = 0;
    std::vector<int>().swap(m_ordem);
    m_colunaIniciais = -1;
    std::vector<char16_t>().swap(m_iniciais);
    endResetModel();
}

const QVariant *ModeloLista::linhaBruta(int linha) const
{
    return guardada(m_ordem.at(static_cast<size_t>(linha)));
}

const QVariant &ModeloLista::valor(int linha, int campo) const
{
    return linhaBruta(linha)[campo];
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
    if (coluna < 0 || coluna >= m_colunas.size())
        return {};
    return formata(valorDaColuna(linha, coluna), m_colunas.at(coluna).formato);
}

QString ModeloLista::textoCelula(const QVariant &valor, FormatoColuna formato) const
{
    const QString *s = textoDe(valor);
    return s ? *s : formata(valor, formato);
}

int ModeloLista::localiza(int coluna, const QString &inicio) const
{
    if (coluna < 0 || coluna >= m_campoDaColuna.size() || vazio())
        return -1;
    if (inicio.isEmpty())
        return 0;
    const int campo = m_campoDaColuna.at(coluna);
    const FormatoColuna formato = m_colunas.at(coluna).formato;
    const int n = rowCount();
    if (m_colunaIniciais != coluna) {
        m_iniciais.resize(static_cast<size_t>(m_guardadas));
        for (int g = 0; g < m_guardadas; ++g)
            m_iniciais[static_cast<size_t>(g)] = inicial(textoCelula(guardada(g)[campo], formato));
        m_colunaIniciais = coluna;
    }
    const char16_t primeira = inicial(inicio);
    for (int i = 0; i < n; ++i)
        if (m_iniciais[static_cast<size_t>(m_ordem[static_cast<size_t>(i)])] == primeira &&
            textoCelula(valor(i, campo), formato).startsWith(inicio, Qt::CaseInsensitive))
            return i;
    return -1;
}

void ModeloLista::ordena(int coluna, bool descendente)
{
    if (coluna < 0 || coluna >= m_campoDaColuna.size() || m_ordem.size() < 2)
        return;
    const int campo = m_campoDaColuna.at(coluna);
    const auto de = [&](int g) -> const QVariant & { return guardada(g)[campo]; };
    // Sort keys once per row: comparing through the collator would cost an
    // ICU call per comparison.
    QCollator colador(brasil());
    std::vector<std::optional<QCollatorSortKey>> chaves(static_cast<size_t>(m_guardadas));
    for (int g : m_ordem)
        if (const QString *s = textoDe(de(g)))
            chaves[static_cast<size_t>(g)] = colador.sortKey(*s);
    const auto menor = [&](int a, int b) {
        const QVariant &va = de(a), &vb = de(b);
        if (semValor(va) || semValor(vb))
            return semValor(va) && !semValor(vb);
        const auto &ka = chaves[static_cast<size_t>(a)], &kb = chaves[static_cast<size_t>(b)];
        if (ka && kb)
            return ka->compare(*kb) < 0;
        return QPartialOrdering::Less == QVariant::compare(va, vb);
    };
    emit layoutAboutToBeChanged();
    const QModelIndexList antes = persistentIndexList();
    std::vector<int> guardadaAntes;
    for (const QModelIndex &i : antes)
        guardadaAntes.push_back(m_ordem[static_cast<size_t>(i.row())]);
    if (descendente)
        std::stable_sort(m_ordem.begin(), m_ordem.end(), [&](int a, int b) { return menor(b, a); });
    else
        std::stable_sort(m_ordem.begin(), m_ordem.end(), menor);
    // Selections and the current row follow their rows.
    std::vector<int> posicao(chaves.size());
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
