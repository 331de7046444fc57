/*
 * Writes a document's PDF into a folder, either from the program by key or from the command line
 * by code. Both ways build a cleaned file name and end in grava, which checks the path and has the
 * report generated. The command line entry validates its arguments before starting the program
 * without a window, looks the code up in the local database, reports problems through Mensagens
 * and closes the connections at the end. Its exit code is 0 when the file was written, 1 when the
 * run failed and 2 for wrong usage.
 */
#include "ordermgmt/PdfPedido.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "ordermgmt/DadosPedido.h"
#include "ordermgmt/QrpPedVenda01_f.h"
#include "shell/InicioCliente.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace PdfPedido {

// Turns text into one usable file name: control characters and those Windows forbids become
// underscores, so A/B gives A_B. Pairs of dots are replaced before the trailing ones are cut, and
// a name left empty becomes a single underscore.
QString limpaNomeArquivo(const QString &nome)
{
    static const QString proibidos = QStringLiteral("<>:\"/\\|?*");
    QString r;
    r.reserve(nome.size());
    for (const QChar ch : nome)
        r += ch.unicode() < 0x20 || ch.unicode() == 0x7f || proibidos.contains(ch) ? QChar(u'_') : ch;
    while (r.contains(QStringLiteral("..")))
        r.replace(QStringLiteral(".."), QStringLiteral("_"));
    // Windows drops trailing dots and blanks from a name.
    while (r.endsWith(QLatin1Char('.')) || r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    return r.isEmpty() ? QStringLiteral("_") : r;
}

// Company Loja, type Pedido, code 000123 and suffix 45 give "Loja - Pedido No. 000123 - 45.pdf".
// The extension is added after cleaning, so the cut of trailing dots cannot touch it.
QString nomeArquivo(const QString &empresa, const QString &tipo, const QString &codigo, const QString &sufixo)
{
    QString nome = empresa + QStringLiteral(" - ") + tipo + QStringLiteral(" No. ") + codigo;
    if (!sufixo.isEmpty())
        nome += QStringLiteral(" - ") + sufixo;
    return limpaNomeArquivo(nome) + QStringLiteral(".pdf");
}

// Joins folder and name and returns an absolute path, or an empty string when the name is not a
// plain file name. grava turns the empty result into an error message.
QString caminhoNaPasta(const QString &pasta, const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return {};
    const QString dir = QDir::cleanPath(QDir(pasta).absolutePath());
    const QString caminho = QDir::cleanPath(dir + QLatin1Char('/') + nome);
    // Compares the folder of the finished path with the one asked for, so a name that still
    // resolves elsewhere is refused. Both sides are absolute and cleaned, otherwise equal folders
    // could differ as text.
    if (QFileInfo(caminho).absolutePath() != dir)
        return {};
    return caminho;
}

namespace {

QString pastaPadrao()
{
    return QDir(Globais::instancia().xPastaSistema).filePath(kPastaPdf);
}

// The result holds either the path or an error text, with the other left empty; nothing is
// generated when the path is refused.
ResultadoPdf grava(int pedido, const QString &titulo, const QString &pasta, const QString &nome)
{
    const QString caminho = caminhoNaPasta(pasta, nome);
    if (caminho.isEmpty())
        return {{}, QStringLiteral("Nome de arquivo inválido: %1").arg(nome)};
    const ResultadoRelatorio r = geraPdfPedido(pedido, titulo, caminho);
    if (!r.ok())
        return {{}, r.mensagem};
    return {caminho, {}};
}

struct Documento {
    int pedido = 0;
    QString codigo;
    QString tipo;
};

// Documents with that code (normally one).
QVector<Documento> procura(const QString &codigo)
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT PEDIDO, COD_PEDIDO, COMPLEMENTO, COTACAO"),
            QStringLiteral("  FROM PEDIDOS"), QStringLiteral(" WHERE COD_PEDIDO = :Codigo")});
    qr.param(QStringLiteral("Codigo"), codigo);
    qr.abre();
    QVector<Documento> achados;
    for (; !qr.eof(); qr.proximo())
        achados.append({qr.inteiro(QStringLiteral("PEDIDO")), qr.texto(QStringLiteral("COD_PEDIDO")),
                        DadosPedidos::tipoDocumento(qr.texto(QStringLiteral("COMPLEMENTO")),
                                                    qr.texto(QStringLiteral("COTACAO")))});
    qr.fecha();
    return achados;
}

constexpr int kTamanhoCodigo = 10; // PEDIDOS.COD_PEDIDO

// Goes straight to stderr because arguments are checked before the platform is started.
int usoIncorreto(const QString &motivo)
{
    std::fprintf(stderr, "%s\nUso: Cliente --pdf CODIGO [PASTA]\n", motivo.toUtf8().constData());
    return 2;
}

} // namespace

ResultadoPdf GeraPdfPedido(int pedido, const QString &codigo, const QString &tipo)
{
    const QString pasta = pastaPadrao();
    if (!CriaDiretorio(pasta))
        return {{}, kErroPasta};
    // The key goes in as suffix, so two documents with the same type and code get separate files.
    return grava(pedido, tituloVenda(tipo, codigo), pasta,
                 nomeArquivo(Globais::instancia().xEmpresaNome, tipo, codigo, QString::number(pedido)));
}

int executaPdfLinhaComando(const QStringList &args, const QString &pastaPrograma,
                           PlataformaCliente plataforma, const std::function<void(const QString &)> &escreve)
{
    if (args.isEmpty() || args.size() > 2)
        return usoIncorreto(QStringLiteral("Informe o código do documento e, se quiser, a pasta."));
    const QString codigoPedido = args.at(0).trimmed();
    // A leading dash is refused so that a mistyped option is not searched for as a code.
    if (codigoPedido.isEmpty() || codigoPedido.startsWith(QLatin1Char('-')) ||
        codigoPedido.size() > kTamanhoCodigo)
        return usoIncorreto(QStringLiteral("Código de documento inválido: %1").arg(args.at(0)));
    const QString pastaPedida = args.size() > 1 ? args.at(1) : QString();
    // An empty folder later means the default one, so a blank argument has to be refused here to
    // keep it from being taken as no argument.
    if (args.size() > 1 && pastaPedida.trimmed().isEmpty())
        return usoIncorreto(QStringLiteral("Pasta não informada."));

    if (!InicioCliente::executaSemJanela(std::move(plataforma), pastaPrograma))
        return 1;

    Globais &g = Globais::instancia();
    // Stays 1 through each failure below and becomes 0 after the file is written.
    int codigoSaida = 1;
    try {
        QVector<Documento> achados = procura(codigoPedido);
        // A code typed without its leading zeros, as the screens show it padded.
        const QString comMascara = codigoPedido.rightJustified(g.xFormatoPed.size(), QLatin1Char('0'));
        bool soDigitos = true;
        for (const QChar ch : codigoPedido)
            soDigitos = soDigitos && ch.isDigit();
        // The code as typed is tried first, so an exact match wins. With a six-character format,
        // 123 is then looked up as 000123; a code already that long is unchanged by the padding
        // and needs no second query.
        if (achados.isEmpty() && soDigitos && comMascara != codigoPedido)
            achados = procura(comMascara);

        QString pasta = pastaPedida.isEmpty() ? pastaPadrao() : pastaPedida;
        if (achados.isEmpty()) {
            Mensagens::informacao(kNenhumRegistro);
        } else if (achados.size() > 1) {
            // With several matches there is no telling which one was meant, so none is written.
            Mensagens::erro(QStringLiteral("Há mais de um documento com o código %1.").arg(codigoPedido));
        } else if (pastaPedida.isEmpty() && !CriaDiretorio(pasta)) {
            // The default folder is created when needed, but a folder given by the user must
            // already exist, so a typing error does not create a new one.
            Mensagens::erro(kErroPasta);
        } else if (!QFileInfo(pasta).isDir()) {
            Mensagens::erro(QStringLiteral("Pasta não encontrada: %1").arg(pasta));
        } else {
            const Documento &d = achados.first();
            // No key is passed for the name here, since the code has just been found to belong to
            // a single document.
            const ResultadoPdf r = grava(d.pedido, tituloVenda(d.tipo, d.codigo), pasta,
                                         nomeArquivo(g.xEmpresaNome, d.tipo, d.codigo));
            if (!r.ok()) {
                Mensagens::erro(r.erro);
            } else {
                // The callback receives the path as built, with forward slashes; standard output
                // gets it with the platform's separators.
                if (escreve) {
                    escreve(r.arquivo);
                } else {
                    std::fprintf(stdout, "%s\n", QDir::toNativeSeparators(r.arquivo).toUtf8().constData());
                    std::fflush(stdout);
                }
                codigoSaida = 0;
            }
        }
    } catch (const ErroSistema &e) {
        Mensagens::erro(e.mensagem());
    }
    // Placed after the catch so that the connections are also closed when a query throws
    // ErroSistema.
    g.encerraConexoes();
    return codigoSaida;
}

} // namespace PdfPedido
