#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <random>

namespace DemoDistribuidor {

// Choices that depend only on the seed. mt19937's sequence is fixed by the
// standard; the distributions of <random> are not, so the few needed are here.
// Every choice takes exactly one number of the sequence.
class Sorteio {
public:
    explicit Sorteio(quint32 semente)
        : m_gerador(semente)
    {
    }

    double fracao() { return m_gerador() / 4294967296.0; }
    int entre(int minimo, int maximo)
    {
        return minimo + static_cast<int>(m_gerador() % static_cast<quint32>(maximo - minimo + 1));
    }
    bool chance(double probabilidade) { return fracao() < probabilidade; }
    double valor(double minimo, double maximo) { return minimo + (maximo - minimo) * fracao(); }
    template <typename T>
    const T &um(const QList<T> &lista)
    {
        return lista.at(entre(0, static_cast<int>(lista.size()) - 1));
    }
    // Passes over choices whose values are not written, so that everything
    // drawn after them stays the same for a seed.
    void descarta(int quantas)
    {
        for (int i = 0; i < quantas; ++i)
            m_gerador();
    }

private:
    std::mt19937 m_gerador;
};

// The draws a company's tax number (CNPJ) takes. The server tables keep no
// such number, but the draws stay where it was drawn, so that everything after
// them is the same for a seed.
inline constexpr int kSorteiosCnpj = 4;

double arredonda(double valor, int casas = 2);

QString texto(const char *utf8);

// "a|b|c" -> {"a", "b", "c"}; "" -> {}.
QStringList opcoes(const char *utf8);

} // namespace DemoDistribuidor
