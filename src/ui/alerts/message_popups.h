// The in-app popups of new messages while the window is in front: at most three, newest first,
// one per channel, each gone after 6 seconds unless the pointer rests on it.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tarvolin {

// One popup; compared by identity, never by value.
struct MessagePopup
{
    QString channelId;
    QString author;
    QString text;
    std::optional<QString> place;
    std::optional<QString> avatar;
    std::function<void()> onTap;
};

using PopupRef = std::shared_ptr<const MessagePopup>;

class MessagePopups : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMost = 3;
    static constexpr std::chrono::milliseconds kLifetime{6000};

    explicit MessagePopups(std::chrono::milliseconds lifetime = kLifetime,
                           QObject *parent = nullptr);
    ~MessagePopups() override;

    // Newest first.
    const QList<PopupRef> &popups() const { return m_popups; }
    // The time left before the popup goes; none while it is held or once it is gone.
    std::optional<std::chrono::milliseconds> timeLeft(const PopupRef &popup) const;

    // Replaces the channel's popup, pushes out the oldest past three and notifies.
    void add(MessagePopup popup);
    void remove(const PopupRef &popup);
    // The pointer rests on the popup: it stays.
    void hold(const PopupRef &popup);
    // The pointer left: a full lifetime starts, unless the popup has gone meanwhile.
    void release(const PopupRef &popup);
    // Cancels every timer; nothing is removed or told afterwards.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void wait(const PopupRef &popup);
    void drop(const PopupRef &popup);

    const std::chrono::milliseconds m_lifetime;
    QList<PopupRef> m_popups;
    QHash<const MessagePopup *, QTimer *> m_timers;
    bool m_disposed = false;
};

} // namespace tarvolin
