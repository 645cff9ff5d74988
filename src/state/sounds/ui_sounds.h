// The interface's short cues (joining and leaving voice, people coming and going, mute, deafen,
// streams, push-to-talk, rings, messages), each in a group the user can switch off, with the
// policy that keeps them from piling up: every kind of cue is throttled, a message asks once, and
// a ringing call keeps the others quiet.
#pragma once

#include "state/sounds/clips.h"
#include "state/sounds/sounds.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvolin {

class Preferences;

enum class Sound {
    Join, Leave, Disconnect, UserJoin, UserLeave, Mute, Unmute, Deafen, Undeafen, StreamStart,
    StreamStop, PttOn, PttOff, RingIncoming, RingOutgoing, Message, Mention,
};

inline constexpr std::array kSounds{
    Sound::Join,  Sound::Leave,  Sound::Disconnect,  Sound::UserJoin,     Sound::UserLeave,
    Sound::Mute,  Sound::Unmute, Sound::Deafen,      Sound::Undeafen,     Sound::StreamStart,
    Sound::StreamStop, Sound::PttOn, Sound::PttOff,  Sound::RingIncoming, Sound::RingOutgoing,
    Sound::Message, Sound::Mention,
};

SoundGroup groupOf(Sound sound);
// The cue's name as the policy's bucket: "join", "userJoin", ...
QString nameOf(Sound sound);
// The program asset: "sounds/" + the file's name + ".wav".
QString assetOf(Sound sound);

// The throttling decision. Times are milliseconds of one monotonic clock.
class SoundPolicy
{
public:
    struct Ask
    {
        bool direct = false;    // a message cue of a direct or group conversation
        bool inVoice = false;   // the user is connected to voice
        std::optional<QString> messageId;
        bool ringing = false;   // a ring loop plays
    };

    // Whether the cue may play now; a yes is recorded as played.
    bool allow(Sound sound, qint64 nowMs, const Ask &ask);

    static constexpr int kRecentMessages = 128;

private:
    qint64 since(const QString &bucket, qint64 nowMs) const;
    bool allowMessage(Sound sound, qint64 nowMs, const Ask &ask);

    QHash<QString, qint64> m_lastPlayed;
    QStringList m_recentMessages;   // oldest first
};

// What a message cue tells of its message.
struct SoundOptions
{
    bool direct = false;    // of a direct or group conversation
    bool inVoice = false;   // the user is connected to voice
    std::optional<QString> messageId;
};

class Sounds : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;   // milliseconds, monotonic
    using Options = SoundOptions;

    // Plays through `clips`, which outlives it. Without a clock, the time since it was made.
    Sounds(Preferences &preferences, ClipPlayer &clips, Clock clock = {},
           QObject *parent = nullptr);
    ~Sounds() override;

    // Plays the cue once when its group is on and the policy allows it.
    void play(Sound sound, const Options &options = {});
    // Loops a ring cue until stopRing(); a ring already playing that cue goes on.
    void ring(Sound sound);
    void stopRing();
    const std::optional<Sound> &ringPlaying() const { return m_ring; }
    // Stops the ring and lets the players go; nothing plays afterwards.
    void dispose();
    // The player behind the cues, for the soundboard's parts.
    ClipPlayer &clips() const { return m_clips; }

private:
    bool mayPlay(Sound sound) const;

    Preferences &m_preferences;
    ClipPlayer &m_clips;
    Clock m_clock;
    SoundPolicy m_policy;
    bool m_disposed = false;
    std::optional<Sound> m_ring;
    ClipPlayer::Stop m_stopRing;
    QMetaObject::Connection m_preferencesSub;
};

} // namespace tarvolin
