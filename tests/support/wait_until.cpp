#include "support/wait_until.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tarvolin {

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the wait below at the deadline when nothing else happens.
    // A precise timer: a coarse one may fire just before the deadline and leave the wait asleep.
    QTimer alarm;
    alarm.setTimerType(Qt::PreciseTimer);
    alarm.setSingleShot(true);
    alarm.start(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settleEventLoop(int quietMs, int atMostMs)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    // Web requests of the application's own objects (the picture cache's) end first: a manager
    // deleted with one on its way leaves its network thread's part behind.
    const auto replies = [] { return QCoreApplication::instance()->findChildren<QNetworkReply *>(); };
    waitUntil([&] {
        const QList<QNetworkReply *> open = replies();
        return std::all_of(open.begin(), open.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
    }, atMostMs);
    for (QNetworkReply *reply : replies()) {
        if (!reply->isFinished())
            reply->abort();
    }
    const QDeadlineTimer deadline(atMostMs);
    QElapsedTimer quiet;
    quiet.start();
    while (!deadline.hasExpired() && quiet.elapsed() < quietMs) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dispatcher->processEvents(QEventLoop::AllEvents))
            quiet.restart();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace tarvolin
