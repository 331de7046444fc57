/*
 * Installs a package only after its detached signature has been checked against the configured
 * public key. verificaEDescompacta() tests the key, reads package and signature into memory, calls
 * verifica() on those bytes and then unpacks a temporary file written from the same bytes.
 * verifica() answers just true or false, while the callers' messages come from the separate checks
 * made around it, each thrown as ErroSistema.
 */
#include "platform/AssinaturaPacote.h"

#include "base/Erro.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <openssl/evp.h>

#include <memory>

namespace {

QByteArray decodificaChave(const QString &chavePublicaBase64)
{
    // Without this option Qt skips invalid characters and decodes the rest, so a mistyped key
    // could pass as another one. A failure gives an empty array, which the callers' 32-byte test
    // rejects.
    const auto resultado = QByteArray::fromBase64Encoding(chavePublicaBase64.trimmed().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!resultado)
        return {};
    return *resultado;
}

// `faltando` is the start of the message for a missing file, which lets package and signature fail
// with different texts.
QByteArray leArquivo(const QString &caminho, const QString &faltando)
{
    QFile arquivo(caminho);
    if (!arquivo.exists())
        throw ErroSistema(faltando + QFileInfo(caminho).fileName());
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroSistema(QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(caminho).fileName() +
                          QStringLiteral(": ") + arquivo.errorString());
    return arquivo.readAll();
}

} // namespace

namespace AssinaturaPacote {

bool verifica(const QByteArray &conteudo, const QByteArray &assinatura, const QString &chavePublicaBase64)
{
    const QByteArray chave = decodificaChave(chavePublicaBase64);
    if (chave.size() != 32 || assinatura.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(chave.constData()),
                                    size_t(chave.size())),
        &EVP_PKEY_free);
    if (!pkey)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; OpenSSL then takes the
    // whole message in the single call below.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // OpenSSL returns 0 for a mismatch and may return a negative number for other errors, so only
    // an exact 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()),
                            size_t(assinatura.size()),
                            reinterpret_cast<const unsigned char *>(conteudo.constData()),
                            size_t(conteudo.size())) == 1;
}

void verificaEDescompacta(const QString &pacote, const QString &arquivoAssinatura,
                          const QString &chavePublicaBase64, const QString &pasta)
{
    const QString nome = QFileInfo(pacote).fileName();
    // An absent key and a malformed one are told apart here, because verifica() would answer false
    // for both.
    if (chavePublicaBase64.trimmed().isEmpty())
        throw ErroSistema(QStringLiteral("Chave pública de verificação de pacotes não configurada. Pacote ") +
                          nome + QStringLiteral(" não instalado."));
    if (decodificaChave(chavePublicaBase64).size() != 32)
        throw ErroSistema(QStringLiteral("Chave pública de verificação de pacotes inválida. Pacote ") + nome +
                          QStringLiteral(" não instalado."));
    const QByteArray conteudo = leArquivo(pacote, QStringLiteral("Arquivo não localizado: "));
    const QByteArray assinatura =
        leArquivo(arquivoAssinatura, QStringLiteral("Assinatura do pacote não encontrada: "));
    if (!verifica(conteudo, assinatura, chavePublicaBase64))
        throw ErroSistema(QStringLiteral("Assinatura inválida do pacote ") + nome +
                          QStringLiteral(". O pacote não foi instalado."));

    // Unpack exactly the bytes just checked, from a private copy nobody else
    // can swap in the meantime.
    QTemporaryFile copia;
    copia.setFileTemplate(QDir::tempPath() + QStringLiteral("/pacote-XXXXXX.zip"));
    // A short write or failed flush, such as on a full disk, stops here before `pasta` is touched.
    if (!copia.open() || copia.write(conteudo) != conteudo.size() || !copia.flush())
        throw ErroSistema(QStringLiteral("Não foi possível preparar o pacote ") + nome +
                          QStringLiteral(" para instalação."));
    // Closing keeps the file on disk for extraiZip() to open by name; the destructor removes it,
    // also when the extraction throws.
    copia.close();
    extraiZip(copia.fileName(), pasta);
}

} // namespace AssinaturaPacote
