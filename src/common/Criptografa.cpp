/*
 * Keeps one text in three forms, plain, enciphered and hexadecimal, under one key. Setting one
 * form derives the other two by way of the plain text, and the conversions can also be called
 * alone. Both directions XOR each character with keyByte() of its position in the enciphered text,
 * and the hexadecimal form is built from the enciphered one. A key must be set before any
 * conversion.
 */
#include "common/Criptografa.h"

#include "base/Erro.h"

#include <algorithm>

namespace {
const QString kDigitosHex = QStringLiteral("0123456789ABCDEF");

// Position of a digit in the alphabet minus one: anything else counts as -1.
int valorDigito(QChar digito)
{
    return static_cast<int>(kDigitosHex.indexOf(digito.toUpper()));
}
} // namespace

TCriptografa::TCriptografa(QObject *parent)
    : QObject(parent)
{
}

void TCriptografa::setKey(const QString &value)
{
    if (value.isEmpty())
        throw ErroSistema(QStringLiteral("A chave de criptografia não pode ser vazia."));
    if (value == FKey)
        return;
    // The stored forms belong to the old key, so they are dropped with it.
    FKey = value;
    FText.clear();
    FCriptoBin.clear();
    FCriptoHex.clear();
}

void TCriptografa::setText(const QString &value)
{
    if (value == FText)
        return;
    // Converted before any field changes: without a key this throws and the object keeps its old
    // texts.
    const QString bin = TextToCriptoBin(value);
    FText = value;
    FCriptoBin = bin;
    FCriptoHex = TextToCriptoHex(value);
}

void TCriptografa::setCriptoBin(const QString &value)
{
    if (value == FCriptoBin)
        return;
    const QString text = CriptoBinToText(value);
    FCriptoBin = value;
    FText = text;
    FCriptoHex = TextToCriptoHex(FText);
}

void TCriptografa::setCriptoHex(const QString &value)
{
    if (value == FCriptoHex)
        return;
    const QString text = CriptoHexToText(value);
    FCriptoHex = value; // kept as given, lower-case digits included
    FText = text;
    FCriptoBin = TextToCriptoBin(FText);
}

void TCriptografa::exigeChave() const
{
    if (FKey.isEmpty())
        throw ErroSistema(QStringLiteral("A chave de criptografia não foi definida."));
}

// Position p (from 1) uses key character (p mod k) + 1, plus p, modulo 256.
char16_t TCriptografa::keyByte(qsizetype position) const
{
    // An empty key would divide by zero here, so callers run exigeChave() first. With key AB,
    // position 1 takes B (66) and gives 67; position 2 takes A (65) and also gives 67.
    const qsizetype k = FKey.size();
    const int codigo = FKey.at(position % k).unicode() & 0xFF;
    return static_cast<char16_t>((codigo + position) % 256);
}

QString TCriptografa::TextToCriptoBin(const QString &sText) const
{
    exigeChave();
    QString resultado(sText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < sText.size(); ++i) {
        // Reads from the end: with key K (75), AB becomes 66 XOR 76 = 14, then 65 XOR 77 = 12, in
        // hexadecimal 0E0C.
        const char16_t original = sText.at(sText.size() - 1 - i).unicode();
        resultado[i] = QChar(static_cast<char16_t>(original ^ keyByte(i + 1)));
    }
    return resultado;
}

QString TCriptografa::CriptoBinToText(const QString &sText) const
{
    exigeChave();
    QString resultado(sText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const char16_t cifrado = sText.at(i).unicode();
        resultado[i] = QChar(static_cast<char16_t>(cifrado ^ keyByte(i + 1)));
    }
    // Reversed only after the XOR, because key positions count along the enciphered text.
    std::reverse(resultado.begin(), resultado.end());
    return resultado;
}

QString TCriptografa::TextToCriptoHex(const QString &sText) const
{
    const QString bin = TextToCriptoBin(sText);
    QString hex;
    hex.reserve(bin.size() * 2);
    for (QChar c : bin) {
        const int byte = c.unicode() & 0xFF;
        hex.append(kDigitosHex.at(byte >> 4));
        hex.append(kDigitosHex.at(byte & 0x0F));
    }
    return hex;
}

QString TCriptografa::CriptoHexToText(const QString &sText) const
{
    exigeChave();
    QString bytes;
    bytes.reserve(sText.size() / 2);
    for (qsizetype i = 0; i + 1 < sText.size(); i += 2) {
        // An unknown digit counts as -1, so G0 gives -16; the remainder keeps its sign in C++, and
        // adding 256 brings it to 240.
        const int valor = valorDigito(sText.at(i)) * 16 + valorDigito(sText.at(i + 1));
        bytes.append(QChar(static_cast<char16_t>(((valor % 256) + 256) % 256)));
    }
    return CriptoBinToText(bytes);
}
