// What the parts of the voice engine share: the stores, the one media room of every call, the
// clock, the issue the screens show, the one operation at a time and the engine's tasks.
#pragma once

#include "voice/media_room.h"
#include "voice/voice_issue.h"

#include "api/task_scope.h"

#include <QElapsedTimer>
#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class Preferences;
class Sounds;

struct VoiceTiming
{
    // Milliseconds of a monotonic clock; none: the time since the engine was made.
    std::function<qint64()> clock;
    std::chrono::milliseconds awayTick{1000};
    // Waits that long; none: a timer. The microphone health check waits through it.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> wait;
};

class VoiceContext : public QObject
{
    Q_OBJECT

public:
    VoiceContext(Preferences &preferences, Sounds &sounds, std::shared_ptr<MediaRoomFactory> media,
                 VoiceTiming timing, QObject *parent = nullptr);

    Preferences &preferences() const { return m_preferences; }
    Sounds &sounds() const { return m_sounds; }
    const std::shared_ptr<MediaRoomFactory> &media() const { return m_media; }

    // The room, none until voice is first used.
    MediaRoom *room() const { return m_room.get(); }
    // Makes the room when there is none yet; Cancelled once disposed meanwhile.
    QCoro::Task<MediaRoom *> ensureRoom();
    std::optional<RoomParticipant> me() const;
    QList<TrackPublication> localPublications() const;

    bool isDisposed() const { return m_disposed; }
    // From now on the parts' coroutines end at their next check and nothing is told.
    void dispose() { m_disposed = true; }

    const std::optional<VoiceIssue> &issue() const { return m_issue; }
    void setIssue(std::optional<VoiceIssue> issue) { m_issue = issue; }

    // One microphone, camera, screen or device operation at a time.
    bool busy() const { return m_busy; }
    // Marks an operation running and clears the issue; tells nothing yet.
    void markBusy();
    void beginBusy();
    void endBusy();

    // Asks the engine to tell the screens what changed.
    void notify();
    TaskScope &tasks() { return m_tasks; }

    // Milliseconds of the engine's clock.
    qint64 now() const;
    QCoro::Task<> wait(std::chrono::milliseconds delay) const;
    std::chrono::milliseconds awayTick() const { return m_timing.awayTick; }

Q_SIGNALS:
    // The room was made; its signals are to be wired.
    void roomMade();
    // Something the screens show may have changed.
    void changed();

private:
    Preferences &m_preferences;
    Sounds &m_sounds;
    std::shared_ptr<MediaRoomFactory> m_media;
    VoiceTiming m_timing;
    QElapsedTimer m_sinceMade;
    std::unique_ptr<MediaRoom> m_room;
    bool m_disposed = false;
    std::optional<VoiceIssue> m_issue;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
