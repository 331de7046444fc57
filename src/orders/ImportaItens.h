#pragma once

#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"
#include "orders/ItensPedido.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Lines of an order brought in at once: pasted from a spreadsheet, read from
// a CSV file or handed to "Cliente --pedido". Each line "code;quantity" (a tab
// also separates, as spreadsheets copy) goes through the same look-up, package
// rounding, pricing and checks as a typed item, without questions.
namespace ImportaItens {

struct Linha {
    int numero = 0; // 1 for the text's first line
    QString codigo;
    QString qtde;
};

// The non-blank lines of the text.
QList<Linha> le(const QString &texto);

// A text file as UTF-8 (a byte-order mark is skipped); nullopt with the
// reason when it cannot be read.
std::optional<QString> leArquivo(const QString &caminho, QString *erro);

// What the order on screen lends to the lines.
struct Contexto {
    qint64 pedido = 0;
    qint64 pedidoSrv = 0;
    CalculoPedido::CodigoFaturamento codigo;
    double descontoAvista = 0; // xDesconto
    bool descontoMaximoAuto = false;
    RegrasDistribuidor regras;
    QSet<int> produtosNoPedido;
};

struct Recusa {
    Linha linha;
    QString motivo; // in the system's own words
};
struct Ajuste {
    // Raised (or rounded) to a package, or a quantity with decimals where
    // quantities are whole.
    enum class Motivo { Embalagem, Decimais };
    Linha linha;
    qint64 digitada = 0;
    qint64 gravada = 0;
    Motivo motivo = Motivo::Embalagem;
};

struct Resultado {
    QList<LinhaPedido> aceitos; // ready to insert, in the text's order
    QList<Recusa> recusas;
    QList<Ajuste> ajustes; // quantities raised (or rounded) to a package or to a whole number
};

// Reads each product and prices each line; writes nothing. Inside a
// transaction the look-up is prepared once for all lines.
Resultado prepara(const QList<Linha> &linhas, const Contexto &contexto);

// One line per refused or adjusted line, for the user.
QString textoRecusa(const Recusa &r);
QString textoAjuste(const Ajuste &a);
QString relatorio(const Resultado &r);

} // namespace ImportaItens
