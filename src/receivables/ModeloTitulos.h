#pragma once

#include "lists/ModeloLista.h"

#include <QDateTime>

// The overdue titles of DOCUMENTOS with their days overdue, worked out at load
// against the reference date.
class ModeloTitulos : public ModeloLista {
    Q_OBJECT
public:
    enum Coluna { Documento, Emissao, Vencimento, Atraso, Valor, NColunas };

    explicit ModeloTitulos(QObject *parent = nullptr);
    static QList<ColunaLista> tabela();

    // The statement: every title, or those of one customer (CLIENTE), in the
    // order of linhaOrdem (the last line).
    static ConsultaLista consulta(std::optional<int> cliente, const QString &linhaOrdem);
    static QString ordemPadrao() { return QStringLiteral("ORDER BY VENCIMENTO"); }

    void defineReferencia(const QDateTime &referencia) { m_referencia = referencia; }
    QDateTime referencia() const { return m_referencia; }

    // Sum of the listed amounts, each in whole cents.
    qint64 totalCentavos() const;

protected:
    QStringList camposCalculados() const override;
    void preparaCampos(const CamposLista &campos) override;
    void calcula(QVariant *linha) const override;

private:
    QDateTime m_referencia;
    int m_vencimento = -1, m_valor = -1, m_atraso = -1, m_valorGrid = -1;
};

// "Total: R$ 1.100,55 (3 títulos)".
QString textoTotalTitulos(qint64 centavos, int quantidade);
