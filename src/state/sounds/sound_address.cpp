/*
 * Accepts or refuses a sound's address by its parts alone, without a network lookup.
 */
#include "state/sounds/sound_address.h"

#include <QHostAddress>

namespace tarvolin {

bool isPlayableSoundAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    const QString scheme = address.scheme();
    if (scheme == QStringLiteral("https"))
        return true;
    const QString host = address.host();
    return scheme == QStringLiteral("http")
           && (host == QStringLiteral("localhost") || QHostAddress(host).isLoopback());
}

} // namespace tarvolin
