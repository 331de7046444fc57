/*
 * Turns rows of the server's product query into local PRODUTOS rows and builds the SQL for both
 * sides. selectProduto gives the query, CamposProduto finds its columns once per statement and
 * reads them by type, and FormaProduto::linha derives the local values into a LinhaProduto. A
 * ColunasProduto list then ties the writing together: the same list must go to sqlInsertProduto or
 * sqlUpdateProduto and to liga, since parameters are matched by position alone. The enums in the
 * header index the name tables here, so their order and that of the names must change together.
 */
#include "sync/ProdutoLocal.h"

#include "base/Erro.h"
#include "common/Banco.h"

#include <QDateTime>

#include <ibase.h>

#include <cmath>

namespace {

// The first three characters, as QString::left(3) counts them.
QByteArray tresPrimeiros(const QByteArray &utf8)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    if (utf8.size() <= 3)
        return utf8;
    // Cutting after decoding keeps a character of several bytes whole and counts it once: "açbc"
    // is five bytes and gives "açb", where a cut at three bytes would give only "aç".
    return QString::fromUtf8(utf8).left(3).toUtf8();
}

// Indexed by ColunaProduto, so each name must stand at its enum value: cPreco is 5 and finds
// PRECO. The assertion below checks only the number of names, not their order.
const char *const kNomesColunaProduto[] = {
    "PRODUTO",          "COD_PRODUTO",     "DESCRICAO",       "UNIDADE",
    "EMBALAGEM",        "PRECO",           "PROMOCAO",        "ESTOQUE",
    "DISPONIVEL",       "DESCONTO01",      "DESCONTO02",      "DESCONTO03",
    "DESCONTO04",       "DESCONTO05",      "DESCONTO06",      "DESCONTO07",
    "DESCONTO_MAX01",   "DESCONTO_MAX02",  "DESCONTO_MAX03",  "DESCONTO_MAX04",
    "DESCONTO_MAX05",   "DESCONTO_MAX06",  "DESCONTO_MAX07",  "DESCRICAO2",
    "PR_SIMILAR",       "COD_ORIGINAL",    "NOME_IMAGEM",     "STATUS",
    "LIBERADO",         "APLICACAO",       "PAGINA_CATALOGO", "COD_PRODUTO_FOR",
    "RAZAO_FOR",        "DESCONTO_AVISTA", "GRUPO",           "PESO",
    "SAIR_LISTA",       "LINHA",           "MONTADORA",       "CADASTRO",
    "INFOCOMPLEMENTAR", "ESTCON"};
static_assert(std::size(kNomesColunaProduto) == kColunasProduto);

// Relies on the seven discount columns being consecutive in the enum: from cDesconto1, which is 9,
// it yields 9 to 15.
ColunasProduto colunasDesconto(ColunaProduto primeira)
{
    ColunasProduto c;
    for (int n = 0; n < 7; ++n)
        c.append(ColunaProduto(primeira + n));
    return c;
}

} // namespace

// The first registration writes 40 columns, the base download all 42 and the price refresh 39.
// FormaProduto::linha may fill columns that are not listed here, such as cCodProdutoFor in the
// first registration; they are simply not bound.
ColunasProduto colunasProduto(Fluxo fluxo)
{
    ColunasProduto c = {cProduto, cCodProduto, cDescricao, cUnidade,   cEmbalagem,
                        cPreco,   cPromocao,   cEstoque,   cDisponivel};
    c += colunasDesconto(cDesconto1);
    c += colunasDesconto(cDescontoMax1);
    c += ColunasProduto{cDescricao2, cSimilar,  cCodOriginal, cNomeImagem,
                        cStatus,     cLiberado, cAplicacao,   cPaginaCatalogo};
    if (fluxo != Fluxo::Inicial)
        c.append(cCodProdutoFor);
    c += ColunasProduto{cRazaoFor, cDescontoAvista, cGrupo, cPeso, cSairLista, cLinha};
    if (fluxo != Fluxo::Precos)
        c += ColunasProduto{cMontadora, cCadastro};
    if (fluxo == Fluxo::Base)
        c.append(cInfoComplementar);
    c.append(cEstcon);
    return c;
}

// cProduto is absent because it is the key in the WHERE of sqlUpdateProduto, not a value to
// change.
ColunasProduto colunasPreco()
{
    ColunasProduto c = {cCodProduto, cEmbalagem, cPreco, cPromocao, cEstoque};
    c += colunasDesconto(cDesconto1);
    c += colunasDesconto(cDescontoMax1);
    c += ColunasProduto{cDescontoAvista, cSairLista, cLinha, cEstcon};
    return c;
}

// For cPreco and cEstoque this gives INSERT INTO PRODUTOS (PRECO, ESTOQUE) VALUES (?, ?), in the
// order in which liga binds.
QString sqlInsertProduto(const ColunasProduto &colunas)
{
    QStringList nomes, params;
    for (ColunaProduto c : colunas) {
        nomes.append(QLatin1String(kNomesColunaProduto[c]));
        params.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO PRODUTOS (%1) VALUES (%2)")
        .arg(nomes.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The caller binds the key itself at position colunas.size(), which is 23 for colunasPreco,
// because liga fills only the positions before it.
QString sqlUpdateProduto(const ColunasProduto &colunas)
{
    QStringList sets;
    for (ColunaProduto c : colunas)
        sets.append(QLatin1String(kNomesColunaProduto[c]) + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE PRODUTOS SET %1 WHERE PRODUTO = ?").arg(sets.join(QStringLiteral(", ")));
}

QStringList selectProduto(Fluxo fluxo, const QStringList &meses, bool completo)
{
    // The memo comes as text of the local column's size inside the row: a
    // blob read apart costs round trips to the server for every product. A
    // longer memo, which the local column could not take either, fails the
    // copy all the same.
    constexpr int kInfoComplementar = 4000;
    QStringList l;
    if (!completo) {
        l << "SELECT Produto, PR_CODPRO, PR_EMBALAGEM,"
          << "       PR_PRECO, PR_PRECO3, PR_QTDPRO1,"
          << "       PR_SAIRLISTA,"
          << "       PR_CODLINFOR,";
    } else {
        l << "SELECT Produto, PR_CODPRO, PR_DESCRI, PR_UNIPRO, PR_EMBALAGEM,"
          << "       PR_PRECO, PR_PRECO3, PR_QTDPRO1,"
          << "       PR_DESCRI2, PR_SIMILAR, PR_ORIGINAL, PR_NOME_IMAGEM,"
          << QStringLiteral("       PR_STATUS, PR_LIBERADO, PR_APLICACAO, PR_PAGCAT, pf.FR_FORCOD, "
                            "f.FR_FANTASIA as FR_NOMFOR, PR_GRUPO, PR_PESO, PR_SAIRLISTA, CADASTRO, "
                            "FR_MOSTRASISCLI%1,")
                 .arg(fluxo == Fluxo::Base ? QStringLiteral(", CAST(PR_INFOCOMPLEMENTAR AS VARCHAR(%1)) AS "
                                                            "PR_INFOCOMPLEMENTAR")
                                                 .arg(kInfoComplementar)
                                           : QString())
          << "       PR_CODLINFOR,";
    }
    // Levels 06 and 07 are selected as constant 0, so that all seven names exist for the loops
    // that read LI_DESCMX01 to LI_DESCMX07.
    l << "       LI_DESCPD01, LI_DESCPD02, LI_DESCPD03, LI_DESCPD04, LI_DESCPD05, 0 as LI_DESCPD06, 0 as "
         "LI_DESCPD07,"
      << "       LI_DESCMX01, LI_DESCMX02, LI_DESCMX03, LI_DESCMX04, LI_DESCMX05, 0 as LI_DESCMX06, 0 as "
         "LI_DESCMX07,"
      << "       LI_DESCAV, PR_QTDPRO2, PR_QTDPRO3, f.FR_ESTCONSISCLI,";
    // meses must not be empty, as the list before it ends in a comma. The names go into the text
    // as they are.
    l << QStringLiteral("       %1").arg(meses.join(QStringLiteral(", ")));
    // The preferred supplier test sits in the ON clause, so a product without one still comes
    // back, with NULL supplier columns; in a WHERE it would drop out.
    l << "  FROM CADPRO"
      << "  LEFT JOIN PROFOR pf"
      << "    ON (PR_CODPRO = pf.FR_CODPRO) and (pf.FR_PREF = 'S')"
      << "  LEFT JOIN CADFOR f"
      << "    ON pf.FR_CODFOR = f.FR_CODFOR"
      << "  LEFT JOIN CADLINFOR"
      << "    ON LI_CODLIN = PR_CODLINFOR";
    return l;
}

// The names are put together in CampoProduto order, and meses has to hold exactly three: 8 + 3 + 1
// + 7 + 20 makes the 39 of kCamposProduto. Any other number would shift every later field, and
// Q_ASSERT notices it only in builds with assertions on.
CamposProduto::CamposProduto(Fb::Comando &linha, const QStringList &meses)
    : m_linha(linha)
{
    QStringList nomes = {"PRODUTO",   "PR_CODPRO",  "PR_EMBALAGEM", "PR_PRECO",
                         "PR_PRECO3", "PR_QTDPRO1", "PR_QTDPRO2",   "PR_QTDPRO3"};
    nomes += meses;
    nomes.append("PR_CODLINFOR");
    for (int n = 1; n <= 7; ++n)
        nomes.append(QStringLiteral("LI_DESCMX0%1").arg(n));
    nomes += QStringList{"LI_DESCAV",      "PR_SAIRLISTA", "FR_ESTCONSISCLI", "PR_DESCRI",
                         "PR_UNIPRO",      "PR_DESCRI2",   "PR_SIMILAR",      "PR_ORIGINAL",
                         "PR_NOME_IMAGEM", "PR_STATUS",    "PR_LIBERADO",     "PR_APLICACAO",
                         "PR_PAGCAT",      "FR_FORCOD",    "FR_NOMFOR",       "PR_GRUPO",
                         "PR_PESO",        "CADASTRO",     "FR_MOSTRASISCLI", "PR_INFOCOMPLEMENTAR"};
    Q_ASSERT(nomes.size() == kCamposProduto);
    for (int f = 0; f < kCamposProduto; ++f) {
        m_nomes[f] = nomes[f];
        // A negative index marks a column the query did not select, as with the short price query.
        // That is no error here; indice throws only when the field is read.
        m_indices[f] = m_linha.coluna(nomes[f]);
        m_leituras[f] = Leitura::Outra;
        if (m_indices[f] < 0)
            continue;
        const Fb::Campo &c = m_linha.campo(m_indices[f]);
        switch (c.tipo) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Firebird keeps NUMERIC values in integer types with a scale: 12.34 with scale -2 is
            // held as 1234. Only scale 0 may therefore be read as a plain integer.
            m_leituras[f] = c.escala == 0 ? Leitura::Inteiro : Leitura::Numero;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            m_leituras[f] = Leitura::Numero;
            break;
        case SQL_VARYING:
        case SQL_BLOB:
            m_leituras[f] = Leitura::Texto;
            break;
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
            m_leituras[f] = Leitura::Data;
            break;
        default:
            break;
        }
    }
}

int CamposProduto::indice(CampoProduto f) const
{
    if (m_indices[f] < 0)
        throw ErroSistema(QStringLiteral("Coluna não encontrada: ") + m_nomes[f]);
    return m_indices[f];
}

QVariant CamposProduto::campo(CampoProduto f) const
{
    return m_linha.valor(indice(f));
}

double CamposProduto::numero(CampoProduto f) const
{
    switch (m_leituras[f]) {
    case Leitura::Inteiro:
        return double(m_linha.inteiro(indice(f)));
    case Leitura::Numero:
        return m_linha.numero(indice(f));
    default:
        return Banco::comoNumero(campo(f));
    }
}

int CamposProduto::inteiro(CampoProduto f) const
{
    switch (m_leituras[f]) {
    case Leitura::Inteiro:
        return static_cast<int>(m_linha.inteiro(indice(f)));
    case Leitura::Numero:
        // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
        // -3, where a bare cast would cut both to 2 and -2.
        return static_cast<int>(std::llround(m_linha.numero(indice(f))));
    default:
        return Banco::comoInteiro(campo(f));
    }
}

QString CamposProduto::texto(CampoProduto f) const
{
    if (m_leituras[f] == Leitura::Texto)
        return m_linha.texto(indice(f));
    return Banco::comoTexto(campo(f));
}

QByteArray CamposProduto::utf8(CampoProduto f) const
{
    // Text columns hand over their bytes without a detour through QString; other types are
    // converted to text first, and a null text stays a null array.
    if (m_leituras[f] == Leitura::Texto)
        return m_linha.bytes(indice(f));
    const QString t = texto(f);
    return t.isNull() ? QByteArray() : t.toUtf8();
}

QDate CamposProduto::data(CampoProduto f) const
{
    if (m_leituras[f] == Leitura::Data) {
        const int i = indice(f);
        return m_linha.nulo(i) ? QDate() : m_linha.data(i);
    }
    const QVariant v = campo(f);
    return v.isNull() ? QDate() : Banco::comoData(v);
}

QString textoDe(const ValorProduto &valor)
{
    if (const auto *t = std::get_if<QByteArray>(&valor))
        return t->isNull() ? QString() : QString::fromUtf8(*t);
    return {};
}

void liga(Fb::Comando &comando, int posicao, const ValorProduto &valor)
{
    // The case numbers are the positions of the alternatives in ValorProduto, so reordering the
    // variant means renumbering them. Index 0, the empty value, falls to default and binds NULL.
    switch (valor.index()) {
    case 1:
        comando.ligaInteiro(posicao, std::get<qint64>(valor));
        break;
    case 2:
        comando.ligaNumero(posicao, std::get<double>(valor));
        break;
    case 3:
        comando.ligaTexto(posicao, std::get<QByteArray>(valor));
        break;
    case 4:
        comando.ligaData(posicao, std::get<QDate>(valor));
        break;
    default:
        comando.ligaNulo(posicao);
    }
}

// The parameter position is the place in the list, not the enum value: in colunasPreco, cPreco is
// 5 but binds at position 2.
void liga(Fb::Comando &comando, const ColunasProduto &colunas, const LinhaProduto &linha)
{
    for (int i = 0; i < colunas.size(); ++i)
        liga(comando, i, linha[colunas[i]]);
}

FormaProduto::FormaProduto(Fluxo fluxo, const RegrasDistribuidor &regras,
                           const QList<double> &descontosCliente)
    : m_fluxo(fluxo)
    , m_regras(regras)
    , m_descontosCliente(descontosCliente)
{
}

// Without completa, the columns after the early return keep what v held before, so a reused row
// may carry another product's values there and only colunasPreco should be bound from it. With
// completa, the query must have been built with completo, or the first missing column throws.
void FormaProduto::linha(const CamposProduto &qr, bool completa, LinhaProduto &v) const
{
    const Fluxo fluxo = m_fluxo;
    v[cProduto] = qint64(qr.inteiro(fProduto));
    v[cCodProduto] = qr.utf8(fCodPro);
    v[cEmbalagem] = qr.numero(fEmbalagem);
    v[cPreco] = qMax(0.0, qr.numero(fPreco));
    v[cPromocao] = qMax(0.0, qr.numero(fPreco3));
    double estoqueTotal = qr.numero(fQtd1);
    if (m_regras.estoqueSomaTresQuantidades)
        estoqueTotal += qr.numero(fQtd2) + qr.numero(fQtd3);
    v[cEstoque] = estoqueTotal;
    // With quantities 10, 5 and 3 and the three-quantity rule on, the stock is 18; availability is
    // judged on 18 in the base download but on 10 in the other flows.
    const double base = fluxo == Fluxo::Base ? estoqueTotal : qr.numero(fQtd1);
    v[cDisponivel] = disponivel(base, qr.numero(fMes1), qr.numero(fMes2), qr.numero(fMes3)) ? m_sim : m_nao;
    // The line's maximum discounts, which the customer discounts step then
    // overwrites (but for the protected lines): written at once.
    const int linha = inteiroDeTexto(qr.texto(fCodLinFor));
    // The customer's discounts count only as a full set of seven; with a list of any other size
    // the line's maximums are used.
    const bool cliente = m_descontosCliente.size() == 7 && !m_regras.protegeLinha(linha);
    // Each level goes to both columns: n = 2 fills DESCONTO03 and DESCONTO_MAX03 with the same
    // value, taken from m_descontosCliente[2] or LI_DESCMX03.
    for (int n = 0; n < 7; ++n) {
        const double valor = cliente ? m_descontosCliente[n] : qr.numero(CampoProduto(fDescMx1 + n));
        v[ColunaProduto(cDesconto1 + n)] = valor;
        v[ColunaProduto(cDescontoMax1 + n)] = valor;
    }
    v[cDescontoAvista] = qr.utf8(fDescAv);
    v[cSairLista] = qr.utf8(fSairLista);
    v[cLinha] = qint64(linha);
    v[cEstcon] =
        qr.utf8(fEstConsisCli) == QByteArrayLiteral("S") ? QByteArrayLiteral("S") : QByteArrayLiteral("N");
    // The price refresh's own query carries prices and stock only; a product
    // new to the local copy is read again whole.
    if (!completa)
        return;
    v[cDescricao] = qr.utf8(fDescri);
    v[cUnidade] = tresPrimeiros(qr.utf8(fUniPro));
    v[cDescricao2] = qr.utf8(fDescri2);
    v[cSimilar] = qr.utf8(fSimilar);
    v[cCodOriginal] = qr.utf8(fOriginal);
    v[cNomeImagem] = qr.utf8(fNomeImagem);
    v[cStatus] = qr.utf8(fStatus);
    v[cLiberado] = qr.utf8(fLiberado);
    v[cAplicacao] = qr.utf8(fAplicacao);
    v[cPaginaCatalogo] = qr.utf8(fPagCat);
    // A supplier the distributor hides stays hidden, whatever the flow.
    const bool mostra = qr.utf8(fMostraSisCli) == QByteArrayLiteral("S");
    // An empty ValorProduto is bound as NULL, so a flag other than S, or a product with no
    // supplier, leaves both supplier columns NULL.
    v[cCodProdutoFor] = mostra ? ValorProduto(qr.utf8(fForCod)) : ValorProduto();
    v[cRazaoFor] = mostra ? ValorProduto(qr.utf8(fNomFor)) : ValorProduto();
    v[cGrupo] = qint64(inteiroDeTexto(qr.texto(fGrupo)));
    v[cPeso] = qr.numero(fPeso);
    v[cMontadora] = ValorProduto();
    v[cCadastro] = qr.data(fCadastro);
    // Only the base query selects the memo; reading it in another flow would throw from indice.
    if (fluxo == Fluxo::Base)
        v[cInfoComplementar] = qr.utf8(fInfoComplementar);
}
