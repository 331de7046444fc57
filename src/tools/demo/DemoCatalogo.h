#pragma once

#include "tools/demo/DemoContexto.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace DemoDistribuidor {

struct Peca {
    QString nome;
    QStringList variantes;
    QString unidade;
    double precoMinimo;
    double precoMaximo;
    double pesoMinimo;
    double pesoMaximo;
    int embalagem;
    bool veicular;
};

struct Categoria {
    int grupo;
    QString nome;
    QString prefixo;
    int frequencia;
    QList<Peca> pecas;
    QList<int> linhas; // positions in the catalogue's lines
};

struct Veiculo {
    QString montadora;
    QString modelo;
    QStringList motores;
    int anoInicial;
    int anoFinal;
};

struct Linha {
    int codigo;
    int fornecedor;
    QString prefixoCodigo; // starts the supplier's own product codes
    double fatorPreco;
};

// Groups, suppliers and their product lines, products with their supplier
// codes, cash discounts, payment terms and carriers.
class CatalogoDemo {
public:
    explicit CatalogoDemo(ContextoDemo &contexto);

    void grupos();
    void fornecedoresELinhas();
    void produtos();
    void condicoes();
    void transportadoras();

    // Keys of the product lines, in brand order.
    QList<int> codigosLinha() const;
    // The first product codes written, for rows that name a product.
    const QStringList &codigosAmostra() const { return m_codigosAmostra; }

private:
    void preparaListas();
    const Categoria &sorteiaCategoria();
    QString codigoOriginal(const QString &montadora);

    ContextoDemo &m_ctx;
    Sorteio &m_sorteio;

    QList<Categoria> m_categorias;
    int m_frequenciaTotal = 0;
    QList<Veiculo> m_veiculos;
    QHash<QString, QList<int>> m_veiculosPorMontadora;
    QList<Linha> m_linhas;
    QList<int> m_atacadistas; // supplier keys
    QStringList m_codigosAmostra;
};

} // namespace DemoDistribuidor
