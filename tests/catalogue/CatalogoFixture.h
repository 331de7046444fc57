#pragma once

#include "support/AmbienteTeste.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include "common/Mensagens.h"

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// A local file with a small catalogue, opened through the globals.
struct ProdutoTeste {
    int produto;
    QString codigo;
    QString descricao;
    double preco = 10;
    double estoque = 5;
    QString status = "N";
    QVariantMap extras = {}; // other columns of PRODUTOS
};

class CatalogoFixture {
public:
    CatalogoFixture();
    ~CatalogoFixture();
    QString pasta() const { return m_pasta.caminho(); }
    void insere(const ProdutoTeste &p);
    void executa(const QString &sql, const QVariantMap &params = {});
    QVariant valor(const QString &sql);
    // The standard small catalogue the filter tests use.
    void catalogoPadrao();

private:
    AmbienteTeste::Pasta m_pasta;
};

namespace Mensagens {
inline void PrintTo(const Registro &r, std::ostream *os)
{
    *os << nomeTipo(r.tipo).toStdString() << ": " << r.texto.toStdString();
}
} // namespace Mensagens
