/*
 * Turns pasted or file text into order lines ready to insert, together with a list of what was
 * refused and what was changed. The text is first cut into raw code and quantity pairs, which
 * prepara then takes in order through look-up, quantity check, pricing and refusal checks. The
 * caller inserts the accepted lines itself, so the same Resultado can feed both the database step
 * and the report text.
 */
#include "orders/ImportaItens.h"

#include "common/Dinheiro.h"
#include "common/NumeroBR.h"
#include "orders/EntradaItem.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace ImportaItens {

// Blank lines are skipped but still counted, so a message names the row the user sees: in "A;1",
// an empty line and "B;2", the last entry gets numero 3.
QList<Linha> le(const QString &texto)
{
    QList<Linha> linhas;
    // The two-character line end is tried first; otherwise a Windows line end would count as two
    // breaks and line numbers would run at double speed.
    const QStringList brutas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < brutas.size(); ++i) {
        const QString bruta = brutas.at(i);
        if (bruta.trimmed().isEmpty())
            continue;
        Linha l;
        l.numero = i + 1;
        // A line without a separator is a code with an empty quantity, which is left for
        // ConfereQuantidade to judge.
        const int separador = bruta.indexOf(QRegularExpression(QStringLiteral("[;\t]")));
        if (separador < 0) {
            l.codigo = bruta.trimmed();
        } else {
            l.codigo = bruta.left(separador).trimmed();
            // A spreadsheet may add empty cells after the quantity.
            l.qtde =
                bruta.mid(separador + 1).section(QRegularExpression(QStringLiteral("[;\t]")), 0, 0).trimmed();
        }
        // Spreadsheets quote texts that hold a separator.
        if (l.codigo.size() >= 2 && l.codigo.startsWith(QLatin1Char('"')) &&
            l.codigo.endsWith(QLatin1Char('"')))
            l.codigo = l.codigo.mid(1, l.codigo.size() - 2).trimmed();
        if (l.qtde.size() >= 2 && l.qtde.startsWith(QLatin1Char('"')) && l.qtde.endsWith(QLatin1Char('"')))
            l.qtde = l.qtde.mid(1, l.qtde.size() - 2).trimmed();
        linhas.append(l);
    }
    return linhas;
}

// On failure the reason goes to erro when the caller passed one; on success erro is left
// untouched.
std::optional<QString> leArquivo(const QString &caminho, QString *erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro =
                QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, arquivo.errorString());
        return std::nullopt;
    }
    // A reorder list is small; anything beyond a few megabytes is not one.
    constexpr qint64 kMaximo = 8 * 1024 * 1024;
    // Checked before readAll, so an oversized file is not loaded into memory. A file of exactly
    // 8388608 bytes still passes.
    if (arquivo.size() > kMaximo) {
        if (erro)
            *erro = QStringLiteral("Arquivo grande demais para uma lista de ítens: %1").arg(caminho);
        return std::nullopt;
    }
    const QByteArray bytes = arquivo.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Spreadsheets on Windows save in the ANSI code page.
        texto = QString::fromLatin1(bytes);
    }
    // A mark left in place would become part of the first line's code.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

// A line ends up either in aceitos or in recusas, with the first reason met; an accepted one may
// also have an entry in ajustes.
Resultado prepara(const QList<Linha> &linhas, const Contexto &contexto)
{
    Resultado r;
    // This copy grows with the accepted lines, so a code repeated further down the same text is
    // refused like one already in the order.
    QSet<int> produtos = contexto.produtosNoPedido;
    ItensPedido::LeitorProduto leitor;
    for (const Linha &l : linhas) {
        const auto recusa = [&r, &l](const QString &motivo) { r.recusas.append({l, motivo}); };
        const auto produto = l.codigo.isEmpty() ? std::nullopt : leitor.le(l.codigo);
        if (!produto) {
            recusa(QStringLiteral("Produto não encontrado."));
            continue;
        }
        if (produtos.contains(produto->produto)) {
            recusa(QStringLiteral("Produto já Adicionado"));
            continue;
        }
        const auto quantidade = CalculoPedido::ConfereQuantidade(l.qtde, EntradaItem::embalagem(*produto));
        if (!quantidade.qtde) {
            recusa(quantidade.mensagem);
            continue;
        }
        const qint64 qtde = *quantidade.qtde;
        const auto carregados = EntradaItem::carrega(*produto, contexto.descontoAvista,
                                                     contexto.descontoMaximoAuto, contexto.regras);
        const auto preco = EntradaItem::precifica(carregados, qtde, contexto.codigo);
        // Brought in without questions: a discontinued product is refused
        // where the typed line would ask.
        if (const auto impede =
                EntradaItem::impedimento(*produto, carregados, preco, contexto.descontoAvista);
            impede != EntradaItem::Impedimento::Nenhum) {
            recusa(EntradaItem::mensagem(impede));
            continue;
        }
        // The quantity is read again to compare it with the one stored: 10 raised to a package of
        // 12 is noted as Embalagem with 10 and 12, while a "2,4" that comes out as 2 on both sides
        // is noted as Decimais.
        const double valorDigitado = NumeroBR::le(l.qtde).value_or(0);
        const qint64 digitada = Dinheiro::escala(valorDigitado, 0);
        if (digitada != qtde)
            r.ajustes.append({l, digitada, qtde, Ajuste::Motivo::Embalagem});
        else if (double(digitada) != valorDigitado)
            r.ajustes.append({l, digitada, qtde, Ajuste::Motivo::Decimais});
        // Marked after the last check, so a refused line does not block a later line with the same
        // product.
        produtos.insert(produto->produto);
        r.aceitos.append(
            EntradaItem::monta(*produto, carregados, qtde, preco, contexto.pedido, contexto.pedidoSrv));
    }
    return r;
}

QString textoRecusa(const Recusa &r)
{
    // Code and reason go in with one arg call, so a percent sign followed by a digit inside the
    // code is not taken for a placeholder.
    return QStringLiteral("Linha %1 (%2): %3").arg(r.linha.numero).arg(r.linha.codigo, r.motivo);
}

QString textoAjuste(const Ajuste &a)
{
    // Quotes the text as typed, because digitada has already lost its decimals.
    if (a.motivo == Ajuste::Motivo::Decimais)
        return QStringLiteral("Linha %1 (%2): Qtde. %3 passou a %4 (sem casas decimais)")
            .arg(a.linha.numero)
            .arg(a.linha.codigo, a.linha.qtde, Dinheiro::textoInteiro(a.gravada));
    return QStringLiteral("Linha %1 (%2): Qtde. %3 passou a %4 (embalagem)")
        .arg(a.linha.numero)
        .arg(a.linha.codigo, Dinheiro::textoInteiro(a.digitada), Dinheiro::textoInteiro(a.gravada));
}

QString relatorio(const Resultado &r)
{
    QStringList linhas;
    linhas << QStringLiteral("Ítens adicionados: %1").arg(r.aceitos.size());
    if (!r.recusas.isEmpty()) {
        linhas << QString() << QStringLiteral("Não adicionados:");
        for (const Recusa &x : r.recusas)
            linhas << textoRecusa(x);
    }
    // Groups the adjustments by motive; a group without entries leaves out its title too.
    for (const auto &[motivo, titulo] :
         {std::pair{Ajuste::Motivo::Embalagem, QStringLiteral("Quantidades ajustadas à embalagem:")},
          std::pair{Ajuste::Motivo::Decimais,
                    QStringLiteral("Quantidades arredondadas (sem casas decimais):")}}) {
        QStringList deste;
        for (const Ajuste &x : r.ajustes) {
            if (x.motivo == motivo)
                deste << textoAjuste(x);
        }
        if (!deste.isEmpty())
            linhas << QString() << titulo << deste;
    }
    return linhas.join(QLatin1Char('\n'));
}

} // namespace ImportaItens
