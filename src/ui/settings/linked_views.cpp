/*
 * Builds the two detail views of a linked account, one for Steam and one for Twitch, and keeps
 * them in step with the linking objects they refer to. A click on a switch goes to a turn method,
 * which records the new value in Drafts together with a coroutine that can send it, and then calls
 * refresh. Refresh fills the widgets from the current link, with pending values laid over the
 * stored ones for the switches. Disconnecting and refreshing the library bypass the drafts and run
 * the callbacks given to the constructors.
 */
#include "ui/settings/linked_views.h"

#include "l10n/l10n.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "ui/common/avatar.h"
#include "ui/common/divider.h"
#include "ui/games/library_entry.h"
#include "ui/settings/connection_parts.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"
#include "ui/settings/worded.h"

#include "api/errors.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kGroupGap = 16;
constexpr int kBoxRadius = 7;
constexpr int kBoxPadding = 12;
constexpr int kRowAvatar = 40;

// One row of the Steam box. The texts are table entries, not strings, so they are looked up in the
// language in force when a view is built.
struct SteamSwitch
{
    const char *permission;
    TextTable::Text title;
    TextTable::Text subtitle;
};

// The order here is the order on screen. The permission string serves as the switch's object name,
// its key in m_switches, the tail of its draft key and the name passed to the linking object, so
// changing one changes all of these.
const SteamSwitch kSteamSwitches[] = {
    {"import_library", &L10n::importMyGames, &L10n::importMyGamesHint},
    {"recent_games", &L10n::countRecentGames, &L10n::countRecentGamesHint},
    {"recommendations", &L10n::useWhenPickingAGame, &L10n::useWhenPickingAGameHint},
};

// Has to stay spelled like the first entry of kSteamSwitches, since the hint, the library card and
// the refresh button all ask the link about this permission.
const QString kImport = QStringLiteral("import_library");

// Uses the locale of the app's language, not the system's, so the month name matches the text
// around it; 5 March comes out as "5 March" in English, without a year.
QString dayOf(const QDateTime &date)
{
    return QLocale(L10n::of().localeName()).toString(date, QStringLiteral("d MMMM"));
}

// "Connected on" and the day, or the account word without a date.
QString sinceText(const std::optional<QDateTime> &linkedAt, const QString &account)
{
    return linkedAt ? L10n::of().connectedOn() + dayOf(*linkedAt) : account;
}

// The line under "Refresh from Steam": the first that applies.
QString syncHintOf(const SteamLink &link)
{
    const L10n &l10n = L10n::of();
    // What makes a refresh impossible is tested before what the last one gave. With the import
    // switched off and a status of "failed", the user is told to turn the import on, not to try
    // later.
    if (!link.importAvailable)
        return l10n.steamImportUnavailable();
    if (!link.allows(kImport))
        return l10n.turnOnImportToRefresh();
    // Comes before the status tests because a status may be left from an earlier run: a link that
    // is syncing with "private" still set reads as refreshing.
    if (link.syncing())
        return l10n.refreshingLibrary();
    if (link.status == u"private")
        return l10n.steamProfilePrivate();
    if (link.status == u"unknown")
        return l10n.steamShowedNoGames();
    if (link.status == u"limited")
        return l10n.steamShowedSomeGames();
    if (link.status == u"failed")
        return l10n.couldntRefreshTryLater();
    if (link.status == u"empty")
        return l10n.steamLibraryEmpty();
    // Reached with a status that none of the tests above names; only then does the date of the
    // last success decide the text.
    if (!link.lastSuccessAt)
        return l10n.notRefreshedYet();
    return l10n.refreshedAt()
           + QLocale(l10n.localeName()).toString(*link.lastSuccessAt, QStringLiteral("d MMMM, HH:mm"));
}

// A bordered box of switch rows separated by lines.
QVBoxLayout *switchBox(QWidget *parent, QVBoxLayout *column)
{
    auto *box = new ConnectionBox(kBoxRadius, true, parent);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(kBoxPadding, 0, kBoxPadding, 0);
    rows->setSpacing(0);
    column->addWidget(box);
    return rows;
}

// Sends one permission when its draft is saved. The arguments are taken by value because the
// coroutine can outlive the lambda call that started it, and the QPointer turns null if the
// linking object is destroyed first, in which case nothing is sent.
QCoro::Task<> saveSteamPermission(QPointer<SteamLinking> steam, QString permission, bool on)
{
    if (!steam)
        co_return;
    try {
        co_await steam->set(permission, on);
    } catch (const Cancelled &) {
        // Cancellation has to pass through unchanged; the catch-all below would otherwise turn it
        // into a message for the user.
        throw;
    } catch (...) {
        // The failure is put into words here, where it is known to come from account linking.
        throw Worded(sayLinkFailure(L10n::of(), std::current_exception()));
    }
}

// Sends one of the two Twitch settings. Callers fill the value that was turned and pass nullopt
// for the other, so saving one switch does not carry a value for its neighbour.
QCoro::Task<> saveTwitchSwitch(QPointer<TwitchLinking> twitch, std::optional<bool> channel,
                               std::optional<bool> live)
{
    if (twitch)
        co_await twitch->set(channel, live);
}

} // namespace

// Needs an account that is already linked, because the link is read below without a check. The
// view keeps a reference to the linking object, which therefore has to outlive it.
SteamLinkedView::SteamLinkedView(Workspace &workspace, SteamLinking &steam, std::function<void()> sync,
                                 std::function<void()> unlink, QWidget *parent)
    : QWidget(parent), m_steam(steam)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGroupGap);
    const SteamLink &link = *steam.link();
    // The avatar is set from the link as it is now; refresh updates the title and subtitle of the
    // row but not the picture.
    AvatarLook look;
    look.name = link.displayName.value_or(QStringLiteral("Steam"));
    look.picture = link.avatarUrl.value_or(QString());
    look.size = kRowAvatar;
    m_disconnect = smallButton(l10n.disconnectAccount(), SmallLook::Ghost);
    m_disconnect->setObjectName(QStringLiteral("disconnect"));
    // Title and subtitle start empty, since the refresh at the end of the constructor fills them.
    m_row = new ConnectionRow(new Avatar(look), QString(), QString(), m_disconnect, this);
    column->addWidget(m_row);
    connect(m_disconnect, &QPushButton::clicked, this, [unlink = std::move(unlink)] { unlink(); });
    m_library = new LibraryEntry(workspace, link.lastSuccessAt, this);
    column->addWidget(m_library);

    QVBoxLayout *rows = switchBox(this, column);
    for (const SteamSwitch &entry : kSteamSwitches) {
        const QString permission = QString::fromLatin1(entry.permission);
        const QString title = l10n.text(entry.title);
        // The map is empty only on the first pass, so a line goes before each row but the first:
        // three switches get two lines.
        if (!m_switches.isEmpty())
            rows->addWidget(new Divider(Qt::Horizontal));
        // Starts as off whatever the link says; the real state arrives with the refresh below.
        auto *toggle = new ToggleSwitch(false, title);
        toggle->setObjectName(permission);
        connect(toggle, &ToggleSwitch::clicked, this, [this, permission](bool on) { turn(permission, on); });
        m_switches.insert(permission, toggle);
        rows->addWidget(new SettingRow(title, l10n.text(entry.subtitle), toggle));
    }

    auto *refreshBox = new ConnectionBox(kBoxRadius, true, this);
    auto *refreshRow = new QHBoxLayout(refreshBox);
    refreshRow->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    refreshRow->setSpacing(mediumGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(subtitleGap);
    texts->addWidget(settingsLabel(l10n.refreshFromSteam(), rowTitle, &TarvolinPalette::text, refreshBox));
    m_hint = settingsLabel(QString(), note, &TarvolinPalette::textSecondary, refreshBox);
    m_hint->setObjectName(QStringLiteral("syncHint"));
    texts->addWidget(m_hint);
    // The stretch of 1 gives the spare width to the texts and keeps the button at the right edge.
    refreshRow->addLayout(texts, 1);
    m_refresh = smallButton(l10n.refreshLibrary(), SmallLook::Outlined, refreshBox);
    m_refresh->setObjectName(QStringLiteral("refreshLibrary"));
    refreshRow->addWidget(m_refresh, 0, Qt::AlignVCenter);
    connect(m_refresh, &QPushButton::clicked, this, [sync = std::move(sync)] { sync(); });
    column->addWidget(refreshBox);
    // Has to come last, as it touches the row, the switches, the hint, the card and the button
    // created above.
    refresh();
}

// Maps "recent_games" to "steam-recent_games". The prefix keeps these drafts apart from those of
// the Twitch view.
QString SteamLinkedView::keyOf(const QString &permission)
{
    return QStringLiteral("steam-") + permission;
}

// Sends nothing itself. A click that arrives after the account was unlinked is dropped, because
// there is no stored value to set the new one against.
void SteamLinkedView::turn(const QString &permission, bool on)
{
    if (!m_steam.link())
        return;
    QPointer<SteamLinking> steam(&m_steam);
    // The saver captures the guarded linking object and the permission but not the view, so it
    // does not depend on the view's widgets. The last argument is the stored value: turning on a
    // permission that is off passes true as the new value and false as the stored one.
    Drafts::change<bool>(this, keyOf(permission), on,
                         [steam, permission](bool value) { return saveSteamPermission(steam, permission, value); },
                         m_steam.link()->allows(permission));
    refresh();
}

// Can be called at any time after construction. Without a link it leaves the widgets as they were.
void SteamLinkedView::refresh()
{
    const std::optional<SteamLink> &link = m_steam.link();
    if (!link)
        return;
    const L10n &l10n = L10n::of();
    m_row->setTitle(link->displayName ? QStringLiteral("Steam · ") + *link->displayName : QStringLiteral("Steam"));
    m_row->setSubtitle(sinceText(link->linkedAt, l10n.steamAccount()));
    m_disconnect->setEnabled(!m_steam.busy());
    // A pending value wins over the stored one, so a switch the user has just turned does not jump
    // back on the next refresh.
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it)
        it.value()->setChecked(Drafts::shown<bool>(this, keyOf(it.key()), link->allows(it.key())));
    m_hint->setText(syncHintOf(*link));
    // The stored permission, like the refresh: a pending switch does not show the card yet.
    m_library->setVisible(link->allows(kImport));
    m_library->setSyncedAt(link->lastSuccessAt);
    // The stored permission decides, whatever a pending switch says.
    m_refresh->setVisible(link->importAvailable);
    // Where the import is available but not permitted, the button stays in view and disabled, and
    // the hint tells why.
    m_refresh->setEnabled(link->allows(kImport) && !link->syncing());
}

// Unlike the Steam view, it does not read the link while building; the refresh at the end fills
// the row and the switches, or leaves them blank without a link.
TwitchLinkedView::TwitchLinkedView(TwitchLinking &twitch, std::function<void()> unlink, QWidget *parent)
    : QWidget(parent), m_twitch(twitch)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(mediumGap);
    m_disconnect = smallButton(l10n.disconnectAccount(), SmallLook::Ghost);
    m_disconnect->setObjectName(QStringLiteral("disconnect"));
    m_row = new ConnectionRow(new ServiceTile(LinkService::Twitch), QString(), QString(), m_disconnect, this);
    column->addWidget(m_row);
    connect(m_disconnect, &QPushButton::clicked, this, [unlink = std::move(unlink)] { unlink(); });

    QVBoxLayout *rows = switchBox(this, column);
    m_channel = new ToggleSwitch(false, l10n.channelLinkOnProfile());
    m_channel->setObjectName(QStringLiteral("showChannel"));
    connect(m_channel, &ToggleSwitch::clicked, this, &TwitchLinkedView::turnChannel);
    rows->addWidget(new SettingRow(l10n.channelLinkOnProfile(), l10n.channelLinkOnProfileHint(), m_channel));
    rows->addWidget(new Divider(Qt::Horizontal));
    m_live = new ToggleSwitch(false, l10n.liveOnProfile());
    m_live->setObjectName(QStringLiteral("showLive"));
    connect(m_live, &ToggleSwitch::clicked, this, &TwitchLinkedView::turnLive);
    rows->addWidget(new SettingRow(l10n.liveOnProfile(), l10n.liveOnProfileHint(), m_live));
    refresh();
}

QString TwitchLinkedView::channelKey()
{
    return QStringLiteral("twitch-") + L10n::of().channelLinkOnProfile();
}

QString TwitchLinkedView::liveKey()
{
    return QStringLiteral("twitch-") + L10n::of().liveOnProfile();
}

// Works like the Steam turn, with the channel value filled and the live value left as nullopt.
void TwitchLinkedView::turnChannel(bool on)
{
    if (!m_twitch.link())
        return;
    QPointer<TwitchLinking> twitch(&m_twitch);
    Drafts::change<bool>(this, channelKey(), on,
                         [twitch](bool value) { return saveTwitchSwitch(twitch, value, std::nullopt); },
                         m_twitch.link()->channel);
    refresh();
}

// The mirror of turnChannel: here the live value is the one sent. The two have separate keys, so
// both can be pending at once.
void TwitchLinkedView::turnLive(bool on)
{
    if (!m_twitch.link())
        return;
    QPointer<TwitchLinking> twitch(&m_twitch);
    Drafts::change<bool>(this, liveKey(), on,
                         [twitch](bool value) { return saveTwitchSwitch(twitch, std::nullopt, value); },
                         m_twitch.link()->live);
    refresh();
}

void TwitchLinkedView::refresh()
{
    const std::optional<TwitchLink> &link = m_twitch.link();
    if (!link)
        return;
    const L10n &l10n = L10n::of();
    // The login is preferred, then the display name; with neither, the title ends after the dot.
    const QString name = link->login ? *link->login : link->displayName.value_or(QString());
    m_row->setTitle(QStringLiteral("Twitch · ") + name);
    m_row->setSubtitle(sinceText(link->linkedAt, l10n.twitchAccount()));
    m_disconnect->setEnabled(!m_twitch.busy());
    m_channel->setChecked(Drafts::shown<bool>(this, channelKey(), link->channel));
    m_live->setChecked(Drafts::shown<bool>(this, liveKey(), link->live));
}

} // namespace tarvolin
