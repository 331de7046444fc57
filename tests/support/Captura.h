#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// QUILLMAR_CAPTURAS=<folder> also saves a picture of the window there, as
// shown on the screen (run under a display to see it as a user would).
inline void captura(QWidget &janela, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("QUILLMAR_CAPTURAS");
    if (pasta.isEmpty())
        return;
    janela.show();
    QTest::qWait(500);
    janela.grab().save(pasta + "/" + nome + ".png");
}
