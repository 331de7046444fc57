/*
 * Writes the demo customers, their representatives and their discounts per product line. Customers
 * come from a fixed list that both customer methods walk in the same order, which keeps the
 * customer keys equal across tables. The one with key kClienteDemo takes its login from the
 * options and most of its values from constants, while the others are filled from the context's
 * generator. That generator is shared with the catalogue, so the order of calls and the number of
 * draws decide what a seed produces.
 */
#include "tools/demo/DemoClientes.h"

#include "common/Criptografa.h"

namespace DemoDistribuidor {

namespace {

// The email field holds only the part before the at sign; representantes adds the context's
// domain.
struct RepresentanteFixo {
    int codigo;
    const char *nome;
    const char *email;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<RepresentanteFixo> &representantesFixos()
{
    static const QList<RepresentanteFixo> lista = {
        {5, "Marcos Antônio Ribeiro", "marcos.ribeiro"},
        {8, "Fernanda Lima Costa", "fernanda.costa"},
        {kRepresentanteDemo, "Carlos Eduardo Martins", "carlos.martins"},
        {17, "Juliana Pereira Souza", "juliana.souza"},
        {21, "Roberto Carlos Nogueira", "roberto.nogueira"},
    };
    return lista;
}

} // namespace

// One name is longer than 50 characters on purpose: the local user table
// keeps only 50 of it.
const QList<ClienteFixo> &clientesFixos()
{
    // List order matters, because draws are spent customer by customer and an insertion shifts the
    // data of those after it. The demo customer has no user name here, so its null pointer must
    // not be read as text. The last field is text so that a leading zero, as in 08020, survives.
    static const QList<ClienteFixo> lista = {
        {1001, "Auto Peças São Jorge Ltda", "SAOJORGE", 5, "10000"},
        {1007, "Mecânica e Autopeças Irmãos Rossi Ltda", "ROSSI", 8, "15050"},
        {1015, "Casa do Freio Sorocaba Ltda", "CASAFREIO", 17, "10000"},
        {1023, "Rei dos Amortecedores Comércio de Peças Ltda", "REIAMORT", 5, "08020"},
        {1031, "Auto Center Bandeirantes Ltda", "BANDEIRA", 21, "10000"},
        {kClienteDemo, "Auto Peças Modelo Ltda", nullptr, kRepresentanteDemo, "17030"},
        {1050, "Distribuidora de Peças Automotivas Vale do Paraíba Ltda", "VALEPECAS", 12, "10000"},
        {1063, "Oficina Mecânica Pit Stop Ltda", "PITSTOP", 8, "10000"},
        {1077, "Centro Automotivo Bom Jesus Ltda", "BOMJESUS", kRepresentanteDemo, "16040"},
    };
    return lista;
}

ClientesDemo::ClientesDemo(ContextoDemo &contexto)
    : m_ctx(contexto)
{
}

void ClientesDemo::representantes()
{
    Insercao ins(m_ctx.conexao(), QStringLiteral("CADVEN"));
    for (const RepresentanteFixo &r : representantesFixos()) {
        ins.grava({
            {"REPRESENTANTE", r.codigo},
            {"VD_CODVEN", r.codigo},
            {"VD_NOMVEN", texto(r.nome)},
            {"VD_EMAIL", texto(r.email) + QLatin1Char('@') + m_ctx.dominio()},
        });
    }
    m_ctx.informa(ins);
}

// Draws are also spent on a phone number, tax numbers and dates that the
// server's customer table does not keep; they stay in the sequence so that a
// seed keeps giving the same data.
void ClientesDemo::clientes()
{
    const OpcoesDemo &opcoes = m_ctx.opcoes();
    Sorteio &sorteio = m_ctx.sorteio();
    TCriptografa cifra;
    // The key has to be set before the first password is enciphered; one cipher object then serves
    // all rows.
    cifra.setKey(opcoes.chaveCifra);
    Insercao ins(m_ctx.conexao(), QStringLiteral("CADCLI"));
    for (const ClienteFixo &c : clientesFixos()) {
        const bool demo = c.codigo == kClienteDemo;
        // The test on demo comes first, so the null user name of that row never reaches texto.
        const QString usuario = demo ? opcoes.usuarioCliente : texto(c.usuario);
        // The other customers get throw-away passwords: only the demo login
        // is meant to be used.
        const QString senha = demo ? opcoes.senhaCliente : QString::number(sorteio.entre(10000, 99999));
        sorteio.descarta(2); // phone
        // Constants for the demo customer take no draw, so replacing one with a drawn value would
        // shift all customers listed after it. The others get 0, 5, 10 or 15 here.
        const double desconto1 = demo ? 10.0 : sorteio.entre(0, 3) * 5.0;
        const int transportadora = demo ? 3 : sorteio.entre(0, 15);
        const int modalidadeFrete = demo ? 1 : sorteio.entre(0, 2);
        sorteio.descarta(kSorteiosCnpj + 1 + 2); // tax numbers, registration and change dates
        ins.grava({
            {"CL_SEQCLI", c.codigo},
            {"CLIENTE", c.codigo},
            {"CL_RAZAO", texto(c.razao)},
            {"USUARIO_ACESSO", usuario},
            {"SENHA", cifra.TextToCriptoHex(senha)},
            {"CL_MSG_VENDAS", demo ? QVariant(QStringLiteral("Prezado cliente, nos pedidos à vista há 5% de "
                                                             "desconto adicional nas linhas participantes."))
                                   : textoNulo()},
            {"PEDIDO_SRV", demo ? kPedidoSrvDemo : 0},
            {"PEDIDO_ITEM_SRV", demo ? kPedidoItemSrvDemo : 0},
            {"APAGA_INF_NOTEBOOK", QStringLiteral("F")},
            {"REPRESENTANTE", c.representante},
            {"CL_CODFAT", texto(c.codigoFaturamento)},
            {"CL_DESC_MAX", demo ? QStringLiteral("S") : QStringLiteral("N")},
            {"CL_TRANS", transportadora},
            {"CL_MODFRETE", modalidadeFrete},
            {"CL_DESCONTO01", desconto1},
            {"CL_DESCONTO02", demo ? 5.0 : 0.0},
            {"CL_DESCONTO03", demo ? 2.0 : 0.0},
            {"CL_DESCONTO04", 0.0},
            {"CL_DESCONTO05", 0.0},
            {"CL_DESCONTO06", 0.0},
            {"CL_DESCONTO07", 0.0},
        });
        ++m_ctx.resumo().clientes;
    }
    m_ctx.informa(ins);
}

// The list must not be empty: its size bounds the first draw and is the divisor of the remainder
// below.
void ClientesDemo::descontosPorLinha(const QList<int> &linhas)
{
    Sorteio &sorteio = m_ctx.sorteio();
    Insercao ins(m_ctx.conexao(), QStringLiteral("CADCLI_LINHAS"));
    for (const ClienteFixo &c : clientesFixos()) {
        const int quantas = c.codigo == kClienteDemo ? 6 : sorteio.entre(0, 3);
        // Drawn even for a customer who ends up with no discount rows, so the start position
        // always costs one draw.
        const int primeira = sorteio.entre(0, static_cast<int>(linhas.size()) - 1);
        for (int n = 0; n < quantas; ++n) {
            // Steps of 5 spread the lines over the list and wrap at its end: with 32 lines and a
            // start of 30, the demo customer gets positions 30, 3, 8, 13, 18 and 23. Six distinct
            // lines need a size of at least 6 that is not a multiple of 5, or at least 30; with 25
            // lines the sixth would repeat the first.
            const int linha = linhas.at((primeira + n * 5) % linhas.size());
            // Gives 5 to 15 in steps of 2.5.
            const double desconto1 = sorteio.entre(2, 6) * 2.5;
            const double desconto2 = sorteio.chance(0.5) ? 5.0 : 0.0;
            ins.grava({
                {"LC_CODCLI", c.codigo},
                {"LC_CODLIN", linha},
                {"LC_DESCONTO01", desconto1},
                {"LC_DESCONTO02", desconto2},
                {"LC_DESCONTO03", 0.0},
                {"LC_DESCONTO04", 0.0},
                {"LC_DESCONTO05", 0.0},
                {"LC_DESCONTO06", 0.0},
                {"LC_DESCONTO07", 0.0},
            });
        }
    }
    m_ctx.informa(ins);
}

} // namespace DemoDistribuidor
