/*
 * Fills the catalogue tables of the demo database from fixed lists and seeded draws. The
 * constructor turns the fixed lists into working lists with their keys already assigned, and the
 * table methods write rows from those, so the tables agree on group, supplier and line keys
 * without reading anything back. The draws come from the context's generator, which the customer
 * data shares, so changing the order of calls or adding a draw changes the rows that follow for a
 * given seed. Line keys are ready from construction, sample product codes only once produtos has
 * run.
 */
#include "tools/demo/DemoCatalogo.h"

#include "common/ProcessaEventos.h"
#include "tools/demo/DemoCatalogoFixo.h"

#include <cmath>

namespace DemoDistribuidor {

// Holds references to the context and its generator, so the context must outlive this object.
CatalogoDemo::CatalogoDemo(ContextoDemo &contexto)
    : m_ctx(contexto)
    , m_sorteio(contexto.sorteio())
{
    preparaListas();
}

QList<int> CatalogoDemo::codigosLinha() const
{
    QList<int> codigos;
    for (const Linha &linha : m_linhas)
        codigos << linha.codigo;
    return codigos;
}

// Keys come from list positions and nothing is drawn, so this step never shifts the seeded
// sequence. Categories must be filled before the brands, whose loop adds line positions to them.
void CatalogoDemo::preparaListas()
{
    const auto &categorias = categoriasFixas();
    for (int i = 0; i < categorias.size(); ++i) {
        const CategoriaFixa &fixa = categorias.at(i);
        Categoria categoria{i + 1, texto(fixa.nome), texto(fixa.prefixo), fixa.frequencia, {}, {}};
        for (const PecaFixa &p : fixa.pecas) {
            categoria.pecas.append({texto(p.nome), opcoes(p.variantes), texto(p.unidade), p.precoMinimo,
                                    p.precoMaximo, p.pesoMinimo, p.pesoMaximo, p.embalagem, p.veicular});
        }
        m_frequenciaTotal += fixa.frequencia;
        m_categorias.append(categoria);
    }
    for (const VeiculoFixo &v : veiculosFixos()) {
        // The index has to be taken before the append below, while the size still equals the
        // position the vehicle will get.
        m_veiculosPorMontadora[texto(v.montadora)].append(static_cast<int>(m_veiculos.size()));
        m_veiculos.append({texto(v.montadora), texto(v.modelo), opcoes(v.motores), v.anoInicial, v.anoFinal});
    }
    const auto &marcas = marcasFixas();
    for (int i = 0; i < marcas.size(); ++i) {
        const MarcaFixa &marca = marcas.at(i);
        // Premium brands cost more; the factor is fixed per brand, not drawn.
        const double fator = 0.85 + 0.4 * ((i * 7) % 10) / 9.0;
        // Multiplying by 7 modulo 10 visits 0 to 9 in mixed order, so the factor runs from 0.85 to
        // 1.25: position 1 gives 7 and about 1.16, position 7 gives 9 and 1.25. The line key is
        // 101 plus the position and the supplier key the position plus one.
        m_linhas.append({101 + i, i + 1, texto(marca.fantasia).left(3).toUpper(), fator});
        // Brands name their groups counting from 1, so each number must lie between 1 and the
        // number of categories; the index operator adds no missing entry.
        for (int grupo : marca.grupos)
            m_categorias[grupo - 1].linhas.append(i);
    }
    // Wholesaler keys carry on after the last brand, so the two cannot collide in CADFOR: with 30
    // brands the first wholesaler would be 31.
    for (int i = 0; i < atacadistasFixos().size(); ++i)
        m_atacadistas.append(static_cast<int>(marcas.size()) + i + 1);
}

// Weighted choice: the draw is reduced by each frequency in turn until it reaches zero or less.
// With frequencies 5, 3 and 2, a draw of 6 leaves 1 after the first category and -2 after the
// second, which is chosen; draws 6 to 8 all land there. The reference points into m_categorias,
// which stays unchanged after construction, so produtos can keep it across a family.
const Categoria &CatalogoDemo::sorteiaCategoria()
{
    int escolha = m_sorteio.entre(1, m_frequenciaTotal);
    for (const Categoria &categoria : m_categorias) {
        escolha -= categoria.frequencia;
        if (escolha <= 0)
            return categoria;
    }
    return m_categorias.last();
}

// Original-equipment numbers in the shape each maker prints them.
QString CatalogoDemo::codigoOriginal(const QString &montadora)
{
    // Digits are drawn one at a time and kept as text, so leading zeros survive.
    const auto digitos = [this](int quantos) {
        QString s;
        for (int i = 0; i < quantos; ++i)
            s += QChar(u'0' + m_sorteio.entre(0, 9));
        return s;
    };
    const auto letra = [this]() { return QChar(u'A' + m_sorteio.entre(0, 25)); };
    // Sample results are A12 345 678 B for this case and AB12-3C456-DE for the hyphenated one
    // below. Wrapping the first letter in a QString makes the plus signs join text instead of
    // starting from two bare characters.
    if (montadora == QLatin1String("VW"))
        return QString(letra()) + digitos(2) + QLatin1Char(' ') + digitos(3) + QLatin1Char(' ') + digitos(3) +
               QLatin1Char(' ') + letra();
    if (montadora == QLatin1String("Fiat") || montadora == QLatin1String("GM"))
        return digitos(8);
    if (montadora == QLatin1String("Ford"))
        return QString(letra()) + letra() + digitos(2) + QLatin1Char('-') + digitos(1) + letra() +
               digitos(3) + QLatin1Char('-') + letra() + letra();
    if (montadora == QLatin1String("Renault") || montadora == QLatin1String("Peugeot") ||
        montadora == QLatin1String("Citroën"))
        return digitos(9) + QLatin1Char('R');
    // Any maker not matched above gets a shape such as 12345-A6B78.
    return digitos(5) + QLatin1Char('-') + QString(letra()) + digitos(1) + letra() + digitos(2);
}

void CatalogoDemo::grupos()
{
    Insercao ins(m_ctx.conexao(), QStringLiteral("CADGRU"));
    for (const Categoria &categoria : m_categorias) {
        ins.grava({{"GRU_CODGRU", categoria.grupo}, {"GRU_DESGRU", categoria.nome}});
        ++m_ctx.resumo().grupos;
    }
    m_ctx.informa(ins);
}

void CatalogoDemo::fornecedoresELinhas()
{
    const auto simNao = [](bool valor) { return valor ? QStringLiteral("S") : QStringLiteral("N"); };
    Insercao fornecedor(m_ctx.conexao(), QStringLiteral("CADFOR"));
    const auto &marcas = marcasFixas();
    for (int i = 0; i < marcas.size(); ++i) {
        const MarcaFixa &m = marcas.at(i);
        // These draws are thrown away to hold their place in the sequence; dropping them would
        // change every later value a seed gives.
        m_sorteio.descarta(kSorteiosCnpj);
        fornecedor.grava({
            {"FR_CODFOR", i + 1},
            {"FR_FANTASIA", texto(m.fantasia)},
            {"FR_MOSTRASISCLI", simNao(m.visivel)},
            {"FR_ESTCONSISCLI", simNao(m.estoqueVisivel)},
        });
    }
    const auto &atacadistas = atacadistasFixos();
    for (int i = 0; i < atacadistas.size(); ++i) {
        const AtacadistaFixo &a = atacadistas.at(i);
        m_sorteio.descarta(kSorteiosCnpj);
        fornecedor.grava({
            {"FR_CODFOR", m_atacadistas.at(i)},
            {"FR_FANTASIA", texto(a.fantasia)},
            {"FR_MOSTRASISCLI", simNao(a.visivel)},
            {"FR_ESTCONSISCLI", QStringLiteral("S")},
        });
    }
    // Brands and wholesalers went through the same insertion, so this counts both.
    m_ctx.resumo().fornecedores = fornecedor.linhas();
    m_ctx.informa(fornecedor);

    // Default discounts grow with the brand's margin; the maximum is always at
    // or above the default.
    Insercao linha(m_ctx.conexao(), QStringLiteral("CADLINFOR"));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Linha &l = m_linhas.at(i);
        // Discounts move in steps of 2.5: the first default is 0 to 15 and its maximum 2.5 to 10
        // above it, so draws of 4 and 2 give 10 and 15. The second maximum may equal its default.
        // The amount behind a chance is drawn only when the chance succeeds, so rows use differing
        // numbers of draws.
        const double padrao1 = m_sorteio.entre(0, 6) * 2.5;
        const double padrao2 = m_sorteio.chance(0.5) ? m_sorteio.entre(1, 3) * 2.5 : 0.0;
        const double maximo1 = padrao1 + m_sorteio.entre(1, 4) * 2.5;
        const double maximo2 = padrao2 + m_sorteio.entre(0, 2) * 2.5;
        const double maximo3 = m_sorteio.chance(0.3) ? 3.0 : 0.0;
        linha.grava({
            {"LI_CODLIN", l.codigo},
            {"LI_DESCPD01", padrao1},
            {"LI_DESCPD02", padrao2},
            {"LI_DESCPD03", 0.0},
            {"LI_DESCPD04", 0.0},
            {"LI_DESCPD05", 0.0},
            {"LI_DESCMX01", maximo1},
            {"LI_DESCMX02", maximo2},
            {"LI_DESCMX03", maximo3},
            {"LI_DESCMX04", 0.0},
            {"LI_DESCMX05", 0.0},
            {"LI_DESCAV", simNao(m_sorteio.chance(0.7))},
        });
    }
    m_ctx.resumo().linhas = linha.linhas();
    m_ctx.informa(linha);
}

// Products come in small families: the same part for the same vehicle from
// several brands, tied by a shared similarity code. Each product has its
// line's supplier as preferred supplier, some also a wholesaler's code.
void CatalogoDemo::produtos()
{
    Insercao produto(m_ctx.conexao(), QStringLiteral("CADPRO"));
    Insercao codigo(m_ctx.conexao(), QStringLiteral("PROFOR"));
    QStringList meses;
    // Builds the column names PR_MES01 to PR_MES12 once, zero-padded to two digits.
    for (int mes = 1; mes <= 12; ++mes)
        meses << QStringLiteral("PR_MES%1").arg(mes, 2, 10, QLatin1Char('0'));
    QStringList informacoes;
    for (const char *info : informacoesFixas())
        informacoes << texto(info);

    // The family being written.
    int restantesFamilia = 0;
    QVariant similar;
    const Categoria *categoria = nullptr;
    const Peca *peca = nullptr;
    QString variante;
    const Veiculo *veiculo = nullptr;
    QString motor;
    int anoInicial = 0;
    int anoFinal = 0;
    QString aplicacao;
    QVariant original;
    QList<int> linhasUsadas;
    int familias = 0;

    for (int i = 0; i < m_ctx.opcoes().produtos; ++i) {
        // A new family starts only when the previous one is used up. Part, variant, vehicle,
        // years, application and original number are drawn here and kept for all its members;
        // brand, price, stock and dates are drawn per product further down.
        if (restantesFamilia == 0) {
            categoria = &sorteiaCategoria();
            peca = &m_sorteio.um(categoria->pecas);
            variante = peca->variantes.isEmpty() ? QString() : m_sorteio.um(peca->variantes);
            linhasUsadas.clear();
            if (m_sorteio.chance(0.3)) {
                // Three families in ten have 2 to 4 members and share a code, S000001 for the
                // first; single products get a null one. The product limit may cut the last family
                // short.
                restantesFamilia = m_sorteio.entre(2, 4);
                similar = QStringLiteral("S%1").arg(++familias, 6, 10, QLatin1Char('0'));
            } else {
                restantesFamilia = 1;
                similar = textoNulo();
            }
            if (peca->veicular) {
                veiculo = &m_veiculos.at(m_sorteio.entre(0, static_cast<int>(m_veiculos.size()) - 1));
                motor = m_sorteio.um(veiculo->motores);
                // The start stops one year before the model's end so that a later end year always
                // exists, at most 8 years on. For a model made from 2000 to 2012, a start of 2008
                // allows 2009 to 2012 and a start of 2000 allows 2001 to 2008. The fixed data must
                // therefore span at least one year.
                anoInicial = m_sorteio.entre(veiculo->anoInicial, veiculo->anoFinal - 1);
                anoFinal = m_sorteio.entre(anoInicial + 1, std::min(veiculo->anoFinal, anoInicial + 8));
                aplicacao = QStringLiteral("%1 %2 %3 %4/%5")
                                .arg(veiculo->montadora, veiculo->modelo, motor)
                                .arg(anoInicial)
                                .arg(anoFinal);
                // Parts often fit a sibling model of the same maker.
                if (m_sorteio.chance(0.35)) {
                    const Veiculo &irmao =
                        m_veiculos.at(m_sorteio.um(m_veiculosPorMontadora.value(veiculo->montadora)));
                    // The draw may return the vehicle itself. Both refer to elements of
                    // m_veiculos, so comparing addresses detects that and nothing is added.
                    if (&irmao != veiculo)
                        aplicacao += QStringLiteral("; %1 %2 %3")
                                         .arg(irmao.montadora, irmao.modelo, irmao.motores.first());
                }
                original = codigoOriginal(veiculo->montadora);
            } else {
                veiculo = nullptr;
                aplicacao = QStringLiteral("Universal");
                original = textoNulo();
            }
        }
        // Counting down after the setup lets a family of one reach zero at once, so the next pass
        // starts a new one.
        --restantesFamilia;

        // A family spreads over different brands of the category when it can.
        QList<int> livres;
        // Collects the category's lines this family has not used. Once they run out, as with four
        // members and two brands, the choice falls back to the whole list, so every category needs
        // at least one brand.
        for (int l : categoria->linhas) {
            if (!linhasUsadas.contains(l))
                livres << l;
        }
        const int posicaoLinha = m_sorteio.um(livres.isEmpty() ? categoria->linhas : livres);
        linhasUsadas << posicaoLinha;
        const Linha &linha = m_linhas.at(posicaoLinha);

        // The number grows with each product, so codes stay unique whatever the prefix: the third
        // product ends in 10002.
        const QString codigoProduto = categoria->prefixo + QString::number(10000 + i);
        QString descricao = peca->nome;
        if (!variante.isEmpty())
            descricao += QLatin1Char(' ') + variante;
        if (veiculo)
            descricao += QStringLiteral(" %1 %2 %3").arg(veiculo->montadora, veiculo->modelo, motor);
        const QString descricao2 = veiculo ? QStringLiteral("%1 %2 - %3 a %4")
                                                 .arg(veiculo->montadora, veiculo->modelo)
                                                 .arg(anoInicial)
                                                 .arg(anoFinal)
                                           : categoria->nome;

        // Prices end in ,90 as on the distributor's price list.
        const double preco = arredonda(
            std::floor(m_sorteio.valor(peca->precoMinimo, peca->precoMaximo) * linha.fatorPreco) + 0.9);
        // About 8% of products get a promotional price of 78 to 95% of the normal one; the others
        // store zero.
        const double promocao = m_sorteio.chance(0.08) ? arredonda(preco * m_sorteio.valor(0.78, 0.95)) : 0.0;

        // Monthly sales around a rate of its own; stock sometimes short of it.
        const double ritmo = m_sorteio.chance(0.1) ? 0.0 : std::pow(m_sorteio.fracao(), 2.0) * 80.0;
        QList<double> vendas;
        // Squaring the fraction pulls rates towards the low end: 0.5 gives 20 a month and 0.9
        // gives 64.8. Each month then varies by up to 40% either way, so a rate of 20 yields 12 to
        // 28.
        for (int mes = 0; mes < 12; ++mes)
            vendas << std::round(ritmo * m_sorteio.valor(0.6, 1.4));
        // Apart from the 15% without stock, this is 0.05 to 4 months of sales plus up to 20
        // pieces, so a product that never sells can still have stock.
        const double estoque = m_sorteio.chance(0.15)
                                   ? 0.0
                                   : std::round(ritmo * m_sorteio.valor(0.05, 4.0)) + m_sorteio.entre(0, 20);
        const double estoque2 = m_sorteio.chance(0.4) ? m_sorteio.entre(1, 30) : 0.0;
        const double estoque3 = m_sorteio.chance(0.2) ? m_sorteio.entre(1, 10) : 0.0;

        const bool lancamento = m_sorteio.chance(0.04);
        // Drawn only for products that are not launches, which keeps the two statuses exclusive.
        const bool foraDeLinha = !lancamento && m_sorteio.chance(0.03);
        const QDate cadastro = m_ctx.referencia().date().addDays(lancamento ? -m_sorteio.entre(1, 60)
                                                                            : -m_sorteio.entre(90, 3650));
        QDateTime alteracao = m_ctx.antes(3600, 180 * 86400);
        // The change time is drawn independently of the registration and may fall before it; it is
        // then moved to the registration day, between 8:00 and 17:59.
        if (alteracao.date() < cadastro) {
            // The hour gets its own statement because C++ leaves the evaluation order of function
            // arguments open, and two draws inside one call could change places.
            const int hora = m_sorteio.entre(8, 17);
            alteracao = QDateTime(cadastro, QTime(hora, m_sorteio.entre(0, 59)));
            if (alteracao >= m_ctx.referencia())
                alteracao = m_ctx.referencia().addSecs(-60);
        }
        QVariant status = textoNulo();
        if (lancamento)
            status = QStringLiteral("L");
        else if (foraDeLinha)
            status = QStringLiteral("F");

        // A braced list is evaluated from top to bottom, so the draws inside it follow the column
        // order and moving such a column changes the seeded data. PR_PAGCAT gives each group its
        // own block of 20 numbers: 20 to 39 for group 1, 40 to 59 for group 2.
        Valores valores = {
            {"PRODUTO", i + 1},
            {"PR_CODPRO", codigoProduto},
            {"PR_DESCRI", descricao.left(80)},
            {"PR_DESCRI2", descricao2},
            {"PR_UNIPRO", peca->unidade},
            {"PR_EMBALAGEM", double(peca->embalagem)},
            {"PR_PRECO", preco},
            {"PR_PRECO3", promocao},
            {"PR_QTDPRO1", estoque},
            {"PR_QTDPRO2", estoque2},
            {"PR_QTDPRO3", estoque3},
            {"PR_DESCONTO01", m_sorteio.chance(0.1) ? 5.0 : 0.0},
            {"PR_DESCONTO02", 0.0},
            {"PR_DESCONTO03", 0.0},
            {"PR_DESCONTO04", 0.0},
            {"PR_DESCONTO05", 0.0},
            {"PR_SIMILAR", similar},
            {"PR_ORIGINAL", original},
            {"PR_NOME_IMAGEM",
             m_sorteio.chance(0.7) ? QVariant(codigoProduto + QStringLiteral(".jpg")) : textoNulo()},
            {"PR_STATUS", status},
            {"PR_APLICACAO", aplicacao.left(200)},
            {"PR_PAGCAT", QString::number(categoria->grupo * 20 + m_sorteio.entre(0, 19))},
            {"PR_LIBERADO", m_sorteio.chance(0.03) ? QStringLiteral("N") : QStringLiteral("S")},
            {"PR_GRUPO", QString::number(categoria->grupo)},
            {"PR_PESO", arredonda(m_sorteio.valor(peca->pesoMinimo, peca->pesoMaximo), 3)},
            {"PR_SAIRLISTA", m_sorteio.chance(0.95) ? QStringLiteral("S") : QStringLiteral("N")},
            {"PR_CODLINFOR", QString::number(linha.codigo)},
            {"PR_INFOCOMPLEMENTAR",
             m_sorteio.chance(0.25) ? QVariant(m_sorteio.um(informacoes)) : textoNulo()},
            {"CADASTRO", cadastro},
            {"ALTERACAO", alteracao},
        };
        for (int mes = 0; mes < 12; ++mes)
            valores.append({meses.at(mes), vendas.at(mes)});
        produto.grava(valores);

        // Each product gets exactly one preferred row, for the supplier of its own line.
        codigo.grava({
            {"FR_CODPRO", codigoProduto},
            {"FR_CODFOR", linha.fornecedor},
            {"FR_FORCOD",
             QStringLiteral("%1-%2").arg(linha.prefixoCodigo).arg(m_sorteio.entre(10000, 99999))},
            {"FR_PREF", QStringLiteral("S")},
        });
        if (m_sorteio.chance(0.2)) {
            const int extras = m_sorteio.chance(0.2) ? 2 : 1;
            const int primeiro = m_sorteio.entre(0, static_cast<int>(m_atacadistas.size()) - 1);
            for (int e = 0; e < extras; ++e) {
                // The remainder wraps past the end of the list, so a second wholesaler is the next
                // one round: with three, starting at position 2 gives 2 and then 0. Two rows for
                // one product stay distinct as long as the list has at least two entries.
                const int atacadista = m_atacadistas.at((primeiro + e) % m_atacadistas.size());
                // A few wholesalers' codes were never filled in.
                const QString codigoAtacadista =
                    m_sorteio.chance(0.05)
                        ? QString()
                        : QStringLiteral("AT%1.%2").arg(atacadista).arg(m_sorteio.entre(1000, 9999));
                codigo.grava({
                    {"FR_CODPRO", codigoProduto},
                    {"FR_CODFOR", atacadista},
                    {"FR_FORCOD", codigoAtacadista},
                    {"FR_PREF", QStringLiteral("N")},
                });
            }
        }

        // Keeps the first 20 codes for other rows to refer to.
        if (m_codigosAmostra.size() < 20)
            m_codigosAmostra << codigoProduto;
        if (produto.linhas() % 10000 == 0) {
            m_ctx.informa(produto);
            m_ctx.informa(codigo);
        }
        processaEventos();
    }
    m_ctx.resumo().produtos = produto.linhas();
    m_ctx.resumo().codigosFornecedor = codigo.linhas();
    m_ctx.informa(produto);
    m_ctx.informa(codigo);
}

void CatalogoDemo::condicoes()
{
    struct Desconto {
        int id;
        const char *descricao;
        double desconto;
        const char *prazo;
    };
    const Desconto descontos[] = {
        {1, "À vista - pagamento antecipado", 5.0, "AV"},
        {2, "Pagamento em 7 dias", 3.0, "7"},
        {3, "Pagamento em 14 dias", 2.0, "14"},
        {4, "Pagamento em 21 dias", 1.0, "21"},
    };
    Insercao descav(m_ctx.conexao(), QStringLiteral("DESCAV"));
    for (const Desconto &d : descontos) {
        descav.grava({
            {"DE_ID", d.id},
            {"DE_DESCRICAO", texto(d.descricao)},
            {"DE_DESCONTO", d.desconto},
            {"DE_PRAZO", texto(d.prazo)},
        });
    }
    m_ctx.informa(descav);

    // Longer terms are offered as the order grows; cash is always offered.
    struct Prazo {
        const char *dias;
        double inicial;
        double final;
    };
    // Stands for an open upper end, so the top bands need no null.
    constexpr double kSemLimite = 9999999.99;
    // Each band starts one cent above the end of the one before, so an order of 600.00 gets 28/42
    // and one of 600.01 the next pair. An order of 1500 matches AV, 28/56/84 and 30/60/90.
    const Prazo prazos[] = {
        {"AV", 0.0, kSemLimite},
        {"28", 0.0, 300.0},
        {"30", 0.0, 300.0},
        {"28/42", 300.01, 600.0},
        {"28/56", 600.01, 1000.0},
        {"28/42/56", 600.01, 1000.0},
        {"28/56/84", 1000.01, 2000.0},
        {"30/60/90", 1000.01, 2000.0},
        {"28/42/56/70", 2000.01, 5000.0},
        {"30/60/90/120", 2000.01, 5000.0},
        {"28/56/84/112/140", 5000.01, kSemLimite},
        {"30/60/90/120/150/180", 5000.01, kSemLimite},
    };
    Insercao prazo(m_ctx.conexao(), QStringLiteral("PRAZOS"));
    // Keys follow the order of the table, so a term inserted in the middle renumbers those after
    // it.
    int id = 0;
    for (const Prazo &p : prazos) {
        prazo.grava({
            {"PZ_ID", ++id},
            {"PZ_PRAZO", texto(p.dias)},
            {"PZ_VLRINICIAL", p.inicial},
            {"PZ_VLRFINAL", p.final},
        });
    }
    m_ctx.informa(prazo);
}

void CatalogoDemo::transportadoras()
{
    Insercao ins(m_ctx.conexao(), QStringLiteral("CADTRAN"));
    int numero = 0;
    for (const TransportadoraFixa &t : transportadorasFixas()) {
        ++numero;
        // Unused draws again, kept so that adding or removing a carrier is the only change here
        // that moves later data.
        m_sorteio.descarta(kSorteiosCnpj);
        ins.grava({
            {"TRANSPORTADORA", numero},
            {"TR_CODTRAN", 100 + numero},
            {"TR_NOMTRAN", texto(t.razao)},
            {"TR_FANTASIA", texto(t.fantasia)},
            {"TR_BAITRAN", texto(t.bairro)},
            {"TR_CIDTRAN", texto(t.cidade)},
            {"TR_ESTTRAN", texto(t.uf)},
            {"TR_FONE1", texto(t.fone)},
        });
    }
    m_ctx.informa(ins);
}

// Takes the first 11 visible brands in list order, or fewer if there are not that many; it needs
// neither context nor draws.
QStringList marcasPrincipais()
{
    QStringList marcas;
    for (const MarcaFixa &marca : marcasFixas()) {
        if (marca.visivel && marcas.size() < 11)
            marcas << texto(marca.fantasia);
    }
    return marcas;
}

} // namespace DemoDistribuidor
