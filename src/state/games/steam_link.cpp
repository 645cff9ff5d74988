/*
 * Keeps one view's copy of a Steam link in step with the server. Each answer is parsed into a new
 * SteamLink and stored through setLink(), which also advances a serial. Switching a permission
 * shows the change before the server has confirmed it and uses that serial to decide whether a
 * failure may still be rolled back. A library sync is started by one request and then followed by
 * polling the link. The methods are coroutines, so after a wait they check a QPointer to
 * themselves before touching members.
 */
#include "state/games/steam_link.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/routes.h"
#include "state/games/game_reading.h"

#include <QJsonObject>

#include <utility>

namespace tarvolin {

namespace {

const QString kSteam = QStringLiteral("steam");

// A value that is not text counts as no date instead of failing the whole link.
std::optional<QDateTime> localDate(const JsonValue &value)
{
    if (!value.isText())
        return std::nullopt;
    const std::optional<QDateTime> date = game_reading::date(value);
    return date ? std::optional(date->toLocalTime()) : std::nullopt;
}

std::optional<QString> optionalText(const JsonValue &value)
{
    return value.isText() ? std::optional(value.text()) : std::nullopt;
}

} // namespace

// Only a value that is not an object is refused outright. A flag counts as set only when it is
// true, a revision that is not a number becomes 0, and a status that is not text leaves the
// default "unlinked".
SteamLink SteamLink::fromJson(const JsonValue &value)
{
    if (!value.isObject())
        value.fail("not an object");
    SteamLink link;
    link.linked = value["linked"].isTrue();
    link.available = value["available"].isTrue();
    link.importAvailable = value["import_available"].isTrue();
    const JsonValue revision = value["revision"];
    link.revision = revision.isNumber() ? revision.truncated() : 0;
    const JsonValue permissions = value["permissions"];
    if (permissions.isObject()) {
        // The name is a string_view, which need not end in a null character, so its length is
        // passed along.
        permissions.forEachField([&](std::string_view name, const JsonValue &allowed) {
            link.permissions.insert(QString::fromUtf8(name.data(), qsizetype(name.size())), allowed.isTrue());
        });
    }
    if (const JsonValue status = value["status"]; status.isText())
        link.status = status.text();
    link.steamId = optionalText(value["steam_id"]);
    link.displayName = optionalText(value["display_name"]);
    link.avatarUrl = optionalText(value["avatar_url"]);
    link.linkedAt = localDate(value["linked_at"]);
    link.lastSuccessAt = localDate(value["last_success_at"]);
    return link;
}

// An argument left out keeps the current value; all other fields, the revision included, are
// carried over.
SteamLink SteamLink::copyWith(std::optional<QHash<QString, bool>> newPermissions,
                              std::optional<QString> newStatus) const
{
    SteamLink copy = *this;
    if (newPermissions)
        copy.permissions = std::move(*newPermissions);
    if (newStatus)
        copy.status = std::move(*newStatus);
    return copy;
}

std::optional<QUrl> SteamLink::profile() const
{
    return steamId ? steamProfile(*steamId) : std::nullopt;
}

const QStringList &SteamLinking::permissionNames()
{
    static const QStringList names{
        QStringLiteral("import_library"), QStringLiteral("recent_games"),
        QStringLiteral("share_common"),   QStringLiteral("share_hours"),
        QStringLiteral("recommendations"), QStringLiteral("steam_presence"),
    };
    return names;
}

SteamLinking::SteamLinking(Api &api, BrowserOpener opener, GameClock &clock, QObject *parent)
    : AccountLinking(api, kSteam, QStringLiteral("steam_id"), std::move(opener), SignInHosts(api.site()),
                     clock, parent)
{
}

// Every change of m_link has to go through here: set() compares serials to notice that the link
// was replaced while it waited.
void SteamLinking::setLink(SteamLink link)
{
    m_link = std::move(link);
    ++m_linkSerial;
}

// Returns at once; the load runs as a background task.
void SteamLinking::reloadLater()
{
    tasks().start([this] { return load(); }, QStringLiteral("games: steam link reload"));
}

QCoro::Task<> SteamLinking::load()
{
    QPointer<SteamLinking> self(this);
    // The old failure is cleared and announced before the request, while the previous link stays
    // readable during the load and after a failed one.
    m_error = nullptr;
    notify();
    try {
        const JsonValue answer = co_await api().get(routes::linkedAccount(kSteam));
        if (!self)
            co_return;
        setLink(SteamLink::fromJson(answer));
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        if (!self)
            co_return;
        m_error = std::current_exception();
    }
    notify();
}

QCoro::Task<> SteamLinking::confirm(bool share)
{
    QPointer<SteamLinking> self(this);
    QJsonObject body;
    for (const QString &name : permissionNames())
        body.insert(name, share);
    std::function<void(const JsonValue &)> take = [this](const JsonValue &answer) {
        setLink(SteamLink::fromJson(answer));
    };
    const bool linked = co_await confirmAttempt(body, std::move(take));
    // The link is read here without a check, which relies on confirmAttempt() having handed the
    // answer to `take` before it returns true.
    if (!linked || !self || !share || !m_link->importAvailable)
        co_return;
    // Run as its own task so that confirm() does not last as long as the followed sync.
    tasks().start([this] { return syncQuietly(); }, QStringLiteral("games: steam sync after linking"));
}

QCoro::Task<> SteamLinking::syncQuietly()
{
    try {
        co_await sync();
    } catch (...) {
        // The import is only a courtesy of the link; the view offers it again.
    }
}

QCoro::Task<> SteamLinking::set(QString name, bool value)
{
    if (!m_link || !m_link->linked)
        co_return;
    QPointer<SteamLinking> self(this);
    // Copied before the switch is applied, because both the rollback and the revision sent to the
    // server need the earlier state.
    const SteamLink before = *m_link;
    QHash<QString, bool> permissions = before.permissions;
    permissions.insert(name, value);
    setLink(before.copyWith(permissions));
    // Read after setLink(), so it marks this switch's own change. If the serial goes from 5 to 6,
    // `mine` is 6; a second switch makes it 7, and a failure of the first then leaves the link
    // alone.
    const quint64 mine = m_linkSerial;
    notify();
    QJsonObject body{{QStringLiteral("revision"), before.revision}, {name, value}};
    try {
        const JsonValue answer = co_await api().patch(routes::linkedAccount(kSteam), body);
        if (!self)
            co_return;
        setLink(SteamLink::fromJson(answer));
        notify();
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        if (!self)
            throw;
        // A later switch or answer has changed the link since: it stands, and the reload
        // settles the rest.
        if (m_linkSerial == mine)
            setLink(before);
        notify();
        reloadLater();
        throw;
    }
}

QCoro::Task<> SteamLinking::sync()
{
    if (!m_link || !m_link->linked)
        co_return;
    QPointer<SteamLinking> self(this);
    // The local name hides the method, hence `this->`.
    GameClock &clock = this->clock();
    co_await api().post(routes::steamSync());
    if (!self || isDisposed())
        co_return;
    // Marked as queued locally, since the status from before the request would otherwise end the
    // loop on its first pass and emit synced() too early.
    setLink(m_link->copyWith(std::nullopt, QStringLiteral("queued")));
    notify();
    const QDateTime deadline = clock.now().addSecs(kSyncFollowed.count());
    while (self && !isDisposed()) {
        if (!m_link || !m_link->syncing()) {
            Q_EMIT synced();
            co_return;
        }
        // Checked before the wait, so the last poll can come up to one kPollEvery after the
        // deadline. Running out of time ends the following without synced().
        if (clock.now() >= deadline)
            co_return;
        co_await clock.waitUntil(clock.now().addSecs(kPollEvery.count()));
        if (!self || isDisposed())
            co_return;
        try {
            const JsonValue answer = co_await api().get(routes::linkedAccount(kSteam));
            if (!self)
                co_return;
            setLink(SteamLink::fromJson(answer));
            notify();
        } catch (const ApiError &) {
            // A refused poll ends the following quietly, as the import itself was already
            // requested; other exceptions reach the caller.
            co_return;
        }
    }
}

QCoro::Task<> SteamLinking::unlink()
{
    if (!m_link || !m_link->linked)
        co_return;
    // If-Match takes a quoted entity tag, so revision 7 is sent as "7" with its quotes.
    const Api::Headers precondition{{QStringLiteral("If-Match"), u'"' + QString::number(m_link->revision) + u'"'}};
    co_await removeLink(
        precondition,
        [this] {
            // Availability is carried over from the old link because it does not depend on being
            // linked; everything else returns to its default, with revision 0 and status
            // "unlinked".
            SteamLink unlinked;
            unlinked.available = m_link->available;
            unlinked.importAvailable = m_link->importAvailable;
            setLink(unlinked);
        },
        [this](const ApiError &refusal) {
            if (refusal.error() == u"precondition_failed")
                reloadLater();
        });
}

} // namespace tarvolin
