#pragma once

#include "support/AmbienteTeste.h"

#include "common/Mensagens.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace Mensagens {
inline void PrintTo(const Registro &r, std::ostream *os)
{
    *os << nomeTipo(r.tipo).toStdString() << ": " << r.texto.toStdString();
}
} // namespace Mensagens

// A catalogue row for the item entry.
struct ProdutoTeste {
    int produto = 1;
    QString codigo = QStringLiteral("P1");
    QString descricao = QStringLiteral("PASTILHA");
    double preco = 100;
    double promocao = 0;
    QVariant embalagem = 1; // null: no package
    double estoque = 100;
    QString status = QStringLiteral("A"); // "F" out of line
    QString liberado = QStringLiteral("S");
    QString descontoAvista = QStringLiteral("N");
    std::array<double, 7> descontos{};
    std::array<double, 7> maximos{};
    QString prSimilar;
    QString nomeImagem;
    QString estcon = QStringLiteral("S");
    double peso = 0.5;
    int linha = 1;
    QString unidade = QStringLiteral("PC");
};

// A delivered local file opened through the globals, with the logged-in
// customer, its representative, two carriers and the states.
class PedidoFixture {
public:
    explicit PedidoFixture(const QString &empresa = QStringLiteral("DUNAVEL"), bool comServidor = false);
    ~PedidoFixture();

    QString pasta() const { return m_pasta.caminho(); }
    QString arquivo() const { return m_pasta.caminho("QuillmarCli"); }
    void executa(const QString &sql, const QVariantMap &params = {});
    void noServidor(const QString &sql, const QVariantMap &params = {});
    QVariant valor(const QString &sql, const QVariantMap &params = {});
    // A bare order row with this code; returns its key.
    qint64 novoPedido(const QString &codigo);
    // An item row of the order (enough for the form to count it).
    void item(qint64 pedido, int produto = 1, double preco = 10);
    // Inserts a product row.
    void produto(const ProdutoTeste &p);

    // What an order holds: a column of its item of a product, its item count,
    // the products total of its header.
    QVariant doItem(qint64 pedido, const QString &coluna, int produto);
    int itensNoBanco(qint64 pedido);
    double totalNoCabecalho(qint64 pedido);

private:
    AmbienteTeste::Pasta m_pasta;
};
