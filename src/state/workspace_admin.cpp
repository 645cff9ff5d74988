// Server administration: servers, roles, channels, invites, moderation, reports and the
// server's expressions.
#include "state/workspace_admin.h"

#include "state/workspace.h"
#include "state/workspace_uploads.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/guild.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// A member's path under a server, such as "/guilds/10/members/5/kick".
QString memberPath(const QString &guildId, const QString &accountId, const QString &rest)
{
    // Both ids pass through pathSegment, while rest is appended as it stands, so a caller that
    // puts an id into rest must run it through pathSegment first.
    return QStringLiteral("/guilds/") + pathSegment(guildId) + QStringLiteral("/members/")
           + pathSegment(accountId) + rest;
}

// A list of models answered by the server; anything but a list fails.
template<typename T>
QList<T> listOf(const JsonValue &answer)
{
    model::requireList(answer);
    return model::list<T>(answer);
}

QString guildPath(const QString &guildId, const QString &rest = {})
{
    return QStringLiteral("/guilds/") + pathSegment(guildId) + rest;
}

} // namespace

ServerAdmin::ServerAdmin(Api &api, Servers &servers, Place &place, Workspace &root)
    : m_api(api), m_servers(servers), m_place(place), m_root(root)
{
}

// Shared tail of the writes that change a server: waits for the request the caller has already
// built, then reloads that server so the store shows the result. If the request throws, the
// exception leaves through the first co_await and no reload happens.
QCoro::Task<> ServerAdmin::guildWrite(QString guildId, QCoro::Task<JsonValue> write)
{
    // This object can be destroyed while the coroutine is suspended. The QPointer then turns null,
    // and it must be tested before m_root, because reading m_root goes through this.
    QPointer self(this);
    co_await std::move(write);
    if (!self || m_root.isDisposed())
        co_return;
    co_await m_servers.reloadGuild(guildId);
}

// Used for deleting and leaving, after which there is nothing to reload: the server is dropped
// from the local store and listeners are told. A failed request throws before the drop, so the
// server stays listed.
QCoro::Task<> ServerAdmin::dropAfter(QString guildId, QString path)
{
    QPointer self(this);
    co_await m_api.deleteResource(path);
    if (!self || m_root.isDisposed())
        co_return;
    m_servers.dropGuild(guildId);
    m_root.notifyListeners();
}

// ---- servers ----

QCoro::Task<QString> ServerAdmin::createGuild(QString name, std::optional<QString> templateKey,
                                            std::optional<JsonValue> templateData)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    if (templateKey)
        body.insert(QStringLiteral("template"), *templateKey);
    if (templateData)
        body.insertJson(QStringLiteral("template_data"), templateData->toJsonText());
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_api.post(QStringLiteral("/guilds"), request);
    // The id is read before the guard, so the caller still gets it if the store went away during
    // the request; the server exists by then.
    const QString id = Guild::fromJson(answer).id;
    if (!self || m_root.isDisposed())
        co_return id;
    // Reload comes before openGuild, so the place is switched to a server the store has had a
    // chance to load.
    co_await m_servers.reloadGuild(id);
    // The reload may have suspended again, so the earlier check no longer holds and must be
    // repeated before m_place is touched.
    if (!self || m_root.isDisposed())
        co_return id;
    m_place.openGuild(id);
    co_return id;
}

QCoro::Task<> ServerAdmin::updateGuild(QString guildId, GuildChanges changes)
{
    // A field the caller left unset stays out of the patch. Setting just the name to Den sends
    // {"name":"Den"}; with nothing set the request still goes out, with no keys.
    OrderedJsonObject body;
    if (changes.name)
        body.insert(QStringLiteral("name"), *changes.name);
    if (changes.about)
        body.insert(QStringLiteral("about"), *changes.about);
    if (changes.coverScene)
        body.insert(QStringLiteral("cover_scene"), *changes.coverScene);
    return guildWrite(guildId, m_api.patch(guildPath(guildId), body));
}

QCoro::Task<> ServerAdmin::setGuildPicture(QString guildId, QString kind,
                                         std::optional<QByteArray> bytes, std::optional<Crop> crop)
{
    QString path = guildPath(guildId, QStringLiteral("/pictures/") + pathSegment(kind));
    return guildWrite(guildId, putPicture(m_api, std::move(path), std::move(bytes), std::move(crop)));
}

QCoro::Task<> ServerAdmin::deleteGuild(QString guildId)
{
    // The path is built from guildId before the id is moved into dropAfter; building it inside
    // that call could read an already emptied string, since the order of arguments is not fixed.
    QString path = guildPath(guildId);
    return dropAfter(std::move(guildId), std::move(path));
}

QCoro::Task<> ServerAdmin::leaveGuild(QString guildId)
{
    QString path = guildPath(guildId, QStringLiteral("/membership"));
    return dropAfter(std::move(guildId), std::move(path));
}

QCoro::Task<> ServerAdmin::transferGuild(QString guildId, QString accountId)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("account_id"), accountId);
    return guildWrite(guildId, m_api.put(guildPath(guildId, QStringLiteral("/owner")), body));
}

QCoro::Task<QList<JsonValue>> ServerAdmin::serverTemplates()
{
    const JsonValue answer = co_await m_api.get(QStringLiteral("/guild-templates"));
    model::requireList(answer);
    QList<JsonValue> templates;
    // Items stay raw JSON. One entry that is not an object fails the whole call instead of being
    // skipped.
    for (const JsonValue item : answer.items()) {
        model::requireObject(item);
        templates.append(item);
    }
    co_return templates;
}

QCoro::Task<JsonValue> ServerAdmin::exportGuild(QString guildId)
{
    const JsonValue answer = co_await m_api.get(guildPath(guildId, QStringLiteral("/template")));
    model::requireObject(answer);
    co_return answer;
}

// ---- roles and channels ----

QCoro::Task<Role> ServerAdmin::saveRole(QString guildId, std::optional<QString> roleId, QString name,
                                      QSet<QString> permissions, std::optional<qint64> color)
{
    QStringList names(permissions.begin(), permissions.end());
    // QSet has no fixed iteration order; sorting makes the same permissions produce the same body
    // each time, for example ban before kick.
    names.sort();
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    if (color)
        body.insert(QStringLiteral("color"), *color);
    body.insert(QStringLiteral("permissions"), QJsonArray::fromStringList(names));
    const JsonBody request(body);
    const QString roles = guildPath(guildId, QStringLiteral("/roles"));
    QPointer self(this);
    JsonValue answer;
    // With a role id this writes that role, PUT on /guilds/10/roles/7; without one it creates a
    // role, POST on /guilds/10/roles.
    if (roleId)
        answer = co_await m_api.put(roles + u'/' + pathSegment(*roleId), request);
    else
        answer = co_await m_api.post(roles, request);
    // Parsed before the guard, because the caller is owed the saved role even when the store is
    // gone and the reload is skipped.
    Role role = Role::fromJson(answer);
    if (!self || m_root.isDisposed())
        co_return role;
    co_await m_servers.reloadGuild(guildId);
    co_return role;
}

QCoro::Task<> ServerAdmin::deleteRole(QString guildId, QString roleId)
{
    const QString path = guildPath(guildId, QStringLiteral("/roles/") + pathSegment(roleId));
    return guildWrite(guildId, m_api.deleteResource(path));
}

QCoro::Task<> ServerAdmin::setMemberRoles(QString guildId, QString accountId, QStringList roleIds)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("role_ids"), QJsonArray::fromStringList(roleIds));
    const QString path = memberPath(guildId, accountId, QStringLiteral("/roles"));
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<> ServerAdmin::saveChannel(QString guildId, std::optional<QString> channelId,
                                     OrderedJsonObject body)
{
    // A new channel is posted under its server, but an existing one is addressed by its own id
    // alone, as /channels/7. There guildId just tells guildWrite which server to reload.
    if (!channelId) {
        const QString path = guildPath(guildId, QStringLiteral("/channels"));
        return guildWrite(guildId, m_api.post(path, body));
    }
    const QString path = QStringLiteral("/channels/") + pathSegment(*channelId);
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<> ServerAdmin::deleteChannel(QString guildId, QString channelId)
{
    return guildWrite(guildId,
                      m_api.deleteResource(QStringLiteral("/channels/") + pathSegment(channelId)));
}

QCoro::Task<> ServerAdmin::moveVoice(QString guildId, QString accountId,
                                   std::optional<QString> channelId)
{
    OrderedJsonObject body;
    // The key is present in both cases: no channel is sent as an explicit JSON null, which a
    // default QJsonValue is, so the server can tell it from a missing field.
    body.insert(QStringLiteral("channel_id"), channelId ? QJsonValue(*channelId) : QJsonValue());
    const JsonBody request(body);
    co_await m_api.patch(guildPath(guildId, QStringLiteral("/voice/") + pathSegment(accountId)),
                         request);
}

// ---- invites ----

QCoro::Task<Invite> ServerAdmin::createInvite(QString guildId, std::optional<QString> channelId,
                                            InviteOptions options)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("ttl_seconds"), options.ttlSeconds)
        .insert(QStringLiteral("max_uses"), options.maxUses);
    if (channelId)
        body.insert(QStringLiteral("channel_id"), *channelId);
    const JsonBody request(body);
    const JsonValue answer =
        co_await m_api.post(guildPath(guildId, QStringLiteral("/invites")), request);
    co_return Invite::fromJson(answer);
}

QCoro::Task<QList<Invite>> ServerAdmin::invites(QString guildId)
{
    const JsonValue answer = co_await m_api.get(guildPath(guildId, QStringLiteral("/invites")));
    co_return listOf<Invite>(answer);
}

QCoro::Task<> ServerAdmin::revokeInvite(QString code)
{
    // The code alone identifies the invite. Nothing is reloaded, so a list fetched earlier through
    // invites() still contains it.
    co_await m_api.deleteResource(QStringLiteral("/invites/") + pathSegment(code));
}

QCoro::Task<InvitePreview> ServerAdmin::previewInvite(QString linkOrCode)
{
    const QString code = inviteCode(linkOrCode);
    const JsonValue answer = co_await m_api.get(QStringLiteral("/invites/") + pathSegment(code));
    co_return InvitePreview::fromJson(code, answer);
}

QCoro::Task<std::optional<QString>> ServerAdmin::join(QString linkOrCode)
{
    QPointer self(this);
    const QString path = QStringLiteral("/invites/") + pathSegment(inviteCode(linkOrCode));
    const JsonValue answer = co_await m_api.post(path);
    // Both ids are read before the guard, so the channel id is returned even when the store has
    // gone and neither the reload nor the opening takes place.
    const QString guildId = answer["guild_id"].text();
    std::optional<QString> channelId = answer["channel_id"].optText();
    if (!self || m_root.isDisposed())
        co_return channelId;
    co_await m_servers.reloadGuild(guildId);
    if (!self || m_root.isDisposed())
        co_return channelId;
    m_place.openGuild(guildId);
    co_return channelId;
}

const InviteLinks &ServerAdmin::inviteLinks() const
{
    // Built on first use and kept, so site() and direct() are read once per ServerAdmin. This
    // happens inside a const method, with m_inviteLinks acting as a cache.
    if (!m_inviteLinks)
        m_inviteLinks.emplace(m_api.site(), m_api.direct());
    return *m_inviteLinks;
}

QString ServerAdmin::inviteLink(const QString &code) const
{
    return inviteLinks().link(code);
}

QString ServerAdmin::inviteCode(const QString &text)
{
    return InviteLinks::code(text);
}

std::optional<QString> ServerAdmin::inviteIn(const QString &text) const
{
    return inviteLinks().in(text);
}

// ---- moderation and reports ----

QCoro::Task<QList<Ban>> ServerAdmin::bans(QString guildId)
{
    const JsonValue answer = co_await m_api.get(guildPath(guildId, QStringLiteral("/bans")));
    co_return listOf<Ban>(answer);
}

QCoro::Task<> ServerAdmin::unban(QString guildId, QString accountId)
{
    // Same path as ban, with DELETE in place of PUT. It skips guildWrite, so the server is not
    // reloaded and a fresh ban list has to come from bans().
    const QString path = guildPath(guildId, QStringLiteral("/bans/") + pathSegment(accountId));
    co_await m_api.deleteResource(path);
}

QCoro::Task<> ServerAdmin::ban(QString guildId, QString accountId, QString reason)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("reason"), reason);
    const QString path = guildPath(guildId, QStringLiteral("/bans/") + pathSegment(accountId));
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<> ServerAdmin::kick(QString guildId, QString accountId, QString reason)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("reason"), reason);
    const QString path = memberPath(guildId, accountId, QStringLiteral("/kick"));
    return guildWrite(guildId, m_api.post(path, body));
}

QCoro::Task<> ServerAdmin::timeout(QString guildId, QString accountId, qint64 seconds,
                                 QString reason)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("seconds"), seconds).insert(QStringLiteral("reason"), reason);
    const QString path = memberPath(guildId, accountId, QStringLiteral("/timeout"));
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<QList<AuditEntry>> ServerAdmin::audit(QString guildId)
{
    const JsonValue answer = co_await m_api.get(guildPath(guildId, QStringLiteral("/audit")));
    co_return listOf<AuditEntry>(answer);
}

QCoro::Task<> ServerAdmin::report(QString kind, QList<std::pair<QString, QString>> target,
                                QString comment, QString reason)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("kind"), kind);
    // Target pairs become top-level keys beside kind: the pair message_id and 9 adds
    // "message_id":"9". A key must therefore differ from kind, reason and comment to keep a field
    // of its own.
    for (const auto &[key, value] : target)
        body.insert(key, value);
    body.insert(QStringLiteral("reason"), reason);
    // An empty comment is left out altogether, whereas reason is sent even when empty.
    if (!comment.isEmpty())
        body.insert(QStringLiteral("comment"), comment);
    const JsonBody request(body);
    co_await m_api.post(QStringLiteral("/reports"), request);
}
