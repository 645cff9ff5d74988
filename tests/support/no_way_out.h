// Sends every request bound off this machine to a proxy nobody answers, so that pictures on
// outside hosts fail at once instead of going out, or staying pending at exit where there is
// no network.
#pragma once

#include "support/fake_backend.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>

namespace tarvolin {

class NoWayOut : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (QHostAddress(query.peerHostName()).isLoopback())
            return {QNetworkProxy::NoProxy};
        const QUrl dead = FakeBackend::unreachableUrl();
        return {QNetworkProxy(QNetworkProxy::HttpProxy, dead.host(), quint16(dead.port()))};
    }
};

// NoWayOut for as long as it lives.
class NoWayOutWhileAlive
{
public:
    NoWayOutWhileAlive() { QNetworkProxyFactory::setApplicationProxyFactory(new NoWayOut); }
    ~NoWayOutWhileAlive() { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); }
    NoWayOutWhileAlive(const NoWayOutWhileAlive &) = delete;
    NoWayOutWhileAlive &operator=(const NoWayOutWhileAlive &) = delete;
};

} // namespace tarvolin
