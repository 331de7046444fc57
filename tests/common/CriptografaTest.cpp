/*
 * Checks a keyed text cipher against fixed vectors, then the object that holds one value as plain
 * text, raw bytes and hexadecimal. A key has to be set first; after that, setting one of the three
 * forms brings the other two along, while the conversion methods take their input as an argument.
 * Later tests cover malformed hexadecimal, long text, repeated assignments and rejected keys.
 */
#include "common/Criptografa.h"
#include "base/Erro.h"

#include <gtest/gtest.h>

namespace {

struct Vetor {
    const char *texto;
    const char *hex;
};

class CriptografaVetores : public ::testing::TestWithParam<Vetor> {};

// Values the distributor's server keeps: the algorithm must be bit-exact.
TEST_P(CriptografaVetores, CifraEDecifraComAChave123456)
{
    TCriptografa c;
    c.setKey("123456");
    const Vetor v = GetParam();
    EXPECT_EQ(c.TextToCriptoHex(QString::fromUtf8(v.texto)), QString::fromLatin1(v.hex));
    EXPECT_EQ(c.CriptoHexToText(QString::fromLatin1(v.hex)), QString::fromUtf8(v.texto));
}

// The bytes follow the text from its end, XORed with a key character plus the position: for "ABC",
// 'C' 0x43 ^ ('2' + 1) = 0x70, then 'B' 0x42 ^ ('3' + 2) = 0x77.
INSTANTIATE_TEST_SUITE_P(Cifra, CriptografaVetores,
                         ::testing::Values(Vetor{"ABC", "707776"}, Vetor{"SENHA", "727D797C68"},
                                           Vetor{"", ""},
                                           // position 6 wraps to the first key character
                                           Vetor{"1234567", "0403020D080508"}));

TEST(Criptografa, OsTresTextosAcompanhamOValorAtribuido)
{
    TCriptografa c;
    c.setKey("123456");
    c.setText("SENHA");
    EXPECT_EQ(c.CriptoHex(), "727D797C68");
    EXPECT_EQ(c.CriptoBin().size(), 5);
    EXPECT_EQ(c.CriptoBinToText(c.CriptoBin()), "SENHA");

    c.setCriptoHex("707776");
    EXPECT_EQ(c.Text(), "ABC");
    EXPECT_EQ(c.CriptoBin(), c.TextToCriptoBin("ABC"));

    c.setCriptoBin(c.TextToCriptoBin("XYZ"));
    EXPECT_EQ(c.Text(), "XYZ");
    EXPECT_EQ(c.CriptoHex(), c.TextToCriptoHex("XYZ"));
}

TEST(Criptografa, HexadecimalMinusculoDecifraIgualEFicaComoFoiDado)
{
    TCriptografa c;
    c.setKey("123456");
    c.setCriptoHex("727d797c68");
    EXPECT_EQ(c.Text(), "SENHA");
    // The hexadecimal form keeps the caller's spelling; it is not rebuilt in upper case from the
    // bytes.
    EXPECT_EQ(c.CriptoHex(), "727d797c68");
}

TEST(Criptografa, DigitoImparFinalEIgnoradoEDigitoInvalidoValeMenosUm)
{
    TCriptografa c;
    c.setKey("123456");
    // Seven digits make three pairs; the lone last "7" is dropped.
    EXPECT_EQ(c.CriptoHexToText("7077767"), "ABC");
    // "G" is not a digit: (-1 * 16 + 0) mod 256 = 240, deciphered with key byte '2' + 1.
    const QString t = c.CriptoHexToText("G0");
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t.at(0).unicode(), 240 ^ (0x32 + 1));
}

TEST(Criptografa, TextoLongoVoltaIgualPeloHexadecimal)
{
    TCriptografa c;
    c.setKey("123456");
    QString texto;
    // The codes run from 32 to 249, so one character fits one byte and takes two hex digits: 300
    // give 600.
    for (int i = 0; i < 300; ++i)
        texto.append(QChar(static_cast<char16_t>(32 + (i * 7) % 224))); // every 8-bit character class
    EXPECT_EQ(c.CriptoHexToText(c.TextToCriptoHex(texto)), texto);
    EXPECT_EQ(c.TextToCriptoHex(texto).size(), 600);
}

TEST(Criptografa, AtribuicoesIguaisNaoMudamNadaENovaChaveLimpaTudo)
{
    TCriptografa c;
    c.setKey("123456");
    c.setText("SENHA");
    c.setCriptoHex("727d797c68"); // different text of the same value: recomputed, kept as given
    EXPECT_EQ(c.CriptoHex(), "727d797c68");
    c.setText("SENHA"); // same plain text: nothing is recomputed
    EXPECT_EQ(c.CriptoHex(), "727d797c68");

    c.setKey("123456");
    EXPECT_EQ(c.Text(), "SENHA");
    // Only a key that differs empties the three forms; setting the same one above kept "SENHA".
    c.setKey("654321");
    EXPECT_TRUE(c.Text().isEmpty());
    EXPECT_TRUE(c.CriptoBin().isEmpty());
    EXPECT_TRUE(c.CriptoHex().isEmpty());
}

TEST(Criptografa, ChaveVaziaERecusada)
{
    TCriptografa c;
    EXPECT_THROW(c.TextToCriptoHex("x"), ErroSistema);
    EXPECT_THROW(c.setKey(""), ErroSistema);
    c.setKey("123456");
    // A refused key must leave the one in use untouched.
    EXPECT_THROW(c.setKey(""), ErroSistema);
    EXPECT_EQ(c.Key(), "123456");
}

} // namespace
