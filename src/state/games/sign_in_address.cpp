/*
 * Decides whether an address may be opened for signing in, and builds the https pages of Steam and
 * Twitch accounts. An address is compared first with the backend's own site and then with the host
 * list. The page builders check the form of an id or login first and return none when it does not
 * fit.
 */
#include "state/games/sign_in_address.h"

#include "api/path_segment.h"

#include <QRegularExpression>

namespace tarvolin {

namespace {

const QString kSteamCommunity = QStringLiteral("steamcommunity.com");
const QString kTwitchSite = QStringLiteral("www.twitch.tv");
const QString kTwitchDomain = QStringLiteral("twitch.tv");

QUrl page(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

} // namespace

QStringList SignInHosts::defaults()
{
    return {kSteamCommunity, QStringLiteral("id.twitch.tv")};
}

// Hosts are stored in lower case because accepts() lowers the address's host before looking it up.
SignInHosts::SignInHosts(QUrl site, QStringList hosts) : m_site(std::move(site))
{
    for (const QString &host : hosts)
        m_hosts.append(host.toLower());
}

bool SignInHosts::accepts(const QUrl &address) const
{
    if (!address.isValid() || address.isRelative() || !address.userInfo().isEmpty()
        || address.host().isEmpty())
        return false;
    const QString host = address.host().toLower();
    if (address.scheme() == m_site.scheme() && host == m_site.host().toLower()
        && address.port() == m_site.port())
        return true;
    return address.scheme() == u"https" && (address.port() == -1 || address.port() == 443)
           && m_hosts.contains(host);
}

std::optional<QUrl> steamProfile(const QString &steamId)
{
    if (!isWireId(steamId))
        return std::nullopt;
    return page(kSteamCommunity, QStringLiteral("/profiles/") + steamId);
}

QUrl steamPrivacySettings()
{
    return page(kSteamCommunity, QStringLiteral("/my/edit/settings"));
}

std::optional<QUrl> twitchChannel(const QString &login)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_]{1,25}$"));
    if (!form.match(login).hasMatch())
        return std::nullopt;
    return page(kTwitchSite, u'/' + pathSegment(login));
}

QString twitchShortAddress(const QString &login)
{
    return kTwitchDomain + u'/' + login;
}

} // namespace tarvolin
