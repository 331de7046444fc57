#pragma once

#include "lists/ModeloLista.h"

#include <QVariantMap>

// The order list's grid: the documents with their customer, carrier and the
// users who touched them; the customer text (a new customer's typed name) and
// the e-mail flag worked out once per row at load.
class ModeloPedidos : public ModeloLista {
    Q_OBJECT
public:
    enum Coluna {
        Pedido,
        PedidoSrv,
        CodPedido,
        ClienteGrid2,
        Status,
        Emissao,
        VProdutos,
        Faturado,
        RepresentanteGrid,
        TransportadoraGrid,
        DescontoAvista,
        Enviado,
        Cancelado,
        UsuarioCancelamento,
        MotivoCancel,
        EmailEnviadoGrid,
        Email,
        DataEmail,
        Cadastro,
        UsuarioInclusao,
        Alteracao,
        UsuarioAlteracao,
        NColunas
    };

    explicit ModeloPedidos(QObject *parent = nullptr);
    static QList<ColunaLista> tabela();

    // Every field of a row by its upper-case name (the calculated ones too).
    QVariantMap linha(int i) const;
    // The shown row whose PEDIDO is this; -1 when none.
    int linhaDaChave(qint64 pedido) const;

    QVariant data(const QModelIndex &index, int role) const override;

protected:
    QStringList camposCalculados() const override;
    void preparaCampos(const CamposLista &campos) override;
    void calcula(QVariant *linha) const override;

private:
    int m_cn = -1, m_cnRazao = -1, m_clienteGrid = -1, m_clienteGrid2 = -1;
    int m_emailEnviado = -1, m_emailEnviadoGrid = -1;
};
