// The upload of a typed document against the real test server: what reaches
// each server column, and every refusal before anything is written.
#include "ordermgmt/EnvioFixture.h"

#include "common/Globais.h"
#include "common/Mensagens.h"
#include "ordermgmt/ConPedVendas_f.h"
#include "ordermgmt/TelasConsultaPedidos.h"
#include "shell/Formularios.h"

#include <QPointer>
#include <QPushButton>

using Resultado = EnvioPedido::Resultado;

namespace {

// These texts are compared letter for letter.
const QString kSucesso = QStringLiteral("Operação executada com sucesso!");
// Holds the default code of documento, so a case with another code has to spell out its own
// question.
const QString kPergunta = QStringLiteral("Enviar Pedido No. 000123 para DUNAVEL");
const QString kSuporte = QStringLiteral("Entre em contato com o nosso suporte");

class Mapeamento : public EnvioFixture {};

// A registered customer's order typed on another computer for another
// representative than the logged-in one: each value lands in its column,
// the leftover new-customer data stays home, and the stamps agree.
TEST_F(Mapeamento, PedidoDeClienteCadastrado)
{
    // CN stays at its default F, so CN_RAZAO and CN_CIDADE are leftovers that must arrive as NULL.
    // RETIRA is a typed NULL and must arrive as N, while T becomes S.
    const qint64 doc = documento({{"NOME_COMPUTADOR", QString("BALCAO-02")},
                                  {"CN_RAZAO", QString("Sobra de cadastro")},
                                  {"CN_CIDADE", QString("Santos")},
                                  {"COTACAO", QString("T")},
                                  {"COMPLEMENTO", QString("F")},
                                  {"PICADO", QString("T")},
                                  {"RETIRA", QVariant(QMetaType::fromType<QString>())}});
    // The split adds up: quantities 1 + 1 give the 2 of QTDE, and prices 9 + 0.45 give the net
    // 9.45. Each part has its own server column.
    item(doc, "A001",
         {{"DESCONTO01", 5.0},
          {"DESCONTO17", 1.5},
          {"QTDENF", 1.0},
          {"QTDEOS", 1.0},
          {"PRECONF", 9.0},
          {"PRECOOS", 0.45}});
    // Leaves the optional columns unset, so the second item row shows that they reach the server
    // as NULL and not as 0.
    item(doc, "A004");
    // Two separate plans: the first three terms become 028/056/084 in PD_CONPAG, the two OS terms
    // 030/060 in PD_CONDPAGOS.
    pagamento(doc, {{"N_PARCELAS", 3},
                    {"PRAZO1", 28},
                    {"PRAZO2", 56},
                    {"PRAZO3", 84},
                    {"N_PARCELASOS", 2},
                    {"PRAZOOS1", 30},
                    {"PRAZOOS2", 60}});
    // Changed only after the document exists. Header and items must still carry 120, the code of
    // the document's representative 12, while the access log carries 99.
    Globais::instancia().xCodigoRepresentante = 99;
    // envia asks before sending, so the answer has to be waiting; enviaConfirmado does not ask.
    saida.responde(true);

    // An ASSERT, because without a header row all the comparisons below would only add noise.
    ASSERT_EQ(EnvioPedido(saida).envia(doc), Resultado::Enviado)
        << saida.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(saida.textosMensagens(), (QStringList{kPergunta, kSucesso}));

    // Codes arrive as numbers: 000123 becomes 123. PD_CODVEN and PD_CODTRA hold the registers'
    // codes 120 and 42, not the local keys 12 and 5.
    const QStringList esperado = {"PD_NUMPED=123",
                                  "PD_DESPED=1",
                                  "TIPO=C",
                                  "PD_CODCLI=7",
                                  "PD_VLRTOT=17.5",
                                  "PD_DATPED=2026-03-14 09:30:15.000",
                                  "PD_CODVEN=120",
                                  "PD_CODTRA=42",
                                  "PD_CODFAT=T0101",
                                  "PD_OBS=Entregar pela manhã",
                                  "PD_STATUS=EXTERNO",
                                  "PD_JALIST=N",
                                  "PD_CODTEL=0",
                                  "PD_COTACAO=S",
                                  QStringLiteral("PEDIDO=%1").arg(doc),
                                  "PD_CONPAG=028/056/084",
                                  "PD_CONDPAGOS=030/060",
                                  "PD_COMPLEMENTO=N",
                                  "PD_RETIRA=N",
                                  "PD_PICADO=S",
                                  "PD_TIPOFRETE=CIF",
                                  "NOME_COMPUTADOR=BALCAO-02",
                                  "CN_RAZAO=<null>",
                                  "CN_CIDADE=<null>",
                                  "CN=F"};
    QStringList obtido;
    // Takes the name before the first equals sign, reads that column and rebuilds the pair.
    // Comparing whole lists makes one failure show every differing column at once.
    for (const QString &par : esperado) {
        const QString coluna = par.section('=', 0, 0);
        obtido << coluna + "=" + cabecalho(coluna, doc);
    }
    EXPECT_EQ(obtido, esperado);
    // The upload assigns this number, so no literal can be expected. The item query below
    // subtracts it from PEDIDO_REP and expects 0 on both rows.
    const QVariant pedidoSrv =
        valorLocal(QStringLiteral("SELECT PEDIDO_SRV FROM PEDIDOS WHERE PEDIDO = %1").arg(doc));
    EXPECT_EQ(cabecalho("PEDIDO_REP", doc), pedidoSrv.toString());

    // Items: product, discounts, quantities, the document's representative.
    EXPECT_EQ(linhasServidor("SELECT IT_NUMPED, IT_DESPED, IT_CODPRO, IT_DESC01, IT_DESC02, IT_DESC17, "
                             "IT_QTDPED, IT_PREUNI, IT_QTDNF, IT_QTDOS, IT_VLRLIQ, IT_VLRNF, IT_VLROS, "
                             "REPRESENTANTE, PEDIDO_REP - " +
                             pedidoSrv.toString() + " FROM CADITE_REP ORDER BY IT_CODPRO"),
              (QStringList{"123|1|A001|5|<null>|1.5|2|10.5|1|1|9.45|9|0.45|120|0",
                           "123|1|A004|<null>|<null>|<null>|2|7|<null>|<null>|7|<null>|<null>|120|0"}));
    // PEDIDO_ITEM_SRV locally and PEDIDO_ITEM_REP on the server must be the same number for each
    // item. Both lists are ordered by the local item key, so the rows line up.
    const QStringList chavesLocais =
        linhasLocal(QStringLiteral("SELECT PEDIDO || '|' || PEDIDO_ITEM || '|' || "
                                   "PEDIDO_ITEM_SRV FROM PEDIDOS_ITENS WHERE "
                                   "PEDIDO = %1 ORDER BY PEDIDO_ITEM")
                        .arg(doc));
    EXPECT_EQ(linhasServidor("SELECT PEDIDO || '|' || PEDIDO_ITEM || '|' || PEDIDO_ITEM_REP FROM CADITE_REP "
                             "ORDER BY PEDIDO_ITEM"),
              chavesLocais);

    // The log row: this machine and the logged-in representative.
    EXPECT_EQ(linhasServidor("SELECT CLIENTE, QTDE_PEDIDOS, VERSAO, OBS, NOME_COMPUTADOR, REPRESENTANTE, "
                             "V_PRODUTOS, TIPO FROM CADVEN_ACESSO"),
              QStringList{"7|1|3.1.0|Envio de Pedido - Teste 12/05/2023|CAIXA-01|99|17.5|C"});

    // One instant everywhere, and the generators on the customer's row.
    const QString enviado = cabecalho("PD_ENVIADO", doc);
    EXPECT_EQ(
        valorServidor("SELECT DATA FROM CADVEN_ACESSO").toDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz"),
        enviado);
    EXPECT_EQ(valorLocal(QStringLiteral("SELECT ENVIADO FROM PEDIDOS WHERE PEDIDO = %1").arg(doc))
                  .toDateTime()
                  .toString("yyyy-MM-dd hh:mm:ss.zzz"),
              enviado);
    EXPECT_EQ(statusLocal(doc), "Enviado");
    // GEN_ID with step 0 reads a generator without advancing it. The expected value is the larger
    // of the local generator and a floor: with the local document generator at 12, the server
    // would have to show 1000.
    EXPECT_EQ(
        linhasServidor("SELECT PEDIDO_SRV, PEDIDO_ITEM_SRV FROM CADCLI WHERE CL_SEQCLI = 7"),
        linhasLocal("SELECT MAXVALUE(GEN_ID(PEDIDO_SRV, 0), 1000), MAXVALUE(GEN_ID(PEDIDO_ITEM_SRV, 0), "
                    "5000) FROM RDB$DATABASE"));
    // A finished upload leaves no open attempt behind.
    EXPECT_EQ(linhasLocal("SELECT * FROM PEDIDOS_ENVIO"), QStringList{});
    EXPECT_EQ(transacoesAbertasServidor(), 0);
}

// A customer not yet registered: its sixteen columns travel, status CADASTRO.
TEST_F(Mapeamento, PedidoDeClienteNovo)
{
    const QStringList colunasNovo = {"CN_RAZAO",    "CN_ENDERECO", "CN_BAIRRO", "CN_CEP", "CN_NUMERO",
                                     "CN_FIS_JUR",  "CN_CNPJ",     "CN_CPF",    "CN_RG",  "CN_INSC_ESTADUAL",
                                     "CN_FONE1",    "CN_FAX",      "CN_CIDADE", "CN_UF",  "CN_EMAIL",
                                     "CN_HOME_PAGE"};
    // CLIENTE is a typed NULL, since this customer has no registered key yet; PD_CODCLI must then
    // be NULL too.
    QVariantMap colunas = {{"CN", QString("T")}, {"CLIENTE", QVariant(QMetaType::fromType<int>())}};
    QStringList esperado;
    for (int i = 0; i < colunasNovo.size(); ++i) {
        // A different letter per column, a for the first up to p for the sixteenth, so two swapped
        // columns would show.
        const QString valor = QString(QChar('a' + i));
        colunas[colunasNovo[i]] = valor;
        esperado << colunasNovo[i] + "=" + valor;
    }
    const qint64 doc = documento(colunas);
    item(doc);
    // Goes through without a queued answer, because enviaConfirmado takes the question as already
    // answered.
    ASSERT_EQ(EnvioPedido(saida).enviaConfirmado(doc), Resultado::Enviado)
        << saida.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(saida.textosMensagens(), QStringList{}); // the order form shows its own success
    QStringList obtido;
    for (const QString &coluna : colunasNovo)
        obtido << coluna + "=" + cabecalho(coluna, doc);
    EXPECT_EQ(obtido, esperado);
    // With CN at T the status is CADASTRO, where a registered customer's order gets EXTERNO.
    EXPECT_EQ(cabecalho("PD_STATUS", doc), "CADASTRO");
    EXPECT_EQ(cabecalho("CN", doc), "T");
    EXPECT_EQ(cabecalho("PD_CODCLI", doc), "<null>");
}

// Flags, carrier codes and instalment strings, one document per case.
TEST_F(Mapeamento, SinalizadoresTransportadoraEParcelas)
{
    // NULLs that still carry their type, for columns that must be written as NULL instead of being
    // left at the default of documento.
    const QVariant nulo(QMetaType::fromType<QString>());
    const QVariant nuloInt(QMetaType::fromType<int>());
    // The count says 25 but only twenty terms are filled; the expected string stops at the
    // twentieth.
    QVariantMap vinteCinco = {{"N_PARCELAS", 25}};
    QStringList vinte;
    for (int i = 1; i <= 20; ++i) {
        vinteCinco[QStringLiteral("PRAZO%1").arg(i)] = i;
        // Three digits with leading zeros: 1 gives 001 and 20 gives 020.
        vinte << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    struct Caso {
        const char *nome;
        QVariantMap cabecalho;
        // No value means no PAGAMENTOS row at all, which is a different case from a row whose
        // counts are NULL.
        std::optional<QVariantMap> pagamento;
        // flags lists COTACAO, COMPLEMENTO, RETIRA and PICADO in that order, joined by a bar.
        QString conPag, condPagOs, flags, transportadora;
    };
    // Only a capital T gives S; F, an empty text, NULL and a small t all give N. The count decides
    // how many terms are written: NULL gives an empty string even with PRAZO1 filled, and a
    // missing term inside the count becomes 000, as in 007/000 and 015/000/045. AV replaces the
    // terms only when AVISTA is T and CONPAG is AV; either one alone leaves them as they are. A
    // NULL carrier and one with a blank code both give 0.
    const QList<Caso> casos = {
        {"sem pagamento, flags T",
         {{"COTACAO", "T"}, {"COMPLEMENTO", "T"}, {"RETIRA", "T"}, {"PICADO", "T"}},
         std::nullopt,
         "",
         "",
         "S|S|S|S",
         "42"},
        {"flags F e vazio",
         {{"COTACAO", "F"}, {"COMPLEMENTO", ""}, {"RETIRA", nulo}, {"PICADO", "t"}},
         QVariantMap{{"N_PARCELAS", 1}, {"PRAZO1", 30}},
         "030",
         "",
         "N|N|N|N",
         "42"},
        {"contagens nulas",
         {{"TRANSPORTADORA", nuloInt}},
         QVariantMap{{"N_PARCELAS", nuloInt}, {"PRAZO1", 30}, {"N_PARCELASOS", nuloInt}},
         "",
         "",
         "N|N|N|N",
         "0"},
        {"segundo componente e prazo nulo",
         {{"TRANSPORTADORA", 6}},
         QVariantMap{
             {"N_PARCELAS", 2}, {"PRAZO1", 7}, {"N_PARCELASOS", 3}, {"PRAZOOS1", 15}, {"PRAZOOS3", 45}},
         "007/000",
         "015/000/045",
         "N|N|N|N",
         "0"},
        {"à vista AV",
         {{"AVISTA", "T"}, {"CONPAG", "AV"}},
         QVariantMap{{"N_PARCELAS", 2}, {"PRAZO1", 30}, {"PRAZO2", 60}},
         "AV",
         "",
         "N|N|N|N",
         "42"},
        {"AV sem à vista",
         {{"AVISTA", "F"}, {"CONPAG", "AV"}},
         QVariantMap{{"N_PARCELAS", 2}, {"PRAZO1", 30}, {"PRAZO2", 60}},
         "030/060",
         "",
         "N|N|N|N",
         "42"},
        {"à vista sem AV", {{"AVISTA", "T"}, {"CONPAG", "30"}}, std::nullopt, "", "", "N|N|N|N", "42"},
        {"mais de 20 parcelas", {}, vinteCinco, vinte.join('/'), "", "N|N|N|N", "42"},
    };
    // Incremented before use, so the eight cases get codes 201 to 208. Earlier documents stay on
    // the server, and cabecalho finds the right one by its key.
    int numero = 200;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A copy, since the case is const and the code has to be added.
        QVariantMap colunas = caso.cabecalho;
        colunas["COD_PEDIDO"] = QString::number(++numero);
        const qint64 doc = documento(colunas);
        item(doc);
        if (caso.pagamento)
            pagamento(doc, *caso.pagamento);
        // A separate output per case, so a failure prints only that case's messages.
        SaidaTexto s;
        // Stops the whole test on a refusal, as there would be no header to read; the trace gives
        // the case's name.
        ASSERT_EQ(EnvioPedido(s).enviaConfirmado(doc), Resultado::Enviado)
            << s.textosMensagens().join(" / ").toStdString();
        EXPECT_EQ(cabecalho("PD_CONPAG", doc), caso.conPag);
        EXPECT_EQ(cabecalho("PD_CONDPAGOS", doc), caso.condPagOs);
        EXPECT_EQ(cabecalho("PD_COTACAO", doc) + "|" + cabecalho("PD_COMPLEMENTO", doc) + "|" +
                      cabecalho("PD_RETIRA", doc) + "|" + cabecalho("PD_PICADO", doc),
                  caso.flags);
        EXPECT_EQ(cabecalho("PD_CODTRA", doc), caso.transportadora);
    }
}

// A second installation of the customer with lower generators leaves the
// server's values where they are.
TEST_F(Mapeamento, GeradoresDoServidorSoSobem)
{
    // One generator far above the local one and one NULL, to cover both branches: keep the higher
    // value, fill the missing one.
    servidor("UPDATE CADCLI SET PEDIDO_SRV = 900000, PEDIDO_ITEM_SRV = NULL WHERE CL_SEQCLI = 7");
    const qint64 doc = documento();
    item(doc);
    ASSERT_EQ(EnvioPedido(saida).enviaConfirmado(doc), Resultado::Enviado);
    EXPECT_EQ(valorServidor("SELECT PEDIDO_SRV FROM CADCLI WHERE CL_SEQCLI = 7").toLongLong(), 900000);
    // Starting from NULL, the server takes the local generator's current value.
    EXPECT_EQ(valorServidor("SELECT PEDIDO_ITEM_SRV FROM CADCLI WHERE CL_SEQCLI = 7").toLongLong(),
              valorLocal("SELECT GEN_ID(PEDIDO_ITEM_SRV, 0) FROM RDB$DATABASE").toLongLong());
    // Customer 8 is not the sender, so its row must not move. A NULL would read as 0 here as well.
    EXPECT_EQ(valorServidor("SELECT PEDIDO_SRV FROM CADCLI WHERE CL_SEQCLI = 8").toLongLong(), 0);
}

class Recusas : public EnvioFixture {};

// Each refusal: its exact messages, nothing written on either side, the
// generators untouched, no transaction left behind.
TEST_F(Recusas, NadaEscritoEmCadaRecusa)
{
    // prepara runs once the document and its two items exist, but before the snapshot. It may
    // change rows, globals, the queued answer or the EnvioPedido object itself.
    struct Caso {
        const char *nome;
        std::function<void(qint64 doc, EnvioPedido &envio)> prepara;
        Resultado resultado;
        QStringList mensagens;
    };
    // Cases change these globals without restoring them; the loop counts on running SetUp again
    // before the next case.
    auto &g = Globais::instancia();
    // The messages show how far each attempt got. The cases without kPergunta are turned down
    // before the user is asked; from the answer No onwards the question comes first. Recusado
    // marks a broken rule, Falhou a step that could not be completed, such as the login or the
    // connection.
    const QList<Caso> casos = {
        {"já enviado",
         [&](qint64 doc, EnvioPedido &) {
             local(QStringLiteral("UPDATE PEDIDOS SET STATUS = 'Enviado' WHERE PEDIDO = %1").arg(doc));
         },
         Resultado::Recusado,
         {"Pedido já enviado para DUNAVEL"}},
        {"cancelado",
         [&](qint64 doc, EnvioPedido &) {
             // A cancelled document gets the same text as a sent one: whatever is no longer
             // Digitado in these two cases is turned away alike.
             local(QStringLiteral("UPDATE PEDIDOS SET STATUS = 'Cancelado' WHERE PEDIDO = %1").arg(doc));
         },
         Resultado::Recusado,
         {"Pedido já enviado para DUNAVEL"}},
        {"sem Internet",
         [&](qint64, EnvioPedido &e) { e.conectado = [] { return false; }; },
         Resultado::Recusado,
         {"Conexão com Internet Inexistente"}},
        {"cliente 0",
         [&](qint64 doc, EnvioPedido &) {
             // Customer 0 counts as no customer, the same as a new customer without a name.
             local(QStringLiteral("UPDATE PEDIDOS SET CLIENTE = 0 WHERE PEDIDO = %1").arg(doc));
         },
         Resultado::Recusado,
         {"Pedido N. 000123 sem Cliente informado", "Incluir Cliente no Pedido antes do envio"}},
        {"cliente novo sem nome",
         [&](qint64 doc, EnvioPedido &) {
             // A name made only of blanks counts as missing.
             local(QStringLiteral("UPDATE PEDIDOS SET CN = 'T', CN_RAZAO = '  ' WHERE PEDIDO = %1").arg(doc));
         },
         Resultado::Recusado,
         {"Pedido N. 000123 sem Cliente informado", "Incluir Cliente no Pedido antes do envio"}},
        {"preço desatualizado",
         [&](qint64 doc, EnvioPedido &) {
             // Changes both items to 9, against current prices of 10.50 and 7.00. This has a
             // result of its own, so callers can tell it from other refusals.
             local(QStringLiteral("UPDATE PEDIDOS_ITENS SET PRECO = 9 WHERE PEDIDO = %1").arg(doc));
         },
         Resultado::PrecosDesatualizados,
         {"Existem Produtos no Pedido com valores diferentes da Tabela Atual",
          "Verifique os produtos em vermelho no pedido e click no botão Atualizar Preços"}},
        {"resposta Não",
         [&](qint64, EnvioPedido &) { saida.responde(false); },
         Resultado::NaoConfirmado,
         {kPergunta}},
        {"senha fora do servidor",
         [&](qint64, EnvioPedido &) {
             // Without a queued yes the attempt would not get past the question to the login under
             // test.
             saida.responde(true);
             g.xSenhaUsuario = g.Criptografa.TextToCriptoHex("errada");
         },
         Resultado::Falhou,
         {kPergunta, "Usuário ou Senha não localizado", kSuporte}},
        {"servidor fora do ar",
         [&](qint64, EnvioPedido &) {
             saida.responde(true);
             // Both addresses are replaced, so neither leads to a server.
             g.xDatabaseServidor = g.xDatabaseServidorAlt = "127.0.0.1:/nao/existe.fdb";
         },
         Resultado::Falhou,
         {kPergunta, "Verificação do Cliente não concluída", kSuporte}},
        {"versão diferente",
         [&](qint64, EnvioPedido &) {
             saida.responde(true);
             // The program reports itself as 3.1.0 in the access log, so 3.2.0 is a mismatch.
             servidor("UPDATE CONTROLE SET CT_VERSAO_CLI = '3.2.0'");
         },
         Resultado::Recusado,
         {kPergunta, "Existe uma atualização obrigatória do sistema. Favor providenciar a atualização."}},
        {"código do pedido não numérico",
         [&](qint64 doc, EnvioPedido &) {
             saida.responde(true);
             // The question quotes the document's code, so this case expects its own text instead
             // of kPergunta.
             local(QStringLiteral("UPDATE PEDIDOS SET COD_PEDIDO = '12A' WHERE PEDIDO = %1").arg(doc));
         },
         Resultado::Recusado,
         {"Enviar Pedido No. 12A para DUNAVEL",
          "Pedido N. 12A: o código do pedido \"12A\" não é um número inteiro. O pedido não foi enviado."}},
        {"código do cliente não numérico",
         [&](qint64, EnvioPedido &) {
             saida.responde(true);
             // Changes the register, not the document; the SetUp of the next case writes the row
             // afresh.
             local("UPDATE CLIENTES SET COD_CLIENTE = '7-1' WHERE CLIENTE = 7");
         },
         Resultado::Recusado,
         {kPergunta, "Pedido N. 000123: o código do cliente \"7-1\" não é um número inteiro. O pedido não "
                     "foi enviado."}},
        {"código da transportadora não numérico",
         [&](qint64, EnvioPedido &) {
             saida.responde(true);
             local("UPDATE TRANSPORTADORAS SET COD_TRANSPORTADORA = 'T42' WHERE TRANSPORTADORA = 5");
         },
         Resultado::Recusado,
         {kPergunta, "Pedido N. 000123: o código da transportadora \"T42\" não é um número inteiro. O pedido "
                     "não foi enviado."}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Rebuilds everything on the same fixture object, so no case sees rows or globals left by
        // the one before. The first pass repeats the SetUp that the test framework has just run.
        EnvioFixture::TearDown();
        EnvioFixture::SetUp();
        const qint64 doc = documento();
        item(doc);
        item(doc, "A004");
        // Created before prepara, because one case replaces its conectado check.
        EnvioPedido envio(saida);
        caso.prepara(doc, envio);
        // Taken after prepara, whose own edits would otherwise count as writes by the upload.
        const QString antes = retrato();
        EXPECT_EQ(envio.envia(doc), caso.resultado);
        EXPECT_EQ(saida.textosMensagens(), caso.mensagens);
        nadaMudou(antes);
        // Clears the required version, or the cases after the version mismatch would be stopped by
        // it too.
        servidor("UPDATE CONTROLE SET CT_VERSAO_CLI = ''");
        // Drops the messages and any unused answer, so the next case compares only its own.
        saida = SaidaTexto();
    }
}

// The required version: blank or equal lets the document through.
TEST_F(Recusas, VersaoEmBrancoOuIgualPassa)
{
    // Empty, only blanks, and exactly the program's version.
    for (const char *versao : {"", "   ", "3.1.0"}) {
        SCOPED_TRACE(versao);
        servidor(QStringLiteral("UPDATE CONTROLE SET CT_VERSAO_CLI = '%1'").arg(versao));
        // The text's length keeps the codes apart: 0, 3 and 5 characters give 300, 303 and 305.
        const qint64 doc = documento({{"COD_PEDIDO", QString::number(300 + qstrlen(versao))}});
        item(doc);
        SaidaTexto s;
        EXPECT_EQ(EnvioPedido(s).enviaConfirmado(doc), Resultado::Enviado)
            << s.textosMensagens().join(" / ").toStdString();
    }
}

// A restored copy of the local file still shows the document typed: the
// server already holds it, so it is refused and nothing changes.
TEST_F(Recusas, JaNoServidorPorCopiaRestaurada)
{
    const qint64 doc = documento();
    item(doc);
    ASSERT_EQ(EnvioPedido(saida).enviaConfirmado(doc), Resultado::Enviado);
    // Only the document's own row goes back. PEDIDOS_ENVIO has no open record, so nothing on this
    // side hints that the document was sent; the server's copy has to reveal it.
    local(
        QStringLiteral("UPDATE PEDIDOS SET STATUS = 'Digitado', ENVIADO = NULL WHERE PEDIDO = %1").arg(doc));
    // Already includes the first upload's rows, so a second header or log row would change the
    // counts.
    const QString antes = retrato();
    SaidaTexto s;
    // The refusal comes only after the question, since the server is consulted once the user has
    // agreed.
    s.responde(true);
    EXPECT_EQ(EnvioPedido(s).envia(doc), Resultado::Recusado);
    // The number has seven digits here against the six of the question, and the customer's name is
    // longer than the local RAZAO.
    EXPECT_EQ(
        s.textosMensagens(),
        (QStringList{kPergunta, "Pedido No. 0000123 já enviado. Cliente: Auto Peças Boa Viagem Comércio de "
                                "Componentes Automotivos Lt. Verificar na DUNAVEL"}));
    nadaMudou(antes);
    EXPECT_EQ(statusLocal(doc), "Digitado");
}

// The customer's password travels only as a bound value: never in a message
// or a status line.
TEST_F(Recusas, SenhaNuncaAparece)
{
    auto &g = Globais::instancia();
    // Pasted into the SQL text, these quotes would end the literal and make the condition true. As
    // a bound value it is just a password that matches nobody, hence the login failure.
    g.xSenhaUsuario = "x' OR '1'='1";
    const qint64 doc = documento();
    item(doc);
    saida.responde(true);
    EXPECT_EQ(EnvioPedido(saida).envia(doc), Resultado::Falhou);
    EXPECT_EQ(saida.textosMensagens(), (QStringList{kPergunta, "Usuário ou Senha não localizado", kSuporte}));
    // Searches for the inner fragment without the outer quotes, so it is found even if the text
    // around it was changed or cut.
    for (const QString &linha : saida.linhas() + saida.textosMensagens())
        EXPECT_FALSE(linha.contains("1'='1")) << linha.toStdString();
}

// "Enviar Pedido" on the real order list sends through the service: the
// question and the success as boxes, the row "Enviado" on both sides and the
// list standing on it with sending disabled.
TEST_F(Mapeamento, EnviadoPelaListaDePedidos)
{
    const qint64 doc = documento();
    item(doc);
    registraTelasConsultaPedidos();
    // In place before the window opens, so boxes shown while opening are recorded too and printed
    // if the list is not on the document.
    Mensagens::Gravador caixas;
    caixas.responde(true);
    // QPointer turns null if the window is destroyed elsewhere, which makes the delete at the end
    // harmless in that case.
    QPointer<QWidget> janela = abreFormulario("ConPedVendas", nullptr);
    auto *lista = qobject_cast<TConPedVendas *>(janela.data());
    ASSERT_NE(lista, nullptr);
    // The only document in the file, so the list must already stand on it; clicking on another row
    // would test nothing.
    ASSERT_EQ(lista->CodigoID, doc) << caixas.textos().join(" / ").toStdString();
    lista->btEnviar->click();
    EXPECT_EQ(caixas.textos(), (QStringList{kPergunta, kSucesso}));
    EXPECT_EQ(statusLocal(doc), "Enviado");
    EXPECT_EQ(cabecalho("PD_NUMPED", doc), "123");
    // The list still stands on the same document after sending, and its new status is what
    // disables the button.
    EXPECT_EQ(lista->CodigoID, doc);
    EXPECT_FALSE(lista->btEnviar->isEnabled());
    delete janela.data();
    // Replaces the registered form with an empty entry, so later tests do not inherit the real
    // one.
    registraFormulario("ConPedVendas", {});
}

} // namespace
