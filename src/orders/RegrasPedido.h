#pragma once

#include <QString>
#include <QtGlobal>

// What an order's status allows on the order form, and when its save command
// is offered. Plain rules, so the table of statuses is tested without a form.
namespace RegrasPedido {

inline const QString kDigitado = QStringLiteral("Digitado");
inline const QString kAprovado = QStringLiteral("Aprovado");
inline const QString kEnviado = QStringLiteral("Enviado");
inline const QString kFaturado = QStringLiteral("Faturado");
inline const QString kCancelado = QStringLiteral("Cancelado");
inline const QString kLiberado = QStringLiteral("Liberado");

struct Permissoes {
    bool salvar = false;          // the save command may be enabled
    bool incluirItem = false;     // items can be added
    bool excluirItem = false;     // items can be deleted
    bool dialogoGrava = false;    // the item price dialog writes back
    bool fechamentoGrava = false; // closing a changed order saves it again
    bool ativar = false;          // "Ativar" (Ctrl+A) is offered
    bool atualizaPrecos = false;  // "Atualizar Preços" acts
    // The header, observation and payment fields take typing, and "Atualizar
    // Preços" is offered: an order that is never written back takes none.
    bool cabecalhoEditavel = false;
    // Adding or deleting an item only tells why it cannot be done.
    bool avisaEnviado = false;
};

// A new order is "Digitado".
Permissoes permissoes(const QString &status);

// The save-enable rule (CtrlSSalvar): every condition must hold.
struct CondicoesSalvar {
    QString status;
    qint64 pedido = 0; // the order has a row of its own
    int itens = 0;
    QString codigo;
    QString cliente;
    QString emissao; // as shown, with its mask
    QString codFaturamento;
    QString frete;
};
bool salvarHabilitado(const CondicoesSalvar &c);

// The document type an order's report carries.
QString tipoDocumento(bool complemento, bool cotacao);

} // namespace RegrasPedido
