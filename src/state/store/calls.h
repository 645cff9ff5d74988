// Voice: who is in which voice channel and private call, the call that rings for the account,
// and the sounds being played in voice channels.
#pragma once

#include "api/models/channel.h"
#include "api/models/voice_state.h"
#include "state/store/sound_play.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

namespace tarvolin {

class JsonValue;
class Workspace;

class Calls : public QObject
{
    Q_OBJECT

public:
    explicit Calls(Workspace &root);

    // The voice states of private calls.
    const QList<VoiceState> &calls() const { return m_calls; }
    // Who is in a voice channel or call: the states, or the media room when the voice engine is
    // in it.
    QList<VoiceState> voiceIn(const QString &channelId) const;
    std::optional<Channel> voiceChannelOf(const QString &accountId) const;
    // The private call that rings for the account.
    const std::optional<QString> &ringing() const { return m_ringing; }
    // The client's own states of a team room: one per account, in order, the user self-muted;
    // an empty list drops the room's states.
    void setRoomStates(const QString &channelId, const QStringList &accountIds);
    // Ends the ring; the shell calls it when the user answers.
    void stopRinging();
    // The sound each account plays now.
    const QHash<QString, SoundPlay> &plays() const { return m_plays; }

    // Events, READY and disposal.
    void applyReady(QList<VoiceState> calls);
    void onVoiceStateUpdate(const JsonValue &d);
    void soundPlayed(const JsonValue &d);
    void onSoundStop(const JsonValue &d);
    void dispose();

Q_SIGNALS:
    // The account joined, left, moved or changed flags: the server's voice states ("0" for the
    // private calls) in these channels (where it was and where it is) changed.
    void voiceStatesChanged(const QString &guildId, const QString &accountId, const QStringList &channelIds);
    // The account started or stopped playing a sound.
    void playsChanged(const QString &accountId);

private:
    // The channel the account's state in that server ("0": the calls) names; empty for none.
    QString heldChannelOf(const QString &guildId, const QString &accountId) const;
    void called(VoiceState state);
    void soundStopped(const QString &accountId);

    Workspace &m_root;
    QList<VoiceState> m_calls;
    std::optional<QString> m_ringing;
    QTimer m_ringTimer;
    QHash<QString, SoundPlay> m_plays;
    QHash<QString, QPointer<QTimer>> m_playTimers;
};

} // namespace tarvolin
