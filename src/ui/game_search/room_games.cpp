/*
 * Decides what a voice room offers around games, words the state of its team search, and builds
 * the controls that start, stop or open it. searchLine and searchControl both derive from the
 * search's state for the people present and the room's limit, and the widgets turn their answers
 * into labels and buttons. The widgets read the search once, when built, so a later change shows
 * only in newly built ones. openRoomGames sends a press to the search panel, the game pick or the
 * player search, asking through a menu when both of the latter are on offer.
 */
#include "ui/game_search/room_games.h"

#include "ui/game_search/find_players.h"
#include "ui/game_search/search_panel.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "state/teams/game_search.h"
#include "state/teams/teams.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/spinner.h"
#include "ui/game_pick/room_panel.h"
#include "ui/menus/show_actions.h"
#include "ui/teams/team_widgets.h"

#include <QHBoxLayout>
#include <QPointer>

namespace tarvolin {

namespace {

constexpr int kToggleBox = 40;
constexpr int kSpinnerSize = 16;
constexpr int kButtonSpinner = 14;
constexpr int kMarkSize = 18;
constexpr int kStatusRadius = 5;
constexpr int kMenuLeft = 240;
constexpr int kMenuTop = 52;

// Any phase other than Idle counts as joined, and without a voice engine no room does.
bool joined(const VoiceEngine *voice, const QString &roomId)
{
    return voice && voice->channelId() == roomId && voice->phase() != VoicePhase::Idle;
}

} // namespace

// The account's features matter only in the room the user has joined; for another room the default
// offers come back before they are read.
RoomOffers roomGames(const Workspace &workspace, const VoiceEngine *voice, const QString &roomId)
{
    if (!joined(voice, roomId))
        return {};
    const Account &account = workspace.account();
    return {account.hasFeature(Feature::GameSessions), account.hasFeature(Feature::PartyIntersection)};
}

// Words the search for one viewer. An empty text means there is nothing to tell that person, as
// for a member while the search is paused or full, and SearchStatus then leaves the line out. A
// result without a colour is drawn muted there.
SearchLine searchLine(const L10n &l10n, const GameSearch &search, const QString &me,
                      const QStringList &present, qint64 limit)
{
    const bool leader = search.leads(me);
    switch (search.stateIn(present, limit)) {
    case SearchState::Offered: {
        if (!leader && !search.answers.contains(me))
            return {l10n.answerPrompt(), &TarvolinPalette::accentText};
        // The leader counts as having answered without an entry in answers, and entries of people
        // who aren't present are ignored. With the leader and three others present, two of whom
        // have answered, the line says 3 of 4.
        qsizetype counted = 0;
        for (const QString &id : present)
            counted += search.leads(id) || search.answers.contains(id) ? 1 : 0;
        return {l10n.answeredOf(QString::number(counted), QString::number(present.size()))};
    }
    case SearchState::Searching:
        return {l10n.searchStateNeed(int(search.missing(present))), &TarvolinPalette::successText};
    case SearchState::Paused:
        return {leader ? l10n.searchStopped() : QString()};
    case SearchState::Full:
        return {leader ? l10n.searchTeamComplete() : QString()};
    case SearchState::NoSeat:
        if (leader)
            return {l10n.noSeatsInVoice(), &TarvolinPalette::warning};
        return {};
    }
    return {};
}

// The order of the tests matters. A full team has no control, even while a request is under way. A
// search without a free seat loses its control only when it is off, so one that is on can still be
// stopped. An offered search gets Start even if enabled is set, while an enabled one that is
// searching gets Stop.
SearchControl searchControl(const GameSearch &search, const QStringList &present, qint64 limit)
{
    const SearchState state = search.stateIn(present, limit);
    if (state == SearchState::Full || (state == SearchState::NoSeat && !search.enabled))
        return SearchControl::None;
    if (search.busy())
        return SearchControl::Busy;
    return search.enabled && state != SearchState::Offered ? SearchControl::Stop : SearchControl::Start;
}

namespace {

enum class Chosen { None, Pick, Players };

// The games menu of a room that offers both; the choice is told through `chosen`.
ActionGroup gamesMenu(const std::shared_ptr<Chosen> &chosen)
{
    // The actions only note the choice. openRoomGames acts on it after the menu has closed, and
    // the shared pointer keeps the value alive for both sides.
    const L10n &l10n = L10n::of();
    return {
        {.icon = QStringLiteral("gamepad"), .label = l10n.whatToPlay(), .action = [chosen] { *chosen = Chosen::Pick; }},
        {.icon = QStringLiteral("users"), .label = l10n.findPlayers(), .action = [chosen] { *chosen = Chosen::Players; }},
    };
}

QStringList presentIn(const Workspace &workspace, const Channel &room)
{
    return workspace.teams().present(room.id);
}

} // namespace

// Returns null when there is nothing to control, so the caller must check before placing it. Who
// leads isn't looked at here, unlike in SearchToggle.
QWidget *searchToggleIcon(Workspace &workspace, GameSearch &search, const Channel &room, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    // The button may outlive the search, so its click checks a guarded pointer first.
    QPointer<GameSearch> held(&search);
    switch (searchControl(search, presentIn(workspace, room), room.voiceLimit)) {
    case SearchControl::None:
        return nullptr;
    case SearchControl::Busy: {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("search-toggle-busy"));
        box->setFixedSize(kToggleBox, kToggleBox);
        auto *centre = new QHBoxLayout(box);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(new Spinner(kSpinnerSize, 2, &TarvolinPalette::accent, box), 0, Qt::AlignCenter);
        return box;
    }
    case SearchControl::Stop: {
        auto *stop = new IconAction(QStringLiteral("stop"), l10n.stopSearch(), [held] {
            if (held)
                held->stop();
        }, {}, true, parent);
        stop->setObjectName(QStringLiteral("search-stop"));
        return stop;
    }
    case SearchControl::Start:
        break;
    }
    auto *start = new IconAction(QStringLiteral("play"), l10n.startSearch(), [held] {
        if (held)
            held->start();
    }, {}, false, parent);
    start->setObjectName(QStringLiteral("search-start"));
    return start;
}

SearchToggle::SearchToggle(Workspace &workspace, GameSearch &search, const Channel &room, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("search-toggle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (!search.leads(workspace.account().me().id)) {
        // An explicit hide() also keeps the widget hidden when its parent is shown later.
        hide();
        return;
    }
    m_control = searchControl(search, presentIn(workspace, room), room.voiceLimit);
    if (m_control == SearchControl::None) {
        hide();
        return;
    }
    const L10n &l10n = L10n::of();
    // Worked out apart from m_control, because Busy doesn't tell which way the search is going. A
    // busy search that is enabled and searching thus gets a disabled stop button, not a start
    // button. The click captures the same value, so it does what the label says.
    const bool running = search.enabled && search.stateIn(presentIn(workspace, room), room.voiceLimit)
                                               != SearchState::Offered;
    auto *button = new QPushButton(running ? l10n.stopSearch() : l10n.startSearch(), this);
    button->setObjectName(running ? QStringLiteral("search-toggle-stop") : QStringLiteral("search-toggle-start"));
    setLook(button, running ? looks::outlined : looks::filled);
    button->setMinimumHeight(kToggleBox);
    QPointer<GameSearch> held(&search);
    connect(button, &QPushButton::clicked, this, [held, running] {
        if (!held)
            return;
        if (running)
            held->stop();
        else
            held->start();
    });
    if (m_control == SearchControl::Busy) {
        button->setEnabled(false);
        // The spinner sits in a layout inside the button, at the left edge, and leaves the
        // button's own text in place.
        auto *inside = new QHBoxLayout(button);
        inside->setContentsMargins(tokens::buttonPaddingX / 2, 0, 0, 0);
        inside->addWidget(new Spinner(kButtonSpinner, 2,
                                      running ? &TarvolinPalette::text : &TarvolinPalette::onAccent, button),
                          0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    row->addWidget(button);
}

SearchStatus::SearchStatus(Workspace &workspace, const GameSearch &search, const Channel &room,
                           std::function<void()> onTap, bool showName, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("search-status"));
    setCursor(Qt::PointingHandCursor);
    const L10n &l10n = L10n::of();
    const SearchLine status = searchLine(l10n, search, workspace.account().me().id, presentIn(workspace, room),
                                         room.voiceLimit);
    m_line = status.text;
    const QString name = gameName(workspace, search.gameId);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kStatusRadius, 0, kStatusRadius, 0);
    row->setSpacing(6);
    row->addWidget(new GameMark(workspace, search.gameId, kMarkSize, this));
    if (showName) {
        auto *label = new ElidedLabel(name, tokens::bodySmall.withWeight(tokens::semiBold), &TarvolinPalette::text, this);
        label->setObjectName(QStringLiteral("search-status-name"));
        row->addWidget(label, 1);
    }
    if (!status.text.isEmpty()) {
        // The dot separates the line from the name, so it is left out when the line stands alone.
        auto *line = new ElidedLabel(showName ? QStringLiteral("· ") + status.text : status.text,
                                     tokens::bodySmall.withWeight(tokens::semiBold),
                                     status.colour ? status.colour : &TarvolinPalette::textMuted, this);
        line->setObjectName(QStringLiteral("search-status-line"));
        row->addWidget(line, 1);
    }
    // The text is drawn by child labels and the button has none of its own, so a screen reader
    // needs this name. It joins the parts with a comma and leaves out the dot.
    QStringList spoken;
    if (showName && !name.isEmpty())
        spoken << name;
    if (!status.text.isEmpty())
        spoken << status.text;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// A push button's own hint is reckoned from its text and icon and would ignore the row inside it.
// The row's hint is used instead, at least 32 px high.
QSize SearchStatus::sizeHint() const
{
    return layout()->sizeHint().expandedTo(QSize(0, kToggleBox - 8));
}

QCoro::Task<> openRoomGames(QWidget *button, QWidget *room, Channel channel, RoomGamesContext context)
{
    Workspace &ws = context.workspace;
    const RoomOffers offers = roomGames(ws, context.voice, channel.id);
    // An existing search comes before the offers, so its panel opens even where roomGames offers
    // nothing.
    if (ws.teams().roomSearch(channel.id)) {
        co_await openSearchPanel(room, channel, context);
        co_return;
    }
    if (offers.pick && !offers.sessions) {
        co_await openGamePick(room, channel, ws, context.hooks);
        co_return;
    }
    if (offers.sessions && !offers.pick) {
        co_await openFindPlayers(room, channel, context);
        co_return;
    }
    // Past the two branches above, the offers are either both on or both off, so testing one is
    // enough. The menu is placed by the button and can't open without it.
    if (!offers.sessions || !button)
        co_return;
    QPointer<QWidget> shown(button);
    QPointer<QWidget> roomShown(room);
    // Stays None when the menu is dismissed without a choice.
    auto chosen = std::make_shared<Chosen>(Chosen::None);
    QList<ActionGroup> entries{gamesMenu(chosen)};
    // The menu starts 240 px left of the button's right edge and 52 px below its top. For a button
    // 40 px wide that is x = -200 in the button's own coordinates.
    const QPoint at = button->mapToGlobal(QPoint(button->width() - kMenuLeft, kMenuTop));
    // The room counts as open while its menu shows. The hold ends before the chosen dialog is
    // opened.
    gamePickOpen().hold(channel.id);
    co_await showActionMenu(button, at, std::move(entries));
    gamePickOpen().release(channel.id);
    // If the button was destroyed during the wait, the choice is dropped.
    if (!shown || *chosen == Chosen::None)
        co_return;
    // The room's view may also have gone while the menu was open; the button, known to be alive
    // here, then stands in as the context.
    QWidget *anchor = roomShown ? roomShown.data() : shown.data();
    if (*chosen == Chosen::Players)
        co_await openFindPlayers(anchor, channel, context);
    else
        co_await openGamePick(anchor, channel, ws, context.hooks);
}

} // namespace tarvolin
