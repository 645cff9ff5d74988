/*
 * Turns events of the store, the voice engine and the application into sounds, popups, desktop
 * notifications and notices. A message passes through alert, which gathers the facts, lets
 * planAlert decide and then carries the plan out. Store, call, voice and application changes lead
 * to rings, which hands fresh facts to the ring tracker and follows its answer. The room-game
 * notice is kept by its handle, so that a newer notice, a change of room or dispose can close it.
 * After dispose the event handlers return at once.
 */
#include "ui/alerts/shell_alerts.h"

#include "api/models/message.h"
#include "state/store/account.h"
#include "state/sounds/alerts.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "l10n/l10n.h"
#include "ui/alerts/alert_host.h"
#include "ui/alerts/alert_text.h"
#include "ui/actions/room_game_actions.h"
#include "ui/alerts/message_popups.h"
#include "ui/common/snack_bars.h"
#include "ui/title_bar/app_window.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <memory>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kModeNotice = 2s;
const QString kSeparator = QStringLiteral(" \u00B7 ");

// The steady clock ignores changes to the system time, which would otherwise stretch or cut short
// the outgoing ring.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A narrow window can have the channel open but its content pane hidden (openChannel true,
// channelOpened false); the message is then not on screen and still alerts. In a wide window the
// open channel is enough for silence.
AlertPlan planAlert(const AlertFacts &facts, const std::optional<QString> &messageId)
{
    AlertPlan plan;
    // The user is looking at the channel: nothing at all, not even a sound.
    if (facts.front && facts.openChannel && (!facts.narrow || facts.channelOpened))
        return plan;
    // A call record gets no sound from the plan, only a popup or desktop notification; with alerts
    // off it therefore yields SoundOnly without a sound.
    if (!facts.call) {
        plan.sound = facts.callsMe ? Sound::Mention : Sound::Message;
        plan.options = {facts.direct, facts.inVoice, messageId};
    }
    if (!facts.alertsOn)
        plan.show = AlertShow::SoundOnly;
    else
        plan.show = facts.front ? AlertShow::Popup : AlertShow::Desktop;
    return plan;
}

ShellAlerts::ShellAlerts(AlertHost &host, Workspace &store, VoiceEngine *voice, Sounds &sounds,
                         MessagePopups &popups, RoomGameActions &roomGames, QObject *parent)
    : QObject(parent), m_host(host), m_store(store), m_voice(voice), m_sounds(sounds),
      m_popups(popups), m_roomGames(roomGames)
{
    // Until the first state change arrives the app counts as in front, so early messages become
    // popups, not desktop notifications.
    inFront = [this] {
        return !m_stateKnown || QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    notify = [](QString title, QString text, std::function<void()> tap, QString channelId) {
        SystemAlerts().show(std::move(title), std::move(text), std::move(tap),
                            std::move(channelId));
    };
    m_ringTimer.setSingleShot(true);
    connect(&m_ringTimer, &QTimer::timeout, this, &ShellAlerts::rings);
    connect(&m_store.messages(), &Messages::alerts, this, &ShellAlerts::alert);
    connect(&m_store, &Workspace::changed, this, &ShellAlerts::rings);
    // A call rings out until someone else is in it.
    connect(&m_store.calls(), &Calls::voiceStatesChanged, this, &ShellAlerts::rings);
    if (m_voice) {
        connect(m_voice, &VoiceEngine::phaseChanged, this, [this] {
            rings();
            inVoice();
        });
        connect(m_voice, &VoiceEngine::modeSwitched, this, &ShellAlerts::modeSwitched);
        // The room already joined is the starting point; otherwise the first phase change in it
        // would pass for a change of room.
        m_lastVoiceChannel = m_voice->channelId();
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] {
        m_stateKnown = true;
        rings();
    });
}

ShellAlerts::~ShellAlerts()
{
    // Unless dispose ran before, this still reaches the host and the store, so both must outlive
    // this object.
    dispose();
}

void ShellAlerts::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_ringTimer.stop();
    closeNotice();
    disconnect(&m_store, nullptr, this, nullptr);
    disconnect(&m_store.messages(), nullptr, this, nullptr);
    if (m_voice)
        disconnect(m_voice, nullptr, this, nullptr);
    disconnect(qGuiApp, nullptr, this, nullptr);
}

void ShellAlerts::alert(const Message &message)
{
    if (m_disposed)
        return;
    const Conversation *conversation = m_store.conversations().find(message.channelId);
    AlertFacts facts;
    facts.front = inFront();
    facts.narrow = m_host.isNarrow();
    facts.openChannel = m_store.place().channelId() == message.channelId;
    facts.channelOpened = m_host.channelOpened();
    facts.alertsOn = m_store.preferences().alerts();
    facts.call = message.extras().call;
    facts.callsMe = m_store.messages().callsMe(message);
    facts.direct = conversation != nullptr;
    facts.inVoice = m_voice && m_voice->phase() == VoicePhase::Connected;
    const AlertPlan plan = planAlert(facts, message.id.text());
    if (plan.sound)
        m_sounds.play(*plan.sound, plan.options);
    // Nothing and SoundOnly end here, before any text is put together.
    if (plan.show != AlertShow::Popup && plan.show != AlertShow::Desktop)
        return;

    const QString text = alert_text::of(message, peopleNames(m_store));
    std::optional<QString> place = alert_text::placeOf(m_store, message.channelId);
    // A place named like the author would only repeat the name, so it is left out of both the
    // popup and the title.
    if (place == message.authorName)
        place.reset();
    // Taps can come after this object is gone, so the actions hold a guarded pointer and their own
    // copy of the channel id instead of the message.
    QPointer self(this);
    const QString channelId = message.channelId;
    if (plan.show == AlertShow::Popup) {
        m_popups.add({channelId, message.authorName, text, place, message.authorAvatarUrl,
                      [self, channelId] {
                          if (self)
                              self->m_host.openChannelOf(channelId);
                      }});
        return;
    }
    // Author "A" in place "B" gives "A · B"; without a place the title is just "A".
    const QString title = place ? message.authorName + kSeparator + *place : message.authorName;
    notify(title, text,
           [self, channelId] {
               bringWindowForward();
               if (self)
                   self->m_host.openChannelOf(channelId);
           },
           channelId);
}

RingFacts ShellAlerts::ringFacts() const
{
    RingFacts facts;
    const QString me = m_store.account().me().id;
    // Without a voice engine the phase stays Idle and the channel empty, so an incoming call can
    // still ring.
    if (m_voice) {
        facts.phase = m_voice->phase();
        facts.channel = m_voice->channelId();
    }
    if (facts.channel) {
        facts.conversationRoom = m_store.conversations().isConversation(*facts.channel);
        const QList<VoiceState> states = m_store.calls().voiceIn(*facts.channel);
        // True for an empty list as well: a room whose voice states have not arrived counts as the
        // user being alone, and othersIn stays false.
        facts.onlyMeIn = std::all_of(states.cbegin(), states.cend(),
                                     [&me](const VoiceState &state) { return state.accountId == me; });
        facts.othersIn = !facts.onlyMeIn;
    }
    facts.ringing = m_store.calls().ringing();
    facts.busy = m_store.account().me().status == PresenceStatus::Busy;
    if (facts.ringing) {
        facts.ringingQuiet = m_store.servers().muted(*facts.ringing)
                             || m_store.servers().levelOf(*facts.ringing) == NotificationLevel::Nothing;
    }
    return facts;
}

void ShellAlerts::rings()
{
    // Before the store is loaded the tracker is not asked, so it remembers nothing drawn from
    // half-filled facts.
    if (m_disposed || !m_store.loaded())
        return;
    const RingTracker::Step step = m_tracker.look(ringFacts(), monotonicMs());
    // Stop comes before start because one step may ask for both: the first look at a connected
    // room drops the old timer and starts the new one. The other way round the fresh timer would
    // be stopped.
    if (step.cancelTimer)
        m_ringTimer.stop();
    if (step.startTimer)
        m_ringTimer.start(*step.startTimer);
    switch (step.ring) {
    case RingWanted::Incoming:
        m_sounds.ring(Sound::RingIncoming);
        break;
    case RingWanted::Outgoing:
        m_sounds.ring(Sound::RingOutgoing);
        break;
    case RingWanted::None:
        if (m_sounds.ringPlaying())
            m_sounds.stopRing();
        break;
    }
}

void ShellAlerts::modeSwitched(bool pushToTalk)
{
    if (m_disposed)
        return;
    const L10n &l10n = L10n::of();
    SnackBars::of(m_host.noticeWindow())
        .show(SnackBars::Bar{.text = pushToTalk
                                         ? l10n.modePushToTalk()
                                         : l10n.modeVoiceActivity(),
                             .duration = kModeNotice,
                             .icon = QStringLiteral("keyboard")});
}

void ShellAlerts::inVoice()
{
    if (m_disposed || !m_voice)
        return;
    const std::optional<QString> current = m_voice->channelId();
    // A phase change within the same room keeps the notice. A change of room, or leaving, closes
    // it and forgets the last announcement, so the same game can be announced again after a
    // return.
    if (current != m_lastVoiceChannel) {
        m_lastAnnouncement.reset();
        closeNotice();
    }
    m_lastVoiceChannel = current;
}

void ShellAlerts::roomGame(const QString &roomId, const QString &actorId,
                           const std::optional<QString> &gameId, const QString &id)
{
    // Only games in the room the user is connected to are announced, and not the user's own picks
    // or those made while the room's game pick is open.
    if (m_disposed || !m_voice || m_voice->channelId() != roomId
        || m_voice->phase() != VoicePhase::Connected)
        return;
    if (actorId == m_store.account().me().id)
        return;
    if (m_roomGames.canOpenGamePick() && m_roomGames.gamePickOpen(roomId))
        return;
    const auto key = std::make_tuple(roomId, id, gameId);
    // Only the latest announcement is remembered: a repeat of it is dropped, but A, B, A shows
    // three notices. It is recorded after all the checks, so one held back by them can still be
    // shown later.
    if (m_lastAnnouncement == key || !m_store.channelById(roomId))
        return;
    m_lastAnnouncement = key;

    const L10n &l10n = L10n::of();
    const QString name = m_store.people().nameOf(actorId);
    QString text;
    if (gameId) {
        const std::optional<QString> title = m_roomGames.gameTitle(*gameId);
        // A game without a known title is shown under the general word for games.
        const QString shown = title.value_or(l10n.games());
        text = name + l10n.isFormingATeamFor() + shown;
    } else {
        text = name + l10n.isLookingForGamesIn();
    }
    // Clears m_notice first, so the old bar's onClosed finds no match and cannot disturb the new
    // handle.
    closeNotice();
    QPointer self(this);
    // The closing action needs the handle that show returns only after the action has been built;
    // the shared value is filled in then and read at closing time.
    auto handle = std::make_shared<quint64>(0);
    *handle = SnackBars::of(m_host.noticeWindow())
                  .show(SnackBars::Bar{.text = text,
                                       .duration = std::chrono::milliseconds(0),
                                       .action = l10n.details(),
                                       .onAction = [self, roomId, gameId, id] {
                                           if (self)
                                               self->details(roomId, gameId, id);
                                       },
                                       .onClosed = [self, handle] {
                                           // Unless another notice became the open one.
                                           if (self && self->m_notice == *handle)
                                               self->m_notice = 0;
                                       }});
    m_notice = *handle;
}

void ShellAlerts::details(const QString &roomId, const std::optional<QString> &gameId,
                          const QString &id)
{
    // The notice may be tapped after the user has changed rooms; it then does nothing.
    if (m_disposed || !m_voice || m_voice->channelId() != roomId)
        return;
    // An open game pick is already the right place, with or without a game id. Without an id the
    // pick is opened; with one the search panel comes next, provided that search is still kept.
    if (m_roomGames.canOpenGamePick()) {
        if (m_roomGames.gamePickOpen(roomId))
            return;
        if (!gameId) {
            m_roomGames.openGamePick(roomId);
            return;
        }
    }
    if (gameId && m_roomGames.canOpenSearchPanel() && m_roomGames.keepsSearch(roomId, id)) {
        m_roomGames.openSearchPanel(roomId);
        return;
    }
    // Without the screen the notice points to, Details still leads somewhere: the room.
    m_host.openChannelOf(roomId);
}

void ShellAlerts::closeNotice()
{
    // The handle is zeroed before the bar closes, so onClosed, if it runs during close, sees 0 and
    // a second call returns early.
    const quint64 notice = std::exchange(m_notice, 0);
    if (!notice)
        return;
    if (SnackBars *bars = SnackBars::find(m_host.noticeWindow()))
        bars->close(notice);
}

} // namespace tarvolin
