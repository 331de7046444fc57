#include "platform/SmtpCliente.h"

#include "base/Erro.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

void iniciaCurl()
{
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The server's answer to NOOP would otherwise go to stdout.
size_t descarta(char *, size_t tamanho, size_t quantidade, void *)
{
    return tamanho * quantidade;
}

bool inalcancavel(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    default:
        return false;
    }
}

bool falhaTls(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED: // the server does not offer STARTTLS
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return true;
    default:
        return false;
    }
}

// Header texts come from the settings and from the user: a line break in them
// would start a header of its own.
QString umaLinha(QString texto)
{
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    return texto.trimmed();
}

// RFC 5322: lines of a header should stay within 78 characters.
constexpr qsizetype kLinhaRecomendada = 78;

bool asciiImprimivel(const QString &texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 "B" encoded words of the text, each at most 75 characters long,
// cut between characters, never inside one. `coluna` is how much of the first
// line is taken already ("Subject: "), so that line stays within 78.
QByteArrayList listaPalavrasCodificadas(const QString &texto, qsizetype coluna = 0)
{
    constexpr qsizetype kMoldura = 12;         // "=?UTF-8?B?" and "?="
    constexpr qsizetype kBytesPorPalavra = 45; // 60 base64 characters: 72 in all
    // Three bytes of text take four base64 characters.
    qsizetype limite =
        std::clamp<qsizetype>((kLinhaRecomendada - coluna - kMoldura) / 4 * 3, 6, kBytesPorPalavra);
    QByteArrayList palavras;
    QByteArray atual;
    const auto fecha = [&] {
        if (!atual.isEmpty())
            palavras << "=?UTF-8?B?" + atual.toBase64() + "?=";
        atual.clear();
        limite = kBytesPorPalavra;
    };
    for (char32_t ponto : texto.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&ponto, 1).toUtf8();
        if (atual.size() + bytes.size() > limite)
            fecha();
        atual += bytes;
    }
    fecha();
    return palavras;
}

// Unstructured text (the subject): encoded words, one to a line.
QByteArray palavrasCodificadas(const QString &texto, qsizetype coluna = 0)
{
    if (asciiImprimivel(texto) && !texto.contains(QLatin1String("=?")))
        return texto.toLatin1();
    // Folded: the white space between encoded words is not part of the text.
    return listaPalavrasCodificadas(texto, coluna).join("\r\n ");
}

// A display name outside plain ASCII. Its plain words stay as they are and
// each run of the other words becomes encoded words: readers that drop the
// blank between two encoded words (as RFC 2047 says) and readers that keep it
// (Python's e-mail package does in names) then read the same name. Folded
// between words.
QByteArray nomeCodificado(const QString &nome, qsizetype coluna)
{
    static const QRegularExpression atomo(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+$"));
    QByteArrayList pedacos;
    QStringList corrida;
    const auto fechaCorrida = [&] {
        if (!corrida.isEmpty())
            pedacos += listaPalavrasCodificadas(corrida.join(u' '));
        corrida.clear();
    };
    for (const QString &palavra : nome.split(u' ', Qt::SkipEmptyParts)) {
        if (atomo.match(palavra).hasMatch() && !palavra.contains(QLatin1String("=?"))) {
            fechaCorrida();
            pedacos << palavra.toLatin1();
        } else {
            corrida << palavra;
        }
    }
    fechaCorrida();
    QByteArray r;
    qsizetype ocupado = coluna;
    for (const QByteArray &pedaco : pedacos) {
        if (!r.isEmpty()) {
            if (ocupado + 1 + pedaco.size() > kLinhaRecomendada) {
                r += "\r\n";
                ocupado = 0;
            }
            r += ' ';
            ++ocupado;
        }
        r += pedaco;
        ocupado += pedaco.size();
    }
    return r;
}

qsizetype tamanhoUltimaLinha(const QByteArray &texto)
{
    const qsizetype quebra = texto.lastIndexOf("\r\n");
    return quebra < 0 ? texto.size() : texto.size() - quebra - 2;
}

qsizetype tamanhoPrimeiraLinha(const QByteArray &texto)
{
    const qsizetype quebra = texto.indexOf("\r\n");
    return quebra < 0 ? texto.size() : quebra;
}

// "Nome: a, b, c" folded after the commas, so that no line passes 78
// characters unless a single item is longer than that (RFC 5322 allows 998).
QByteArray cabecalhoLista(const QByteArray &nome, const QByteArrayList &itens)
{
    QByteArray linha = nome + ':';
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const QByteArray item = itens[i] + (i + 1 < itens.size() ? "," : "");
        if (i > 0 && tamanhoUltimaLinha(linha) + 1 + tamanhoPrimeiraLinha(item) > kLinhaRecomendada)
            linha += "\r\n";
        linha += ' ' + item;
    }
    return linha;
}

struct Endereco {
    QString nome;
    QString caixa; // a@b
};

Endereco separaEndereco(const QString &texto)
{
    const QString limpo = umaLinha(texto);
    const qsizetype abre = limpo.lastIndexOf(u'<');
    const qsizetype fecha = limpo.lastIndexOf(u'>');
    if (abre >= 0 && fecha > abre) {
        QString nome = limpo.left(abre).trimmed();
        if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
            nome = nome.mid(1, nome.size() - 2);
        return {nome, limpo.mid(abre + 1, fecha - abre - 1).trimmed()};
    }
    return {{}, limpo};
}

QByteArray cabecalhoEndereco(const Endereco &e, qsizetype coluna = 0)
{
    if (e.nome.isEmpty())
        return e.caixa.toUtf8();
    QByteArray nome;
    if (!asciiImprimivel(e.nome)) {
        nome = nomeCodificado(e.nome, coluna);
    } else {
        QString citado = e.nome;
        citado.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        nome = '"' + citado.toLatin1() + '"';
    }
    return nome + " <" + e.caixa.toUtf8() + '>';
}

QByteArray dataAtual()
{
    const QDateTime agora = QDateTime::currentDateTime();
    const int minutos = agora.offsetFromUtc() / 60;
    const QString fuso = QString::asprintf("%c%02d%02d", minutos < 0 ? '-' : '+', std::abs(minutos) / 60,
                                           std::abs(minutos) % 60);
    return (QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + fuso).toLatin1();
}

QByteArray disposicaoAnexo(const QString &nome)
{
    if (asciiImprimivel(nome) && !nome.contains(u'"') && !nome.contains(u'\\'))
        return "Content-Disposition: attachment; filename=\"" + nome.toLatin1() + '"';
    // RFC 2231 form for names outside plain ASCII ("Pedido nº 12.pdf").
    return "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(nome);
}

// The commands and replies of the session, as far as a refused recipient
// needs them: the address of the RCPT the server refused and its reply. The
// refusal is kept past the QUIT that closes the failed session. Nothing else
// is kept (the AUTH line passes here too).
struct Conversa {
    QByteArray destinatario; // of the last RCPT, while it awaits its reply
    QByteArray recusado;
    QByteArray resposta;
};

int acompanha(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *usuario)
{
    Conversa &c = *static_cast<Conversa *>(usuario);
    if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArray linha = QByteArray(dados, qsizetype(std::min<size_t>(tamanho, 1024))).trimmed();
        c.destinatario.clear();
        if (linha.startsWith("RCPT TO:")) {
            QByteArray endereco = linha.mid(8).trimmed();
            const qsizetype fim = endereco.indexOf('>');
            if (endereco.startsWith('<') && fim > 0)
                endereco = endereco.mid(1, fim - 1);
            c.destinatario = endereco;
        }
    } else if (tipo == CURLINFO_HEADER_IN && !c.destinatario.isEmpty()) {
        // A reply of several lines arrives line by line; the last one counts.
        const QByteArray resposta = QByteArray(dados, qsizetype(std::min<size_t>(tamanho, 1024))).trimmed();
        if (resposta.startsWith('4') || resposta.startsWith('5')) {
            c.recusado = c.destinatario;
            c.resposta = resposta;
        }
    }
    return 0;
}

struct Lista {
    curl_slist *itens = nullptr;
    ~Lista() { curl_slist_free_all(itens); }
    void adiciona(const QByteArray &linha)
    {
        curl_slist *nova = curl_slist_append(itens, linha.constData());
        if (!nova)
            throw ErroSistema(QStringLiteral("Memória insuficiente para montar o e-mail."));
        itens = nova;
    }
};

struct Mime {
    curl_mime *mime = nullptr;
    ~Mime() { curl_mime_free(mime); }
};

void confere(CURLcode codigo)
{
    if (codigo != CURLE_OK)
        throw ErroSistema(QStringLiteral("Não foi possível montar o e-mail: %1.")
                              .arg(QString::fromUtf8(curl_easy_strerror(codigo))));
}

} // namespace

struct SmtpCliente::Sessao {
    CURL *curl = nullptr;
    char erro[CURL_ERROR_SIZE] = {};
    Conversa conversa;
    ~Sessao()
    {
        // Ends the cached connection with QUIT.
        if (curl)
            curl_easy_cleanup(curl);
    }
};

SmtpCliente::SmtpCliente() = default;
SmtpCliente::~SmtpCliente() = default;

void SmtpCliente::configura(const ConfiguracaoSmtp &configuracao)
{
    desconecta();
    m_configuracao = configuracao;
}

void SmtpCliente::desconecta()
{
    m_sessao.reset();
    m_conectado = false;
}

void SmtpCliente::abreSessao()
{
    if (m_sessao)
        return;
    const ConfiguracaoSmtp &cfg = m_configuracao;
    QString host = cfg.host.trimmed();
    static const QString proibidos = QStringLiteral("/@?#\\ \t\r\n");
    for (QChar c : host)
        if (proibidos.contains(c))
            throw ErroSistema(QStringLiteral("Servidor de e-mail inválido: %1").arg(host));
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']'; // IPv6 literal

    iniciaCurl();
    auto sessao = std::make_unique<Sessao>();
    sessao->curl = curl_easy_init();
    if (!sessao->curl)
        throw ErroSistema(QStringLiteral("Não foi possível iniciar o cliente de e-mail."));
    CURL *c = sessao->curl;
    const long tempo = cfg.tempoLimiteSegundos > 0 ? cfg.tempoLimiteSegundos : 20;

    curl_easy_setopt(c, CURLOPT_URL,
                     QStringLiteral("smtp://%1:%2").arg(host).arg(cfg.porta).toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, sessao->erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, descarta);
    // The dialogue goes to acompanha() only, never to stderr.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, acompanha);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &sessao->conversa);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, tempo);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, tempo);
    // A transfer that stalls for the same time counts as a timeout; a large
    // attachment on a slow line is not cut by a fixed total time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, tempo);

    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (cfg.seguro) {
        // STARTTLS or nothing: a server that does not offer it is refused,
        // never used in clear.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        // The settings name a protocol (sslvSSLv2, sslvSSLv23, sslvSSLv3,
        // sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2). Every name, old or unknown,
        // means TLS 1.2 or newer: a settings file written for an old server
        // must not lower the floor. The TLS role (sslmClient, sslmBoth,
        // sslmServer) says which side of the handshake a component plays; a
        // mail client is always the client, so `modo` changes nothing here.
        curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!cfg.arquivoCA.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(cfg.arquivoCA).constData());
    } else {
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    }
    if (cfg.autentica) {
        curl_easy_setopt(c, CURLOPT_USERNAME, cfg.usuario.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, cfg.senha.toUtf8().constData());
    }
    m_sessao = std::move(sessao);
}

QString SmtpCliente::textoErroCurl(int codigo) const
{
    QString texto;
    if (m_sessao && m_sessao->erro[0])
        texto = QString::fromUtf8(m_sessao->erro).trimmed();
    if (texto.isEmpty())
        texto = QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(codigo)));
    if (!m_configuracao.senha.isEmpty())
        texto.replace(m_configuracao.senha, QLatin1String("****"));
    return texto;
}

ErroSmtp SmtpCliente::erro(int codigo, const QString &prefixoOutros)
{
    const CURLcode c = static_cast<CURLcode>(codigo);
    const QString tecnico = textoErroCurl(codigo);
    const auto causa = [&](const QString &motivo) { return motivo + QStringLiteral(" (") + tecnico + u')'; };
    long verificacao = 0;
    if (m_sessao)
        curl_easy_getinfo(m_sessao->curl, CURLINFO_SSL_VERIFYRESULT, &verificacao);

    if (m_sessao && !m_sessao->conversa.recusado.isEmpty()) {
        const QString texto = QStringLiteral("O servidor de e-mail recusou o endereço ") +
                              QString::fromUtf8(m_sessao->conversa.recusado) + QStringLiteral(": ") +
                              QString::fromUtf8(m_sessao->conversa.resposta);
        return {CausaSmtp::DestinatarioRecusado, texto, texto};
    }
    if (inalcancavel(c))
        return {CausaSmtp::SemResposta, QStringLiteral("Não foi possível conectar-se ao servidor de e-mail."),
                causa(QStringLiteral("o servidor não respondeu"))};
    if (c == CURLE_LOGIN_DENIED || c == CURLE_AUTH_ERROR)
        return {CausaSmtp::LoginRecusado,
                QStringLiteral("O servidor de e-mail recusou o usuário ou a senha: ") + tecnico,
                causa(QStringLiteral("usuário ou senha recusados"))};
    if (falhaTls(c)) {
        const QString mensagem =
            QStringLiteral("Falha na conexão segura com o servidor de e-mail: ") + tecnico;
        // 62: X509_V_ERR_HOSTNAME_MISMATCH, when OpenSSL checks the name itself.
        if (verificacao == 62 || tecnico.contains(QLatin1String("subject name")) ||
            tecnico.contains(QLatin1String("host name")))
            return {CausaSmtp::NomeNaoConfere, mensagem,
                    causa(QStringLiteral("o certificado não corresponde ao nome do servidor"))};
        if (c == CURLE_USE_SSL_FAILED)
            return {CausaSmtp::SemStarttls, mensagem,
                    causa(QStringLiteral("o servidor não oferece conexão segura (STARTTLS)"))};
        if (verificacao != 0 || c == CURLE_PEER_FAILED_VERIFICATION)
            return {CausaSmtp::CertificadoNaoConfiavel, mensagem,
                    causa(QStringLiteral("o certificado do servidor não é confiável"))};
        return {CausaSmtp::Outra, mensagem, causa(QStringLiteral("falha na conexão segura"))};
    }
    return {CausaSmtp::Outra, prefixoOutros + tecnico, tecnico};
}

void SmtpCliente::falha(int codigo, const QString &prefixoOutros)
{
    ErroSmtp e = erro(codigo, prefixoOutros);
    desconecta();
    m_ultimaFalha = e.causa();
    throw e;
}

bool SmtpCliente::conecta()
{
    desconecta();
    m_ultimaFalha.clear();
    if (m_configuracao.host.trimmed().isEmpty()) {
        m_ultimaFalha = QStringLiteral("nenhum servidor de e-mail configurado");
        return false;
    }
    abreSessao();

    // NOOP runs the whole opening (greeting, EHLO, STARTTLS, EHLO, AUTH) and
    // leaves the connection in the handle's cache for envia().
    CURL *c = m_sessao->curl;
    m_sessao->erro[0] = '\0';
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode codigo = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);

    if (codigo == CURLE_OK) {
        m_conectado = true;
        return true;
    }
    if (inalcancavel(codigo)) {
        m_ultimaFalha = erro(codigo, {}).causa();
        desconecta();
        return false;
    }
    falha(codigo, QStringLiteral("Falha na comunicação com o servidor de e-mail: "));
}

void SmtpCliente::envia(const MensagemEmail &mensagem)
{
    const Endereco remetente = separaEndereco(mensagem.remetente);
    QList<Endereco> destinatarios;
    for (const QString &d : mensagem.destinatarios)
        if (!d.trimmed().isEmpty())
            destinatarios << separaEndereco(d);
    if (remetente.caixa.isEmpty() || destinatarios.isEmpty())
        throw ErroSistema(QStringLiteral("Informe o remetente e ao menos um destinatário do e-mail."));
    for (const QString &anexo : mensagem.anexos)
        if (!QFileInfo(anexo).isFile())
            throw ErroSistema(QStringLiteral("Anexo não localizado: ") + anexo);

    if (!m_sessao && !conecta())
        throw ErroSmtp(CausaSmtp::SemResposta,
                       QStringLiteral("Não foi possível conectar-se ao servidor de e-mail."), m_ultimaFalha);
    CURL *c = m_sessao->curl;

    Lista caixas;
    QByteArrayList para;
    for (const Endereco &d : destinatarios) {
        caixas.adiciona('<' + d.caixa.toUtf8() + '>');
        para << cabecalhoEndereco(d);
    }

    Lista cabecalhos;
    cabecalhos.adiciona("Date: " + dataAtual());
    cabecalhos.adiciona("From: " + cabecalhoEndereco(remetente, 6));
    cabecalhos.adiciona(cabecalhoLista("To", para));
    cabecalhos.adiciona("Subject: " + palavrasCodificadas(umaLinha(mensagem.assunto), 9));
    const qsizetype arroba = remetente.caixa.lastIndexOf(u'@');
    const QString dominio = arroba >= 0 ? remetente.caixa.mid(arroba + 1) : QStringLiteral("localhost");
    const QString recibo = separaEndereco(mensagem.confirmacaoLeitura).caixa;
    if (!recibo.isEmpty())
        cabecalhos.adiciona("Disposition-Notification-To: <" + recibo.toUtf8() + '>');
    cabecalhos.adiciona("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                        '@' + dominio.toUtf8() + '>');

    Mime mime;
    mime.mime = curl_mime_init(c);
    if (!mime.mime)
        throw ErroSistema(QStringLiteral("Memória insuficiente para montar o e-mail."));

    QString corpo = mensagem.corpo;
    corpo.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    corpo.replace(u'\n', QLatin1String("\r\n"));
    const QByteArray corpoUtf8 = corpo.toUtf8();
    curl_mimepart *texto = curl_mime_addpart(mime.mime);
    confere(curl_mime_data(texto, corpoUtf8.constData(), static_cast<size_t>(corpoUtf8.size())));
    confere(curl_mime_type(texto, mensagem.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8"));
    confere(curl_mime_encoder(texto, "quoted-printable"));

    for (const QString &anexo : mensagem.anexos) {
        const QString nome = QFileInfo(anexo).fileName();
        curl_mimepart *parte = curl_mime_addpart(mime.mime);
        confere(curl_mime_filedata(parte, QFile::encodeName(anexo).constData()));
        const bool pdf = nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
        confere(curl_mime_type(parte, pdf ? "application/pdf" : "application/octet-stream"));
        confere(curl_mime_encoder(parte, "base64"));
        curl_slist *disposicao = curl_slist_append(nullptr, disposicaoAnexo(nome).constData());
        if (!disposicao)
            throw ErroSistema(QStringLiteral("Memória insuficiente para montar o e-mail."));
        confere(curl_mime_headers(parte, disposicao, 1));
    }

    // Nothing between setting and clearing these options throws, so the handle
    // never keeps a pointer to the lists and the MIME tree freed above.
    m_sessao->erro[0] = '\0';
    m_sessao->conversa = {};
    m_ultimaFalha.clear();
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ('<' + remetente.caixa.toUtf8() + '>').constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, caixas.itens);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.itens);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.mime);
    const CURLcode codigo = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);

    if (codigo == CURLE_OK) {
        m_conectado = true;
        return;
    }
    falha(codigo, QStringLiteral("Falha ao enviar o e-mail: "));
}
