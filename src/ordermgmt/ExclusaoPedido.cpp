/*
 * Builds the text record of a document and removes its rows from the local database. leCabecalho
 * and leItens read the values as variants, texto lays them out in padded columns, gravaRegistro
 * puts the bytes in a file and exclui deletes the rows. None of these calls the next, so the order
 * is the caller's: the reads have to come before exclui, because afterwards there is nothing left
 * to record. Database failures travel as ErroSistema, while file failures come back as false with
 * a reason.
 */
#include "ordermgmt/ExclusaoPedido.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>

namespace ExclusaoPedido {

namespace {

// Null and invalid values become an empty string, which campo then pads to blanks. Numbers use the
// Brazilian locale without thousands separators, so 1234.5 comes out as 1234,5.
QString comoTexto(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale br(QLocale::Portuguese, QLocale::Brazil);
        br.setNumberOptions(QLocale::OmitGroupSeparator);
        return br.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // Midnight counts as no time given: 5 March 2024 00:00:00 gives 05/03/2024, while 14:30
        // that day gives 05/03/2024 14:30:00.
        if (d.time() == QTime(0, 0))
            return d.toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.toString();
    }
}

// Padded to its width; a longer value is written whole.
QString campo(const QVariant &v, int largura)
{
    return comoTexto(v).leftJustified(largura, QLatin1Char(' '));
}

} // namespace

// Key 42 gives logsis00000042, with no extension; a key of more than eight digits keeps them all.
QString nomeArquivo(qint64 pedido)
{
    return QStringLiteral("logsis") + QStringLiteral("%1").arg(pedido, 8, 10, QLatin1Char('0'));
}

QByteArray texto(const Cabecalho &c, const std::vector<Item> &itens, const QDateTime &agora)
{
    const QString fim = QStringLiteral("\r\n");
    // The five fields take 10 + 40 + 10 + 15 + 15 = 90 characters when none overflows, so the
    // deletion time starts at offset 90. An item line is 45 characters before its line end.
    QString r = campo(c.codPedido, 10) + campo(c.razaoCliente, 40) + campo(c.cep, 10) +
                campo(c.vProdutos, 15) + campo(c.emissao, 15) +
                agora.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")).leftJustified(15) + fim;
    for (const Item &i : itens)
        r += campo(i.codProduto, 15) + campo(i.qtde, 15) + campo(i.precoLiquido, 15) + fim;
    // Widths were counted in characters before this conversion, so an accented letter makes a line
    // longer in bytes than in columns.
    return r.toUtf8();
}

// The left join keeps a document whose customer has no row; its customer name is then null and
// prints as blanks. When the document does not exist the fields stay invalid variants, and nothing
// is thrown for that.
Cabecalho leCabecalho(qint64 pedido)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("SELECT p.COD_PEDIDO, c.RAZAO AS RAZAOCLIENTE, p.CEP, p.V_PRODUTOS, p.EMISSAO"),
           QStringLiteral("  FROM PEDIDOS p"),
           QStringLiteral("  LEFT JOIN CLIENTES c ON p.CLIENTE = c.CLIENTE"),
           QStringLiteral(" WHERE p.PEDIDO = :Pedido")});
    q.param(QStringLiteral("Pedido"), pedido);
    q.abre();
    Cabecalho c;
    if (!q.eof()) {
        c.codPedido = q.campo(QStringLiteral("COD_PEDIDO"));
        c.razaoCliente = q.campo(QStringLiteral("RAZAOCLIENTE"));
        c.cep = q.campo(QStringLiteral("CEP"));
        c.vProdutos = q.campo(QStringLiteral("V_PRODUTOS"));
        c.emissao = q.campo(QStringLiteral("EMISSAO"));
    }
    q.fecha();
    return c;
}

std::vector<Item> leItens(qint64 pedido)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("SELECT p.COD_PRODUTO, pi.QTDE, pi.PRECO_LIQUIDO"),
           QStringLiteral("  FROM PEDIDOS_ITENS pi"), QStringLiteral(" INNER JOIN PRODUTOS p"),
           QStringLiteral("    ON pi.PRODUTO = p.PRODUTO"), QStringLiteral(" WHERE pi.PEDIDO = :Pedido")});
    q.param(QStringLiteral("Pedido"), pedido);
    q.abre();
    std::vector<Item> r;
    for (; !q.eof(); q.proximo())
        r.push_back({q.campo(QStringLiteral("COD_PRODUTO")), q.campo(QStringLiteral("QTDE")),
                     q.campo(QStringLiteral("PRECO_LIQUIDO"))});
    q.fecha();
    return r;
}

bool gravaRegistro(const QString &pasta, qint64 pedido, const QByteArray &registro, QString *erro)
{
    if (!ExisteDiretorio(pasta) && !CriaDiretorio(pasta)) {
        *erro = QStringLiteral("Não foi possível criar a pasta para os logs. Verifique suas permissões.");
        return false;
    }
    QSaveFile arquivo(QDir(pasta).filePath(nomeArquivo(pedido)));
    // QSaveFile writes to a temporary file and commit() moves it over the final name. Returning
    // before a successful commit leaves an earlier record untouched. A short write counts as a
    // failure too, and erro must not be null.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(registro) != registro.size() ||
        !arquivo.commit()) {
        *erro = arquivo.errorString();
        return false;
    }
    return true;
}

void exclui(qint64 pedido)
{
    Banco::Transacao t(Banco::kConexaoLocal);
    // When a transaction is already active, the deletes join it and its owner decides on commit or
    // rollback. Otherwise this function starts, confirms and undoes its own. The exception is
    // rethrown in both cases, so an outer owner learns that it has to roll back.
    const bool minha = !t.ativa();
    if (minha)
        t.inicia();
    try {
        // Rows that point to the document go first and its header last, so no item or payment is
        // left without its header between steps.
        for (const QStringList &linhas : {QStringList{QStringLiteral("DELETE FROM PEDIDOS_ITENS"),
                                                      QStringLiteral(" WHERE PEDIDO = :PEDIDO")},
                                          QStringList{QStringLiteral("DELETE FROM PAGAMENTOS"),
                                                      QStringLiteral(" WHERE PEDIDO = :PEDIDO")},
                                          QStringList{QStringLiteral("DELETE FROM PEDIDOS"),
                                                      QStringLiteral(" WHERE PEDIDO = :PEDIDO")}}) {
            Banco::Consulta q(Banco::kConexaoLocal);
            q.sql(linhas);
            q.param(QStringLiteral("PEDIDO"), pedido);
            q.executa();
        }
        if (minha)
            t.confirma();
    } catch (const ErroSistema &) {
        if (minha)
            t.desfaz();
        throw;
    }
}

} // namespace ExclusaoPedido
