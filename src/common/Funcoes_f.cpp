#include "common/Funcoes_f.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Dinheiro.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "platform/Internet.h"
#include "platform/SmtpCliente.h"
#include "platform/Zip.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Mensagens::Tipo;

// Table and column names are written into statements, so they must be plain
// identifiers; values always travel as parameters.
const QString &exigeIdentificador(const QString &nome)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identificador.match(nome).hasMatch())
        throw ErroSistema(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(nome));
    return nome;
}

// The key column of a table with a textual code: "COD_CLIENTE" -> "CLIENTE".
QString colunaId(const QString &coluna)
{
    return coluna.mid(4);
}

// Whole cents of the decimal value, as the order grid's price check counts them.
qint64 centavos(double valor)
{
    return Dinheiro::centavos(valor);
}

// Codes with any of these letters are not numbers and are skipped.
const QStringList &letrasExcluidas()
{
    static const QStringList letras = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "L", "M", "N",
                                       "O", "P", "Q", "R", "S", "T", "U", "V", "X", "Z", "Y", "W"};
    return letras;
}

QStringList linhasMaiorCodigo(const QString &tabela, const QString &coluna, bool porTipo)
{
    // One aggregate over the remaining codes: how many there are, and the
    // largest of those that are whole numbers (at most 18 digits fit BIGINT).
    // A code that is not a number can never collide with the next one.
    const QString aparado = QStringLiteral("TRIM(") + coluna + QStringLiteral(")");
    QStringList linhas;
    linhas << QStringLiteral("SELECT COUNT(*) as Restantes,");
    linhas << QStringLiteral("       MAX(CASE WHEN ") + aparado +
                  QStringLiteral(" SIMILAR TO '[0-9]{1,18}' THEN CAST(") + aparado +
                  QStringLiteral(" AS BIGINT) END) as Maior");
    linhas << QStringLiteral("  FROM ") + tabela;
    bool primeira = true;
    for (const QString &letra : letrasExcluidas()) {
        if (primeira)
            linhas << QStringLiteral(" WHERE NOT ") + coluna + QStringLiteral(" LIKE '%") + letra +
                          QStringLiteral("%' AND");
        else
            linhas << QStringLiteral(" NOT ") + coluna + QStringLiteral(" LIKE '%") + letra +
                          QStringLiteral("%' AND");
        if (primeira && porTipo)
            linhas << QStringLiteral(" TIPO_PEDIDO = :Tipo AND");
        primeira = false;
    }
    linhas << QStringLiteral(" NOT ") + coluna + QStringLiteral(" LIKE '%Ç%' AND");
    linhas << QStringLiteral(" ") + aparado + QStringLiteral(" <> ''");
    return linhas;
}

// The largest code by numeric value ("10" beats "9"), plus one; "1" when no
// code remains. Codes remaining but none of them a number cannot be counted
// on: that is reported and the result is empty.
QString proximoCodigo(Banco::Consulta &qr)
{
    const qint64 restantes = qr.eof() ? 0 : qr.inteiro(QStringLiteral("Restantes"));
    const QVariant maior = qr.eof() ? QVariant() : qr.campo(QStringLiteral("Maior"));
    qr.fecha();
    if (restantes == 0)
        return QStringLiteral("1");
    if (maior.isNull()) {
        Mensagens::falha(Tipo::Erro, QStringLiteral("Ocorreu um erro ao verificar o Maior Código."));
        return {};
    }
    return QString::number(maior.toLongLong() + 1);
}

QString maiorCodigo(const QString &tabela, const QString &coluna, const QString *tipo)
{
    exigeIdentificador(tabela);
    exigeIdentificador(coluna);
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql(linhasMaiorCodigo(tabela, coluna, tipo != nullptr));
    if (tipo)
        qr.param(QStringLiteral("Tipo"), *tipo);
    qr.abre(); // an error here reaches the caller
    return proximoCodigo(qr);
}

} // namespace

bool VerificaPrecosPedido(int pedido)
{
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT pedi.PRODUTO, pedi.PRECO as PRECO, pedi.TABELA, pro.PRECO as PR_PRECO, "
                           "pro.PROMOCAO as PR_PRECO3"),
            QStringLiteral("  FROM PEDIDOS_ITENS pedi"), QStringLiteral("  LEFT JOIN PRODUTOS pro"),
            QStringLiteral("    ON pedi.PRODUTO = pro.PRODUTO"), QStringLiteral(" WHERE PEDIDO = :Pedido")});
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.abre();
    for (; !qr.eof(); qr.proximo()) {
        const qint64 preco = centavos(qr.numero(QStringLiteral("PRECO")));
        const qint64 precoAtual = centavos(qr.numero(QStringLiteral("PR_PRECO")));
        const qint64 precoPromocao = centavos(qr.numero(QStringLiteral("PR_PRECO3")));
        const QString tabela = qr.texto(QStringLiteral("TABELA")).trimmed();
        QString mensagem;
        if (precoPromocao > 0) {
            if (!(precoPromocao - preco < 10 && tabela != QLatin1String("1")))
                mensagem =
                    QStringLiteral("Existem Produtos no Pedido com valores diferentes da Tabela Promoção");
        } else if (!(precoAtual - preco < 10 && tabela != QLatin1String("3"))) {
            mensagem = QStringLiteral("Existem Produtos no Pedido com valores diferentes da Tabela Atual");
        }
        if (!mensagem.isEmpty()) {
            qr.fecha();
            Mensagens::informacao(mensagem);
            Mensagens::informacao(QStringLiteral(
                "Verifique os produtos em vermelho no pedido e click no botão Atualizar Preços"));
            return false;
        }
    }
    qr.fecha();
    return true;
}

void AtualizaPrecosPedido(int pedido)
{
    // The order's distinct products, their server prices read in batches of
    // codes (a short last batch repeats its last code, so one prepared
    // statement serves every batch), then every local change in one
    // transaction: a 300-line order costs a few round trips, not 300, and a
    // failure leaves the catalogue as it was.
    constexpr int kLote = 50;
    QStringList codigos;
    {
        Banco::Consulta qr(Banco::kConexaoLocal);
        qr.sql({QStringLiteral("SELECT DISTINCT p.COD_PRODUTO"), QStringLiteral("  FROM PRODUTOS p"),
                QStringLiteral(" INNER JOIN PEDIDOS_ITENS pi"),
                QStringLiteral("    ON p.Produto = pi.Produto"), QStringLiteral(" WHERE PEDIDO = :Pedido")});
        qr.param(QStringLiteral("Pedido"), pedido);
        qr.abre();
        for (; !qr.eof(); qr.proximo())
            codigos.append(qr.texto(QStringLiteral("COD_PRODUTO")));
        qr.fecha();
    }
    if (codigos.isEmpty())
        return;

    struct Preco {
        QString codigo;
        double preco = 0;
        double promocao = 0;
    };
    QList<Preco> precos;
    {
        QStringList marcas;
        for (int i = 0; i < kLote; ++i)
            marcas.append(QStringLiteral(":C%1").arg(i));
        Banco::Consulta qr(Banco::kConexaoServidor);
        qr.sql({QStringLiteral("SELECT PR_CODPRO, PR_PRECO, PR_PRECO3"), QStringLiteral("  FROM CADPRO"),
                QStringLiteral(" WHERE PR_CODPRO IN (%1)").arg(marcas.join(QStringLiteral(", ")))});
        for (qsizetype inicio = 0; inicio < codigos.size(); inicio += kLote) {
            for (int i = 0; i < kLote; ++i)
                qr.param(QStringLiteral("C%1").arg(i), codigos.at(std::min(inicio + i, codigos.size() - 1)));
            qr.abre();
            // Negative prices on the server mean "no price", as in the catalogue copy.
            for (; !qr.eof(); qr.proximo())
                precos.append({qr.texto(QStringLiteral("PR_CODPRO")),
                               std::max(0.0, qr.numero(QStringLiteral("PR_PRECO"))),
                               std::max(0.0, qr.numero(QStringLiteral("PR_PRECO3")))});
            qr.fecha();
        }
    }
    if (precos.isEmpty())
        return;

    Banco::Transacao &transacao = *Globais::instancia().xTransacaoLocal;
    const bool minha = !transacao.ativa();
    transacao.inicia();
    try {
        Banco::Comando atualiza(Banco::kConexaoLocal,
                                QStringLiteral("UPDATE PRODUTOS SET PRECO = ?, PROMOCAO = ?\n"
                                               " WHERE COD_PRODUTO = ?"));
        for (const Preco &p : precos) {
            atualiza.liga(0, p.preco);
            atualiza.liga(1, p.promocao);
            atualiza.liga(2, p.codigo);
            atualiza.executa();
        }
        if (minha)
            transacao.confirma();
    } catch (...) {
        if (minha)
            transacao.desfaz();
        throw;
    }
}

QString MaiorCodigo(const QString &tabela, const QString &coluna)
{
    return maiorCodigo(tabela, coluna, nullptr);
}

QString MaiorCodigoTipo(const QString &tabela, const QString &coluna, const QString &tipo)
{
    return maiorCodigo(tabela, coluna, &tipo);
}

int InsereCodigoInterno(const QString &tabela, const QString &coluna, const QString &codigo)
{
    auto &qr = *Globais::instancia().qrLocal;
    try {
        exigeIdentificador(tabela);
        exigeIdentificador(coluna);
        // The key comes back from the insert itself: looking the code up again
        // would find another row when the code is repeated.
        qr.sql({QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + coluna + QStringLiteral(")"),
                QStringLiteral("VALUES (:Codigo)"), QStringLiteral("RETURNING ") + colunaId(coluna)});
        qr.param(QStringLiteral("Codigo"), codigo);
        qr.abre();
        const int id = qr.inteiro(colunaId(coluna));
        qr.fecha();
        return id;
    } catch (const ErroSistema &) {
        qr.fecha();
        Mensagens::falha(Tipo::Erro, QStringLiteral("Ocorreu um erro ao inserir o codigo interno!"));
        return 0;
    }
}

QString VerificaCodigo(const QString &tabela, const QString &coluna, const QString &codigo, int id)
{
    exigeIdentificador(tabela);
    exigeIdentificador(coluna);
    auto &qr = *Globais::instancia().qrLocal;
    qr.sql({QStringLiteral("SELECT ") + colunaId(coluna) + QStringLiteral(" as Campo, ") + coluna,
            QStringLiteral("  FROM ") + tabela,
            QStringLiteral(" WHERE ") + coluna + QStringLiteral(" = :Codigo")});
    qr.param(QStringLiteral("Codigo"), codigo);
    qr.abre();
    // Every row with the code counts: the caller's own row may come first.
    QString resultado = QStringLiteral("F");
    for (; !qr.eof(); qr.proximo()) {
        if (qr.inteiro(QStringLiteral("Campo")) != id) {
            resultado = QStringLiteral("T");
            break;
        }
    }
    qr.fecha();
    return resultado;
}

bool ConectaSmtp(const QString &)
{
    auto &g = Globais::instancia();
    SmtpCliente &smtp = *g.IdSMTP;
    if (smtp.conectado())
        smtp.desconecta();

    ConfiguracaoSmtp config;
    config.host = g.xEmpresaHost;
    config.porta = g.configuracao.portaSmtp;
    config.usuario = g.xEmpresaEmail;
    config.senha = g.xEmpresaSenha;
    config.autentica = g.xAutenticaSmtp == QLatin1String("S");
    config.seguro = g.xConexaoSeguraSmtp == QLatin1String("S");
    config.metodo = g.xMetodoConexaoSmtp;
    config.modo = g.xModoConexaoSmtp;
    config.arquivoCA = g.configuracao.arquivoCaSmtp;
    smtp.configura(config);

    if (smtp.conecta())
        return true;
    Mensagens::erro(QStringLiteral("Não foi possível conectar-se ao servidor."));
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return false;
}

void DesconectaSmtp()
{
    Globais::instancia().IdSMTP->desconecta();
}

void VerificaServidor()
{
    auto &g = Globais::instancia();
    auto &qr = *g.qrServidor;
    qr.sql({QStringLiteral("SELECT CT_EMPRESA"), QStringLiteral("  FROM CONTROLE")});
    try {
        if (Banco::localizacao(Banco::kConexaoServidor) != g.xDatabaseServidor) {
            g.xTransacaoServidor->esquece();
            Banco::mudaLocalizacao(Banco::kConexaoServidor, g.xDatabaseServidor);
        }
        Banco::abre(Banco::kConexaoServidor);
        qr.abre();
    } catch (const ErroSistema &) {
        qr.fecha();
        g.xTransacaoServidor->esquece();
        Banco::mudaLocalizacao(Banco::kConexaoServidor, g.xDatabaseServidorAlt);
        // The fall-back is opened now (unless it is the location that just
        // failed); when it fails too, the caller's next statement tries again
        // and reports the engine's reason.
        if (g.xDatabaseServidorAlt != g.xDatabaseServidor) {
            try {
                Banco::abre(Banco::kConexaoServidor);
            } catch (const ErroSistema &) {
            }
        }
    }
    qr.fecha();
}

bool Descompacta(const QString &arquivo, const QString &pasta)
{
    extraiZip(arquivo, pasta);
    return true;
}

bool ConectadoInternet()
{
    return Internet::conectado();
}

QStringList Divide(const QString &texto, QChar separador, int maximo)
{
    QStringList partes{QString()};
    int indice = 0;
    for (QChar c : texto) {
        if (c == separador) {
            ++indice;
            if (maximo != 0 && indice == maximo)
                break;
            partes.append(QString());
        } else {
            partes[indice].append(c);
        }
    }
    return partes;
}

QString Replica(const QString &texto, int vezes)
{
    return vezes <= 0 ? QString() : texto.repeated(vezes);
}

QString TiraPonto(const QString &texto)
{
    QString resultado = texto;
    resultado.remove(QLatin1Char('.'));
    return resultado;
}

bool ExisteDiretorio(const QString &pasta)
{
    return QFileInfo(pasta).isDir();
}

bool CriaDiretorio(const QString &pasta)
{
    return ExisteDiretorio(pasta) || QDir().mkpath(pasta);
}
