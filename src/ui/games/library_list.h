// What the game library lists and how its grids stand: the load of the listed games with their
// cards and the account's own entries, the search and the three orders over the loaded list, and
// the grid geometry shared by the library, the catalog and their skeletons.
#pragma once

#include "state/games/game_card.h"
#include "state/games/game_records.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class GameData;

enum class LibraryOrder { Recent, Hours, Name };

struct LibraryLoad
{
    QHash<QString, GameCard> cards;   // of the listed games
    QList<OwnedGame> games;           // the listed entries that have a card, in server order
    QHash<QString, OwnedGame> mine;   // the account's own entries by game id
    qint64 missing = 0;               // own games the catalog does not know yet; 0 in common

    // No listed entry has a total: the hours are closed (never in common).
    bool hoursHidden(bool common) const;
};

// The own library, or with `friendId` the games in common with that account, with their cards.
// The own library and the games in common are asked at once; a failure of either fails the load.
[[nodiscard]] QCoro::Task<LibraryLoad> loadLibrary(GameData &catalog, std::optional<QString> friendId);

// The order in force: the chosen one, else by name while the hours are hidden, else recent.
LibraryOrder effectiveOrder(std::optional<LibraryOrder> chosen, bool hoursHidden);

// The entries whose title in `locale` holds `query` (trimmed, any case), sorted by `order`; an
// absent minute count counts as -1 and ties go by title.
QList<OwnedGame> shownGames(const LibraryLoad &load, const QString &query, LibraryOrder order, QStringView locale);

// The grid of posters at a width: 3 columns when compact, else one per 150 px within 3 to 6.
struct LibraryGrid
{
    static constexpr int kColumnWidth = 150;
    static constexpr int kRowGap = 16;
    static constexpr int kTitleGap = 6;
    static constexpr int kLine = 21;

    int columns = 3;
    int gap = 12;
    qreal columnWidth = 0;
    qreal tileHeight = 0;

    // `lines` of text under each poster.
    static LibraryGrid at(int width, bool compact, int lines);
    QRectF tile(int index) const;
    int height(int count) const;
    qreal posterHeight() const { return columnWidth * 1.5; }
};

} // namespace tarvolin
