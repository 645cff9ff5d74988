// Voice states, the ring of a private call and sound plays.
#include "state/store/calls.h"

#include "api/json_value.h"
#include "state/store/account.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <algorithm>

namespace tarvolin {

Calls::Calls(Workspace &root) : m_root(root)
{
    m_ringTimer.setSingleShot(true);
    connect(&m_ringTimer, &QTimer::timeout, this, &Calls::stopRinging);
}

// Stops the timers but keeps the ring and the plays as they stand, and tells no one.
void Calls::dispose()
{
    m_ringTimer.stop();
    for (const QPointer<QTimer> &timer : std::as_const(m_playTimers)) {
        if (timer)
            timer->stop();
    }
}

void Calls::applyReady(QList<VoiceState> calls)
{
    m_calls = std::move(calls);
}

// Works in two steps: the states held for the channel, then, if the room service gives a list, a
// match against its accounts. With the user A, remote accounts B and C, and states for B and D,
// the answer is B with its flags, then bare states for A and C; D is left out.
QList<VoiceState> Calls::voiceIn(const QString &channelId) const
{
    const Servers &servers = m_root.servers();
    QList<VoiceState> states;
    const auto collect = [&](const QList<VoiceState> &from) {
        for (const VoiceState &state : from) {
            if (state.channelId == channelId)
                states.append(state);
        }
    };
    for (const QString &guildId : servers.guildOrder()) {
        if (const GuildView *view = servers.guildView(guildId))
            collect(view->voiceStates);
    }
    collect(m_calls);

    const std::optional<QStringList> remote =
        m_root.services().rooms->remoteAccountsIn(channelId);
    if (!remote)
        return states;

    // Connected to the room: its media session says who is there, the states only add flags.
    QStringList present{m_root.account().me().id};
    for (const QString &accountId : *remote) {
        if (!present.contains(accountId))
            present.append(accountId);
    }
    QList<VoiceState> result;
    for (VoiceState &state : states) {
        // removeOne uses up the id, so a second state of the same account is dropped, and the ids
        // left in present are those without a state.
        if (present.removeOne(state.accountId))
            result.append(std::move(state));
    }
    const QString guildId = servers.guildOf(channelId).value_or(QStringLiteral("0"));
    for (const QString &accountId : std::as_const(present))
        result.append(
            VoiceState{.guildId = guildId, .accountId = accountId, .channelId = channelId});
    return result;
}

// Replaces the private-call states of one channel and leaves other channels alone. Accounts that
// were there and accounts that are there now are both announced, even those that stay: going from
// A, B to B, C sends signals for A, B and C.
void Calls::setRoomStates(const QString &channelId, const QStringList &accountIds)
{
    QStringList changed;
    m_calls.removeIf([&](const VoiceState &state) {
        if (state.channelId != channelId)
            return false;
        changed.append(state.accountId);
        return true;
    });
    const QString &me = m_root.account().me().id;
    for (const QString &accountId : accountIds) {
        m_calls.append(VoiceState{.guildId = QString(),
                                  .accountId = accountId,
                                  .channelId = channelId,
                                  .selfMute = accountId == me});
        if (!changed.contains(accountId))
            changed.append(accountId);
    }
    // Sent after the list is complete, so a listener that calls voiceIn reads the new one.
    for (const QString &accountId : std::as_const(changed))
        Q_EMIT voiceStatesChanged(QStringLiteral("0"), accountId, {channelId});
}

// Server states win over private calls; isIn requires a channel, which is what makes the
// dereferences of channelId below valid.
std::optional<Channel> Calls::voiceChannelOf(const QString &accountId) const
{
    const Servers &servers = m_root.servers();
    const auto isIn = [&](const VoiceState &s) { return s.accountId == accountId && s.channelId; };
    const auto in = [&](const QList<VoiceState> &states) -> const VoiceState * {
        const auto found = std::find_if(states.begin(), states.end(), isIn);
        return found == states.end() ? nullptr : &*found;
    };
    for (const QString &guildId : servers.guildOrder()) {
        const GuildView *view = servers.guildView(guildId);
        if (!view)
            continue;
        if (const VoiceState *state = in(view->voiceStates))
            return m_root.channelById(*state->channelId);
    }
    if (const VoiceState *state = in(m_calls))
        return m_root.channelById(*state->channelId);
    return std::nullopt;
}

// Reads m_calls for "0", the id used here for no server; an unknown server, an account not found
// or a state without a channel gives an empty string.
QString Calls::heldChannelOf(const QString &guildId, const QString &accountId) const
{
    const GuildView *view = guildId == u"0" ? nullptr : m_root.servers().guildView(guildId);
    if (!view && guildId != u"0")
        return {};
    const QList<VoiceState> &states = view ? view->voiceStates : m_calls;
    for (const VoiceState &state : states) {
        if (state.accountId == accountId)
            return state.channelId.value_or(QString());
    }
    return {};
}

void Calls::onVoiceStateUpdate(const JsonValue &d)
{
    VoiceState state = VoiceState::fromJson(d);
    const QString guildId = state.guildId;
    const QString accountId = state.accountId;
    QStringList channels;
    // Read before the state is applied, because called() replaces the old one. A move from X to Y
    // reports both, leaving X reports X, and a change of flags within X reports X once.
    if (const QString was = heldChannelOf(guildId, state.accountId); !was.isEmpty())
        channels.append(was);
    if (state.channelId && !channels.contains(*state.channelId))
        channels.append(*state.channelId);
    const std::optional<QString> ringing = m_ringing;
    if (!m_root.servers().applyVoiceState(state))
        called(std::move(state));
    if (m_root.isDisposed())
        return;
    // Only the ring concerns the screens that follow the whole store.
    if (m_ringing != ringing)
        m_root.notifyListeners();
    if (!channels.isEmpty())
        Q_EMIT voiceStatesChanged(guildId, accountId, channels);
}

void Calls::called(VoiceState state)
{
    const QString me = m_root.account().me().id;
    const QString channelId = state.channelId.value_or(QString());
    // Worked out before m_calls changes: afterwards the caller would already be in the channel and
    // no call would seem new.
    const bool starts = state.channelId && state.accountId != me && voiceIn(channelId).isEmpty();

    QList<VoiceState> calls;
    calls.reserve(m_calls.size() + 1);
    for (VoiceState &held : m_calls) {
        if (held.accountId != state.accountId)
            calls.append(std::move(held));
    }
    if (state.channelId)
        calls.append(std::move(state));
    m_calls = std::move(calls);

    if (starts) {
        const std::optional<Channel> &teamRoom = m_root.place().teamRoom();
        const bool inTeamRoom = teamRoom && teamRoom->id == channelId;
        const auto search = m_root.services().teams->roomSearch(channelId);
        if (!inTeamRoom && !(search && search->isolated)) {
            m_ringing = channelId;
            // A call that starts while another rings takes over the ring and restarts the timer.
            m_ringTimer.start(m_root.timing().ring);
        }
    }
    if (m_ringing) {
        // Checked on each private-call update while something rings: the ring ends once the
        // channel is empty or the user's own account is in it, without waiting for the timer.
        const QList<VoiceState> inCall = voiceIn(*m_ringing);
        const bool joined = std::any_of(inCall.begin(), inCall.end(),
                                        [&](const VoiceState &s) { return s.accountId == me; });
        if (inCall.isEmpty() || joined)
            stopRinging();
    }
}

// Reached from the timer and from called(); with nothing ringing it notifies nobody, so a repeated
// call has no effect.
void Calls::stopRinging()
{
    m_ringTimer.stop();
    if (!m_ringing)
        return;
    m_ringing.reset();
    m_root.notifyListeners();
}

void Calls::soundPlayed(const JsonValue &d)
{
    const QString accountId = d["account_id"].text();
    SoundPlay play{
        .emoji = d["emoji"].textOr(QString()),
        .name = d["name"].textOr(QString()),
        .soundId = d["sound_id"].text(),
    };
    const auto length = soundPlayLength(d["start_ms"].realOr(0), d["end_ms"].realOr(0));

    // A new play replaces the account's earlier one, and starting its running timer again gives
    // the new sound its full length instead of the rest of the old.
    m_plays.insert(accountId, std::move(play));
    QPointer<QTimer> &timer = m_playTimers[accountId];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, accountId] { soundStopped(accountId); });
    }
    timer->start(length);
    if (!m_root.isDisposed())
        Q_EMIT playsChanged(accountId);
}

void Calls::onSoundStop(const JsonValue &d)
{
    soundStopped(d["account_id"].text());
}

// Ends a play on its timer or on the server's word, whichever comes first; a stop that comes later
// finds neither timer nor play and sends no signal.
void Calls::soundStopped(const QString &accountId)
{
    // The timer may be the sender of this call, so it goes later.
    if (QPointer<QTimer> timer = m_playTimers.take(accountId)) {
        timer->stop();
        timer->deleteLater();
    }
    if (m_plays.remove(accountId) && !m_root.isDisposed())
        Q_EMIT playsChanged(accountId);
}

} // namespace tarvolin
