/*
 * Describes the columns of the order grid and supplies the values that need more than a plain
 * field. preparaCampos stores field positions, and calcula uses them to fill two calculated fields
 * in a row; data then draws the e-mail flag as a check box and the cash discount as a percentage,
 * leaving other cells to ModeloLista. linha and linhaDaChave let callers take a whole row or find
 * one by its key.
 */
#include "ordermgmt/ModeloPedidos.h"

#include <QLocale>

namespace {

// The same constants serve the column table, the list of calculated fields and the position
// lookup, so the three cannot drift apart in spelling.
const char *const kClienteGrid2 = "CLIENTEGRID2";
const char *const kEmailEnviadoGrid = "EMAILENVIADOGRID";

} // namespace

// The entries must stand in the order of the Coluna enum, because data compares column numbers
// with its values.
QList<ColunaLista> ModeloPedidos::tabela()
{
    using F = FormatoColuna;
    constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    QList<ColunaLista> t = {
        {"PEDIDO", "Pedido", 0, F::Texto, {}, nullptr, true},
        {"PEDIDO_SRV", "Pedido Servidor", 0, F::Texto, {}, nullptr, true},
        {"COD_PEDIDO", "Pedido", 83},
        {kClienteGrid2, "Cliente", 0, F::Texto, {}, nullptr, true},
        {"STATUS", "Status", 95},
        {"EMISSAO", "Emissão", 101, F::Data, Qt::AlignCenter},
        {"V_PRODUTOS", "Total Venda", 111, F::Moeda, direita},
        {"FATURADO", "Faturado", 115, F::Data, Qt::AlignCenter},
        {"REPRESENTANTEGRID", "Representante", 0, F::Texto, {}, nullptr, true},
        {"TRANSPORTADORAGRID", "Transportadora", 368},
        {"DESCONTO_AVISTA", "Desconto À Vista", 116, F::Numero, direita},
        {"ENVIADO", "Enviado", 138, F::DataHora},
        {"CANCELADO", "Cancelado", 119, F::Data, Qt::AlignCenter},
        {"USUARIOACESSOCAN", "Usuário Cancelamento", 141},
        {"MOTIVO_CANCEL", "Motivo Cancelado", 340},
        {kEmailEnviadoGrid, "e-mail Enviado", 94, F::Texto, Qt::AlignCenter},
        {"EMAIL", "e-mail", 0},
        {"DATA_EMAIL", "Data Envio e-mail", 171, F::DataHora},
        {"CADASTRO", "Cadastro", 185, F::DataHora},
        {"USUARIOACESSOINC", "Usuário Inclusão", 143},
        {"ALTERACAO", "Alteração", 177, F::DataHora},
        {"USUARIOACESSOALT", "Usuário Alteração", 133},
    };
    // This catches a missing or extra entry in debug builds, but two swapped entries pass it. A
    // new column needs its place in both the enum and this table.
    Q_ASSERT(t.size() == NColunas);
    return t;
}

ModeloPedidos::ModeloPedidos(QObject *parent)
    : ModeloLista(tabela(), parent)
{
}

QStringList ModeloPedidos::camposCalculados() const
{
    return {QString::fromLatin1(kClienteGrid2), QString::fromLatin1(kEmailEnviadoGrid)};
}

// Looking the names up here spares calcula a search by name for each row. The positions start at
// -1, so calcula must not run before this has set them.
void ModeloPedidos::preparaCampos(const CamposLista &c)
{
    m_cn = c.indice("CN");
    m_cnRazao = c.indice("CN_RAZAO");
    m_clienteGrid = c.indice("CLIENTEGRID");
    m_clienteGrid2 = c.indice(kClienteGrid2);
    m_emailEnviado = c.indice("EMAIL_ENVIADO");
    m_emailEnviadoGrid = c.indice(kEmailEnviadoGrid);
}

void ModeloPedidos::calcula(QVariant *linha) const
{
    // A new customer typed into the order has no row of its own: its name is
    // the document's.
    linha[m_clienteGrid2] =
        linha[m_cn].toString() == QLatin1String("T") ? linha[m_cnRazao] : linha[m_clienteGrid];
    // Stores a bool, which data reads back for the check box; a null or a value other than T
    // counts as not sent.
    linha[m_emailEnviadoGrid] = linha[m_emailEnviado].toString() == QLatin1String("T");
}

QVariant ModeloPedidos::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == EmailEnviadoGrid) {
        if (role == Qt::CheckStateRole)
            return valorDaColuna(index.row(), EmailEnviadoGrid).toBool() ? Qt::Checked : Qt::Unchecked;
        // Without the empty text the cell would go on to the base class and could show the stored
        // bool beside its check box.
        if (role == Qt::DisplayRole)
            return {};
    }
    if (index.isValid() && index.column() == DescontoAvista && role == Qt::DisplayRole) {
        const QVariant v = valorDaColuna(index.row(), DescontoAvista);
        // A null discount leaves the cell blank, while a stored zero shows as 0,00 % and 5.5 as
        // 5,50 %.
        if (v.isNull())
            return {};
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2) +
               QStringLiteral(" %");
    }
    return ModeloLista::data(index, role);
}

// Goes through the fields, not the grid columns, so the map also holds values such as CN that have
// no column. The row number is not checked here.
QVariantMap ModeloPedidos::linha(int i) const
{
    QVariantMap m;
    const QStringList &nomes = campos().nomes();
    for (int c = 0; c < nomes.size(); ++c)
        m.insert(nomes.at(c), valor(i, c));
    return m;
}

// Searches from the top and returns the first match.
int ModeloPedidos::linhaDaChave(qint64 pedido) const
{
    if (vazio())
        return -1;
    const int campo = campos().indice("PEDIDO");
    for (int i = 0; i < rowCount(); ++i)
        if (valor(i, campo).toLongLong() == pedido)
            return i;
    return -1;
}
