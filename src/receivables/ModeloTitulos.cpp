/*
 * Supplies the list of titles with its columns, its statement and two text fields that the
 * statement does not return: the days overdue and the formatted amount. preparaCampos() finds the
 * field positions that calcula() then uses to fill each row. The reference date has to be set
 * before loading, because the days are stored as text in the row and do not follow a later change.
 */
#include "receivables/ModeloTitulos.h"

#include "common/Dinheiro.h"
#include "receivables/Atraso.h"

namespace {

// These names tie three places together: the column table, camposCalculados() and the lookups in
// preparaCampos(). They must be the same in all of them.
const char *const kAtraso = "DIASATRASOGRID";
const char *const kValor = "VALORGRID";

} // namespace

QList<ColunaLista> ModeloTitulos::tabela()
{
    using F = FormatoColuna;
    constexpr Qt::Alignment centro = Qt::AlignCenter;
    constexpr Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // Wide enough for a date in the bold of the selected row.
    // "Atraso" has no column of its own in the statement: the screen sorts it
    // by VENCIMENTO the other way round.
    QList<ColunaLista> t = {
        {"DOCUMENTOGRID", "Documento", 87, F::Texto, {}, "DOCUMENTOGRID"},
        {"EMISSAO", "Emissão", 84, F::Data, centro, "EMISSAO"},
        {"VENCIMENTO", "Vencimento", 86, F::Data, centro, "VENCIMENTO"},
        {kAtraso, "Atraso", 48, F::Texto, centro, "VENCIMENTO"},
        {kValor, "Valor", 88, F::Texto, direita, "V_PRODUTOS"},
    };
    // Checks only the number of columns. Their order must also follow the Coluna enum, since the
    // window compares clicked positions with its values.
    Q_ASSERT(t.size() == NColunas);
    return t;
}

ModeloTitulos::ModeloTitulos(QObject *parent)
    : ModeloLista(tabela(), parent)
{
}

ConsultaLista ModeloTitulos::consulta(std::optional<int> cliente, const QString &linhaOrdem)
{
    // The condition that is always true keeps the statement valid when no customer is given.
    MontaConsulta m({QStringLiteral("SELECT d.COD_DOCUMENTO || '/' || d.NUMERO as DocumentoGrid,"),
                     QStringLiteral("      d.EMISSAO, d.VENCIMENTO, d.V_PRODUTOS"),
                     QStringLiteral("  FROM DOCUMENTOS d"), QStringLiteral(" WHERE 1 = 1")});
    // Tests whether a customer was given, not its value, so customer 0 would still filter.
    if (cliente)
        m.igual(QStringLiteral("d.CLIENTE"), *cliente);
    return m.termina(linhaOrdem);
}

QStringList ModeloTitulos::camposCalculados() const
{
    return {QString::fromLatin1(kAtraso), QString::fromLatin1(kValor)};
}

void ModeloTitulos::preparaCampos(const CamposLista &c)
{
    // Positions are looked up once by name, sparing calcula() a search for every row.
    m_vencimento = c.indice("VENCIMENTO");
    m_valor = c.indice("V_PRODUTOS");
    m_atraso = c.indice(kAtraso);
    m_valorGrid = c.indice(kValor);
}

void ModeloTitulos::calcula(QVariant *linha) const
{
    const QVariant &venc = linha[m_vencimento];
    // A missing due date or an invalid reference date leaves the cell blank. Due on the 10th at
    // 00:00 and seen on the 12th at 13:00 is 61 hours, which rounds to 3; at 11:00 it is 2. A
    // title not yet due gets a negative number.
    const auto dias = venc.isNull() ? std::nullopt : diasAtraso(m_referencia, venc.toDateTime());
    linha[m_atraso] = dias ? QString::number(*dias) : QString();
    const QVariant &valor = linha[m_valor];
    linha[m_valorGrid] = valor.isNull()
                             ? QString()
                             : QStringLiteral("R$ ") + Dinheiro::texto(Dinheiro::centavos(valor.toDouble()));
}

// Adds up the rows loaded so far, so it is the full total only after the load has ended. Amounts
// are converted to cents one by one, as in calcula(), so the sum matches the values displayed and
// gathers no floating-point error. Null amounts count as nothing.
qint64 ModeloTitulos::totalCentavos() const
{
    qint64 total = 0;
    const int campo = campos().indice("V_PRODUTOS");
    for (int i = 0; i < rowCount(); ++i) {
        const QVariant &v = valor(i, campo);
        if (!v.isNull())
            total += Dinheiro::centavos(v.toDouble());
    }
    return total;
}

QString textoTotalTitulos(qint64 centavos, int quantidade)
{
    // Only exactly 1 takes the singular; an empty list reads "0 títulos".
    return QStringLiteral("Total: R$ %1 (%2 %3)")
        .arg(Dinheiro::texto(centavos))
        .arg(quantidade)
        .arg(quantidade == 1 ? QStringLiteral("título") : QStringLiteral("títulos"));
}
