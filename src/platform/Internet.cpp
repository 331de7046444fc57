/*
 * Asks QNetworkInformation for the reachability, loading a backend on first use; only Disconnected
 * gives false, so an unknown state counts as connected.
 */
#include "platform/Internet.h"

#include <QNetworkInformation>

namespace Internet {
bool conectado()
{
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const auto *info = QNetworkInformation::instance();
    if (!info)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
} // namespace Internet
