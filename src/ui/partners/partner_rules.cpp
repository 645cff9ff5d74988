/*
 * Pure decisions for the partner views: widths become layout forms, a suggestion and a picked id
 * become the game to show, and flags become a menu, a tab body or a label. Nothing is stored
 * between calls, so the same arguments give the same answer. The functions that take `w` expect a
 * width already divided by the text scale, which cardWidth supplies. reviewsGame builds on
 * chosenGame, so both agree on the game.
 */
#include "ui/partners/partner_rules.h"

#include "l10n/l10n.h"
#include "ui/text/partner_words.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace partner_rules {

// A scale of zero or less leaves the width as it is. At a scale of 1.25, 840 px become 672, so
// larger text moves the views to their narrower forms.
double cardWidth(int available, double textScale)
{
    return textScale > 0 ? available / textScale : available;
}

// Limits are inclusive and tested from the widest down: 600 gives margin 16, avatar 64 and tile
// 52.
CardForm cardForm(double w)
{
    CardForm form;
    form.margin = w >= 840 ? 20 : w >= 420 ? 16 : 12;
    form.headGap = w >= 600 ? 20 : 16;
    form.blockGap = w >= 600 ? 24 : 20;
    form.avatar = w >= 600 ? 64 : 48;
    form.nameSize = w >= 600 ? 24 : 18;
    form.headRow = w >= 480;
    form.sideBySide = w >= 300;
    form.tile = w >= 840 ? 56 : w >= 420 ? 52 : 48;
    return form;
}

bool twoColumns(double w, bool games, bool message, bool reviews)
{
    return w >= 840 && games && (message || reviews);
}

// The first limit reached wins. `w` may be fractional, so 599.5 is still SidesEach.
FactsForm factsForm(double w)
{
    if (w >= 1100)
        return FactsForm::OneRow;
    if (w >= 600)
        return FactsForm::SidesRow;
    if (w >= 420)
        return FactsForm::SidesEach;
    if (w >= 300)
        return FactsForm::Lines;
    return FactsForm::Stacked;
}

GamesForm gamesForm(double w)
{
    if (w >= 840)
        return GamesForm::Flow;
    if (w >= 600)
        return GamesForm::Grid;
    return GamesForm::Scroll;
}

// The suggestion's own games are searched before `more`, so its entry wins when both hold the id.
// An id found in neither falls back to the first game.
std::optional<PartnerGame> chosenGame(const Suggestion &suggestion, const QList<PartnerGame> &more,
                                      const std::optional<QString> &picked)
{
    if (suggestion.games.isEmpty())
        return std::nullopt;
    if (picked) {
        for (const QList<PartnerGame> *list : {&suggestion.games, &more}) {
            for (const PartnerGame &game : *list) {
                if (game.gameId == *picked)
                    return game;
            }
        }
    }
    return suggestion.games.first();
}

// Does not look for another game with reviews when the chosen one has none.
std::optional<PartnerGame> reviewsGame(const Suggestion &suggestion, const QList<PartnerGame> &more,
                                       const std::optional<QString> &picked)
{
    std::optional<PartnerGame> game = chosenGame(suggestion, more, picked);
    if (game && game->reviews.isEmpty())
        return std::nullopt;
    return game;
}

QList<PartnerGame> gameTiles(const QList<PartnerGame> &games, const PartnerGame &chosen)
{
    const QList<PartnerGame> first = games.mid(0, 6);
    const bool among = std::any_of(first.cbegin(), first.cend(),
                                   [&](const PartnerGame &game) { return game.gameId == chosen.gameId; });
    if (among)
        return first;
    // Five leave room for the chosen game within six tiles: with eight games and the seventh
    // chosen, the tiles are one to five, then seven.
    QList<PartnerGame> tiles = games.mid(0, 5);
    tiles.append(chosen);
    return tiles;
}

// 89 minutes give 1 hour, 90 give 2.
std::int64_t roundedHours(std::int64_t minutes)
{
    return std::int64_t(std::llround(double(minutes) / 60.0));
}

QList<QDate> weekDates(qsizetype days, const QDate &today)
{
    QList<QDate> dates;
    // Oldest first: for 7 days and today the 15th, i = 0 gives the 8th and i = 6 the 14th.
    for (qsizetype i = 0; i < days; ++i)
        dates.append(today.addDays(-(days - i)));
    return dates;
}

std::int64_t weekMinutes(const QList<PartnerGame::Day> &week)
{
    std::int64_t total = 0;
    for (const PartnerGame::Day &day : week) {
        for (const auto &[from, to] : day)
            total += to - from;
    }
    return total;
}

Bar barOf(double track, std::int64_t from, std::int64_t to)
{
    constexpr double kLeast = 4;
    // The track spans a day of 1440 minutes. On 288 px, 600 to 660 gives left 120 and width 12;
    // ten minutes would give 2 px and are raised to 4. The inner std::min keeps the lower bound
    // within the upper one on a track under 4 px, as std::clamp requires.
    const double width = std::clamp(track * double(to - from) / 1440.0, std::min(kLeast, track), track);
    return Bar{.left = track * double(from) / 1440.0, .width = width};
}

TimeFact timeFact(const L10n &l10n, const Suggestion &suggestion)
{
    // Windows take precedence over the `hours` text. Of three windows the first is shown, with "
    // +2" after its days.
    if (!suggestion.time.isEmpty()) {
        const PartnerWindow &first = suggestion.time.first();
        QString title = daysWord(l10n, l10n.localeName(), first.days);
        if (suggestion.time.size() > 1)
            title += QStringLiteral(" +") + QString::number(suggestion.time.size() - 1);
        return TimeFact{.title = title, .value = spanWord(first)};
    }
    if (suggestion.hours) {
        QString title = suggestion.days.value_or(QString());
        if (suggestion.days)
            title += QStringLiteral(" · ");
        title += suggestion.zone.value_or(QString());
        return TimeFact{.title = title, .value = *suggestion.hours};
    }
    return TimeFact{.title = l10n.gameClock(), .value = std::nullopt};
}

bool isLongMessage(const QString &text)
{
    return text.size() > kLongMessage;
}

QList<ReviewAction> reviewMenu(const PartnerReview &review, bool inert, bool preview)
{
    // On an inert card outside the preview only the user's own reviews keep a menu, and that holds
    // Delete alone.
    if (review.id.isEmpty() || !(!inert || preview || review.mine))
        return {};
    QList<ReviewAction> items;
    if (review.mine)
        items.append(ReviewAction::Delete);
    if (preview && !review.mine)
        items.append(ReviewAction::Hide);
    if (!review.mine)
        items.append(ReviewAction::Report);
    return items;
}

// The order of the tests matters: a failure hides even a suggestion still held, and loading shows
// the card even while `receive` is off.
TabBody tabBody(bool receive, bool loading, bool failed, bool hasSuggestion)
{
    if (!receive && !loading && !failed)
        return TabBody::Off;
    if (failed)
        return TabBody::Failed;
    if (hasSuggestion || loading)
        return TabBody::Card;
    return TabBody::Empty;
}

int tabMargin(double w)
{
    return w >= 840 ? 20 : w >= 420 ? 16 : 12;
}

QString availabilityLabel(const L10n &l10n, Availability availability,
                          const std::optional<QDateTime> &nowUntil)
{
    switch (availability) {
    case Availability::Off:
        return l10n.notLooking();
    case Availability::Open:
        return l10n.openToPlay();
    case Availability::Now:
        break;
    }
    // Only Now gets here; the other states ignore `nowUntil`.
    if (!nowUntil)
        return l10n.lookingNow();
    const QLocale locale(l10n.localeName());
    return l10n.lookingUntil(locale.toString(nowUntil->time(), QStringLiteral("HH:mm")));
}

} // namespace partner_rules

} // namespace tarvolin
