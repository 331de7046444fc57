#pragma once

#include <QTimer>
#include <QWidget>

// The turning globe the download windows show while a run is under way. It
// turns only while visible; a run repaints it whenever it lets events through.
class AnimacaoTerra : public QWidget {
public:
    explicit AnimacaoTerra(QWidget *pai = nullptr);

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    static constexpr int kQuadros = 12;
    QTimer m_relogio;
    int m_quadro = 0;
};
