/*
 * Lists the running team searches of the open server, under folding headers once there are several
 * games, or an empty state when there are none. Each change of the workspace and each fold
 * schedules one coalesced rebuild, which throws the body away and makes it again from the store.
 * The set of open games is therefore kept in the page, where it outlasts the widgets. Opening a
 * row opens that session's room and then calls the owner's function.
 */
#include "ui/server_games/server_games_page.h"

#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/common/empty_state.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/common/surface_fill.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/teams/team_row.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

ServerGamesPage::ServerGamesPage(Workspace &workspace, std::function<void()> onOpened, std::function<void()> onBack,
                                 QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_onOpened(std::move(onOpened)), m_onBack(std::move(onBack))
{
    setObjectName(QStringLiteral("server-games"));
    new SurfaceFill(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const L10n &l10n = L10n::of();
    QWidget *leading = m_onBack ? static_cast<QWidget *>(new IconAction(QStringLiteral("back"), l10n.back(), m_onBack))
                                : new ThemedIcon(QStringLiteral("gamepad"), 20, &TarvolinPalette::textSecondary);
    column->addWidget(new PanelHeader(l10n.gameSessions(), leading, {}, this));
    connect(&workspace, &Workspace::changed, this, &ServerGamesPage::changed);
    // The first filling is done directly, so the page has its body as soon as it is made; later
    // ones go through changed.
    rebuild();
}

void ServerGamesPage::changed()
{
    m_rebuildLater.schedule();
}

void ServerGamesPage::toggle(const QString &gameId)
{
    // QSet::remove tells whether the game was in the set, so one call both tests and closes; a
    // game that was not there is opened.
    if (!m_open.remove(gameId))
        m_open.insert(gameId);
    changed();
}

void ServerGamesPage::rebuild()
{
    const L10n &l10n = L10n::of();
    // The body goes at once, not with deleteLater, so a rebuild must not run inside an event of
    // one of its rows. Deleting it also takes it out of the layout. On the first run m_body is
    // null and delete does nothing.
    delete m_body;
    const GuildView *guild = m_ws.place().guild();
    const QList<Teams::Search> searches = guild ? m_ws.teams().serverGames(*guild) : QList<Teams::Search>();
    // This runs only on the first rebuild. The optional is filled even when no search is listed,
    // so games that appear later start closed.
    if (!m_openAtFirst) {
        // The first listed game starts open; later only taps change the set.
        m_openAtFirst = QSet<QString>();
        if (!searches.isEmpty())
            m_openAtFirst->insert(searches.first()->gameId);
        m_open = *m_openAtFirst;
    }
    if (searches.isEmpty()) {
        m_body = new EmptyState(QStringLiteral("gamepad"), l10n.nobodyIsPuttingATeam(), l10n.eachSessionIsAPlace(),
                                nullptr, this);
        layout()->addWidget(m_body);
        // QLayout::addWidget takes no stretch, so it is set afterwards through the QVBoxLayout
        // that the constructor installed.
        static_cast<QVBoxLayout *>(layout())->setStretchFactor(m_body, 1);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = scroll;
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);
    column->addWidget(new ToneLabel(l10n.eachSessionIsAPlace(), tokens::bodySmall, &TarvolinPalette::textSecondary,
                                    content));
    QStringList games;
    // Keeps each game once, in the order of its first search: searches of A, B, A give the groups
    // A, B.
    for (const Teams::Search &search : searches) {
        if (!games.contains(search->gameId))
            games << search->gameId;
    }
    // With a single game there are no headers: each row names its game itself, and m_open has no
    // effect on what is shown.
    const bool grouped = games.size() > 1;
    const std::optional<QString> guildId = guild ? std::optional(guild->guild.id) : std::nullopt;
    const auto row = [&](const Teams::Search &search) {
        auto *made = new TeamRow(m_ws,
                                 {.search = search, .showGame = !grouped,
                                  .onOpen = [this](const Teams::Search &opened) {
                                      const QString room = opened->roomId;
                                      // The session is opened before m_onOpened is called, so the
                                      // owner's function runs after the place has been told.
                                      m_ws.place().openSession(room);
                                      if (m_onOpened)
                                          m_onOpened();
                                  },
                                  .present = m_ws.teams().present(search->roomId), .entry = search->localEntry,
                                  .guildId = guildId},
                                 content);
        column->addWidget(made);
    };
    for (const QString &game : games) {
        QList<Teams::Search> ofGame;
        for (const Teams::Search &search : searches) {
            if (search->gameId == game)
                ofGame << search;
        }
        if (grouped) {
            const bool open = m_open.contains(game);
            // The header gets the number of searches even when closed, as they are gathered before
            // the fold is looked at; a closed group adds no rows.
            column->addWidget(new GameGroup(m_ws, game, ofGame.size(), open, false,
                                            [this, game] { toggle(game); }, {}, content));
            if (!open)
                continue;
        }
        for (const Teams::Search &search : ofGame)
            row(search);
    }
    // Takes the height left over, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    layout()->addWidget(scroll);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(scroll, 1);
}

} // namespace tarvolin
