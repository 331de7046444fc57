#pragma once

#include "common/RegrasDistribuidor.h"

#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

// The board of the distributor's main brands: a click on a logo opens the
// product list filtered by that brand.
class TConPrincipaisMarcas : public QWidget {
    Q_OBJECT
public:
    explicit TConPrincipaisMarcas(QWidget *dono = nullptr);

    // The brands of a distributor's board, in tile order; an empty name is an
    // empty place. Empty list: no board for that distributor code.
    static QStringList marcas(RegrasDistribuidor::Quadro quadro);
    // The board of a distributor code ("torvel", ...).
    static QStringList marcas(const QString &siglaEmpresa)
    {
        return marcas(RegrasDistribuidor::de(QString(), siglaEmpresa).quadroMarcas);
    }

    // The board's full size, and where its window goes on a screen with this
    // free area, its title bar this tall: the usual place when it fits, else
    // moved and cut to fit, the tiles then scrolling.
    static constexpr QSize kTamanhoQuadro{787, 760};
    static QRect geometria(const QRect &disponivel, int alturaTitulo);

public slots:
    // What a click on the tile of that brand does.
    void Image2Click(const QString &marca);

protected:
    void showEvent(QShowEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;

private:
    void montaQuadro(const QStringList &marcas);
    QWidget *m_quadro = nullptr;
    QScrollArea *m_rolagem = nullptr;
};

// One logo tile: our own artwork with the brand's name drawn in it.
class TileMarca : public QLabel {
    Q_OBJECT
public:
    TileMarca(const QString &marca, int indice, QWidget *pai);
    QString marca() const { return m_marca; }
    static QPixmap arte(const QString &marca, int indice);

signals:
    void clicado(const QString &marca);

protected:
    void mouseReleaseEvent(QMouseEvent *ev) override;

private:
    QString m_marca;
};
