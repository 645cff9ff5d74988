// The dev server's answers to server administration: servers, their pictures and owner, roles,
// channels, voice moves, invites, bans, kicks, time-outs and the audit log. Every write needs the
// account's right in that server, is written to the audit log and is told on the gateway.
#include "demo_templates.h"
#include "dev_replies.h"
#include "dev_server.h"

#include "api/json_value.h"
#include "api/models/model_reading.h"
#include "api/routes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>

namespace tarvolin {

namespace {

using dev::refusal;
using Parts = DemoAccount::ServerParts;
using Reply = std::optional<FakeReply>;

// Counted by QString::size() after trimming, and shared by servers, roles and channels.
constexpr int kNameLimit = 100;
constexpr int kFaces = 5;   // pictures of people an invite preview shows
const QStringList kChannelKinds{"text", "voice", "category"};
// The keys a channel's PUT may change. "id", "kind" and "position" are left out, so a body that
// carries them has no effect on them.
const QStringList kChannelFields{"name", "topic", "parent_id", "private", "see", "write", "slow_seconds", "voice_limit"};

// Gives the place of the first entry whose `key` holds `id`, or -1. Callers must test for -1
// before they index or remove. Members and bans are searched by "account_id", roles and channels
// by "id".
qsizetype indexOf(const QJsonArray &list, const char *key, const QString &id)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const QJsonValue &v) { return v[QLatin1String(key)].toString() == id; });
    return found == list.end() ? -1 : found - list.begin();
}

// UTC in ISO form. A positive `secondsOn` gives a time ahead: nowText(600) is ten minutes from
// now, as used for invite expiry and time-outs.
QString nowText(qint64 secondsOn = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(secondsOn).toString(Qt::ISODate);
}

// A name given in a body: trimmed, neither empty nor too long.
std::optional<QString> nameIn(const JsonValue &value)
{
    const QString name = value.text().trimmed();
    // Tested after trimming, so a name of blanks counts as empty. 100 characters pass and 101 do
    // not. A returned name is therefore never empty, which the server PATCH relies on.
    if (name.isEmpty() || name.size() > kNameLimit)
        return std::nullopt;
    return name;
}

// Turns the Api's JSON value into Qt's by way of text. A QJsonDocument holds an array or an
// object, so the value is wrapped in an array and taken out again: true becomes [true], whose
// first element is true.
QJsonValue copied(const JsonValue &value)
{
    const QJsonDocument document = QJsonDocument::fromJson("[" + value.toJsonText() + "]");
    return document.array().first();
}

QString inviteCode()
{
    // Leaves out l, o, I, O, 0 and 1, which are easily mistaken for one another when a code is
    // typed by hand.
    static const char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString code;
    for (int i = 0; i < 8; ++i)
        code += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
    return code;
}

// A voice invite's channel: its name and who is in it now, with up to five of their pictures.
void addChannel(QJsonObject &preview, const QJsonObject &view, const QString &channelId, const QJsonArray &members)
{
    const QJsonArray channels = view.value(u"channels").toArray();
    // A channel deleted since the invite was made is no longer found. The preview then has no
    // channel_name but still gets the id, the count and the pictures.
    if (const qsizetype at = indexOf(channels, "id", channelId); at >= 0)
        preview.insert(u"channel_name", channels.at(at)[u"name"]);
    qint64 inChannel = 0;
    QJsonArray faces;
    for (const QJsonValue state : view.value(u"voice_states").toArray()) {
        if (state[u"channel_id"].toString() != channelId)
            continue;
        // Counted before the picture is looked at: with seven people in the channel, six of them
        // with pictures, the count is 7 and the list holds 5.
        ++inChannel;
        // A voice state is matched to its member by account id to get the picture. Someone who is
        // not in the list, or has no picture, still counts but adds no face.
        const qsizetype member = indexOf(members, "account_id", state[u"account_id"].toString());
        const QJsonValue face = member >= 0 ? members.at(member)[u"avatar_url"] : QJsonValue();
        if (face.isString() && faces.size() < kFaces)
            faces.append(face);
    }
    preview.insert(u"channel_id", channelId);
    preview.insert(u"channel_count", inChannel);
    preview.insert(u"channel_avatar_urls", faces);
}

// -1 for the owner, else the best position among the everyone role and the account's roles.
qint64 rankIn(const Parts &parts, const QString &accountId)
{
    // A lower number is a higher rank, so -1 puts the owner above roles numbered from 0.
    if (parts.guild.value(u"owner_id").toString() == accountId)
        return -1;
    QJsonArray held;
    // An account that is not a member holds no roles, and only the everyone role can then rank it.
    const qsizetype at = indexOf(parts.members, "account_id", accountId);
    if (at >= 0)
        held = parts.members[at][QLatin1String("role_ids")].toArray();
    // Starts far behind any usual position, so the first matching role replaces it. It is returned
    // as it is only when no role matches.
    qint64 best = qint64(1) << 30;
    for (const QJsonValue &role : parts.roles) {
        // The everyone role counts for each account without being listed in role_ids. With roles
        // at 2 and 5 held and everyone at 9, the result is 2.
        if (role[QLatin1String("everyone")].toBool() || held.contains(role[QLatin1String("id")]))
            best = std::min<qint64>(best, role[QLatin1String("position")].toInteger());
    }
    return best;
}

} // namespace

// An empty result means the account may go on. Callers return what they get when it holds a reply,
// so a handler past this check also knows that the server exists.
std::optional<FakeReply> DevServer::refusedIn(const QString &guildId, const QString &right) const
{
    // Three outcomes: no value when the server is unknown, false when the right is missing, true
    // when it is held. The first has to be told apart from the second, or an unknown server would
    // be answered with 403.
    const std::optional<bool> may = m_account.may(guildId, right);
    if (!may)
        return refusal(404, QStringLiteral("unknown_guild"));
    if (!*may)
        return refusal(403, QStringLiteral("missing_access"));
    return std::nullopt;
}

void DevServer::audit(const QString &guildId, const QString &action, const QString &target,
                      const QString &reason)
{
    // Prepended, so the log reads newest first, the order in which the audit route hands it out.
    // The actor's name is copied in as it is now; a later change of display name does not touch
    // older lines.
    m_audit[guildId].prepend(QJsonObject{{"action", action},
                                         {"actor_name", m_account.me().value(u"display_name")},
                                         {"target", target},
                                         {"reason", reason},
                                         {"created_at", nowText()}});
}

// Call this only after the change has gone through: it logs the action and then tells clients. The
// event carries just the server's id, so a client that wants the new state has to ask for it.
void DevServer::administered(const QString &guildId, const QString &action, const QString &target,
                             const QString &reason)
{
    audit(guildId, action, target, reason);
    broadcast(QStringLiteral("GUILD_UPDATE"), QJsonObject{{"guild_id", guildId}});
}

// For writes that answer with nothing but 204. Any reply from `how` counts as a refusal: it goes
// back to the client, and nothing is logged or broadcast. An empty result means the change was
// made. A handler that wants to answer with a body uses administer() and calls administered()
// itself.
std::optional<FakeReply> DevServer::administerLogged(const QString &guildId, const QString &right,
                                                     const AuditLine &line,
                                                     const std::function<std::optional<FakeReply>(Parts)> &how)
{
    if (const Reply refused = administer(guildId, right, how))
        return refused;
    administered(guildId, line.action, line.target, line.reason);
    return FakeReply::raw(204);
}

// Checks the right first and runs `how` on the server's parts only if it is held. What `how`
// returns comes back unchanged, and an empty result leaves the answer to the caller. Nothing here
// undoes a half-made change, so `how` must do its refusing before its first edit.
std::optional<FakeReply> DevServer::administer(const QString &guildId, const QString &right,
                                               const std::function<std::optional<FakeReply>(Parts)> &how)
{
    if (std::optional<FakeReply> refused = refusedIn(guildId, right))
        return refused;
    std::optional<FakeReply> answer;
    // The callback's result is carried out through `answer`, as changeServer() is not asked for
    // one.
    m_account.changeServer(guildId, [&](Parts parts) { answer = how(parts); });
    return answer;
}

QList<DevRoute> DevServer::adminRoutes()
{
    // Stands for one variable part of a path; the parts arrive in `path` in the same order.
    // path[0] is a server id in most routes here, but a channel id under routes::channel and an
    // invite code under routes::invite.
    const QString &p = DevRoutes::kPart;
    using Request = const FakeRequest &;
    using Path = const QStringList &;
    constexpr auto kSignedIn = DevRoute::Access::SignedIn;
    // Dereferences the view unchecked, so it may be called only once the server is known to exist.
    // Not to be confused with m_account.guildOf(), which finds the server that a channel belongs
    // to.
    const auto guildOf = [this](const QString &guildId) { return m_account.guildView(guildId)->value(u"guild").toObject(); };
    const auto noContent = [] { return Reply(FakeReply::raw(204)); };

    return {
        {"POST", routes::guilds(), kSignedIn, [this, guildOf](Request r, Path) -> Reply {
             const JsonValue body = r.json();
             const std::optional<QString> name = nameIn(body["name"]);
             if (!name)
                 return refusal(400, QStringLiteral("bad_name"));
             // Stays empty when the body names no template, and createGuild() is then given an
             // empty layout. If both keys are sent, template_data wins and "template" is not read.
             QJsonObject layout;
             if (const JsonValue data = body["template_data"]; !data.isAbsent()) {
                 if (!data.isObject())
                     return refusal(400, QStringLiteral("bad_template"));
                 layout = QJsonDocument::fromJson(data.toJsonText()).object();
             } else if (const std::optional<QString> key = body["template"].optText()) {
                 // A key that matches none of the demo templates leaves the layout empty, which is
                 // how the check after the loop recognises it.
                 for (const QJsonValue known : demoTemplates()) {
                     if (known[u"key"].toString() == *key)
                         layout = known.toObject();
                 }
                 if (layout.isEmpty())
                     return refusal(400, QStringLiteral("bad_template"));
             }
             const QString guildId = m_account.createGuild(*name, layout);
             // Written with audit() and not administered(), because clients are to hear of a new
             // server by GUILD_JOIN and not GUILD_UPDATE.
             audit(guildId, QStringLiteral("guild.create"), *name, {});
             broadcast(QStringLiteral("GUILD_JOIN"), QJsonObject{{"guild_id", guildId}});
             m_log(QStringLiteral("server %1 made: %2").arg(guildId, *name));
             return dev::json(200, guildOf(guildId));
         }},
        {"PATCH", routes::guild(p), kSignedIn, [this, guildOf](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             // Holds one of three things: no value for a bad name, an empty string when no name
             // was sent, or the new name. nameIn() never returns an empty string, so empty can
             // only mean "leave the name alone".
             const std::optional<QString> name = body.contains("name") ? nameIn(body["name"]) : QString();
             if (!name)
                 return refusal(400, QStringLiteral("bad_name"));
             // Uses administer(), not administerLogged(), because the answer is the changed server
             // and the action to log depends on the body.
             const Reply refused = administer(path[0], QStringLiteral("manageServer"), [&](Parts parts) -> Reply {
                 if (!name->isEmpty())
                     parts.guild.insert(u"name", *name);
                 // A key without a text value keeps what the server has, so the name, the
                 // description and the scene can be changed one at a time.
                 for (const char *key : {"about", "cover_scene"}) {
                     if (const std::optional<QString> value = body[key].optText())
                         parts.guild.insert(QLatin1String(key), *value);
                 }
                 return std::nullopt;
             });
             if (refused)
                 return refused;
             // One line is logged per request: a body with both a name and a description counts as
             // guild.rename. The target is read after the change and so shows the new name.
             administered(path[0], name->isEmpty() ? QStringLiteral("guild.about") : QStringLiteral("guild.rename"), guildOf(path[0]).value(u"name").toString(), {});
             return dev::json(200, guildOf(path[0]));
         }},
        {"DELETE", routes::guild(p), kSignedIn, [this, guildOf](Request, Path path) -> Reply {
             // Must come before the owner check, as guildOf() needs a server that exists.
             if (!m_account.guildView(path[0]))
                 return refusal(404, QStringLiteral("unknown_guild"));
             // Being the owner is what counts here; the manageServer right is not enough to delete
             // a server.
             if (guildOf(path[0]).value(u"owner_id") != m_account.me().value(u"id"))
                 return refusal(403, QStringLiteral("missing_access"));
             m_account.leaveGuild(path[0]);
             broadcast(QStringLiteral("GUILD_DELETE"), QJsonObject{{"guild_id", path[0]}});
             return FakeReply::raw(204);
         }},
        {"PUT", routes::guildPicture(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             return picture(path[0], path[1], r.json()["upload_id"].text());
         }},
        {"DELETE", routes::guildPicture(p, p), kSignedIn, [this](Request, Path path) -> Reply {
             // No upload id tells picture() to take the picture away.
             return picture(path[0], path[1], std::nullopt);
         }},
        {"PUT", routes::guildOwner(p), kSignedIn, [this, guildOf](Request r, Path path) -> Reply {
             const QString owner = r.json()["account_id"].text();
             if (!m_account.guildView(path[0]))
                 return refusal(404, QStringLiteral("unknown_guild"));
             // Only the present owner can hand the server on, whatever rights others hold. The
             // manageServer check in administerLogged() comes on top of this.
             if (guildOf(path[0]).value(u"owner_id") != m_account.me().value(u"id"))
                 return refusal(403, QStringLiteral("missing_access"));
             return administerLogged(path[0], QStringLiteral("manageServer"), {QStringLiteral("guild.owner"), owner, {}}, [&](Parts parts) -> Reply {
                 // The new owner must already be a member; otherwise the server would belong to
                 // someone missing from its own list.
                 if (indexOf(parts.members, "account_id", owner) < 0)
                     return refusal(404, QStringLiteral("unknown_member"));
                 parts.guild.insert(u"owner_id", owner);
                 return std::nullopt;
             });
         }},
        {"GET", routes::guildTemplates(), kSignedIn, [](Request, Path) -> Reply { return dev::json(200, demoTemplates()); }},
        {"GET", routes::guildExport(p), kSignedIn, [this](Request, Path path) -> Reply {
             // Only reads, but goes through administer() for the rights check and the parts. The
             // 200 built inside is passed on as it is, and nothing is logged.
             return administer(path[0], QStringLiteral("manageServer"), [](Parts parts) -> Reply {
                 QJsonArray channels;
                 for (const QJsonObject &channel : parts.channels)
                     channels.append(channel);
                 return dev::json(200, QJsonObject{{"version", 1},
                                                   {"name", parts.guild.value(u"name")},
                                                   {"about", parts.guild.value(u"about")},
                                                   {"roles", parts.roles},
                                                   {"channels", channels}});
             });
         }},
        {"POST", routes::roles(p), kSignedIn, [this](Request r, Path path) -> Reply {
             return saveRole(path[0], std::nullopt, r.json());
         }},
        {"PUT", routes::role(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             return saveRole(path[0], path[1], r.json());
         }},
        {"DELETE", routes::role(p, p), kSignedIn, [this](Request, Path path) -> Reply {
             return administerLogged(path[0], QStringLiteral("manageRoles"), {QStringLiteral("role.delete"), path[1], {}}, [&](Parts parts) -> Reply {
                 const qsizetype at = indexOf(parts.roles, "id", path[1]);
                 if (at < 0)
                     return refusal(404, QStringLiteral("unknown_role"));
                 if (parts.roles[at][u"everyone"].toBool())
                     return refusal(400, QStringLiteral("bad_request"));   // every server keeps its everyone role
                 parts.roles.removeAt(at);
                 // The role's id is taken from each member as well; otherwise role_ids would go on
                 // naming a role that no longer exists.
                 for (qsizetype i = 0; i < parts.members.size(); ++i) {
                     QJsonObject member = parts.members[i].toObject();
                     QJsonArray roles = member.value(u"role_ids").toArray();
                     // Runs from the back, so that removing an entry does not shift the ones still
                     // to be looked at.
                     for (qsizetype k = roles.size() - 1; k >= 0; --k) {
                         if (roles[k].toString() == path[1])
                             roles.removeAt(k);
                     }
                     member.insert(u"role_ids", roles);
                     // toObject() gave a copy, so the edited member has to be put back into the
                     // array.
                     parts.members[i] = member;
                 }
                 return std::nullopt;
             });
         }},
        {"PUT", routes::memberRoles(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             model::requireList(body["role_ids"]);
             const QStringList roleIds = model::ids(body["role_ids"]);
             return administerLogged(path[0], QStringLiteral("manageRoles"), {QStringLiteral("member.roles"), path[1], {}}, [&](Parts parts) -> Reply {
                 const qsizetype at = indexOf(parts.members, "account_id", path[1]);
                 if (at < 0)
                     return refusal(404, QStringLiteral("unknown_member"));
                 // All ids are checked before the member is touched: one unknown role refuses the
                 // whole request and leaves the old roles in place.
                 if (std::any_of(roleIds.begin(), roleIds.end(), [&](const QString &id) { return indexOf(parts.roles, "id", id) < 0; }))
                     return refusal(404, QStringLiteral("unknown_role"));
                 QJsonObject member = parts.members[at].toObject();
                 // The list replaces the old one instead of adding to it, so a role left out of
                 // the body is taken away.
                 member.insert(u"role_ids", QJsonArray::fromStringList(roleIds));
                 parts.members[at] = member;
                 return std::nullopt;
             });
         }},
        {"POST", routes::guildChannels(p), kSignedIn, [this](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             const QString kind = body["kind"].text();
             const std::optional<QString> name = nameIn(body["name"]);
             if (!kChannelKinds.contains(kind) || !name)
                 return refusal(400, QStringLiteral("bad_request"));
             // Checked directly, because m_account.addChannel() makes the change itself and needs
             // no parts. Passing it also means the view read for the position below is there.
             if (Reply refused = refusedIn(path[0], QStringLiteral("manageChannels")))
                 return refused;
             // The position is the number of channels before this one is added: in a server with
             // three channels the new one gets 3.
             QJsonObject channel{{"id", m_account.newId()}, {"kind", kind}, {"name", *name},
                                 {"position", m_account.guildView(path[0])->value(u"channels").toArray().size()}};
             // Optional keys are stored only when they hold something, so a null is treated like a
             // key that was not sent.
             for (const char *key : {"parent_id", "private", "see"}) {
                 if (!body[key].isNull())
                     channel.insert(QLatin1String(key), copied(body[key]));
             }
             m_account.addChannel(path[0], channel);
             administered(path[0], QStringLiteral("channel.create"), *name, {});
             return dev::json(200, channel);
         }},
        {"PUT", routes::channel(p), kSignedIn, [this](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             // The path names only the channel, so its server has to be found first: that is where
             // the right is checked and the change logged.
             const std::optional<QString> guildId = m_account.guildOf(path[0]);
             if (!guildId)
                 return refusal(404, QStringLiteral("unknown_channel"));
             // A missing name is fine, since a channel can be edited without renaming it. Only a
             // name that was sent has to pass.
             if (body.contains("name") && !nameIn(body["name"]))
                 return refusal(400, QStringLiteral("bad_name"));
             return administerLogged(*guildId, QStringLiteral("manageChannels"), {QStringLiteral("channel.update"), path[0], {}}, [&](Parts parts) -> Reply {
                 for (QJsonObject &channel : parts.channels) {
                     if (channel.value(u"id").toString() != path[0])
                         continue;
                     // Goes through the permitted keys and not through the body, so unknown keys
                     // are ignored and fields that were not sent keep their values.
                     for (const QString &key : kChannelFields) {
                         if (body.contains(key.toStdString()))
                             channel.insert(key, copied(body[key.toStdString()]));
                     }
                 }
                 return std::nullopt;
             });
         }},
        {"DELETE", routes::channel(p), kSignedIn, [this](Request, Path path) -> Reply {
             const std::optional<QString> guildId = m_account.guildOf(path[0]);
             if (!guildId)
                 return refusal(404, QStringLiteral("unknown_channel"));
             return administerLogged(*guildId, QStringLiteral("manageChannels"), {QStringLiteral("channel.delete"), path[0], {}}, [&](Parts parts) -> Reply {
                 parts.channels.removeIf([&](const QJsonObject &channel) { return channel.value(u"id").toString() == path[0]; });
                 return std::nullopt;
             });
         }},
        {"PATCH", routes::voiceMember(p, p), kSignedIn, [this, noContent](Request r, Path path) -> Reply {
             // Without a channel_id there is no target: the check that the channel belongs to this
             // server is skipped, and moveVoice() gets the empty value.
             const std::optional<QString> target = r.json()["channel_id"].optText();
             if (Reply refused = refusedIn(path[0], QStringLiteral("moveMembers")))
                 return refused;
             if (!m_account.members(path[0]) || indexOf(*m_account.members(path[0]), "account_id", path[1]) < 0)
                 return refusal(404, QStringLiteral("unknown_member"));
             // Rights are held per server, so a channel of another server is refused even if the
             // account is in both.
             if (target && m_account.guildOf(*target) != path[0])
                 return refusal(404, QStringLiteral("unknown_channel"));
             // Voice moves are told by an event of their own, which carries the state moveVoice()
             // returns. No GUILD_UPDATE is sent and no audit line is written.
             broadcast(QStringLiteral("VOICE_STATE_UPDATE"),
                       m_account.moveVoice(path[0], path[1], target, QRandomGenerator::global()->generate64()));
             return noContent();
         }},
        {"GET", routes::guildInvites(p), kSignedIn, [this](Request, Path path) -> Reply {
             if (Reply refused = refusedIn(path[0], QStringLiteral("invite")))
                 return refused;
             QJsonArray invites;
             // The invites of all servers share one container keyed by code, hence the filter by
             // guild_id. as_const keeps the loop from detaching Qt's shared container and copying
             // it.
             for (const QJsonObject &invite : std::as_const(m_guildInvites)) {
                 if (invite.value(u"guild_id").toString() == path[0])
                     invites.append(invite);
             }
             return dev::json(200, invites);
         }},
        {"POST", routes::guildInvites(p), kSignedIn, [this](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             const qint64 ttl = body["ttl_seconds"].integer();
             const qint64 uses = body["max_uses"].integer();
             const std::optional<QString> channel = body["channel_id"].optText();
             if (ttl < 0 || uses < 0)
                 return refusal(400, QStringLiteral("bad_request"));
             if (Reply refused = refusedIn(path[0], QStringLiteral("invite")))
                 return refused;
             if (channel && m_account.guildOf(*channel) != path[0])
                 return refusal(404, QStringLiteral("unknown_channel"));
             QJsonObject invite{{"code", inviteCode()}, {"guild_id", path[0]},
                                {"inviter_id", m_account.me().value(u"id")}, {"max_uses", uses}, {"uses", 0}};
             // A ttl of 0 leaves expires_at out altogether, while 3600 sets it an hour ahead.
             // Negative values were refused above.
             if (ttl > 0)
                 invite.insert(u"expires_at", nowText(ttl));
             if (channel)
                 invite.insert(u"channel_id", *channel);
             // Stored under its code, which is how the invite routes below look it up.
             m_guildInvites.insert(invite.value(u"code").toString(), invite);
             return dev::json(200, invite);
         }},
        {"GET", routes::invite(p), kSignedIn, [this](Request, Path path) -> Reply {
             const auto invite = m_guildInvites.constFind(path[0]);
             // An invite whose server is gone is answered like an unknown code. The test order
             // matters: the iterator is read only if the code was found, and the view fetched next
             // is known to be there.
             if (invite == m_guildInvites.cend() || !m_account.guildView(invite->value(u"guild_id").toString()))
                 return refusal(404, QStringLiteral("unknown_invite"));
             const QJsonObject view = *m_account.guildView(invite->value(u"guild_id").toString());
             const QJsonObject guild = view.value(u"guild").toObject();
             QJsonObject preview{{"guild_id", guild.value(u"id")},
                                 {"guild_name", guild.value(u"name")},
                                 {"guild_about", guild.value(u"about")},
                                 {"member_count", view.value(u"member_count")},
                                 {"voice_count", view.value(u"voice_states").toArray().size()}};
             // The keys get a prefix on the way out: icon_url becomes guild_icon_url. A picture
             // that is not set is left out rather than sent as null.
             for (const char *key : {"icon_url", "cover_url", "cover_scene"}) {
                 if (const QJsonValue value = guild.value(QLatin1String(key)); value.isString())
                     preview.insert(QStringLiteral("guild_") + QLatin1String(key), value);
             }
             qint64 online = 0;
             QJsonArray faces;
             for (const QJsonValue &member : m_account.members(guild.value(u"id").toString()).value_or(QJsonArray())) {
                 const QString accountId = member[u"account_id"].toString();
                 // No presence means offline: the member adds neither to the count nor to the
                 // pictures.
                 if (!m_account.presenceOf(accountId))
                     continue;
                 ++online;
                 // The limit applies to the pictures only; online_count goes on rising past five.
                 if (const QJsonValue face = member[u"avatar_url"]; face.isString() && faces.size() < kFaces)
                     faces.append(face);
             }
             preview.insert(u"online_count", online);
             preview.insert(u"online_avatar_urls", faces);
             if (invite->contains(u"channel_id"))
                 addChannel(preview, view, invite->value(u"channel_id").toString(),
                            m_account.members(guild.value(u"id").toString()).value_or(QJsonArray()));
             return dev::json(200, preview);
         }},
        {"POST", routes::invite(p), kSignedIn, [this](Request, Path path) -> Reply {
             // find() and not constFind(), because the count of uses is raised in the stored
             // invite.
             const auto invite = m_guildInvites.find(path[0]);
             if (invite == m_guildInvites.end() || !m_account.guildView(invite->value(u"guild_id").toString()))
                 return refusal(404, QStringLiteral("unknown_invite"));
             // The demo account is in every server it has invites of already: joining changes nothing.
             invite->insert(u"uses", invite->value(u"uses").toInteger() + 1);
             // An undefined value put into a QJsonObject leaves its key out. It is turned into
             // null, so the reply has a channel_id even for an invite without a channel.
             return dev::json(200, QJsonObject{{"guild_id", invite->value(u"guild_id")},
                                               {"channel_id", invite->value(u"channel_id").isUndefined() ? QJsonValue() : invite->value(u"channel_id")}});
         }},
        {"DELETE", routes::invite(p), kSignedIn, [this, noContent](Request, Path path) -> Reply {
             const auto invite = m_guildInvites.constFind(path[0]);
             if (invite == m_guildInvites.cend())
                 return refusal(404, QStringLiteral("unknown_invite"));
             // The right is needed in the invite's own server, which is known only once the invite
             // has been found.
             if (Reply refused = refusedIn(invite->value(u"guild_id").toString(), QStringLiteral("invite")))
                 return refused;
             m_guildInvites.erase(invite);
             return noContent();
         }},
        {"GET", routes::bans(p), kSignedIn, [this](Request, Path path) -> Reply {
             if (Reply refused = refusedIn(path[0], QStringLiteral("kickBan")))
                 return refused;
             // value() gives an empty list for a server without bans and, unlike operator[], adds
             // no entry for it.
             return dev::json(200, m_bans.value(path[0]));
         }},
        {"PUT", routes::ban(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             const QString reason = r.json()["reason"].textOr(QString());
             // This callback takes the member by value, so the reason and time go into the ban
             // entry only. The entry keeps the member's account_id, by which the ban is found
             // again when it is lifted.
             return moderate(path[0], path[1], QStringLiteral("member.ban"), reason, [&](QJsonObject member) {
                 member.insert(u"reason", reason);
                 member.insert(u"created_at", nowText());
                 m_bans[path[0]].append(member);
                 return false;   // out of the server
             });
         }},
        {"DELETE", routes::ban(p, p), kSignedIn, [this, noContent](Request, Path path) -> Reply {
             if (Reply refused = refusedIn(path[0], QStringLiteral("kickBan")))
                 return refused;
             // A reference to the stored list, so that removeAt() changes the ban list itself and
             // not a copy.
             QJsonArray &bans = m_bans[path[0]];
             const qsizetype at = indexOf(bans, "account_id", path[1]);
             if (at < 0)
                 return refusal(404, QStringLiteral("unknown_ban"));
             bans.removeAt(at);
             // Lifting a ban only drops the entry; the account is not put back among the members.
             administered(path[0], QStringLiteral("member.unban"), path[1], {});
             return noContent();
         }},
        {"POST", routes::kick(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             // The same way out of the server as a ban, but without an entry in the ban list.
             return moderate(path[0], path[1], QStringLiteral("member.kick"), r.json()["reason"].textOr(QString()),
                             [](const QJsonObject &) { return false; });
         }},
        {"PUT", routes::timeout(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             const JsonValue body = r.json();
             const qint64 seconds = body["seconds"].integer();
             if (seconds < 0)
                 return refusal(400, QStringLiteral("bad_request"));
             return moderate(path[0], path[1], QStringLiteral("member.timeout"), body["reason"].textOr(QString()),
                             [&](QJsonObject &member) {
                                 // Zero ends a running time-out by removing its key. Any other
                                 // value counts from now and replaces the old end, so 60 sent
                                 // twice does not add up to 120.
                                 if (seconds == 0)
                                     member.remove(u"timeout_until");
                                 else
                                     member.insert(u"timeout_until", nowText(seconds));
                                 // Keeps the member in the server. This callback takes the member
                                 // by reference, so moderate() stores the edited copy.
                                 return true;
                             });
         }},
        {"GET", routes::audit(p), kSignedIn, [this](Request, Path path) -> Reply {
             // Moderators read the log too.
             if (m_account.may(path[0], QStringLiteral("kickBan")).value_or(false))
                 return dev::json(200, m_audit.value(path[0]));
             // Reached when kickBan is not held: manageServer opens the log as well. An unknown
             // server also ends up here and gets its 404 from this check.
             if (Reply refused = refusedIn(path[0], QStringLiteral("manageServer")))
                 return refused;
             return dev::json(200, m_audit.value(path[0]));
         }},
    };
}

// Serves both role routes: without a `roleId` a role is made, with one it is changed. The name and
// permissions are needed either way and replace the old ones.
std::optional<FakeReply> DevServer::saveRole(const QString &guildId, const std::optional<QString> &roleId,
                                             const JsonValue &body)
{
    const std::optional<QString> name = nameIn(body["name"]);
    if (!name)
        return refusal(400, QStringLiteral("bad_name"));
    model::requireList(body["permissions"]);
    const QStringList permissions = model::ids(body["permissions"]);
    const std::optional<qint64> color = body["color"].optInteger();
    // Lives outside the callback, because the reply with the finished role is built after
    // administer() has returned.
    QJsonObject saved;
    const Reply refused = administer(guildId, QStringLiteral("manageRoles"), [&](Parts parts) -> Reply {
        // A new role gets the index just past the end, which is never negative, so the 404 can
        // only mean that a given id was not found.
        const qsizetype at = roleId ? indexOf(parts.roles, "id", *roleId) : parts.roles.size();
        if (at < 0)
            return refusal(404, QStringLiteral("unknown_role"));
        // An existing role is the starting point for its own update, so keys the body does not
        // cover, such as its position or the everyone flag, survive. A new role in a server with
        // four gets position 4; a higher number ranks lower in rankIn().
        saved = roleId ? parts.roles[at].toObject()
                       : QJsonObject{{"id", m_account.newId()}, {"position", parts.roles.size()}};
        saved.insert(u"name", *name);
        saved.insert(u"permissions", QJsonArray::fromStringList(permissions));
        // A role saved without a colour keeps the one it had; a new one is stored without the key.
        if (color)
            saved.insert(u"color", *color);
        if (roleId)
            parts.roles[at] = saved;
        else
            parts.roles.append(saved);
        return std::nullopt;
    });
    if (refused)
        return refused;
    administered(guildId, roleId ? QStringLiteral("role.update") : QStringLiteral("role.create"), *name, {});
    return dev::json(200, saved);
}

// The common path of ban, kick and time-out. `how` gets a copy of the member and decides what
// follows: true stores the copy, false takes the member out of the server. The audit line and the
// broadcast come from administerLogged() once the change is made.
std::optional<FakeReply> DevServer::moderate(const QString &guildId, const QString &accountId,
                                             const QString &action, const QString &reason,
                                             const std::function<bool(QJsonObject &)> &how)
{
    const QJsonValue myId = m_account.me().value(u"id");
    return administerLogged(guildId, QStringLiteral("kickBan"), {action, accountId, reason}, [&](Parts parts) -> Reply {
        const qsizetype at = indexOf(parts.members, "account_id", accountId);
        if (at < 0)
            return refusal(404, QStringLiteral("unknown_member"));
        // Nobody moderates themselves or the owner.
        if (accountId == myId.toString() || parts.guild.value(u"owner_id").toString() == accountId)
            return refusal(403, QStringLiteral("missing_access"));
        // Only someone ranked strictly above the member moderates them.
        if (rankIn(parts, myId.toString()) >= rankIn(parts, accountId))
            return refusal(403, QStringLiteral("missing_access"));
        // Reached only when the caller's number is the smaller one: with rank 2, a member at 2 is
        // refused and one at 3 is not. `how` must not run before these checks, since a ban writes
        // its entry there and a refused one must leave none.
        QJsonObject member = parts.members[at].toObject();
        if (how(member))
            parts.members[at] = member;
        else
            parts.members.removeAt(at);
        return std::nullopt;
    });
}

std::optional<FakeReply> DevServer::picture(const QString &guildId, const QString &kind,
                                            const std::optional<QString> &uploadId)
{
    if (kind != u"icon" && kind != u"cover")
        return refusal(400, QStringLiteral("bad_request"));
    // value() is empty both for an id that is not known and for an upload whose bytes have not
    // arrived, so both are refused. Removing a picture has no id and skips this.
    if (uploadId && m_uploads.value(*uploadId).isEmpty())
        return refusal(400, QStringLiteral("upload_failed"));
    return administerLogged(guildId, QStringLiteral("manageServer"), {QStringLiteral("guild.image"), kind, {}}, [&](Parts parts) -> Reply {
        // Makes "icon" into icon_url and "cover" into cover_url, the keys the invite preview
        // reads. The check on `kind` above keeps other keys of the server from being written here.
        const QString key = kind + QStringLiteral("_url");
        if (uploadId)
            parts.guild.insert(key, uploadUrl(*uploadId));
        else
            parts.guild.remove(key);
        return std::nullopt;
    });
}

} // namespace tarvolin
