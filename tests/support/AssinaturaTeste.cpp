/*
 * Makes Ed25519 key pairs, detached signatures and ZIP archives for tests, using OpenSSL and
 * libzip. A pair holds just the private seed and the public key as text, and each signature
 * rebuilds the OpenSSL key from that seed. Key and signature failures throw std::runtime_error,
 * while zipCom answers a failure with an empty array.
 */
#include "support/AssinaturaTeste.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Gives a null key when OpenSSL refuses the seed, for instance because it is not 32 bytes long;
// callers must test for that.
Chave chavePrivada(const QByteArray &semente)
{
    return Chave(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char *>(semente.constData()),
                                              size_t(semente.size())),
                 &EVP_PKEY_free);
}

} // namespace

ParChavesTeste geraParChavesTeste()
{
    ParChavesTeste par;
    par.privada.resize(32);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(par.privada.data()), 32) != 1)
        throw std::runtime_error("RAND_bytes");
    Chave chave = chavePrivada(par.privada);
    if (!chave)
        throw std::runtime_error("EVP_PKEY_new_raw_private_key");
    QByteArray publica(32, '\0');
    // Goes in as the size of the buffer and comes back as the bytes written. The 32 bytes become
    // 44 base64 characters.
    size_t tamanho = 32;
    if (EVP_PKEY_get_raw_public_key(chave.get(), reinterpret_cast<unsigned char *>(publica.data()),
                                    &tamanho) != 1)
        throw std::runtime_error("EVP_PKEY_get_raw_public_key");
    par.publicaBase64 = QString::fromLatin1(publica.toBase64());
    return par;
}

QByteArray assinaTeste(const ParChavesTeste &par, const QByteArray &conteudo)
{
    Chave chave = chavePrivada(par.privada);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; naming a digest would
    // make the call fail.
    if (!chave || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1)
        throw std::runtime_error("EVP_DigestSignInit");
    QByteArray assinatura(64, '\0');
    size_t tamanho = 64;
    // Ed25519 signs in one call only, without update steps, so the whole content has to be in
    // memory.
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char *>(conteudo.constData()),
                       size_t(conteudo.size())) != 1 ||
        tamanho != 64)
        throw std::runtime_error("EVP_DigestSign");
    return assinatura;
}

void assinaArquivoTeste(const ParChavesTeste &par, const QString &arquivo)
{
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + arquivo.toStdString());
    const QByteArray assinatura = assinaTeste(par, entrada.readAll());
    QFile saida(arquivo + QStringLiteral(".sig"));
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(assinatura) != 64)
        throw std::runtime_error("cannot write " + arquivo.toStdString() + ".sig");
}

QByteArray zipCom(const std::vector<std::pair<QByteArray, QByteArray>> &entradas)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("p.zip"));
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return {};
    for (const auto &[nome, conteudo] : entradas) {
        // The final 0 leaves the buffer with the caller: libzip does not copy it and reads it in
        // zip_close, so entradas must stay unchanged until then.
        zip_source_t *fonte = zip_source_buffer(z, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
        zip_file_add(z, nome.constData(), fonte, ZIP_FL_ENC_UTF_8);
    }
    // The archive reaches the disk only here, so the file cannot be read back earlier.
    if (zip_close(z) != 0)
        return {};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Must stay in the global namespace, where QString lives, because GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}
