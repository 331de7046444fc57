/*
 * Runs the synchronisation from end to end against the real server and a real local file: first
 * registration, catalogue update and price update. A test changes rows on the server or locally,
 * starts a run through Sincronizador and then compares the result, the messages, the rows on both
 * sides and the open transactions. Failure tests force an error inside the run with a local
 * trigger and compare snapshots of the local file from before and after. The later tests cover
 * runs that collide, from another process or from within the same one, and the command line's
 * output.
 */
#include "sync/DistribuidorTeste.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "sync/SaidaTela.h"
#include "sync/Sincronizador.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;
using Resultado = Sincronizador::Resultado;

// The synchronisation writes the support line without a full stop.
const QString kSuporte = Mensagens::kSuporteSemPonto;
// 60 characters long. CLIENTES keeps it whole, while USUARIOS.NOME is expected to hold the first
// 50, ending in "Componentes Auto".
const QString kNomeCliente = QStringLiteral("Auto Peças Boa Viagem Comércio de Componentes Automotivos Lt");

// Messages of a run are collected in saida, while caixas records message boxes, so a test can tell
// the two ways of reporting apart.
class Fluxos : public Distribuidor {
protected:
    // The defaults are the login of customer 7. The result is handed back unchecked, since the
    // refusal and failure tests expect other values than Confirmado.
    Resultado registra(const QString &usuario = kUsuario, const QString &senha = kSenha)
    {
        return Sincronizador(saida).registraInicial(usuario, senha);
    }
    // Checks from both sides: the transaction objects of the globals must be inactive, and the
    // server itself must see no open transaction from another attachment.
    void semTransacaoAberta()
    {
        auto &g = Globais::instancia();
        EXPECT_FALSE(g.xTransacaoLocal->ativa());
        EXPECT_FALSE(g.xTransacaoServidor->ativa());
        EXPECT_EQ(transacoesAbertasServidor(), 0);
    }
    // A registered installation, as the first login leaves it.
    void registrada()
    {
        ASSERT_EQ(registra(), Resultado::Confirmado) << saida.textosMensagens().join(" / ").toStdString();
        // Drops the success message of the registration, so the test sees only what its own run
        // reports.
        saida.limpaMensagens();
    }
    // The runs report through their output only: no box of their own.
    void TearDown() override
    {
        // Checked here so that the rule holds for all tests of the fixture without a line in each.
        EXPECT_TRUE(caixas.registros().isEmpty()) << caixas.textos().join(" / ").toStdString();
        Distribuidor::TearDown();
    }
    Mensagens::Gravador caixas;
    SaidaTexto saida;
};

// Follows one registration through the local tables. The expected rows come from the refill script
// of the fixture, so a change there has to be carried over here.
TEST_F(Fluxos, RegistroInicialCopiaOCatalogoERegistraAInstalacao)
{
    // Gives the registration an image entry to remove; without it the count of 0 further down
    // would prove nothing.
    local("INSERT INTO ARQUIVOS_IMG (ARQUIVO) VALUES ('A001.jpg')");
    saida.limpaMensagens();
    ASSERT_EQ(registra(), Resultado::Confirmado) << saida.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(saida.mensagens(), (QList<Registro>{{Tipo::Informacao, "Operação executada com sucesso!"}}));
    semTransacaoAberta();
    // The distributor's identity is in use at once, not after a restart.
    EXPECT_EQ(Globais::instancia().xEmpresaRazao, "Distribuidora Dunavel de Autopeças Ltda");

    // The password is expected locally in the same enciphered form as on the server, not in plain
    // text.
    const QString senhaServidor = Globais::instancia().Criptografa.TextToCriptoHex(kSenha);
    // The key 7 also becomes a code padded to three digits, 007. Customers and representatives
    // below are padded to six, as in 000007 and 000012.
    EXPECT_EQ(linhasLocal("SELECT USUARIO, COD_USUARIO, USUARIO_ACESSO, NOME, SENHA FROM USUARIOS"),
              QStringList{"7|007|LOJA|" + kNomeCliente.left(50) + "|" + senhaServidor});
    EXPECT_EQ(linhasLocal("SELECT CLIENTE, COD_CLIENTE, RAZAO, TRANSPORTADORA, MODFRETE FROM CLIENTES"),
              QStringList{"7|000007|Auto Peças Boa Viagem Comércio de Componentes Automotivos Lt|0|0"});
    EXPECT_EQ(linhasLocal("SELECT REPRESENTANTE, COD_REPRESENTANTE, RAZAO, EMAIL FROM REPRESENTANTES"),
              QStringList{"12|000012|Carlos Representante|carlos@dunavel.com.br"});
    // The newest product change on the server, not the time of the run.
    EXPECT_EQ(
        linhasLocal("SELECT CLIENTE, REPRESENTANTE, DESC_MAX, ATUALIZACAO, DIAS_ATRASO_TITULO, EMPRESA_NOME, "
                    "CEP FROM PARAMETROS"),
        QStringList{"7|12|S|2026-01-13 10:00:00|5|DUNAVEL|T0101"});
    EXPECT_EQ(valorLocal("SELECT COUNT(*) FROM ARQUIVOS_IMG").toInt(), 0);
    // The order generators continue from the customer's numbers on the server, PEDIDO_SRV 1000 and
    // PEDIDO_ITEM_SRV 5000.
    EXPECT_EQ(linhasLocal("SELECT GEN_ID(PEDIDO_SRV, 0), GEN_ID(PEDIDO_ITEM_SRV, 0) FROM RDB$DATABASE"),
              QStringList{"1000|5000"});

    // Released products only; prices below zero become 0; group "" and "A1"
    // become 0; a hidden supplier stays hidden; customer discounts on all.
    EXPECT_EQ(linhasLocal(
                  "SELECT PRODUTO, COD_PRODUTO, UNIDADE, PRECO, PROMOCAO, ESTOQUE, DISPONIVEL, GRUPO, LINHA, "
                  "RAZAO_FOR, COD_PRODUTO_FOR, ESTCON, DESCONTO01, DESCONTO_MAX07, DESCONTO_AVISTA, CADASTRO "
                  "FROM PRODUTOS ORDER BY 1"),
              (QStringList{"1|A001|JOG|10.5|0|5|T|12|300|FREMAX|<null>|S|1|7|N|2020-01-02 00:00:00",
                           "2|A002|PC|0|4|0|F|0|220|<null>|<null>|N|1|7|S|<null>",
                           "4|A004|<null>|7|0|1|T|0|806|FREMAX|<null>|S|1|7|S|<null>"}));
    // Supplier codes are copied for the hidden supplier too (F-2 and H-1), although its name stays
    // out of PRODUTOS. A004 has an empty supplier code and gets no row.
    EXPECT_EQ(linhasLocal("SELECT COD_PRODUTO, COD_PRODUTO_FOR FROM PRODUTOS_FOR ORDER BY 1, 2"),
              (QStringList{"A001|F-1", "A001|F-2", "A002|H-1"}));
    EXPECT_EQ(linhasLocal("SELECT GRUPO, COD_GRUPO, DESCRICAO FROM GRUPOS ORDER BY 1"),
              (QStringList{"1|1|Freios", "12|12|Motor"}));
    EXPECT_EQ(linhasLocal("SELECT DESCONTO_AVISTA, DESCONTO, PRAZO FROM DESCONTOS_AVISTA ORDER BY 1"),
              (QStringList{"1|3.5|0", "2|1.5|7"}));
    EXPECT_EQ(linhasLocal("SELECT PRAZO, PRAZOS, VALOR_FINAL FROM PRAZOS ORDER BY 1"),
              (QStringList{"1|30/60|999.99", "2|30/60/90|99999"}));
    // Key and code differ here: 5 is the server's key, while 42 is the code that is padded to
    // 000042.
    EXPECT_EQ(linhasLocal("SELECT TRANSPORTADORA, COD_TRANSPORTADORA FROM TRANSPORTADORAS"),
              QStringList{"5|000042"});
    EXPECT_EQ(valorServidor("SELECT OBS FROM CADVEN_ACESSO WHERE CLIENTE = 7").toString(),
              "Atualização Inicial");
}

// Covers an empty user, a password of blanks, a wrong password and a user in the wrong case. The
// last two must give the same messages, so the answer does not tell which half was wrong.
TEST_F(Fluxos, RegistroInicialRecusadoNaoMudaNada)
{
    const QString antes = retratoLocal();
    const struct {
        QString usuario, senha;
        QList<Registro> mensagens;
    } casos[] = {
        {"", "1234", {{Tipo::Informacao, "Usuário inválido"}}},
        {"LOJA", "  ", {{Tipo::Informacao, "Senha inválida"}}},
        {"LOJA",
         "4321",
         {{Tipo::Informacao, "Usuário ou Senha não localizado"}, {Tipo::Informacao, "Tente novamente"}}},
        {"loja",
         "1234",
         {{Tipo::Informacao, "Usuário ou Senha não localizado"}, {Tipo::Informacao, "Tente novamente"}}},
    };
    for (const auto &c : casos) {
        saida.limpaMensagens();
        // Only success is ruled out; the messages below tell the kinds of refusal apart.
        EXPECT_NE(registra(c.usuario, c.senha), Resultado::Confirmado);
        EXPECT_EQ(saida.mensagens(), c.mensagens) << c.usuario.toStdString() << "/" << c.senha.toStdString();
        semTransacaoAberta();
    }
    // One comparison after the loop is enough, because none of the cases may write anything.
    EXPECT_EQ(retratoLocal(), antes);
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 0);
}

// Guarded and unguarded failures alike leave the local file exactly as it
// was, the generators included, and no transaction open.
TEST_F(Fluxos, FalhaNoRegistroInicialDesfazTudo)
{
    // Local rule that makes an unguarded step fail: writing the customer's
    // discounts on a product.
    local("CREATE EXCEPTION TESTE_FALHA 'falha forçada no teste'");
    // Fires only for a discount of 99. The customer's normal value is 1, so the first case gets
    // past it and fails for its own reason.
    local("CREATE TRIGGER TESTE_FALHA_PRODUTOS FOR PRODUTOS BEFORE INSERT OR UPDATE AS BEGIN "
          "IF (NEW.DESCONTO01 = 99) THEN EXCEPTION TESTE_FALHA; END");
    local("INSERT INTO ARQUIVOS_IMG (ARQUIVO) VALUES ('A001.jpg')");
    // Firebird does not take a generator back on rollback. Starting from 17 shows whether the
    // failed run put the old value back itself.
    local("SET GENERATOR PEDIDO_SRV TO 17");
    const QString antes = retratoLocal();
    // The first case fails in a step with a message of its own, followed by the support line. The
    // second is stopped by the trigger and has no fixed text, so its empty message makes the loop
    // look for the exception's words instead.
    const struct {
        const char *nome;
        QString preparo;
        Tipo tipo;
        QString mensagem;
    } casos[] = {
        {"gerador vazio", "UPDATE CADCLI SET PEDIDO_ITEM_SRV = NULL WHERE CL_SEQCLI = 7", Tipo::Informacao,
         "Atualização do ID dos Pedidos não concluída"},
        {"passo sem guarda", "UPDATE CADCLI SET CL_DESCONTO01 = 99 WHERE CL_SEQCLI = 7", Tipo::Erro, {}},
    };
    for (const auto &c : casos) {
        servidor(c.preparo);
        saida.limpaMensagens();
        EXPECT_EQ(registra(), Resultado::Falhou) << c.nome;
        ASSERT_FALSE(saida.mensagens().isEmpty()) << c.nome;
        EXPECT_EQ(saida.mensagens().first().tipo, c.tipo) << c.nome;
        if (!c.mensagem.isEmpty())
            EXPECT_EQ(saida.mensagens(),
                      (QList<Registro>{{c.tipo, c.mensagem}, {Tipo::Informacao, kSuporte}}));
        else
            EXPECT_TRUE(saida.mensagens().first().texto.contains("falha forçada no teste"))
                << saida.mensagens().first().texto.toStdString();
        semTransacaoAberta();
        EXPECT_EQ(retratoLocal(), antes) << c.nome;
        // The access record must be undone with the rest, so the server shows no trace of the
        // failed registration.
        EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), 0) << c.nome;
        // Starts the next case from a new local file and undoes the change the case made on the
        // server. The same trigger, image row and generator value are then put in again, so the
        // snapshot taken before the loop is valid for the new file too.
        SetUp();
        local("CREATE EXCEPTION TESTE_FALHA 'falha forçada no teste'");
        local("CREATE TRIGGER TESTE_FALHA_PRODUTOS FOR PRODUTOS BEFORE INSERT OR UPDATE AS BEGIN "
              "IF (NEW.DESCONTO01 = 99) THEN EXCEPTION TESTE_FALHA; END");
        local("INSERT INTO ARQUIVOS_IMG (ARQUIVO) VALUES ('A001.jpg')");
        local("SET GENERATOR PEDIDO_SRV TO 17");
    }
}

// Checks what an update changes, what it adds and what it leaves alone, starting from a registered
// installation.
TEST_F(Fluxos, AtualizacaoDaBaseTrazAsMudancasEConfirma)
{
    registrada();
    Globais::instancia().xEmpresaNome = "DUNAVEL";
    // A001 changed; A002's code moved to a new server key; A005 is new.
    servidor("UPDATE CADPRO SET PR_PRECO = 12.75, PR_DESCRI = 'Pastilha nova', ALTERACAO = CURRENT_TIMESTAMP "
             "WHERE PR_CODPRO = 'A001'");
    // The local row must be found by its code, not by its key: A002 is expected once, under 20,
    // and nothing may be left under 2.
    servidor("UPDATE CADPRO SET PRODUTO = 20, ALTERACAO = CURRENT_TIMESTAMP WHERE PR_CODPRO = 'A002'");
    // Not released, yet expected locally with LIBERADO N, whereas the registration skips such
    // products. A003, also not released, has no change after the catalogue date and stays absent.
    servidor(
        "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_LIBERADO, PR_GRUPO, PR_CODLINFOR, "
        "ALTERACAO) VALUES (5, 'A005', 'Correia', 3, 'N', '1', '300', CURRENT_TIMESTAMP)");
    // An order typed in by the user, which an update of the catalogue must not remove.
    local("INSERT INTO PEDIDOS (COD_PEDIDO, STATUS) VALUES ('1', 'Digitado')");

    saida.limpaMensagens();
    ASSERT_EQ(Sincronizador(saida).geraBase(), Resultado::Confirmado)
        << saida.textosMensagens().join(" / ").toStdString();
    // A successful update reports no message at all, unlike the registration, which announces its
    // success.
    EXPECT_TRUE(saida.mensagens().isEmpty()) << saida.textosMensagens().join(" / ").toStdString();
    semTransacaoAberta();
    EXPECT_EQ(linhasLocal("SELECT PRODUTO, COD_PRODUTO, DESCRICAO, PRECO, LIBERADO FROM PRODUTOS ORDER BY 1"),
              (QStringList{"1|A001|Pastilha nova|12.75|S", "4|A004|Bomba dágua|7|S", "5|A005|Correia|3|N",
                           "20|A002|Disco de freio|0|S"}));
    // The run's server time becomes the catalogue date; local orders stay.
    const QDateTime atualizacao = valorLocal("SELECT ATUALIZACAO FROM PARAMETROS").toDateTime();
    // The date comes from the server's clock and is compared with that of the test machine, so two
    // minutes of difference are allowed.
    EXPECT_LE(qAbs(atualizacao.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(valorLocal("SELECT COUNT(*) FROM PEDIDOS").toInt(), 1);
    // Counts the updates since the carriers were last copied; the registration leaves it at 0, so
    // the first update makes it 1.
    EXPECT_EQ(valorLocal("SELECT QTDE_ATU_CADTRAN FROM PARAMETROS").toInt(), 1);
    EXPECT_EQ(
        valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO WHERE OBS = 'Atualização do Cadastro'").toInt(), 1);
    EXPECT_TRUE(saida.linhas().contains("Finalizando Atualizações: OK"))
        << saida.linhas().join("\n").toStdString();
}

// Runs a guarded and an unguarded failure one after the other on the same local file. That works
// only because a failed run must leave the file as it found it.
TEST_F(Fluxos, FalhaNaAtualizacaoDaBaseDesfazTudo)
{
    registrada();
    local("CREATE EXCEPTION TESTE_FALHA 'falha forçada no teste'");
    local("CREATE TRIGGER TESTE_FALHA_PRODUTOS FOR PRODUTOS BEFORE INSERT OR UPDATE AS BEGIN "
          "IF (NEW.DESCONTO01 = 99) THEN EXCEPTION TESTE_FALHA; END");
    // Gives all products a new change date, so the run has rows to write before and after the
    // failing step. The price of 99 does not set off the trigger, which looks at DESCONTO01.
    servidor("UPDATE CADPRO SET PR_PRECO = 99, ALTERACAO = CURRENT_TIMESTAMP");
    // If this document reached the local file before the failure and were not undone, the snapshot
    // would show it.
    servidor("INSERT INTO CADDOC (CR_TIPO, CR_NUMDOC, CR_DESDOB, CR_CODCLI, CR_DATVEN, CR_VLRDOC) "
             "VALUES ('R', 'VENCIDO', '1', 7, '2025-01-01', 10)");
    const QString antes = retratoLocal();
    // The registration has already left an access record, so the later check compares with this
    // count and not with 0.
    const int acessos = valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt();
    const struct {
        const char *nome;
        QString preparo;
        QString mensagem;
    } casos[] = {
        {"passo guardado", "UPDATE CADTRAN SET TR_NOMTRAN = NULL", {}},
        {"passo sem guarda", "UPDATE CADCLI SET CL_DESCONTO01 = 99 WHERE CL_SEQCLI = 7", {}},
    };
    // The guarded case: carriers are copied on the fourth run, and a local
    // rule refuses the carrier insert.
    local("UPDATE PARAMETROS SET QTDE_ATU_CADTRAN = 3");
    local("CREATE TRIGGER TESTE_FALHA_TRANSP FOR TRANSPORTADORAS BEFORE INSERT OR UPDATE AS BEGIN "
          "IF (NEW.RAZAO IS NULL) THEN EXCEPTION TESTE_FALHA; END");
    // Taken after the counter is set to 3, so equality later also proves that a failed run does
    // not advance it. The second case depends on this, as it starts from the same counter.
    const QString antesComContador = retratoLocal();
    Q_UNUSED(antes);
    for (const auto &c : casos) {
        servidor(c.preparo);
        saida.limpaMensagens();
        EXPECT_EQ(Sincronizador(saida).geraBase(), Resultado::Falhou) << c.nome;
        ASSERT_FALSE(saida.mensagens().isEmpty()) << c.nome;
        semTransacaoAberta();
        EXPECT_EQ(retratoLocal(), antesComContador) << c.nome;
        EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO").toInt(), acessos) << c.nome;
        // Only the guarded step has a fixed message. For the other case it is enough that
        // something was reported.
        if (QString(c.nome) == "passo guardado") {
            EXPECT_EQ(saida.mensagens(),
                      (QList<Registro>{{Tipo::Informacao, "Atualização das Transportadoras não concluída"},
                                       {Tipo::Informacao, kSuporte}}));
        }
        // Puts the carrier's name back, so the second case passes the carrier rule and can fail
        // only on the discount of 99.
        servidor("UPDATE CADTRAN SET TR_NOMTRAN = 'Transportes Rápidos Ltda'");
    }
}

// The memo travels inside the product row: one of the local column's full
// size in accented letters arrives whole; a longer one, which the column
// cannot take, fails the run and changes nothing.
TEST_F(Fluxos, MemoDoProdutoNaAtualizacaoDaBase)
{
    // The update under test needs an installation that already has the product, so the memo
    // arrives as a change to an existing row.
    registrada();
    const QString cheio = QString(3999, QChar(0x00E7)) + QLatin1Char('!'); // 4000 characters, 7999 bytes
    servidor("UPDATE CADPRO SET PR_INFOCOMPLEMENTAR = :Memo, ALTERACAO = CURRENT_TIMESTAMP "
             "WHERE PR_CODPRO = 'A001'",
             {{"Memo", cheio}});
    saida.limpaMensagens();
    ASSERT_EQ(Sincronizador(saida).geraBase(), Resultado::Confirmado)
        << saida.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(valorLocal("SELECT INFOCOMPLEMENTAR FROM PRODUTOS WHERE COD_PRODUTO = 'A001'").toString(),
              cheio);

    // Taken after the successful run, which has itself changed the memo and the catalogue date.
    const QString antes = retratoLocal();
    // One more character makes 4001, one over the limit. The change is dated a minute ahead so
    // that it is surely later than the catalogue date the first run has just stored; otherwise the
    // product could be passed over and the run would succeed.
    servidor("UPDATE CADPRO SET PR_INFOCOMPLEMENTAR = PR_INFOCOMPLEMENTAR || 'x', ALTERACAO = "
             "DATEADD(1 MINUTE TO CURRENT_TIMESTAMP) WHERE PR_CODPRO = 'A001'");
    saida.limpaMensagens();
    EXPECT_EQ(Sincronizador(saida).geraBase(), Resultado::Falhou);
    EXPECT_FALSE(saida.mensagens().isEmpty());
    semTransacaoAberta();
    EXPECT_EQ(retratoLocal(), antes);
}

// The server can demand a client version, and both kinds of update must obey it. The installation
// runs as 3.1.0, the value set in SetUp.
TEST_F(Fluxos, PortaoDeVersao)
{
    registrada();
    // Null, empty and blank demand nothing. Any other text must match exactly: "3.1.0 " with a
    // space at its end already stops the run, so blanks are ignored only when there is nothing
    // else.
    const struct {
        QVariant versao;
        Resultado resultado;
    } casos[] = {
        {QVariant(QMetaType::fromType<QString>()), Resultado::Confirmado},
        {"", Resultado::Confirmado},
        {"   ", Resultado::Confirmado},
        {"3.1.0", Resultado::Confirmado},
        {"3.2.0", Resultado::Encerrado},
        {"3.1.0 ", Resultado::Encerrado},
    };
    for (const auto &c : casos) {
        servidor("UPDATE CONTROLE SET CT_VERSAO_CLI = :V", {{"V", c.versao}});
        for (const bool base : {true, false}) {
            // Taken anew for each run, because the runs that are let through do change the file.
            const QString antes = retratoLocal();
            saida.limpaMensagens();
            Sincronizador s(saida);
            EXPECT_EQ(base ? s.geraBase() : s.atualizaPrecos(), c.resultado)
                << c.versao.toString().toStdString();
            semTransacaoAberta();
            if (c.resultado == Resultado::Encerrado) {
                // The two kinds of run word the same refusal differently, so the expected text
                // depends on which was started.
                const QString texto =
                    base ? "Existe uma atualização de versão obrigatória do sistema. Favor "
                           "providenciar a atualização."
                         : "Existe uma atualização obrigatória do sistema. Favor providenciar a "
                           "atualização.";
                EXPECT_EQ(saida.mensagens(), (QList<Registro>{{Tipo::Informacao, texto}}));
                EXPECT_EQ(retratoLocal(), antes);
            }
        }
    }
}

// A flag on the customer's server row makes the next run empty the local catalogue and orders,
// keep the identity of the installation and end with Encerrado.
TEST_F(Fluxos, ApagamentoRemoto)
{
    registrada();
    local("INSERT INTO PEDIDOS (COD_PEDIDO, STATUS) VALUES ('1', 'Digitado')");
    // The order's key was not given on insert, so it is read back as the highest one present.
    local("INSERT INTO PEDIDOS_ITENS (PEDIDO) SELECT MAX(PEDIDO) FROM PEDIDOS");
    local("INSERT INTO DOCUMENTOS (COD_DOCUMENTO, NUMERO, CLIENTE) VALUES ('X', '1', 7)");
    local("INSERT INTO PEDIDOS_HISTORICO (PD_NUMPED) VALUES (1)");
    // The refill script sets N. The flag remains T for the rest of the test, so the later runs
    // meet it as well.
    servidor("UPDATE CADCLI SET APAGA_INF_NOTEBOOK = 'T' WHERE CL_SEQCLI = 7");
    // What must survive: the user, the customer, the representative, and the catalogue date and
    // customer in PARAMETROS.
    const QStringList mantidos =
        linhasLocal("SELECT ATUALIZACAO, CLIENTE FROM PARAMETROS") + linhasLocal("SELECT * FROM USUARIOS") +
        linhasLocal("SELECT * FROM CLIENTES") + linhasLocal("SELECT * FROM REPRESENTANTES");
    // The first pass is a catalogue update on full tables, the second a price update on tables
    // already empty. The second must behave the same way and not fail for want of data.
    for (int vez = 1; vez <= 2; ++vez) {
        saida.limpaMensagens();
        EXPECT_EQ(vez == 1 ? Sincronizador(saida).geraBase() : Sincronizador(saida).atualizaPrecos(),
                  Resultado::Encerrado);
        semTransacaoAberta();
        for (const char *tabela :
             {"PRODUTOS", "PEDIDOS", "PEDIDOS_ITENS", "PEDIDOS_HISTORICO", "DOCUMENTOS", "TRANSPORTADORAS"})
            EXPECT_EQ(valorLocal(QString("SELECT COUNT(*) FROM %1").arg(tabela)).toInt(), 0) << tabela;
        EXPECT_EQ(linhasLocal("SELECT ATUALIZACAO, CLIENTE FROM PARAMETROS") +
                      linhasLocal("SELECT * FROM USUARIOS") + linhasLocal("SELECT * FROM CLIENTES") +
                      linhasLocal("SELECT * FROM REPRESENTANTES"),
                  mantidos);
        // Each blocked run leaves one record, so the count equals the number of the pass. The
        // record is committed even though the run did not confirm.
        EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO WHERE OBS = 'Bloqueado'").toInt(), vez);
        EXPECT_TRUE(saida.linhas().last().endsWith(".")) << saida.linhas().last().toStdString();
    }
    // The login fails the same way.
    saida.limpaMensagens();
    // A login makes the third blocked run, hence the 3 below.
    EXPECT_EQ(registra(), Resultado::Encerrado);
    semTransacaoAberta();
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO WHERE OBS = 'Bloqueado'").toInt(), 3);
}

// A price update writes prices and stock and adds new products, but leaves descriptions, other
// tables and the user's own settings as they are.
TEST_F(Fluxos, AtualizacaoDePrecos)
{
    registrada();
    Globais::instancia().xEmpresaNome = "DUNAVEL";
    // X is neither T nor F, the values a copied product gets, so finding it again proves that the
    // column was not written, even though the stock rises to 50.
    local("UPDATE PRODUTOS SET DISPONIVEL = 'X', NOME_IMAGEM = 'foto.jpg' WHERE PRODUTO = 1");
    // The e-mail and the carrier choice differ from the server's values here, so a run that copied
    // them again would be noticed.
    local("UPDATE REPRESENTANTES SET EMAIL = 'meu@email'");
    local("UPDATE CLIENTES SET TRANSPORTADORA = 3, MODFRETE = 2");
    local("INSERT INTO DOCUMENTOS (COD_DOCUMENTO, NUMERO, CLIENTE) VALUES ('X', '1', 7)");
    const QStringList intocados =
        linhasLocal("SELECT * FROM DOCUMENTOS") + linhasLocal("SELECT * FROM GRUPOS") +
        linhasLocal("SELECT * FROM PRODUTOS_FOR ORDER BY 1, 2") +
        linhasLocal("SELECT * FROM TRANSPORTADORAS") + linhasLocal("SELECT * FROM PEDIDOS_HISTORICO");
    // The new description is a decoy: the local row must take the prices 11 and 9 and the stock
    // 50, but keep "Pastilha de freio".
    servidor("UPDATE CADPRO SET PR_PRECO = 11, PR_PRECO3 = 9, PR_QTDPRO1 = 50, PR_DESCRI = 'Outro nome', "
             "ALTERACAO = CURRENT_TIMESTAMP WHERE PR_CODPRO = 'A001'");
    // New product of the hidden supplier, with a promotion price.
    servidor(
        "INSERT INTO CADPRO (PRODUTO, PR_CODPRO, PR_DESCRI, PR_PRECO, PR_PRECO3, PR_QTDPRO1, PR_LIBERADO, "
        "PR_GRUPO, PR_CODLINFOR, ALTERACAO) VALUES (6, 'A006', 'Junta', 8, 6.5, 2, 'S', '1', '806', "
        "CURRENT_TIMESTAMP)");
    // This supplier code must not arrive in PRODUTOS_FOR, which is among the tables compared as
    // untouched.
    servidor("INSERT INTO PROFOR (FR_CODPRO, FR_CODFOR, FR_FORCOD, FR_PREF) VALUES ('A006', 2, 'H-6', 'S')");

    saida.limpaMensagens();
    ASSERT_EQ(Sincronizador(saida).atualizaPrecos(), Resultado::Confirmado)
        << saida.textosMensagens().join(" / ").toStdString();
    semTransacaoAberta();
    // A006 is missing locally, so it is inserted as a complete row, description and group
    // included; its supplier is hidden and gives null for the name. A001 exists and gets only the
    // new figures.
    EXPECT_EQ(linhasLocal(
                  "SELECT PRODUTO, DESCRICAO, PRECO, PROMOCAO, ESTOQUE, DISPONIVEL, NOME_IMAGEM, RAZAO_FOR, "
                  "COD_PRODUTO_FOR, GRUPO FROM PRODUTOS WHERE PRODUTO IN (1, 6) ORDER BY 1"),
              (QStringList{"1|Pastilha de freio|11|9|50|X|foto.jpg|FREMAX|<null>|12",
                           "6|Junta|8|6.5|2|T|<null>|<null>|<null>|1"}));
    EXPECT_EQ(linhasLocal("SELECT * FROM DOCUMENTOS") + linhasLocal("SELECT * FROM GRUPOS") +
                  linhasLocal("SELECT * FROM PRODUTOS_FOR ORDER BY 1, 2") +
                  linhasLocal("SELECT * FROM TRANSPORTADORAS") +
                  linhasLocal("SELECT * FROM PEDIDOS_HISTORICO"),
              intocados);
    EXPECT_EQ(linhasLocal("SELECT EMAIL FROM REPRESENTANTES"), QStringList{"meu@email"});
    EXPECT_EQ(linhasLocal("SELECT TRANSPORTADORA, MODFRETE FROM CLIENTES"), QStringList{"3|2"});
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO WHERE OBS = 'Atualização do Preço'").toInt(),
              1);
}

} // namespace

namespace {

// Another process of the installation holds the run's claim (a lock file with
// its id, as a running Cliente leaves it): the run is refused at its start
// with a clear message and writes nothing; once that process is gone (killed),
// its claim counts for nothing and the next run goes through.
TEST_F(Fluxos, OutroProcessoSincronizandoRecusaEProcessoMortoNaoBloqueia)
{
    registrada();
    // A real process is needed, because the claim counts only while the process with that id is
    // running.
    QProcess outro;
    outro.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(outro.waitForStarted());
    const QString arquivo = Globais::instancia().xDatabaseLocal + ".sincronizacao.lck";
    {
        // The inner block closes the file, so the three lines (process id, program name and host
        // name) are on disk before the run reads them.
        QFile trava(arquivo);
        ASSERT_TRUE(trava.open(QIODevice::WriteOnly | QIODevice::Truncate));
        trava.write(QByteArray::number(outro.processId()) + "\nsleep\n" +
                    QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // The access record is what a completed run adds on the server, so an unchanged count shows
    // that the refused one stopped before writing.
    const QVariant antes = valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO");
    EXPECT_EQ(Sincronizador(saida).atualizaPrecos(), Resultado::Ocupado);
    EXPECT_EQ(
        saida.textosMensagens(),
        QStringList{"Outra atualização desta instalação já está em andamento. Aguarde o fim dela e tente "
                    "novamente."});
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO"), antes);
    semTransacaoAberta();

    outro.kill();
    // Waiting also collects the ended process. Until then the system still lists its id, and the
    // claim could look alive.
    outro.waitForFinished();
    saida.limpaMensagens();
    EXPECT_EQ(Sincronizador(saida).atualizaPrecos(), Resultado::Confirmado)
        << saida.textosMensagens().join(" / ").toStdString();
    EXPECT_FALSE(QFile::exists(arquivo)); // released at the end of the run
}

// A sink that tries to start a second run while the first one reports.
class SaidaQueReentra : public SaidaTexto {
public:
    // The flag is set before the second run starts, so it is tried once, at the first status line.
    // That run reports to a sink of its own, which keeps its messages out of the first one's.
    void status(const QString &texto) override
    {
        SaidaTexto::status(texto);
        if (!tentou) {
            tentou = true;
            SaidaTexto outra;
            segunda = Sincronizador(outra).atualizaPrecos();
        }
    }
    bool tentou = false;
    // Starts as Confirmado, which the test does not accept, so a second run that never took place
    // cannot pass for a refused one.
    Sincronizador::Resultado segunda = Sincronizador::Resultado::Confirmado;
};

// The second attempt must be refused without disturbing the first, which still ends confirmed.
// Afterwards the claim is free again, and the absence of a price record shows that the refused run
// wrote nothing on the server.
TEST_F(Fluxos, UmaExecucaoPorVez)
{
    registrada();
    SaidaQueReentra saidaReentra;
    EXPECT_EQ(Sincronizador(saidaReentra).geraBase(), Resultado::Confirmado);
    EXPECT_TRUE(saidaReentra.tentou);
    EXPECT_EQ(saidaReentra.segunda, Resultado::Ocupado);
    EXPECT_FALSE(Sincronizador::emExecucao());
    EXPECT_EQ(valorServidor("SELECT COUNT(*) FROM CADVEN_ACESSO WHERE OBS = 'Atualização do Preço'").toInt(),
              0);
}

} // namespace

namespace {

// The command line keeps each message with its type, passes it on to be
// printed as "TYPE: text", and answers every question No, whatever a
// listener would have answered.
TEST(SaidaLinhaComando, ImprimeAsMensagensERespondeNao)
{
    Mensagens::Gravador gravador;
    // The listener would answer Yes, so the No expected below can come only from the command
    // line's output class.
    gravador.defineRespostaPadrao(true);
    SaidaLinhaComando saida;
    saida.mensagem(Tipo::Aviso, "Pacote de atualização recusado: x");
    EXPECT_FALSE(saida.confirma("Continuar?"));
    // One call gives two messages: the text itself and then the support line, which is why four
    // records are expected from three calls.
    saida.falha(Tipo::Informacao, "Atualização não concluída");
    const QList<Registro> esperadas = {{Tipo::Aviso, "Pacote de atualização recusado: x"},
                                       {Tipo::Confirmacao, "Continuar?"},
                                       {Tipo::Informacao, "Atualização não concluída"},
                                       {Tipo::Informacao, kSuporte}};
    // The listener and the output's own list must agree in content and order, the question
    // included.
    EXPECT_EQ(gravador.registros(), esperadas);
    EXPECT_EQ(saida.mensagens(), esperadas);
}

} // namespace
