// The voice engine: one media room reused for every call, joining and leaving, the phase shown
// everywhere, the cues of the room's events, mute and deafen told to the gateway and the timer
// that leaves a call the user has walked away from.
#pragma once

#include "state/ui_sounds.h"
#include "state/voice_engine.h"
#include "voice/media_room.h"
#include "voice/voice_issue.h"

#include "api/task_scope.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Api;
class Gateway;
class Preferences;
class VoiceKeysHook;

struct VoiceTiming
{
    // Milliseconds of a monotonic clock; none: the time since the engine was made.
    std::function<qint64()> clock;
    std::chrono::milliseconds awayTick{1000};
};

class Voice : public VoiceEngine
{
    Q_OBJECT

public:
    // The away-leave comes after this long alone without activity; its countdown shows for the
    // last minute.
    static constexpr std::chrono::seconds kAwayLimit{300};
    static constexpr std::chrono::seconds kAwayCountdown{60};

    // Cues play through `sounds`, which outlives the engine. The room comes from `media` when
    // voice is first used.
    Voice(Api &api, Gateway &gateway, Preferences &preferences, Sounds &sounds,
          std::shared_ptr<MediaRoomFactory> media, VoiceTiming timing = {},
          QObject *parent = nullptr);
    ~Voice() override;

    QCoro::Task<> join(QString channelId) override;
    void startJoin(const QString &channelId) override;
    void leave() override;
    // `sound` plays when the call was connected or reconnecting; `switching` (a join moving to
    // another channel) plays none.
    QCoro::Task<> leave(Sound sound, bool switching = false);
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override;
    void active() override;
    VoicePhase phase() const override;
    std::optional<QString> channelId() const override { return m_channelId; }
    void dispose() override;
    QSet<QString> speaking() const override;
    bool microphoneOn() const override;
    bool sharingScreen() const override;
    void setVolume(const QString &accountId, double volume) override;

    // The last ticket's word; true until a ticket of the running call says otherwise.
    bool canSpeak() const { return m_canSpeak; }
    const std::optional<VoiceIssue> &issue() const { return m_issue; }
    // A microphone or device operation is running.
    bool busy() const { return m_busy; }
    // Time left before the away-leave, once a minute or less is left.
    const std::optional<std::chrono::seconds> &awayIn() const { return m_awayIn; }
    Preferences &prefs() const { return m_preferences; }
    Sounds &sounds() const { return m_sounds; }

    // Hands the bindings to watch outside the window to `keys` now and after each change of
    // them; at disposal the host is told to watch nothing.
    void watchKeys(VoiceKeysHook &keys);

    // Told the channel when the user leaves it with the leave cue; not awaited.
    std::function<void(const QString &channelId)> onLeaveTeam;

Q_SIGNALS:
    // A running leave has reset the call.
    void leaveFinished();

private:
    // What the screens are told of, compared on every change to tell them only what changed.
    struct Shown
    {
        VoicePhase phase = VoicePhase::Idle;
        std::optional<QString> channelId;
        std::optional<VoiceIssue> issue;
        std::optional<std::chrono::seconds> awayIn;
        bool canSpeak = true;
        bool busy = false;
        QList<RoomParticipant> people;   // speaking flags cleared
        bool operator==(const Shown &) const = default;
    };

    QCoro::Task<MediaRoom *> ensureRoom();
    void attachRoom();
    // Announces a changed mute or deafen and tells the listeners what changed.
    void changeStep();
    void announce();
    Shown shown() const;
    QCoro::Task<> connectCall(QString channelId, bool startsTalking, quint64 leaves);
    void failJoin(std::exception_ptr failure);
    QCoro::Task<> pickStoredSpeaker();
    QCoro::Task<> switchMicrophone(bool on);
    CaptureOptions capture() const;
    void resetCall();
    void awayTick();
    void noteActivity() { m_lastActivity = now(); }
    qint64 now() const;

    void onTrackSubscribed(const QString &identity, const TrackPublication &publication);
    void onTrackPublished(const TrackPublication &publication);
    void onTrackUnpublished(const TrackPublication &publication);
    void onRoomDisconnected();
    void onActiveSpeakers(const QStringList &identities);
    bool audible(const TrackPublication &publication) const;
    void applyVolumes(const QString &identity);
    void roomCue(Sound sound);
    void sendKeys();

    Api &m_api;
    Gateway &m_gateway;
    Preferences &m_preferences;
    Sounds &m_sounds;
    std::shared_ptr<MediaRoomFactory> m_media;
    VoiceTiming m_timing;
    QElapsedTimer m_sinceMade;

    std::unique_ptr<MediaRoom> m_room;
    QList<QMetaObject::Connection> m_roomSubs;
    bool m_disposed = false;
    bool m_joining = false;
    bool m_leaving = false;
    // Held from the join's start to the end of its microphone step, so that the gateway hears
    // nothing the join request has not told already.
    bool m_holdAnnounce = false;
    bool m_busy = false;
    bool m_canSpeak = true;
    // Counts leaves, so that a join learns that the user left while it waited.
    quint64 m_leaves = 0;
    std::optional<QString> m_channelId;
    std::optional<VoiceIssue> m_issue;
    std::optional<std::chrono::seconds> m_awayIn;
    std::optional<std::pair<bool, bool>> m_announced;   // (self_mute, self_deaf)
    qint64 m_lastActivity = 0;
    QTimer m_awayTimer;

    Shown m_shown;
    bool m_selfShown = false;   // microphoneOn, sharingScreen as last told
    bool m_sharingShown = false;
    QSet<QString> m_speakingShown;

    QPointer<VoiceKeysHook> m_keys;
    std::optional<QString> m_keysSent;   // the signature of the last watch list sent

    TaskScope m_tasks;
};
