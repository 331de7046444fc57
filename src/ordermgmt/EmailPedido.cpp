/*
 * Mails one document as a PDF attachment and then records the mailing on its PEDIDOS row. envia
 * drives it all: it reads the row, asks for the addresses, builds the PDF, connects, sends,
 * disconnects and writes the record. Its questions and messages go through the Saida it is given,
 * and SaidaTela is the version that shows boxes. Company name, sender address, folder and mail
 * client come from Globais, which must be filled beforehand. The record comes last, so a failed
 * send leaves the row as it was.
 */
#include "ordermgmt/EmailPedido.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "ordermgmt/DadosPedido.h"
#include "ordermgmt/PdfPedido.h"
#include "ordermgmt/QrpPedVenda01_f.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>

namespace EmailPedido {

namespace {

const QString kSucesso = QStringLiteral("Operação executada com sucesso!");

// Restores the wait cursor on every way out.
class Ocupado {
public:
    explicit Ocupado(Saida &saida)
        : m_saida(saida)
    {
        m_saida.ocupado(true);
    }
    ~Ocupado() { m_saida.ocupado(false); }
    // Not copyable: a copy's destructor would end the wait a second time, and Qt's override
    // cursors are a stack in which each set needs exactly one restore.
    Ocupado(const Ocupado &) = delete;
    Ocupado &operator=(const Ocupado &) = delete;

private:
    Saida &m_saida;
};

// Used for connection and send failures, where the support text follows the error. The other
// failures in envia show the error alone.
void falha(Saida &saida, const QString &texto)
{
    saida.erro(texto);
    saida.informacao(Mensagens::kSuporte);
}

// With no cause the text just gets a full stop, "Erro ao enviar e-mail."; with the cause "timeout"
// it reads "Erro ao enviar e-mail: timeout".
QString comCausa(const QString &texto, const QString &causa)
{
    return causa.isEmpty() ? texto + u'.' : texto + QStringLiteral(": ") + causa;
}

// The row keeps who mailed it, when and to whom; nothing else is written.
void registraEnvio(qint64 pedido, const QString &enderecos)
{
    Banco::TransacaoSeNenhuma transacao(Banco::kConexaoLocal);
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("UPDATE PEDIDOS"),
            QStringLiteral("   SET DATA_EMAIL = :Data_Email, EMAIL_ENVIADO = 'T',"),
            QStringLiteral("       USUARIO_EMAIL = :Usuario_Email, EMAIL = :Email"),
            QStringLiteral(" WHERE PEDIDO = :Pedido")});
    qr.param(QStringLiteral("Data_Email"), QDateTime::currentDateTime());
    qr.param(QStringLiteral("Usuario_Email"), Globais::instancia().xCodigoCliente);
    qr.param(QStringLiteral("Email"), enderecos);
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.executa();
    // Reached only when the UPDATE did not throw. An ErroSistema goes up to envia, which tells the
    // user that the mail went out unrecorded.
    transacao.confirma();
}

} // namespace

std::optional<Documento> leDocumento(qint64 pedido)
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    // LEFT JOINs, so a document whose customer or representative has no local row is still found
    // and only lacks that name.
    qr.sql({QStringLiteral("SELECT p.PEDIDO, p.COD_PEDIDO, p.COTACAO, p.COMPLEMENTO, p.EMAIL,"),
            QStringLiteral("       p.EMAIL_ENVIADO, c.RAZAO as RAZAOCLIENTE, r.RAZAO as RAZAOREPRESENTANTE"),
            QStringLiteral("  FROM PEDIDOS p"), QStringLiteral("  LEFT JOIN CLIENTES c"),
            QStringLiteral("    ON p.CLIENTE = c.CLIENTE"), QStringLiteral("  LEFT JOIN REPRESENTANTES r"),
            QStringLiteral("    ON p.REPRESENTANTE = r.REPRESENTANTE"),
            QStringLiteral(" WHERE p.PEDIDO = :Pedido")});
    qr.param(QStringLiteral("Pedido"), pedido);
    qr.abre();
    if (qr.eof())
        return std::nullopt;
    Documento d;
    d.pedido = qr.inteiroLongo(QStringLiteral("PEDIDO"));
    d.codPedido = qr.texto(QStringLiteral("COD_PEDIDO"));
    d.tipo = DadosPedidos::tipoDocumento(qr.texto(QStringLiteral("COMPLEMENTO")),
                                         qr.texto(QStringLiteral("COTACAO")));
    d.email = qr.texto(QStringLiteral("EMAIL"));
    // Anything but "T" counts as not mailed, and envia then skips its question about sending
    // again.
    d.emailEnviado = qr.texto(QStringLiteral("EMAIL_ENVIADO")) == QLatin1String("T");
    d.razaoCliente = qr.texto(QStringLiteral("RAZAOCLIENTE"));
    d.razaoRepresentante = qr.texto(QStringLiteral("RAZAOREPRESENTANTE"));
    qr.fecha();
    return d;
}

QString assunto(const QString &tipo)
{
    // QStringLiteral because of the accents: QLatin1String would take each UTF-8 byte as a
    // character and never match. A type that is neither of the two tested gets the order's text.
    if (tipo == QStringLiteral("Cotação"))
        return QStringLiteral("Cotação de Vendas ");
    if (tipo == QLatin1String("Complemento"))
        return QStringLiteral("Complemento de Vendas ");
    return QStringLiteral("Pedido de Vendas ");
}

QStringList linhasCorpo(const Documento &documento, const QString &razaoEmpresa)
{
    QString primeira;
    if (documento.tipo == QStringLiteral("Cotação"))
        primeira = QStringLiteral("Segue anexo nossa cotação de vendas número ");
    else if (documento.tipo == QLatin1String("Complemento"))
        primeira = QStringLiteral("Segue anexo nosso complemento de vendas número ");
    else
        primeira = QStringLiteral("Segue anexo nosso pedido de vendas número ");
    // The empty strings become blank lines in corpoHtml. For an order with code "000123" the first
    // line ends in "pedido de vendas número 000123."
    return {primeira + documento.codPedido + QLatin1Char('.'),
            QString(),
            QStringLiteral("Aguardamos o retorno."),
            QString(),
            QStringLiteral("Grato"),
            QString(),
            documento.razaoCliente,
            QString(),
            documento.razaoRepresentante,
            razaoEmpresa};
}

QString corpoHtml(const QStringList &linhas)
{
    // Sent as HTML: without a break each line would run into the next, and a
    // name with "<" or "&" would be read as markup.
    QString html;
    // Each line is escaped before its break is added; the other way round the break itself would
    // show as text.
    for (const QString &linha : linhas)
        html += linha.toHtmlEscaped() + QStringLiteral("<br>\n");
    return html;
}

QString nomeArquivo(const QString &empresa, const Documento &documento)
{
    return PdfPedido::nomeArquivo(empresa, documento.tipo, documento.codPedido);
}

QStringList separaEnderecos(const QString &texto, QString *invalido)
{
    static const QRegularExpression caixa(
        QStringLiteral("^[^\\s@<>,;\"()]+@[^\\s@<>,;\"()]+\\.[^\\s@<>,;\"()]+$"));
    QStringList enderecos;
    for (const QString &parte : texto.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString endereco = parte.trimmed();
        if (endereco.isEmpty())
            continue;
        if (!caixa.match(endereco).hasMatch()) {
            // Keeps the first bad address. The string is not cleared here, so the caller must pass
            // it in empty.
            if (invalido && invalido->isEmpty())
                *invalido = endereco;
            continue;
        }
        enderecos << endereco;
    }
    return enderecos;
}

// separaEnderecos can split this text again, which lets envia offer the stored EMAIL as the next
// suggestion. Each separator adds two characters to the length checked against kMaxEnderecos.
QString juntaEnderecos(const QStringList &enderecos)
{
    return enderecos.join(QStringLiteral(", "));
}

MensagemEmail montaMensagem(const Documento &documento, const QStringList &destinatarios,
                            const QString &anexo)
{
    const Globais &g = Globais::instancia();
    MensagemEmail m;
    m.remetente = g.xEmpresaRazao + QLatin1Char('<') + g.xEmpresaEmail + QLatin1Char('>');
    m.destinatarios = destinatarios;
    m.assunto = assunto(documento.tipo);
    m.corpo = corpoHtml(linhasCorpo(documento, g.xEmpresaRazao));
    // Must stay true while the body comes from corpoHtml, or the customer would see the escapes
    // and breaks as text.
    m.html = true;
    m.confirmacaoLeitura = g.xEmpresaEmail;
    m.anexos = {anexo};
    return m;
}

// Falhou, Desistiu and NaoLocalizado all leave the row unchanged. Enviado means the mail went out,
// even when recording it failed.
Resultado envia(qint64 pedido, Saida &saida)
{
    std::optional<Documento> documento;
    try {
        documento = leDocumento(pedido);
    } catch (const ErroSistema &e) {
        saida.erro(e.mensagem());
        return Resultado::Falhou;
    }
    if (!documento) {
        saida.informacao(kNenhumRegistro);
        return Resultado::NaoLocalizado;
    }
    if (documento->emailEnviado && !saida.confirma(kJaEnviado))
        return Resultado::Desistiu;

    QStringList destinatarios;
    QString digitado = documento->email;
    // Repeats until the list is valid or the box is cancelled. The typed text is offered again, so
    // the user corrects it instead of starting over.
    for (;;) {
        const std::optional<QString> resposta = saida.pedeEndereco(digitado);
        if (!resposta)
            return Resultado::Desistiu;
        digitado = *resposta;
        // Declared inside the loop so that each round starts empty; an old bad address would
        // otherwise block a corrected list.
        QString invalido;
        destinatarios = separaEnderecos(digitado, &invalido);
        if (!invalido.isEmpty())
            saida.erro(QStringLiteral("Endereço de e-mail inválido: ") + invalido);
        else if (destinatarios.isEmpty())
            saida.erro(QStringLiteral("Informe ao menos um endereço de e-mail."));
        else if (juntaEnderecos(destinatarios).size() > kMaxEnderecos)
            // The document could not record them after the mail went out.
            saida.erro(kEnderecosLongos);
        else
            break;
    }
    // The very text whose length was checked above, later written to EMAIL: 255 characters pass,
    // 256 do not.
    const QString enderecos = juntaEnderecos(destinatarios);

    const Globais &g = Globais::instancia();
    const QString arquivo =
        PdfPedido::caminhoNaPasta(g.xPastaSistema, nomeArquivo(g.xEmpresaNome, *documento));
    // An empty path stops the mailing before any PDF is written or connection opened.
    if (arquivo.isEmpty()) {
        saida.erro(QStringLiteral("Nome de arquivo inválido: ") + nomeArquivo(g.xEmpresaNome, *documento));
        return Resultado::Falhou;
    }

    // Starts after the last question, so the address box opens without the wait cursor. Its
    // destructor ends the wait at whichever return is taken below.
    Ocupado ocupado(saida);
    const ResultadoRelatorio pdf =
        geraPdfPedido(static_cast<int>(pedido), tituloVenda(documento->tipo, documento->codPedido), arquivo);
    if (!pdf.ok()) {
        saida.erro(pdf.mensagem);
        return Resultado::Falhou;
    }

    // A connection can fail in two ways: by an exception, which brings its cause, or by a plain
    // false, whose cause is then taken from the client's last failure.
    bool conectado = false;
    QString causa;
    try {
        conectado = ConectaSmtp();
    } catch (const ErroSmtp &e) {
        causa = e.causa();
    } catch (const ErroSistema &e) {
        causa = e.mensagem();
    }
    if (!conectado) {
        if (causa.isEmpty())
            causa = g.IdSMTP->ultimaFalha();
        falha(saida, comCausa(kErroConexao, causa));
        // Called after a failed connection as well, so every way out from here on disconnects
        // before returning.
        DesconectaSmtp();
        return Resultado::Falhou;
    }
    try {
        g.IdSMTP->envia(montaMensagem(*documento, destinatarios, arquivo));
    } catch (const ErroSmtp &e) {
        falha(saida, comCausa(kErroEnvio, e.causa()));
        DesconectaSmtp();
        return Resultado::Falhou;
    } catch (const ErroSistema &e) {
        falha(saida, comCausa(kErroEnvio, e.mensagem()));
        DesconectaSmtp();
        return Resultado::Falhou;
    }
    // Before the database work, so a failure there cannot leave the mail connection open.
    DesconectaSmtp();

    try {
        registraEnvio(pedido, enderecos);
    } catch (const ErroSistema &e) {
        // The mail is out; only its record on the document is missing.
        saida.erro(QStringLiteral("O e-mail foi enviado, mas o envio não pôde ser registrado no pedido: ") +
                   e.mensagem());
        // Still Enviado: a caller that took this for a failure and tried again would mail the
        // customer twice.
        return Resultado::Enviado;
    }
    saida.informacao(kSucesso);
    return Resultado::Enviado;
}

void SaidaTela::informacao(const QString &texto)
{
    Mensagens::informacao(texto);
}

void SaidaTela::erro(const QString &texto)
{
    Mensagens::erro(texto);
}

bool SaidaTela::confirma(const QString &texto)
{
    return Mensagens::confirmacao(texto);
}

// The caller owns the box although it has a Qt parent; deleting it first takes it off the parent's
// list of children, so it is not deleted twice.
std::unique_ptr<QInputDialog> criaCaixaEndereco(QWidget *dono, const QString &sugestao)
{
    auto caixa = std::make_unique<QInputDialog>(dono);
    caixa->setWindowTitle(kTituloCaixa);
    caixa->setLabelText(kRotuloCaixa);
    caixa->setInputMode(QInputDialog::TextInput);
    caixa->setTextValue(sugestao);
    caixa->setOkButtonText(QStringLiteral("OK"));
    caixa->setCancelButtonText(QStringLiteral("Cancelar"));
    // The dialog's layout fixes its size from its contents, so the room goes
    // to the field: a 60-character address, and the title with the window
    // buttons beside it.
    if (auto *campo = caixa->findChild<QLineEdit *>()) {
        const QFontMetrics letra(campo->font());
        // Sixty "m" overstate a typical address, so three quarters are taken: with an "m" 12
        // pixels wide, 720 becomes 540. Multiplying before dividing keeps the integer result exact
        // to the pixel.
        const int endereco = letra.horizontalAdvance(QString(60, u'm')) * 3 / 4;
        const int titulo =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(kTituloCaixa) + 160;
        // The wider of the two wins, so neither the address nor the title is cut.
        campo->setMinimumWidth(std::max(endereco, titulo));
    }
    caixa->adjustSize();
    return caixa;
}

std::optional<QString> SaidaTela::pedeEndereco(const QString &sugestao)
{
    const auto caixa = criaCaixaEndereco(m_dono, sugestao);
    // Cancelling gives no value, while OK on a blank field gives an empty text. envia gives up on
    // the first and asks again on the second.
    if (caixa->exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa->textValue();
}

// Calls must come in pairs, true then false, as Ocupado makes them; an extra true would leave the
// wait cursor on screen.
void SaidaTela::ocupado(bool sim)
{
    if (sim)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace EmailPedido
