#pragma once

#include "common/RegrasDistribuidor.h"
#include "platform/firebird/Comando.h"
#include "sync/Sincronizacao.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>
#include <variant>

// The local product row and how a row of the server's product query becomes
// one, shared by the three flows.

// Local product columns a run writes.
enum ColunaProduto {
    cProduto,
    cCodProduto,
    cDescricao,
    cUnidade,
    cEmbalagem,
    cPreco,
    cPromocao,
    cEstoque,
    cDisponivel,
    cDesconto1,
    cDescontoMax1 = cDesconto1 + 7,
    cDescricao2 = cDescontoMax1 + 7,
    cSimilar,
    cCodOriginal,
    cNomeImagem,
    cStatus,
    cLiberado,
    cAplicacao,
    cPaginaCatalogo,
    cCodProdutoFor,
    cRazaoFor,
    cDescontoAvista,
    cGrupo,
    cPeso,
    cSairLista,
    cLinha,
    cMontadora,
    cCadastro,
    cInfoComplementar,
    cEstcon,
    kColunasProduto
};

using ColunasProduto = QList<ColunaProduto>;

// Local product columns in insert order.
ColunasProduto colunasProduto(Fluxo fluxo);
// Columns the price refresh changes on a product it already has.
ColunasProduto colunasPreco();
QString sqlInsertProduto(const ColunasProduto &colunas);
// The key goes last, after the columns.
QString sqlUpdateProduto(const ColunasProduto &colunas);
// The server's product columns, their joins and the month columns; the
// caller adds the filter. Without completo, prices, stock and discounts only.
QStringList selectProduto(Fluxo fluxo, const QStringList &meses, bool completo);

// The server's product fields a run reads.
enum CampoProduto {
    fProduto,
    fCodPro,
    fEmbalagem,
    fPreco,
    fPreco3,
    fQtd1,
    fQtd2,
    fQtd3,
    fMes1,
    fMes2,
    fMes3,
    fCodLinFor,
    fDescMx1,
    fDescAv = fDescMx1 + 7,
    fSairLista,
    fEstConsisCli,
    fDescri,
    fUniPro,
    fDescri2,
    fSimilar,
    fOriginal,
    fNomeImagem,
    fStatus,
    fLiberado,
    fAplicacao,
    fPagCat,
    fForCod,
    fNomFor,
    fGrupo,
    fPeso,
    fCadastro,
    fMostraSisCli,
    fInfoComplementar,
    kCamposProduto
};

// Positions of the product fields in a statement, looked up once: a product
// row has some fifty columns and is read a hundred thousand times. Fields of
// the usual types (integers, floating numbers, VARCHAR and text blobs, dates)
// are read straight from the row's message; any other type is read as the
// work queries read it (Banco::comoNumero, comoInteiro, comoTexto).
class CamposProduto {
public:
    CamposProduto(Fb::Comando &linha, const QStringList &meses);
    QVariant campo(CampoProduto f) const;
    double numero(CampoProduto f) const;
    int inteiro(CampoProduto f) const;
    QString texto(CampoProduto f) const;
    // The text as UTF-8; a null array for NULL.
    QByteArray utf8(CampoProduto f) const;
    // Invalid for NULL.
    QDate data(CampoProduto f) const;

private:
    enum class Leitura { Inteiro, Numero, Texto, Data, Outra };
    int indice(CampoProduto f) const;

    Fb::Comando &m_linha;
    std::array<int, kCamposProduto> m_indices;
    std::array<Leitura, kCamposProduto> m_leituras;
    std::array<QString, kCamposProduto> m_nomes;
};

// A local product column's value as the column takes it: NULL, a whole
// number, a number, UTF-8 text or a date.
using ValorProduto = std::variant<std::monostate, qint64, double, QByteArray, QDate>;

// One local product row, column by column.
struct LinhaProduto {
    std::array<ValorProduto, kColunasProduto> valores;
    ValorProduto &operator[](ColunaProduto c) { return valores[c]; }
    const ValorProduto &operator[](ColunaProduto c) const { return valores[c]; }
};

// A text column's value as a QString (null for NULL).
QString textoDe(const ValorProduto &valor);

// Binds a value, or the row's columns in order from the first parameter,
// through the statement's typed path.
void liga(Fb::Comando &comando, int posicao, const ValorProduto &valor);
void liga(Fb::Comando &comando, const ColunasProduto &colunas, const LinhaProduto &linha);

// The derivations of a product row: prices never below zero, the stock
// (with the distributor's two other stores where its rules say so),
// availability, the discounts (the customer's, but for the protected lines),
// hidden suppliers.
class FormaProduto {
public:
    FormaProduto(Fluxo fluxo, const RegrasDistribuidor &regras, const QList<double> &descontosCliente);
    // Prices, stock and discounts; with completa, the rest of the product too.
    void linha(const CamposProduto &qr, bool completa, LinhaProduto &v) const;

private:
    Fluxo m_fluxo;
    RegrasDistribuidor m_regras;
    QList<double> m_descontosCliente;
    const QByteArray m_sim = QByteArrayLiteral("T");
    const QByteArray m_nao = QByteArrayLiteral("F");
};
