// The idempotent writer of team and partner writes: a POST carries an "Idempotency-Key" that a
// repeat of the same path and body reuses while the first attempt's outcome is unknown, so that
// the server does a write once however often the client has to ask.
#pragma once

#include "api/api.h"
#include "api/ordered_json.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace tarvolin {

class MatchWriter
{
public:
    // An unknown outcome is not repeated under its key past this time: a later identical write
    // is a new one.
    static constexpr std::chrono::seconds kKeyKept{60};

    // `now` gives the current time; tests move it. `refused` runs (and is awaited) before a 409
    // or 404 refusal passes on: the store syncs its teams.
    MatchWriter(Api &api, std::function<QDateTime()> now,
                std::function<QCoro::Task<>()> refused);

    // POSTs `body` to `path`; the reply, which must be a JSON object. Throws what the server or
    // the network did.
    [[nodiscard]] QCoro::Task<JsonValue> write(QString path, OrderedJsonObject body,
                                               Api::Query query = {});
    // A new key: the time in microseconds, "-", a secure random integer below 2^30.
    QString freshKey() const;
    // The keys of the writes whose outcome is not known yet, by the write's identity.
    qsizetype pending() const { return m_keys.size(); }

private:
    struct Key
    {
        QString text;
        QDateTime made;
    };
    QString keyFor(const QString &identity);
    // A write to `path` went through: earlier unknown outcomes there are settled by it.
    void settled(const QString &path);

    Api &m_api;
    std::function<QDateTime()> m_now;
    std::function<QCoro::Task<>()> m_refused;
    QHash<QString, Key> m_keys;   // identity ("path:body") → key
};

} // namespace tarvolin
