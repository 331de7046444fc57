/*
 * Defines the customer grid's columns, adds a carrier text worked out for each row, and finds or
 * copies out a loaded row.
 */
#include "customers/ModeloClientes.h"

namespace {

const char *const kTransportadora = "TRANSPORTADORAGRID";

} // namespace

// The order must follow the Coluna enum; the assertion checks the number of entries, not their
// order.
QList<ColunaLista> ModeloClientes::tabela()
{
    using F = FormatoColuna;
    constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    QList<ColunaLista> t = {
        {"COD_CLIENTE", "Código", 78},
        {"RAZAO", "Razão Social", 283},
        {"ULTIMA_COMPRA", "Última Compra", 97, F::Data, Qt::AlignCenter},
        {"V_ULTIMA_COMPRA", "Valor Última Compra", 125, F::Moeda, direita},
        {"FONE1", "Fone", 118},
        {"UF", "UF", 36},
        {"CIDADE", "Cidade", 164},
        {"REGIAO", "Região", 0},
    };
    Q_ASSERT(t.size() == NColunas);
    return t;
}

ModeloClientes::ModeloClientes(QObject *parent)
    : ModeloLista(tabela(), parent)
{
}

QStringList ModeloClientes::camposCalculados() const
{
    return {QString::fromLatin1(kTransportadora)};
}

void ModeloClientes::preparaCampos(const CamposLista &c)
{
    // Field positions are looked up here, so calcula can index each row directly.
    m_codTra = c.indice("COD_TRANSPORTADORA");
    m_razaoTra = c.indice("RAZAOTRANSPORTADORA");
    m_traGrid = c.indice(kTransportadora);
    m_regiao = c.indice("REGIAO");
}

void ModeloClientes::calcula(QVariant *linha) const
{
    // The CASE gives a fixed-length text, padded with spaces.
    linha[m_regiao] = linha[m_regiao].toString().trimmed();
    // Code 00012 and name Sul give "00012 - Sul"; with both empty the text is still " - ".
    linha[m_traGrid] = linha[m_codTra].toString() + QStringLiteral(" - ") + linha[m_razaoTra].toString();
}

QVariantMap ModeloClientes::linha(int i) const
{
    QVariantMap m;
    const QStringList &nomes = campos().nomes();
    for (int c = 0; c < nomes.size(); ++c)
        m.insert(nomes.at(c), valor(i, c));
    return m;
}

// Scans from the top and returns the first match; the row number holds only until the list is
// loaded again.
int ModeloClientes::linhaDoCliente(int cliente) const
{
    if (vazio())
        return -1;
    const int campo = campos().indice("CLIENTE");
    for (int i = 0; i < rowCount(); ++i)
        if (valor(i, campo).toInt() == cliente)
            return i;
    return -1;
}
