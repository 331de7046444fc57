/*
 * Lists folders and downloads files over FTP, with one new libcurl handle for each operation.
 * lista() and baixa() build the address with url(), get a logged-in handle setup from abreCurl(),
 * add their own write callback and run the transfer synchronously. A result other than CURLE_OK
 * ends in an ErroSistema, normally through falha(), which picks the message from the curl code.
 * Call configura() first, since the account it stores supplies host, port, credentials and time
 * limit.
 */
#include "platform/FtpCliente.h"

#include "base/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void iniciaCurl()
{
    // The flag makes concurrent first uses wait until the global setup has finished, and later
    // calls skip it.
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct LiberaCurl {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
using Curl = std::unique_ptr<CURL, LiberaCurl>;

size_t acumula(char *dados, size_t tamanho, size_t quantidade, void *destino)
{
    // curl takes any count other than the one it offered as a failed write and ends the transfer,
    // so the full size is returned.
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * quantidade));
    return tamanho * quantidade;
}

// State of one download, handed to grava() through curl's untyped pointer. It owns nothing: the
// file, the callback and the handle belong to baixa() or its caller and must outlive the transfer.
struct Recepcao {
    QSaveFile *arquivo = nullptr;
    qint64 recebidos = 0;
    const std::function<void(qint64, qint64)> *progresso = nullptr;
    CURL *curl = nullptr;
    bool falhaEscrita = false;
};

size_t grava(char *dados, size_t tamanho, size_t quantidade, void *contexto)
{
    auto *r = static_cast<Recepcao *>(contexto);
    const qint64 n = qint64(tamanho * quantidade);
    if (r->arquivo->write(dados, n) != n) {
        // Returning 0 makes curl stop with a write error. The flag tells baixa() that the local
        // file failed and not the server.
        r->falhaEscrita = true;
        return 0;
    }
    r->recebidos += n;
    if (r->progresso && *r->progresso) {
        // The size can be unknown even while data arrives; the callback then gets -1 as total.
        curl_off_t total = -1;
        if (curl_easy_getinfo(r->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) != CURLE_OK || total < 0)
            total = -1;
        (*r->progresso)(r->recebidos, qint64(total));
    }
    return size_t(n);
}

// Codes reported as a failure to connect. Timeouts and send or receive errors are among them, so a
// line that drops in the middle of a transfer gets that message too.
bool falhaConexao(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}

QString textoCurl(CURLcode codigo)
{
    // Common causes get a Portuguese text; any other code falls back to libcurl's own description.
    switch (codigo) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("conexão recusada");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("servidor não encontrado");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("tempo esgotado");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("usuário ou senha recusados");
    default:
        return QString::fromUtf8(curl_easy_strerror(codigo));
    }
}

// Returns a handle ready to log in, with no write callback set: without one curl would print the
// data to stdout, so each caller must add its own. Throws when no handle can be created.
Curl abreCurl(const ContaFtpConexao &conta, const QByteArray &endereco, QByteArray &usuario,
              QByteArray &senha)
{
    iniciaCurl();
    Curl curl(curl_easy_init());
    if (!curl)
        throw ErroSistema(QStringLiteral("Não foi possível iniciar a conexão FTP."));
    usuario = conta.usuario.toUtf8();
    senha = conta.senha.toUtf8();
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    // Data connections go to the host of the control connection, not to the address in the PASV
    // reply, which may be a private one when the server sits behind NAT.
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // Keeps curl's timeouts from using signals, which is needed in a program with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Zero or a negative setting means 30 seconds, since curl would read a zero as its own
    // default.
    const long limite = conta.tempoLimiteSegundos > 0 ? conta.tempoLimiteSegundos : 30;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limite);
    // Stalled transfers end; long ones at a steady pace do not.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of 1 byte per second: at 30, a transfer that stays below that speed
    // for 30 seconds ends as a timeout.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limite);
    return curl;
}

[[noreturn]] void falha(CURLcode codigo, const QString &recurso)
{
    if (falhaConexao(codigo))
        throw ErroSistema(QStringLiteral("Não foi possível conectar ao servidor FTP: ") + textoCurl(codigo));
    // A refused change of folder gives the access-denied code, and servers answer that way for a
    // folder that does not exist, so both codes share one message.
    if (codigo == CURLE_REMOTE_FILE_NOT_FOUND || codigo == CURLE_REMOTE_ACCESS_DENIED)
        throw ErroSistema(QStringLiteral("Arquivo não encontrado no servidor FTP: ") + recurso);
    throw ErroSistema(QStringLiteral("Falha na transferência FTP de ") + recurso + QStringLiteral(": ") +
                      textoCurl(codigo));
}

} // namespace

QStringList FtpCliente::lista(const QString &pasta)
{
    const QByteArray endereco = url(pasta, true).toLatin1();
    QByteArray usuario, senha, resposta;
    Curl curl = abreCurl(m_conta, endereco, usuario, senha);
    // Asks for bare names (NLST) in place of the long listing, whose layout differs between
    // servers.
    curl_easy_setopt(curl.get(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, acumula);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &resposta);
    const CURLcode codigo = curl_easy_perform(curl.get());
    if (codigo != CURLE_OK)
        falha(codigo, pasta.isEmpty() ? QStringLiteral("/") : pasta);
    QStringList nomes;
    for (const QByteArray &linha : resposta.split('\n')) {
        // Trimming removes the CR left by the split at LF: "notas/a.zip\r" becomes "notas/a.zip"
        // and, after the cut below, "a.zip".
        QString nome = QString::fromUtf8(linha.trimmed());
        // Some servers answer NLST with the folder in front of each name.
        const int barra = nome.lastIndexOf(u'/');
        if (barra >= 0)
            nome = nome.mid(barra + 1);
        if (!nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String(".."))
            nomes << nome;
    }
    return nomes;
}

void FtpCliente::baixa(const QString &caminhoRemoto, const QString &arquivoLocal,
                       const std::function<void(qint64, qint64)> &progresso)
{
    const QByteArray endereco = url(caminhoRemoto, false).toLatin1();
    const QFileInfo destino(arquivoLocal);
    // The folder must exist before open(), because the temporary file is created in it.
    if (!QDir().mkpath(destino.absolutePath()))
        throw ErroSistema(QStringLiteral("Não foi possível criar a pasta ") + destino.absolutePath());
    // QSaveFile writes beside the target and renames over it on commit().
    QSaveFile arquivo(destino.absoluteFilePath());
    if (!arquivo.open(QIODevice::WriteOnly))
        throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo ") + destino.absoluteFilePath() +
                          QStringLiteral(": ") + arquivo.errorString());
    QByteArray usuario, senha;
    Curl curl = abreCurl(m_conta, endereco, usuario, senha);
    // Holds pointers to locals of this method, which is sound because curl_easy_perform() makes
    // its callbacks before it returns.
    Recepcao recepcao;
    recepcao.arquivo = &arquivo;
    recepcao.progresso = &progresso;
    recepcao.curl = curl.get();
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, grava);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &recepcao);
    const CURLcode codigo = curl_easy_perform(curl.get());
    if (codigo != CURLE_OK) {
        arquivo.cancelWriting();
        // Tested before falha(), which sees just a curl code and would blame the transfer for a
        // local disk problem.
        if (recepcao.falhaEscrita)
            throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo ") +
                              destino.absoluteFilePath());
        falha(codigo, caminhoRemoto);
    }
    // An empty file never reaches grava(), so the caller gets its one progress report here.
    if (recepcao.recebidos == 0 && progresso)
        progresso(0, 0);
    if (!arquivo.commit())
        throw ErroSistema(QStringLiteral("Não foi possível gravar o arquivo ") + destino.absoluteFilePath() +
                          QStringLiteral(": ") + arquivo.errorString());
}

bool nomeArquivoSeguro(const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    for (QChar c : nome) {
        // The colon is refused because Windows reads it as a drive letter or a stream name; both
        // slashes are refused on every platform.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // Windows would treat trailing dots and spaces as absent.
    if (nome.endsWith(u'.') || nome.endsWith(u' ') || nome.startsWith(u' '))
        return false;
    return true;
}

void FtpCliente::configura(const ContaFtpConexao &conta)
{
    m_conta = conta;
}

// Builds an address whose path parts are percent-encoded one by one: "notas\maio/a b.zip" ends as
// "notas/maio/a%20b.zip". With `pasta` a slash closes it, which is how curl tells a folder to list
// from a file to fetch.
QString FtpCliente::url(const QString &caminho, bool pasta) const
{
    QString enderecoHost = m_conta.host.trimmed();
    // Colons of a bare IPv6 literal would otherwise be taken for the port separator.
    if (enderecoHost.contains(u':') && !enderecoHost.startsWith(u'['))
        enderecoHost = u'[' + enderecoHost + u']';
    QString resultado = QStringLiteral("ftp://%1:%2/").arg(enderecoHost).arg(m_conta.porta);
    // Empty parts are dropped, so a leading slash has no effect and paths start at the login
    // folder.
    const QStringList partes =
        caminho.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    for (int i = 0; i < partes.size(); ++i) {
        // Stops a path from climbing out of that folder. An already encoded "%2e%2e" does not turn
        // into dots, because its percent signs are encoded again.
        if (partes[i] == QLatin1String(".."))
            throw ErroSistema(QStringLiteral("Caminho inválido no servidor FTP: ") + caminho);
        resultado += QString::fromLatin1(QUrl::toPercentEncoding(partes[i]));
        if (i + 1 < partes.size() || pasta)
            resultado += u'/';
    }
    return resultado;
}
