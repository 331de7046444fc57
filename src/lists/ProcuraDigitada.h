#pragma once

#include <QObject>
#include <QString>

class ModeloLista;
class QKeyEvent;
class QTimer;

// The type-ahead of a grid: the keys typed build sProcura, and one second
// without a key (tmGrid1) clears it, so the next key starts a new text.
class ProcuraDigitada : public QObject {
    Q_OBJECT
public:
    explicit ProcuraDigitada(QObject *parent = nullptr);

    // Takes a key typed on the grid: Backspace removes the last character, a
    // printable one is appended, and the timer restarts. False for keys it
    // leaves to the grid (arrows, Ctrl or Alt combinations, ...).
    bool tecla(const QKeyEvent *ke);
    // The first row whose column starts with the typed text (trimmed, any
    // case); -1 when nothing is typed or no row matches.
    int localiza(const ModeloLista &modelo, int coluna) const;
    void limpa();

    QString sProcura;
    QTimer *tmGrid1;
};
