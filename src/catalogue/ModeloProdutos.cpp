#include "catalogue/ModeloProdutos.h"

#include "base/Erro.h"
#include "catalogue/CalculoProduto.h"
#include "common/Banco.h"
#include "common/Globais.h"

#include <QFont>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace FormatoProduto {

QString moeda(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

QString numero(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'g', 12);
}

} // namespace FormatoProduto

namespace {

struct Coluna {
    const char *campo;
    const char *titulo;
};

const Coluna kColunas[] = {
    {"COD_PRODUTO", "Código"},
    {"EMBALAGEM", "Emb."},
    {"UNIDADE", "Unid."},
    {"PRECO", "Preço B."},
    {"PRECOLIQUIDOGRID", "Preço L."},
    {"PROMOCAO", "Promoção"},
    {"DISPONIVELGRID", "Estoque"},
    {"PRECOCLIENTE", "% Preço"},
    {"CADASTRO", "Lançamento"},
    {"DESCRICAO", "Descrição"},
    {"MONTADORA", "Montadora"},
    {"DESCRICAO2", "Descricao2"},
    {"APLICACAO", "Aplicação"},
    {"DESCRICAOGRUPO", "Grupo"},
    {"COD_ORIGINAL", "Cod. Original"},
    {"COD_PRODUTO_FOR", "Cod. Produto For."},
    {"RAZAO_FOR", "Fornecedor"},
    {"PAGINA_CATALOGO", "Pág. Catálogo"},
};

} // namespace

ModeloProdutos::ModeloProdutos(bool comPrecoCliente, QObject *parent)
    : QAbstractTableModel(parent)
    , m_corPar(Globais::instancia().xCorCampo)
{
    for (const Coluna &c : kColunas) {
        const QString campo = QString::fromLatin1(c.campo);
        if (campo == QLatin1String("PRECOCLIENTE") && !comPrecoCliente)
            continue;
        m_campos.append(campo);
        QString titulo = QString::fromUtf8(c.titulo);
        if (!comPrecoCliente && campo == QLatin1String("UNIDADE"))
            titulo = QStringLiteral("Unid.:");
        if (!comPrecoCliente && campo == QLatin1String("COD_PRODUTO_FOR"))
            titulo = QStringLiteral("Cod. Produto");
        m_titulos.append(titulo);
    }
}

void ModeloProdutos::carrega(const QString &conexao, const ConsultaProdutos &consulta, bool descontoMaximo,
                             std::optional<double> margem)
{
    beginResetModel();
    m_linhas.clear();
    QSqlQuery q(QSqlDatabase::database(conexao, false));
    q.setForwardOnly(true);
    if (!q.prepare(consulta.linhas.join(QLatin1Char('\n')))) {
        endResetModel();
        throw ErroSistema(Banco::textoErro(q.lastError()));
    }
    for (const auto &p : consulta.parametros)
        q.bindValue(QLatin1Char(':') + p.first, p.second);
    if (!q.exec()) {
        endResetModel();
        throw ErroSistema(Banco::textoErro(q.lastError()));
    }
    const QSqlRecord r = q.record();
    const auto idx = [&r](const char *nome) { return r.indexOf(QString::fromLatin1(nome)); };
    const int iProduto = idx("PRODUTO"), iCod = idx("COD_PRODUTO"), iDesc = idx("DESCRICAO"),
              iPreco = idx("PRECO"), iPromo = idx("PROMOCAO"), iEmb = idx("EMBALAGEM"),
              iSim = idx("PR_SIMILAR"), iImg = idx("NOME_IMAGEM"), iDesc2 = idx("DESCRICAO2"),
              iApl = idx("APLICACAO"), iOrig = idx("COD_ORIGINAL"), iEst = idx("ESTOQUE"),
              iDesc01 = idx("DESCONTO01"), iMax01 = idx("DESCONTO_MAX01"), iPag = idx("PAGINA_CATALOGO"),
              iCodFor = idx("COD_PRODUTO_FOR"), iRazao = idx("RAZAO_FOR"), iUnid = idx("UNIDADE"),
              iAvista = idx("DESCONTO_AVISTA"), iStatus = idx("STATUS"), iLib = idx("LIBERADO"),
              iGrupo = idx("DESCRICAOGRUPO"), iCad = idx("CADASTRO"), iMont = idx("MONTADORA"),
              iEstcon = idx("ESTCON");
    const auto txt = [&q](int i) { return q.value(i).toString(); };
    const auto num = [&q](int i) { return Banco::comoNumero(q.value(i)); };
    while (q.next()) {
        LinhaProduto l;
        l.produto = q.value(iProduto).toInt();
        l.codProduto = txt(iCod);
        l.descricao = txt(iDesc);
        l.inicialDescricao = l.descricao.isEmpty() ? QChar() : l.descricao.at(0).toUpper();
        l.preco = num(iPreco);
        l.promocao = num(iPromo);
        l.embalagem = num(iEmb);
        l.prSimilar = txt(iSim);
        l.nomeImagem = txt(iImg);
        l.descricao2 = txt(iDesc2);
        l.aplicacao = txt(iApl);
        l.codOriginal = txt(iOrig);
        l.estoque = num(iEst);
        for (int d = 0; d < 7; ++d) {
            l.descontos[d] = num(iDesc01 + d);
            l.descontosMax[d] = num(iMax01 + d);
        }
        l.paginaCatalogo = txt(iPag);
        l.codProdutoFor = txt(iCodFor);
        l.razaoFor = txt(iRazao);
        l.unidade = txt(iUnid);
        l.descontoAvista = txt(iAvista);
        l.status = txt(iStatus);
        l.liberado = txt(iLib);
        l.descricaoGrupo = txt(iGrupo);
        l.cadastro = q.value(iCad).toDateTime();
        l.montadora = txt(iMont);
        l.estcon = txt(iEstcon);
        l.disponivel = CalculoProduto::classeEstoque(l.estoque, l.estcon);
        l.precoLiquido = CalculoProduto::precoLiquido(l.preco, descontoMaximo ? l.descontosMax : l.descontos);
        if (margem)
            l.precoCliente = CalculoProduto::precoCliente(l.precoLiquido, *margem);
        m_linhas.push_back(std::move(l));
    }
    endResetModel();
}

void ModeloProdutos::limpa()
{
    if (m_linhas.empty())
        return;
    beginResetModel();
    m_linhas.clear();
    m_linhas.shrink_to_fit();
    endResetModel();
}

int ModeloProdutos::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int ModeloProdutos::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_campos.size());
}

QVariant ModeloProdutos::valor(const LinhaProduto &l, int coluna) const
{
    const QString &c = m_campos.at(coluna);
    if (c == QLatin1String("COD_PRODUTO"))
        return l.codProduto;
    if (c == QLatin1String("EMBALAGEM"))
        return FormatoProduto::numero(l.embalagem);
    if (c == QLatin1String("UNIDADE"))
        return l.unidade;
    if (c == QLatin1String("PRECO"))
        return FormatoProduto::moeda(l.preco);
    if (c == QLatin1String("PRECOLIQUIDOGRID"))
        return FormatoProduto::moeda(l.precoLiquido);
    if (c == QLatin1String("PROMOCAO"))
        return FormatoProduto::moeda(l.promocao);
    if (c == QLatin1String("DISPONIVELGRID"))
        return l.disponivel;
    if (c == QLatin1String("PRECOCLIENTE"))
        return l.precoCliente ? FormatoProduto::moeda(*l.precoCliente) : QString();
    if (c == QLatin1String("CADASTRO"))
        return l.cadastro.isValid() ? l.cadastro.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    if (c == QLatin1String("DESCRICAO"))
        return l.descricao;
    if (c == QLatin1String("MONTADORA"))
        return l.montadora;
    if (c == QLatin1String("DESCRICAO2"))
        return l.descricao2;
    if (c == QLatin1String("APLICACAO"))
        return l.aplicacao;
    if (c == QLatin1String("DESCRICAOGRUPO"))
        return l.descricaoGrupo;
    if (c == QLatin1String("COD_ORIGINAL"))
        return l.codOriginal;
    if (c == QLatin1String("COD_PRODUTO_FOR"))
        return l.codProdutoFor;
    if (c == QLatin1String("RAZAO_FOR"))
        return l.razaoFor;
    if (c == QLatin1String("PAGINA_CATALOGO"))
        return l.paginaCatalogo;
    return {};
}

QVariant ModeloProdutos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LinhaProduto &l = m_linhas[static_cast<size_t>(index.row())];
    const QString &c = m_campos.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return valor(l, index.column());
    case Qt::TextAlignmentRole:
        if (c == QLatin1String("COD_PRODUTO") || c == QLatin1String("EMBALAGEM") ||
            c == QLatin1String("UNIDADE") || c == QLatin1String("COD_ORIGINAL") ||
            c == QLatin1String("PAGINA_CATALOGO") || c == QLatin1String("CADASTRO") ||
            c == QLatin1String("DISPONIVELGRID"))
            return int(Qt::AlignCenter);
        if (c.startsWith(QLatin1String("PRECO")) || c == QLatin1String("PROMOCAO"))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        // Record numbers count from 1: odd ones on light grey.
        return index.row() % 2 == 0 ? QColor(0xDE, 0xDE, 0xDE) : m_corPar;
    case Qt::ForegroundRole:
        if (c == QLatin1String("DISPONIVELGRID") && CalculoProduto::estoqueVisivel(l.estcon) &&
            l.estoque == 0)
            return QColor(Qt::red);
        return {};
    default:
        return {};
    }
}

QVariant ModeloProdutos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titulos.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titulos.at(section);
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::ForegroundRole)
        return m_campos.at(section) == QLatin1String("PRECOCLIENTE") ? QColor(0xA6, 0xCA, 0xF0)
                                                                     : QColor(Qt::white);
    return QAbstractTableModel::headerData(section, orientation, role);
}

int ModeloProdutos::localiza(const QString &campo, const QString &inicio) const
{
    const int c = m_campos.indexOf(campo);
    if (c < 0)
        return -1;
    const int n = rowCount();
    if (campo == QLatin1String("DESCRICAO")) {
        if (inicio.isEmpty())
            return n > 0 ? 0 : -1;
        const QChar primeira = inicio.at(0).toUpper();
        for (int i = 0; i < n; ++i) {
            const LinhaProduto &l = m_linhas[static_cast<size_t>(i)];
            if (l.inicialDescricao == primeira && l.descricao.startsWith(inicio, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < n; ++i)
        if (valor(m_linhas[static_cast<size_t>(i)], c).toString().startsWith(inicio, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString ModeloProdutos::texto(int linha, const QString &campo) const
{
    const int c = m_campos.indexOf(campo);
    if (c < 0 || linha < 0 || linha >= rowCount())
        return {};
    return valor(m_linhas[static_cast<size_t>(linha)], c).toString();
}
