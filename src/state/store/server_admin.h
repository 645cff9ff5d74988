// Server administration: servers, roles, channels, invites, moderation, reports and server
// expressions. Each call lets its request's failure reach the caller and changes nothing before
// the request succeeded. "Reloads" means the server is fetched again afterwards: a refusal of
// that reload is swallowed (a 404 drops the server), a transport failure reaches the caller.
// "Refreshes" loads the server's expressions again and fails the call when that load fails.
#pragma once

#include "api/json_value.h"
#include "api/models/audit_entry.h"
#include "api/models/ban.h"
#include "api/models/crop.h"
#include "api/models/expressions.h"
#include "api/models/invite.h"
#include "api/models/invite_preview.h"
#include "api/models/role.h"
#include "api/models/wire_enums.h"
#include "api/ordered_json.h"
#include "state/store/invite_links.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tarvolin {

class Api;
class Place;
class Servers;
class Workspace;

// What updateGuild changes.
struct GuildChanges
{
    std::optional<QString> name;
    std::optional<QString> about;
    std::optional<QString> coverScene;
};

// The server was made, but loading it afterwards failed: it exists all the same.
class GuildCreated : public std::exception
{
public:
    GuildCreated(QString id, std::exception_ptr failure) : guildId(std::move(id)), cause(std::move(failure)) {}
    const char *what() const noexcept override { return "server created, not loaded"; }

    QString guildId;
    std::exception_ptr cause;
};

// The limits of a new invite.
struct InviteOptions
{
    qint64 maxUses = 0;            // 0: unlimited
    qint64 ttlSeconds = 604'800;   // 7 days
};

class ServerAdmin : public QObject
{
    Q_OBJECT

public:
    // Reloads through `servers` and opens new servers through `place`; `root` tells whether the
    // store was disposed meanwhile.
    ServerAdmin(Api &api, Servers &servers, Place &place, Workspace &root);

    // Creates a server, from a built-in template or a server file's content when given, reloads
    // and opens it; gives its id. A failed reload after the server was made throws GuildCreated.
    [[nodiscard]] QCoro::Task<QString>
    createGuild(QString name, std::optional<QString> templateKey = std::nullopt,
                std::optional<JsonValue> templateData = std::nullopt);
    [[nodiscard]] QCoro::Task<> updateGuild(QString guildId, GuildChanges changes);
    // No bytes removes the picture.
    [[nodiscard]] QCoro::Task<> setGuildPicture(QString guildId, PictureKind kind,
                                                std::optional<QByteArray> bytes,
                                                std::optional<Crop> crop = std::nullopt);
    // Both drop the server from the store.
    [[nodiscard]] QCoro::Task<> deleteGuild(QString guildId);
    [[nodiscard]] QCoro::Task<> leaveGuild(QString guildId);
    [[nodiscard]] QCoro::Task<> transferGuild(QString guildId, QString accountId);
    // The built-in templates and a server's export, each as the server sent it.
    [[nodiscard]] QCoro::Task<QList<JsonValue>> serverTemplates();
    [[nodiscard]] QCoro::Task<JsonValue> exportGuild(QString guildId);
    // Creates the role when no id is given; reloads and gives the role as saved.
    [[nodiscard]] QCoro::Task<Role> saveRole(QString guildId, std::optional<QString> roleId,
                                             QString name, QSet<QString> permissions,
                                             std::optional<qint64> color = std::nullopt);
    [[nodiscard]] QCoro::Task<> deleteRole(QString guildId, QString roleId);
    [[nodiscard]] QCoro::Task<> setMemberRoles(QString guildId, QString accountId,
                                               QStringList roleIds);
    // Creates the channel when no id is given; the channel screens compose the body.
    [[nodiscard]] QCoro::Task<> saveChannel(QString guildId, std::optional<QString> channelId,
                                            OrderedJsonObject body);
    [[nodiscard]] QCoro::Task<> deleteChannel(QString guildId, QString channelId);
    // No channel disconnects; the voice states arrive through the gateway.
    [[nodiscard]] QCoro::Task<> moveVoice(QString guildId, QString accountId,
                                          std::optional<QString> channelId);
    [[nodiscard]] QCoro::Task<Invite> createInvite(QString guildId,
                                                   std::optional<QString> channelId = std::nullopt,
                                                   InviteOptions options = {});
    [[nodiscard]] QCoro::Task<QList<Invite>> invites(QString guildId);
    [[nodiscard]] QCoro::Task<> revokeInvite(QString code);
    [[nodiscard]] QCoro::Task<InvitePreview> previewInvite(QString linkOrCode);
    // Joins through an invite, reloads and opens the server; gives the invite's channel, if any.
    [[nodiscard]] QCoro::Task<std::optional<QString>> join(QString linkOrCode);
    QString inviteLink(const QString &code) const;
    static QString inviteCode(const QString &text);
    // The code of the first invite link to the site or the default server in a text.
    std::optional<QString> inviteIn(const QString &text) const;
    [[nodiscard]] QCoro::Task<QList<Ban>> bans(QString guildId);
    [[nodiscard]] QCoro::Task<> unban(QString guildId, QString accountId);
    [[nodiscard]] QCoro::Task<> ban(QString guildId, QString accountId, QString reason);
    [[nodiscard]] QCoro::Task<> kick(QString guildId, QString accountId, QString reason);
    // 0 seconds with an empty reason lifts a time-out.
    [[nodiscard]] QCoro::Task<> timeout(QString guildId, QString accountId, qint64 seconds,
                                        QString reason);
    [[nodiscard]] QCoro::Task<QList<AuditEntry>> audit(QString guildId);
    // `target` names what is reported, in the order given; an empty comment is not sent.
    [[nodiscard]] QCoro::Task<> report(ReportKind kind, QList<std::pair<QString, QString>> target,
                                       QString comment, QString reason);

    // Server emoji, stickers and sounds; each write refreshes the server's expressions.
    [[nodiscard]] QCoro::Task<> createEmoji(QString guildId, QByteArray bytes, QString name,
                                            Crop crop);
    [[nodiscard]] QCoro::Task<> renameEmoji(QString guildId, QString emojiId, QString name);
    [[nodiscard]] QCoro::Task<> deleteEmoji(QString guildId, QString emojiId);
    [[nodiscard]] QCoro::Task<> createSticker(QString guildId, QByteArray bytes, QString name,
                                              QString emoji, Crop crop);
    [[nodiscard]] QCoro::Task<> updateSticker(QString guildId, QString stickerId, QString name,
                                              QString emoji);
    [[nodiscard]] QCoro::Task<> deleteSticker(QString guildId, QString stickerId);
    // Uploads a sound file once and gives its upload id with the server's analysis, from which
    // createSound makes the sound without a second upload.
    [[nodiscard]] QCoro::Task<std::pair<QString, SoundProbe>> probeSound(QString guildId,
                                                                         QByteArray bytes);
    [[nodiscard]] QCoro::Task<> createSound(QString guildId, QString uploadId, QString name,
                                            QString emoji, qint64 startMs, qint64 endMs);
    [[nodiscard]] QCoro::Task<> updateSound(QString guildId, QString soundId, QString name,
                                            QString emoji);
    [[nodiscard]] QCoro::Task<> deleteSound(QString guildId, QString soundId);
    // Puts the bytes where the server says and gives the upload's id.
    [[nodiscard]] QCoro::Task<QString> uploadImage(QByteArray bytes);

    // Awaits a write, then reloads the server; a failed write reloads nothing.
    [[nodiscard]] QCoro::Task<> guildWrite(QString guildId, QCoro::Task<JsonValue> write);

private:
    [[nodiscard]] QCoro::Task<> expressionsWrite(QString guildId, QCoro::Task<JsonValue> write);
    [[nodiscard]] QCoro::Task<> dropAfter(QString guildId, QString path);
    // Made on first use from the api's two addresses, which never change.
    const InviteLinks &inviteLinks() const;

    Api &m_api;
    Servers &m_servers;
    Place &m_place;
    Workspace &m_root;
    mutable std::optional<InviteLinks> m_inviteLinks;
};

} // namespace tarvolin
