// The account's own profile, presence, privacy and introduction, its devices, its data download
// and its Discord link.
#include "state/store/profile_writes.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/store/workspace_uploads.h"

namespace tarvolin {

namespace {

// Writes `value` as JSON indented by two spaces per level, keys in the order they came.
void writeIndented(const JsonValue &value, int depth, QByteArray &out)
{
    const bool object = value.isObject();
    if (!object && !value.isList()) {
        out += value.toJsonText();
        return;
    }
    // Empty containers stay on one line; without this, the closing bracket would land on a line of
    // its own.
    if ((object ? value.fieldCount() : value.size()) == 0) {
        out += object ? "{}" : "[]";
        return;
    }
    const QByteArray inner(2 * (depth + 1), ' ');
    bool first = true;
    // Puts the separator before an item rather than after it, so the last one has no trailing
    // comma.
    const auto next = [&] {
        out += first ? "\n" : ",\n";
        first = false;
        out += inner;
    };
    out += object ? '{' : '[';
    if (object) {
        value.forEachField([&](std::string_view key, const JsonValue &field) {
            next();
            out += jsonText(QString::fromUtf8(key.data(), qsizetype(key.size()))) + ": ";
            writeIndented(field, depth + 1, out);
        });
    } else {
        for (const JsonValue &item : value.items()) {
            next();
            writeIndented(item, depth + 1, out);
        }
    }
    // The closing bracket sits one level left of the items. For [1,[2]] at depth 0, the 2 is
    // indented by four spaces, its own bracket by two and the outer one by none.
    out += '\n' + QByteArray(2 * depth, ' ') + (object ? '}' : ']');
}

} // namespace

// Keeps references only, so all four objects must outlive this one.
ProfileWrites::ProfileWrites(Api &api, Account &account, Servers &servers, Workspace &root)
    : m_api(api), m_account(account), m_servers(servers), m_root(root)
{
}

// Takes any request whose answer is the account, reads included: discordLinked passes a GET. If
// the request throws, the exception passes through and the account stays as it was.
QCoro::Task<> ProfileWrites::meWrite(QCoro::Task<JsonValue> write)
{
    QPointer self(this);
    const JsonValue answer = co_await std::move(write);
    // This object may be destroyed while the request runs. `self` is tested first because m_root
    // is reached through this object.
    if (!self || m_root.isDisposed())
        co_return;
    m_account.take(Me::fromJson(answer));
}

// The answer is dropped and the member list loaded again instead. The task ends only after that
// load, so a failure of the load also reaches the caller, although the write itself succeeded.
QCoro::Task<> ProfileWrites::membersWrite(QString guildId, QCoro::Task<JsonValue> write)
{
    QPointer self(this);
    co_await std::move(write);
    if (!self || m_root.isDisposed())
        co_return;
    co_await m_servers.loadMembers(guildId, true);
}

// Sends the presence as a whole, so what the caller passes as nullopt is left out of the body, not
// filled in from the account. Callers pass along the parts they want kept.
QCoro::Task<> ProfileWrites::presence(PresenceStatus status,
                                      std::optional<CustomStatus> customStatus,
                                      std::optional<QString> activity)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("status"), wireName(status));
    // A custom status with neither text nor emoji is treated like none. An activity, in contrast,
    // is sent even when its text is empty.
    if (customStatus && (customStatus->text || customStatus->emoji))
        body.insertJson(QStringLiteral("custom_status"), customStatus->toJson());
    if (activity)
        body.insert(QStringLiteral("activity"), *activity);
    const JsonBody request(body);
    return meWrite(m_api.put(routes::presence(), request));
}

// ---- profile and presence ----

QCoro::Task<> ProfileWrites::setLook(LookChanges changes)
{
    OrderedJsonObject body;
    if (changes.displayName)
        body.insert(QStringLiteral("display_name"), *changes.displayName);
    if (changes.bio)
        body.insert(QStringLiteral("bio"), *changes.bio);
    if (changes.cover)
        body.insert(QStringLiteral("cover"), *changes.cover);
    if (changes.frame)
        body.insert(QStringLiteral("frame"), *changes.frame);
    return meWrite(m_api.patch(routes::me(), body));
}

QCoro::Task<> ProfileWrites::rename(QString displayName)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("display_name"), displayName);
    return meWrite(m_api.patch(routes::me(), body));
}

QCoro::Task<> ProfileWrites::setAvatar(std::optional<QByteArray> bytes, std::optional<Crop> crop)
{
    return meWrite(putPicture(m_api, routes::avatar(), std::move(bytes), std::move(crop)));
}

QCoro::Task<> ProfileWrites::setGuildAvatar(QString guildId, std::optional<QByteArray> bytes,
                                        std::optional<Crop> crop)
{
    QString path = routes::guildAvatar(guildId);
    // Unlike for setAvatar, the answer is not taken as the account; the new picture shows up
    // through the reloaded member list.
    return membersWrite(guildId,
                        putPicture(m_api, std::move(path), std::move(bytes), std::move(crop)));
}

// Both fields go out on each call, so pass the current value of the one that should stay. Both are
// plain strings, with bio before nick, so swapped arguments still compile.
QCoro::Task<> ProfileWrites::setGuildProfile(QString guildId, QString bio, QString nick)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("nick"), nick).insert(QStringLiteral("bio"), bio);
    return membersWrite(guildId, m_api.put(routes::guildProfile(guildId), body));
}

// Returns the showcase as the server answers it, which callers should use in place of the one they
// passed. Nothing is kept here, and no member is used after the wait, so no check of `self` is
// needed.
QCoro::Task<Showcase> ProfileWrites::saveShowcase(Showcase showcase)
{
    const JsonBody request = JsonBody::fromText(showcase.toJson());
    const JsonValue answer = co_await m_api.put(routes::showcase(), request);
    co_return Showcase::fromJson(answer);
}

QCoro::Task<Showcase> ProfileWrites::myShowcase()
{
    const JsonValue answer = co_await m_api.get(routes::showcase());
    co_return Showcase::fromJson(answer);
}

QCoro::Task<> ProfileWrites::setStatus(PresenceStatus status)
{
    const Me &me = m_account.me();
    // The custom status and activity are copied into the arguments, so the account may change
    // while the request runs.
    return presence(status, me.customStatus, me.activity);
}

// Only the status comes from the account. The activity is the caller's, and nullopt leaves it out
// instead of keeping the current one.
QCoro::Task<> ProfileWrites::setCustomStatus(std::optional<CustomStatus> customStatus,
                                         std::optional<QString> activity)
{
    return presence(m_account.me().status, std::move(customStatus), std::move(activity));
}

QCoro::Task<> ProfileWrites::setPrivacy(PrivacyChanges changes)
{
    const Me &me = m_account.me();
    OrderedJsonObject body;
    // These three are sent each time, filled in from the account. If only showGame is given as
    // false, the two request settings go out as they are and show_game as false, while the three
    // fields below are left out.
    body.insert(QStringLiteral("friend_requests"),
                changes.friendRequests.value_or(me.friendRequests))
        .insert(QStringLiteral("message_requests"),
                changes.messageRequests.value_or(me.messageRequests))
        .insert(QStringLiteral("show_game"), changes.showGame.value_or(me.showGame));
    if (changes.recordPlay)
        body.insert(QStringLiteral("record_play"), *changes.recordPlay);
    if (changes.shareCommon)
        body.insert(QStringLiteral("share_common"), *changes.shareCommon);
    if (changes.shareHours)
        body.insert(QStringLiteral("share_hours"), *changes.shareHours);
    const JsonBody request(body);
    QPointer self(this);
    // The wait comes before look() so that the account already holds the new choices when games
    // are looked at again.
    co_await meWrite(m_api.put(routes::privacy(), request));
    // meWrite returns normally even when it found the store gone, so its own check does not cover
    // the use of m_root below.
    if (!self || m_root.isDisposed())
        co_return;
    // Whether games are watched and reported follows these two choices.
    if (changes.showGame || changes.recordPlay)
        m_root.services().games->look();
}

QCoro::Task<> ProfileWrites::setIntro(QString state)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("state"), state);
    return meWrite(m_api.put(routes::intro(), body));
}

// ---- account ----

QCoro::Task<QList<Device>> ProfileWrites::devices()
{
    const JsonValue answer = co_await m_api.get(routes::sessions());
    model::requireList(answer);
    co_return model::list<Device>(answer);
}

// No device list is held here, so a caller showing one has to ask devices() again afterwards.
QCoro::Task<> ProfileWrites::endSession(QString sessionId)
{
    co_await m_api.deleteResource(routes::session(sessionId));
}

QCoro::Task<QByteArray> ProfileWrites::archive()
{
    const JsonValue answer = co_await m_api.get(routes::archive());
    QByteArray text;
    // Depth 0 puts the outermost brackets at the left edge. The whole text is built in memory,
    // with no newline after the last bracket.
    writeIndented(answer, 0, text);
    co_return text;
}

QCoro::Task<DiscordStart> ProfileWrites::startDiscordLink()
{
    const JsonValue answer = co_await m_api.post(routes::discord());
    co_return DiscordStart::fromJson(answer);
}

// Asks once per call; repeating it and the pause between calls are up to the caller.
QCoro::Task<bool> ProfileWrites::discordLinked(QString state)
{
    QPointer self(this);
    const JsonValue answer =
        co_await m_api.get(routes::discordState(state));
    // Uses only the answer and no member, so it may come before the check of `self`.
    if (discordPending(answer))
        co_return false;
    // Still answers true, as the link is no longer pending and the caller can stop polling; only
    // the refresh of the account is skipped.
    if (!self || m_root.isDisposed())
        co_return true;
    // The state's answer is not taken as the account, so that is fetched separately. If this fetch
    // fails, the caller gets the failure instead of true.
    co_await meWrite(m_api.get(routes::me()));
    co_return true;
}

QCoro::Task<> ProfileWrites::unlinkDiscord()
{
    return meWrite(m_api.deleteResource(routes::discord()));
}

} // namespace tarvolin
