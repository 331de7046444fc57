/*
 * Answers questions about the computer: its name, the form of that name that fits the databases,
 * its primary screen and whether a display can be reached. The functions keep no state between
 * them; telaPrincipal() needs a running QGuiApplication, while telaDisponivel() reads just the
 * environment and the file system.
 */
#include "platform/Maquina.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

namespace Maquina {

QString nomeComputador()
{
    return QSysInfo::machineHostName().toUpper();
}

QString nomeComputadorGravado(const QString &nome)
{
    constexpr int kLargura = 20;
    constexpr int kResumo = 6;
    if (nome.size() <= kLargura)
        return nome;
    const QByteArray resumo =
        QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper();
    // 20 - 6 - 1 leaves 13 characters of the name; with the dash and 6 hash digits the result is
    // exactly 20 long.
    return nome.left(kLargura - kResumo - 1) + QLatin1Char('-') + QString::fromLatin1(resumo.left(kResumo));
}

InfoTela telaPrincipal()
{
    InfoTela info;
    // Without a screen the defaults stay: 32 bits and a size of 0 by 0.
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        info.profundidadeCor = tela->depth();
        info.largura = tela->geometry().width();
        info.altura = tela->geometry().height();
    }
    return info;
}

} // namespace Maquina

bool Maquina::telaDisponivel(QString *motivo)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(motivo);
    return true;
#else
    // An explicit platform (offscreen, vnc, ...) is the caller's choice.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("nenhuma tela disponível (DISPLAY não definido)");
        return false;
    }
    // A local X display listens on its socket; a remote one is taken on trust.
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    // ":0.0" captures "0" and looks for the socket X0; "servidor:0" does not match and is accepted
    // unchecked.
    const auto m = local.match(display);
    if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + m.captured(2))) {
        if (motivo)
            *motivo = QStringLiteral("nenhuma tela disponível em DISPLAY=") + display;
        return false;
    }
    return true;
#endif
}
