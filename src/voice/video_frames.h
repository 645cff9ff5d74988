// The frames of one video track for the screens that draw it, and a room's record of which
// tracks someone is watching, so that a track nobody shows costs nothing.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace tarvolin {

class VideoFrames : public QObject
{
    Q_OBJECT

public:
    // The newest frame; null before the first.
    const QImage &frame() const { return m_frame; }
    // The room's side: the track's next frame.
    void deliver(QImage frame)
    {
        m_frame = std::move(frame);
        Q_EMIT frameArrived();
    }

Q_SIGNALS:
    void frameArrived();

private:
    QImage m_frame;
};

// The frame sources a room hands out, one per track while anyone holds it. `shown` hears when a
// track gets its first holder and when its last holder lets it go, never after this is gone.
class VideoViews
{
public:
    using Shown = std::function<void(const QString &trackSid, bool shown)>;

    explicit VideoViews(Shown shown) : m_state(std::make_shared<State>(State{std::move(shown), {}}))
    {
    }

    std::shared_ptr<VideoFrames> hold(const QString &trackSid)
    {
        if (std::shared_ptr<VideoFrames> held = m_state->views.value(trackSid).lock())
            return held;
        const std::weak_ptr<State> state = m_state;
        // A holder may let go inside the frame signal: the source goes from the event loop.
        std::shared_ptr<VideoFrames> frames(new VideoFrames, [state, trackSid](VideoFrames *gone) {
            gone->deleteLater();
            if (const std::shared_ptr<State> alive = state.lock()) {
                alive->views.remove(trackSid);
                alive->shown(trackSid, false);
            }
        });
        m_state->views.insert(trackSid, frames);
        m_state->shown(trackSid, true);
        return frames;
    }

    // The source of a track someone holds, to deliver to; null when nobody does.
    VideoFrames *held(const QString &trackSid) const
    {
        return m_state->views.value(trackSid).lock().get();
    }

private:
    struct State
    {
        Shown shown;
        QHash<QString, std::weak_ptr<VideoFrames>> views;
    };
    std::shared_ptr<State> m_state;
};

} // namespace tarvolin
