// Beats whenever a network reply moves: its head arrives, data comes in, or it ends. A coroutine
// awaits the next beat with a time limit instead of three signals.
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

namespace tarvolin {

class ReplyPulse : public QObject
{
    Q_OBJECT

public:
    explicit ReplyPulse(QNetworkReply *reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyPulse::beat);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyPulse::beat);
        connect(reply, &QNetworkReply::finished, this, &ReplyPulse::beat);
    }

    // Resumes with true at the next beat, false when `limit` passes first. However many beats
    // and time-outs race, the coroutine resumes once, from the event loop, never inside a signal.
    class Next
    {
    public:
        Next(ReplyPulse *pulse, std::chrono::milliseconds limit)
            : m_pulse(pulse), m_limit(limit), m_timer(std::make_unique<QTimer>())
        {
        }

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            m_waiting = waiting;
            m_beat = QObject::connect(m_pulse, &ReplyPulse::beat, m_pulse, [this] { finish(true); });
            m_timer->setSingleShot(true);
            QObject::connect(m_timer.get(), &QTimer::timeout, m_pulse, [this] { finish(false); });
            m_timer->start(m_limit);
        }
        bool await_resume() const noexcept { return m_beaten; }

    private:
        void finish(bool beaten)
        {
            if (!m_waiting)
                return;
            m_beaten = beaten;
            QObject::disconnect(m_beat);
            m_timer->stop();
            const std::coroutine_handle<> waiting = m_waiting;
            m_waiting = {};
            // The pulse lives in the waiting coroutine's frame, so the call cannot outlive it.
            QMetaObject::invokeMethod(m_pulse, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        }

        ReplyPulse *m_pulse;
        std::chrono::milliseconds m_limit;
        QMetaObject::Connection m_beat;
        std::unique_ptr<QTimer> m_timer;   // movable until it is waited on
        std::coroutine_handle<> m_waiting;
        bool m_beaten = false;
    };

    Next next(std::chrono::milliseconds limit) { return Next(this, limit); }

Q_SIGNALS:
    void beat();
};

} // namespace tarvolin
