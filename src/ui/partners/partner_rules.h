// The decisions of the partner card and the Partners tab that need no widget: the forms by the
// card's width over the text scale, the card's game and its tiles, hours and the week's dates,
// the time fact, the menu of a review, the tab's body and the availability label.
#pragma once

#include "api/models/partner_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolin {

class L10n;

namespace partner_rules {

// The card's width W: the width given over the display's text scale.
double cardWidth(int available, double textScale);

// The card's frame and head by W.
struct CardForm
{
    int margin = 12;        // 20 from 840, 16 from 420
    int headGap = 16;       // under the head: 20 from 600
    int blockGap = 20;      // between the blocks: 24 from 600
    int avatar = 48;        // 64 from 600
    int nameSize = 18;      // 24 from 600
    bool headRow = false;   // the head in one row from 480
    bool sideBySide = false;   // Message beside Skip in the narrow head from 300
    int tile = 48;          // the game tiles: 56 from 840, 52 from 420
};
CardForm cardForm(double w);
// The body in two columns: wide enough, the games and at least one of the message and reviews.
bool twoColumns(double w, bool games, bool message, bool reviews);

// The match facts by W.
enum class FactsForm {
    OneRow,      // facts, a vertical line, the sides beside them (1100 and more)
    SidesRow,    // facts, then the sides side by side (600 to 1099)
    SidesEach,   // facts, then each side on its line (420 to 599)
    Lines,       // each fact in the line form on its line (300 to 419)
    Stacked,     // each fact stacked on its line (below 300)
};
FactsForm factsForm(double w);

// The games block by W.
enum class GamesForm {
    Scroll,   // one sideways line of tiles (below 600)
    Grid,     // the tiles three to a row beside the game (600 to 839)
    Flow,     // the tiles in flowing rows (840 and more)
};
GamesForm gamesForm(double w);

// The game the card follows: the picked one among the suggestion's games and the further ones,
// else the first of the suggestion's; none without games.
std::optional<PartnerGame> chosenGame(const Suggestion &suggestion, const QList<PartnerGame> &more,
                                      const std::optional<QString> &picked);
// The chosen game when the document holds reviews of it.
std::optional<PartnerGame> reviewsGame(const Suggestion &suggestion, const QList<PartnerGame> &more,
                                       const std::optional<QString> &picked);
// The tiles: the first six games, or the first five and the chosen one when it is not among them.
QList<PartnerGame> gameTiles(const QList<PartnerGame> &games, const PartnerGame &chosen);

// Minutes as whole hours, halves away from zero.
std::int64_t roundedHours(std::int64_t minutes);
// The dates of `days` entries that end yesterday.
QList<QDate> weekDates(qsizetype days, const QDate &today);
// The minutes played over the week.
std::int64_t weekMinutes(const QList<PartnerGame::Day> &week);
// A bar of the track: from its left edge, at least 4 px and at most the track wide.
struct Bar
{
    double left = 0;
    double width = 0;
};
Bar barOf(double track, std::int64_t from, std::int64_t to);

// The time fact: its title and value; no value gives the missing text.
struct TimeFact
{
    QString title;
    std::optional<QString> value;
};
TimeFact timeFact(const L10n &l10n, const Suggestion &suggestion);

// A message is folded when longer than this, in UTF-16 units.
inline constexpr qsizetype kLongMessage = 280;
inline constexpr int kFoldedLines = 10;
bool isLongMessage(const QString &text);

// The entries of a review's menu, in order; none: the review has no menu.
enum class ReviewAction { Delete, Hide, Report };
QList<ReviewAction> reviewMenu(const PartnerReview &review, bool inert, bool preview);

// What the Partners tab shows.
enum class TabBody { Off, Failed, Card, Empty };
TabBody tabBody(bool receive, bool loading, bool failed, bool hasSuggestion);
// The margin of the tab's card view by its width over the text scale.
int tabMargin(double w);

// The availability button's label.
QString availabilityLabel(const L10n &l10n, Availability availability,
                          const std::optional<QDateTime> &nowUntil);

} // namespace partner_rules

} // namespace tarvolin
