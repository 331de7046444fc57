/*
 * Fills an empty distributor database with demo data in one transaction. gera checks the options,
 * refuses a database that already has a CONTROLE row, then lets preenche run the parts over one
 * shared ContextoDemo and commits; an exception rolls the run back and goes on to the caller. The
 * order of the parts matters twice: they draw from one random sequence, and later parts use codes
 * that earlier ones produced. The generators come last, because they are set from the rows already
 * written.
 */
#include "tools/demo/DemoDistribuidor.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "tools/demo/DemoCatalogo.h"
#include "tools/demo/DemoClientes.h"
#include "tools/demo/DemoContexto.h"
#include "tools/demo/DemoPedidos.h"
#include "tools/demo/DemoTitulos.h"

#include <QElapsedTimer>

namespace DemoDistribuidor {

namespace {

void controle(ContextoDemo &ctx)
{
    const QString nome = ctx.opcoes().nomeEmpresa;
    // Only the first letter stays upper case: DUNAVEL becomes Dunavel in the texts, while
    // CT_NOMEEMPRESA keeps the name as given.
    const QString nomeProprio = nome.left(1).toUpper() + nome.mid(1).toLower();
    Insercao ins(ctx.conexao(), QStringLiteral("CONTROLE"));
    // This row is also what temDistribuidor counts, so once it is committed a second gera on the
    // same database is refused. Writing it takes no draws.
    ins.grava({
        {"CT_EMPRESA", QStringLiteral("%1 Distribuidora de Autopeças Ltda").arg(nomeProprio)},
        {"CT_NOMEEMPRESA", nome},
        {"CT_ENDERE", QStringLiteral("Avenida das Indústrias, 1850")},
        {"CT_BAIRRO", QStringLiteral("Distrito Industrial")},
        {"CT_CIDADE", QStringLiteral("Campinas")},
        {"CT_ESTADO", QStringLiteral("SP")},
        {"CT_CEP", QStringLiteral("13054-700")},
        {"CT_FONECTR", QStringLiteral("(19) 3772-4500")},
        {"CT_FAXCTR", QStringLiteral("(19) 3772-4501")},
        {"CT_EMAILVENDAS", ctx.opcoes().emailVendas.isEmpty() ? QStringLiteral("vendas@") + ctx.dominio()
                                                              : ctx.opcoes().emailVendas},
        {"CT_SITE", QStringLiteral("www.") + ctx.dominio()},
        {"CT_MSG_VENDAS",
         QStringLiteral("Bem-vindo ao sistema de pedidos da %1! Pedidos enviados até as 16h são "
                        "faturados no mesmo dia útil. Confira as promoções da semana na lista "
                        "de produtos.")
             .arg(nomeProprio)},
        {"CT_SMTP", ctx.opcoes().hostSmtp},
        {"CT_SENHA_SMTP", ctx.opcoes().senhaSmtp},
        {"CT_NUMPORTASMTPREP", QStringLiteral("587")},
        {"CT_AUTENTICASMTPREP", QStringLiteral("S")},
        {"CT_CONEXAOSEGURASMTPREP", QStringLiteral("S")},
        {"CT_METODOCONEXAOSEGURASMTPREP", QStringLiteral("sslvTLSv1_2")},
        {"CT_MODOCONEXAOSEGURASMTPREP", QStringLiteral("sslmClient")},
        {"CT_ATUALIZA_ACESSO_CLIENTE", QStringLiteral("N")},
        {"CT_DIAS_ATRASO_TITULO", 5},
        {"CT_DIAS_ATUALIZACAO", 7},
        {"CT_VERSAO_CLI", QStringLiteral("10.02.013")},
        {"CT_ACESSO_OFF", 3},
    });
    ctx.informa(ins);
}

// Each generator stands at the highest key written, as the back office
// leaves it.
void geradores(const QString &conexao)
{
    const struct {
        const char *gerador;
        const char *consulta;
    } ajustes[] = {
        {"GEN_CADPRO", "SELECT MAX(PRODUTO) AS MAIOR FROM CADPRO"},
        {"GEN_CADCLI", "SELECT MAX(CL_SEQCLI) AS MAIOR FROM CADCLI"},
        {"GEN_CADVEN", "SELECT MAX(REPRESENTANTE) AS MAIOR FROM CADVEN"},
        {"GEN_CADFOR", "SELECT MAX(FR_CODFOR) AS MAIOR FROM CADFOR"},
        {"GEN_CADTRAN", "SELECT MAX(TRANSPORTADORA) AS MAIOR FROM CADTRAN"},
        {"GEN_CADPED", "SELECT MAX(PD_NUMPED) AS MAIOR FROM CADPED"},
        {"GEN_SAC", "SELECT MAX(SC_NUMSAC) AS MAIOR FROM SAC"},
    };
    Banco::Consulta consulta(conexao);
    for (const auto &ajuste : ajustes) {
        consulta.sql({texto(ajuste.consulta)});
        consulta.abre();
        const qint64 maior = consulta.inteiroLongo(QStringLiteral("MAIOR"));
        consulta.fecha();
        // The statement takes no parameters, so name and value go into its text. With 50120 as the
        // highest order number, GEN_CADPED is set to 50120 and its next step of one gives 50121.
        consulta.sql({QStringLiteral("SET GENERATOR %1 TO %2").arg(texto(ajuste.gerador)).arg(maior)});
        consulta.executa();
    }
}

bool temDistribuidor(const QString &conexao)
{
    Banco::Consulta verifica(conexao);
    verifica.sql({QStringLiteral("SELECT COUNT(*) AS QTDE"), QStringLiteral("  FROM CONTROLE")});
    verifica.abre();
    const int existentes = verifica.inteiro(QStringLiteral("QTDE"));
    verifica.fecha();
    return existentes > 0;
}

// The parts draw from one sequence: their order here fixes the data a seed
// gives.
void preenche(ContextoDemo &ctx)
{
    controle(ctx);
    ClientesDemo clientes(ctx);
    clientes.representantes();
    clientes.clientes();
    CatalogoDemo catalogo(ctx);
    catalogo.grupos();
    catalogo.fornecedoresELinhas();
    catalogo.produtos();
    catalogo.condicoes();
    catalogo.transportadoras();
    // Waits for the catalogue, whose line codes it takes, although it belongs to the customers.
    clientes.descontosPorLinha(catalogo.codigosLinha());
    TitulosDemo titulos(ctx);
    titulos.titulos();
    // Orders come before the claims, which name the demo customer's order numbers.
    const QList<int> pedidosDemo = PedidosDemo(ctx).pedidos();
    titulos.garantias(catalogo.codigosAmostra(), pedidosDemo);
    geradores(ctx.conexao());
}

} // namespace

ResumoDemo gera(const QString &conexao, const OpcoesDemo &opcoes)
{
    // The options are checked before the database is touched.
    if (opcoes.chaveCifra.isEmpty())
        throw ErroSistema(QStringLiteral("Informe a chave de criptografia da instalação."));
    if (opcoes.produtos < 1 || opcoes.produtos > 999999)
        throw ErroSistema(QStringLiteral("A quantidade de produtos deve estar entre 1 e 999999."));
    // A user name of spaces alone counts as missing; the password is tested only for being empty.
    if (opcoes.usuarioCliente.trimmed().isEmpty() || opcoes.senhaCliente.isEmpty())
        throw ErroSistema(QStringLiteral("Informe o usuário e a senha do cliente de demonstração."));

    QElapsedTimer relogio;
    relogio.start();
    // Looked up before the transaction begins, so a refusal has nothing to roll back.
    if (temDistribuidor(conexao))
        throw ErroSistema(QStringLiteral("O banco de dados já contém os dados de um distribuidor."));

    // Keeps a reference to opcoes, not a copy, so the options must outlive it.
    ContextoDemo contexto(conexao, opcoes);
    Banco::Transacao transacao(conexao);
    transacao.inicia();
    try {
        preenche(contexto);
        transacao.confirma();
    } catch (...) {
        // Catches every exception type, not only ErroSistema, so that no failure leaves the tables
        // half filled; the caller still gets the original exception.
        transacao.desfaz();
        throw;
    }
    ResumoDemo resumo = contexto.resumo();
    // Taken after the commit, so the commit's time is counted too.
    resumo.milissegundos = relogio.elapsed();
    return resumo;
}

} // namespace DemoDistribuidor
