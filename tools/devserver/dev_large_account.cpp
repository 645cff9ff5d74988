#include "dev_large_account.h"

#include "large_account.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvolin::dev_large_account {

namespace {

// Made and parsed once: it is the same for every READY of the run.
const QJsonObject &largeReady()
{
    static const QJsonObject ready =
        QJsonDocument::fromJson(QByteArray::fromStdString(large_account::ready())).object();
    return ready;
}

}  // namespace

void addTo(QJsonObject &ready)
{
    for (const char *list : {"guilds", "private_channels", "relationships", "presences", "notifications"}) {
        const QLatin1String key(list);
        QJsonArray items = ready.value(key).toArray();
        for (const QJsonValue &item : largeReady().value(key).toArray())
            items.append(item);
        ready.insert(key, items);
    }
}

} // namespace tarvolin::dev_large_account
