/*
 * Keys typed on a grid gather into a search text that the model matches against the start of a
 * column. The single-shot timer, restarted by each key taken, empties the text.
 */
#include "lists/ProcuraDigitada.h"

#include "lists/ModeloLista.h"

#include <QKeyEvent>
#include <QTimer>

ProcuraDigitada::ProcuraDigitada(QObject *parent)
    : QObject(parent)
    , tmGrid1(new QTimer(this))
{
    tmGrid1->setObjectName(QStringLiteral("tmGrid1"));
    tmGrid1->setSingleShot(true);
    tmGrid1->setInterval(1000);
    connect(tmGrid1, &QTimer::timeout, this, [this] { sProcura.clear(); });
}

bool ProcuraDigitada::tecla(const QKeyEvent *ke)
{
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (ke->key() == Qt::Key_Backspace) {
        sProcura.chop(1);
    } else {
        const QString t = ke->text();
        // Arrows and function keys bring no printable text, so the grid still gets them.
        if (t.isEmpty() || !t.at(0).isPrint())
            return false;
        sProcura += t;
    }
    tmGrid1->start();
    return true;
}

int ProcuraDigitada::localiza(const ModeloLista &modelo, int coluna) const
{
    // Trims only the copy: "SAO " searches "SAO", and a following "P" still gives "SAO P".
    const QString procura = sProcura.trimmed();
    if (procura.isEmpty())
        return -1;
    return modelo.localiza(coluna, procura);
}

void ProcuraDigitada::limpa()
{
    tmGrid1->stop();
    sProcura.clear();
}
