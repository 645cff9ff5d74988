/*
 * Connects the partner and feedback stores to the workspace's API, conversations, teams and
 * current place. partnerHooks() and makeFeedback() wrap coroutines that send the requests and turn
 * replies into records, while two small service classes let the workspace drive both stores
 * without making one just to dispose of it. The hooks hold the workspace by reference and must not
 * be called after it is gone; refreshDM() and invitePlayer(), which use it again after a wait,
 * check a QPointer first.
 */
#include "state/partners/partner_glue.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "api/routes.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/games/game_data.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/partners/game_feedback.h"
#include "state/teams/match_writer.h"
#include "state/teams/team_finder.h"
#include "state/teams/teams.h"
#include "state/store/workspace.h"

#include <QDebug>
#include <QPointer>

namespace tarvolin {

namespace {

Api::Query zoneQuery()
{
    // The offset goes out in minutes, so UTC+02:00 is sent as 120.
    return {{QStringLiteral("zone"), QString::number(Partners::zoneMinutes())}};
}

void requireObject(const JsonValue &reply)
{
    if (!reply.isObject())
        reply.fail("expected an object");
}

// A reply that stands for the `current` entry of a partner document; none without an id.
std::optional<Suggestion> suggestionOf(const JsonValue &reply, const QString &user)
{
    requireObject(reply);
    // An object without an id means there is no suggestion; anything but an object is rejected
    // first.
    if (reply["id"].isNull())
        return std::nullopt;
    return Suggestion::fromJson(reply, user);
}

// Brings one conversation, or just the list when no channel is given, up to date. The channel's
// held messages are forgotten first; its history is loaded again only if the user is still looking
// at it, and if it is no longer a conversation the user is sent home.
QCoro::Task<> refreshDM(Workspace &root, std::optional<QString> channelId)
{
    QPointer store(&root);
    if (channelId)
        root.messages().forget(*channelId);
    try {
        co_await root.conversations().reloadConversations();
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "partners: conversations:" << error.what();
    }
    // The wait may have outlasted the workspace, or the user may have moved to another place, so
    // both are checked anew; the pointer comes first, as root is not usable without it.
    if (!store || root.isDisposed() || !channelId || root.place().channelId() != channelId)
        co_return;
    if (root.conversations().isConversation(*channelId))
        co_await root.messages().loadHistory(*channelId);
    else
        root.place().openHome();
}

// No body means a read, a body means a write through the team store; both carry the zone. The
// object check is made here for reads only.
QCoro::Task<JsonValue> partnerRequest(Workspace &root, std::optional<OrderedJsonObject> body)
{
    if (!body) {
        JsonValue reply = co_await root.api().get(routes::partners(), zoneQuery());
        requireObject(reply);
        co_return reply;
    }
    co_return co_await root.teams().writeMatch(routes::partners(), std::move(*body), zoneQuery());
}

QCoro::Task<std::pair<std::optional<Suggestion>, bool>> partnerPreview(Api &api, QString user)
{
    const JsonValue reply = co_await api.get(routes::partnersPreview(), zoneQuery());
    std::optional<Suggestion> suggestion = suggestionOf(reply, user);
    co_return std::pair(std::move(suggestion), reply["shown"].isTrue());
}

QCoro::Task<QList<PartnerGame>> partnerGames(Api &api, QString user, QString suggestionId)
{
    Api::Query query{{QStringLiteral("id"), suggestionId}};
    const JsonValue reply = co_await api.get(routes::partnersGames(), std::move(query));
    requireObject(reply);
    QList<PartnerGame> games;
    // One entry of the wrong shape rejects the reply, so a partial list is not returned.
    for (const JsonValue &item : reply["items"].items()) {
        requireObject(item);
        games.append(PartnerGame::fromJson(item, user));
    }
    co_return games;
}

QCoro::Task<std::optional<Suggestion>> partnerPlayer(Api &api, QString user, QString playerId)
{
    Api::Query query{{QStringLiteral("id"), playerId}};
    query.append(zoneQuery());
    // Left empty by a 404 alone; other refusals go on to the caller. A result of none thus means
    // that there is no such player or that the reply had no id.
    std::optional<JsonValue> reply;
    try {
        reply = co_await api.get(routes::partnersPlayer(), std::move(query));
    } catch (const ApiError &refusal) {
        // No such player.
        if (refusal.status() != 404)
            throw;
    }
    if (!reply)
        co_return std::nullopt;
    co_return suggestionOf(*reply, user);
}

// A failure to load cards is logged and goes no further, while a cancellation is passed on.
QCoro::Task<> gameCards(Workspace &root, QStringList gameIds)
{
    try {
        co_await root.catalog().cards(std::move(gameIds));
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "partners: game cards:" << error.what();
    }
}

QCoro::Task<JsonValue> feedbackWrite(Workspace &root, QByteArray method, QString part,
                                     OrderedJsonObject body)
{
    // Each call takes a key of its own, so two writes are not mistaken for repeats of one another.
    Api::RequestOptions options{
        .body = JsonBody::fromText(body.toJson()),
        .headers = {{QStringLiteral("Idempotency-Key"), root.teams().writer().freshKey()}},
        .query = {}};
    co_return co_await root.api().request(std::move(method), routes::matchInteraction(part),
                                          std::move(options));
}

class OwnPartners : public PartnerService
{
public:
    explicit OwnPartners(Workspace &root) : m_root(root) {}
    void sync(bool revoked) override { m_root.partners().sync(revoked); }
    void reload() override { m_root.partners().reload(); }
    // madePartners() gives null when the store was not made yet, so disposing does not make one;
    // sync() and reload() go through partners() instead, which does.
    void dispose() override
    {
        if (Partners *made = m_root.madePartners())
            made->dispose();
    }
    std::optional<QString> nameOf(const QString &accountId) const override
    {
        const Partners *made = m_root.madePartners();
        if (!made)
            return std::nullopt;
        // The names come from the requests listed in the partner document applied last, so an
        // account outside them has none here.
        const auto name = made->askNames().constFind(accountId);
        return name == made->askNames().cend() ? std::nullopt : std::optional(*name);
    }

private:
    Workspace &m_root;
};

class OwnFeedback : public FeedbackService
{
public:
    explicit OwnFeedback(Workspace &root) : m_root(root) {}
    void load() override
    {
        GameFeedback &feedback = m_root.feedback();
        m_root.tasks().start([&] { return feedback.load(); }, QStringLiteral("feedback: load"));
    }
    void dispose() override
    {
        if (GameFeedback *made = m_root.madeFeedback())
            made->dispose();
    }

private:
    Workspace &m_root;
};

} // namespace

// The user id is copied once, when the hooks are built, and later hook calls read replies as that
// user.
PartnerHooks partnerHooks(Workspace &root)
{
    // Each hook hands its work to a coroutine of its own that holds its arguments, so nothing
    // of a hook's closure is reached once it has been called.
    const QString user = root.account().me().id;
    PartnerHooks hooks;
    hooks.user = user;
    hooks.request = [&root](std::optional<OrderedJsonObject> body) {
        return partnerRequest(root, std::move(body));
    };
    hooks.preview = [&root, user] { return partnerPreview(root.api(), user); };
    hooks.allGames = [&root, user](QString suggestionId) {
        return partnerGames(root.api(), user, std::move(suggestionId));
    };
    hooks.playerCard = [&root, user](QString playerId) {
        return partnerPlayer(root.api(), user, std::move(playerId));
    };
    hooks.team = [&root](const TeamSnapshot &snapshot) { return root.teams().snapshot(snapshot); };
    hooks.block = [&root](QString playerId) {
        return root.people().setRelationship(std::move(playerId), RelationshipKind::Blocked);
    };
    hooks.refreshDM = [&root](std::optional<QString> channelId) {
        return refreshDM(root, std::move(channelId));
    };
    hooks.cards = [&root](QStringList gameIds) { return gameCards(root, std::move(gameIds)); };
    hooks.refreshTeams = [&root] { return root.teams().finder().refresh(); };
    hooks.now = [] { return QDateTime::currentDateTime(); };
    return hooks;
}

std::unique_ptr<GameFeedback> makeFeedback(Workspace &root, std::function<QDateTime()> now)
{
    if (!now)
        now = [] { return QDateTime::currentDateTime(); };
    auto load = [&root] { return root.api().get(routes::matchInteractions()); };
    auto write = [&root](QByteArray method, QString part, OrderedJsonObject body) {
        return feedbackWrite(root, std::move(method), std::move(part), std::move(body));
    };
    return std::make_unique<GameFeedback>(std::move(load), std::move(write), std::move(now));
}

std::unique_ptr<PartnerService> ownPartnerService(Workspace &root)
{
    return std::make_unique<OwnPartners>(root);
}

std::unique_ptr<FeedbackService> ownFeedbackService(Workspace &root)
{
    return std::make_unique<OwnFeedback>(root);
}

QCoro::Task<bool> invitePlayer(Workspace &root, Suggestion suggestion, QString gameId, QString text)
{
    QPointer store(&root);
    Partners &partners = root.partners();
    // Copied before the suggestion is moved away, to find the new invite by it afterwards.
    const QString playerId = suggestion.playerId;
    if (!co_await partners.invite(std::move(suggestion), std::move(gameId), std::move(text)))
        co_return false;
    // The invite went through, so the answer is true even if there is no workspace left to open
    // its conversation in.
    if (!store || root.isDisposed())
        co_return true;
    const QString &me = root.account().me().id;
    // A successful invite() has applied the server's document by now, so these are the invites it
    // listed. Without a match nothing opens and the result is still true.
    for (const std::shared_ptr<HeldInvite> &held : partners.invites()) {
        const PlayInvite &invite = held->invite();
        if (invite.fromId == me && invite.toId == playerId) {
            root.place().openHome(invite.channelId);
            break;
        }
    }
    co_return true;
}

} // namespace tarvolin
