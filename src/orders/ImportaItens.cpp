#include "orders/ImportaItens.h"

#include "common/Dinheiro.h"
#include "common/NumeroBR.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace ImportaItens {

QList<Linha> le(const QString &texto)
{
    QList<Linha> linhas;
    const QStringList brutas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < brutas.size(); ++i) {
        const QString bruta = brutas.at(i);
        if (bruta.trimmed().isEmpty())
            continue;
        Linha l;
        l.numero = i + 1;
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
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

std::optional<qint64> embalagem(const ItensPedido::ProdutoLido &produto)
{
    if (!produto.embalagem)
        return std::nullopt;
    const double e = *produto.embalagem;
    if (e != std::floor(e) || std::fabs(e) >= 1e15)
        return std::nullopt;
    return qint64(e);
}

LinhaPedido monta(const ItensPedido::ProdutoLido &produto,
                  const CalculoPedido::DescontosCarregados &carregados, qint64 qtde,
                  const CalculoPedido::PrecoItem &preco, qint64 pedido, qint64 pedidoSrv)
{
    LinhaPedido item;
    item.pedido = pedido;
    item.pedidoSrv = pedidoSrv;
    item.produto = produto.produto;
    item.preco = Dinheiro::arredonda2(carregados.preco);
    item.qtde = double(qtde);
    item.unidade = produto.unidade;
    item.descontoAvista = produto.precos.descontoAvista;
    item.tabela = carregados.promocao ? QStringLiteral("3") : QStringLiteral("1");
    item.promocao = carregados.promocao ? QStringLiteral("T") : QStringLiteral("F");
    item.descontos = carregados.descontos;
    item.maximos = carregados.maximos;
    item.aplica(preco);
    // What the grid shows before the row is read back.
    item.codProduto = produto.codProduto;
    item.descProduto = produto.descricao;
    item.peso = produto.peso;
    item.linha = produto.linha;
    item.estcon = produto.estcon;
    item.prPreco = produto.precos.preco;
    item.prPromocao = produto.precos.promocao;
    item.descontosProduto = produto.precos.descontos;
    item.nomeImagem = produto.nomeImagem;
    item.produtoExiste = true;
    return item;
}

Resultado prepara(const QList<Linha> &linhas, const Contexto &contexto)
{
    Resultado r;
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
        const auto quantidade = CalculoPedido::ConfereQuantidade(l.qtde, embalagem(*produto));
        if (!quantidade.qtde) {
            recusa(quantidade.mensagem);
            continue;
        }
        const qint64 qtde = *quantidade.qtde;
        const auto carregados = CalculoPedido::CarregaDescontos(produto->precos, contexto.descontoAvista,
                                                                contexto.descontoMaximoAuto, contexto.regras);
        CalculoPedido::Linha linha;
        linha.preco = carregados.preco;
        linha.qtde = double(qtde);
        linha.descontos = carregados.descontos;
        const auto preco = CalculoPedido::CalculaPrecoItem(linha, contexto.codigo);
        if (preco.liquido <= 0 || produto->liberado == QLatin1String("N")) {
            recusa(QStringLiteral("Produto não liberado para a venda."));
            continue;
        }
        if (produto->status == QLatin1String("F")) {
            recusa(
                qint64(produto->estoque) <= 0
                    ? QStringLiteral("Produto fora de linha e sem estoque. Produto não liberado para a venda")
                    : kForaDeLinha);
            continue;
        }
        if (!CalculoPedido::ConfereDescontoMaximo(carregados.descontos, carregados.maximos,
                                                  contexto.descontoAvista)) {
            recusa(CalculoPedido::kDescontoMaior);
            continue;
        }
        const double valorDigitado = NumeroBR::le(l.qtde).value_or(0);
        const qint64 digitada = Dinheiro::escala(valorDigitado, 0);
        if (digitada != qtde)
            r.ajustes.append({l, digitada, qtde, Ajuste::Motivo::Embalagem});
        else if (double(digitada) != valorDigitado)
            r.ajustes.append({l, digitada, qtde, Ajuste::Motivo::Decimais});
        produtos.insert(produto->produto);
        r.aceitos.append(monta(*produto, carregados, qtde, preco, contexto.pedido, contexto.pedidoSrv));
    }
    return r;
}

QString textoRecusa(const Recusa &r)
{
    return QStringLiteral("Linha %1 (%2): %3").arg(r.linha.numero).arg(r.linha.codigo, r.motivo);
}

QString textoAjuste(const Ajuste &a)
{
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
