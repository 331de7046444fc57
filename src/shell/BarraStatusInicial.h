#pragma once

#include <QWidget>

// The start screen's status bar: its first panel shows who is logged in.
class BarraStatusInicial : public QWidget {
    Q_OBJECT
public:
    explicit BarraStatusInicial(QWidget *pai = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};
