#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// One field of every row of a list, kept by its type: texts as UTF-8 in
// shared blocks (an equal short text stored once), numbers as numbers, dates
// as day numbers. The first value that is neither null nor empty decides the
// type; a later value of another type turns the column into plain variants,
// so no value is ever changed by the storage. A column whose rows all hold
// the same value (a discount nobody uses, a flag) keeps it once until a
// different one comes. Null values keep their type
// (QVariant(QMetaType) as the driver gives them) and an invalid QVariant,
// which calculated fields use for "nothing", stays invalid.
class ColunaTipada {
public:
    enum class Tipo : std::uint8_t { Indefinida, Texto, Inteiro, Numero, Data, DataHora, Logico, Variante };

    ColunaTipada() = default;
    ColunaTipada(ColunaTipada &&) noexcept = default;
    ColunaTipada &operator=(ColunaTipada &&) noexcept = default;

    void acrescenta(const QVariant &valor);
    void limpa();
    // Stops sharing equal texts: the look-up table is dropped (the end of a load).
    void fechaCarga();

    int tamanho() const { return m_tamanho; }
    Tipo tipo() const { return m_tipo; }

    QVariant valor(int i) const;
    // Neither a value nor an empty QVariant (null, or invalid).
    bool semValor(int i) const;
    // The value as text without building a QVariant (numbers and dates as
    // QVariant::toString gives them); empty for no value.
    QString texto(int i) const;
    double numero(int i) const;
    qint64 inteiro(int i) const;
    // Order of two cells of a column that is not text (numbers, dates,
    // booleans; other values as QVariant compares them): <0, 0, >0. Cells
    // without a value compare as equal here.
    int compara(int a, int b) const;
    // The UTF-8 bytes of a text column's cell; empty for other types.
    std::string_view utf8(int i) const;

    // Bytes the column holds (blocks and arrays), for the memory figures.
    size_t bytes() const;

private:
    static constexpr std::uint32_t kNulo = 0xFFFFFFFFu;
    static constexpr std::uint32_t kInvalido = 0xFFFFFFFEu;
    static constexpr std::uint32_t kBloco = 1u << 16; // a block of texts
    // After this many texts, a column with mostly distinct ones stops
    // looking them up: descriptions are unique, brands and groups repeat.
    static constexpr int kAmostraRepetidos = 2048;

    enum Estado : std::uint8_t { Valor = 0, Nulo = 1, Invalido = 2 };

    struct Trecho {
        std::uint32_t inicio; // offset in the blocks, or kNulo / kInvalido
        std::uint32_t tamanho;
    };

    static Tipo tipoDe(const QVariant &v);
    void viraVariante();
    void acrescentaTexto(const QString &texto);
    void marca(int i, Estado e);
    Estado estado(int i) const;
    QVariant nuloDoTipo() const;
    // The position in the arrays of a row: all rows are the first while the
    // column is uniform.
    size_t k(int i) const { return m_uniforme ? 0 : static_cast<size_t>(i); }
    bool igualAoPrimeiro(const QVariant &v) const;
    void materializa();

    Tipo m_tipo = Tipo::Indefinida;
    QMetaType m_meta; // of the values (and typed nulls) seen so far
    int m_tamanho = 0;
    bool m_uniforme = true; // every row so far equals the first

    std::vector<Trecho> m_trechos;
    std::vector<std::unique_ptr<char[]>> m_blocos;
    std::uint32_t m_usado = 0; // bytes used in the last block
    std::unordered_map<std::string_view, Trecho> m_repetidos;
    bool m_procuraRepetidos = true;

    std::vector<qint64> m_inteiros; // integers, day numbers, date-times (day and ms of the day)
    std::vector<double> m_numeros;
    std::vector<QVariant> m_variantes;
    std::vector<Estado> m_estados; // only once a row has no value
};
