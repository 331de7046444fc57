/*
 * Brings the local database up to date from the server in three flows: first registration, full
 * base and prices. Each flow hands its steps as a body to protegido, which takes the
 * installation's claim, limits the waits and turns the way the body ends into a result and
 * messages. The steps share m_ctx, whose server dates are read before anything is copied, and the
 * globals. FimAntecipado ends a run whose messages were already given, FalhaGuardada carries the
 * text of a failed step, and both lead to a rollback. Transactions are opened before the copying
 * steps, and the commit comes after them.
 */
#include "sync/Sincronizador.h"

#include "common/Banco.h"
#include "common/EsperaLimitada.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/ProcessaEventos.h"
#include "common/ReservaInstalacao.h"
#include "shell/InicioCliente.h"
#include "sync/PacoteLancador.h"
#include "sync/PassosCatalogo.h"
#include "sync/PassosConta.h"

#include <QDir>

namespace {

using Banco::Consulta;

const QString kOutraSincronizacao = QStringLiteral(
    "Outra atualização desta instalação já está em andamento. Aguarde o fim dela e tente novamente.");
const QString kEnvioEmAndamento = QStringLiteral(
    "Um envio de pedido desta instalação está em andamento. Aguarde o fim dele e tente novamente.");

constexpr int kEsperaMaximaSegundos = 120;

// The run ended by rule; its messages were already shown.
struct FimAntecipado {};

QDateTime horaServidor()
{
    Consulta srv(Banco::kConexaoServidor);
    // rdb$database is the Firebird system table with a single row, so selecting the clock from it
    // gives exactly one record.
    srv.sql({"SELECT current_timestamp as Data from rdb$database"});
    srv.abre();
    const QDateTime data = srv.dataHora("Data");
    srv.fecha();
    return data;
}

QDateTime ultimaAlteracaoServidor()
{
    Consulta srv(Banco::kConexaoServidor);
    // MAX without grouping gives one row even when CADPRO is empty; its value is NULL then.
    srv.sql({"SELECT MAX(ALTERACAO) as ALTERACAO FROM CADPRO"});
    srv.abre();
    const QDateTime data = srv.dataHora("ALTERACAO");
    srv.fecha();
    return data;
}

// The server's clock, which dates the whole run.
void leDataServidor(ContextoSincronizacao &ctx)
{
    // A database error inside is replaced by this text on its way to protegido; the status line
    // already begun is left without its OK.
    guardado(QStringLiteral("Verificação da Data de Atualização não concluída"), [&] {
        ctx.saida->status(QStringLiteral("Verificando Data de Atualização:"));
        ctx.dataServer = horaServidor();
        ctx.saida->acrescenta(QStringLiteral(" OK"));
    });
}

// The newest product change on the server, the next catalogue date.
void leDataProdutos(ContextoSincronizacao &ctx)
{
    guardado(QStringLiteral("Verificação da Data de atualização dos Produtos não concluída"), [&] {
        ctx.saida->status(QStringLiteral("Verificando Data de Atualização dos Produtos:"));
        ctx.dataServerProdutos = ultimaAlteracaoServidor();
        ctx.saida->acrescenta(QStringLiteral(" OK"));
    });
}

// SET GENERATOR takes no bound parameters, so both values go into the text: PEDIDO_SRV and 1234
// give "SET GENERATOR PEDIDO_SRV TO 1234". Callers must pass a fixed name and a number that has
// already been parsed.
void mudaGerador(const QString &nome, qint64 valor)
{
    Consulta loc(Banco::kConexaoLocal);
    loc.sql({QStringLiteral("SET GENERATOR %1 TO %2").arg(nome).arg(valor)});
    loc.executa();
}

// The server's order numbers, accepted only as whole numbers: nothing else
// ever reaches the statement text.
qint64 numeroGerador(const QString &texto)
{
    // " 1234 " gives 1234; an empty text, "12a" or "1.5" throws. What is thrown is already a
    // FalhaGuardada, so the guardado around the caller lets it through unchanged.
    bool ok = false;
    const qint64 valor = texto.trimmed().toLongLong(&ok);
    if (!ok || texto.trimmed().isEmpty())
        throw FalhaGuardada(QStringLiteral("Atualização do ID dos Pedidos não concluída"));
    return valor;
}

} // namespace

// The sink is kept by address, so it must outlive this object.
Sincronizador::Sincronizador(SaidaSincronizacao &saida)
{
    m_ctx.globais = &Globais::instancia();
    m_ctx.saida = &saida;
}

bool Sincronizador::emExecucao()
{
    return ReservaInstalacao::emExecucao(ReservaInstalacao::Tarefa::Sincronizacao);
}

// Runs the body of a flow and maps its end to a result: a normal return gives Confirmado,
// FimAntecipado gives Encerrado and the other exceptions caught here give Falhou. When the claim
// is not obtained the result is Ocupado; the body has not run then and there is nothing to roll
// back.
template <typename F>
Sincronizador::Resultado Sincronizador::protegido(F &&corpo)
{
    // A second run of this process (a click while the first lets events run)
    // is refused quietly: the first one is on screen.
    if (ReservaInstalacao::emExecucao(ReservaInstalacao::Tarefa::Sincronizacao))
        return Resultado::Ocupado;
    Globais &g = *m_ctx.globais;
    SaidaSincronizacao &saida = *m_ctx.saida;
    // One run per installation across processes (a scheduled run and the
    // user's F12): both would copy everything and one would die at its commit
    // on an update conflict. An order upload takes the same claim.
    ReservaInstalacao reserva(ReservaInstalacao::Tarefa::Sincronizacao, g.xDatabaseLocal);
    switch (reserva.obtem()) {
    case ReservaInstalacao::Situacao::Obtida:
        break;
    case ReservaInstalacao::Situacao::EnvioNestaExecucao:
    case ReservaInstalacao::Situacao::EnvioEmOutroProcesso:
        saida.mensagem(TipoMensagem::Aviso, kEnvioEmAndamento);
        return Resultado::Ocupado;
    // Every outcome not named above is reported as another synchronisation under way.
    default:
        saida.mensagem(TipoMensagem::Aviso, kOutraSincronizacao);
        return Resultado::Ocupado;
    }
    // No statement of the run waits longer than this for a locked row or a
    // silent server.
    Banco::EsperaLimitada limite(kEsperaMaximaSegundos);
    try {
        // The body has to commit its own work: protegido itself only rolls back, and only on the
        // exception paths.
        corpo();
        InicioCliente::leEmpresa();
        return Resultado::Confirmado;
    } catch (const FimAntecipado &) {
        // Drops what the run left uncommitted. A wipe that apagaNoRegistro committed before
        // throwing is not affected.
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        return Resultado::Encerrado;
    } catch (const FalhaGuardada &e) {
        // This handler has to stand before the one for ErroSistema, its base class, which would
        // otherwise catch the failure and leave out the support line. An empty text, as
        // gravaDiasAtraso passes, shows the support line alone.
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        if (e.mensagem().isEmpty())
            saida.suporte();
        else
            saida.falha(TipoMensagem::Informacao, e.mensagem());
    } catch (const ErroSistema &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        saida.mensagem(TipoMensagem::Erro, e.mensagem());
    } catch (const std::exception &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        saida.mensagem(TipoMensagem::Erro, QString::fromLocal8Bit(e.what()));
    }
    return Resultado::Falhou;
}

// Each started only when none is active on its connection.
void Sincronizador::iniciaTransacoes()
{
    Globais &g = *m_ctx.globais;
    if (!g.xTransacaoLocal->ativa())
        g.xTransacaoLocal->inicia();
    if (!g.xTransacaoServidor->ativa())
        g.xTransacaoServidor->inicia();
}

// First registration: finds the customer by the typed name and password, publishes it to the
// globals and then fills the local database for it. Unlike inicioComum, this flow does not set
// dataCatalogo in the context.
Sincronizador::Resultado Sincronizador::registraInicial(const QString &usuario, const QString &senha)
{
    m_ctx.fluxo = Fluxo::Inicial;
    m_ctx.saida->status(QStringLiteral("Seja Bem Vindo!"));
    // Checked outside protegido, so a refused entry takes no claim and touches neither
    // transaction.
    if (!acessoPermitido(usuario, senha))
        return Resultado::Encerrado;
    const Resultado resultado = protegido([&] {
        VerificaServidor();
        const CadastroCliente cliente = autenticaCliente(usuario, senha);
        // Has to come before the steps below, which mostly read the customer from the globals and
        // not from this record.
        publicaCliente(cliente);
        m_ctx.saida->acrescenta(QStringLiteral(" OK"));
        processaEventosAgora();
        // Opened only once the customer is known, so an unknown user or password ends the run
        // before this point. The commit is left to registraInstalacao, or to apagaNoRegistro for a
        // wipe.
        iniciaTransacoes();
        atualizaNumerosPedido(cliente);
        leDataServidor(m_ctx);
        if (cliente.apagar)
            apagaNoRegistro();
        leDataProdutos(m_ctx);
        gravaClienteNosParametros();
        leEmpresa();
        copiaCatalogoInicial();
        registraInstalacao();
    });
    // protegido has returned by now, so its claim object and wait limit are gone while the user
    // reads the message. The other two flows return their result without a closing message.
    if (resultado == Resultado::Confirmado) {
        m_ctx.saida->terminaProgresso();
        m_ctx.saida->mensagem(TipoMensagem::Informacao, QStringLiteral("Operação executada com sucesso!"));
    }
    return resultado;
}

// What can be refused before the server is asked anything.
bool Sincronizador::acessoPermitido(const QString &usuario, const QString &senha)
{
    SaidaSincronizacao &saida = *m_ctx.saida;
    // Trimmed for the test only: autenticaCliente gets the name and the password exactly as typed,
    // outer spaces included.
    if (usuario.trimmed().isEmpty()) {
        saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Usuário inválido"));
        return false;
    }
    if (senha.trimmed().isEmpty()) {
        saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Senha inválida"));
        return false;
    }
    if (!ConectadoInternet()) {
        saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Conexão com Internet Inexistente"));
        return false;
    }
    return true;
}

// The customer with this user name and password (compared enciphered, as the
// server keeps it); an unknown pair ends the run with the welcome text back.
Sincronizador::CadastroCliente Sincronizador::autenticaCliente(const QString &usuario, const QString &senha)
{
    SaidaSincronizacao &saida = *m_ctx.saida;
    saida.status(QStringLiteral("Autenticando Cliente:"));
    Consulta srv(Banco::kConexaoServidor);
    // The left join keeps a customer whose representative has no row in CADVEN; the
    // representative's name and e-mail are NULL in that case. An inner join would refuse the login
    // of such a customer.
    srv.sql({"SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_SEQCLI, c.USUARIO_ACESSO, c.SENHA, "
             "c.CL_MSG_VENDAS,",
             "       c.PEDIDO_SRV, c.PEDIDO_ITEM_SRV, c.APAGA_INF_NOTEBOOK,",
             "       c.Representante, v.VD_NOMVEN, c.CL_CODFAT, c.CL_DESC_MAX, v.VD_EMAIL", "  FROM CADCLI c",
             "  LEFT JOIN CADVEN v", "    ON c.Representante = v.Representante",
             " WHERE c.USUARIO_ACESSO = :Usuario AND c.SENHA = :Senha"});
    srv.param("Usuario", usuario);
    srv.param("Senha", m_ctx.globais->Criptografa.TextToCriptoHex(senha));
    srv.abre();
    if (srv.eof()) {
        srv.fecha();
        saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Usuário ou Senha não localizado"));
        saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Tente novamente"));
        saida.status(QStringLiteral("Seja Bem Vindo!"));
        // Only protegido catches this type, so the method may be called only from a body that
        // protegido runs.
        throw FimAntecipado{};
    }
    CadastroCliente c;
    c.codigo = srv.inteiro("CL_SEQCLI");
    c.usuarioAcesso = srv.texto("USUARIO_ACESSO");
    c.nome = srv.texto("CL_RAZAO");
    // Kept in the enciphered form the server holds, which is the form inicioComum later compares.
    c.senha = srv.texto("SENHA");
    c.mensagemVendas = srv.texto("CL_MSG_VENDAS");
    c.representante = srv.inteiro("Representante");
    c.nomeRepresentante = srv.texto("VD_NOMVEN");
    c.emailRepresentante = srv.texto("VD_EMAIL");
    c.codFat = srv.texto("CL_CODFAT");
    c.descMax = srv.texto("CL_DESC_MAX");
    // Only an exact "T" marks the customer for wiping; another value lets the registration go on.
    c.apagar = srv.texto("APAGA_INF_NOTEBOOK") == QLatin1String("T");
    // Both order numbers stay text here, so that numeroGerador can tell a missing or malformed one
    // from a real number and refuse it.
    c.pedidoServidor = srv.texto("PEDIDO_SRV");
    c.itemServidor = srv.texto("PEDIDO_ITEM_SRV");
    srv.fecha();
    return c;
}

// The customer becomes the program's logged-in customer; every later step
// and screen reads it from the globals.
void Sincronizador::publicaCliente(const CadastroCliente &cliente)
{
    Globais &g = *m_ctx.globais;
    g.xDescMax = cliente.descMax;
    g.xCodigoCliente = cliente.codigo;
    g.xUsuarioAcesso = cliente.usuarioAcesso;
    g.xNomeCliente = cliente.nome;
    g.xSenhaUsuario = cliente.senha;
    g.xMensagemVendasRep = cliente.mensagemVendas;
    g.xCodigoRepresentante = cliente.representante;
    g.xNomeRepresentante = cliente.nomeRepresentante;
    g.xCodFat = cliente.codFat;
    g.xEmailRepresentante = cliente.emailRepresentante;
}

// The local order numbers continue from the server's. Both are checked before
// either changes; the generators move inside the local transaction and go
// back with it.
void Sincronizador::atualizaNumerosPedido(const CadastroCliente &cliente)
{
    guardado(QStringLiteral("Atualização do ID dos Pedidos não concluída"), [&] {
        // With "1500" for the order and "98x" for the item, the second call throws while both
        // generators still have their old values. Setting each one right after its own check would
        // leave the pair half changed.
        const qint64 pedido = numeroGerador(cliente.pedidoServidor);
        const qint64 item = numeroGerador(cliente.itemServidor);
        mudaGerador(QStringLiteral("PEDIDO_SRV"), pedido);
        mudaGerador(QStringLiteral("PEDIDO_ITEM_SRV"), item);
    });
}

// A customer marked for wiping gets nothing but the wipe, committed at once;
// the run ends there.
void Sincronizador::apagaNoRegistro()
{
    Globais &g = *m_ctx.globais;
    PassosConta(m_ctx).apagaRemoto();
    // The commit has to come before the throw: protegido rolls both transactions back when it
    // catches FimAntecipado, and the wipe would be lost with them.
    Banco::confirmaLocalServidor(*g.xTransacaoLocal, *g.xTransacaoServidor);
    m_ctx.saida->acrescenta(QStringLiteral(" OK."));
    throw FimAntecipado{};
}

void Sincronizador::gravaClienteNosParametros()
{
    const Globais &g = *m_ctx.globais;
    guardado(QStringLiteral("Atualização do Cliente não concluída"), [&] {
        m_ctx.saida->status(QStringLiteral("Atualizando Cliente/Representante/Desconto Máximo:"));
        Consulta loc(Banco::kConexaoLocal);
        // The values are those publicaCliente stored. Without a WHERE the update covers every row
        // of PARAMETROS; on an empty table it changes nothing and raises no error.
        loc.sql({"UPDATE PARAMETROS SET Cliente = :Cliente, Representante = :Representante, Desc_Max = "
                 ":Desc_Max"});
        loc.param("Cliente", g.xCodigoCliente);
        loc.param("Representante", g.xCodigoRepresentante);
        loc.param("Desc_Max", g.xDescMax);
        loc.executa();
    });
}

// The distributor's name decides the catalogue rules of the steps that
// follow, so it is known before the catalogue is copied.
void Sincronizador::leEmpresa()
{
    Globais &g = *m_ctx.globais;
    // Not wrapped in guardado, so a database error reaches protegido as it is and is shown with
    // its own text, without the support line.
    Consulta srv(Banco::kConexaoServidor);
    srv.sql({"SELECT CT_NOMEEMPRESA, CT_DIAS_ATRASO_TITULO", "  FROM CONTROLE"});
    srv.abre();
    g.xEmpresaNome = srv.texto("CT_NOMEEMPRESA");
    g.xDiasAtrasoTitulo = srv.inteiro("CT_DIAS_ATRASO_TITULO");
    srv.fecha();
}

void Sincronizador::copiaCatalogoInicial()
{
    PassosCatalogo catalogo(m_ctx);
    catalogo.grupos();
    catalogo.produtos();
    catalogo.codigosFornecedor();
    catalogo.descontosAvista();
    catalogo.prazos();
    catalogo.descontosCliente();
    catalogo.transportadoras();
    m_ctx.saida->acrescenta(QStringLiteral(" OK"));
    // Puts the row counter back to the start; terminaProgresso is called only after the run is
    // confirmed.
    m_ctx.saida->progresso(0);
}

// The installation takes the customer as its user, customer and
// representative, then both transactions commit.
void Sincronizador::registraInstalacao()
{
    processaEventosAgora();
    gravaDiasAtraso();
    registraUsuario();
    PassosConta conta(m_ctx);
    conta.clienteRepresentante();
    registraCliente();
    registraRepresentante();
    conta.dataCatalogo();
    conta.registroAcesso(PassosConta::obsFluxo(Fluxo::Inicial));
    conta.empresa();
    esqueceFotos();
    // Stays last: an exception in a step above skips it, and protegido rolls back instead of
    // leaving a half registered installation.
    conta.confirma();
    m_ctx.saida->acrescenta(QStringLiteral(" OK"));
}

// Guarded without a text of its own: a failure shows the support line only.
void Sincronizador::gravaDiasAtraso()
{
    guardado(QString(), [&] {
        Consulta loc(Banco::kConexaoLocal);
        loc.sql({"UPDATE PARAMETROS SET DIAS_ATRASO_TITULO = :Dias"});
        // Comes from leEmpresa, which registraInicial calls before the catalogue is copied.
        loc.param("Dias", m_ctx.globais->xDiasAtrasoTitulo);
        loc.executa();
    });
}

void Sincronizador::registraUsuario()
{
    const Globais &g = *m_ctx.globais;
    guardado(QStringLiteral("Atualização do Registro de Usuário não concluída"), [&] {
        m_ctx.saida->status(QStringLiteral("Registrando Usuário:"));
        Consulta loc(Banco::kConexaoLocal);
        // The user, customer and representative steps all rewrite existing rows, with no WHERE and
        // no insert. The row must already be there, since an UPDATE on an empty table succeeds
        // without storing anything.
        loc.sql({"UPDATE USUARIOS",
                 " SET USUARIO = :Usuario, COD_USUARIO = :Cod_Usuario, USUARIO_ACESSO = :Usuario_Acesso,",
                 " NOME = :Nome, SENHA = :Senha"});
        loc.param("Usuario", g.xCodigoCliente);
        // Customer 42 becomes "042"; 1234 is longer than the mask and stays "1234".
        loc.param("Cod_Usuario", codigoComMascara(g.xCodigoCliente, QStringLiteral("000")));
        loc.param("Usuario_Acesso", g.xUsuarioAcesso);
        // Only the first 50 characters are kept here, while registraCliente stores the whole name.
        loc.param("Nome", g.xNomeCliente.left(50));
        loc.param("Senha", g.xSenhaUsuario);
        loc.executa();
        m_ctx.saida->acrescenta(QStringLiteral(" OK"));
    });
}

void Sincronizador::registraCliente()
{
    const Globais &g = *m_ctx.globais;
    guardado(QStringLiteral("Atualização do Registro do Cliente não concluída"), [&] {
        m_ctx.saida->status(QStringLiteral("Registrando Cliente:"));
        Consulta loc(Banco::kConexaoLocal);
        loc.sql(
            {"UPDATE CLIENTES", " SET CLIENTE = :Cliente, COD_CLIENTE = :Cod_Cliente,", " RAZAO = :Razao"});
        loc.param("Cliente", g.xCodigoCliente);
        // The mask has six places here, so the same customer 42 becomes "000042".
        loc.param("Cod_Cliente", codigoComMascara(g.xCodigoCliente, QStringLiteral("000000")));
        loc.param("Razao", g.xNomeCliente);
        loc.executa();
        m_ctx.saida->acrescenta(QStringLiteral(" OK"));
    });
}

void Sincronizador::registraRepresentante()
{
    const Globais &g = *m_ctx.globais;
    guardado(QStringLiteral("Atualização do Registro do Representante não concluída"), [&] {
        m_ctx.saida->status(QStringLiteral("Registrando Representante:"));
        Consulta loc(Banco::kConexaoLocal);
        loc.sql({"UPDATE REPRESENTANTES",
                 " SET REPRESENTANTE = :Representante, COD_REPRESENTANTE = :Cod_Representante,",
                 " RAZAO = :Razao, EMAIL = :Email"});
        loc.param("Representante", g.xCodigoRepresentante);
        // Padded like the customer's code: representative 7 becomes "000007".
        loc.param("Cod_Representante", codigoComMascara(g.xCodigoRepresentante, QStringLiteral("000000")));
        loc.param("Razao", g.xNomeRepresentante);
        loc.param("Email", g.xEmailRepresentante);
        loc.executa();
        m_ctx.saida->acrescenta(QStringLiteral(" OK"));
    });
}

// The product photos of another customer's catalogue are fetched again.
void Sincronizador::esqueceFotos()
{
    // A failed delete is swallowed so that it cannot stop the registration; an exception leaving
    // this method would skip the commit that follows.
    try {
        Consulta loc(Banco::kConexaoLocal);
        loc.sql({"DELETE FROM ARQUIVOS_IMG"});
        loc.executa();
    } catch (const ErroSistema &) {
        // The photos are fetched again anyway when the table can be read.
    }
}

// Common start of the full base and price flows. It checks the customer, the program's version and
// the wiping mark, then reads the dates, and opens the transactions last, so that its early ends
// all come before they start. It must run inside protegido, which catches FimAntecipado.
void Sincronizador::inicioComum(Fluxo fluxo)
{
    Globais &g = *m_ctx.globais;
    SaidaSincronizacao &saida = *m_ctx.saida;
    processaEventosAgora();
    VerificaServidor();
    saida.status(QStringLiteral("Autenticando Cliente:"));
    Consulta srv(Banco::kConexaoServidor);
    srv.sql({"SELECT CL_SEQCLI as Cliente, CL_RAZAO, Senha, APAGA_INF_NOTEBOOK, CL_DESC_MAX", "  FROM CADCLI",
             " WHERE CL_SEQCLI = :Cliente and SENHA = :Senha"});
    srv.param("Cliente", g.xCodigoCliente);
    // Bound without enciphering: publicaCliente fills this global from the same SENHA column, so
    // it already has the server's form. Enciphering it again would match no row.
    srv.param("Senha", g.xSenhaUsuario);
    srv.abre();
    if (srv.eof()) {
        srv.fecha();
        saida.falha(TipoMensagem::Informacao, QStringLiteral("Usuário ou Senha não localizado"));
        throw FimAntecipado{};
    }
    // Refreshes the globals with the server's current values, so a changed name or maximum
    // discount takes effect in this run.
    g.xCodigoCliente = srv.inteiro("Cliente");
    g.xNomeCliente = srv.texto("CL_RAZAO");
    g.xDescMax = srv.texto("CL_DESC_MAX");
    const bool apagar = srv.texto("APAGA_INF_NOTEBOOK") == QLatin1String("T");
    srv.fecha();

    srv.sql({"SELECT CT_VERSAO_CLI", "  FROM CONTROLE"});
    srv.abre();
    const QString versao = srv.texto("CT_VERSAO_CLI");
    srv.fecha();
    // The texts are compared for equality, not for order: a server value of "1.5" stops a program
    // at "1.6" as well as one at "1.4". A blank server value demands no version.
    if (!versao.trimmed().isEmpty() && versao != g.xVersao) {
        saida.mensagem(
            TipoMensagem::Informacao,
            fluxo == Fluxo::Base
                ? QStringLiteral("Existe uma atualização de versão obrigatória do sistema. Favor "
                                 "providenciar a atualização.")
                : QStringLiteral("Existe uma atualização obrigatória do sistema. Favor providenciar "
                                 "a atualização."));
        throw FimAntecipado{};
    }
    saida.acrescenta(QStringLiteral(" OK"));

    // Read before the wiping branch, as in registraInicial, so the context has the server's date
    // when apagaRemoto runs.
    leDataServidor(m_ctx);

    if (apagar) {
        // Runs before any transaction: every deletion and the log row take
        // effect at once.
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        PassosConta(m_ctx).apagaRemoto();
        saida.acrescenta(QStringLiteral("."));
        throw FimAntecipado{};
    }

    leDataProdutos(m_ctx);
    guardado(QStringLiteral("Verificação da Data de Atualização não concluída"), [&] {
        Consulta loc(Banco::kConexaoLocal);
        loc.sql({"SELECT ATUALIZACAO", "  FROM PARAMETROS"});
        loc.abre();
        // A NULL date is the oldest one: nothing on the server is skipped.
        m_ctx.dataCatalogo = loc.eof() ? Banco::dataHoraMinima() : loc.dataHora("ATUALIZACAO");
        loc.fecha();
    });

    processaEventosAgora();
    iniciaTransacoes();
}

// Rebuilds DOCUMENTOS from the customer's unpaid titles on the server. The local rows are deleted
// first, so a title paid since the last run disappears simply because it is not copied again.
void copiaTitulosEmAberto(ContextoSincronizacao &ctx)
{
    Globais &g = *ctx.globais;
    SaidaSincronizacao &saida = *ctx.saida;
    guardado(QStringLiteral("Verificação dos Titulos em Aberto não concluída"), [&] {
        Consulta srv(Banco::kConexaoServidor), loc(Banco::kConexaoLocal);
        srv.sql({"SELECT CT_DIAS_ATRASO_TITULO", "  FROM CONTROLE"});
        srv.abre();
        // Read here because this flow does not call Sincronizador::leEmpresa, and the query below
        // needs the current number of days.
        g.xDiasAtrasoTitulo = srv.inteiro("CT_DIAS_ATRASO_TITULO");
        srv.fecha();
        saida.status(QStringLiteral("Verificando Titulos em Aberto:"));
        loc.sql({"DELETE FROM DOCUMENTOS"});
        loc.executa();
        // With 5 days, a title due on the 10th is copied from the 15th on and left out on the
        // 14th. A NULL due date makes the comparison unknown, so such a title is not selected, and
        // VENCIMENTO below needs no test for NULL.
        srv.sql({"SELECT CR_NUMDOC, CR_DESDOB,",
                 "       c.CL_SEQCLI as Cliente, CR_DATEMI, CR_DATVEN, CR_VLRDOC", "  FROM CADDOC",
                 " INNER JOIN CADCLI c", "    ON c.CL_SEQCLI = CR_CODCLI",
                 QStringLiteral("WHERE CR_DATPG1 IS NULL AND CR_TIPO = 'R' AND CR_DATVEN + %1 <= :Data AND "
                                "c.CL_SEQCLI = :Cliente")
                     .arg(g.xDiasAtrasoTitulo),
                 "ORDER BY CR_DATVEN"});
        srv.param("Data", ctx.dataServer);
        srv.param("Cliente", g.xCodigoCliente);
        srv.abre();
        // The insert is set once before the loop; each row only binds new values and executes it
        // again.
        loc.sql({"INSERT INTO DOCUMENTOS(COD_DOCUMENTO, NUMERO, CLIENTE,", "EMISSAO, VENCIMENTO, V_PRODUTOS)",
                 "VALUES(:COD_DOCUMENTO, :NUMERO, :CLIENTE,", ":EMISSAO, :VENCIMENTO, :V_PRODUTOS)"});
        for (; !srv.eof(); srv.proximo()) {
            loc.param("COD_DOCUMENTO", srv.texto("CR_NUMDOC"));
            loc.param("NUMERO", srv.texto("CR_DESDOB"));
            loc.param("CLIENTE", srv.inteiro("Cliente"));
            loc.param("EMISSAO", srv.campo("CR_DATEMI").isNull() ? QVariant(QMetaType::fromType<QDateTime>())
                                                                 : QVariant(srv.dataHora("CR_DATEMI")));
            loc.param("VENCIMENTO", srv.dataHora("CR_DATVEN"));
            loc.param("V_PRODUTOS", srv.numero("CR_VLRDOC"));
            loc.executa();
        }
        srv.fecha();
        saida.acrescenta(QStringLiteral(" OK"));
    });
}

// Rebuilds PEDIDOS_HISTORICO with the customer's recent orders. There is no guardado here, so a
// database error goes to protegido and is shown with its own text, unlike in copiaTitulosEmAberto.
void copiaPedidosServidor(ContextoSincronizacao &ctx)
{
    Globais &g = *ctx.globais;
    SaidaSincronizacao &saida = *ctx.saida;
    Consulta srv(Banco::kConexaoServidor), loc(Banco::kConexaoLocal);
    saida.status(QStringLiteral("Verificando Pedidos:"));
    loc.sql({"DELETE FROM PEDIDOS_HISTORICO"});
    loc.executa();
    // The inner joins filter too: an order whose seller, customer or operation has no matching row
    // is left out. So is an order with a NULL status, because NOT IN is unknown for it.
    srv.sql({"SELECT PD_NUMPED, PD_DESPED, PD_CODCLI, PD_DATPED,",
             "       PD_FATURAM, PD_VLRTOT, PD_STATUS, PD_CODVEN,", "       c.CLIENTE, PD_NUMNF, PD_VLRNF",
             "  FROM CADPED", " INNER JOIN CADVEN r", "    ON r.VD_CODVEN = PD_CODVEN",
             " INNER JOIN CADCLI c", "    ON c.CL_SEQCLI = PD_CODCLI", "INNER JOIN CADOP",
             "   ON PD_CODOPE = OP_CODIGO", " WHERE c.CL_SEQCLI = :Cliente", " AND OP_CONSTFAT = 'S' AND",
             " PD_COTACAO = 'N' AND", " PD_STATUS NOT IN('CANCELADO', 'SALDOS') AND",
             " PD_DATPED >= :Data - 30"});
    srv.param("Cliente", g.xCodigoCliente);
    // The 30 days count back from the server's clock, not from this computer's: a run on 31 March
    // reaches back to 1 March.
    srv.param("Data", ctx.dataServer);
    srv.abre();
    loc.sql({"INSERT INTO PEDIDOS_HISTORICO(PD_NUMPED, PD_DESPED, PD_CODCLI, PD_DATPED,",
             "       PD_FATURAM, PD_VLRTOT, PD_STATUS, PD_CODVEN,", "       CLIENTE, PD_NUMNF, PD_VLRNF)",
             "VALUES(:PD_NUMPED, :PD_DESPED, :PD_CODCLI, :PD_DATPED,",
             "       :PD_FATURAM, :PD_VLRTOT, :PD_STATUS, :PD_CODVEN,",
             "       :CLIENTE, :PD_NUMNF, :PD_VLRNF)"});
    // An order not billed yet gets the zero date-time (30 Dec 1899,
    // midnight), never NULL.
    const QDateTime dataZero(QDate(1899, 12, 30), QTime(0, 0));
    for (; !srv.eof(); srv.proximo()) {
        loc.param("PD_NUMPED", srv.numero("PD_NUMPED"));
        loc.param("PD_DESPED", srv.numero("PD_DESPED"));
        loc.param("PD_CODCLI", srv.inteiro("PD_CODCLI"));
        loc.param("PD_DATPED", srv.dataHora("PD_DATPED"));
        loc.param("PD_FATURAM", srv.campo("PD_FATURAM").isNull() ? dataZero : srv.dataHora("PD_FATURAM"));
        loc.param("PD_VLRTOT", srv.numero("PD_VLRTOT"));
        loc.param("PD_STATUS", srv.texto("PD_STATUS"));
        loc.param("PD_CODVEN", srv.inteiro("PD_CODVEN"));
        loc.param("CLIENTE", srv.inteiro("CLIENTE"));
        loc.param("PD_NUMNF", srv.numero("PD_NUMNF"));
        loc.param("PD_VLRNF", srv.numero("PD_VLRNF"));
        loc.executa();
    }
    srv.fecha();
    saida.acrescenta(QStringLiteral(" OK"));
}

// Common end of the full base and price flows. The access record, catalogue date and customer data
// are written before confirma, so an exception in one of these steps leads to protegido's rollback
// and not to a commit.
void Sincronizador::finaliza()
{
    PassosConta conta(m_ctx);
    conta.registroAcesso(PassosConta::obsFluxo(m_ctx.fluxo));
    conta.dataCatalogo();
    conta.clienteRepresentante();
    // Besides its own step, empresa() tells whether the package has to be launched. The launch
    // comes before the commit, so an exception that leaves it also prevents the commit.
    const bool pacote = conta.empresa();
    if (pacote)
        PacoteLancador::executa(m_ctx.fluxo, *m_ctx.saida, progressoPacote);
    conta.confirma();
    m_ctx.saida->acrescenta(QStringLiteral(" OK"));
}

// Full refresh: open titles, order history and the whole catalogue. inicioComum has to come first,
// because it sets the dates in the context and opens the transactions before anything is copied.
Sincronizador::Resultado Sincronizador::geraBase()
{
    m_ctx.fluxo = Fluxo::Base;
    return protegido([&] {
        inicioComum(Fluxo::Base);
        copiaTitulosEmAberto(m_ctx);
        copiaPedidosServidor(m_ctx);
        PassosCatalogo catalogo(m_ctx);
        catalogo.grupos();
        catalogo.produtos();
        catalogo.codigosFornecedor();
        catalogo.descontosAvista();
        catalogo.prazos();
        catalogo.descontosCliente();
        // regras() builds the rules from the globals at the moment of the call; discounts by line
        // are copied only where those rules ask for them.
        if (m_ctx.regras().descontosPorLinha)
            catalogo.descontosLinha();
        catalogo.transportadoras();
        finaliza();
    });
}

// Shorter flow with the same start and end as geraBase. It does not call the steps for titles,
// order history, groups, supplier codes and carriers.
Sincronizador::Resultado Sincronizador::atualizaPrecos()
{
    m_ctx.fluxo = Fluxo::Precos;
    return protegido([&] {
        inicioComum(Fluxo::Precos);
        PassosCatalogo catalogo(m_ctx);
        catalogo.produtos();
        catalogo.descontosAvista();
        catalogo.prazos();
        catalogo.descontosCliente();
        if (m_ctx.regras().descontosPorLinha)
            catalogo.descontosLinha();
        finaliza();
    });
}
