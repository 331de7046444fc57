#pragma once

#include "platform/report/ModeloPaginas.h"
#include "support/AmbienteTeste.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &texto, std::ostream *saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

// A delivered local file with a few products, the globals pointed at it and
// the distributor's identity set; documents are added by each test.
class PedidoFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const QVariantMap &params = {}) const;
    // A product with its unit weight; returns its key.
    int produto(const QString &codigo, const QString &descricao, double peso = 0);
    // A document; columns of PEDIDOS override the defaults (a registered
    // customer's order "000123"). Returns its key.
    int pedido(const QVariantMap &colunas = QVariantMap());
    void item(int pedido, int produto, double qtde, double preco);
    // n items of 1 x 1,00, in one transaction.
    void itens(int pedido, int produto, int n);
    // The payment row: counts and days as the table keeps them (NULL allowed).
    void pagamento(int pedido, const QVariantMap &colunas);

    QString pasta() const { return m_pasta.caminho(); }

    static inline const QString kFooter1 =
        QStringLiteral("Distribuidora Zelta de Autopeças Ltda - Rua das Peças, 100 - Centro - CEP 13010-000");
    static inline const QString kFooter2 = QStringLiteral(
        "Tels +55 (19) 3232-0000 - Fax +55(19) 3232-0001 - e-mail vendas@zelta.com.br - www.zelta.com.br");

    AmbienteTeste::Pasta m_pasta;
    int m_produtos = 0;
};

// Texts of the elements of that name over every page, in order.
QStringList textos(const Relatorios::ModeloPaginas &paginas, const QString &nome);
// Every text of the pages, in order.
QStringList todosTextos(const Relatorios::ModeloPaginas &paginas);

// pdftotext -layout of a PDF, or an error text.
QString textoPdf(const QString &arquivo);
// Output of a program, or "<program falhou>".
QString saidaDe(const QString &programa, const QStringList &argumentos);
