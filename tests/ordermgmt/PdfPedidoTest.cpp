/*
 * Checks how an order becomes a PDF, from the name of the file to the exit code of the command
 * line. The first test needs no database: it builds names from company, document and code, then
 * joins them to a folder. The next tests call GeraPdfPedido on orders made through PedidoFixture
 * and read the result back as text and with pdfinfo. The last ones run executaPdfLinhaComando
 * inside this process on a temporary installation, comparing exit code, reported paths and
 * recorded messages. Folder listings are compared whole, so a stray file anywhere under the folder
 * fails a test.
 */
#include "ordermgmt/PdfPedido.h"
#include "ordermgmt/PedidoFixture.h"

#include "common/Globais.h"
#include "common/Mensagens.h"
#include "shell/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace PdfPedido;

// Every file under the folder, relative to it.
QStringList arquivosEm(const QString &pasta)
{
    QStringList r;
    QDir dir(pasta);
    // Sorted by name, so that the result can be compared with a fixed list.
    const auto lista = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : lista) {
        if (f.isDir()) {
            // A folder appears only through the files in it: an empty one adds nothing to the
            // list.
            for (const QString &dentro : arquivosEm(f.absoluteFilePath()))
                r.append(f.fileName() + "/" + dentro);
        } else {
            r.append(f.fileName());
        }
    }
    return r;
}

TEST(NomeArquivoPdf, NomeVindoDoServidorFicaUmNomeSoNaPasta)
{
    struct Caso {
        const char *nome;
        QString empresa;
        QString codigo;
        QString sufixo;
        QString esperado;
    };
    // Each forbidden character becomes one underscore, and so does each pair of dots:
    // "../../etc/x" gives "_", "_", "_", "_" and then "etc_x". A single dot at the end of the code
    // merges with the extension, so "12." ends as "12.pdf" while "12.." ends as "12_.pdf".
    const Caso casos[] = {
        {"comum", "ZELTA", "000123", {}, "ZELTA - Pedido No. 000123.pdf"},
        {"com a chave", "ZELTA", "000123", "42", "ZELTA - Pedido No. 000123 - 42.pdf"},
        {"barra", "AUTO/PEÇAS", "000123", {}, "AUTO_PEÇAS - Pedido No. 000123.pdf"},
        {"subida de pasta", "../../etc/x", "000123", {}, "____etc_x - Pedido No. 000123.pdf"},
        {"janelas", "C:\\Dados\\Zelta", "1", {}, "C__Dados_Zelta - Pedido No. 1.pdf"},
        {"reservados", "A<B>C\"D|E?F*G", "1", {}, "A_B_C_D_E_F_G - Pedido No. 1.pdf"},
        {"controle", QString("ZEL\nTA\t"), "1", {}, "ZEL_TA_ - Pedido No. 1.pdf"},
        {"código com pontos", "ZELTA", "12..", {}, "ZELTA - Pedido No. 12_.pdf"},
        {"código que termina em ponto", "ZELTA", "12.", {}, "ZELTA - Pedido No. 12.pdf"},
    };
    QTemporaryDir dir;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = nomeArquivo(c.empresa, "Pedido", c.codigo, c.sufixo);
        EXPECT_EQ(nome, c.esperado);
        const QString caminho = caminhoNaPasta(dir.path(), nome);
        // The parent folder is compared, not the text of the path: a separator left in the name
        // would move the file one level down and show up here.
        EXPECT_EQ(QFileInfo(caminho).absolutePath(), QDir(dir.path()).absolutePath());
    }
    // A name that would leave the folder is refused outright.
    for (const QString &fora :
         {QString("../x.pdf"), QString(".."), QString("a/b.pdf"), QString("a\\b.pdf"), QString()})
        EXPECT_TRUE(caminhoNaPasta(dir.path(), fora).isEmpty()) << fora.toStdString();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PdfDoPedido : public PedidoFixture {};

TEST_F(PdfDoPedido, PdfDoPedidoFechadoNaPastaPdfComAsInformacoesDoDocumento)
{
    const int p = pedido(QVariantMap{{"COTACAO", QString("T")}});
    // 2 x 5.5 = 11, the "11,00" looked for in the text below.
    item(p, produto("F-1", "FILTRO"), 2, 5.5);
    const ResultadoPdf r = GeraPdfPedido(p, "000123", "Cotação");
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    // The document's key closes the name here, so two documents with the same code get different
    // files.
    const QString esperado = pasta() + "/pdf/ZELTA - Cotação No. 000123 - " + QString::number(p) + ".pdf";
    EXPECT_EQ(r.arquivo, esperado);
    EXPECT_EQ(arquivosEm(pasta()), (QStringList{"QuillmarCli", "pdf/" + QFileInfo(esperado).fileName()}));
    const QString texto = textoPdf(r.arquivo);
    EXPECT_TRUE(texto.contains("Cotação Venda No. 000123")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("11,00"));
    const QString info = saidaDe("pdfinfo", {r.arquivo});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Cotação de vendas"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Quillmar Network"))) << info.toStdString();
    // With -meta pdfinfo prints the XMP metadata, which is stored apart from the Title and Creator
    // read above.
    EXPECT_TRUE(saidaDe("pdfinfo", {"-meta", r.arquivo}).contains("pdf@zelta.com.br"));

    // Written again over the same file.
    EXPECT_TRUE(GeraPdfPedido(p, "000123", "Cotação").ok());
    EXPECT_EQ(QDir(pasta() + "/pdf").entryList(QDir::Files).size(), 1);
}

TEST_F(PdfDoPedido, NomeDaEmpresaComBarrasEPontosNaoSaiDaPasta)
{
    const int p = pedido();
    item(p, produto("F-1", "FILTRO"), 1, 1);
    // Set after the order exists and before the PDF is made, because the name is taken from the
    // globals and not passed as an argument.
    Globais::instancia().xEmpresaNome = "../../fora/ZELTA";
    const ResultadoPdf r = GeraPdfPedido(p, "../000123", "Pedido");
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(QFileInfo(r.arquivo).absolutePath(), QDir(pasta() + "/pdf").absolutePath());
    // "../../fora/" turns into "____fora_" and the code's "../" into "__".
    EXPECT_EQ(QFileInfo(r.arquivo).fileName(),
              "____fora_ZELTA - Pedido No. __000123 - " + QString::number(p) + ".pdf");
    EXPECT_EQ(arquivosEm(pasta()), (QStringList{"QuillmarCli", "pdf/" + QFileInfo(r.arquivo).fileName()}));
    // Two levels up from the pdf folder is the parent of pasta(), where the unchanged name would
    // have led.
    EXPECT_FALSE(QFileInfo::exists(pasta() + "/../fora"));
}

TEST_F(PdfDoPedido, PastaPdfQueNaoPodeSerCriadaAvisaENaoGravaNada)
{
    const int p = pedido();
    item(p, produto("F-1", "FILTRO"), 1, 1);
    // A file where the folder should be: the folder cannot be made.
    QFile ocupa(pasta() + "/pdf");
    // Opening for writing is enough to create the empty file.
    ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
    ocupa.close();
    const ResultadoPdf r = GeraPdfPedido(p, "000123", "Pedido");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.erro, "Não foi possível criar a pasta para os pdfs. Verifique suas permissões.");
    EXPECT_TRUE(r.arquivo.isEmpty());
    // A bare "pdf" means that the file in the way is still there: a folder would be listed by its
    // contents.
    EXPECT_EQ(arquivosEm(pasta()), (QStringList{"QuillmarCli", "pdf"}));

    // Nor for a document that does not exist: nothing written either.
    QFile::remove(pasta() + "/pdf");
    // A key 100 above the order just made, so that no document answers to it.
    const ResultadoPdf semPedido = GeraPdfPedido(p + 100, "000999", "Pedido");
    EXPECT_EQ(semPedido.erro, "Nenhum registro localizado");
    // The list is also empty when the folder does not exist, so this holds whether or not it was
    // created before the document was looked up.
    EXPECT_TRUE(QDir(pasta() + "/pdf").entryList(QDir::Files).isEmpty());
}

// --- Cliente --pdf --------------------------------------------------------------------

class PdfLinhaComando : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst.local("UPDATE PARAMETROS SET EMPRESA_NOME = 'ZELTA', DIG_COD_PED = 6");
        inst.local(
            "INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO, PESO) VALUES (1, 'F-1', 'FILTRO', 1)");
        // Stored with leading zeros; the cases ask for it both as 000123 and as 123.
        inst.local("INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO, COTACAO, COMPLEMENTO, CN, CN_RAZAO) "
                   "VALUES (10, '000123', 'F', 'F', 'T', 'OFICINA NOVA')");
        inst.local("INSERT INTO PEDIDOS_ITENS (PEDIDO, PRODUTO, QTDE, PRECO_LIQUIDO) VALUES (10, 1, 3, 10)");
        // COTACAO 'T' is what changes "Pedido" to "Cotação" in the expected file name.
        inst.local(
            "INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO, COTACAO, COMPLEMENTO) VALUES (11, '000200', 'T', 'F')");
        // Two keys under one code: the command line knows only the code, so it must refuse to
        // choose.
        inst.local("INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO) VALUES (12, '000300')");
        inst.local("INSERT INTO PEDIDOS (PEDIDO, COD_PEDIDO) VALUES (13, '000300')");
    }
    // The mode belongs to Mensagens and outlives the fixture, so it is switched off here to keep
    // it from reaching later tests.
    void TearDown() override { Mensagens::defineModoNaoInterativo(false); }

    Instalacao inst;
};

TEST_F(PdfLinhaComando, EscreveOPdfDoDocumentoEDevolveOCodigoDeSaida)
{
    QTemporaryDir outra;
    const QString inexistente = inst.pasta() + "/nao-existe";
    struct Caso {
        const char *nome;
        QStringList args;
        int codigo;
        QString arquivo;  // expected path written ("" none)
        QString mensagem; // the first message, "" none
    };
    // Exit code 2 is for arguments refused with no message recorded, 1 for a request that fails
    // with a message, and 0 for a PDF written. Unlike GeraPdfPedido above, the file name carries
    // no key.
    const Caso casos[] = {
        {"sem código", {}, 2, {}, {}},
        {"argumentos demais", {"000123", outra.path(), "x"}, 2, {}, {}},
        {"código vazio", {"  "}, 2, {}, {}},
        {"opção no lugar do código", {"--pasta"}, 2, {}, {}},
        {"código longo demais", {"00000000123"}, 2, {}, {}},
        {"pasta vazia", {"000123", ""}, 2, {}, {}},
        {"pedido na pasta pdf", {"000123"}, 0, inst.pasta() + "/pdf/ZELTA - Pedido No. 000123.pdf", {}},
        {"código sem zeros", {"123"}, 0, inst.pasta() + "/pdf/ZELTA - Pedido No. 000123.pdf", {}},
        {"cotação em outra pasta",
         {"000200", outra.path()},
         0,
         outra.path() + "/ZELTA - Cotação No. 000200.pdf",
         {}},
        {"documento inexistente", {"000999"}, 1, {}, "INFORMACAO: Nenhum registro localizado"},
        {"código repetido", {"000300"}, 1, {}, "ERRO: Há mais de um documento com o código 000300."},
        {"pasta inexistente", {"000123", inexistente}, 1, {}, "ERRO: Pasta não encontrada: " + inexistente},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Two cases expect the same path; without this the second could pass on the file left by
        // the first.
        QFile::remove(c.arquivo);
        // New for each case, so the first message read below belongs to this one.
        Mensagens::Gravador gravador;
        QStringList escritos;
        const int codigo = executaPdfLinhaComando(c.args, inst.pasta(), inst.plataforma(),
                                                  [&](const QString &caminho) { escritos.append(caminho); });
        EXPECT_EQ(codigo, c.codigo) << gravador.textos().join(" | ").toStdString();
        // Exactly one path is reported on success and none on failure.
        EXPECT_EQ(escritos, c.arquivo.isEmpty() ? QStringList() : QStringList{c.arquivo});
        if (!c.arquivo.isEmpty()) {
            const QString texto = textoPdf(c.arquivo);
            // "000" is the start shared by the two codes that succeed, 000123 and 000200.
            EXPECT_TRUE(texto.contains("Venda No. 000")) << texto.toStdString();
        }
        QStringList mensagens;
        for (const Mensagens::Registro &r : gravador.registros())
            mensagens.append(Mensagens::nomeTipo(r.tipo) + ": " + r.texto);
        // value(0) gives an empty string when the list is empty, so the successful cases also
        // check that nothing was said.
        EXPECT_EQ(mensagens.value(0), c.mensagem);
    }
    // A destination given by the user must exist already; only the installation's own pdf folder
    // is created on demand.
    EXPECT_FALSE(QFileInfo::exists(inexistente));
}

TEST_F(PdfLinhaComando, PastaPdfQueNaoPodeSerCriadaSaiComUm)
{
    // The same obstacle as in the GeraPdfPedido test, here to see the error come out as exit code
    // 1 and a message.
    QFile ocupa(inst.pasta() + "/pdf");
    ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
    ocupa.close();
    Mensagens::Gravador gravador;
    EXPECT_EQ(executaPdfLinhaComando({"000123"}, inst.pasta(), inst.plataforma(), [](const QString &) {}), 1);
    EXPECT_EQ(gravador.textos().value(0),
              "Não foi possível criar a pasta para os pdfs. Verifique suas permissões.");
}

} // namespace
