// WebLoads: the web requests of a store that keeps things by address. One request per address at
// a time, only http and https addresses, and the addresses that failed remembered for good.
#pragma once

#include <QSet>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

namespace tarvolin {

class WebLoads
{
public:
    // The requests are `owner`'s children and end with it.
    explicit WebLoads(QObject *owner);
    Q_DISABLE_COPY_MOVE(WebLoads)

    // Starts loading `address` unless it is empty, on its way or failed before; an address that
    // is not a web address fails at once. `done` gets the finished reply (deleted after it) once
    // the address is no longer on its way.
    void start(const QString &address, std::function<void(QNetworkReply &)> done);

    void fail(const QString &address) { m_failed.insert(address); }
    bool hasFailed(const QString &address) const { return m_failed.contains(address); }

private:
    QObject *m_owner;
    QNetworkAccessManager *m_network;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

} // namespace tarvolin
