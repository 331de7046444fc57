// bench_envio [LINHAS] [REPETIÇÕES]: the upload of an order of LINHAS items
// (default 300) to the Firebird server of the test peers ($QUILLMAR_PEERS),
// from the confirmation to the success message, next to a bare program that
// writes the same header, items, log row and customer update with one prepared
// INSERT per row in one server transaction. The price refresh and check of the
// same order (the step before the question) is timed apart, beside the shared
// routines it replaces. Prints the median of REPETIÇÕES runs (default 5).
#include "ConexaoQt.h"
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "datastore/CriaBanco.h"
#include "datastore/EsquemaLocal.h"
#include "datastore/ScriptSql.h"
#include "ordermgmt/EnvioPedido.h"
#include "ordermgmt/PrecosEnvio.h"
#include "support/Peers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {

const QString kUsuarioLocal = QStringLiteral("SYSDBA");
const QString kSenhaLocal = QStringLiteral("masterkey");
const QString kChave = QStringLiteral("000000");

// Runs one statement with its values bound by position. conexaoQt returns the same open connection
// for the same name, so the statement joins a transaction begun on that connection; outside one,
// the driver commits it by itself. Errors carry the statement's text, because many different
// statements pass through here.
void executa(const QString &conexao, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(conexaoQt(conexao));
    if (!q.prepare(sql))
        throw ErroSistema(sql + QLatin1Char(' ') + textoErroQt(q.lastError()));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw ErroSistema(sql + QLatin1Char(' ') + textoErroQt(q.lastError()));
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper of the
// two middle values, so 1, 2, 3, 4 gives 3; an empty list gives 0.
double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// A typed order of n items at the server's prices; returns its key.
qint64 criaPedido(int numero, int linhas)
{
    Banco::Transacao t(Banco::kConexaoLocal);
    t.inicia();
    Banco::Consulta q(Banco::kConexaoLocal);
    // The database assigns the key and RETURNING hands it back as a result row, so the insert is
    // opened like a query and the key is read before it is closed. Customer 7, representative 12
    // and carrier 5 are the rows main creates beforehand.
    q.sql({"INSERT INTO PEDIDOS (COD_PEDIDO, EMISSAO, STATUS, TIPO_PEDIDO, CLIENTE, REPRESENTANTE, "
           "TRANSPORTADORA, CN, CEP, V_PRODUTOS, TIPO_FRETE, NOME_COMPUTADOR, OBS)",
           " VALUES (:Cod, CURRENT_TIMESTAMP, 'Digitado', 'V', 7, 12, 5, 'F', 'T0101', 1000, 'CIF', "
           "'BANCADA', 'Pedido de medida') RETURNING PEDIDO"});
    q.param("Cod", QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    q.abre();
    const qint64 pedido = q.inteiroLongo("PEDIDO");
    q.fecha();
    Banco::Comando item(
        Banco::kConexaoLocal,
        "INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO, PRECO_LIQUIDO, DESCONTO01, "
        "QTDENF, QTDEOS, PRECONF, PRECOOS, TABELA) VALUES (?, ?, 2, ?, ?, 5, 1, 1, ?, ?, '2')");
    for (int i = 1; i <= linhas; ++i) {
        // The same formula as in main's product tables, so the order carries the prices the server
        // holds. Item 50 costs 10.50, with a net price of 9.975 and the two partial prices 9.45
        // and 0.525. Products are numbered from 1, so main must have created at least as many
        // products as there are items.
        const double preco = 10 + i / 100.0;
        item.liga(0, pedido);
        item.liga(1, i);
        item.liga(2, preco);
        item.liga(3, preco * 0.95);
        item.liga(4, preco * 0.9);
        item.liga(5, preco * 0.05);
        item.executa();
    }
    executa(Banco::kConexaoLocal,
            "INSERT INTO PAGAMENTOS (PEDIDO, N_PARCELAS, PRAZO1, PRAZO2, PRAZO3) VALUES (?, 3, 30, 60, 90)",
            {pedido});
    t.confirma();
    return pedido;
}

// The bare upload: the same rows, one prepared INSERT per row, one server
// transaction, the local document read once.
void enviaSimples(qint64 pedido, int numero)
{
    const QString srv = Banco::kConexaoServidor;
    QSqlDatabase db = conexaoQt(srv);
    // The items are read over the bare driver's own local connection, which sees only committed
    // rows; the order must be confirmed before this function is called.
    QSqlQuery itens(conexaoQt(Banco::kConexaoLocal));
    itens.setForwardOnly(true);
    itens.exec(QStringLiteral("SELECT pi.*, p.COD_PRODUTO FROM PEDIDOS_ITENS pi LEFT JOIN PRODUTOS p ON "
                              "pi.PRODUTO = p.PRODUTO WHERE pi.PEDIDO = %1")
                   .arg(pedido));
    // Begins the transaction on the server connection. The calls to executa with srv get this same
    // connection, so the header, the items, the log row and the customer update are all committed
    // together at the end.
    db.transaction();
    // The three bound values are the order number, the local key and the order number again as
    // PEDIDO_REP. The representative and carrier codes, 120 and 42, are those main gives to keys
    // 12 and 5.
    executa(srv,
            "INSERT INTO CADPED_REP(PD_NUMPED, PD_DESPED, TIPO, PD_CODCLI, PD_VLRTOT, PD_DATPED, PD_CODVEN, "
            "PD_CODTRA, PD_CODFAT, PD_OBS, PD_STATUS, PD_JALIST, PD_CODTEL, PD_COTACAO, PEDIDO, PD_CONPAG, "
            "PD_CONDPAGOS, PD_COMPLEMENTO, PD_RETIRA, PD_PICADO, PD_ENVIADO, PD_TIPOFRETE, PEDIDO_REP, "
            "NOME_COMPUTADOR, CN) VALUES (?, 1, 'C', 7, 1000, CURRENT_TIMESTAMP, 120, 42, 'T0101', 'x', "
            "'EXTERNO', 'N', 0, 'N', ?, '030/060/090', '', 'N', 'N', 'N', CURRENT_TIMESTAMP, 'CIF', ?, "
            "'SIMPLES', 'F')",
            {numero, pedido, numero});
    QSqlQuery ins(db);
    ins.prepare("INSERT INTO CADITE_REP(IT_NUMPED, IT_DESPED, IT_CODPRO, IT_DESC01, IT_DESC02, IT_DESC03, "
                "IT_DESC04, IT_DESC05, IT_DESC06, IT_DESC07, IT_DESC08, IT_DESC09, IT_DESC10, IT_DESC11, "
                "IT_DESC12, IT_DESC13, IT_DESC17, IT_QTDPED, IT_PREUNI, PEDIDO, PEDIDO_ITEM, IT_QTDNF, "
                "IT_QTDOS, IT_VLRLIQ, IT_VLRNF, IT_VLROS, PEDIDO_REP, PEDIDO_ITEM_REP, REPRESENTANTE) VALUES "
                "(?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 120)");
    // Field positions looked up once: the driver's record() asks the system
    // tables again on every call.
    QList<int> campos;
    const QSqlRecord registro = itens.record();
    // The order of this list is the order of the placeholders in the INSERT: the product code, 14
    // discounts, then nine quantities, prices and keys. A column added to the statement needs its
    // field at the same place here, or the values after it shift into the wrong columns.
    campos.append(registro.indexOf(QStringLiteral("COD_PRODUTO")));
    for (const char *d : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "17"})
        campos.append(registro.indexOf(QStringLiteral("DESCONTO") + QLatin1String(d)));
    for (const char *c : {"QTDE", "PRECO", "PEDIDO", "PEDIDO_ITEM", "QTDENF", "QTDEOS", "PRECO_LIQUIDO",
                          "PRECONF", "PRECOOS"})
        campos.append(registro.indexOf(QLatin1String(c)));
    const int itemSrv = registro.indexOf(QStringLiteral("PEDIDO_ITEM_SRV"));
    while (itens.next()) {
        int i = 0;
        // Each row binds 27 values: the order number, the 24 fields looked up above, then the
        // order number again and the item's server key. The fixed 1 and 120 in the statement take
        // no position.
        ins.bindValue(i++, numero);
        for (int campo : campos)
            ins.bindValue(i++, itens.value(campo));
        ins.bindValue(i++, numero);
        ins.bindValue(i++, itens.value(itemSrv));
        if (!ins.exec())
            throw ErroSistema(textoErroQt(ins.lastError()));
    }
    executa(srv,
            "INSERT INTO CADVEN_ACESSO(CLIENTE, DATA, QTDE_PEDIDOS, VERSAO, OBS, NOME_COMPUTADOR, "
            "REPRESENTANTE, V_PRODUTOS, TIPO) VALUES (7, CURRENT_TIMESTAMP, 1, '', 'x', 'SIMPLES', 12, 1000, "
            "'C')");
    executa(srv, "UPDATE CADCLI SET PEDIDO_SRV = ?, PEDIDO_ITEM_SRV = ? WHERE CL_SEQCLI = 7",
            {numero, numero});
    // The commit is part of the time measured by the caller, so the bare figure includes the
    // server making the rows permanent.
    if (!db.commit())
        throw ErroSistema(textoErroQt(db.lastError()));
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which reads it. The upload needs no
    // visible window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    Mensagens::defineModoNaoInterativo(true);
    const int linhas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    const int repeticoes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    if (linhas < 1 || repeticoes < 1) {
        std::fprintf(stderr, "uso: bench_envio [LINHAS] [REPETIÇÕES]\n");
        return 2;
    }
    try {
        const Peers::Firebird &fb = Peers::get().firebird;
        // A new name for each run, so the database created on the server cannot clash with the
        // file of another run.
        const QString servidor =
            fb.host + QLatin1Char(':') +
            QDir(fb.dataDir).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + "-envio.fdb");
        CriaBanco::cria(servidor, fb.user, fb.password());
        QTemporaryDir pasta;
        const QString local = QDir(pasta.path()).filePath("QuillmarCli.fdb");
        EsquemaLocal::criaArquivoEntregue(local, kUsuarioLocal, kSenhaLocal);

        // The paths, users and passwords must be in the globals before criaConexoes is called,
        // since the two connections opened next are built from them.
        Globais &g = Globais::instancia();
        g.configuracao.localUsuario = kUsuarioLocal;
        g.configuracao.servidorUsuario = fb.user;
        g.Criptografa.setKey(kChave);
        g.xDatabaseLocal = local;
        g.xDatabaseServidor = g.xDatabaseServidorAlt = servidor;
        g.xSenhaUsuario = kSenhaLocal;
        g.xSenhaServidor = fb.password();
        g.criaConexoes();
        Banco::abre(Banco::kConexaoLocal);
        Banco::abre(Banco::kConexaoServidor);
        // Both databases get their tables before any row is written: the local file through the
        // changes of a program's start, the server's new database through the full script.
        EsquemaLocal::atualiza(Banco::kConexaoLocal);
        ScriptSql::executa(Banco::kConexaoServidor, ScriptSql::le(QStringLiteral(":/db/servidor.sql")));
        g.xCodigoCliente = 7;
        g.xCodigoRepresentante = 12;
        // From here on the global holds the customer's encrypted password instead of the local
        // file's. This has to follow the opening of the connections, which used the former value,
        // and the setting of the key. The same text is stored in CADCLI below, so both sides hold
        // the same password.
        g.xSenhaUsuario = g.Criptografa.TextToCriptoHex(QStringLiteral("1234"));
        g.xEmpresaNome = QStringLiteral("BANCADA");
        g.xVersao = QStringLiteral("10.02.013");
        g.xNomeComputador = QStringLiteral("BANCADA");

        const QString srv = Banco::kConexaoServidor;
        executa(srv, "INSERT INTO CONTROLE (CT_EMPRESA, CT_VERSAO_CLI) VALUES ('Bancada', '')");
        executa(srv, "INSERT INTO CADCLI (CL_SEQCLI, CLIENTE, CL_RAZAO, SENHA) VALUES (7, 7, 'Cliente', ?)",
                {g.xSenhaUsuario});
        // One transaction for each database, so filling the products does not commit row by row.
        Banco::Transacao ts(srv);
        ts.inicia();
        Banco::Transacao tl(Banco::kConexaoLocal);
        tl.inicia();
        Banco::Comando cadpro(srv, "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3, "
                                   "PR_LIBERADO) VALUES (?, ?, 'Produto', ?, 0, 'S')");
        Banco::Comando produtos(Banco::kConexaoLocal,
                                "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, "
                                "PRECO, PROMOCAO) VALUES (?, ?, 'Produto', ?, 0)");
        for (int i = 1; i <= linhas; ++i) {
            const QString codigo = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            // Both statements take the same three parameters in the same order, so one loop keeps
            // the two databases alike. Product 1 is P00001 at 10.01 on the server and in the local
            // file.
            for (Banco::Comando *c : {&cadpro, &produtos}) {
                c->liga(0, i);
                c->liga(1, codigo);
                c->liga(2, 10 + i / 100.0);
                c->executa();
            }
        }
        // Both must be confirmed before the first round: the bare upload reads the products over
        // another connection, which does not see unconfirmed rows.
        ts.confirma();
        tl.confirma();
        executa(Banco::kConexaoLocal,
                "INSERT INTO CLIENTES (CLIENTE, COD_CLIENTE, RAZAO) VALUES (7, '7', 'C')");
        executa(
            Banco::kConexaoLocal,
            "INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) VALUES (12, '120', 'R')");
        executa(
            Banco::kConexaoLocal,
            "INSERT INTO TRANSPORTADORAS (TRANSPORTADORA, COD_TRANSPORTADORA, RAZAO) VALUES (5, '42', 'T')");

        QList<double> simples, envio, precos, precosAntigos;
        QElapsedTimer relogio;
        int numero = 0;
        for (int r = 0; r < repeticoes; ++r) {
            // The bare upload and the product's upload each get an order of their own, so neither
            // meets rows the other wrote under the same number. Round 1 uses numbers 1 and 2,
            // round 5 uses 9 and 10. Creating the orders is not timed.
            const qint64 pedidoSimples = criaPedido(++numero, linhas);
            relogio.start();
            enviaSimples(pedidoSimples, numero);
            simples.append(relogio.nsecsElapsed() / 1e6);

            const qint64 pedido = criaPedido(++numero, linhas);
            SaidaTexto saida;
            relogio.start();
            // The batch refresh and check run first, and the shared routines then repeat the work
            // on the same order, so the second figure is measured on prices that were already
            // refreshed.
            PrecosEnvio::atualiza(pedido);
            const bool ok = PrecosEnvio::verifica(pedido, saida);
            precos.append(relogio.nsecsElapsed() / 1e6);
            relogio.start();
            AtualizaPrecosPedido(static_cast<int>(pedido));
            VerificaPrecosPedido(static_cast<int>(pedido));
            precosAntigos.append(relogio.nsecsElapsed() / 1e6);
            relogio.start();
            // The same saida collects the messages of the price check and of the upload, so the
            // error branch below can print both.
            const EnvioPedido::Resultado resultado = EnvioPedido(saida).enviaConfirmado(pedido);
            envio.append(relogio.nsecsElapsed() / 1e6);
            // Tested after the clock is read. A failed round ends the program with 1, so no median
            // is printed from uploads that did not go through.
            if (!ok || resultado != EnvioPedido::Resultado::Enviado) {
                std::fprintf(stderr, "ERRO: envio não concluído: %s\n",
                             qPrintable(saida.textosMensagens().join(QStringLiteral(" / "))));
                return 1;
            }
        }
        // What a second attachment to the local file costs (the upload's
        // record of its attempt is written on one).
        QList<double> conexao;
        // The access data come from the registered local connection, since the global password no
        // longer belongs to the file. Each pass removes the connection again, so the next one pays
        // for a full new attachment.
        for (int r = 0; r < repeticoes; ++r) {
            relogio.start();
            const Fb::Acesso arquivo = Banco::acesso(Banco::kConexaoLocal);
            Banco::configuraConexao(QStringLiteral("bench-registro"), arquivo.localizacao, arquivo.usuario,
                                    arquivo.senha);
            Banco::abre(QStringLiteral("bench-registro"));
            Banco::removeConexao(QStringLiteral("bench-registro"));
            conexao.append(relogio.nsecsElapsed() / 1e6);
        }
        std::printf("bench_envio: pedido de %d itens, mediana de %d execuções\n", linhas, repeticoes);
        std::printf("  %-52s %8.1f ms\n", "programa simples (1 INSERT preparado por linha)",
                    mediana(simples));
        // The lower limit of 0.001 ms keeps the ratio from dividing by zero. A bare median of 40
        // ms and an upload of 50 ms print as 1.25x.
        std::printf("  %-52s %8.1f ms  (%.2fx)\n", "envio (da confirmação ao fim)", mediana(envio),
                    mediana(envio) / std::max(mediana(simples), 0.001));
        std::printf("  %-52s %8.1f ms\n", "segunda conexão ao arquivo local", mediana(conexao));
        std::printf("  %-52s %8.1f ms\n", "preços: atualização e verificação em lote", mediana(precos));
        std::printf("  %-52s %8.1f ms\n", "preços: AtualizaPrecosPedido + VerificaPrecosPedido",
                    mediana(precosAntigos));
        // Closes the connections while the temporary folder still exists; it is deleted at the end
        // of the try block.
        g.encerraConexoes();
    } catch (const ErroSistema &e) {
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(e.mensagem()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ERRO: %s\n", e.what());
        return 1;
    }
    return 0;
}
