/*
 * Shows one view at a time for the Steam and Twitch links: loading, error, waiting, confirmation,
 * a linked account or the list of services. Changes in either linking lead to refresh(), which
 * derives a Key from their state and from m_shown, and rebuilds the view only when that Key
 * differs. Otherwise the m_refreshView hook, left behind by the function that built the view,
 * updates the existing widgets. Buttons start coroutines in m_tasks; starting, confirming, syncing
 * and unlinking run through attempt() with sayLinkFailure wording their failures. Until the Steam
 * link is known, nothing of Twitch is shown.
 */
#include "ui/settings/connections_page.h"

#include "api/api.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/bone.h"
#include "ui/common/confirm.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/icon_action.h"
#include "ui/common/spinner.h"
#include "ui/common/toast.h"
#include "ui/settings/confirm_card.h"
#include "ui/settings/drafts.h"
#include "ui/settings/linked_views.h"
#include "ui/settings/service_entry.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/skeletons/skeleton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kWaitingRadius = 10;
constexpr int kWaitingPadding = 24;
constexpr int kWaitingTextWidth = 380;
constexpr int kSpinner = 28;
constexpr int kSpinnerStroke = 3;
constexpr int kListGap = 12;
constexpr int kBackIcon = 20;
constexpr tokens::TextStyle kBackTitle{18, 1.4, tokens::semiBold};

// A turning arc while an attempt waits for the browser.
QWidget *waitingCard(const QString &title, const QString &text, std::function<void()> cancel)
{
    auto *box = new ConnectionBox(kWaitingRadius, false);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(kWaitingPadding, kWaitingPadding, kWaitingPadding, kWaitingPadding);
    column->setSpacing(mediumGap);
    column->addWidget(new Spinner(kSpinner, kSpinnerStroke, &TarvolinPalette::accent, box), 0, Qt::AlignHCenter);
    ThemedLabel *heading = settingsLabel(title, rowTitle, &TarvolinPalette::text, box);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    // Held to its width between stretches: an alignment would size the wrapped text by a guess.
    ThemedLabel *body = settingsLabel(text, note, &TarvolinPalette::textSecondary, box);
    body->setAlignment(Qt::AlignHCenter);
    body->setMaximumWidth(kWaitingTextWidth);
    auto *held = new QHBoxLayout;
    held->addStretch(1);
    // A weight of 100 against 1 and 1 gives the text nearly all the width until its maximum stops
    // it. In a 500-pixel row it gets 380, and the stretches share the other 120 as 60 on each
    // side.
    held->addWidget(body, 100);
    held->addStretch(1);
    column->addLayout(held);
    QPushButton *button = smallButton(L10n::of().cancel(), SmallLook::Ghost, box);
    button->setObjectName(QStringLiteral("cancelLink"));
    // The card is the context object, so the connection ends with it and `cancel` is not called
    // for a card that is gone.
    QObject::connect(button, &QPushButton::clicked, box, [cancel = std::move(cancel)] { cancel(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return box;
}

QWidget *backHeader(const QString &title, std::function<void()> back)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    auto *button = new IconAction(QStringLiteral("chevron-left"), L10n::of().back(), std::move(back), {}, false, header);
    button->setObjectName(QStringLiteral("back"));
    button->setIconSize({kBackIcon, kBackIcon});
    row->addWidget(button);
    row->addWidget(settingsLabel(title, kBackTitle, &TarvolinPalette::text, header), 1);
    return header;
}

// The placeholder of a service row while the Steam state loads.
QWidget *loadingRow()
{
    // Radius 7, padding 12 and the 40-pixel square repeat the measures of ConnectionRow and
    // ServiceTile as plain numbers. Change them together, or the placeholder no longer matches
    // those shapes.
    auto *box = new ConnectionBox(7, true);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kListGap, kListGap, kListGap, kListGap);
    row->setSpacing(kListGap);
    row->addWidget(new Bone(40, 40, 7));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(6);
    bars->addWidget(new Bone(70, 13, 5));
    bars->addWidget(new Bone(220, 10, 5));
    row->addLayout(bars);
    row->addStretch(1);
    row->addWidget(new Bone(104, 36, 7));
    return new Skeleton(box);
}

// The parts may come without a parent: adding them to the holder's layout makes them its children.
QWidget *column(std::initializer_list<QWidget *> parts, int spacing)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *part : parts)
        layout->addWidget(part);
    return holder;
}

// Searches in the order of the object tree, not of the tab chain. Returns null when nothing
// qualifies.
QWidget *firstFocusable(QWidget *area)
{
    for (QWidget *child : area->findChildren<QWidget *>()) {
        // The policy is a set of bits: StrongFocus contains TabFocus and passes, ClickFocus does
        // not. isVisibleTo asks only about hiding below `area`, so the answer holds even while the
        // page itself is not on screen.
        if (child->focusPolicy() & Qt::TabFocus && child->isEnabled() && child->isVisibleTo(area))
            return child;
    }
    return nullptr;
}

} // namespace

// The linkings are built from m_open, because `open` has already been moved from. This relies on
// m_open being declared before them, since members are initialised in declaration order.
ConnectionsPage::ConnectionsPage(Workspace &workspace, BrowserOpener open, GameClock &clock, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_open(std::move(open)),
      m_steam(std::make_unique<SteamLinking>(workspace.api(), m_open, clock)),
      m_twitch(std::make_unique<TwitchLinking>(workspace.api(), m_open, clock))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    // Must exist before the first refresh(), which clears and fills it.
    m_body = new SettingsBody(this);
    fill->addWidget(m_body);
    connect(m_steam.get(), &AccountLinking::changed, this, &ConnectionsPage::refresh);
    connect(m_twitch.get(), &AccountLinking::changed, this, &ConnectionsPage::refresh);
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &ConnectionsPage::refresh);
    // Puts a first view in place before either load is started.
    refresh();
    m_tasks.start([this] { return m_steam->load(); }, QStringLiteral("ui: steam link load"));
    // Runs apart from the Steam load. Its failure has no view of its own: keyNow() looks only at
    // Steam's error, and the Twitch row stays away while its link is unknown.
    m_tasks.start([this] { return m_twitch->load(); }, QStringLiteral("ui: twitch link load"));
}

ConnectionsPage::~ConnectionsPage()
{
    // Late answers change nothing; an attempt still open is withdrawn on the server.
    m_tasks.cancelAll();
    // Comes after cancelling the tasks, whose coroutines use this page and both linkings.
    m_steam->dispose();
    m_twitch->dispose();
}

QString ConnectionsPage::title()
{
    return L10n::of().connectionsTitle();
}

// Gives the interface both linkings share, for callers that need only start, cancel or busy.
// Anything other than Steam gets Twitch.
AccountLinking &ConnectionsPage::linking(LinkService service) const
{
    if (service == LinkService::Steam)
        return *m_steam;
    return *m_twitch;
}

// The order of the tests is the order of precedence: Steam's missing state first, then a running
// Steam attempt, a running Twitch attempt, the account asked for, and last the list. With m_shown
// at Steam and Twitch waiting for the browser, the result is TwitchWaiting; once that attempt
// ends, the Steam detail returns if Steam is still linked.
ConnectionsPage::Key ConnectionsPage::keyNow() const
{
    Key key;
    const std::optional<SteamLink> &steam = m_steam->link();
    const std::optional<TwitchLink> &twitch = m_twitch->link();
    key.steamLinked = steam && steam->linked;
    key.twitchLinked = twitch && twitch->linked;
    if (!steam)
        key.shows = m_steam->error() ? Shows::SteamError : Shows::Loading;
    else if (m_steam->step() == LinkStep::Waiting)
        key.shows = Shows::SteamWaiting;
    else if (m_steam->step() == LinkStep::Confirm)
        key.shows = Shows::SteamConfirm;
    else if (m_twitch->step() == LinkStep::Waiting)
        key.shows = Shows::TwitchWaiting;
    else if (m_twitch->step() == LinkStep::Confirm)
        key.shows = Shows::TwitchConfirm;
    else if (m_shown == LinkService::Steam && key.steamLinked)
        key.shows = Shows::SteamDetail;
    else if (m_shown == LinkService::Twitch && key.twitchLinked)
        key.shows = Shows::TwitchDetail;
    else
        key.shows = Shows::List;
    // A linked Twitch account keeps its row even when the service is not available, so its detail
    // view stays within reach. Outside the list the flag is false, so that a change in
    // availability does not rebuild another view.
    key.twitchRow = key.shows == Shows::List && twitch && (twitch->linked || twitch->available);
    return key;
}

// Records a wish that keyNow() may overrule: asking for a service that is not linked ends at the
// list, and a running attempt stays in front.
void ConnectionsPage::show(std::optional<LinkService> service)
{
    m_shown = service;
    refresh();
}

// Safe to call for any change, as equal Keys keep the widgets and with them focus and input. State
// that alters which widgets are needed belongs in the Key; state that only alters their content
// belongs in the hook.
void ConnectionsPage::refresh()
{
    const Key key = keyNow();
    if (!m_built || key != m_key) {
        // Asked before the old view is cleared, while the focused widget is still inside it.
        const bool hadFocus = m_view && m_view->isAncestorOf(QApplication::focusWidget());
        m_key = key;
        m_built = true;
        // The old hook holds bare pointers into the view about to be cleared, so it must go first.
        // Error, loading and waiting views set no new one, which leaves it empty.
        m_refreshView = nullptr;
        m_body->clear();
        m_view = build(key);
        m_body->add(m_view);
        m_view->show();   // a rebuilt view stands in at once, not on the layout's next pass
        // Focus moves only if the old view had it, so a change arriving in the background does not
        // pull it away from another part of the window.
        if (hadFocus) {
            if (QWidget *first = firstFocusable(m_view))
                first->setFocus(Qt::OtherFocusReason);
        }
    }
    // Runs after a rebuild too, because the builders leave part of the current state, such as the
    // card's busy flag, to the hook.
    if (m_refreshView)
        m_refreshView();
}

// Returns a view without a parent, which refresh() adds to the body. The builders called from here
// also set m_refreshView where their view has changing content.
QWidget *ConnectionsPage::build(const Key &key)
{
    const L10n &l10n = L10n::of();
    switch (key.shows) {
    // keyNow() chooses this case only when Steam has an error, so there is one to explain.
    case Shows::SteamError: {
        QPushButton *retry = new QPushButton(l10n.retry());
        retry->setObjectName(QStringLiteral("retry"));
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, this, [this] {
            m_tasks.start([this] { return m_steam->load(); }, QStringLiteral("ui: steam link load"));
        });
        return new EmptyState(QStringLiteral("warning"), explain(l10n, m_steam->error()), {}, retry);
    }
    case Shows::Loading:
        return loadingRow();
    case Shows::SteamWaiting:
    case Shows::TwitchWaiting:
        return waiting(key.shows == Shows::SteamWaiting ? LinkService::Steam : LinkService::Twitch);
    case Shows::SteamConfirm:
    case Shows::TwitchConfirm:
        return confirmation(key.shows == Shows::SteamConfirm ? LinkService::Steam : LinkService::Twitch);
    case Shows::SteamDetail:
        return detail(LinkService::Steam);
    case Shows::TwitchDetail:
        return detail(LinkService::Twitch);
    case Shows::List:
        break;
    }
    return list(key);
}

QWidget *ConnectionsPage::list(const Key &key)
{
    // The lambda may keep `linked` by value: the flag is part of the Key, so a change builds a new
    // entry with a new lambda.
    auto *steam = new ServiceEntry(LinkService::Steam, key.steamLinked, [this, linked = key.steamLinked] {
        if (linked)
            show(LinkService::Steam);
        else
            m_tasks.start([this] { return start(LinkService::Steam); }, QStringLiteral("ui: steam link"));
    });
    if (!key.twitchRow) {
        // Without a Twitch row the hook must name the Steam entry alone.
        m_refreshView = [this, steam] { steam->refresh(*m_steam); };
        return steam;
    }
    auto *twitch = new ServiceEntry(LinkService::Twitch, key.twitchLinked, [this, linked = key.twitchLinked] {
        if (linked)
            show(LinkService::Twitch);
        else
            m_tasks.start([this] { return start(LinkService::Twitch); }, QStringLiteral("ui: twitch link"));
    });
    m_refreshView = [this, steam, twitch] {
        steam->refresh(*m_steam);
        twitch->refresh(*m_twitch);
    };
    return column({steam, twitch}, kListGap);
}

QWidget *ConnectionsPage::detail(LinkService service)
{
    // Only clears m_shown; the link itself is untouched.
    auto back = [this] { show(std::nullopt); };
    if (service == LinkService::Steam) {
        // The view gets its actions as callbacks and the tasks belong to the page, so a sync or
        // unlink keeps running if the view is replaced meanwhile.
        auto *view = new SteamLinkedView(
            m_ws, *m_steam, [this] { m_tasks.start([this] { return sync(); }, QStringLiteral("ui: steam sync")); },
            [this] { m_tasks.start([this] { return unlink(LinkService::Steam); }, QStringLiteral("ui: steam unlink")); });
        m_refreshView = [view] { view->refresh(); };
        return column({backHeader(QStringLiteral("Steam"), back), view}, largeGap);
    }
    auto *view = new TwitchLinkedView(*m_twitch, [this] {
        m_tasks.start([this] { return unlink(LinkService::Twitch); }, QStringLiteral("ui: twitch unlink"));
    });
    m_refreshView = [view] { view->refresh(); };
    return column({backHeader(QStringLiteral("Twitch"), back), view}, largeGap);
}

QWidget *ConnectionsPage::waiting(LinkService service)
{
    const L10n &l10n = L10n::of();
    const bool steam = service == LinkService::Steam;
    // Leaves no hook, since nothing on this card varies while the step stays at waiting.
    return waitingCard(steam ? l10n.signInToSteamInBrowser() : l10n.signInToTwitchInBrowser(),
                       steam ? l10n.weOpenedTheSteamPage() : l10n.weOpenedTwitchsPage(), [this, service] {
                           m_tasks.start([this, service] { return linking(service).cancel(); },
                                         QStringLiteral("ui: link cancel"));
                       });
}

// The fill brings the account's data from the linking; the two actions are added here, because
// they need the page's tasks.
QWidget *ConnectionsPage::confirmation(LinkService service)
{
    const bool steam = service == LinkService::Steam;
    ConfirmCard::Fill fill = steam ? steamConfirmFill(*m_steam) : twitchConfirmFill(*m_twitch);
    fill.notMine = [this, service] {
        m_tasks.start([this, service] { return linking(service).cancel(); }, QStringLiteral("ui: link cancel"));
    };
    fill.connect = [this, service](bool choice) {
        m_tasks.start([this, service, choice] { return confirm(service, choice); }, QStringLiteral("ui: link confirm"));
    };
    auto *card = new ConfirmCard(std::move(fill), m_open);
    // Busy is passed through the hook and kept out of the Key on purpose of the choice: a rebuilt
    // card would start ticked again and lose what the user had set.
    m_refreshView = [this, card, service] { card->setBusy(linking(service).busy()); };
    return card;
}

QCoro::Task<> ConnectionsPage::start(LinkService service)
{
    // Nothing of the page is used after the await, so no guard is needed here, unlike in confirm()
    // and unlink().
    co_await attempt(this, linking(service).start(), sayLinkFailure);
}

QCoro::Task<> ConnectionsPage::confirm(LinkService service, bool choice)
{
    // The page can be destroyed during the await; after it, members may be used only once this
    // pointer has been checked.
    QPointer<ConnectionsPage> self(this);
    // Named before the await: this compiler mishandles a task made by a conditional inside the
    // awaited expression (the page crashed).
    QCoro::Task<> confirming =
        service == LinkService::Steam ? m_steam->confirm(choice) : m_twitch->confirm(choice);
    const bool confirmed = co_await attempt(this, std::move(confirming), sayLinkFailure);
    // On a failure the card stays, enabled again, for another try.
    if (!self || !confirmed)
        co_return;
    // A call that succeeded is not taken as proof of a link: the state is read again, and each
    // optional is tested before it is used. Only a linked account opens its detail view; otherwise
    // m_shown keeps its value.
    const bool linked = service == LinkService::Steam ? m_steam->link() && m_steam->link()->linked
                                                      : m_twitch->link() && m_twitch->link()->linked;
    if (linked)
        show(service);
}

QCoro::Task<> ConnectionsPage::sync()
{
    co_await attempt(this, m_steam->sync(), sayLinkFailure);
}

QCoro::Task<> ConnectionsPage::unlink(LinkService service)
{
    QPointer<ConnectionsPage> self(this);
    const L10n &l10n = L10n::of();
    const bool steam = service == LinkService::Steam;
    // The namespace is spelled out because a plain `confirm` would find the member function of
    // that name first.
    const bool sure = co_await tarvolin::confirm(this, steam ? l10n.disconnectSteamQuestion() : l10n.disconnectTwitchQuestion(),
                                                 steam ? l10n.disconnectSteamText() : l10n.disconnectTwitchText(),
                                                 l10n.disconnectAccount());
    // Covers both a refusal and a page that went away while the question was open.
    if (!self || !sure)
        co_return;
    // Named before the await, as in confirm().
    QCoro::Task<> unlinking = steam ? m_steam->unlink() : m_twitch->unlink();
    const bool unlinked = co_await attempt(this, std::move(unlinking), sayLinkFailure);
    // keyNow() would fall back to the list anyway once the link is gone. Clearing m_shown also
    // keeps a later link to the same service from reopening the detail view by itself.
    if (self && unlinked)
        show(std::nullopt);
}

} // namespace tarvolin
