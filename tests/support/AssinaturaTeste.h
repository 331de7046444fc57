#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>
#include <utility>
#include <vector>

// Ed25519 key pairs and detached signatures for tests, the same form the
// distributor's signing command produces.
struct ParChavesTeste {
    QByteArray privada;    // 32 raw bytes (seed)
    QString publicaBase64; // base64 of the 32 raw public bytes
};

ParChavesTeste geraParChavesTeste();

// 64 raw bytes.
QByteArray assinaTeste(const ParChavesTeste &par, const QByteArray &conteudo);

// Writes `assinaTeste(par, contents of arquivo)` to arquivo + ".sig".
void assinaArquivoTeste(const ParChavesTeste &par, const QString &arquivo);

// The bytes of a ZIP archive holding the given (name, contents) entries; names
// are written as given, so tests can build hostile archives too.
QByteArray zipCom(const std::vector<std::pair<QByteArray, QByteArray>> &entradas);

// Readable failure output for QString values in GoogleTest.
void PrintTo(const QString &texto, std::ostream *os);
