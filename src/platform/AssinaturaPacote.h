#pragma once

#include <QByteArray>
#include <QString>

// Packages published by the distributor carry a detached Ed25519 signature
// (64 raw bytes, "<package>.sig") over the whole file; the public key is the
// base64 of its 32 raw bytes, kept in the settings.
namespace AssinaturaPacote {

// False on a wrong signature and on any malformed input (key or signature of
// the wrong size, key not base64).
bool verifica(const QByteArray &conteudo, const QByteArray &assinatura, const QString &chavePublicaBase64);

// Reads `pacote` once, checks those bytes against `arquivoAssinatura` and only
// then unpacks them into `pasta` (with extraiZip's entry checks). Fails closed:
// throws ErroSistema when the key, the package or its signature is missing or
// the signature does not match, and nothing is written to `pasta` then.
void verificaEDescompacta(const QString &pacote, const QString &arquivoAssinatura,
                          const QString &chavePublicaBase64, const QString &pasta);

} // namespace AssinaturaPacote
