#pragma once

#include <QFont>
#include <QImage>
#include <QStringList>

namespace Relatorios {

// Measures text in millimetres on one fixed reference device, so the counting
// pass, the page model, the PDF and the printer break lines and pages alike.
class Medidor {
public:
    Medidor();

    double alturaLinha(const QFont &fonte) const;
    // The text broken into lines that fit the width (explicit line breaks kept).
    QStringList quebra(const QString &texto, const QFont &fonte, double larguraMm) const;

private:
    QImage m_referencia;
};

} // namespace Relatorios
