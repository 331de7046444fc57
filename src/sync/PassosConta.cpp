/*
 * Carries out the account side of a synchronisation: it copies the customer, representative and
 * distributor records from the server into the local database, empties local tables, stamps the
 * update date and logs the access on the server. The steps share the context m_ctx, whose fluxo
 * decides which columns are copied and which failures are guarded, and whose globais hand values
 * from one step to the next. In the base and price flows clienteRepresentante fills xCodFat and
 * xMensagemVendasRep, which empresa then stores, so it has to run first. confirma commits both
 * databases.
 */
#include "sync/PassosConta.h"

#include "common/Banco.h"
#include "common/Globais.h"

namespace {

using Banco::Consulta;

} // namespace

// Keeps only a reference, so the context must outlive this object.
PassosConta::PassosConta(ContextoSincronizacao &contexto)
    : m_ctx(contexto)
{
}

// There is no default case, so the compiler can warn when a Fluxo value is added without a text;
// until then such a value gets the price text after the switch.
QString PassosConta::obsFluxo(Fluxo fluxo)
{
    switch (fluxo) {
    case Fluxo::Inicial:
        return QStringLiteral("Atualização Inicial");
    case Fluxo::Base:
        return QStringLiteral("Atualização do Cadastro");
    case Fluxo::Precos:
        break;
    }
    return QStringLiteral("Atualização do Preço");
}

void PassosConta::apagaRemoto()
{
    // Order items before their orders.
    static const char *const kTabelas[] = {"PRODUTOS",          "PEDIDOS_ITENS", "PEDIDOS",
                                           "PEDIDOS_HISTORICO", "DOCUMENTOS",    "TRANSPORTADORAS"};
    Consulta loc(Banco::kConexaoLocal);
    for (const char *tabela : kTabelas) {
        try {
            // SQL takes no bound parameter for a table name, so the name goes into the text
            // itself; it comes only from the constant list above.
            loc.sql({QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela))});
            loc.executa();
        } catch (const ErroSistema &) {
            // Each deletion stands on its own: one that fails does not keep the
            // others from running.
        }
    }
    guardado(m_ctx.fluxo == Fluxo::Base, "Data de Atualização no Servidor não concluída",
             [&] { registroAcesso(QStringLiteral("Bloqueado")); });
}

// Only obs is chosen by the caller; the rest comes from the context, the globals or constants. No
// earlier row is looked for, so a second call in the same run attempts a second row.
void PassosConta::registroAcesso(const QString &obs)
{
    const Globais &g = *m_ctx.globais;
    guardado(true, "Data de Atualização no Servidor não concluída", [&] {
        Consulta srv(Banco::kConexaoServidor);
        srv.sql({"INSERT INTO CADVEN_ACESSO(CLIENTE, DATA, QTDE_PEDIDOS, VERSAO, OBS, NOME_COMPUTADOR,",
                 "                          REPRESENTANTE, V_PRODUTOS, TIPO)",
                 "     VALUES(:CLIENTE, :DATA, :QTDE_PEDIDOS, :VERSAO, :OBS, :NOME_COMPUTADOR,",
                 "            :REPRESENTANTE, :V_PRODUTOS, :TIPO)"});
        srv.param("CLIENTE", g.xCodigoCliente);
        srv.param("DATA", m_ctx.dataServer);
        srv.param("QTDE_PEDIDOS", 0);
        srv.param("VERSAO", g.xVersao);
        srv.param("OBS", obs);
        // At most 50 characters are sent: a name of 60 loses its last 10, a shorter one goes
        // unchanged.
        srv.param("NOME_COMPUTADOR", g.xNomeComputador.left(50));
        srv.param("REPRESENTANTE", g.xCodigoRepresentante);
        srv.param("V_PRODUTOS", 0.0);
        srv.param("TIPO", QStringLiteral("C"));
        srv.executa();
    });
}

// Neither UPDATE has a WHERE, so it sets the date in whatever rows PARAMETROS holds and creates
// none. The first registration stores dataServerProdutos and leaves DESC_MAX alone; the other
// flows store dataServer. A statement that throws leaves the status text without its OK.
void PassosConta::dataCatalogo()
{
    m_ctx.saida->status(QStringLiteral("Registrando Data de Atualização:"));
    Consulta loc(Banco::kConexaoLocal);
    if (m_ctx.fluxo == Fluxo::Inicial) {
        guardado(true, "Atualização da Data de Atualização não concluída", [&] {
            loc.sql({"UPDATE PARAMETROS", " SET ATUALIZACAO = :Atualizacao"});
            loc.param("Atualizacao", m_ctx.dataServerProdutos);
            loc.executa();
        });
    } else {
        guardado(true, "Data de Atualização não concluída", [&] {
            loc.sql({"UPDATE PARAMETROS", " SET ATUALIZACAO = :Atualizacao, DESC_MAX = :Desc_Max"});
            loc.param("Atualizacao", m_ctx.dataServer);
            loc.param("Desc_Max", m_ctx.globais->xDescMax);
            loc.executa();
        });
    }
    m_ctx.saida->acrescenta(QStringLiteral(" OK"));
}

// Refreshes the local customer and representative from one server row. The price refresh leaves
// out carrier, freight mode and e-mail, so their local values stay as they were. The server query,
// the local UPDATE and the bound parameters are each built from the same two conditions, fluxo and
// descontos: a column added to one of them must be added to the others under the same condition.
void PassosConta::clienteRepresentante()
{
    Globais &g = *m_ctx.globais;
    const Fluxo fluxo = m_ctx.fluxo;
    // The customer's own discounts go with it where they also come per line.
    const bool descontos = fluxo != Fluxo::Inicial && m_ctx.regras().descontosPorLinha;
    guardado(fluxo == Fluxo::Precos, "Atualização Cliente/Representante não concluída", [&] {
        Consulta srv(Banco::kConexaoServidor), loc(Banco::kConexaoLocal);
        QStringList sql;
        if (fluxo == Fluxo::Precos)
            sql << "SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_MSG_VENDAS, c.CL_CODFAT,"
                << "       c.Representante, v.VD_NOMVEN";
        else
            sql << "SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_MSG_VENDAS, c.CL_CODFAT, c.CL_TRANS, "
                   "c.CL_MODFRETE,"
                << "       c.Representante, v.VD_NOMVEN, v.VD_EMAIL";
        if (descontos)
            sql << "       , c.CL_DESCONTO01, c.CL_DESCONTO02, c.CL_DESCONTO03, c.CL_DESCONTO04, "
                   "c.CL_DESCONTO05,"
                << "       c.CL_DESCONTO06, c.CL_DESCONTO07";
        // The LEFT JOIN keeps the customer even when no CADVEN row matches; the representative's
        // name and e-mail then come as NULL instead of the whole row going missing.
        sql << "  FROM CADCLI c"
            << "  LEFT JOIN CADVEN v"
            << "    ON c.Representante = v.Representante"
            << " WHERE c.CL_SEQCLI = :Cliente";
        srv.sql(sql);
        srv.param("Cliente", g.xCodigoCliente);
        srv.abre();
        // empresa stores these two later. The first registration does not touch them, so there
        // empresa writes what the globals already held.
        if (fluxo != Fluxo::Inicial) {
            g.xCodFat = srv.texto("CL_CODFAT");
            g.xMensagemVendasRep = srv.texto("CL_MSG_VENDAS");
        }
        QStringList cli;
        if (fluxo == Fluxo::Precos)
            cli << "UPDATE CLIENTES SET RAZAO = :Razao, Cliente = :Cliente";
        else
            cli << "UPDATE CLIENTES SET RAZAO = :Razao, Cliente = :Cliente, TRANSPORTADORA = "
                   ":Transportadora, "
                   "MODFRETE = :ModFrete";
        if (descontos)
            cli << " , DESCONTO01 = :DESCONTO01, DESCONTO02 = :DESCONTO02,"
                << " DESCONTO03 = :DESCONTO03, DESCONTO04 = :DESCONTO04, DESCONTO05 = :DESCONTO05,"
                << " DESCONTO06 = :DESCONTO06, DESCONTO07 = :DESCONTO07";
        loc.sql(cli);
        loc.param("Razao", srv.texto("CL_RAZAO"));
        loc.param("Cliente", srv.inteiro("Cliente"));
        if (fluxo != Fluxo::Precos) {
            // A negative code is stored as 0: -1 becomes 0, while 12 stays 12.
            loc.param("Transportadora", qMax(0, srv.inteiro("CL_TRANS")));
            loc.param("ModFrete", qMax(0, srv.inteiro("CL_MODFRETE")));
        }
        // The names are built from the number, so n = 3 binds DESCONTO03 from CL_DESCONTO03; the
        // fixed 0 in the pattern holds only while n has one digit.
        if (descontos)
            for (int n = 1; n <= 7; ++n)
                loc.param(QStringLiteral("DESCONTO0%1").arg(n),
                          srv.numero(QStringLiteral("CL_DESCONTO0%1").arg(n)));
        // These values are copied out before the server query closes, because loc can take the
        // representative's statement only after the customer's has run. The price query does not
        // select VD_EMAIL, so it is not read there.
        const QString nomeRep = srv.texto("VD_NOMVEN");
        const int representante = srv.inteiro("Representante");
        const QString emailRep = fluxo == Fluxo::Precos ? QString() : srv.texto("VD_EMAIL");
        srv.fecha();
        loc.executa();
        if (fluxo == Fluxo::Precos) {
            loc.sql({"UPDATE REPRESENTANTES SET RAZAO = :Razao, Representante = :Representante"});
        } else {
            loc.sql({"UPDATE REPRESENTANTES SET RAZAO = :Razao, Representante = :Representante, ",
                     "                          EMAIL = :Email"});
            loc.param("Email", emailRep);
        }
        loc.param("Razao", nomeRep);
        loc.param("Representante", representante);
        loc.executa();
    });
}

// The result is set inside the guarded block through the captured reference, so a failure throws
// and gives no answer at all. In the first registration it stays false.
bool PassosConta::empresa()
{
    Globais &g = *m_ctx.globais;
    const bool inicial = m_ctx.fluxo == Fluxo::Inicial;
    bool pacote = false;
    guardado(!inicial, "Atualização Empresa não concluída", [&] {
        Consulta srv(Banco::kConexaoServidor), loc(Banco::kConexaoLocal);
        srv.sql(
            {"SELECT CT_EMPRESA, CT_ENDERE, CT_CIDADE, CT_ESTADO, CT_CEP,",
             "       CT_FONECTR, CT_FAXCTR, CT_EMAILVENDAS, CT_NOMEEMPRESA, CT_BAIRRO,",
             "       CT_SITE, CT_MSG_VENDAS, CT_SENHA_SMTP, CT_SMTP, CT_NUMPORTASMTPREP, "
             "CT_AUTENTICASMTPREP,",
             "       CT_CONEXAOSEGURASMTPREP, CT_METODOCONEXAOSEGURASMTPREP, CT_MODOCONEXAOSEGURASMTPREP, "
             "CT_ATUALIZA_ACESSO_CLIENTE",
             "  FROM CONTROLE"});
        srv.abre();
        const QString senhaSmtp = srv.texto("CT_SENHA_SMTP");
        if (!inicial)
            g.xEmpresaSenha = senhaSmtp;
        pacote = !inicial && srv.texto("CT_ATUALIZA_ACESSO_CLIENTE") == QLatin1String("T");
        QStringList sql = {
            "UPDATE PARAMETROS SET EMPRESA_NOME = :Empresa_Nome, EMPRESA_RAZAO = :Empresa_Razao,",
            "                      EMPRESA_CIDADE = :Empresa_Cidade, EMPRESA_BAIRRO = :Empresa_Bairro,",
            "                      EMPRESA_CEP = :Empresa_Cep, EMPRESA_FONE1 = :Empresa_Fone1,",
            "                      EMPRESA_FAX = :Empresa_Fax, EMPRESA_EMAIL = :Empresa_Email,",
            "                      EMPRESA_ENDERECO = :Empresa_Endereco, EMPRESA_UF = :Empresa_UF,",
            "                      EMPRESA_SITE = :Empresa_Site, MSG_VENDAS = :Msg_Vendas,",
            "                      MSG_VENDAS_REP = :Msg_Vendas_Rep, EMPRESA_SENHA = :Empresa_Senha,"};
        // DIAS_ATRASO_TITULO is in the statement only outside the first registration, and its
        // parameter is bound further down under the same test; the two conditions must stay alike.
        if (inicial)
            sql << "                      EMPRESA_HOST = :Empresa_Host, CEP = :Cep, N_PORTA_SMTP = "
                   ":N_Porta_Smtp,";
        else
            sql << "                      EMPRESA_HOST = :Empresa_Host, DIAS_ATRASO_TITULO = "
                   ":Dias_Atraso_Titulo, "
                   "CEP = :Cep, N_PORTA_SMTP = :N_Porta_Smtp,";
        sql << "                      AUTENTICA_SMTP = :Autentica_Smtp, CONEXAO_SEGURA_SMTP = "
               ":Conexao_Segura_Smtp,"
            << "                      METODO_CONEXAO_SEGURA_SMTP = :Metodo_Conexao_Segura_Smtp,"
            << "                      MODO_CONEXAO_SEGURA_SMTP = :Modo_Conexao_Segura_Smtp";
        loc.sql(sql);
        loc.param("Empresa_Nome", srv.texto("CT_NOMEEMPRESA"));
        loc.param("Empresa_Razao", srv.texto("CT_EMPRESA"));
        loc.param("Empresa_Cidade", srv.texto("CT_CIDADE"));
        loc.param("Empresa_Bairro", srv.texto("CT_BAIRRO"));
        loc.param("Empresa_Cep", srv.texto("CT_CEP"));
        loc.param("Empresa_Fone1", srv.texto("CT_FONECTR"));
        loc.param("Empresa_Fax", srv.texto("CT_FAXCTR"));
        loc.param("Empresa_Email", srv.texto("CT_EMAILVENDAS").left(50));
        loc.param("Empresa_Endereco", srv.texto("CT_ENDERE"));
        loc.param("Empresa_UF", srv.texto("CT_ESTADO"));
        loc.param("Empresa_Site", srv.texto("CT_SITE"));
        loc.param("Msg_Vendas", srv.texto("CT_MSG_VENDAS").toUtf8());
        loc.param("Msg_Vendas_Rep", g.xMensagemVendasRep.toUtf8());
        // Only the enciphered form of the mail password is stored.
        loc.param("Empresa_Senha", g.Criptografa.TextToCriptoHex(senhaSmtp));
        loc.param("Empresa_Host", srv.texto("CT_SMTP"));
        // The local CEP column receives xCodFat, the CL_CODFAT value that clienteRepresentante
        // read, whereas CT_CEP goes to EMPRESA_CEP.
        loc.param("Cep", g.xCodFat);
        if (!inicial)
            loc.param("Dias_Atraso_Titulo", g.xDiasAtrasoTitulo);
        loc.param("N_Porta_Smtp", srv.inteiro("CT_NUMPORTASMTPREP"));
        loc.param("Autentica_Smtp", srv.texto("CT_AUTENTICASMTPREP"));
        loc.param("Conexao_Segura_Smtp", srv.texto("CT_CONEXAOSEGURASMTPREP"));
        loc.param("Metodo_Conexao_Segura_Smtp", srv.texto("CT_METODOCONEXAOSEGURASMTPREP"));
        loc.param("Modo_Conexao_Segura_Smtp", srv.texto("CT_MODOCONEXAOSEGURASMTPREP"));
        // The server values are all bound by now; a new parameter that reads from srv belongs
        // above this line.
        srv.fecha();
        loc.executa();
    });
    return pacote;
}

// Turns a system error in the commit into a guarded failure with its own message. Both transaction
// pointers are dereferenced, so they must be set beforehand, and a step whose writes belong to
// this commit has to run before it.
void PassosConta::confirma()
{
    Globais &g = *m_ctx.globais;
    m_ctx.saida->status(QStringLiteral("Finalizando Atualizações:"));
    try {
        Banco::confirmaLocalServidor(*g.xTransacaoLocal, *g.xTransacaoServidor);
    } catch (const ErroSistema &) {
        throw FalhaGuardada(QStringLiteral("Atualização não concluída"));
    }
}
