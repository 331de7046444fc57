/*
 * Drives the SMTP client against test peers and judges it by what they recorded, not just by what
 * it reports. The fixture supplies a TLS configuration and a message with a unique subject. A test
 * alters the fields it cares about, calls configura() before conecta() or envia(), then finds its
 * message by subject among the JSON summaries the shared peer leaves in its mail folder. Those
 * summaries hold the commands, the envelope and the decoded content. Two tests run a
 * PeerSmtpProprio of their own, and SoqueteLocal plays the silent or absent server.
 */
#include "platform/SmtpCliente.h"
#include "base/Erro.h"
#include "support/PeerSmtpProprio.h"
#include "support/Peers.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include "support/AmbienteTeste.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using AmbienteTeste::mensagemDe;

// The session's commands as the peer saw them, in order: "EHLO STARTTLS ...".
QString comandos(const QJsonObject &recebida)
{
    // Joined into one string, a whole session is compared at once, so an extra, missing or
    // reordered command fails the test. A record without "commands" gives an empty text.
    QStringList r;
    for (const QJsonValue &v : recebida["commands"].toArray())
        r << v.toString();
    return r.join(u' ');
}

// A loopback TCP socket of our own: listening but never answering, or closed
// right away to leave a port where nothing listens.
class SoqueteLocal {
public:
    explicit SoqueteLocal(bool escuta)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed structure leaves the port at 0, which makes the kernel choose a free one.
        // getsockname() then reads back the number it chose, so it has to come after bind().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // The backlog is enough for a client to complete its TCP handshake although accept() is
        // not called. The client therefore connects and then waits for a greeting.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), n) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n) != 0 ||
            (escuta && ::listen(m_fd, 8) != 0))
            ADD_FAILURE() << "loopback socket";
        m_porta = ntohs(a.sin_port);
        // The port number is already saved, so porta() still works after the close, and a
        // connection to it is refused at once.
        if (!escuta)
            fecha();
    }
    ~SoqueteLocal() { fecha(); }
    int porta() const { return m_porta; }

private:
    void fecha()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // The destructor calls fecha() again after an early close. Without this reset it would
        // close the same number twice, and by then that number could belong to another descriptor.
        m_fd = -1;
    }
    int m_fd = -1;
    int m_porta = 0;
};

class SmtpClienteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peers = &Peers::get();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test writes
        // attachments to a folder that was not created.
        ASSERT_TRUE(anexos.isValid());
    }

    // STARTTLS with the test CA and the test account, by the certificate's name.
    ConfiguracaoSmtp seguro() const
    {
        // Returned by value, so a test can change one field and leave other tests' settings alone.
        ConfiguracaoSmtp c;
        c.host = peers->smtp.name;
        c.porta = peers->smtp.port;
        c.usuario = peers->smtp.user;
        c.senha = peers->smtp.password;
        c.autentica = true;
        c.seguro = true;
        // These two names do not decide whether TLS is used, nor its lowest version. Two tests
        // below vary them to prove it.
        c.metodo = "sslvTLSv1_2";
        c.modo = "sslmClient";
        c.arquivoCA = peers->smtp.caFile;
        // The tests with a silent server lower this to 1 second, to keep the wait short.
        c.tempoLimiteSegundos = 10;
        return c;
    }

    // A message with a subject no other test uses, so tests may run in parallel.
    MensagemEmail mensagem(const QString &assunto = "Teste") const
    {
        MensagemEmail m;
        m.remetente = peers->smtp.user;
        m.destinatarios = {"compras@cliente.test"};
        // The suffix becomes part of the subject, so a lookup needs m.assunto and not the text
        // passed in.
        m.assunto = assunto + " " + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m.corpo = "Corpo.";
        return m;
    }

    // What the peer recorded for the message with this subject.
    QJsonObject recebida(const QString &assunto) const
    {
        // The summary may appear a little after envia() returns, so the folder is scanned again
        // about every 50 ms for up to 5 seconds. The do-while guarantees at least one scan.
        const QDeadlineTimer prazo(5000);
        do {
            const QDir pasta(peers->smtp.mailDir);
            for (const QString &nome : pasta.entryList({"*.json"}, QDir::Files)) {
                QFile f(pasta.filePath(nome));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                // A summary caught half written does not parse and yields an empty object. Its
                // subject does not match, and the next pass reads the file again.
                const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
                if (o["subject"].toString() == assunto)
                    return o;
            }
            QThread::msleep(50);
        } while (!prazo.hasExpired());
        // The failure is not fatal because this method returns a value. The caller goes on with an
        // empty object, so its own checks fail as well.
        ADD_FAILURE() << "no message with subject " << assunto.toStdString() << " in "
                      << peers->smtp.mailDir.toStdString();
        return {};
    }

    QString criaAnexo(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(anexos.filePath(nome));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The file is
        // flushed and closed when f goes out of scope, before the caller can pass the path to
        // envia().
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    }

    // Shared and not owned: the fixture does not delete it.
    const Peers *peers = nullptr;
    // Removed with its contents when the fixture is destroyed, so attachments must be sent within
    // the test that made them.
    QTemporaryDir anexos;
};

TEST_F(SmtpClienteTest, SeguroEntregaAssuntoCorpoEAnexosNaMesmaSessao)
{
    // The loop appends the 256 possible byte values, among them NUL, lone CR and LF, and bytes
    // above 127. Sending the attachment as plain text would damage some of them and change the
    // digest.
    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < 256; ++i)
        pdf += static_cast<char>(i);
    const QByteArray csv = "código;quantidade\r\n0001;3\n";
    SmtpCliente smtp;
    smtp.configura(seguro());
    ASSERT_TRUE(smtp.conecta());
    EXPECT_TRUE(smtp.conectado());

    // Longer than a header line should be and full of accents, so it has to be encoded and folded,
    // then come back unchanged.
    MensagemEmail m =
        mensagem("Pedido nº 4711 – confirmação de entrega com acentuação: ação, pão, açúcar e café");
    m.remetente = "Distribuidora Ação <" + peers->smtp.user + ">";
    // One bare address and one with a display name: the envelope (RCPT) must carry just the
    // address, while the To header keeps the name.
    m.destinatarios = {"compras@cliente.test", "Fulano de Tal <fulano@cliente.test>"};
    m.corpo = "Prezado cliente,\nsegue o pedido nº 4711 em anexo.\n\nAtenciosamente,\nDistribuidora\n";
    m.anexos = {criaAnexo("Pedido nº 4711.pdf", pdf), criaAnexo("itens.csv", csv)};
    smtp.envia(m);
    EXPECT_TRUE(smtp.conectado());

    const QJsonObject r = recebida(m.assunto);
    EXPECT_TRUE(r["tls"].toBool());
    EXPECT_TRUE(r["tls_version"] == "TLSv1.2" || r["tls_version"] == "TLSv1.3")
        << r["tls_version"].toString().toStdString();
    // In the command list checked next, the second EHLO follows STARTTLS because what the server
    // offered in plain text no longer counts once TLS is on. AUTH comes after it, so the password
    // travels encrypted. The two RCPT match the two recipients.
    EXPECT_EQ(r["auth_user"].toString(), peers->smtp.user);
    // One session: what conecta() opened is what envia() used.
    EXPECT_EQ(comandos(r), "EHLO STARTTLS EHLO AUTH NOOP MAIL RCPT RCPT DATA");
    EXPECT_EQ(r["mail_from"].toString(), peers->smtp.user);
    EXPECT_EQ(r["rcpt_tos"].toArray(), QJsonArray({"compras@cliente.test", "fulano@cliente.test"}));
    EXPECT_EQ(r["from"].toString(), "Distribuidora Ação <" + peers->smtp.user + ">");
    EXPECT_EQ(r["to"].toString(), "compras@cliente.test, Fulano de Tal <fulano@cliente.test>");
    EXPECT_EQ(r["content_type"].toString(), "multipart/mixed");
    // Mail travels with CRLF line ends while m.corpo uses LF, so the line ends are made equal
    // before comparing.
    EXPECT_EQ(r["body"].toString().replace("\r\n", "\n"), m.corpo);
    EXPECT_TRUE(r["body_content_type"].toString().contains("charset=\"UTF-8\"", Qt::CaseInsensitive) ||
                r["body_content_type"].toString().contains("charset=UTF-8", Qt::CaseInsensitive));

    const QJsonArray anexosRecebidos = r["attachments"].toArray();
    // Fatal, because the loop below indexes two elements.
    ASSERT_EQ(anexosRecebidos.size(), 2);
    // The order matches m.anexos. The PDF is expected with its own type, the CSV with the generic
    // binary one.
    const struct {
        QString nome, tipo;
        QByteArray conteudo;
    } esperados[] = {{"Pedido nº 4711.pdf", "application/pdf", pdf},
                     {"itens.csv", "application/octet-stream", csv}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject a = anexosRecebidos[i].toObject();
        SCOPED_TRACE(esperados[i].nome.toStdString());
        EXPECT_EQ(a["filename"].toString(), esperados[i].nome);
        EXPECT_EQ(a["content_type"].toString(), esperados[i].tipo);
        EXPECT_EQ(a["size"].toInt(), esperados[i].conteudo.size());
        // The digest shows that the content survived byte for byte, which the size alone would
        // not.
        EXPECT_EQ(a["sha256"].toString(),
                  QCryptographicHash::hash(esperados[i].conteudo, QCryptographicHash::Sha256).toHex());
    }

    // A second message still travels on the connection conecta() opened.
    const MensagemEmail segunda = mensagem("Segunda");
    // The peer's list covers the whole connection, so the second record repeats the first one's
    // commands and adds MAIL RCPT DATA. A reconnection would start a new list with EHLO.
    smtp.envia(segunda);
    EXPECT_EQ(comandos(recebida(segunda.assunto)), comandos(r) + " MAIL RCPT DATA");
}

TEST_F(SmtpClienteTest, CertificadoValeParaONomeEParaOIp)
{
    // Both forms go through the same certificate check, so the peer's certificate has to list the
    // name as well as the address.
    for (const QString &host : {peers->smtp.name, peers->smtp.host}) {
        SCOPED_TRACE(host.toStdString());
        ConfiguracaoSmtp c = seguro();
        c.host = host;
        SmtpCliente smtp;
        smtp.configura(c);
        EXPECT_TRUE(smtp.conecta());
    }
}

TEST_F(SmtpClienteTest, SeguroRecusaCertificadoDeAutoridadeNaoConfiavel)
{
    ConfiguracaoSmtp c = seguro();
    c.arquivoCA.clear(); // only the system's CAs, which never signed the test peer
    SmtpCliente smtp;
    smtp.configura(c);

    // An untrusted certificate is reported by an exception, not by a false result. mensagemDe()
    // runs the call and returns the exception's text for the checks below.
    const QString erro = mensagemDe([&] { smtp.conecta(); });

    EXPECT_TRUE(erro.startsWith("Falha na conexão segura com o servidor de e-mail: ")) << erro.toStdString();
    EXPECT_FALSE(smtp.conectado());
}

TEST_F(SmtpClienteTest, SeguroRecusaServidorSemStarttlsEmVezDeSeguirSemTls)
{
    ConfiguracaoSmtp c = seguro();
    // This port does not offer STARTTLS. Carrying on in plain text would expose the login, so with
    // c.seguro set the connection has to fail.
    c.porta = peers->smtp.portSemTls;
    SmtpCliente smtp;
    smtp.configura(c);

    const QString erro = mensagemDe([&] { smtp.conecta(); });

    EXPECT_TRUE(erro.startsWith("Falha na conexão segura com o servidor de e-mail: ")) << erro.toStdString();
    EXPECT_FALSE(erro.contains(c.senha));
    EXPECT_FALSE(smtp.conectado());
}

TEST_F(SmtpClienteTest, NaoSeguroNuncaUsaTlsQualquerQueSejaOMetodoEOModo)
{
    // The pairs include names that ask for TLS and empty ones. With c.seguro false the result must
    // be the same for the four of them.
    const std::pair<QString, QString> casos[] = {
        {"sslvTLSv1_2", "sslmClient"}, {"sslvSSLv23", "sslmBoth"}, {"", ""}, {"sslvTLSv1", "sslmServer"}};
    for (const auto &[metodo, modo] : casos) {
        SCOPED_TRACE((metodo + "/" + modo).toStdString());
        ConfiguracaoSmtp c = seguro();
        c.seguro = false;
        // Without login the expected list has no AUTH, and without STARTTLS it has a single EHLO.
        c.autentica = false;
        c.metodo = metodo;
        c.modo = modo;
        SmtpCliente smtp;
        smtp.configura(c);
        ASSERT_TRUE(smtp.conecta());
        const MensagemEmail m = mensagem("Sem TLS");
        smtp.envia(m);

        // The peer offers STARTTLS on this port; the client must not take it.
        const QJsonObject r = recebida(m.assunto);
        EXPECT_FALSE(r["tls"].toBool());
        EXPECT_EQ(comandos(r), "EHLO NOOP MAIL RCPT DATA");
    }
}

TEST_F(SmtpClienteTest, SenhaErradaRecusadaSemMostrarASenha)
{
    ConfiguracaoSmtp c = seguro();
    // A random password makes the search in the error text meaningful: a common word could appear
    // there by chance.
    c.senha = "Errada-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SmtpCliente smtp;
    smtp.configura(c);

    const QString erro = mensagemDe([&] { smtp.conecta(); });

    EXPECT_TRUE(erro.startsWith("O servidor de e-mail recusou o usuário ou a senha")) << erro.toStdString();
    EXPECT_FALSE(erro.contains(c.senha));
    // The account's real password is looked for too, although this client was not given it.
    EXPECT_FALSE(erro.contains(peers->smtp.password));
    EXPECT_FALSE(smtp.conectado());
}

TEST_F(SmtpClienteTest, ServidorInalcancavelRetornaFalso)
{
    // The two ways of being unreachable: one refuses the connection at once, the other accepts it
    // and lets the time limit run out.
    SoqueteLocal fechada(false);
    SoqueteLocal muda(true); // accepts the connection, never greets
    const struct {
        const char *caso;
        int porta;
    } casos[] = {{"porta fechada", fechada.porta()}, {"servidor mudo", muda.porta()}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        ConfiguracaoSmtp c = seguro();
        c.host = peers->smtp.host;
        c.porta = caso.porta;
        c.tempoLimiteSegundos = 1;
        SmtpCliente smtp;
        smtp.configura(c);
        QElapsedTimer relogio;
        relogio.start();

        // An unreachable server gives false and no exception, unlike a refused certificate or
        // login.
        EXPECT_FALSE(smtp.conecta());

        EXPECT_FALSE(smtp.conectado());
        // With a limit of 1 second, 8 seconds leaves room for a slow machine and still catches a
        // client that ignores the setting: the 10 seconds from seguro() would fail here.
        EXPECT_LT(relogio.elapsed(), 8000);
    }
}

TEST_F(SmtpClienteTest, NomesAntigosDeMetodoNaoBaixamDeTls12)
{
    // Old names, the empty one and an unknown one have to behave alike: at least TLS 1.2.
    const QString metodos[] = {"sslvSSLv2",   "sslvSSLv23",  "sslvSSLv3", "sslvTLSv1",
                               "sslvTLSv1_1", "sslvTLSv1_2", "",          "desconhecido"};
    const QString modos[] = {"sslmClient", "sslmBoth", "sslmServer", "sslmUnassigned"};
    int i = 0;
    for (const QString &metodo : metodos) {
        SCOPED_TRACE(metodo.toStdString());
        ConfiguracaoSmtp c = seguro();
        c.metodo = metodo;
        // The four modes repeat over the eight methods, so index 5, "sslvTLSv1_2", gets modos[5 %
        // 4], which is "sslmBoth".
        c.modo = modos[i++ % 4];
        SmtpCliente smtp;
        smtp.configura(c);
        ASSERT_TRUE(smtp.conecta());
        const MensagemEmail m = mensagem("Metodo " + metodo);
        smtp.envia(m);
        const QJsonObject r = recebida(m.assunto);
        EXPECT_TRUE(r["tls_version"] == "TLSv1.2" || r["tls_version"] == "TLSv1.3")
            << r["tls_version"].toString().toStdString();

        // A server that stops at TLS 1.1 is refused, whatever the name says.
        c.porta = peers->smtp.portTlsAntigo;
        // The same object is configured again while its first session may still be open. The new
        // port has to take effect in conecta(); reusing the old session would raise no error and
        // fail the check.
        smtp.configura(c);
        const QString erro = mensagemDe([&] { smtp.conecta(); });
        EXPECT_TRUE(erro.startsWith("Falha na conexão segura com o servidor de e-mail: "))
            << erro.toStdString();
    }
}

TEST_F(SmtpClienteTest, EnviaDepoisDeDesconectarAbreOutraSessao)
{
    SmtpCliente smtp;
    smtp.configura(seguro());
    ASSERT_TRUE(smtp.conecta());
    // The configuration must survive desconecta(), because nothing calls configura() again before
    // envia().
    smtp.desconecta();
    EXPECT_FALSE(smtp.conectado());

    const MensagemEmail m = mensagem("Reconexao");
    // With no session open, envia() has to connect by itself, including TLS and login, as the
    // record shows.
    smtp.envia(m);

    EXPECT_TRUE(smtp.conectado());
    const QJsonObject r = recebida(m.assunto);
    EXPECT_TRUE(r["tls"].toBool());
    EXPECT_EQ(r["auth_user"].toString(), peers->smtp.user);
}

TEST_F(SmtpClienteTest, AnexoInexistenteNaoEnviaNada)
{
    SmtpCliente smtp;
    smtp.configura(seguro());
    // Connecting first leaves the missing attachment as the reason for the failure.
    ASSERT_TRUE(smtp.conecta());
    MensagemEmail m = mensagem("Sem anexo");
    m.anexos = {anexos.filePath("nao-existe.pdf")};

    EXPECT_EQ(mensagemDe([&] { smtp.envia(m); }), "Anexo não localizado: " + m.anexos.first());

    // The folder is read directly because recebida() would wait 5 seconds and count the absence as
    // a failure.
    const QDir pasta(peers->smtp.mailDir);
    for (const QString &nome : pasta.entryList({"*.json"}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NE(QJsonDocument::fromJson(f.readAll()).object()["subject"].toString(), m.assunto);
    }
}

// Each failure the user may meet reads as a reason in Portuguese followed by
// the technical text, so the order list can put its own words before it.
TEST_F(SmtpClienteTest, CausasDaFalhaEmPortuguesComOTextoTecnicoDepois)
{
    // Holds the certificate and key files, and is declared before the peer so that it outlives it.
    QTemporaryDir pasta;
    const auto [certificado, chave] = PeerSmtpProprio::certificadoPara("outro.test", pasta.path());
    ASSERT_FALSE(certificado.isEmpty());
    PeerSmtpProprio outroNome(certificado, chave);
    ASSERT_TRUE(outroNome.erro().isEmpty()) << outroNome.erro().toStdString();
    SoqueteLocal muda(true);

    const struct {
        const char *caso;
        // Changes a fresh copy of seguro() for one case, so the failure has one origin.
        std::function<void(ConfiguracaoSmtp &)> ajusta;
        CausaSmtp tipo;
        QString causa;
    } casos[] = {
        {"senha errada", [](ConfiguracaoSmtp &c) { c.senha = "Errada-123"; }, CausaSmtp::LoginRecusado,
         "usuário ou senha recusados ("},
        {"autoridade desconhecida", [](ConfiguracaoSmtp &c) { c.arquivoCA.clear(); },
         CausaSmtp::CertificadoNaoConfiavel, "o certificado do servidor não é confiável ("},
        {"certificado de outro nome",
         [&](ConfiguracaoSmtp &c) {
             // The client connects by the peer's address while the certificate is for outro.test.
             // The CA file stays as in seguro(), which leaves the name as the thing to object to.
             c.host = peers->smtp.host;
             c.porta = outroNome.porta();
         },
         CausaSmtp::NomeNaoConfere, "o certificado não corresponde ao nome do servidor ("},
        {"sem STARTTLS", [&](ConfiguracaoSmtp &c) { c.porta = peers->smtp.portSemTls; },
         CausaSmtp::SemStarttls, "o servidor não oferece conexão segura (STARTTLS) ("},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        ConfiguracaoSmtp c = seguro();
        caso.ajusta(c);
        SmtpCliente smtp;
        smtp.configura(c);
        // Caught here and not through mensagemDe(), because the test needs tipo() and causa()
        // besides the text. A conecta() that returns, even with false, reaches ADD_FAILURE.
        try {
            smtp.conecta();
            ADD_FAILURE() << "connected";
        } catch (const ErroSmtp &e) {
            EXPECT_EQ(e.tipo(), caso.tipo);
            // The expected text ends with the opening bracket. An empty pair of brackets would
            // make causa() exactly one character longer, so the next check asks for more than
            // that.
            EXPECT_TRUE(e.causa().startsWith(caso.causa)) << e.causa().toStdString();
            // The technical text follows in brackets, without the password.
            EXPECT_TRUE(e.causa().endsWith(u')') && e.causa().size() > caso.causa.size() + 1)
                << e.causa().toStdString();
            EXPECT_FALSE(e.causa().contains(c.senha));
            // The reason stays available from the client after the exception is gone.
            EXPECT_EQ(smtp.ultimaFalha(), e.causa());
        }
    }

    // No answer is not an exception: conecta() says false, ultimaFalha() why.
    ConfiguracaoSmtp c = seguro();
    c.host = peers->smtp.host;
    c.porta = muda.porta();
    c.tempoLimiteSegundos = 1;
    SmtpCliente smtp;
    smtp.configura(c);
    EXPECT_FALSE(smtp.conecta());
    EXPECT_TRUE(smtp.ultimaFalha().startsWith("o servidor não respondeu ("))
        << smtp.ultimaFalha().toStdString();
}

// A refused recipient, first or among others, is named with the server's
// reply, and nobody gets the message.
TEST_F(SmtpClienteTest, DestinatarioRecusadoENomeadoENadaEEnviado)
{
    // A peer of this test's own, so recebidas() counts just the messages sent here.
    PeerSmtpProprio peer;
    ASSERT_TRUE(peer.erro().isEmpty()) << peer.erro().toStdString();
    // With the refused address in first place, and then last after two accepted ones, the client
    // must stop in both cases before the message is delivered.
    const QStringList listas[] = {{"recusado@cliente.test", "aceito@cliente.test"},
                                  {"aceito@cliente.test", "outro@cliente.test", "recusado-7@cliente.test"}};
    for (const QStringList &destinatarios : listas) {
        SCOPED_TRACE(destinatarios.join(", ").toStdString());
        ConfiguracaoSmtp c = seguro();
        c.porta = peer.porta();
        SmtpCliente smtp;
        smtp.configura(c);
        ASSERT_TRUE(smtp.conecta());
        MensagemEmail m = mensagem("Recusado");
        m.destinatarios = destinatarios;
        // Each list holds exactly one address containing "recusado", so first() is the one the
        // error has to name.
        const QString recusado = destinatarios.filter("recusado").first();
        try {
            smtp.envia(m);
            ADD_FAILURE() << "sent";
        } catch (const ErroSmtp &e) {
            EXPECT_EQ(e.tipo(), CausaSmtp::DestinatarioRecusado);
            EXPECT_EQ(e.mensagem(),
                      "O servidor de e-mail recusou o endereço " + recusado + ": 550 5.1.1 User unknown");
            // For this cause the short reason and the full message are the same text, since the
            // address and the reply already explain it.
            EXPECT_EQ(e.causa(), e.mensagem());
        }
    }
    // Gives a message sent by mistake time to reach the counter before it is compared with zero.
    QThread::msleep(200);
    EXPECT_EQ(peer.recebidas(), 0);
}

// Long address lists and long names are folded: no header line passes 78
// characters, no encoded word 75, and the reader gets every address and the
// names back as they were.
TEST_F(SmtpClienteTest, CabecalhosLongosSaoDobrados)
{
    MensagemEmail m =
        mensagem("Assunto com acentuação: pedido de peças de reposição para a frota de caminhões");
    // The comma would split the name into two addresses in a From header, so the name is expected
    // back in quotes.
    const QString nome =
        "Distribuidora de Autopeças São João do Paraíso Comércio, Importação e Exportação Ltda";
    // There is no space before "<" here, yet the header must come back with one.
    m.remetente = nome + "<" + peers->smtp.user + ">";
    m.destinatarios.clear();
    for (int i = 0; i < 45; ++i)
        m.destinatarios << QStringLiteral("comprador%1@cliente.test").arg(i, 2, 10, QLatin1Char('0'));
    SmtpCliente smtp;
    smtp.configura(seguro());
    // No conecta() before it: envia() opens the session.
    smtp.envia(m);

    const QJsonObject r = recebida(m.assunto);
    EXPECT_EQ(r["subject"].toString(), m.assunto);
    EXPECT_EQ(r["from"].toString(), "\"" + nome + "\" <" + peers->smtp.user + ">");
    EXPECT_EQ(r["to"].toString(), m.destinatarios.join(", "));
    EXPECT_EQ(r["rcpt_tos"].toArray().size(), 45);

    // The raw message as stored by the peer, beside its summary.
    QByteArray eml;
    const QDir pasta(peers->smtp.mailDir);
    // recebida() returns the content but not the file name, so the summaries are searched again to
    // find the matching .eml.
    for (const QString &arquivo : pasta.entryList({"*.json"}, QDir::Files)) {
        QFile f(pasta.filePath(arquivo));
        if (!f.open(QIODevice::ReadOnly) ||
            QJsonDocument::fromJson(f.readAll()).object()["subject"].toString() != m.assunto)
            continue;
        QFile bruto(pasta.filePath(QFileInfo(arquivo).completeBaseName() + ".eml"));
        ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
        eml = bruto.readAll();
    }
    ASSERT_FALSE(eml.isEmpty());
    // Cuts at the first empty line, which leaves out the body and its line lengths.
    const QByteArray cabecalho = eml.left(eml.indexOf("\r\n\r\n"));
    int palavras = 0;
    QByteArray campo;
    for (const QByteArray &linha : cabecalho.split('\n')) {
        const QByteArray l = linha.endsWith('\r') ? linha.chopped(1) : linha;
        // A line that starts with a space or tab continues the previous field. campo keeps its
        // name, so the folded lines of To are held to the same limit as its first.
        if (!l.startsWith(' ') && !l.startsWith('\t'))
            campo = l.left(l.indexOf(':'));
        // The mail format's hard limit, not counting CRLF; 78 is its recommended one.
        EXPECT_LE(l.size(), 998) << l.toStdString();
        // The fields this client writes; libcurl writes the MIME ones.
        if (campo == "From" || campo == "To" || campo == "Subject") {
            EXPECT_LE(l.size(), 78) << l.toStdString();
        }
        for (qsizetype i = l.indexOf("=?"); i >= 0; i = l.indexOf("=?", i + 2)) {
            // Starting 10 characters on skips the word's own prefix. In "=?UTF-8?Q?=C3" the
            // characters at 9 and 10 already read "?=", which would be taken for the end.
            const qsizetype fim = l.indexOf("?=", i + 10);
            ASSERT_GT(fim, i);
            // The 75 includes both delimiters, hence the 2 added for the closing "?=".
            EXPECT_LE(fim + 2 - i, 75) << l.toStdString();
            ++palavras;
            i = fim;
        }
    }
    EXPECT_GE(palavras, 4); // the name and the subject, each in several words
}

} // namespace
