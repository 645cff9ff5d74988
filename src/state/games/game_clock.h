// The time the game features go by: the catalog's cache ages and 429 pause, the watch's heartbeat
// and resolutions, the rules' throttle. Tests feed it by hand.
#pragma once

#include <QDateTime>

#include <QCoroTask>

namespace tarvolin {

class GameClock
{
public:
    virtual ~GameClock() = default;
    virtual QDateTime now() const = 0;
    // Resumes once now() has reached `until` (at once when it has).
    virtual QCoro::Task<> waitUntil(QDateTime until) = 0;
};

// The system's clock, waiting on precise timers.
class SystemGameClock : public GameClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    QCoro::Task<> waitUntil(QDateTime until) override;

    static SystemGameClock &instance();
};

} // namespace tarvolin
