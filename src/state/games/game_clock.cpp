#include "state/games/game_clock.h"

#include <QTimer>

#include <QCoroTimer>

#include <chrono>

namespace tarvolin {

QCoro::Task<> SystemGameClock::waitUntil(QDateTime until)
{
    const qint64 wait = now().msecsTo(until);
    if (wait <= 0)
        co_return;
    // A coarse timer may fire a little early, and a pause must not end before its time.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(wait));
    co_await timer;
}

SystemGameClock &SystemGameClock::instance()
{
    static SystemGameClock clock;
    return clock;
}

} // namespace tarvolin
