// Writes of the account's own profile, presence, privacy and introduction, its devices, its data
// download and its Discord link. Failures reach the caller; nothing local changes before the
// request succeeded. The profile calls take the account the server answers with and notify.
#pragma once

#include "api/json_value.h"
#include "api/models/crop.h"
#include "api/models/custom_status.h"
#include "api/models/device.h"
#include "api/models/showcase.h"
#include "api/models/wire_enums.h"
#include "state/session/discord_link.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class Account;
class Api;
class Servers;
class Workspace;

// What setLook changes.
struct LookChanges
{
    std::optional<QString> bio;
    std::optional<QString> cover;
    std::optional<QString> displayName;
    std::optional<QString> frame;
};

// What setPrivacy changes; the first three keep the account's current choice when not given.
struct PrivacyChanges
{
    std::optional<QString> friendRequests;
    std::optional<QString> messageRequests;
    std::optional<bool> showGame;
    std::optional<bool> recordPlay;
    std::optional<bool> shareCommon;
    std::optional<bool> shareHours;
};

class ProfileWrites : public QObject
{
    Q_OBJECT

public:
    // Takes the answers into `account`, reloads member lists through `servers`; `root` tells
    // whether the store was disposed meanwhile and holds the game watch.
    ProfileWrites(Api &api, Account &account, Servers &servers, Workspace &root);

    [[nodiscard]] QCoro::Task<> setLook(LookChanges changes);
    [[nodiscard]] QCoro::Task<> rename(QString displayName);
    // No bytes removes the avatar.
    [[nodiscard]] QCoro::Task<> setAvatar(std::optional<QByteArray> bytes,
                                          std::optional<Crop> crop = std::nullopt);
    // The account's picture and profile in one server; these reload its member list.
    [[nodiscard]] QCoro::Task<> setGuildAvatar(QString guildId, std::optional<QByteArray> bytes,
                                               std::optional<Crop> crop = std::nullopt);
    [[nodiscard]] QCoro::Task<> setGuildProfile(QString guildId, QString bio, QString nick);
    [[nodiscard]] QCoro::Task<Showcase> saveShowcase(Showcase showcase);
    [[nodiscard]] QCoro::Task<Showcase> myShowcase();
    // Each keeps the other half of the presence as the account has it.
    [[nodiscard]] QCoro::Task<> setStatus(PresenceStatus status);
    [[nodiscard]] QCoro::Task<> setCustomStatus(std::optional<CustomStatus> customStatus,
                                                std::optional<QString> activity);
    // Writes the account's presence and takes the account the server answers with.
    [[nodiscard]] QCoro::Task<> presence(PresenceStatus status,
                                         std::optional<CustomStatus> customStatus,
                                         std::optional<QString> activity);
    [[nodiscard]] QCoro::Task<> setPrivacy(PrivacyChanges changes);
    [[nodiscard]] QCoro::Task<> setIntro(QString state);
    [[nodiscard]] QCoro::Task<QList<Device>> devices();
    [[nodiscard]] QCoro::Task<> endSession(QString sessionId);
    // The account's data as indented JSON text, for saving to a file.
    [[nodiscard]] QCoro::Task<QByteArray> archive();
    // Linking a Discord account: open the address, then poll the state until it answers true.
    [[nodiscard]] QCoro::Task<DiscordStart> startDiscordLink();
    [[nodiscard]] QCoro::Task<bool> discordLinked(QString state);
    [[nodiscard]] QCoro::Task<> unlinkDiscord();

private:
    // Takes the account the write answers with, then notifies.
    [[nodiscard]] QCoro::Task<> meWrite(QCoro::Task<JsonValue> write);
    [[nodiscard]] QCoro::Task<> membersWrite(QString guildId, QCoro::Task<JsonValue> write);

    Api &m_api;
    Account &m_account;
    Servers &m_servers;
    Workspace &m_root;
};

} // namespace tarvolin
