/*
 * Decides whether an interface cue may sound and passes its asset to the clip player. play()
 * checks disposal and the cue's group, then asks SoundPolicy, which compares the clock with the
 * time the cue's bucket last played and records a yes. ring() skips the policy and keeps one loop
 * at a time in m_ring, with its stop beside it; while it is set, people, stream and message cues
 * are refused. After dispose(), play() and ring() start nothing.
 */
#include "state/sounds/ui_sounds.h"

#include "state/preferences/preferences.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>

namespace tarvolin {

namespace {

// Stands for a bucket that has not played: at clock 0 it seems 100000 ms old, beyond the longest
// gap of 4500, so a first cue passes.
constexpr qint64 kLongAgo = -100000;

struct SoundInfo
{
    const char *name;
    SoundGroup group;
    const char *file;   // null: the name
};

// Rows follow the order of the Sound enum, which infoOf uses as the index; a row out of place
// gives a cue another's group and file.
constexpr std::array<SoundInfo, kSounds.size()> kInfo{{
    {"join", SoundGroup::Voice, nullptr},
    {"leave", SoundGroup::Voice, nullptr},
    {"disconnect", SoundGroup::Voice, nullptr},
    {"userJoin", SoundGroup::Voice, "user_join"},
    {"userLeave", SoundGroup::Voice, "user_leave"},
    {"mute", SoundGroup::Voice, nullptr},
    {"unmute", SoundGroup::Voice, nullptr},
    {"deafen", SoundGroup::Voice, nullptr},
    {"undeafen", SoundGroup::Voice, nullptr},
    {"streamStart", SoundGroup::Voice, "stream_start"},
    {"streamStop", SoundGroup::Voice, "stream_stop"},
    {"pttOn", SoundGroup::TalkKey, "ptt_on"},
    {"pttOff", SoundGroup::TalkKey, "ptt_off"},
    {"ringIncoming", SoundGroup::Calls, "ring_incoming"},
    {"ringOutgoing", SoundGroup::Calls, "ring_outgoing"},
    {"message", SoundGroup::Messages, nullptr},
    {"mention", SoundGroup::Messages, nullptr},
}};

const SoundInfo &infoOf(Sound sound)
{
    return kInfo[std::size_t(sound)];
}

// The bucket of a cue other than a message and the least gap between two of it.
std::pair<QString, qint64> bucketOf(Sound sound)
{
    // Cues in one bucket hold each other back: a userJoin played at 0 blocks a userLeave at 1000,
    // as 1000 < 1800.
    switch (sound) {
    case Sound::UserJoin:
    case Sound::UserLeave:
        return {QStringLiteral("people"), 1800};
    case Sound::StreamStart:
    case Sound::StreamStop:
        return {QStringLiteral("screen"), 800};
    case Sound::Disconnect:
        return {QStringLiteral("disconnect"), 1800};
    default:
        return {nameOf(sound), 90};
    }
}

} // namespace

SoundGroup groupOf(Sound sound)
{
    return infoOf(sound).group;
}

QString nameOf(Sound sound)
{
    return QString::fromLatin1(infoOf(sound).name);
}

QString assetOf(Sound sound)
{
    const SoundInfo &info = infoOf(sound);
    // userJoin gives sounds/user_join.wav from its file; join has none and gives sounds/join.wav.
    return QStringLiteral("sounds/%1.wav").arg(QString::fromLatin1(info.file ? info.file : info.name));
}

qint64 SoundPolicy::since(const QString &bucket, qint64 nowMs) const
{
    return nowMs - m_lastPlayed.value(bucket, kLongAgo);
}

bool SoundPolicy::allow(Sound sound, qint64 nowMs, const Ask &ask)
{
    if (groupOf(sound) == SoundGroup::Messages)
        return allowMessage(sound, nowMs, ask);
    const auto [bucket, gap] = bucketOf(sound);
    const QString transition = QStringLiteral("transition");
    if (bucket == u"people" || bucket == u"screen") {
        // The room's own people and stream cues around the user's join or leave stay quiet.
        if (ask.ringing || since(transition, nowMs) < 900)
            return false;
    }
    // A refusal records nothing, so a steady run of cues still sounds about once per gap instead
    // of pushing the next one further away.
    if (since(bucket, nowMs) < gap)
        return false;
    m_lastPlayed.insert(bucket, nowMs);
    if (sound == Sound::Join || sound == Sound::Leave || sound == Sound::Disconnect)
        m_lastPlayed.insert(transition, nowMs);
    return true;
}

bool SoundPolicy::allowMessage(Sound sound, qint64 nowMs, const Ask &ask)
{
    if (ask.messageId) {
        if (m_recentMessages.contains(*ask.messageId))
            return false;
        // Recorded even when a later rule refuses, so the same message never asks twice.
        if (m_recentMessages.size() >= kRecentMessages)
            m_recentMessages.removeFirst();
        m_recentMessages.append(*ask.messageId);
    }
    const bool mention = sound == Sound::Mention;
    // Channel messages stay quiet during a call; mentions and direct messages do not.
    if (!mention && ask.inVoice && !ask.direct)
        return false;
    if (ask.ringing)
        return false;
    const QString chat = QStringLiteral("chat");
    const QString mentionBucket = QStringLiteral("mention");
    // After a message at 0, a message at 3000 is refused but a mention passes; another mention at
    // 5000 fails, only 2000 after the first.
    if (since(chat, nowMs) < (mention ? 900 : 4500))
        return false;
    if (mention && since(mentionBucket, nowMs) < 3000)
        return false;
    m_lastPlayed.insert(chat, nowMs);
    if (mention)
        m_lastPlayed.insert(mentionBucket, nowMs);
    return true;
}

Sounds::Sounds(Preferences &preferences, ClipPlayer &clips, Clock clock, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_clips(clips), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
    // A loop is not checked again once started, so switching its group off has to end it here.
    m_preferencesSub = connect(&m_preferences, &Preferences::changed, this, [this] {
        if (m_ring && !mayPlay(*m_ring))
            stopRing();
    });
}

Sounds::~Sounds()
{
    dispose();
}

bool Sounds::mayPlay(Sound sound) const
{
    return !m_disposed && m_preferences.soundsOn(groupOf(sound));
}

void Sounds::play(Sound sound, const Options &options)
{
    if (!mayPlay(sound))
        return;
    const SoundPolicy::Ask ask{options.direct, options.inVoice, options.messageId,
                               m_ring.has_value()};
    if (m_policy.allow(sound, m_clock(), ask))
        m_clips.playClip(assetOf(sound));
}

void Sounds::ring(Sound sound)
{
    if (m_ring == sound)
        return;
    // The old ring ends even when the new cue may not play.
    stopRing();
    if (!mayPlay(sound))
        return;
    m_ring = sound;
    m_stopRing = m_clips.loopClip(assetOf(sound));
}

void Sounds::stopRing()
{
    m_ring.reset();
    // Emptied before the call, so the stop runs once even if it leads back here.
    if (ClipPlayer::Stop stop = std::exchange(m_stopRing, {}))
        stop();
}

void Sounds::dispose()
{
    if (m_disposed)
        return;
    // Set first, so mayPlay refuses whatever the steps below may trigger; a second call, as from
    // the destructor, returns above.
    m_disposed = true;
    disconnect(m_preferencesSub);
    stopRing();
    m_clips.disposeClips();
}

} // namespace tarvolin
