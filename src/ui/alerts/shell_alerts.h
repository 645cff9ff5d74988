// What the shell tells the user outside the current screen: the sound and the popup or desktop
// notification of each message worth an alert, the ring of calls, the talk-mode notice and the
// notice of a game picked in the user's voice room.
#pragma once

#include "state/sounds/ui_sounds.h"
#include "ui/alerts/ring_tracker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tarvolin {

class AlertHost;
class MessagePopups;
class RoomGameActions;
class VoiceEngine;
class Workspace;
struct Message;

// How one alert is presented.
struct AlertFacts
{
    bool front = true;           // the app is in front
    bool narrow = false;         // the window is narrower than 600
    bool openChannel = false;    // the message's channel is the open one
    bool channelOpened = false;  // the narrow layout shows the content pane
    bool alertsOn = true;        // the alerts setting
    bool call = false;           // a call record
    bool callsMe = false;        // it mentions me, one of my roles or everyone
    bool direct = false;         // in a direct or group conversation
    bool inVoice = false;        // the voice phase is connected
};

enum class AlertShow { Nothing, SoundOnly, Popup, Desktop };

struct AlertPlan
{
    AlertShow show = AlertShow::Nothing;
    std::optional<Sound> sound;   // asked of the sounds with the options
    Sounds::Options options;
};

// The decision alone, without the message's text.
AlertPlan planAlert(const AlertFacts &facts, const std::optional<QString> &messageId);

class ShellAlerts : public QObject
{
    Q_OBJECT

public:
    // Desktop notification: title, text, tap action, channel id.
    using Notify = std::function<void(QString, QString, std::function<void()>, QString)>;

    ShellAlerts(AlertHost &host, Workspace &store, VoiceEngine *voice, Sounds &sounds,
                MessagePopups &popups, RoomGameActions &roomGames, QObject *parent = nullptr);
    ~ShellAlerts() override;

    // Whether the app is in front; by default its life-cycle state is active or not yet known.
    std::function<bool()> inFront;
    // By default the desktop's notifications, one per channel.
    Notify notify;

    void alert(const Message &message);
    // Evaluates the rings from scratch; any number of calls in any order.
    void rings();
    void modeSwitched(bool pushToTalk);
    void inVoice();
    void roomGame(const QString &roomId, const QString &actorId,
                  const std::optional<QString> &gameId, const QString &id);

    const RingTracker &ringTracker() const { return m_tracker; }
    bool ringTimerRuns() const { return m_ringTimer.isActive(); }
    // The handle of the room-game notice on screen; 0 for none.
    quint64 openNotice() const { return m_notice; }
    // Stops the ring timer, the ring and the notices for good.
    void dispose();

private:
    RingFacts ringFacts() const;
    void details(const QString &roomId, const std::optional<QString> &gameId, const QString &id);
    void closeNotice();

    AlertHost &m_host;
    Workspace &m_store;
    QPointer<VoiceEngine> m_voice;
    Sounds &m_sounds;
    MessagePopups &m_popups;
    RoomGameActions &m_roomGames;
    RingTracker m_tracker;
    QTimer m_ringTimer;
    bool m_stateKnown = false;
    bool m_disposed = false;
    std::optional<QString> m_lastVoiceChannel;
    // Room, pick or session id, game id.
    std::optional<std::tuple<QString, QString, std::optional<QString>>> m_lastAnnouncement;
    quint64 m_notice = 0;
};

} // namespace tarvolin
