/*
 * Runs envia from question to stored row: it asks for an address, writes the PDF, mails it and
 * records the sending, while a cancel or failure must leave the row as it was. SaidaRoteiro takes
 * the user's place, loaded with answers before the call and read afterwards for what was said and
 * suggested. The fixture points the global SMTP settings at a test peer, so outcomes can be
 * checked in the script's record, in the peer's mail folder through recebida and in PEDIDOS
 * through linha. The address parser and the address box are tested on their own, without that
 * fixture.
 */
#include "ordermgmt/EmailPedido.h"
#include "ordermgmt/PedidoFixture.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "datastore/EsquemaLocal.h"
#include "support/PeerSmtpProprio.h"
#include "support/Peers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace EmailPedido;

// Answers the flow's questions from a script and keeps what it was told.
class SaidaRoteiro : public Saida {
public:
    QStringList falas;     // "I: text", "E: text", "?: question"
    QList<bool> respostas; // to the Yes/No questions, then No
    QStringList enderecos; // typed in the address box, in order; then Cancel
    QStringList sugestoes; // what the box showed
    void informacao(const QString &t) override { falas << "I: " + t; }
    void erro(const QString &t) override { falas << "E: " + t; }
    bool confirma(const QString &t) override
    {
        falas << "?: " + t;
        // Each answer is used up once. With none left the reply is No, so a question the test did
        // not plan for makes the flow give up instead of going on to send.
        return respostas.isEmpty() ? false : respostas.takeFirst();
    }
    std::optional<QString> pedeEndereco(const QString &sugestao) override
    {
        sugestoes << sugestao;
        // An empty script means Cancel, which also ends the loop in which envia asks again after a
        // bad address.
        if (enderecos.isEmpty())
            return std::nullopt;
        return enderecos.takeFirst();
    }
};

class EmailPedidoTest : public PedidoFixture {
protected:
    // The settings are global and some tests change the host or password, so they are all written
    // again here before each test. The SMTP port is not among them: a test that changes it must
    // put it back itself.
    void SetUp() override
    {
        PedidoFixture::SetUp();
        EsquemaLocal::atualiza(Banco::kConexaoLocal);
        peers = &Peers::get();
        auto &g = Globais::instancia();
        g.xEmpresaHost = peers->smtp.name;
        g.xEmpresaEmail = peers->smtp.user;
        g.xEmpresaSenha = peers->smtp.password;
        g.xAutenticaSmtp = "S";
        g.xConexaoSeguraSmtp = "S";
        g.xMetodoConexaoSmtp = "sslvTLSv1_2";
        g.xModoConexaoSmtp = "sslmClient";
        g.configuracao.arquivoCaSmtp = peers->smtp.caFile;
        g.xCodigoCliente = 42;
        // The table is emptied first so that row 3 can be inserted again for each test. The name
        // holds an accent, angle brackets and an ampersand, to show that the mail body encodes and
        // escapes it.
        executa("DELETE FROM REPRESENTANTES");
        executa("INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE, RAZAO) "
                "VALUES (3, '003', 'JOÃO <VENDAS> & CIA')");
        produto("P1", "Pastilha de freio");
    }

    // An address no other test uses, so tests may run side by side.
    static QString enderecoUnico(const QString &nome)
    {
        // The first eight hex digits of a random UUID make the address unique, which lets recebida
        // pick out one test's message in a mail folder shared with others.
        return nome + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) + "@cliente.test";
    }

    // What the peer stored for the message sent to this address.
    QJsonObject recebida(const QString &endereco) const
    {
        // Polls every 50 ms for up to five seconds, since the message file may appear after envia
        // returns. A message that arrives is returned at once, but a check that nothing came
        // always waits the full time.
        const QDeadlineTimer prazo(5000);
        do {
            const QDir pasta(peers->smtp.mailDir);
            for (const QString &nome : pasta.entryList({"*.json"}, QDir::Files)) {
                QFile f(pasta.filePath(nome));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                // A file caught half written does not parse and gives an empty object, which
                // matches no address, so the next pass reads it again.
                QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
                if (o["rcpt_tos"].toArray().contains(endereco)) {
                    // The raw message lies beside the JSON under the same base name. It is added
                    // as "eml" for checks on headers that the JSON may not carry.
                    QFile eml(pasta.filePath(QFileInfo(nome).completeBaseName() + ".eml"));
                    if (eml.open(QIODevice::ReadOnly))
                        o["eml"] = QString::fromUtf8(eml.readAll());
                    return o;
                }
            }
            QThread::msleep(50);
        } while (!prazo.hasExpired());
        // An empty object means not received; callers test isEmpty before they read fields.
        return {};
    }

    // Reads the columns that a sending may change, plus OBS, which it must not. Two of these maps
    // compared with == show whether an attempt touched the document.
    QVariantMap linha(int pedido) const
    {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({"SELECT EMAIL, EMAIL_ENVIADO, DATA_EMAIL, USUARIO_EMAIL, OBS FROM PEDIDOS WHERE PEDIDO = :P"});
        q.param("P", pedido);
        q.abre();
        QVariantMap r;
        for (const char *c : {"EMAIL", "EMAIL_ENVIADO", "DATA_EMAIL", "USUARIO_EMAIL", "OBS"})
            r[c] = q.campo(c);
        return r;
    }

    // Creates an order with one item and returns its key. REPRESENTANTE is set after the copy, so
    // it is always the row inserted in SetUp, whatever the caller passes.
    int documento(const QVariantMap &colunas)
    {
        QVariantMap v = colunas;
        v["REPRESENTANTE"] = 3;
        const int p = pedido(v);
        item(p, 1, 2, 10.0);
        return p;
    }

    const Peers *peers = nullptr;
};

TEST_F(EmailPedidoTest, CadaTipoDeDocumentoSaiComSeuAssuntoCorpoEAnexo)
{
    struct Caso {
        const char *cotacao;
        const char *complemento;
        const char *tipo;
        const char *assunto;
        const char *primeira;
    };
    const Caso casos[] = {
        {"F", "F", "Pedido", "Pedido de Vendas ", "Segue anexo nosso pedido de vendas número 000123."},
        {"T", "F", "Cotação", "Cotação de Vendas ", "Segue anexo nossa cotação de vendas número 000123."},
        // A complement that is also marked as a quotation is mailed as a complement.
        {"T", "T", "Complemento", "Complemento de Vendas ",
         "Segue anexo nosso complemento de vendas número 000123."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // All three rounds expect the number 000123, so the rows of the round before are removed
        // first, items ahead of their orders.
        executa("DELETE FROM PEDIDOS_ITENS");
        executa("DELETE FROM PEDIDOS");
        const int p = documento({{"COTACAO", c.cotacao},
                                 {"COMPLEMENTO", c.complemento},
                                 {"EMAIL", "antigo@cliente.test"},
                                 {"OBS", "observação intacta"}});
        const QString para = enderecoUnico("compras");
        SaidaRoteiro saida;
        saida.enderecos = {para};
        // One second of slack lets a stored time without milliseconds pass: started at
        // 10:00:05.700, the limit is 10:00:04.700, and a stored 10:00:05 is still later.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);

        ASSERT_EQ(envia(p, saida), Resultado::Enviado) << saida.falas.join(" | ").toStdString();
        // The box offers the address already on the document; the one typed over it is the one
        // mailed and stored, as checked below.
        EXPECT_EQ(saida.sugestoes, QStringList{"antigo@cliente.test"});
        EXPECT_EQ(saida.falas, QStringList{"I: Operação executada com sucesso!"});

        const QString arquivo = pasta() + "/ZELTA - " + c.tipo + " No. 000123.pdf";
        ASSERT_TRUE(QFileInfo::exists(arquivo));
        EXPECT_TRUE(textoPdf(arquivo).contains(QString(c.tipo) + " Venda No. 000123"));

        const QJsonObject m = recebida(para);
        ASSERT_FALSE(m.isEmpty());
        // The table's subjects end in a space, which is trimmed for the comparison with the
        // subject the peer reports.
        EXPECT_EQ(m["subject"].toString(), QString(c.assunto).trimmed());
        EXPECT_EQ(m["mail_from"].toString(), peers->smtp.user);
        EXPECT_TRUE(m["from"].toString().contains("Distribuidora Zelta de Autopeças Ltda"));
        EXPECT_TRUE(m["body_content_type"].toString().startsWith("text/html"));
        // A read receipt goes back to the distributor's address.
        EXPECT_TRUE(m["eml"].toString().contains("Disposition-Notification-To: <" + peers->smtp.user + ">"));
        // Mail lines end in CR LF; they are reduced to LF so that the expected text can be written
        // with plain line breaks.
        const QString corpo = m["body"].toString().replace("\r\n", "\n");
        EXPECT_TRUE(corpo.startsWith(QString(c.primeira) + "<br>")) << corpo.toStdString();
        // The names end the mail, each on its own line, escaped as HTML.
        EXPECT_TRUE(corpo.contains("Grato<br>\n<br>\nAUTO PEÇAS MODELO LTDA<br>\n<br>\n"
                                   "JOÃO &lt;VENDAS&gt; &amp; CIA<br>\n"
                                   "Distribuidora Zelta de Autopeças Ltda<br>"))
            << corpo.toStdString();
        const QJsonArray anexos = m["attachments"].toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(anexos[0].toObject()["filename"].toString(), QFileInfo(arquivo).fileName());

        const QVariantMap r = linha(p);
        EXPECT_EQ(r["EMAIL"].toString(), para);
        EXPECT_EQ(r["EMAIL_ENVIADO"].toString(), "T");
        EXPECT_EQ(r["USUARIO_EMAIL"].toInt(), 42);
        EXPECT_GE(r["DATA_EMAIL"].toDateTime(), antes);
        EXPECT_EQ(Banco::comoTextoBlob(r["OBS"]), "observação intacta");
    }
}

TEST_F(EmailPedidoTest, VariosEnderecosSeparadosPorVirgulaRecebemOMesmoEmail)
{
    const int p = documento({});
    const QString a = enderecoUnico("a"), b = enderecoUnico("b");
    SaidaRoteiro saida;
    // Stray spaces and a trailing semicolon are typed on purpose: they must give two clean
    // addresses and no empty third one, stored as "a, b".
    saida.enderecos = {" " + a + " , " + b + ";"};
    ASSERT_EQ(envia(p, saida), Resultado::Enviado);
    const QJsonObject m = recebida(a);
    ASSERT_FALSE(m.isEmpty());
    // The message was found by the first address, so finding the second among its recipients
    // proves that one message went to both.
    EXPECT_TRUE(m["rcpt_tos"].toArray().contains(b));
    EXPECT_EQ(linha(p)["EMAIL"].toString(), a + ", " + b);
}

TEST_F(EmailPedidoTest, DesistirOuFalharNaoMudaODocumento)
{
    const QDateTime quando(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The document starts as already mailed, with a fixed date and user 9 instead of the current
    // 42, so any rewrite of the sending data would show in the final comparison.
    const int enviado = documento(
        {{"EMAIL", "x@cliente.test"}, {"EMAIL_ENVIADO", "T"}, {"DATA_EMAIL", quando}, {"USUARIO_EMAIL", 9}});
    const QVariantMap original = linha(enviado);

    {
        SCOPED_TRACE("already mailed, No");
        SaidaRoteiro saida;
        // An address is ready but must stay unused: No to the resend question ends the flow before
        // the box opens, hence no suggestions.
        saida.enderecos = {enderecoUnico("nao")};
        EXPECT_EQ(envia(enviado, saida), Resultado::Desistiu);
        EXPECT_EQ(saida.falas, QStringList{"?: E-mail já enviado. Deseja enviar novamente"});
        EXPECT_TRUE(saida.sugestoes.isEmpty());
    }
    {
        SCOPED_TRACE("address box cancelled");
        SaidaRoteiro saida;
        saida.respostas = {true};
        EXPECT_EQ(envia(enviado, saida), Resultado::Desistiu);
        EXPECT_EQ(saida.sugestoes, QStringList{"x@cliente.test"});
    }
    {
        SCOPED_TRACE("bad address asked again, then cancelled");
        SaidaRoteiro saida;
        saida.respostas = {true};
        // One entry has no at sign; the other holds a line break followed by a Bcc header, which
        // must be refused as a whole. Each refused text becomes the next suggestion, so two
        // entries give three suggestions, and the third request finds the script empty and
        // cancels.
        saida.enderecos = {"sem arroba", "a@b.test\r\nBcc: c@d.test"};
        EXPECT_EQ(envia(enviado, saida), Resultado::Desistiu);
        EXPECT_EQ(saida.falas, (QStringList{"?: E-mail já enviado. Deseja enviar novamente",
                                            "E: Endereço de e-mail inválido: sem arroba",
                                            "E: Endereço de e-mail inválido: a@b.test\r\nBcc: c@d.test"}));
        EXPECT_EQ(saida.sugestoes,
                  (QStringList{"x@cliente.test", "sem arroba", "a@b.test\r\nBcc: c@d.test"}));
    }
    {
        SCOPED_TRACE("mail server unreachable");
        // Names under .invalid are reserved and never resolve, so the connection fails without
        // depending on a real server.
        Globais::instancia().xEmpresaHost = "servidor-inexistente.invalid";
        SaidaRoteiro saida;
        saida.respostas = {true};
        saida.enderecos = {enderecoUnico("fora")};
        Mensagens::Gravador caixas; // the connection routine's own box
        EXPECT_EQ(envia(enviado, saida), Resultado::Falhou);
        // The question, the error and the support hint. This has to be an ASSERT because the
        // entries are read by index below.
        ASSERT_EQ(saida.falas.size(), 3);
        // A sentence: the cause after ": ", in Portuguese, the technical text after it.
        EXPECT_TRUE(saida.falas[1].startsWith(
            "E: Erro ao conectar no servidor de e-mail: o servidor não respondeu ("))
            << saida.falas[1].toStdString();
        EXPECT_EQ(saida.falas[2], "I: Entre em contato com o nosso suporte.");
        // The PDF is written before the connection.
        EXPECT_TRUE(QFileInfo::exists(pasta() + "/ZELTA - Pedido No. 000123.pdf"));
    }
    {
        SCOPED_TRACE("login refused");
        // The host goes back to the working peer, so that the password alone causes this failure.
        Globais::instancia().xEmpresaHost = peers->smtp.name;
        Globais::instancia().xEmpresaSenha = "errada";
        SaidaRoteiro saida;
        saida.respostas = {true};
        saida.enderecos = {enderecoUnico("senha")};
        Mensagens::Gravador caixas;
        EXPECT_EQ(envia(enviado, saida), Resultado::Falhou);
        ASSERT_EQ(saida.falas.size(), 3);
        EXPECT_TRUE(saida.falas[1].startsWith(
            "E: Erro ao conectar no servidor de e-mail: usuário ou senha recusados ("))
            << saida.falas[1].toStdString();
        // The password that was tried must not appear in anything shown to the user.
        EXPECT_FALSE(saida.falas.join(' ').contains("errada"));
    }
    // One comparison covers all five attempts above, the cancelled and the failed ones.
    EXPECT_EQ(linha(enviado), original);

    SaidaRoteiro saida;
    // No document has this key, so the flow ends with a notice before asking anything.
    EXPECT_EQ(envia(enviado + 1000, saida), Resultado::NaoLocalizado);
    EXPECT_EQ(saida.falas, QStringList{"I: Nenhum registro localizado"});
}

TEST(CorpoEmailPedido, EnderecosDigitados)
{
    struct Caso {
        const char *texto;
        QStringList enderecos;
        const char *invalido;
    };
    // Commas and semicolons both separate, and blank pieces are dropped without an error. A bad
    // piece is reported as typed, while good addresses before it are still returned. A display
    // name with angle brackets is refused, and so is a domain without a dot.
    const Caso casos[] = {
        {"a@b.com", {"a@b.com"}, ""},
        {"a@b.com, c@d.com.br;e@f.org", {"a@b.com", "c@d.com.br", "e@f.org"}, ""},
        {" , ", {}, ""},
        {"a@b.com, Nome <c@d.com>", {"a@b.com"}, "Nome <c@d.com>"},
        {"a@b", {}, "a@b"},
    };
    for (const Caso &c : casos) {
        // Declared anew for each case so that one bad piece cannot carry over; a null QString
        // equals the empty text expected for good input.
        QString invalido;
        EXPECT_EQ(separaEnderecos(c.texto, &invalido), c.enderecos) << c.texto;
        EXPECT_EQ(invalido, QString(c.invalido)) << c.texto;
    }
}

// The document's column holds 255 characters: a longer list is refused in the
// box, before anything goes out, and the box asks again; 255 exactly is sent
// and recorded whole.
TEST_F(EmailPedidoTest, EnderecosAlemDaColunaSaoRecusadosAntesDeEnviar)
{
    const int p = documento({{"EMAIL", "x@cliente.test"}});
    const QVariantMap original = linha(p);
    const QString marca = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // 12 addresses of 25 characters: 12 * 25 + 11 * 2 = 322 characters.
    QStringList longa;
    // The index is padded to two digits, as in c07, so each address has the same length: 1 + 2 + 1
    // + 8 + 13 = 25.
    for (int i = 0; i < 12; ++i)
        longa << QStringLiteral("c%1-%2@cliente.test").arg(i, 2, 10, QLatin1Char('0')).arg(marca);
    ASSERT_GT(longa.join(", ").size(), 255);

    SaidaRoteiro saida;
    saida.enderecos = {longa.join(", ")};
    EXPECT_EQ(envia(p, saida), Resultado::Desistiu);
    EXPECT_EQ(saida.falas, QStringList{"E: Os endereços de e-mail somam mais de 255 caracteres."});
    // Asked again with what was typed, so nothing typed is lost.
    EXPECT_EQ(saida.sugestoes, (QStringList{"x@cliente.test", longa.join(", ")}));
    EXPECT_TRUE(recebida(longa.first()).isEmpty());
    EXPECT_EQ(linha(p), original);

    // 255 characters exactly: nine of them (241 with their separators) and
    // one of 12 after a last ", ".
    QStringList justa = longa.mid(0, 9);
    // The filler is whatever is left after the nine addresses, the separator and the six
    // characters of "@b.com": 255 - 241 - 2 - 6 = 6 letters z.
    justa << QString(255 - justa.join(", ").size() - 2 - 6, u'z') + "@b.com";
    ASSERT_EQ(justa.join(", ").size(), 255);
    SaidaRoteiro aceita;
    // Typed with bare commas, the list has 246 characters; stored with ", " it has the full 255.
    aceita.enderecos = {justa.join(",")};
    ASSERT_EQ(envia(p, aceita), Resultado::Enviado) << aceita.falas.join(" | ").toStdString();
    EXPECT_EQ(linha(p)["EMAIL"].toString(), justa.join(", "));
}

// A recipient the server refuses is named with the server's reply; nobody
// gets the mail and the document stays as it was.
TEST_F(EmailPedidoTest, EnderecoRecusadoPeloServidorENomeado)
{
    // A server of this test's own, so its count of received messages includes no other test's
    // mail.
    PeerSmtpProprio peer;
    ASSERT_TRUE(peer.erro().isEmpty()) << peer.erro().toStdString();
    auto &g = Globais::instancia();
    const int portaAntes = g.configuracao.portaSmtp;
    g.configuracao.portaSmtp = peer.porta();
    const int p = documento({});
    const QVariantMap original = linha(p);
    SaidaRoteiro saida;
    saida.enderecos = {"compras@cliente.test, recusado@cliente.test"};
    Mensagens::Gravador caixas;
    EXPECT_EQ(envia(p, saida), Resultado::Falhou);
    // Put back straight after the call, ahead of the checks, because SetUp does not reset the port
    // and later tests need the shared peer.
    g.configuracao.portaSmtp = portaAntes;
    EXPECT_EQ(saida.falas, (QStringList{"E: Erro ao enviar e-mail: O servidor de e-mail recusou o endereço "
                                        "recusado@cliente.test: 550 5.1.1 User unknown",
                                        "I: Entre em contato com o nosso suporte."}));
    // Zero shows that the other address on the list got nothing either.
    EXPECT_EQ(peer.recebidas(), 0);
    EXPECT_EQ(linha(p), original);
}

// The box shows its whole title and a 60-character address at once.
TEST(CaixaEnderecoEmail, LargaParaOTituloEUmEnderecoDe60Caracteres)
{
    const QString endereco = "departamento.compras.pecas.reposicao@autopecas-modelo.com.br";
    ASSERT_EQ(endereco.size(), 60);
    const auto caixa = criaCaixaEndereco(nullptr, endereco);
    caixa->show();
    // The layout is applied while events are processed; widths read before that would not be those
    // on screen.
    QApplication::processEvents();
    EXPECT_EQ(caixa->windowTitle(), "Envia e-mail Pedido");
    auto *campo = caixa->findChild<QLineEdit *>();
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(), endereco);
    // The limit is measured in the field's own font, so the check holds whatever font the machine
    // uses.
    EXPECT_GE(campo->width(), QFontMetrics(campo->font()).horizontalAdvance(endereco) + 8);
    EXPECT_GE(
        caixa->width(),
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caixa->windowTitle()) +
            100);
    EXPECT_GT(caixa->width(), 200);
    // QUILLMAR_CAPTURAS=<folder>: a picture of the box as shown.
    if (const QString pasta = qEnvironmentVariable("QUILLMAR_CAPTURAS"); !pasta.isEmpty()) {
        // Runs the event loop for a moment so that the box is fully painted before it is captured.
        // With the variable unset the block is skipped and no file is written.
        QTest::qWait(300);
        caixa->grab().save(pasta + "/caixa-email.png");
    }
}

} // namespace
