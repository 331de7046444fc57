#pragma once

#include "platform/SmtpCliente.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QInputDialog;
class QWidget;

// Mailing a document (order, quotation or complement) as the PDF of its order
// report, through the distributor's mail settings. The flow asks and tells
// through an output object, so the list shows boxes and tests record them.
namespace EmailPedido {

// What the mail of one document says.
struct Documento {
    qint64 pedido = 0;
    QString codPedido;
    QString tipo; // "Pedido", "Cotação" or "Complemento"
    QString email;
    bool emailEnviado = false;
    QString razaoCliente;
    QString razaoRepresentante;
};

// The document's row as the mail needs it; empty when there is no such key.
std::optional<Documento> leDocumento(qint64 pedido);

QString assunto(const QString &tipo);
// The body as lines, in the order the customer reads them.
QStringList linhasCorpo(const Documento &documento, const QString &razaoEmpresa);
// The lines as HTML, each escaped and ending in a line break.
QString corpoHtml(const QStringList &linhas);
// empresa + " - " + tipo + " No. " + codigo + ".pdf", as a safe file name.
QString nomeArquivo(const QString &empresa, const Documento &documento);

// The addresses typed in the box, split at commas (semicolons too) and trimmed;
// `invalido` gets the first one that is not a plain mailbox.
QStringList separaEnderecos(const QString &texto, QString *invalido = nullptr);

// The addresses as the document keeps them: joined by ", ". The column holds
// kMaxEnderecos characters; a longer list is refused before anything is sent.
QString juntaEnderecos(const QStringList &enderecos);
inline constexpr int kMaxEnderecos = 255;

MensagemEmail montaMensagem(const Documento &documento, const QStringList &destinatarios,
                            const QString &anexo);

// Asks and tells for the flow.
class Saida {
public:
    virtual ~Saida() = default;
    virtual void informacao(const QString &texto) = 0;
    virtual void erro(const QString &texto) = 0;
    virtual bool confirma(const QString &texto) = 0;
    // The address box; empty when cancelled.
    virtual std::optional<QString> pedeEndereco(const QString &sugestao) = 0;
    // The mail is going out: a wait cursor on screen.
    virtual void ocupado(bool) {}
};

enum class Resultado { Enviado, Desistiu, NaoLocalizado, Falhou };

// The whole mailing of one document: questions, PDF, connection, send, and the
// row's record of it (date, user, address and flag, only those columns).
Resultado envia(qint64 pedido, Saida &saida);

// Boxes on screen for the list.
class SaidaTela : public Saida {
public:
    explicit SaidaTela(QWidget *dono)
        : m_dono(dono)
    {
    }
    void informacao(const QString &texto) override;
    void erro(const QString &texto) override;
    bool confirma(const QString &texto) override;
    std::optional<QString> pedeEndereco(const QString &sugestao) override;
    void ocupado(bool sim) override;

private:
    QWidget *m_dono;
};

// The address box, not yet shown: wide enough for its title and an address of
// 60 characters.
std::unique_ptr<QInputDialog> criaCaixaEndereco(QWidget *dono, const QString &sugestao);

inline const QString kTituloCaixa = QStringLiteral("Envia e-mail Pedido");
inline const QString kRotuloCaixa = QStringLiteral("e-mail:");
inline const QString kJaEnviado = QStringLiteral("E-mail já enviado. Deseja enviar novamente");
// Followed by ": " and the cause.
inline const QString kErroConexao = QStringLiteral("Erro ao conectar no servidor de e-mail");
inline const QString kErroEnvio = QStringLiteral("Erro ao enviar e-mail");
inline const QString kEnderecosLongos =
    QStringLiteral("Os endereços de e-mail somam mais de 255 caracteres.");

} // namespace EmailPedido
