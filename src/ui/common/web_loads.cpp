/*
 * Two sets gate every request: an address on its way or marked as failed is turned down before
 * anything is sent. A finished load only leaves the first set; whether it counts as failed is for
 * the caller to say through fail().
 */
#include "ui/common/web_loads.h"

#include "api/web_address.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace tarvolin {

WebLoads::WebLoads(QObject *owner) : m_owner(owner), m_network(new QNetworkAccessManager(owner))
{
}

void WebLoads::start(const QString &address, std::function<void(QNetworkReply &)> done)
{
    if (address.isEmpty() || m_loading.contains(address) || m_failed.contains(address))
        return;
    const QUrl url(address);
    // An address from a server must not open local files or other schemes.
    if (!isWebAddress(url)) {
        m_failed.insert(address);
        return;
    }
    m_loading.insert(address);
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    // The connection ends with m_owner but `this` is held bare, so this object must not go before
    // its owner.
    QObject::connect(reply, &QNetworkReply::finished, m_owner, [this, reply, address, done = std::move(done)] {
        reply->deleteLater();
        // Taken out before `done` runs, so that the callback may start the same address again.
        m_loading.remove(address);
        done(*reply);
    });
}

} // namespace tarvolin
