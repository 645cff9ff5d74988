// Server administration: servers, roles, channels, invites, moderation, reports and the
// server's expressions.
#include "state/store/server_admin.h"

#include "api/api.h"
#include "api/errors.h"
#include "api/json_body.h"
#include "api/models/guild.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/store/workspace_uploads.h"

#include <QJsonArray>

#include <algorithm>

namespace tarvolin {

namespace {

// A list of models answered by the server; anything but a list fails.
template<typename T>
QList<T> listOf(const JsonValue &answer)
{
    model::requireList(answer);
    return model::list<T>(answer);
}

} // namespace

// The four references are kept, not owned, so their objects must outlive this one. No QObject
// parent is passed, so the lifetime is up to whoever creates it; a coroutine here can therefore
// wake up after its object is gone.
ServerAdmin::ServerAdmin(Api &api, Servers &servers, Place &place, Workspace &root)
    : m_api(api), m_servers(servers), m_place(place), m_root(root)
{
}

// The shared tail of most writes below: callers build the request, pass its task in and return
// this one without being coroutines themselves. Both parameters are by value because they must
// live in the coroutine's frame across the suspensions; a reference to a caller's local would
// dangle once that caller returned.
QCoro::Task<> ServerAdmin::guildWrite(QString guildId, QCoro::Task<JsonValue> write)
{
    // Taken before the first suspension, while the object surely exists; it turns null when the
    // object is destroyed during the wait.
    QPointer self(this);
    // The answer is discarded, so a method that needs it, such as saveRole, can't go through here.
    // A failure is thrown at this point and skips the reload.
    co_await std::move(write);
    // The order matters: m_root is reached through this object, so it may be read only once self
    // is known to be non-null.
    if (!self || m_root.isDisposed())
        co_return;
    co_await m_servers.reloadGuild(guildId);
}

// Used for deleting and for leaving a server, which differ just in the path. There is nothing to
// fetch again afterwards, so the server is taken out of the store instead of being reloaded.
QCoro::Task<> ServerAdmin::dropAfter(QString guildId, QString path)
{
    QPointer self(this);
    co_await m_api.deleteResource(path);
    if (!self || m_root.isDisposed())
        co_return;
    // Reached only when the request succeeded. Dropping comes before notifying, so that listeners
    // who read the store on the signal no longer find the server.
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
    const JsonValue answer = co_await m_api.post(routes::guilds(), request);
    // The id is read before the disposal check, so the caller still learns it when the store went
    // away during the request.
    const QString id = Guild::fromJson(answer).id;
    if (!self || m_root.isDisposed())
        co_return id;
    std::exception_ptr failure;
    try {
        co_await m_servers.reloadGuild(id);
    } catch (const Cancelled &) {
        // This handler has to stand before the catch-all: a cancellation passes through unchanged
        // and isn't reported as a GuildCreated.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Thrown ahead of the disposal check and from locals alone, so the caller hears that the
    // server exists even if this object is gone by now.
    if (failure)
        throw GuildCreated(id, failure);
    // Checked a second time because the reload suspended as well, and m_place is reached through
    // this object.
    if (!self || m_root.isDisposed())
        co_return id;
    m_place.openGuild(id);
    co_return id;
}

QCoro::Task<> ServerAdmin::updateGuild(QString guildId, GuildChanges changes)
{
    OrderedJsonObject body;
    // An unset field is left out of the body, while one set to an empty text is sent: changes with
    // only `about` set to "" give a body holding just an empty "about".
    if (changes.name)
        body.insert(QStringLiteral("name"), *changes.name);
    if (changes.about)
        body.insert(QStringLiteral("about"), *changes.about);
    if (changes.coverScene)
        body.insert(QStringLiteral("cover_scene"), *changes.coverScene);
    return guildWrite(guildId, m_api.patch(routes::guild(guildId), body));
}

QCoro::Task<> ServerAdmin::setGuildPicture(QString guildId, PictureKind kind,
                                         std::optional<QByteArray> bytes, std::optional<Crop> crop)
{
    QString path = routes::guildPicture(guildId, wireName(kind));
    return guildWrite(guildId,
                      putPicture(m_api, std::move(path), std::move(bytes), std::move(crop)));
}

QCoro::Task<> ServerAdmin::deleteGuild(QString guildId)
{
    // Built in its own statement because the order in which arguments are evaluated isn't fixed:
    // inside the call below, the path could be made from a guildId that was already moved from.
    QString path = routes::guild(guildId);
    return dropAfter(std::move(guildId), std::move(path));
}

QCoro::Task<> ServerAdmin::leaveGuild(QString guildId)
{
    QString path = routes::guildMembership(guildId);
    return dropAfter(std::move(guildId), std::move(path));
}

QCoro::Task<> ServerAdmin::transferGuild(QString guildId, QString accountId)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("account_id"), accountId);
    return guildWrite(guildId, m_api.put(routes::guildOwner(guildId), body));
}

QCoro::Task<QList<JsonValue>> ServerAdmin::serverTemplates()
{
    const JsonValue answer = co_await m_api.get(routes::guildTemplates());
    // items() reads null as no elements, so without this check a null answer would pass for an
    // empty list of templates. One element that isn't an object fails the whole call, with no
    // partial list.
    model::requireList(answer);
    QList<JsonValue> templates;
    for (const JsonValue &item : answer.items()) {
        model::requireObject(item);
        templates.append(item);
    }
    co_return templates;
}

QCoro::Task<JsonValue> ServerAdmin::exportGuild(QString guildId)
{
    const JsonValue answer = co_await m_api.get(routes::guildExport(guildId));
    model::requireObject(answer);
    co_return answer;
}

// ---- roles and channels ----

QCoro::Task<Role> ServerAdmin::saveRole(QString guildId, std::optional<QString> roleId, QString name,
                                      QSet<QString> permissions, std::optional<qint64> color)
{
    // A QSet has no dependable order; sorting makes equal permission sets give equal bodies, so
    // {"b", "a"} and {"a", "b"} are both sent as ["a", "b"].
    QStringList names(permissions.begin(), permissions.end());
    names.sort();
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    // Tests whether a color was given, not its value: 0 is sent, and only an absent color leaves
    // the key out.
    if (color)
        body.insert(QStringLiteral("color"), *color);
    body.insert(QStringLiteral("permissions"), QJsonArray::fromStringList(names));
    const JsonBody request(body);
    QPointer self(this);
    JsonValue answer;
    if (roleId)
        answer = co_await m_api.put(routes::role(guildId, *roleId), request);
    else
        answer = co_await m_api.post(routes::roles(guildId), request);
    // Parsed before the reload, so an answer that doesn't read fails the call without one. The
    // caller gets this role, not the store's copy.
    Role role = Role::fromJson(answer);
    if (!self || m_root.isDisposed())
        co_return role;
    // No further check is needed after this wait, since only the local role is used from here on.
    co_await m_servers.reloadGuild(guildId);
    co_return role;
}

QCoro::Task<> ServerAdmin::deleteRole(QString guildId, QString roleId)
{
    const QString path = routes::role(guildId, roleId);
    return guildWrite(guildId, m_api.deleteResource(path));
}

QCoro::Task<> ServerAdmin::setMemberRoles(QString guildId, QString accountId, QStringList roleIds)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("role_ids"), QJsonArray::fromStringList(roleIds));
    const QString path = routes::memberRoles(guildId, accountId);
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<> ServerAdmin::saveChannel(QString guildId, std::optional<QString> channelId,
                                     OrderedJsonObject body)
{
    if (!channelId) {
        const QString path = routes::guildChannels(guildId);
        return guildWrite(guildId, m_api.post(path, body));
    }
    // The path for an existing channel is made from the channel id alone; guildId serves just to
    // tell which server to reload.
    const QString path = routes::channel(*channelId);
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<> ServerAdmin::deleteChannel(QString guildId, QString channelId)
{
    return guildWrite(guildId, m_api.deleteResource(routes::channel(channelId)));
}

QCoro::Task<> ServerAdmin::moveVoice(QString guildId, QString accountId,
                                   std::optional<QString> channelId)
{
    OrderedJsonObject body;
    // The key is always present: without a channel its value is an explicit JSON null, not a
    // missing key.
    body.insert(QStringLiteral("channel_id"), channelId ? QJsonValue(*channelId) : QJsonValue());
    const JsonBody request(body);
    // Awaited directly and not through guildWrite, so no reload follows.
    co_await m_api.patch(routes::voiceMember(guildId, accountId), request);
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
    const JsonValue answer = co_await m_api.post(routes::guildInvites(guildId), request);
    co_return Invite::fromJson(answer);
}

QCoro::Task<QList<Invite>> ServerAdmin::invites(QString guildId)
{
    const JsonValue answer = co_await m_api.get(routes::guildInvites(guildId));
    co_return listOf<Invite>(answer);
}

QCoro::Task<> ServerAdmin::revokeInvite(QString code)
{
    co_await m_api.deleteResource(routes::invite(code));
}

QCoro::Task<InvitePreview> ServerAdmin::previewInvite(QString linkOrCode)
{
    // Reduced to the bare code once, because both the route and the preview made from the answer
    // need it.
    const QString code = inviteCode(linkOrCode);
    const JsonValue answer = co_await m_api.get(routes::invite(code));
    co_return InvitePreview::fromJson(code, answer);
}

QCoro::Task<std::optional<QString>> ServerAdmin::join(QString linkOrCode)
{
    QPointer self(this);
    const QString path = routes::invite(inviteCode(linkOrCode));
    const JsonValue answer = co_await m_api.post(path);
    const QString guildId = answer["guild_id"].text();
    // Read before the disposal check because each way of returning gives it. It is passed on to
    // the caller only; the store is told to open the server, not this channel.
    std::optional<QString> channelId = answer["channel_id"].optText();
    if (!self || m_root.isDisposed())
        co_return channelId;
    // Unlike in createGuild, a failure here reaches the caller as it is, although the join itself
    // has gone through, and the server isn't opened.
    co_await m_servers.reloadGuild(guildId);
    if (!self || m_root.isDisposed())
        co_return channelId;
    m_place.openGuild(guildId);
    co_return channelId;
}

const InviteLinks &ServerAdmin::inviteLinks() const
{
    // Built at the first call and kept, which is why the member is mutable in a const method. The
    // returned reference is valid as long as this object lives.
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
    const JsonValue answer = co_await m_api.get(routes::bans(guildId));
    co_return listOf<Ban>(answer);
}

QCoro::Task<> ServerAdmin::unban(QString guildId, QString accountId)
{
    const QString path = routes::ban(guildId, accountId);
    // Lifting a ban doesn't reload the server, whereas placing one below does.
    co_await m_api.deleteResource(path);
}

QCoro::Task<> ServerAdmin::ban(QString guildId, QString accountId, QString reason)
{
    OrderedJsonObject body;
    // Sent even when empty, unlike the comment of a report.
    body.insert(QStringLiteral("reason"), reason);
    const QString path = routes::ban(guildId, accountId);
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<> ServerAdmin::kick(QString guildId, QString accountId, QString reason)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("reason"), reason);
    const QString path = routes::kick(guildId, accountId);
    return guildWrite(guildId, m_api.post(path, body));
}

QCoro::Task<> ServerAdmin::timeout(QString guildId, QString accountId, qint64 seconds,
                                 QString reason)
{
    OrderedJsonObject body;
    // Both keys are always sent, so lifting a time-out goes out as seconds 0 with reason "",
    // through the same PUT that sets one.
    body.insert(QStringLiteral("seconds"), seconds).insert(QStringLiteral("reason"), reason);
    const QString path = routes::timeout(guildId, accountId);
    return guildWrite(guildId, m_api.put(path, body));
}

QCoro::Task<QList<AuditEntry>> ServerAdmin::audit(QString guildId)
{
    const JsonValue answer = co_await m_api.get(routes::audit(guildId));
    co_return listOf<AuditEntry>(answer);
}

QCoro::Task<> ServerAdmin::report(ReportKind kind, QList<std::pair<QString, QString>> target,
                                QString comment, QString reason)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("kind"), wireName(kind));
    // The target's pairs become top-level keys between "kind" and "reason": a target of ("a", "1")
    // and ("b", "2") gives kind, a, b, reason, and then comment if there is one.
    for (const auto &[key, value] : target)
        body.insert(key, value);
    body.insert(QStringLiteral("reason"), reason);
    if (!comment.isEmpty())
        body.insert(QStringLiteral("comment"), comment);
    const JsonBody request(body);
    co_await m_api.post(routes::reports(), request);
}

} // namespace tarvolin
