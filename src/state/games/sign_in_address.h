// The outside addresses of the account links: where the browser may be sent to sign in, and the
// profile pages built from what the server says about a linked account.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tarvolin {

// The hosts a sign-in page may be on: the backend's own site, and https on one of a fixed list.
class SignInHosts
{
public:
    // The services' sign-in hosts, a setting of the app rather than anything the server says.
    static QStringList defaults();

    SignInHosts(QUrl site, QStringList hosts = defaults());

    // An absolute address without user information, either on the site itself (its scheme, host
    // and port) or https on one of the hosts exactly, on its usual port.
    bool accepts(const QUrl &address) const;

private:
    QUrl m_site;
    QStringList m_hosts;   // lower case
};

// The community profile of a Steam id of 1 to 20 ASCII digits; none for any other id.
std::optional<QUrl> steamProfile(const QString &steamId);
// The privacy settings of the signed-in user's own Steam community profile.
QUrl steamPrivacySettings();
// The channel page of a Twitch login (1 to 25 ASCII letters, digits or "_"); none for another.
std::optional<QUrl> twitchChannel(const QString &login);
// The channel's short address to show: the site's bare domain, "/" and the login.
QString twitchShortAddress(const QString &login);

} // namespace tarvolin
