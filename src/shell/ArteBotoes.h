#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Artwork of the main window, drawn by our code. Both need a QGuiApplication.

// The picture of one of the nine buttons of the main window, named like the
// button ("sbIncluiPedido", ...), with its caption and function key drawn in.
// A null pixmap for an unknown name or an empty size.
QPixmap arteBotao(const QString &nome, const QSize &tamanho);

// The background picture of the main window (778x524 there): the words and
// ornaments stay in a top band (90 px at that height) and a bottom band (40 px),
// leaving the middle plain for the 3x3 buttons. Fully opaque, for JPEG.
QImage arteLogoTelaInicial(const QSize &tamanho);
