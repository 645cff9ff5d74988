/*
 * Keeps the store's lifetime, its notifications, the ringing of private calls, the sounds being
 * played and the account's presence. Changes reach the screens through notifyListeners(), which
 * emits changed() at once, or once at the end when a Batch is open. Single-shot timers end what
 * must not last, such as a ring or a played sound. After dispose() no notification goes out, so
 * code that resumes or fires later has to check m_disposed.
 */
#include "state/workspace.h"

#include "api/api.h"
#include "api/json_body.h"
#include "state/preferences.h"

#include <algorithm>

Workspace::Workspace(Api &api, Gateway &gateway, Me me, Preferences &preferences, WorkspaceTiming timing,
                     QObject *parent)
    : QObject(parent), m_api(api), m_gateway(gateway), m_preferences(preferences),
      m_timing(timing), m_me(std::move(me))
{
    m_typingTimer.setSingleShot(true);
    // Never early: the notification must find the expired typers gone.
    m_typingTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_typingTimer, &QTimer::timeout, this, &Workspace::notifyListeners);
    m_ringTimer.setSingleShot(true);
    connect(&m_ringTimer, &QTimer::timeout, this, &Workspace::stopRinging);
    m_sessionTimer.setSingleShot(true);
    connect(&m_sessionTimer, &QTimer::timeout, this, &Workspace::onSessionsSettled);

    // The connections are kept because the gateway and preferences outlive the store and dispose()
    // must cut them before it is destroyed.
    m_sub = connect(&m_gateway, &Gateway::event, this, &Workspace::on);
    m_statusSub = connect(&m_gateway, &Gateway::statusChanged, this, &Workspace::notifyListeners);
    m_preferencesSub =
        connect(&m_preferences, &Preferences::changed, this, &Workspace::notifyListeners);
    // The composer's drafts of this account are read from the preferences here once the store
    // keeps them.
}

Workspace::~Workspace()
{
    dispose();
}

// May be called before destruction; the destructor's own call then returns at the first test.
void Workspace::dispose()
{
    if (m_disposed)
        return;
    m_sessionTimer.stop();
    if (partnersOn() && services.partners)
        services.partners->dispose();
    if (feedbackOn() && services.feedback)
        services.feedback->dispose();
    if (services.catalog)
        services.catalog->close();
    m_disposed = true;
    // Pending composer drafts are stored here once the store keeps them.
    m_typingTimer.stop();
    m_ringTimer.stop();
    // These timers are children of the store and would still fire between dispose() and its
    // destruction. An entry is null when its timer is already gone.
    for (const QPointer<QTimer> &timer : std::as_const(m_playTimers)) {
        if (timer)
            timer->stop();
    }
    disconnect(m_sub);
    disconnect(m_statusSub);
    disconnect(m_preferencesSub);
    if (services.games)
        services.games->dispose();
}

void Workspace::notifyListeners()
{
    if (m_disposed)
        return;
    if (m_batchDepth > 0) {
        m_batchNotified = true;
        return;
    }
    Q_EMIT changed();
}

// With two nested batches the inner end lowers the depth from 2 to 1 and stays silent; the outer
// one reaches 0 and notifies if anything asked for it. The flag is cleared first, so a batch
// opened by a listener starts afresh.
Workspace::Batch::~Batch()
{
    if (--m_store.m_batchDepth > 0 || !m_store.m_batchNotified)
        return;
    m_store.m_batchNotified = false;
    m_store.notifyListeners();
}

bool Workspace::hasFeature(QStringView name) const
{
    return m_features.contains(name.toString());
}

bool Workspace::partnersOn() const
{
    return hasFeature(u"partners");
}

bool Workspace::feedbackOn() const
{
    return hasFeature(u"feedback");
}

bool Workspace::showcaseOn() const
{
    return hasFeature(u"showcase");
}

bool Workspace::firstStepsOn() const
{
    return hasFeature(u"first_steps");
}

bool Workspace::reviewsOn() const
{
    return hasFeature(u"test_comments");
}

// Takes one account's new voice state; a state without a channel means it left. An account has at
// most one entry in m_calls, and its newest state goes to the end.
void Workspace::called(VoiceState state)
{
    // Copied out because the state is moved into the list further down.
    const QString channelId = state.channelId.value_or(QString());
    // Asked before m_calls changes: a ring starts only when somebody else enters a channel nobody
    // was in.
    const bool starts =
        state.channelId && state.accountId != m_me.id && voiceIn(channelId).isEmpty();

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
        const bool inTeamRoom = m_teamRoom && m_teamRoom->id == channelId;
        const auto search =
            services.teams ? services.teams->roomSearch(channelId) : std::nullopt;
        // The team room and the room of an isolated search do not ring.
        if (!inTeamRoom && !(search && search->isolated)) {
            m_ringing = channelId;
            m_ringTimer.start(m_timing.ring);
        }
    }
    // Runs for each state, not just a new call, so the ring ends as soon as the channel empties or
    // this account joins from any device.
    if (m_ringing) {
        const QList<VoiceState> inCall = voiceIn(*m_ringing);
        const bool joined = std::any_of(inCall.begin(), inCall.end(), [&](const VoiceState &s) {
            return s.accountId == m_me.id;
        });
        if (inCall.isEmpty() || joined)
            stopRinging();
    }
}

// Reached from the timer, the shell and called(); without a ring it notifies nobody.
void Workspace::stopRinging()
{
    m_ringTimer.stop();
    if (!m_ringing)
        return;
    m_ringing.reset();
    notifyListeners();
}

void Workspace::soundPlayed(const JsonValue &d)
{
    const QString accountId = d["account_id"].text();
    SoundPlay play{
        .emoji = d["emoji"].textOr(QString()),
        .name = d["name"].textOr(QString()),
        .soundId = d["sound_id"].text(),
    };
    const auto length = soundPlayLength(d["start_ms"].realOr(0), d["end_ms"].realOr(0));

    m_plays.insert(accountId, std::move(play));
    // Each account has one timer. A new sound replaces the play and restarts the timer, so the
    // earlier sound's end cannot cut the new one short.
    QPointer<QTimer> &timer = m_playTimers[accountId];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, accountId] { soundStopped(accountId); });
    }
    timer->start(length);
}

void Workspace::soundStopped(const QString &accountId)
{
    // The timer may be the sender of this call, so it goes later.
    if (QPointer<QTimer> timer = m_playTimers.take(accountId)) {
        timer->stop();
        timer->deleteLater();
    }
    // Notifies only when a play was really held, so a repeated stop is silent.
    if (m_plays.remove(accountId) && !m_disposed)
        notifyListeners();
}

QCoro::Task<> Workspace::presence(QString status, std::optional<CustomStatus> customStatus,
                                  std::optional<QString> activity)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("status"), status);
    // A custom status with neither text nor emoji is left out of the body.
    if (customStatus && (customStatus->text || customStatus->emoji))
        body.insertJson(QStringLiteral("custom_status"), customStatus->toJson());
    if (activity)
        body.insert(QStringLiteral("activity"), *activity);
    QPointer self(this);
    const JsonBody request(body);
    const JsonValue answer = co_await m_api.put(QStringLiteral("/me/presence"), request);
    // The store may have been destroyed or just disposed during the request; both end here. A
    // failed request throws at the await and leaves m_me unchanged.
    if (!self || m_disposed)
        co_return;
    m_me = Me::fromJson(answer);
    notifyListeners();
}
