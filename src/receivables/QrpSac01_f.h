#pragma once

#include "platform/report/FonteLinhas.h"
#include "platform/report/MolduraRelatorio.h"
#include "platform/report/Saidas.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPrintPreviewDialog;
class QWidget;

// The guarantee report: the customer's guarantee cases (SAC) with their items,
// read straight from the distributor's server, one group per case.
class TQrpSac01 {
public:
    // The frame's texts from the globals.
    TQrpSac01();
    explicit TQrpSac01(Relatorios::Moldura moldura);

    // The statement; it binds :CODCLI.
    static QStringList sql();

    // Reads the customer's cases from the server (dbServer, opened when
    // closed); returns the number of items. Failures throw ErroSistema.
    int abre(int codigoCliente);

    const Relatorios::Relatorio &relatorio() const { return m_relatorio; }
    Relatorios::FonteLinhas &fonte() { return m_itens; }

    // Field names of the rows.
    static inline const QString kNumSac = QStringLiteral("SC_NUMSAC");
    static inline const QString kData = QStringLiteral("SC_DATA");
    static inline const QString kFinData = QStringLiteral("SC_FINDATA");
    static inline const QString kStatusSac = QStringLiteral("SC_STATUS");
    static inline const QString kProduto = QStringLiteral("PRODUTOGRID");
    static inline const QString kPedido = QStringLiteral("PEDIDOGRID");
    static inline const QString kQtde = QStringLiteral("IS_QTDE");
    static inline const QString kOcorrencia = QStringLiteral("IS_OCORRENCIA");
    static inline const QString kSolucao = QStringLiteral("IS_SOLUCAO");
    static inline const QString kStatus = QStringLiteral("IS_STATUS");

private:
    Relatorios::Relatorio m_relatorio;
    Relatorios::FonteTabela m_itens;
};

inline const QString kNenhumSac = QStringLiteral("Nenhum SAC localizado");

// What the preview came to; the caller shows the message.
struct ResultadoGarantia {
    enum class Situacao { Feito, NenhumSac, Falhou };
    Situacao situacao = Situacao::Feito;
    QString mensagem; // "Nenhum SAC localizado" or the failure's text
    bool ok() const { return situacao == Situacao::Feito; }
};

// Previews the logged-in customer's (xCodigoCliente) guarantee cases.
// `exibe` shows the dialog (default: modally); tests look at it instead.
ResultadoGarantia visualizaGarantia(QWidget *pai = nullptr, Relatorios::OpcoesVisualizacao opcoes = {},
                                    const std::function<void(QPrintPreviewDialog &)> &exibe = {});
