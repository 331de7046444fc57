// The real program's jobs on a real installation, each in a process of its
// own: "Cliente --enviar" beside an order form of another process, host names
// longer than the databases keep, and what "--pedido" prints.
#include "ordermgmt/EnvioFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/ReservaDocumento.h"
#include "orders/IncAltPedVendas_f.h"
#include "orders/ListaPedidosTeste.h"
#include "shell/Instalacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using Resultado = EnvioPedido::Resultado;

namespace {

const char *kFilhoLocal = "QUILLMAR_FILHO_LOCAL";
const char *kFilhoPedido = "QUILLMAR_FILHO_PEDIDO";

bool esperaAte(const std::function<bool()> &condicao, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Run only as the child of the tests below: the order form opened on a
// document for alteration, until the process is killed.
TEST(ProcessoFilho, FormularioComODocumentoAberto)
{
    const QString arquivo = qEnvironmentVariable(kFilhoLocal);
    if (arquivo.isEmpty())
        GTEST_SKIP() << "only as a child process";
    // A box would wait for a click nobody gives: printed instead.
    Mensagens::defineModoNaoInterativo(true);
    AmbienteTeste::preparaGlobais(arquivo, QString(), false);
    auto &g = Globais::instancia();
    g.xEmpresaNome = "DUNAVEL";
    g.xCodFat = "T0101";
    g.xCodigoCliente = 7;
    ListaPedidosTeste lista;
    lista.a.incAlt = QStringLiteral("Alt");
    lista.a.codigoId = qEnvironmentVariable(kFilhoPedido).toLongLong();
    lista.show();
    auto *form = new TIncAltPedVendas;
    form->defineIntervaloGravacaoAutomatica(24 * 60 * 60 * 1000);
    form->show();
    std::printf("PRONTO %lld\n", static_cast<long long>(form->CodigoID));
    std::fflush(stdout);
    esperaAte([] { return false; }, 120000);
}

// The small distributor, and its local file as a real installation of the
// program (Quillmar.ini, QuillmarCli, Cliente) with the login stored.
class ProgramaReal : public EnvioFixture {
protected:
    void SetUp() override
    {
        EnvioFixture::SetUp();
        local("UPDATE PARAMETROS SET EMPRESA_NOME = 'DUNAVEL', CEP = '17030', DESC_MAX = 'N'");
        // Released, in line and in stock, one to a package: an order file may use them.
        local("UPDATE PRODUTOS SET LIBERADO = 'S', STATUS = 'A', ESTOQUE = 10, EMBALAGEM = 1");
    }

    // Another installation of the customer on the fixture's server: this
    // local file as it stands, typed on its own computer.
    std::unique_ptr<Instalacao> instalacao()
    {
        auto inst = std::make_unique<Instalacao>(true, *localizacaoServidor);
        Globais::instancia().encerraConexoes();
        QSqlDatabase::database(QStringLiteral("verifica-local")).close();
        QFile::remove(inst->arquivoLocal());
        if (!QFile::copy(arquivoLocal, inst->arquivoLocal()))
            throw std::runtime_error("cannot copy the local file");
        QFile::setPermissions(inst->arquivoLocal(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSqlDatabase::database(QStringLiteral("verifica-local")).open();
        inst->registra(kCliente, kUsuario, kSenha);
        inst->instalaCliente();
        return inst;
    }

    // The order form of another process holding the document.
    std::unique_ptr<QProcess> formularioAberto(const Instalacao &inst, qint64 pedido)
    {
        auto filho = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kFilhoLocal, inst.arquivoLocal());
        env.insert(kFilhoPedido, QString::number(pedido));
        filho->setProcessEnvironment(env);
        filho->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=ProcessoFilho.FormularioComODocumentoAberto"});
        QByteArray lido;
        const bool pronto = esperaAte(
            [&] {
                filho->waitForReadyRead(50);
                lido += filho->readAllStandardOutput();
                return lido.contains("PRONTO") || filho->state() == QProcess::NotRunning;
            },
            60000);
        if (!pronto || !lido.contains(QByteArray("PRONTO ") + QByteArray::number(pedido)))
            throw std::runtime_error("the order form did not open: " + lido.toStdString());
        return filho;
    }
};

// A document an order form of another process holds (it may be half typed)
// is skipped by "--enviar", which says so and ends with 1, and refused by the
// order list of a third process; the other document goes. Once that form's
// process is killed, nothing holds the document any more.
TEST_F(ProgramaReal, EnviarPulaDocumentoEmDigitacao)
{
    const qint64 aberto = documento();
    item(aberto);
    const qint64 livre = documento({{"COD_PEDIDO", QString("000124")}});
    item(livre, "A004");
    const auto inst = instalacao();
    auto form = formularioAberto(*inst, aberto);

    const auto primeira = inst->executaCliente({"--enviar"});
    ASSERT_TRUE(primeira.has_value());
    EXPECT_EQ(primeira->codigo, 1);
    EXPECT_EQ(primeira->saida,
              (QStringList{"Pedido No. 000123: em digitação, não enviado", "Pedido No. 000124: enviado"}));
    EXPECT_EQ(primeira->erro, QStringList{});
    EXPECT_EQ(linhasServidor("SELECT PD_NUMPED FROM CADPED_REP"), QStringList{"124"});
    EXPECT_EQ(inst->valorLocal(QStringLiteral("SELECT STATUS FROM PEDIDOS WHERE PEDIDO = %1").arg(aberto))
                  .toString(),
              "Digitado");

    // The order list's "Enviar Pedido" in this process.
    AmbienteTeste::preparaGlobais(inst->arquivoLocal(), *localizacaoServidor);
    globaisRegistrados();
    SaidaTexto lista;
    lista.responde(true);
    EXPECT_EQ(EnvioPedido(lista).envia(aberto), Resultado::EmDigitacao);
    EXPECT_EQ(lista.textosMensagens(),
              (QStringList{"Permitido somente 1 tela de Inclusão/Alteração de Pedido",
                           "Salvar e fechar tela de Inclusão/Alteração de Pedido em "
                           "aberto"}));
    Globais::instancia().encerraConexoes();

    form->kill();
    form->waitForFinished();
    const auto segunda = inst->executaCliente({"--enviar"});
    ASSERT_TRUE(segunda.has_value());
    EXPECT_EQ(segunda->codigo, 0) << segunda->erro.join('\n').toStdString();
    EXPECT_EQ(segunda->saida, QStringList{"Pedido No. 000123: enviado"});
    EXPECT_EQ(linhasServidor("SELECT PD_NUMPED FROM CADPED_REP ORDER BY 1"), (QStringList{"123", "124"}));
}

// Holds of one process: the forms share one, an upload excludes them; gone
// when released.
TEST(ReservaDocumento, FormulariosDividemEnvioExclui)
{
    QTemporaryDir pasta;
    const QString arquivoLocal = pasta.filePath("QuillmarCli");
    ReservaDocumento formulario;
    ReservaDocumento outroFormulario;
    ReservaDocumento envio;
    EXPECT_TRUE(formulario.segura(arquivoLocal, 57, ReservaDocumento::Modo::Edicao));
    EXPECT_TRUE(outroFormulario.segura(arquivoLocal, 57, ReservaDocumento::Modo::Edicao));
    EXPECT_FALSE(envio.segura(arquivoLocal, 57, ReservaDocumento::Modo::Envio));
    EXPECT_TRUE(envio.segura(arquivoLocal, 58, ReservaDocumento::Modo::Envio)); // another document
    formulario.libera();
    EXPECT_FALSE(envio.segura(arquivoLocal, 57, ReservaDocumento::Modo::Envio));
    outroFormulario.segura(arquivoLocal, 0,
                           ReservaDocumento::Modo::Edicao); // the form's next order has no key yet
    EXPECT_TRUE(envio.segura(arquivoLocal, 57, ReservaDocumento::Modo::Envio));
    EXPECT_FALSE(formulario.segura(arquivoLocal, 57, ReservaDocumento::Modo::Edicao));
}

// Two computers of the shop whose names differ only after the 20th character
// type an order each (numbered alike: both installations start from the same
// copy) and send it: both are accepted, each under its own shortened name.
TEST_F(ProgramaReal, NomesLongosDeComputadorContinuamDiferentes)
{
    local("UPDATE PEDIDOS SET STATUS = 'Enviado'");
    std::vector<std::unique_ptr<Instalacao>> caixas;
    caixas.push_back(instalacao());
    caixas.push_back(instalacao());
    const QStringList nomes = {"LOJA-CENTRO-CAIXA-001", "LOJA-CENTRO-CAIXA-002"};
    for (int i = 0; i < 2; ++i) {
        const QString lista = caixas[i]->pasta() + "/reposicao.csv";
        QFile f(lista);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A001;2\n");
        f.close();
        const auto pedido = caixas[i]->executaCliente({"--pedido", lista}, nomes[i]);
        if (!pedido)
            GTEST_SKIP() << "this system gives no process a host name of its own (unshare --uts)";
        ASSERT_EQ(pedido->codigo, 0) << pedido->erro.join('\n').toStdString();
        const auto envio = caixas[i]->executaCliente({"--enviar"}, nomes[i]);
        ASSERT_TRUE(envio.has_value());
        EXPECT_EQ(envio->codigo, 0) << (envio->saida + envio->erro).join('\n').toStdString();
    }
    EXPECT_EQ(caixas[0]->valorLocal(
                  "SELECT MAX(PEDIDO_SRV) FROM PEDIDOS WHERE STATUS = 'Enviado' AND NOME_COMPUTADOR "
                  "<> 'CAIXA-01'"),
              caixas[1]->valorLocal(
                  "SELECT MAX(PEDIDO_SRV) FROM PEDIDOS WHERE STATUS = 'Enviado' AND NOME_COMPUTADOR "
                  "<> 'CAIXA-01'"));
    EXPECT_EQ(linhasServidor("SELECT NOME_COMPUTADOR FROM CADPED_REP ORDER BY 1"),
              (QStringList{"LOJA-CENTRO-C-845887", "LOJA-CENTRO-C-D3E9BC"}));
    EXPECT_EQ(linhasServidor("SELECT DISTINCT NOME_COMPUTADOR FROM CADVEN_ACESSO ORDER BY 1"),
              (QStringList{"LOJA-CENTRO-C-845887", "LOJA-CENTRO-C-D3E9BC"}));
}

// "--pedido" prints its documented lines and nothing else: the order's code
// on standard output; each line not added or changed, and the messages as
// "TYPE: text", on standard error.
TEST_F(ProgramaReal, PedidoPorArquivoSoImprimeSuasLinhas)
{
    const auto inst = instalacao();
    const QString lista = inst->pasta() + "/reposicao.csv";
    QFile f(lista);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A001;2\nCODIGO-COM-VINTE-E-UM;1\nA004;1,5\n");
    f.close();
    const auto r = inst->executaCliente({"--pedido", lista});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->codigo, 0) << r->erro.join('\n').toStdString();
    ASSERT_EQ(r->saida.size(), 1);
    EXPECT_EQ(r->erro, (QStringList{"Linha 2 (CODIGO-COM-VINTE-E-UM): Produto não encontrado.",
                                    "Linha 3 (A004): Qtde. 1,5 passou a 2 (sem casas decimais)",
                                    "INFORMACAO: Operação executada com sucesso!"}));
    EXPECT_EQ(
        inst->valorLocal(QStringLiteral("SELECT COUNT(*) FROM PEDIDOS_ITENS i JOIN PEDIDOS p ON p.PEDIDO = "
                                        "i.PEDIDO WHERE p.COD_PEDIDO = '%1'")
                             .arg(r->saida.at(0)))
            .toInt(),
        2);
}

} // namespace
