// How each gateway dispatch changes the store: the event table, whose rows point at the
// sub-stores, the handlers that span several of them, and READY.
#include "state/store/workspace.h"

#include "api/saturating.h"
#include "state/store/account.h"
#include "state/store/calls.h"
#include "state/store/conversations.h"
#include "state/store/gifs.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/ready_snapshot.h"
#include "state/store/servers.h"

#include <QDebug>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarvolin {

namespace {

// One line of the event table. The handler is a plain function pointer without a store bound to
// it, and `notifies` tells whether the root reports changed() after it; false leaves the telling
// to the handler's own side.
struct Row
{
    void (*apply)(Workspace &store, const JsonValue &d);
    bool notifies;
};

// A row handled by one sub-store's member.
template<auto Part, auto Handler>
void into(Workspace &store, const JsonValue &d)
{
    ((store.*Part)().*Handler)(d);
}

// The sub-stores, each picked from its const and non-const accessors.
constexpr Servers &(Workspace::*kServers)() = &Workspace::servers;
constexpr Messages &(Workspace::*kMessages)() = &Workspace::messages;
constexpr Calls &(Workspace::*kCalls)() = &Workspace::calls;
constexpr Conversations &(Workspace::*kConversations)() = &Workspace::conversations;

// Turns a private handler of the root into the plain function a Row holds. The handler is named in
// on(), which is a member and so has access to it; this function only calls through the pointer.
template<auto Handler>
void root(Workspace &store, const JsonValue &d)
{
    (store.*Handler)(d);
}

} // namespace

// Looks the event up by its name and runs its handler inside a batch, so that however often the
// handler and the row notify, the screens get at most one changed(), sent when the batch ends on
// the way out.
void Workspace::on(const GatewayEvent &event)
{
    if (m_disposed)
        return;
    // Built at the first event and shared by all stores, which works because the store is passed
    // to each handler as an argument.
    static const QHash<QString, Row> table{
        {QStringLiteral("INVITE_CHANGED"), Row{&root<&Workspace::onInviteChanged>, true}},
        {QStringLiteral("PARTNER_REVOKED"), Row{&root<&Workspace::onPartnerRevoked>, true}},
        {QStringLiteral("PARTNER_CHANGED"), Row{&root<&Workspace::onPartnerChanged>, true}},
        {QStringLiteral("OFFER_ENDED"), Row{&root<&Workspace::onPartnerChanged>, true}},
        {QStringLiteral("OFFER_SHOWN"), Row{&root<&Workspace::onPartnerChanged>, true}},
        {QStringLiteral("AVAILABILITY_CHANGED"), Row{&root<&Workspace::onPartnerChanged>, true}},
        {QStringLiteral("REQUEST_CHANGED"), Row{&root<&Workspace::onPartnerChanged>, true}},
        {QStringLiteral("GAME_PICK_STARTED"), Row{&root<&Workspace::onGamePickStarted>, true}},
        {QStringLiteral("SESSION_CHANGED"), Row{&root<&Workspace::onSessionChanged>, true}},
        {QStringLiteral("CATALOG_ARRIVED"), Row{&root<&Workspace::onCatalogArrived>, true}},
        {QStringLiteral("READY"), Row{&root<&Workspace::onReady>, true}},
        {QStringLiteral("MESSAGE_CREATE"), Row{&into<kMessages, &Messages::onMessageCreate>, true}},
        {QStringLiteral("MESSAGE_UPDATE"), Row{&into<kMessages, &Messages::onMessageUpdate>, true}},
        {QStringLiteral("MESSAGE_DELETE"), Row{&into<kMessages, &Messages::onMessageDelete>, true}},
        {QStringLiteral("MESSAGE_PIN"), Row{&into<kMessages, &Messages::onMessagePin>, true}},
        // These tell their own sub-store's listeners only.
        {QStringLiteral("REACTION_ADD"), Row{&into<kMessages, &Messages::onReactionAdd>, false}},
        {QStringLiteral("REACTION_REMOVE"),
         Row{&into<kMessages, &Messages::onReactionRemove>, false}},
        {QStringLiteral("TYPING_START"), Row{&into<kMessages, &Messages::onTypingStart>, false}},
        {QStringLiteral("READ"), Row{&into<kMessages, &Messages::onRead>, true}},
        // The reload notifies when it completes.
        {QStringLiteral("GUILD_JOIN"), Row{&into<kServers, &Servers::onGuildChanged>, false}},
        {QStringLiteral("GUILD_UPDATE"), Row{&into<kServers, &Servers::onGuildChanged>, false}},
        {QStringLiteral("GUILD_LEAVE"), Row{&into<kServers, &Servers::onGuildGone>, true}},
        {QStringLiteral("GUILD_DELETE"), Row{&into<kServers, &Servers::onGuildGone>, true}},
        {QStringLiteral("GUILD_EXPRESSIONS_UPDATE"),
         Row{&into<kServers, &Servers::onExpressionsUpdate>, false}},
        {QStringLiteral("SOUND_PLAY"), Row{&into<kCalls, &Calls::soundPlayed>, false}},
        {QStringLiteral("SOUND_STOP"), Row{&into<kCalls, &Calls::onSoundStop>, false}},
        {QStringLiteral("RELATIONSHIP_UPDATE"), Row{&root<&Workspace::onRelationshipUpdate>, true}},
        {QStringLiteral("PRIVATE_CHANNEL_UPDATE"),
         Row{&into<kConversations, &Conversations::onPrivateChannelUpdate>, true}},
        {QStringLiteral("PRIVATE_CHANNEL_DELETE"),
         Row{&root<&Workspace::onPrivateChannelDelete>, true}},
        {QStringLiteral("NOTIFY_UPDATE"), Row{&into<kServers, &Servers::onNotifyUpdate>, true}},
        {QStringLiteral("PRESENCE_UPDATE"), Row{&root<&Workspace::onPresenceUpdate>, false}},
        // Notifies the root itself when the ring changed.
        {QStringLiteral("VOICE_STATE_UPDATE"),
         Row{&into<kCalls, &Calls::onVoiceStateUpdate>, false}},
    };
    const auto row = table.constFind(event.t);
    // An event without a row is ignored silently, so a new kind from the server does no harm until
    // a row is added.
    if (row == table.cend())
        return;
    // Each handler reads all it needs before it changes anything, so data that does not fit
    // drops the event whole.
    Batch batch(*this);
    try {
        row->apply(*this, event.d);
    } catch (const FormatError &error) {
        // Only FormatError is caught; any other exception leaves on(). The row's own notification
        // is skipped, but one that the handler had already asked for still goes out with the
        // batch.
        qDebug().noquote() << "workspace: ignored" << event.t << error.what();
        return;
    }
    // The batch is still open here, so this only sets its flag; changed() follows when `batch` is
    // destroyed.
    if (row->notifies)
        notifyListeners();
}

void Workspace::onInviteChanged(const JsonValue &)
{
    if (m_account->partnersOn()) {
        m_services.partners->sync(false);
        // The reload runs on after this handler returns, and being one of the store's tasks it is
        // cancelled at dispose().
        m_tasks.start([this] { return m_conversations->reloadConversations(); },
                      QStringLiteral("workspace: conversations"));
    }
    if (m_account->feedbackOn())
        m_services.feedback->load();
}

void Workspace::onPartnerChanged(const JsonValue &)
{
    if (m_account->partnersOn())
        m_services.partners->sync(false);
}

void Workspace::onPartnerRevoked(const JsonValue &)
{
    if (m_account->partnersOn())
        m_services.partners->sync(true);
}

void Workspace::onGamePickStarted(const JsonValue &d)
{
    if (!m_account->hasFeature(Feature::PartyIntersection))
        return;
    // The texts are read before the test for the user's own pick, so a malformed event is dropped
    // whoever sent it.
    const QString channelId = d["channel_id"].text();
    const QString actorId = d["actor_id"].text();
    const QString id = d["id"].text();
    // The user's own pick comes back as an event too and is not passed on.
    if (actorId != m_account->me().id)
        m_services.roomGames->onRoomGame(channelId, actorId, std::nullopt, id);
}

void Workspace::onSessionChanged(const JsonValue &d)
{
    const JsonValue id = d["id"];
    // The id is optional here: without a text id no single session is told, but the timer below
    // still starts and brings the general sync.
    if (m_account->hasFeature(Feature::GameSessions) && id.isText())
        m_services.teams->sessionChanged(id.text());
    // Starting a running timer restarts it, so a burst is handled once after its last event: with
    // 100 ms, events at 0, 60 and 120 ms settle at 220 ms.
    m_sessionTimer.start(m_timing.sessions);
}

// The work put off by onSessionChanged(), done once per burst. The features are tested now and not
// when the event came, since a READY in between may have changed them.
void Workspace::onSessionsSettled()
{
    if (m_disposed)
        return;
    if (m_account->partnersOn())
        m_services.partners->sync(false);
    m_services.teams->syncMatches();
    if (m_account->feedbackOn())
        m_services.feedback->load();
}

void Workspace::onCatalogArrived(const JsonValue &d)
{
    const qint64 count = d["count"].integer();
    // The event carries a total while notice() is given the difference to the number already
    // counted: a count of 7 with 5 new teams passes 2. The subtraction saturates, so an extreme
    // count from the server cannot overflow.
    m_services.teamFinder->notice(saturatingSub(count, m_services.teamFinder->newTeams()));
}

void Workspace::onRelationshipUpdate(const JsonValue &d)
{
    // Parsed before the sync, so that a malformed event throws while the partners are still
    // untouched.
    Relationship relationship = Relationship::fromJson(d);
    if (m_account->partnersOn())
        m_services.partners->sync(true);
    m_people->onRelationshipUpdate(std::move(relationship));
}

void Workspace::onPrivateChannelDelete(const JsonValue &d)
{
    m_conversations->drop(d["channel_id"].text());
}

void Workspace::onPresenceUpdate(const JsonValue &d)
{
    Presence presence = Presence::fromJson(d);
    // Decided before the move below, after which the presence no longer holds its account id.
    const bool mine = presence.accountId == m_account->me().id;
    m_people->onPresenceUpdate(std::move(presence));
    if (mine && m_account->partnersOn())
        m_services.partners->sync(false);
}

void Workspace::onReady(const JsonValue &d)
{
    // The whole payload is parsed before applyReady() starts, so a malformed READY leaves the
    // store as it was. The snapshot is handed over by value and is gone when the call is complete,
    // which the trim below relies on.
    applyReady(ReadySnapshot::fromJson(d));
#ifdef __GLIBC__
    // The snapshot's lists and the copies the store did not keep were freed among the pages the
    // store now holds, and the allocator keeps such pages resident: give the whole free ones back
    // (a fraction of a millisecond for a large account).
    malloc_trim(0);
#endif
}

// Replaces the store's contents with those of the snapshot, moving each list into the sub-store
// that keeps it. It runs inside the batch of on(), so changed() is not sent while some sub-stores
// hold new data and others old.
void Workspace::applyReady(ReadySnapshot snapshot)
{
    // Compared before the account takes the new key, as afterwards the two could not be told
    // apart. Dropping the client makes the next use create one with the new key; an unchanged key
    // keeps the client.
    if (snapshot.gifKey != m_account->gifKey()) {
        m_gifs.reset();
        m_services.gifs->keyChanged();
    }
    // Comes before the feature tests below, which ask the account and must see the features of
    // this READY and not those of an earlier one.
    m_account->apply(std::move(snapshot.me), std::move(snapshot.features),
                     std::move(snapshot.gifKey));

    m_services.games->start();
    if (m_account->hasFeature(Feature::GameSessions))
        m_services.teams->syncMatches();
    if (m_account->partnersOn())
        m_services.partners->reload();
    if (m_account->feedbackOn())
        m_services.feedback->load();

    m_calls->applyReady(std::move(snapshot.calls));
    m_servers->applyReady(std::move(snapshot.guilds), std::move(snapshot.notifications),
                          std::move(snapshot.channelGuilds));
    m_conversations->applyReady(std::move(snapshot.conversations));
    m_people->applyReady(std::move(snapshot.relationships), std::move(snapshot.presences));
    m_messages->clear();
    // Set before the place is settled, so that code reached from keepPlace() already finds the
    // store loaded.
    m_loaded = true;
    // Last, because by now the servers, conversations and people are those of this READY; run
    // earlier, it would work on the old ones.
    m_place->keepPlace();
}

} // namespace tarvolin
