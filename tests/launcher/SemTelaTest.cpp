#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Without a display the launcher says why in one line and ends, instead of
// aborting inside Qt and leaving a core file.
TEST(PorvenzaSemTela, SaiComUmaLinhaClara)
{
    for (const char *display : {"", ":97"}) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove("QT_QPA_PLATFORM");
        ambiente.remove("WAYLAND_DISPLAY");
        if (*display)
            ambiente.insert("DISPLAY", display);
        else
            ambiente.remove("DISPLAY");
        QProcess porvenza;
        porvenza.setProcessEnvironment(ambiente);
        porvenza.start(QDir(QStringLiteral(QUILLMAR_RUNTIME_DIR)).filePath("Porvenza"), {});
        ASSERT_TRUE(porvenza.waitForFinished(30000));
        EXPECT_EQ(porvenza.exitStatus(), QProcess::NormalExit) << display;
        EXPECT_EQ(porvenza.exitCode(), 1) << display;
        const QString erro = QString::fromLocal8Bit(porvenza.readAllStandardError());
        EXPECT_TRUE(erro.startsWith("Porvenza: nenhuma tela disponível")) << erro.toStdString();
    }
}

} // namespace
