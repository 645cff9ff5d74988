/*
 * Builds the store of one account, tears it down and routes its change notifications. The
 * constructor fills the service table before it makes the sub-stores, and connects to the gateway
 * after both, so that no event meets a half-built store. Changes end in notifyListeners(), which
 * emits changed() at once or, while a Batch is open, leaves a flag for the outermost Batch to act
 * on. Once dispose() has set m_disposed, the store's three signals stay silent. The channel
 * lookups begin with the team room and end with the servers' channels.
 */
#include "state/store/workspace.h"

#include "api/api.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/games/game_data.h"
#include "state/games/game_store.h"
#include "state/store/gifs.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/partners/game_feedback.h"
#include "state/partners/partner_glue.h"
#include "state/partners/partners.h"
#include "state/preferences/preferences.h"
#include "state/store/profile_writes.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/teams/teams.h"

#include <algorithm>

namespace tarvolin {

Workspace::Workspace(Api &api, Gateway &gateway, Me me, Preferences &preferences,
                     WorkspaceTiming timing, WorkspaceServices services, QObject *parent)
    : QObject(parent), m_api(api), m_gateway(gateway), m_preferences(preferences),
      m_timing(timing), m_services(std::move(services))
{
    makeGames();
    // The store's own team sessions, unless the maker brought others.
    m_teams = std::make_unique<Teams>(*this);
    if (!m_services.teams)
        m_services.teams = m_teams->service();
    if (!m_services.teamFinder)
        m_services.teamFinder = m_teams->finderService();
    if (!m_services.partners)
        m_services.partners = ownPartnerService(*this);
    if (!m_services.feedback)
        m_services.feedback = ownFeedbackService(*this);
    // Runs after the store has put in its own services, so that it finds only the remaining gaps;
    // from here on the services are called without a null check.
    m_services.fillGaps();
    m_account = std::make_unique<Account>(*this, std::move(me));
    m_servers = std::make_unique<Servers>(*this);
    m_people = std::make_unique<People>(*this);
    m_conversations = std::make_unique<Conversations>(*this);
    m_place = std::make_unique<Place>(*this);
    m_messages = std::make_unique<Messages>(*this);
    m_calls = std::make_unique<Calls>(*this);
    // The two command objects take references to sub-stores, so the servers, the place and the
    // account must exist by now.
    m_admin = std::make_unique<ServerAdmin>(api, *m_servers, *m_place, *this);
    m_profile = std::make_unique<ProfileWrites>(api, *m_account, *m_servers, *this);

    // One shot per start: onSessionChanged() restarts it, and onSessionsSettled() runs when it is
    // left alone long enough.
    m_sessionTimer.setSingleShot(true);
    connect(&m_sessionTimer, &QTimer::timeout, this, &Workspace::onSessionsSettled);
    m_sub = connect(&m_gateway, &Gateway::event, this, &Workspace::on);
    m_statusSub = connect(&m_gateway, &Gateway::statusChanged, this, [this] {
        if (!m_disposed)
            Q_EMIT gatewayStatusChanged();
    });
    m_preferencesSub = connect(&m_preferences, &Preferences::changed, this, [this] {
        if (!m_disposed)
            Q_EMIT preferencesChanged();
    });
}

Workspace::~Workspace()
{
    // Runs while the members are still alive, as the calls in dispose() reach into them; does
    // nothing if the owner has disposed already.
    dispose();
}

void Workspace::makeGames()
{
    m_games = std::make_unique<GameStore>(*this, m_services.host);
    // Without the host nothing can be found running, so READY starts no watch.
    if (!m_services.games && m_services.host)
        m_services.games = m_games->watchService();
}

GameData &Workspace::catalog()
{
    return m_games->catalog();
}

GameWatch &Workspace::games()
{
    return m_games->watch();
}

Partners &Workspace::partners()
{
    // The signals are connected only when the store is made, so later calls do not connect them
    // twice.
    if (!m_partners) {
        m_partners = std::make_unique<Partners>(partnerHooks(*this));
        connect(m_partners.get(), &Partners::changed, this, &Workspace::notifyListeners);
        // The cards name the games; a card that cannot be had leaves the title empty.
        connect(&catalog(), &GameData::cardsArrived, this, &Workspace::notifyListeners);
    }
    return *m_partners;
}

GameFeedback &Workspace::feedback()
{
    if (!m_feedback)
        m_feedback = makeFeedback(*this);
    return *m_feedback;
}

void Workspace::dispose()
{
    if (m_disposed)
        return;
    m_sessionTimer.stop();
    // Whatever the features are now: a store made under an earlier READY must not outlive this.
    m_services.partners->dispose();
    m_services.feedback->dispose();
    m_services.catalog->close();
    m_games->dispose();
    m_gifs.reset();
    // Set before the sub-stores are torn down, so that a change they report meanwhile no longer
    // reaches changed().
    m_disposed = true;
    m_teams->dispose();
    m_tasks.cancelAll();
    m_messages->dispose();
    m_calls->dispose();
    disconnect(m_sub);
    disconnect(m_statusSub);
    disconnect(m_preferencesSub);
    m_services.games->dispose();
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

Workspace::Batch::~Batch()
{
    // With two nested batches the depth goes from 2 to 1 at the inner end, which returns, and to 0
    // at the outer end, which sends one signal for both.
    if (--m_store.m_batchDepth > 0 || !m_store.m_batchNotified)
        return;
    // Cleared before the signal: a listener that opens a batch of its own would otherwise find the
    // flag still set and notify again.
    m_store.m_batchNotified = false;
    m_store.notifyListeners();
}

std::optional<Channel> Workspace::channelById(const QString &id) const
{
    const std::optional<Channel> &teamRoom = m_place->teamRoom();
    if (teamRoom && teamRoom->id == id)
        return teamRoom;
    // No sub-store holds a channel for an isolated search, so one is built from the search, with
    // an empty name when the catalog has none. This is why the result is a copy and why
    // heldChannel() does not find such a room.
    if (const auto search = m_services.teams->roomSearch(id); search && search->isolated) {
        return Channel{
            .id = id,
            .name = m_services.catalog->teamName(search->gameId).value_or(QString()),
            .kind = ChannelKind::Voice,
            .voiceLimit = search->size,
        };
    }
    if (const Channel *held = heldChannel(id))
        return *held;
    return std::nullopt;
}

const Channel *Workspace::heldChannel(const QString &id) const
{
    const std::optional<Channel> &teamRoom = m_place->teamRoom();
    if (teamRoom && teamRoom->id == id)
        return &*teamRoom;
    if (const Conversation *conversation = m_conversations->find(id))
        return &conversation->channel;
    // The servers are reached through a pointer that does not pass on constness, so as_const is
    // what picks the const overload.
    return std::as_const(*m_servers).channelIn(id);
}

// Gives a channel to change in place, searched in the same order as the const overload.
Channel *Workspace::heldChannel(const QString &id)
{
    if (Channel *room = m_place->heldTeamRoom(id))
        return room;
    if (Channel *channel = m_conversations->channelOf(id))
        return channel;
    return m_servers->channelIn(id);
}

} // namespace tarvolin
