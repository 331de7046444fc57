#include "platform/Maquina.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace Maquina {

QString nomeComputador()
{
    return QSysInfo::machineHostName().toUpper();
}

InfoTela telaPrincipal()
{
    InfoTela info;
    if (const QScreen *tela = QGuiApplication::primaryScreen()) {
        info.profundidadeCor = tela->depth();
        info.largura = tela->geometry().width();
        info.altura = tela->geometry().height();
    }
    return info;
}

} // namespace Maquina
