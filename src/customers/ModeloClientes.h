#pragma once

#include "lists/ModeloLista.h"

// The customer list's grid: the columns shown, and the carrier text worked out
// once per row at load.
class ModeloClientes : public ModeloLista {
    Q_OBJECT
public:
    enum Coluna { CodCliente, Razao, UltimaCompra, VUltimaCompra, Fone1, Uf, Cidade, Regiao, NColunas };

    explicit ModeloClientes(QObject *parent = nullptr);
    static QList<ColunaLista> tabela();

    // Every field of a row by its upper-case name (the calculated ones too).
    QVariantMap linha(int i) const;
    // The shown row whose CLIENTE is this; -1 when none.
    int linhaDoCliente(int cliente) const;

protected:
    QStringList camposCalculados() const override;
    void preparaCampos(const CamposLista &campos) override;
    void calcula(QVariant *linha) const override;

private:
    int m_codTra = -1, m_razaoTra = -1, m_traGrid = -1, m_regiao = -1;
};
