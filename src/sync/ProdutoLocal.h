#pragma once

#include "common/RegrasDistribuidor.h"
#include "platform/firebird/Comando.h"
#include "sync/Sincronizacao.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <array>

namespace Banco {
class Comando;
}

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
// row has some fifty columns and is read a hundred thousand times.
class CamposProduto {
public:
    CamposProduto(Fb::Comando &linha, const QStringList &meses);
    QVariant campo(CampoProduto f) const;
    double numero(CampoProduto f) const;
    int inteiro(CampoProduto f) const;
    QString texto(CampoProduto f) const;

private:
    Fb::Comando &m_linha;
    std::array<int, kCamposProduto> m_indices;
    std::array<QString, kCamposProduto> m_nomes;
};

// One local product row, column by column.
struct LinhaProduto {
    std::array<QVariant, kColunasProduto> valores;
    QVariant &operator[](ColunaProduto c) { return valores[c]; }
    const QVariant &operator[](ColunaProduto c) const { return valores[c]; }
};

// Binds the row's columns in order, from the first parameter.
void liga(Banco::Comando &comando, const ColunasProduto &colunas, const LinhaProduto &linha);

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
    const QVariant m_sim = QStringLiteral("T");
    const QVariant m_nao = QStringLiteral("F");
};
