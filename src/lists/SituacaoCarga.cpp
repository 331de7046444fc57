/*
 * Follows a model's signals through a small state machine and rewrites the label at each change.
 * The state picks the sentence, while the row count and the waiting sort are read from the model
 * when the text is built.
 */
#include "lists/SituacaoCarga.h"

#include "lists/ModeloLista.h"

#include <QLabel>

#include <utility>

SituacaoCarga::SituacaoCarga(ModeloLista *modelo, QLabel *rotulo, NomeLinhas nomes)
    : QObject(rotulo)
    , m_modelo(modelo)
    , m_rotulo(rotulo)
    , m_nomes(std::move(nomes))
{
    // A load starts with a reset of the model while its source is open;
    // limpa() (and a statement that failed at its first rows) resets it with none.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] {
        m_estado = m_modelo->carregando() ? Estado::Carregando : Estado::SemBusca;
        mostra();
    });
    connect(modelo, &ModeloLista::linhasCarregadas, this, &SituacaoCarga::mostra);
    connect(modelo, &ModeloLista::ordemAdiada, this, &SituacaoCarga::mostra);
    connect(modelo, &ModeloLista::cargaTerminada, this, [this] {
        m_estado = Estado::Concluida;
        mostra();
    });
    connect(modelo, &ModeloLista::cargaInterrompida, this, [this] {
        m_estado = Estado::Interrompida;
        mostra();
    });
    // A load already running sent its reset before these connections existed, so its state is
    // taken here.
    if (modelo->carregando())
        m_estado = Estado::Carregando;
    mostra();
}

QString SituacaoCarga::texto() const
{
    // The label may outlive the model; the QPointer is then null and the line goes blank.
    if (!m_modelo)
        return {};
    const int n = m_modelo->rowCount();
    switch (m_estado) {
    case Estado::SemBusca:
        return {};
    case Estado::Carregando: {
        QString t = QStringLiteral("Carregando... ") + m_nomes.lidas(n);
        const int coluna = m_modelo->colunaOrdemPendente();
        // Column 0 is a valid waiting sort; only -1 means none.
        if (coluna >= 0)
            t += QStringLiteral(" (a ordenação por %1 será feita ao fim da carga)")
                     .arg(QString::fromUtf8(m_modelo->coluna(coluna).titulo));
        return t;
    }
    case Estado::Concluida:
        // With 0 rows the "none found" text appears; 1 row uses the singular noun.
        return n == 0 ? QStringLiteral("Nenhum registro encontrado")
                      : QStringLiteral("Busca concluída: %1").arg(m_nomes.conta(n));
    case Estado::Interrompida:
        return QStringLiteral("Busca interrompida: ") + m_nomes.lidas(n);
    }
    return {};
}

void SituacaoCarga::mostra()
{
    m_rotulo->setText(texto());
}
