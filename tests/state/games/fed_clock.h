// A clock the test moves by hand; waits on it end when the test moves it past their time.
#pragma once

#include "state/games/game_clock.h"
#include "state/latch.h"

#include <QDate>
#include <QTimeZone>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolin {

class FedClock : public GameClock
{
public:
    explicit FedClock(QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc()))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }

    QCoro::Task<> waitUntil(QDateTime until) override
    {
        while (m_now < until) {
            auto moved = std::make_shared<Latch>();
            m_waiting.push_back(moved);
            co_await moved->wait();
        }
    }

    void advance(std::chrono::milliseconds by)
    {
        m_now = m_now.addMSecs(by.count());
        for (const std::shared_ptr<Latch> &moved : std::exchange(m_waiting, {}))
            moved->open();
    }

    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    QDateTime m_now;
    std::vector<std::shared_ptr<Latch>> m_waiting;
};

} // namespace tarvolin
