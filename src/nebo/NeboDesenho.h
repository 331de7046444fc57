#pragma once

#include <QImage>
#include <QStringView>

// The drawings behind ImageIcon and ImageBmp. A null image for an unknown name.
namespace NeboDesenho {

QImage icone(QStringView nome);
QImage bitmap(QStringView nome);

} // namespace NeboDesenho
