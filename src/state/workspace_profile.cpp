// The account's own profile, presence, privacy and introduction, its devices, its data download
// and its Discord link.
#include "state/workspace.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"

namespace {

// Writes `value` as JSON indented by two spaces per level, keys in the order they came.
void writeIndented(const JsonValue &value, int depth, QByteArray &out)
{
    const bool object = value.isObject();
    if (!object && !value.isList()) {
        out += value.toJsonText();
        return;
    }
    if ((object ? value.fieldCount() : value.size()) == 0) {
        out += object ? "{}" : "[]";
        return;
    }
    const QByteArray inner(2 * (depth + 1), ' ');
    bool first = true;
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
        for (const JsonValue item : value.items()) {
            next();
            writeIndented(item, depth + 1, out);
        }
    }
    out += '\n' + QByteArray(2 * depth, ' ') + (object ? '}' : ']');
}

} // namespace

QCoro::Task<> Workspace::meWrite(QCoro::Task<JsonValue> write)
{
    QPointer self(this);
    const JsonValue answer = co_await std::move(write);
    if (!self || m_disposed)
        co_return;
    m_me = Me::fromJson(answer);
    notifyListeners();
}

QCoro::Task<> Workspace::membersWrite(QString guildId, QCoro::Task<JsonValue> write)
{
    return refreshAfter(std::move(write), [this, guildId] { return loadMembers(guildId, true); });
}

// ---- profile and presence ----

QCoro::Task<> Workspace::setLook(LookChanges changes)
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
    return meWrite(m_api.patch(QStringLiteral("/me"), body));
}

QCoro::Task<> Workspace::rename(QString displayName)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("display_name"), displayName);
    return meWrite(m_api.patch(QStringLiteral("/me"), body));
}

QCoro::Task<> Workspace::setAvatar(std::optional<QByteArray> bytes, std::optional<Crop> crop)
{
    return meWrite(putPicture(QStringLiteral("/me/avatar"), std::move(bytes), std::move(crop)));
}

QCoro::Task<> Workspace::setGuildAvatar(QString guildId, std::optional<QByteArray> bytes,
                                        std::optional<Crop> crop)
{
    QString path = guildPath(guildId, QStringLiteral("/profile/avatar"));
    return membersWrite(guildId, putPicture(std::move(path), std::move(bytes), std::move(crop)));
}

QCoro::Task<> Workspace::setGuildProfile(QString guildId, QString bio, QString nick)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("nick"), nick).insert(QStringLiteral("bio"), bio);
    return membersWrite(guildId, m_api.put(guildPath(guildId, QStringLiteral("/profile")), body));
}

QCoro::Task<Showcase> Workspace::saveShowcase(Showcase showcase)
{
    const JsonBody request = JsonBody::fromText(showcase.toJson());
    const JsonValue answer = co_await m_api.put(QStringLiteral("/me/showcase"), request);
    co_return Showcase::fromJson(answer);
}

QCoro::Task<Showcase> Workspace::myShowcase()
{
    const JsonValue answer = co_await m_api.get(QStringLiteral("/me/showcase"));
    co_return Showcase::fromJson(answer);
}

QCoro::Task<> Workspace::setStatus(QString status)
{
    return presence(std::move(status), m_me.customStatus, m_me.activity);
}

QCoro::Task<> Workspace::setCustomStatus(std::optional<CustomStatus> customStatus,
                                         std::optional<QString> activity)
{
    return presence(m_me.status, std::move(customStatus), std::move(activity));
}

QCoro::Task<> Workspace::setPrivacy(PrivacyChanges changes)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("friend_requests"),
                changes.friendRequests.value_or(m_me.friendRequests))
        .insert(QStringLiteral("message_requests"),
                changes.messageRequests.value_or(m_me.messageRequests))
        .insert(QStringLiteral("show_game"), changes.showGame.value_or(m_me.showGame));
    if (changes.recordPlay)
        body.insert(QStringLiteral("record_play"), *changes.recordPlay);
    if (changes.shareCommon)
        body.insert(QStringLiteral("share_common"), *changes.shareCommon);
    if (changes.shareHours)
        body.insert(QStringLiteral("share_hours"), *changes.shareHours);
    const JsonBody request(body);
    QPointer self(this);
    co_await meWrite(m_api.put(QStringLiteral("/me/privacy"), request));
    if (!self || m_disposed)
        co_return;
    // Whether games are watched and reported follows these two choices.
    if ((changes.showGame || changes.recordPlay) && services.games)
        services.games->look();
}

QCoro::Task<> Workspace::setIntro(QString state)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("state"), state);
    return meWrite(m_api.put(QStringLiteral("/me/intro"), body));
}

// ---- account ----

QCoro::Task<QList<Device>> Workspace::devices()
{
    const JsonValue answer = co_await m_api.get(QStringLiteral("/me/sessions"));
    model::requireList(answer);
    co_return model::list<Device>(answer);
}

QCoro::Task<> Workspace::endSession(QString sessionId)
{
    co_await m_api.deleteResource(QStringLiteral("/me/sessions/") + pathSegment(sessionId));
}

QCoro::Task<QByteArray> Workspace::archive()
{
    const JsonValue answer = co_await m_api.get(QStringLiteral("/me/archive"));
    QByteArray text;
    writeIndented(answer, 0, text);
    co_return text;
}

QCoro::Task<DiscordStart> Workspace::startDiscordLink()
{
    const JsonValue answer = co_await m_api.post(QStringLiteral("/me/discord"));
    co_return DiscordStart::fromJson(answer);
}

QCoro::Task<bool> Workspace::discordLinked(QString state)
{
    QPointer self(this);
    const JsonValue answer =
        co_await m_api.get(QStringLiteral("/auth/discord/") + pathSegment(state));
    if (discordPending(answer))
        co_return false;
    if (!self || m_disposed)
        co_return true;
    co_await meWrite(m_api.get(QStringLiteral("/me")));
    co_return true;
}

QCoro::Task<> Workspace::unlinkDiscord()
{
    return meWrite(m_api.deleteResource(QStringLiteral("/me/discord")));
}
