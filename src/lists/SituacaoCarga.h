#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ModeloLista;
class QLabel;

// What a list's rows are called on its status line: "pedido" / "pedidos";
// a feminine noun makes "transportadoras lidas".
struct NomeLinhas {
    QString singular;
    QString plural;
    bool feminino = false;
    QString conta(int n) const { return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? singular : plural); }
    QString lidas(int n) const
    {
        QString t = conta(n) + (feminino ? QStringLiteral(" lida") : QStringLiteral(" lido"));
        if (n != 1)
            t += QLatin1Char('s');
        return t;
    }
};

// The status line of a list: keeps a label in step with the loads of its
// model, so every list tells the same things the same way.
//
//   while loading   "Carregando... 1200 pedidos lidos", plus
//                   " (a ordenação por Emissão será feita ao fim da carga)"
//                   when a title click waits for the end
//   at the end      "Busca concluída: 20000 pedidos"
//                   "Nenhum registro encontrado" when the search found nothing
//   stopped early   "Busca interrompida: 4000 pedidos lidos"
//   list closed     nothing
//
// "1 pedido lido" and "transportadoras lidas": the words agree with the noun.
//
// Everything comes from the model's own signals: the screen only creates it.
// It lives as long as the label (its parent).
class SituacaoCarga : public QObject {
    Q_OBJECT
public:
    SituacaoCarga(ModeloLista *modelo, QLabel *rotulo, NomeLinhas nomes);

    QString texto() const;

private:
    enum class Estado { SemBusca, Carregando, Concluida, Interrompida };
    void mostra();

    QPointer<ModeloLista> m_modelo;
    QLabel *m_rotulo;
    NomeLinhas m_nomes;
    Estado m_estado = Estado::SemBusca;
};
