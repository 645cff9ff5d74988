// What the shell and the store use of the voice engine: joining and leaving a room, who is in it,
// the user's activity, the phase of the connection and the talk-mode switches. The shell makes
// one per sign-in when an engine is available and runs without voice otherwise.
#pragma once

#include "api/task_scope.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class Api;
class Gateway;
class Preferences;
class Sounds;

enum class VoicePhase { Idle, Joining, Connected, Reconnecting, Leaving };

class VoiceEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Joins the voice channel or conversation call; failures stay inside the engine.
    virtual QCoro::Task<> join(QString channelId) = 0;
    // Starts join(); a join still on its way is cancelled (join, leave, join again).
    virtual void startJoin(const QString &channelId)
    {
        m_joining.start([&] { return join(channelId); }, QStringLiteral("voice: join"));
    }
    // Leaves the current room with the leave sound.
    virtual void leave() = 0;
    // The remote accounts in the room of `channelId`; none when the engine is not in it.
    virtual std::optional<QStringList> remoteAccountsIn(const QString &channelId) const = 0;
    // Notes the user's activity now, ending a shown away countdown.
    virtual void active() = 0;
    virtual VoicePhase phase() const = 0;
    // The room the engine is joining or connected to; none while idle.
    virtual std::optional<QString> channelId() const = 0;
    // Leaves the room, stops sounds, timers and keys and ends every notification.
    virtual void dispose() = 0;
    // The accounts speaking in the room now; an engine that cannot tell hears nobody.
    virtual QSet<QString> speaking() const { return {}; }
    virtual bool microphoneOn() const { return true; }
    virtual bool sharingScreen() const { return false; }
    // The playback volume of one account for me, 0 to 2.
    virtual void setVolume(const QString &accountId, double volume) { Q_UNUSED(accountId) Q_UNUSED(volume) }

Q_SIGNALS:
    // The phase, the room or the people in it changed.
    void phaseChanged();
    // These accounts started or stopped speaking; an engine sends it many times a second.
    void speakingChanged(const QSet<QString> &accountIds);
    // The user's own switches changed: the microphone or the screen share.
    void selfChanged();
    // Push-to-talk was switched; true when it is now on.
    void modeSwitched(bool pushToTalk);

private:
    TaskSlot m_joining;
};

// Makes the engine of a signed-in account.
class VoiceEngineMaker
{
public:
    virtual ~VoiceEngineMaker() = default;
    // The engine plays its cues through the shell's `sounds`, which outlives it.
    virtual std::unique_ptr<VoiceEngine> make(Api &api, Gateway &gateway,
                                              Preferences &preferences, Sounds &sounds) = 0;
};

} // namespace tarvolin
