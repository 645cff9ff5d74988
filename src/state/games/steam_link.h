// SteamLinking: the link of a Steam account, one per view that shows it. It reads the link, runs
// a link attempt through the browser, confirms it with one sharing choice, switches single
// permissions, starts a library import and follows it, and removes the link.
#pragma once

#include "state/games/account_linking.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <exception>
#include <optional>

namespace tarvolin {

struct SteamLink
{
    bool linked = false;
    bool available = false;
    bool importAvailable = false;
    qint64 revision = 0;
    QHash<QString, bool> permissions;
    QString status = QStringLiteral("unlinked");   // of the library sync
    std::optional<QString> steamId;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QDateTime> linkedAt;      // local time
    std::optional<QDateTime> lastSuccessAt; // local time

    static SteamLink fromJson(const JsonValue &value);

    bool syncing() const { return status == u"queued" || status == u"running"; }
    bool allows(const QString &name) const { return permissions.value(name, false); }
    SteamLink copyWith(std::optional<QHash<QString, bool>> newPermissions,
                       std::optional<QString> newStatus = std::nullopt) const;
    // The community profile, when the Steam id has the form of one.
    std::optional<QUrl> profile() const;

    bool operator==(const SteamLink &) const = default;
};

class SteamLinking : public AccountLinking
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kSyncFollowed{120};
    // What a confirmed link may use, all set to the one sharing choice.
    static const QStringList &permissionNames();

    // Sign-in pages open on the Api's site or the default sign-in hosts.
    SteamLinking(Api &api, BrowserOpener opener, GameClock &clock = SystemGameClock::instance(), QObject *parent = nullptr);

    const std::optional<SteamLink> &link() const { return m_link; }
    // The failure of the last load, null when it succeeded.
    std::exception_ptr error() const { return m_error; }
    // The Steam id of the account found by the attempt, while the step is confirm.
    const std::optional<QString> &steamId() const { return foundId(); }

    // Never throws; a failure is kept in error().
    [[nodiscard]] QCoro::Task<> load();
    // Finishes the attempt; with `share` and an import available, a library sync follows in the
    // background. A refusal becomes the outcome.
    [[nodiscard]] QCoro::Task<> confirm(bool share);
    // Switches one permission at once and saves it; a failure puts back what this switch changed
    // (unless the link has changed since), reloads and throws.
    [[nodiscard]] QCoro::Task<> set(QString name, bool value);
    // Starts a library import and follows its status for up to two minutes.
    [[nodiscard]] QCoro::Task<> sync();
    // Removes the link, guarded by its revision; a stale revision reloads and throws.
    [[nodiscard]] QCoro::Task<> unlink();

Q_SIGNALS:
    // A followed library import is no longer queued or running: the library has new play times.
    void synced();

private:
    void setLink(SteamLink link);
    void reloadLater();
    QCoro::Task<> syncQuietly();

    std::optional<SteamLink> m_link;
    quint64 m_linkSerial = 0;   // counts the changes of m_link
    std::exception_ptr m_error;
};

} // namespace tarvolin
