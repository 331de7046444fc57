#pragma once

#include "lists/ConsultaLista.h"
#include "lists/ModeloLista.h"
#include "support/AmbienteTeste.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// A local file with one small table of items, for the list unit's tests:
//   ID NOME              CATEGORIA VALOR QTDE DATA
//   1  ABACAXI           Frutas    10.5  3    10/03/2026 10:00
//   2  ABÓBORA           Legumes   4     10   10/03/2026 23:59
//   3  Lubrificantes     Oficina   80    1    11/03/2026 00:00
//   4  Lâmpadas          Oficina   12    2    12/03/2026 08:00
//   5  O'BRIEN KIT       Oficina   30    1    null
//   6  DESCONTO 50% OFF  Ofertas   5     4    13/03/2026 12:00
//   7  DESCONTO 500 OFF  Ofertas   6     0    13/03/2026 13:00
//   8  ABRAÇADEIRA       Oficina   2     50   14/03/2026 09:00
class TabelaTeste {
public:
    TabelaTeste();
    ~TabelaTeste();
    void executa(const QString &sql);
    // GRANDE_LISTA (ID, NOME, VALOR): rows 1 .. linhas, "ITEM 00001" and
    // 1.5 per unit of ID, for loads in slices.
    void criaGrandeLista(int linhas);

    // The statement's start: every column of the table, then " WHERE 1 = 1".
    static QStringList inicio();
    // IDs of the rows the statement returns, in its order.
    static QList<int> ids(const ConsultaLista &consulta);

private:
    AmbienteTeste::Pasta m_pasta;
};

// A grid of the items: three columns of the table and one worked out at load.
class ModeloItens : public ModeloLista {
public:
    enum Coluna { Nome, Valor, Total, Data, Categoria, NColunas };
    explicit ModeloItens(QList<ColunaLista> colunas = tabela());
    static QList<ColunaLista> tabela();

    mutable int calculos = 0; // rows the hook worked on

protected:
    QStringList camposCalculados() const override { return {QStringLiteral("TOTAL")}; }
    void preparaCampos(const CamposLista &campos) override;
    void calcula(QVariant *linha) const override;
    QColor corTexto(int linha, int coluna) const override;

private:
    int m_valor = -1, m_qtde = -1, m_total = -1;
};
