// TwitchLinking: the link of a Twitch account for the connections page. The attempt works as the
// Steam link's does; the link has two display switches, no revision and no library.
#pragma once

#include "state/games/account_linking.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

struct TwitchLink
{
    bool linked = false;
    bool available = false;
    std::optional<QString> login;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QDateTime> linkedAt;   // local time
    bool channel = false;                // the channel link shows on the profile
    bool live = false;                   // going live shows on the profile

    static TwitchLink fromJson(const JsonValue &value);

    TwitchLink copyWith(std::optional<bool> newChannel, std::optional<bool> newLive) const;
    // The channel page, when the login has the form of one.
    std::optional<QUrl> channelPage() const;

    bool operator==(const TwitchLink &) const = default;
};

class TwitchLinking : public AccountLinking
{
    Q_OBJECT

public:
    // Sign-in pages open on the Api's site or the default sign-in hosts.
    TwitchLinking(Api &api, BrowserOpener opener, GameClock &clock = SystemGameClock::instance(),
                  QObject *parent = nullptr);

    // None before the first load and after a failed one.
    const std::optional<TwitchLink> &link() const { return m_link; }
    // The login of the account found by the attempt, while the step is confirm.
    const std::optional<QString> &login() const { return foundId(); }

    // Never throws; a failure leaves no link.
    [[nodiscard]] QCoro::Task<> load();
    // Finishes the attempt with both switches set to `show`. A refusal becomes the outcome.
    [[nodiscard]] QCoro::Task<> confirm(bool show);
    // Switches the given settings at once and saves only them; a failure puts back what this
    // call changed (unless the link has changed since) and throws.
    [[nodiscard]] QCoro::Task<> set(std::optional<bool> channel, std::optional<bool> live);
    [[nodiscard]] QCoro::Task<> unlink();

private:
    void setLink(std::optional<TwitchLink> link);

    std::optional<TwitchLink> m_link;
    quint64 m_linkSerial = 0;   // counts the changes of m_link
};

} // namespace tarvolin
