// The dev server's answers to the account's social calls: its messages deleted and forwarded,
// attachment slots, conversations and groups, message requests, people and relationships, leaving
// a server and reports. Each write is told on the gateway as the service tells it.
#include "demo_profiles.h"
#include "dev_replies.h"
#include "dev_server.h"

#include "api/json_value.h"
#include "api/models/model_reading.h"
#include "api/routes.h"

#include <QDateTime>

#include <algorithm>

namespace tarvolin {

namespace {

using dev::refusal;

// A list of ids that must be there and hold at least one.
QStringList someIds(const JsonValue &value)
{
    model::requireList(value);
    QStringList ids = model::ids(value);
    if (ids.isEmpty())
        value.fail("expected at least one id");
    return ids;
}

// Matches on "account_id" in the conversation's "members". A conversation without that list reads
// as an empty array, so the answer is false rather than an error.
bool isMemberOf(const QJsonObject &conversation, const QString &accountId)
{
    const QJsonArray members = conversation.value(u"members").toArray();
    return std::any_of(members.begin(), members.end(),
                       [&](const QJsonValue &m) { return m[u"account_id"].toString() == accountId; });
}

// Compared exactly, case included, with the "kind" of a report; another word gets a 400.
const QStringList kReportKinds{"message", "guild", "account"};

// People in a group conversation, its owner included.
constexpr qsizetype kGroupLimit = 10;

} // namespace

// The shared path of the group edits below. The checks run from general to specific: unknown
// conversation 404, not a group 400, not the owner 403 (only when `ownerOnly`). Then `how` edits
// the group, and the result is broadcast and answered with 204.
std::optional<FakeReply> DevServer::changeGroup(const QString &channelId, bool ownerOnly,
                                                const std::function<std::optional<FakeReply>(QJsonObject &)> &how)
{
    const std::optional<QJsonObject> held = m_account.conversation(channelId);
    if (!held)
        return refusal(404, QStringLiteral("unknown_channel"));
    // Asked before ownership, so a conversation of another kind gets 400 even from a call that
    // only an owner may make.
    if (held->value(u"kind").toString() != u"group")
        return refusal(400, QStringLiteral("bad_request"));
    if (ownerOnly && held->value(u"owner_id").toString() != m_account.me().value(u"id").toString())
        return refusal(403, QStringLiteral("missing_access"));
    std::optional<FakeReply> refused;
    // The lookup above has found the conversation, which is what lets the result be dereferenced
    // unchecked. A refusal from `how` is carried out through `refused` and looked at only once the
    // change has run, so `how` has to refuse before it touches the group, as the routes below do.
    const QJsonObject changed = *m_account.changeConversation(channelId, [&](QJsonObject &group) {
        refused = how(group);
    });
    if (refused)
        return refused;
    // Sends the whole conversation, not a difference, and does so even when `how` left the group
    // as it was.
    broadcast(QStringLiteral("PRIVATE_CHANNEL_UPDATE"), changed);
    return FakeReply::raw(204);
}

// Does not check that the conversation exists; the routes that decline a request or leave a group
// look it up first. The event carries only the channel id.
void DevServer::leaveConversation(const QString &channelId)
{
    m_account.dropConversation(channelId);
    broadcast(QStringLiteral("PRIVATE_CHANNEL_DELETE"), QJsonObject{{"channel_id", channelId}});
}

// Takes `kind` as it comes: the routes below pass "friend", "blocked" or, to end a relation,
// "none". The account's own id gets the same 404 as a stranger's.
std::optional<FakeReply> DevServer::relateTo(const QString &accountId, const QString &kind)
{
    if (!m_account.memberOf(accountId) || accountId == m_account.me().value(u"id").toString())
        return refusal(404, QStringLiteral("unknown_user"));
    const QJsonObject relationship = m_account.relate(accountId, kind);
    broadcast(QStringLiteral("RELATIONSHIP_UPDATE"), relationship);
    return dev::json(200, relationship);
}

QList<DevRoute> DevServer::socialRoutes()
{
    // Marks a variable segment of a path. The handlers find what stood there in `parts`, in path
    // order: for a message, `parts[0]` is the channel and `parts[1]` the message.
    const QString &p = DevRoutes::kPart;
    using Parts = const QStringList &;
    using Request = const FakeRequest &;
    using Reply = std::optional<FakeReply>;
    constexpr auto kSignedIn = DevRoute::Access::SignedIn;
    // Handlers capture this by value, since they are kept in the route table after this function
    // has returned; a reference to the local would dangle.
    const auto myId = [this] { return m_account.me().value(u"id").toString(); };
    return {
        {"DELETE", routes::message(p, p), kSignedIn, [this](Request, Parts parts) -> Reply {
             // The deletion happens inside the call, and the switch only translates its outcome.
             // Just `Removed` gets past it, so a refused deletion is never broadcast.
             switch (m_account.remove(parts[0], parts[1])) {
             case DemoAccount::Removal::Unknown:
                 return refusal(404, QStringLiteral("unknown_message"));
             case DemoAccount::Removal::NotMine:
                 return refusal(403, QStringLiteral("missing_access"));   // managing others' needs rights
             case DemoAccount::Removal::Removed:
                 break;
             }
             broadcast(QStringLiteral("MESSAGE_DELETE"), QJsonObject{{"channel_id", parts[0]}, {"id", parts[1]}});
             return FakeReply::raw(204);
         }},
        {"POST", routes::forward(p, p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             const JsonValue body = r.json();
             const QStringList targets = someIds(body["channel_ids"]);
             const std::optional<QJsonObject> original = m_account.message(parts[0], parts[1]);
             if (!original)
                 return refusal(404, QStringLiteral("unknown_message"));
             // Every target is checked before the first message is made. With two targets of which
             // the second is unknown, the answer is 404 and the first channel gets nothing either.
             if (!std::all_of(targets.begin(), targets.end(), [this](const QString &id) { return m_account.takesMessages(id); }))
                 return refusal(404, QStringLiteral("unknown_channel"));
             QJsonArray made;
             // Makes one message for each target, each with the same optional text of the sender,
             // and tells it before going on to the next. The reply lists them in the order of the
             // targets.
             for (const QString &target : targets) {
                 const QJsonObject message = m_account.forward(target, *original, body["content"].optText());
                 broadcast(QStringLiteral("MESSAGE_CREATE"), message);
                 made.append(message);
             }
             return dev::json(200, made);
         }},
        {"POST", routes::attachments(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             const JsonValue body = r.json();
             const QString filename = body["filename"].text();
             // The size is the client's own statement, made before any bytes arrive. Zero passes,
             // a negative number does not.
             const qint64 size = body["size"].integer();
             if (filename.isEmpty() || size < 0)
                 return refusal(400, QStringLiteral("bad_request"));
             if (!m_account.takesMessages(parts[0]))
                 return refusal(404, QStringLiteral("unknown_channel"));
             const QString id = newUpload();
             // Remembers how the file will be described once a message names this upload id. "url"
             // here and "upload_url" in the reply are the same address: the bytes are put where
             // they are later served.
             m_attachmentSlots.insert(id, QJsonObject{{"id", id},
                                                      {"filename", filename},
                                                      {"content_type", "application/octet-stream"},
                                                      {"url", uploadUrl(id)},
                                                      {"size", size}});
             return dev::json(200, QJsonObject{{"id", id}, {"upload_url", uploadUrl(id)}});
         }},
        {"POST", routes::privateChannels(), kSignedIn, [this](Request r, Parts) -> Reply {
             const JsonValue body = r.json();
             const QStringList recipients = someIds(body["recipient_ids"]);
             // The limit counts the account too, which is not among the recipients: 9 recipients
             // make a full group of 10, while a tenth is refused.
             if (recipients.size() >= kGroupLimit)
                 return refusal(400, QStringLiteral("group_full"));
             const std::optional<QJsonObject> opened =
                 m_account.openConversation(recipients, body["name"].textOr(QString()));
             if (!opened)
                 return refusal(404, QStringLiteral("unknown_user"));
             // A newly opened conversation is told with the same event as a changed one.
             broadcast(QStringLiteral("PRIVATE_CHANNEL_UPDATE"), *opened);
             return dev::json(200, *opened);
         }},
        {"PATCH", routes::privateChannel(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             // Trimmed before it is measured and tested, so a name of blanks counts as empty and
             // outer blanks don't count towards the limit. 100 characters pass, 101 don't.
             const QString name = r.json()["name"].text().trimmed();
             if (name.size() > 100)
                 return refusal(400, QStringLiteral("bad_name"));
             return changeGroup(parts[0], false, [&](QJsonObject &group) -> Reply {
                 // An empty name takes the key away, so an unnamed group has no "name" at all
                 // instead of an empty one.
                 if (name.isEmpty())
                     group.remove(u"name");
                 else
                     group.insert(u"name", name);
                 return std::nullopt;
             });
         }},
        {"POST", routes::messageRequest(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             const bool accept = r.json()["accept"].flag();
             const std::optional<QJsonObject> held = m_account.conversation(parts[0]);
             if (!held)
                 return refusal(404, QStringLiteral("unknown_channel"));
             // Accepting removes "state", so a second answer to an accepted request ends here with
             // 400.
             if (held->value(u"state").toString() != u"request")
                 return refusal(400, QStringLiteral("bad_request"));
             if (!accept) {
                 leaveConversation(parts[0]);
                 return FakeReply::raw(204);
             }
             const QJsonObject open = *m_account.changeConversation(parts[0], [](QJsonObject &c) { c.remove(u"state"); });
             broadcast(QStringLiteral("PRIVATE_CHANNEL_UPDATE"), open);
             return FakeReply::raw(204);
         }},
        {"PUT", routes::groupMember(p, p), kSignedIn, [this](Request, Parts parts) -> Reply {
             // Looked up before the group is, so an unknown person gives "unknown_user" even if
             // the channel is unknown as well. The record found is what the group stores as its
             // member.
             const std::optional<QJsonObject> member = m_account.memberOf(parts[1]);
             if (!member)
                 return refusal(404, QStringLiteral("unknown_user"));
             return changeGroup(parts[0], false, [&](QJsonObject &group) -> Reply {
                 // Adding someone who is already in is no error: the list stays free of duplicates
                 // and the call still gives 204.
                 if (!isMemberOf(group, parts[1])) {
                     QJsonArray members = group.value(u"members").toArray();
                     // Counts the members before the addition: with 9 the tenth still gets in,
                     // with 10 the call is refused.
                     if (members.size() >= kGroupLimit)
                         return refusal(400, QStringLiteral("group_full"));
                     members.append(*member);
                     group.insert(u"members", members);
                 }
                 return std::nullopt;
             });
         }},
        {"DELETE", routes::groupMember(p, p), kSignedIn, [this, myId](Request, Parts parts) -> Reply {
             const std::optional<QJsonObject> held = m_account.conversation(parts[0]);
             // Leaving oneself bypasses `changeGroup`, which would demand ownership; here the
             // conversation is dropped for the account, owner or not. An unknown channel or
             // another kind of conversation falls through, and `changeGroup` gives the fitting
             // refusal.
             if (held && held->value(u"kind").toString() == u"group" && parts[1] == myId()) {
                 leaveConversation(parts[0]);
                 return FakeReply::raw(204);
             }
             // Only the owner takes others out.
             return changeGroup(parts[0], true, [&](QJsonObject &group) -> Reply {
                 // Also guards the removal below: with the member known to be there, the search
                 // cannot run to the end and give an index past the last element.
                 if (!isMemberOf(group, parts[1]))
                     return refusal(404, QStringLiteral("unknown_user"));
                 QJsonArray members = group.value(u"members").toArray();
                 members.removeAt(std::find_if(members.begin(), members.end(), [&](const QJsonValue &m) {
                                      return m[u"account_id"].toString() == parts[1];
                                  }) - members.begin());
                 group.insert(u"members", members);
                 return std::nullopt;
             });
         }},
        {"PUT", routes::groupOwner(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             const QString owner = r.json()["account_id"].text();
             // Only the present owner may hand the group over, and only to a member. Once
             // "owner_id" has changed, the owner-only calls are measured against the new owner.
             return changeGroup(parts[0], true, [&](QJsonObject &group) -> Reply {
                 if (!isMemberOf(group, owner))
                     return refusal(404, QStringLiteral("unknown_user"));
                 group.insert(u"owner_id", owner);
                 return std::nullopt;
             });
         }},
        {"PUT", routes::groupIcon(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             const QString upload = r.json()["upload_id"].text();
             // An unknown id, an upload whose bytes have not been put yet and an empty upload all
             // read as empty bytes here, and all get the same refusal.
             if (m_uploads.value(upload).isEmpty())
                 return refusal(400, QStringLiteral("upload_failed"));
             return changeGroup(parts[0], false, [&](QJsonObject &group) -> Reply {
                 group.insert(u"icon_url", uploadUrl(upload));
                 return std::nullopt;
             });
         }},
        {"GET", routes::person(p), kSignedIn, [this](Request, Parts parts) -> Reply {
             if (!m_account.memberOf(parts[0]))
                 return refusal(404, QStringLiteral("unknown_user"));
             // Gives each person a steady account age without storing one: 90 to 989 days. A hash
             // of 1234 leaves 334, so the account is 424 days old.
             const quint64 hash = qHash(parts[0]);
             QJsonObject shared = demoProfileOf(parts[0], m_account.memberOf(parts[0])->value(u"display_name").toString());
             // The sum is unsigned because of the hash; it is made signed before the minus, as
             // negating it unsigned would wrap to a huge number.
             shared.insert(u"created_at", QDateTime::currentDateTimeUtc().addDays(-qint64(90 + hash % 900)).toString(Qt::ISODate));
             shared.insert(u"mutual_guilds", m_account.mutualGuilds(parts[0]));
             shared.insert(u"mutual_friends", QJsonArray());
             shared.insert(u"games", pinsOf(parts[0]));
             // Whoever streams has linked a channel.
             const std::optional<QJsonObject> presence = m_account.presenceOf(parts[0]);
             if (presence && presence->contains(u"stream"))
                 shared.insert(u"twitch", QJsonObject{{"login", (*presence)[u"stream"][u"login"].toString()}});
             return dev::json(200, shared);
         }},
        {"POST", routes::relationships(), kSignedIn, [this](Request r, Parts) -> Reply {
             // There is no pending step: a known name becomes a friend at once. The account's own
             // name is turned away in `relateTo`.
             const std::optional<QString> someone = m_account.accountNamed(r.json()["username"].text().trimmed());
             if (!someone)
                 return refusal(404, QStringLiteral("unknown_user"));
             return relateTo(*someone, QStringLiteral("friend"));
         }},
        {"PUT", routes::relationship(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             const QString kind = r.json()["kind"].text();
             // "none" is refused here, so ending a relation goes through DELETE.
             if (kind != u"friend" && kind != u"blocked")
                 return refusal(400, QStringLiteral("bad_request"));
             return relateTo(parts[0], kind);
         }},
        {"DELETE", routes::relationship(p), kSignedIn, [this](Request, Parts parts) -> Reply {
             if (!m_account.memberOf(parts[0]))
                 return refusal(404, QStringLiteral("unknown_user"));
             // Called for the change and its event; the record it replies with is dropped, as this
             // call answers without content.
             relateTo(parts[0], QStringLiteral("none"));
             return FakeReply::raw(204);
         }},
        {"DELETE", routes::guildMembership(p), kSignedIn, [this, myId](Request, Parts parts) -> Reply {
             const std::optional<QJsonObject> view = m_account.guildView(parts[0]);
             if (!view)
                 return refusal(404, QStringLiteral("unknown_guild"));
             // The owner hands the server over before leaving it.
             if ((*view)[u"guild"][u"owner_id"].toString() == myId())
                 return refusal(403, QStringLiteral("missing_access"));
             m_account.leaveGuild(parts[0]);
             broadcast(QStringLiteral("GUILD_LEAVE"), QJsonObject{{"guild_id", parts[0]}});
             return FakeReply::raw(204);
         }},
        {"POST", routes::reports(), kSignedIn, [this](Request r, Parts) -> Reply {
             const JsonValue body = r.json();
             const QString kind = body["kind"].text();
             if (!kReportKinds.contains(kind) || body["reason"].text().isEmpty())
                 return refusal(400, QStringLiteral("bad_request"));
             // The console line is all that becomes of a report; nothing is stored or broadcast.
             m_log(QStringLiteral("report of a %1: %2").arg(kind, body["reason"].text()));
             return FakeReply::raw(204);
         }},
    };
}

} // namespace tarvolin
