/*
 * Keeps the list of message popups and gives each newly added one a single-shot timer whose
 * timeout removes it. add and remove take popups off through drop, which ends the timer too, and
 * then emit changed once. hold and release only stop and restart the timer, so a held popup is one
 * in the list without a timer. dispose ends the timers for good but leaves the list readable.
 */
#include "ui/alerts/message_popups.h"

#include <QTimer>

namespace tarvolin {

namespace {

// Stopped at once, deleted later: the timer may be the one whose signal runs now.
void cancel(QTimer *timer)
{
    timer->stop();
    timer->deleteLater();
}

} // namespace

MessagePopups::MessagePopups(std::chrono::milliseconds lifetime, QObject *parent)
    : QObject(parent), m_lifetime(lifetime)
{
}

MessagePopups::~MessagePopups()
{
    dispose();
}

std::optional<std::chrono::milliseconds> MessagePopups::timeLeft(const PopupRef &popup) const
{
    const QTimer *timer = m_timers.value(popup.get());
    if (!timer)
        return std::nullopt;
    return std::chrono::milliseconds(timer->remainingTime());
}

void MessagePopups::add(MessagePopup popup)
{
    if (m_disposed)
        return;
    auto shown = std::make_shared<const MessagePopup>(std::move(popup));
    // A copy, because drop edits m_popups during the loop.
    const QList<PopupRef> before = m_popups;
    for (const PopupRef &old : before) {
        if (old->channelId == shown->channelId)
            drop(old);
    }
    m_popups.prepend(shown);
    // With C, B, A shown, a D from a fourth channel makes four and A goes; a D from B's channel
    // leaves D, C, A.
    while (m_popups.size() > kMost)
        drop(m_popups.last());
    wait(shown);
    Q_EMIT changed();
}

void MessagePopups::remove(const PopupRef &popup)
{
    // A timer and the user may both remove one popup; the second finds nothing.
    if (m_disposed || !m_popups.contains(popup))
        return;
    drop(popup);
    Q_EMIT changed();
}

void MessagePopups::hold(const PopupRef &popup)
{
    if (QTimer *timer = m_timers.take(popup.get()))
        cancel(timer);
}

void MessagePopups::release(const PopupRef &popup)
{
    // A second timer would replace the first in m_timers, and the first could no longer be
    // cancelled.
    if (m_disposed || !m_popups.contains(popup) || m_timers.contains(popup.get()))
        return;
    wait(popup);
}

void MessagePopups::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    for (QTimer *timer : std::as_const(m_timers))
        cancel(timer);
    m_timers.clear();
}

void MessagePopups::wait(const PopupRef &popup)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Weak, so that a timer does not keep a removed popup alive.
    std::weak_ptr<const MessagePopup> weak = popup;
    connect(timer, &QTimer::timeout, this, [this, weak] {
        if (const PopupRef shown = weak.lock())
            remove(shown);
    });
    m_timers.insert(popup.get(), timer);
    timer->start(m_lifetime);
}

void MessagePopups::drop(const PopupRef &popup)
{
    if (QTimer *timer = m_timers.take(popup.get()))
        cancel(timer);
    m_popups.removeOne(popup);
}

} // namespace tarvolin
