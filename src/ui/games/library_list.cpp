/*
 * Loads the data of a library and works out what to show from it. loadLibrary() collects the
 * viewer's games or those shared with a friend, together with their cards; shownGames() then
 * filters and sorts that result without asking the catalog again. LibraryGrid is separate and
 * purely geometric: at() fills in the measures that tile() and height() read, so it comes first.
 */
#include "ui/games/library_list.h"

#include "api/errors.h"
#include "state/games/game_data.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tarvolin {

// One known time is enough to make this false, even 0 minutes. An empty library counts as hidden,
// and common games never do.
bool LibraryLoad::hoursHidden(bool common) const
{
    return !common && std::none_of(games.cbegin(), games.cend(), [](const OwnedGame &g) { return g.minutesTotal.has_value(); });
}

QCoro::Task<LibraryLoad> loadLibrary(GameData &catalog, std::optional<QString> friendId)
{
    QPointer<GameData> held(&catalog);
    LibraryLoad load;
    GameLibrary own;
    QList<OwnedGame> listed;
    if (friendId) {
        // Both at once; each is awaited, so neither is left running on its own.
        QCoro::Task<GameLibrary> mine = catalog.myGames();
        QCoro::Task<QList<OwnedGame>> common = catalog.commonGames(*friendId);
        std::exception_ptr failure;
        try {
            own = co_await std::move(mine);
        } catch (...) {
            // Held back until the second task has been awaited too. If both fail, this first
            // failure is the one thrown.
            failure = std::current_exception();
        }
        try {
            listed = co_await std::move(common);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        if (failure)
            std::rethrow_exception(failure);
    } else {
        own = co_await catalog.myGames();
        listed = own.games;
        load.missing = own.missing;
    }
    // Holds every game of the viewer, also when the list is a friend's and also those without a
    // card, so that ownership can be looked up by id.
    for (const OwnedGame &entry : std::as_const(own.games))
        load.mine.insert(entry.gameId, entry);
    QStringList ids;
    for (const OwnedGame &entry : std::as_const(listed))
        ids.append(entry.gameId);
    // Without the catalog there are no cards to fetch, so the load ends as a cancelled one.
    if (!held)
        throw Cancelled();
    load.cards = co_await held->cards(ids);
    for (const OwnedGame &entry : std::as_const(listed)) {
        // Entries without a card are left out here, so shownGames() finds a card for each game.
        if (load.cards.contains(entry.gameId))
            load.games.append(entry);
    }
    co_return load;
}

// The viewer's choice holds even with hidden hours; only the default depends on them.
LibraryOrder effectiveOrder(std::optional<LibraryOrder> chosen, bool hoursHidden)
{
    if (chosen)
        return *chosen;
    return hoursHidden ? LibraryOrder::Name : LibraryOrder::Recent;
}

QList<OwnedGame> shownGames(const LibraryLoad &load, const QString &query, LibraryOrder order, QStringView locale)
{
    const QString wanted = query.trimmed().toLower();
    struct Row
    {
        QString title;
        OwnedGame entry;
    };
    QList<Row> rows;
    for (const OwnedGame &entry : load.games) {
        const QString title = load.cards.value(entry.gameId).name(locale).toLower();
        // The title is compared in lower case and may contain the text anywhere; a blank query
        // keeps every game.
        if (wanted.isEmpty() || title.contains(wanted))
            rows.append({title, entry});
    }
    auto minutes = [](const std::optional<qint64> &m) { return m.value_or(-1); };
    // Each key decides only if the one before is equal: recent minutes, total minutes, title.
    // Unknown minutes count as -1. In the recent order, 30 recent of 900 total comes before 30 of
    // 500, and both before an unknown recent time with 2000 total.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        if (order == LibraryOrder::Recent && minutes(a.entry.minutes14d) != minutes(b.entry.minutes14d))
            return minutes(a.entry.minutes14d) > minutes(b.entry.minutes14d);
        if (order != LibraryOrder::Name && minutes(a.entry.minutesTotal) != minutes(b.entry.minutesTotal))
            return minutes(a.entry.minutesTotal) > minutes(b.entry.minutesTotal);
        // By character codes, not by the locale's collation.
        return a.title < b.title;
    });
    QList<OwnedGame> shown;
    shown.reserve(rows.size());
    for (const Row &row : std::as_const(rows))
        shown.append(row.entry);
    return shown;
}

LibraryGrid LibraryGrid::at(int width, bool compact, int lines)
{
    LibraryGrid grid;
    grid.columns = compact ? 3 : std::clamp(width / kColumnWidth, 3, 6);
    grid.gap = compact ? 8 : 12;
    // The gaps come off first: 316 px in compact mode leave 300 for three columns of 100. A width
    // smaller than the gaps gives 0, not a negative column.
    grid.columnWidth = std::max<qreal>(0, (width - grid.gap * (grid.columns - 1)) / qreal(grid.columns));
    grid.tileHeight = grid.posterHeight() + kTitleGap + kLine * lines;
    return grid;
}

QRectF LibraryGrid::tile(int index) const
{
    // Tiles fill row by row: with four columns, index 7 is in row 1, column 3.
    const int row = index / columns;
    const int column = index % columns;
    return {column * (columnWidth + gap), row * (tileHeight + kRowGap), columnWidth, tileHeight};
}

int LibraryGrid::height(int count) const
{
    // Rounds up to whole rows: 9 games in four columns make (9 + 3) / 4 = 3. No games give 0 rows
    // and height 0, without the negative gap the sum would add.
    const int rows = (count + columns - 1) / columns;
    return rows <= 0 ? 0 : int(std::ceil(rows * tileHeight + (rows - 1) * kRowGap));
}

} // namespace tarvolin
