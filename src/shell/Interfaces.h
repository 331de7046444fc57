#pragma once

#include "shell/Formularios.h"

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QVariantMap>

#include <optional>

// How one screen acts on another. The receiving screen implements one of
// these classes next to QWidget; a caller asks for it with tela<T>() and gets
// nullptr while that screen is not open, so a renamed control or slot can no
// longer break a caller silently. Each interface names the screen that
// implements it (kTela: the form's object name in the registry).

// The open order (new or changed) the product list, the pickers and the
// receivables list hand things to.
class EntradaPedido {
public:
    static constexpr const char *kTela = "IncAltPedVendas";
    virtual ~EntradaPedido() = default;

    // The billing code typed in the order header; empty when none.
    virtual QString codigoFaturamento() const = 0;
    virtual void focaCodigoFaturamento() = 0;
    // Looks the product up and adds it with this quantity, as if typed in the
    // item line (the form's own messages and checks apply).
    virtual void adicionaProduto(const QString &codProduto, double quantidade) = 0;
    // Sets the customer (code as shown) and runs the customer field's exit.
    virtual void defineCliente(const QString &codCliente) = 0;
    // Sets the carrier (code as shown) and runs the carrier field's exit.
    virtual void defineTransportadora(const QString &codTransportadora) = 0;
    // The key (PEDIDOS.PEDIDO) of the document on screen; 0 when none.
    virtual qint64 documento() const = 0;

    // The fields a picker drops down from.
    enum class CampoSeletor { Cliente, Transportadora };
    // The top-left corner of that field on the screen, where its picker opens;
    // nothing when the entry has no such field on screen.
    virtual std::optional<QPoint> cantoDoCampo(CampoSeletor) const { return std::nullopt; }
};

// The order list: what it hands to the order entry it opens, and what the
// entry asks of it while both are open.
class ListaPedidos {
public:
    static constexpr const char *kTela = "ConPedVendas";
    virtual ~ListaPedidos() = default;

    struct Abertura {
        QString incAlt;  // "Inc" or "Alt"
        QString tabela;  // "PEDIDOS"
        QString campo;   // "COD_PEDIDO"
        QString campoId; // "PEDIDO"
        qint64 codigoId = 0;
    };
    // Mode and key for the entry window about to open.
    virtual Abertura abertura() const = 0;
    virtual void defineModo(const QString &incAlt) = 0;

    // Entry windows open from this list, new and changed.
    virtual int janelasInc() const = 0;
    virtual void defineJanelasInc(int n) = 0;
    virtual int janelasAlt() const = 0;
    virtual void defineJanelasAlt(int n) = 0;

    // Searches again and stands on the document with this key.
    virtual void atualizaNaChave(qint64 pedido) = 0;
    // The list's row for this key, read with the list's own statement; empty
    // when no such document.
    virtual std::optional<QVariantMap> linhaPorChave(qint64 pedido) const = 0;
};

// The product list, as the main window and the brands board drive it.
class ListaProdutos {
public:
    static constexpr const char *kTela = "ConProdutos";
    virtual ~ListaProdutos() = default;

    enum class FiltroRapido { Promocao, Lancamento };
    // Ticks the filter box and searches.
    virtual void pesquisaFiltroRapido(FiltroRapido filtro) = 0;
    // Searches the products of the supplier whose name starts with this text.
    virtual void pesquisaFornecedor(const QString &razaoFornecedor) = 0;
    // Puts the code into the code filter and searches.
    virtual void pesquisaCodigo(const QString &codigo) = 0;
};

// The download and price refresh windows.
class JanelaSincronizacao {
public:
    virtual ~JanelaSincronizacao() = default;
    // Runs the synchronisation to its end (the window stays responsive) and
    // says whether it committed.
    virtual bool executaAteFim() = 0;
};

// Where a long task of the main window reports: a status text and a bar.
class SaidaProgresso {
public:
    virtual ~SaidaProgresso() = default;
    virtual void mostraStatus(const QString &texto) = 0;
    virtual void mostraProgresso(int atual, int total) = 0;
    // Hides the text and the bar again.
    virtual void terminaProgresso() = 0;
};

// Services of the customer screens, offered to the order form and the main
// window while the customer library is linked in.
class TelasCliente {
public:
    virtual ~TelasCliente() = default;
    // Opens the customer list on this customer and its detail view.
    virtual void abreCliente(QWidget *dono, const QString &codCliente) = 0;
    // Opens "Títulos em atraso" for this customer only.
    virtual void abreTitulosCliente(QWidget *dono, const QString &codCliente) = 0;
    // Shows or hides the customer picker beside the order form.
    virtual void alternaSeletorCliente(QWidget *formPedido) = 0;
};

// The open screen that implements T, or nullptr while it is not open.
template <class T>
T *tela()
{
    return dynamic_cast<T *>(formularioAberto(QString::fromLatin1(T::kTela)));
}

// The open form of that name, if it implements T.
template <class T>
T *tela(const QString &nome)
{
    return dynamic_cast<T *>(formularioAberto(nome));
}

// A service registered by the library that offers it; nullptr when that
// library is not linked in.
template <class T>
T *&servico()
{
    static T *instancia = nullptr;
    return instancia;
}
