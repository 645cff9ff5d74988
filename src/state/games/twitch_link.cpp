/*
 * Keeps the connections page's copy of a Twitch link in step with the server. Loading, confirming
 * and switching each parse the server's answer into a new TwitchLink and store it through
 * setLink(), which advances a serial. A switch is shown before it is saved, and the serial tells
 * whether a failed save may still be undone. Sign-in attempts and removal run through the
 * AccountLinking base, which receives the request body or a callback from here.
 */
#include "state/games/twitch_link.h"

#include "api/api.h"
#include "api/errors.h"
#include "api/routes.h"
#include "state/games/game_reading.h"

#include <QJsonObject>

#include <utility>

namespace tarvolin {

namespace {

const QString kTwitch = QStringLiteral("twitch");
const QString kShowChannel = QStringLiteral("show_channel");
const QString kShowLive = QStringLiteral("show_live");

std::optional<QString> optionalText(const JsonValue &value)
{
    return value.isText() ? std::optional(value.text()) : std::nullopt;
}

} // namespace

TwitchLink TwitchLink::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        value.fail("not an object");
    TwitchLink link;
    link.linked = value["linked"].isTrue();
    link.available = value["available"].isTrue();
    link.login = optionalText(value["login"]);
    link.displayName = optionalText(value["display_name"]);
    link.avatarUrl = optionalText(value["avatar_url"]);
    if (const JsonValue linkedAt = value["linked_at"]; linkedAt.isText()) {
        if (const std::optional<QDateTime> date = game_reading::date(linkedAt))
            link.linkedAt = date->toLocalTime();
    }
    const JsonValue switches = value["switches"];
    link.channel = switches["show_channel"].isTrue();
    link.live = switches["show_live"].isTrue();
    return link;
}

// A switch left out keeps its current value, so one can change without the other.
TwitchLink TwitchLink::copyWith(std::optional<bool> newChannel, std::optional<bool> newLive) const
{
    TwitchLink copy = *this;
    copy.channel = newChannel.value_or(channel);
    copy.live = newLive.value_or(live);
    return copy;
}

std::optional<QUrl> TwitchLink::channelPage() const
{
    return login ? twitchChannel(*login) : std::nullopt;
}

TwitchLinking::TwitchLinking(Api &api, BrowserOpener opener, GameClock &clock, QObject *parent)
    : AccountLinking(api, kTwitch, QStringLiteral("login"), std::move(opener), SignInHosts(api.site()),
                     clock, parent)
{
}

// Takes none as well, which is how load() clears the link; the serial advances in that case too.
void TwitchLinking::setLink(std::optional<TwitchLink> link)
{
    m_link = std::move(link);
    ++m_linkSerial;
}

QCoro::Task<> TwitchLinking::load()
{
    QPointer<TwitchLinking> self(this);
    // Stays empty when the request or the parsing fails, so the code below then replaces the
    // earlier link with none. A cancelled load returns before that and keeps the earlier link.
    std::optional<TwitchLink> link;
    try {
        link = TwitchLink::fromJson(co_await api().get(routes::linkedAccount(kTwitch)));
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
    }
    if (!self)
        co_return;
    setLink(std::move(link));
    notify();
}

QCoro::Task<> TwitchLinking::confirm(bool show)
{
    const QJsonObject body{{kShowChannel, show}, {kShowLive, show}};
    std::function<void(const JsonValue &)> take = [this](const JsonValue &answer) {
        setLink(TwitchLink::fromJson(answer));
    };
    co_await confirmAttempt(body, std::move(take));
}

QCoro::Task<> TwitchLinking::set(std::optional<bool> channel, std::optional<bool> live)
{
    if (!m_link || !m_link->linked || (!channel && !live))
        co_return;
    QPointer<TwitchLinking> self(this);
    const TwitchLink before = *m_link;
    setLink(before.copyWith(channel, live));
    // Read after the change is applied, so a different serial later means that something else has
    // replaced the link.
    const quint64 mine = m_linkSerial;
    notify();
    // Only the switches given are sent: set(true, std::nullopt) sends show_channel alone and
    // leaves the server's show_live untouched.
    QJsonObject body;
    if (channel)
        body.insert(kShowChannel, *channel);
    if (live)
        body.insert(kShowLive, *live);
    try {
        const JsonValue answer = co_await api().patch(routes::linkedAccount(kTwitch), body);
        if (!self)
            co_return;
        setLink(TwitchLink::fromJson(answer));
        notify();
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // The exception is passed on even when this object is gone; only the rollback and the
        // notification need it alive.
        if (self) {
            // A later switch or answer has changed the link since: it stands.
            if (m_linkSerial == mine)
                setLink(before);
            notify();
        }
        throw;
    }
}

QCoro::Task<> TwitchLinking::unlink()
{
    if (!m_link || !m_link->linked)
        co_return;
    co_await removeLink({}, [this] {
        TwitchLink unlinked;
        // Read from the old link before setLink() replaces it, so the page still knows whether
        // linking is offered.
        unlinked.available = m_link->available;
        setLink(unlinked);
    });
}

} // namespace tarvolin
