/*
 * Spaces out event processing through one timer that both functions share.
 */
#include "common/ProcessaEventos.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
constexpr qint64 kIntervaloMs = 50;

QElapsedTimer &relogio()
{
    static QElapsedTimer timer;
    return timer;
}
} // namespace

void processaEventosAgora()
{
    // Started before the events run, so a handler that calls processaEventos within 50 ms returns
    // at once.
    relogio().start();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void processaEventos()
{
    if (relogio().isValid() && relogio().elapsed() < kIntervaloMs)
        return;
    processaEventosAgora();
}
