#include "sync/Sincronizador.h"

#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/ProcessaEventos.h"
#include "sync/PacoteLancador.h"
#include "sync/PassosCatalogo.h"
#include "sync/PassosConta.h"

namespace {

using Banco::Consulta;

bool g_emExecucao = false;

// The run ended by rule; its messages were already shown.
struct FimAntecipado {};

QDateTime horaServidor()
{
    Consulta srv(Banco::kConexaoServidor);
    srv.sql({"SELECT current_timestamp as Data from rdb$database"});
    srv.abre();
    const QDateTime data = srv.dataHora("Data");
    srv.fecha();
    return data;
}

QDateTime ultimaAlteracaoServidor()
{
    Consulta srv(Banco::kConexaoServidor);
    srv.sql({"SELECT MAX(ALTERACAO) as ALTERACAO FROM CADPRO"});
    srv.abre();
    const QDateTime data = srv.dataHora("ALTERACAO");
    srv.fecha();
    return data;
}

// The server's clock, which dates the whole run.
void leDataServidor(ContextoSincronizacao &ctx)
{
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
    bool ok = false;
    const qint64 valor = texto.trimmed().toLongLong(&ok);
    if (!ok || texto.trimmed().isEmpty())
        throw FalhaGuardada(QStringLiteral("Atualização do ID dos Pedidos não concluída"));
    return valor;
}

} // namespace

Sincronizador::Sincronizador(SaidaSincronizacao &saida)
{
    m_ctx.globais = &Globais::instancia();
    m_ctx.saida = &saida;
}

bool Sincronizador::emExecucao()
{
    return g_emExecucao;
}

template <typename F>
Sincronizador::Resultado Sincronizador::protegido(F &&corpo)
{
    if (g_emExecucao)
        return Resultado::Ocupado;
    g_emExecucao = true;
    struct Libera {
        ~Libera() { g_emExecucao = false; }
    } libera;
    Globais &g = *m_ctx.globais;
    try {
        corpo();
        return Resultado::Confirmado;
    } catch (const FimAntecipado &) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        return Resultado::Encerrado;
    } catch (const FalhaGuardada &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        if (e.mensagem().isEmpty())
            Mensagens::informacao(Mensagens::kSuporte);
        else
            Mensagens::falha(Mensagens::Tipo::Informacao, e.mensagem());
    } catch (const ErroSistema &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        Mensagens::erro(e.mensagem());
    } catch (const std::exception &e) {
        Banco::desfazAmbas(*g.xTransacaoLocal, *g.xTransacaoServidor);
        Mensagens::erro(QString::fromLocal8Bit(e.what()));
    }
    return Resultado::Falhou;
}

Sincronizador::Resultado Sincronizador::registraInicial(const QString &usuario, const QString &senha)
{
    m_ctx.fluxo = Fluxo::Inicial;
    Globais &g = *m_ctx.globais;
    SaidaSincronizacao &saida = *m_ctx.saida;
    saida.status(QStringLiteral("Seja Bem Vindo!"));
    if (usuario.trimmed().isEmpty()) {
        Mensagens::informacao(QStringLiteral("Usuário inválido"));
        return Resultado::Encerrado;
    }
    if (senha.trimmed().isEmpty()) {
        Mensagens::informacao(QStringLiteral("Senha inválida"));
        return Resultado::Encerrado;
    }
    if (!ConectadoInternet()) {
        Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));
        return Resultado::Encerrado;
    }
    const Resultado resultado = protegido([&] {
        VerificaServidor();
        saida.status(QStringLiteral("Autenticando Cliente:"));
        Consulta srv(Banco::kConexaoServidor);
        srv.sql({"SELECT c.CL_SEQCLI as Cliente, c.CL_RAZAO, c.CL_SEQCLI, c.USUARIO_ACESSO, c.SENHA, "
                 "c.CL_MSG_VENDAS,",
                 "       c.PEDIDO_SRV, c.PEDIDO_ITEM_SRV, c.APAGA_INF_NOTEBOOK,",
                 "       c.Representante, v.VD_NOMVEN, c.CL_CODFAT, c.CL_DESC_MAX, v.VD_EMAIL",
                 "  FROM CADCLI c", "  LEFT JOIN CADVEN v", "    ON c.Representante = v.Representante",
                 " WHERE c.USUARIO_ACESSO = :Usuario AND c.SENHA = :Senha"});
        srv.param("Usuario", usuario);
        srv.param("Senha", g.Criptografa.TextToCriptoHex(senha));
        srv.abre();
        if (srv.eof()) {
            srv.fecha();
            Mensagens::informacao(QStringLiteral("Usuário ou Senha não localizado"));
            Mensagens::informacao(QStringLiteral("Tente novamente"));
            saida.status(QStringLiteral("Seja Bem Vindo!"));
            throw FimAntecipado{};
        }
        g.xDescMax = srv.texto("CL_DESC_MAX");
        m_apagar = srv.texto("APAGA_INF_NOTEBOOK") == QLatin1String("T");
        if (!g.xTransacaoServidor->ativa())
            g.xTransacaoServidor->inicia();
        g.xCodigoCliente = srv.inteiro("CL_SEQCLI");
        g.xUsuarioAcesso = srv.texto("USUARIO_ACESSO");
        g.xNomeCliente = srv.texto("CL_RAZAO");
        g.xSenhaUsuario = srv.texto("SENHA");
        g.xMensagemVendasRep = srv.texto("CL_MSG_VENDAS");
        g.xCodigoRepresentante = srv.inteiro("Representante");
        g.xNomeRepresentante = srv.texto("VD_NOMVEN");
        g.xCodFat = srv.texto("CL_CODFAT");
        g.xEmailRepresentante = srv.texto("VD_EMAIL");
        const QString pedidoSrv = srv.texto("PEDIDO_SRV");
        const QString itemSrv = srv.texto("PEDIDO_ITEM_SRV");
        srv.fecha();
        saida.acrescenta(QStringLiteral(" OK"));
        processaEventosAgora();
        if (!g.xTransacaoLocal->ativa())
            g.xTransacaoLocal->inicia();

        guardado(QStringLiteral("Atualização do ID dos Pedidos não concluída"), [&] {
            // Both parsed before either changes; the statement runs in the
            // local transaction and goes back with it.
            const qint64 pedido = numeroGerador(pedidoSrv);
            const qint64 item = numeroGerador(itemSrv);
            mudaGerador(QStringLiteral("PEDIDO_SRV"), pedido);
            mudaGerador(QStringLiteral("PEDIDO_ITEM_SRV"), item);
        });

        leDataServidor(m_ctx);

        if (m_apagar) {
            PassosConta(m_ctx).apagaRemoto();
            Banco::confirmaLocalServidor(*g.xTransacaoLocal, *g.xTransacaoServidor);
            saida.acrescenta(QStringLiteral(" OK."));
            throw FimAntecipado{};
        }

        leDataProdutos(m_ctx);

        guardado(QStringLiteral("Atualização do Cliente não concluída"), [&] {
            saida.status(QStringLiteral("Atualizando Cliente/Representante/Desconto Máximo:"));
            Consulta loc(Banco::kConexaoLocal);
            loc.sql({"UPDATE PARAMETROS SET Cliente = :Cliente, Representante = :Representante, Desc_Max = "
                     ":Desc_Max"});
            loc.param("Cliente", g.xCodigoCliente);
            loc.param("Representante", g.xCodigoRepresentante);
            loc.param("Desc_Max", g.xDescMax);
            loc.executa();
        });

        srv.sql({"SELECT CT_NOMEEMPRESA, CT_DIAS_ATRASO_TITULO", "  FROM CONTROLE"});
        srv.abre();
        g.xEmpresaNome = srv.texto("CT_NOMEEMPRESA");
        g.xDiasAtrasoTitulo = srv.inteiro("CT_DIAS_ATRASO_TITULO");
        srv.fecha();

        PassosCatalogo catalogo(m_ctx);
        catalogo.grupos();
        catalogo.produtos();
        catalogo.codigosFornecedor();
        catalogo.descontosAvista();
        catalogo.prazos();
        catalogo.descontosCliente();
        catalogo.transportadoras();
        saida.acrescenta(QStringLiteral(" OK"));
        saida.progresso(0);

        // Registration of the installation.
        processaEventosAgora();
        if (!g.xTransacaoServidor->ativa())
            g.xTransacaoServidor->inicia();
        Consulta loc(Banco::kConexaoLocal);
        guardado(QString(), [&] {
            loc.sql({"UPDATE PARAMETROS SET DIAS_ATRASO_TITULO = :Dias"});
            loc.param("Dias", g.xDiasAtrasoTitulo);
            loc.executa();
        });
        guardado(QStringLiteral("Atualização do Registro de Usuário não concluída"), [&] {
            saida.status(QStringLiteral("Registrando Usuário:"));
            loc.sql({"UPDATE USUARIOS",
                     " SET USUARIO = :Usuario, COD_USUARIO = :Cod_Usuario, USUARIO_ACESSO = :Usuario_Acesso,",
                     " NOME = :Nome, SENHA = :Senha"});
            loc.param("Usuario", g.xCodigoCliente);
            loc.param("Cod_Usuario", codigoComMascara(g.xCodigoCliente, QStringLiteral("000")));
            loc.param("Usuario_Acesso", g.xUsuarioAcesso);
            loc.param("Nome", g.xNomeCliente.left(50));
            loc.param("Senha", g.xSenhaUsuario);
            loc.executa();
            saida.acrescenta(QStringLiteral(" OK"));
        });
        PassosConta conta(m_ctx);
        conta.clienteRepresentante();
        guardado(QStringLiteral("Atualização do Registro do Cliente não concluída"), [&] {
            saida.status(QStringLiteral("Registrando Cliente:"));
            loc.sql({"UPDATE CLIENTES", " SET CLIENTE = :Cliente, COD_CLIENTE = :Cod_Cliente,",
                     " RAZAO = :Razao"});
            loc.param("Cliente", g.xCodigoCliente);
            loc.param("Cod_Cliente", codigoComMascara(g.xCodigoCliente, QStringLiteral("000000")));
            loc.param("Razao", g.xNomeCliente);
            loc.executa();
            saida.acrescenta(QStringLiteral(" OK"));
        });
        guardado(QStringLiteral("Atualização do Registro do Representante não concluída"), [&] {
            saida.status(QStringLiteral("Registrando Representante:"));
            loc.sql({"UPDATE REPRESENTANTES",
                     " SET REPRESENTANTE = :Representante, COD_REPRESENTANTE = :Cod_Representante,",
                     " RAZAO = :Razao, EMAIL = :Email"});
            loc.param("Representante", g.xCodigoRepresentante);
            loc.param("Cod_Representante",
                      codigoComMascara(g.xCodigoRepresentante, QStringLiteral("000000")));
            loc.param("Razao", g.xNomeRepresentante);
            loc.param("Email", g.xEmailRepresentante);
            loc.executa();
            saida.acrescenta(QStringLiteral(" OK"));
        });
        conta.dataCatalogo();
        conta.registroAcesso(PassosConta::obsFluxo(Fluxo::Inicial));
        conta.empresa();
        try {
            loc.sql({"DELETE FROM ARQUIVOS_IMG"});
            loc.executa();
        } catch (const ErroSistema &) {
            // The photos are fetched again anyway when the table can be read.
        }
        conta.confirma();
        saida.acrescenta(QStringLiteral(" OK"));
    });
    if (resultado == Resultado::Confirmado)
        Mensagens::informacao(QStringLiteral("Operação executada com sucesso!"));
    return resultado;
}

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
    srv.param("Senha", g.xSenhaUsuario);
    srv.abre();
    if (srv.eof()) {
        srv.fecha();
        Mensagens::falha(Mensagens::Tipo::Informacao, QStringLiteral("Usuário ou Senha não localizado"));
        throw FimAntecipado{};
    }
    g.xCodigoCliente = srv.inteiro("Cliente");
    g.xNomeCliente = srv.texto("CL_RAZAO");
    g.xDescMax = srv.texto("CL_DESC_MAX");
    m_apagar = srv.texto("APAGA_INF_NOTEBOOK") == QLatin1String("T");
    srv.fecha();

    srv.sql({"SELECT CT_VERSAO_CLI", "  FROM CONTROLE"});
    srv.abre();
    const QString versao = srv.texto("CT_VERSAO_CLI");
    srv.fecha();
    if (!versao.trimmed().isEmpty() && versao != g.xVersao) {
        Mensagens::informacao(
            fluxo == Fluxo::Base
                ? QStringLiteral("Existe uma atualização de versão obrigatória do sistema. Favor "
                                 "providenciar a atualização.")
                : QStringLiteral("Existe uma atualização obrigatória do sistema. Favor providenciar "
                                 "a atualização."));
        throw FimAntecipado{};
    }
    saida.acrescenta(QStringLiteral(" OK"));

    leDataServidor(m_ctx);

    if (m_apagar) {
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
    if (!g.xTransacaoLocal->ativa())
        g.xTransacaoLocal->inicia();
    if (!g.xTransacaoServidor->ativa())
        g.xTransacaoServidor->inicia();
}

void copiaTitulosEmAberto(ContextoSincronizacao &ctx)
{
    Globais &g = *ctx.globais;
    SaidaSincronizacao &saida = *ctx.saida;
    guardado(QStringLiteral("Verificação dos Titulos em Aberto não concluída"), [&] {
        Consulta srv(Banco::kConexaoServidor), loc(Banco::kConexaoLocal);
        srv.sql({"SELECT CT_DIAS_ATRASO_TITULO", "  FROM CONTROLE"});
        srv.abre();
        g.xDiasAtrasoTitulo = srv.inteiro("CT_DIAS_ATRASO_TITULO");
        srv.fecha();
        saida.status(QStringLiteral("Verificando Titulos em Aberto:"));
        loc.sql({"DELETE FROM DOCUMENTOS"});
        loc.executa();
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

void copiaPedidosServidor(ContextoSincronizacao &ctx)
{
    Globais &g = *ctx.globais;
    SaidaSincronizacao &saida = *ctx.saida;
    Consulta srv(Banco::kConexaoServidor), loc(Banco::kConexaoLocal);
    saida.status(QStringLiteral("Verificando Pedidos:"));
    loc.sql({"DELETE FROM PEDIDOS_HISTORICO"});
    loc.executa();
    srv.sql({"SELECT PD_NUMPED, PD_DESPED, PD_CODCLI, PD_DATPED,",
             "       PD_FATURAM, PD_VLRTOT, PD_STATUS, PD_CODVEN,", "       c.CLIENTE, PD_NUMNF, PD_VLRNF",
             "  FROM CADPED", " INNER JOIN CADVEN r", "    ON r.VD_CODVEN = PD_CODVEN",
             " INNER JOIN CADCLI c", "    ON c.CL_SEQCLI = PD_CODCLI", "INNER JOIN CADOP",
             "   ON PD_CODOPE = OP_CODIGO", " WHERE c.CL_SEQCLI = :Cliente", " AND OP_CONSTFAT = 'S' AND",
             " PD_COTACAO = 'N' AND", " PD_STATUS NOT IN('CANCELADO', 'SALDOS') AND",
             " PD_DATPED >= :Data - 30"});
    srv.param("Cliente", g.xCodigoCliente);
    srv.param("Data", ctx.dataServer);
    srv.abre();
    loc.sql({"INSERT INTO PEDIDOS_HISTORICO(PD_NUMPED, PD_DESPED, PD_CODCLI, PD_DATPED,",
             "       PD_FATURAM, PD_VLRTOT, PD_STATUS, PD_CODVEN,", "       CLIENTE, PD_NUMNF, PD_VLRNF)",
             "VALUES(:PD_NUMPED, :PD_DESPED, :PD_CODCLI, :PD_DATPED,",
             "       :PD_FATURAM, :PD_VLRTOT, :PD_STATUS, :PD_CODVEN,",
             "       :CLIENTE, :PD_NUMNF, :PD_VLRNF)"});
    // An order not billed yet keeps the zero date of the original.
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

void Sincronizador::finaliza()
{
    PassosConta conta(m_ctx);
    conta.registroAcesso(PassosConta::obsFluxo(m_ctx.fluxo));
    conta.dataCatalogo();
    conta.clienteRepresentante();
    const bool pacote = conta.empresa();
    if (pacote)
        PacoteLancador::executa(m_ctx.fluxo, *m_ctx.saida, progressoPacote);
    conta.confirma();
    m_ctx.saida->acrescenta(QStringLiteral(" OK"));
}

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
        if (m_ctx.globais->xEmpresaNome == QLatin1String("ZELTA"))
            catalogo.descontosLinha();
        catalogo.transportadoras();
        finaliza();
    });
}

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
        if (m_ctx.globais->xEmpresaNome == QLatin1String("ZELTA"))
            catalogo.descontosLinha();
        finaliza();
    });
}
