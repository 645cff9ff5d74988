/*
 * Lays out the games block of a suggestion: the tiles, the chosen game's name and figures, and its
 * week as a bar chart. The constructor settles on the chosen game from the suggestion and the
 * partner store, builds the parts once, then arranges them in the form that fits the width.
 * Tapping or pointing at a tile writes the pick to the store; nothing here listens for the change,
 * so the texts and week stay as built until the block is made anew. In the chart, the hour labels
 * and the day lines take their track from the same function, which keeps them aligned.
 */
#include "ui/partners/partner_games.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/divider.h"
#include "ui/common/wrap_layout.h"
#include "ui/partners/partner_card_parts.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_lists.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partners/partner_rules.h"
#include "ui/text/partner_words.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace partner_rules;

namespace {

constexpr int kLabelWidth = 68;
constexpr int kPairsWidth = 92;
constexpr int kGap = 8;
constexpr int kWideChart = 300;
constexpr int kSmall = 12;   // the chart's small texts, px

QFont smallFont(int weight = tokens::regular)
{
    return TarvolinTheme::font(tokens::TextStyle{kSmall, 1.3333, weight});
}

// Where the track lies in a chart line of `width`.
QRectF trackOf(int width, int top, int height)
{
    // From 300 px on, the pairs column and its gap take 100 px on the right. At width 300 the
    // track starts at 76 and is 124 wide; at 299 it has no such column and is 223 wide. The lower
    // bound of 0 keeps very narrow widgets from getting a negative track.
    const int right = width >= kWideChart ? kPairsWidth + kGap : 0;
    return QRectF(kLabelWidth + kGap, top, std::max(0, width - kLabelWidth - kGap - right), height);
}

QString pairText(const std::pair<std::int64_t, std::int64_t> &pair)
{
    return weekHm(pair.first) + QChar(0x2013) + weekHm(pair.second);
}

// The hour labels over the tracks.
class HourScale : public QWidget
{
public:
    explicit HourScale(QWidget *parent) : QWidget(parent) { setFixedHeight(16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(smallFont());
        p.setPen(TarvolinTheme::paletteOf(this).textMuted);
        const QRectF track = trackOf(width(), 0, height());
        const QStringList labels{"00", "06", "12", "18", "24"};
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // The five labels split the track into quarters. On a track from 76 to 200, "06" is
            // centred on 107, while "00" starts at 76 and "24" ends at 200, so the outer two do
            // not hang over the ends.
            const double x = track.left() + track.width() * double(i) / 4.0;
            const Qt::Alignment align = i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter;
            QRectF box(x - 20, 0, 40, height());
            if (i == 0)
                box.moveLeft(x);
            else if (i == 4)
                box.moveRight(x);
            p.drawText(box, int(align | Qt::AlignVCenter), labels[i]);
        }
    }
};

// One day of the chart: its name and date, the track with a bar per pair and, when wide enough,
// the pairs in words.
class DayLine : public QWidget
{
public:
    DayLine(QDate date, PartnerGame::Day pairs, QWidget *parent)
        : QWidget(parent), m_date(date), m_pairs(std::move(pairs))
    {
        // The line is painted and has no child labels, so the accessible name has to carry its
        // content: the full day name, then the pairs joined by commas, or the "no play" text for
        // an empty day.
        const QLocale locale(L10n::of().localeName());
        QStringList said;
        for (const auto &pair : m_pairs)
            said.append(pairText(pair));
        setAccessibleName(locale.dayName(date.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(": ")
                          + (said.isEmpty() ? L10n::of().noPlay() : said.join(QStringLiteral(", "))));
        // One 16 px row per pair, matching the row step in paintEvent(): three pairs take 48 px,
        // and a day without pairs still keeps one row.
        setFixedHeight(16 * std::max<int>(1, int(m_pairs.size())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        const QLocale locale(L10n::of().localeName());
        QString day = locale.dayName(m_date.dayOfWeek(), QLocale::ShortFormat);
        // Many locales give day names in lower case. The name is empty for an invalid date, so it
        // is checked before its first letter is touched.
        if (!day.isEmpty())
            day[0] = day[0].toUpper();
        const QString date = QString::number(m_date.day()) + u'.' + QString::number(m_date.month());
        const QFont strong = smallFont(tokens::semiBold);
        p.setFont(strong);
        p.setPen(palette.text);
        const QRectF label(0, 0, kLabelWidth, 16);
        p.drawText(label, int(Qt::AlignLeft | Qt::AlignVCenter), day);
        // The date follows the day name in the same rectangle, so the offset must be measured with
        // the semi-bold font the name was drawn in, not with the regular one used for the date.
        const qreal dayWidth = QFontMetricsF(strong).horizontalAdvance(day + u' ');
        p.setFont(smallFont());
        p.setPen(palette.textMuted);
        p.drawText(label.adjusted(dayWidth, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), date);

        // The track fills 2 to 14 of the first row, and all pairs of the day share it; extra rows
        // only hold more text.
        const QRectF track = trackOf(width(), 2, 12);
        p.fillRect(track, palette.surfaceRaised);
        // The quarter marks stand under 06, 12 and 18 of the hour scale. They are drawn before the
        // bars so that a bar covers them.
        for (const double at : {0.25, 0.5, 0.75})
            p.fillRect(QRectF(track.left() + track.width() * at, track.top(), 1, track.height()), palette.border);
        for (const auto &[from, to] : m_pairs) {
            // barOf() works within the track's width, so its left edge still has to be shifted by
            // the track's own.
            const Bar bar = barOf(track.width(), from, to);
            p.fillRect(QRectF(track.left() + bar.left, track.top(), bar.width, track.height()), palette.accent);
        }
        // This must be the same limit trackOf() uses: below it the track reaches the right edge
        // and the words would be painted over it.
        if (width() < kWideChart)
            return;
        const QRectF pairs(width() - kPairsWidth, 0, kPairsWidth, 16);
        if (m_pairs.isEmpty()) {
            // The pen is still the muted one from the date, so the dash for an empty day looks
            // fainter than real times.
            p.drawText(pairs, int(Qt::AlignRight | Qt::AlignVCenter), QString(QChar(0x2014)));
            return;
        }
        p.setPen(palette.text);
        // Pair i is written 16 px times i further down, so the third one starts at 32.
        for (qsizetype i = 0; i < m_pairs.size(); ++i)
            p.drawText(pairs.translated(0, 16.0 * double(i)), int(Qt::AlignRight | Qt::AlignVCenter), pairText(m_pairs[i]));
    }

private:
    QDate m_date;
    PartnerGame::Day m_pairs;
};

QWidget *figure(const QString &value, const QString &caption, QWidget *parent)
{
    auto *box = new PartnerBox({.fill = &TarvolinPalette::surfaceRaised, .radius = 7}, parent);
    box->setObjectName(QStringLiteral("figure"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);
    column->addWidget(partnerText(value, tokens::labelLarge.withWeight(tokens::bold), &TarvolinPalette::text, box));
    column->addWidget(partnerMetaText(caption, box, 12));
    return box;
}

QWidget *infoColumn(const L10n &l10n, const QString &name, const PartnerGame &game, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *title = partnerText(name, tokens::titleLarge.withWeight(tokens::bold), &TarvolinPalette::text, box);
    title->setObjectName(QStringLiteral("game-name"));
    column->addWidget(title);
    auto *figures = new QWidget(box);
    auto *flow = new WrapLayout(8, figures, WrapLayout::Rows::Start);
    // This tests whether a value is there, not its size: zero minutes that are present still give
    // a figure. Any source other than "steam" is captioned as Tarvolin.
    if (game.minutes) {
        flow->addWidget(figure(l10n.hoursShort(QString::number(roundedHours(*game.minutes))),
                               game.source == QLatin1String("steam") ? l10n.inSteam() : l10n.inTarvolin(), figures));
    }
    if (game.role)
        flow->addWidget(figure(*game.role, l10n.role(), figures));
    if (game.common)
        flow->addWidget(figure(l10n.partnerGameInCommon(), l10n.youBothHaveIt(), figures));
    // With no figures the empty container is removed, since it would otherwise add the column's
    // spacing below the name.
    if (flow->count() > 0)
        column->addWidget(figures);
    else
        delete figures;
    return box;
}

} // namespace

PartnerGames::PartnerGames(Workspace &workspace, const Suggestion &suggestion, double w, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partner-games"));
    const L10n &l10n = L10n::of();
    Partners &store = workspace.partners();
    // When no game can be chosen, a blank one stands in, so the code below can read its fields
    // without checking for absence.
    const PartnerGame chosen = chosenGame(suggestion, store.moreGames(), store.pickedGame()).value_or(PartnerGame{});
    const int tile = cardForm(w).tile;

    QString title = l10n.games().toHtmlEscaped();
    if (suggestion.commonCount > 0) {
        const PartnerTextStyle meta = partnerMeta(TarvolinTheme::paletteOf(this));
        // The heading takes this title as rich text, so both the word and the count text are
        // escaped before they join the markup. Filling both places in one arg() call also keeps a
        // percent sign in the text from being taken for a placeholder.
        title += QStringLiteral(" · <span style=\"font-weight:400; color:%1;\">%2</span>")
                     .arg(meta.color.name(), l10n.partnerCommon(int(suggestion.commonCount)).toHtmlEscaped());
    }
    QWidget *all = nullptr;
    // The button appears from the seventh visible game on and has no parent yet; partnerHeading()
    // adopts it below.
    if (suggestion.visibleCount > 6) {
        QPointer<PartnerGames> self(this);
        Workspace *ws = &workspace;
        // The suggestion is captured by copy because the constructor's reference may be gone by
        // the time of a click. The workspace is held by plain pointer and must outlive the button.
        all = partnerTextButton(l10n.allGamesCountButton(QString::number(suggestion.visibleCount)),
                                [self, ws, suggestion] {
                                    if (self)
                                        openAllGames(self, suggestion, *ws);
                                },
                                QStringLiteral("chevron-right"));
        all->setObjectName(QStringLiteral("all-games"));
    }

    // Created without a parent: each form below has to place it, either in the scroll area or
    // directly in this widget.
    auto *tiles = new QWidget;
    QList<PartnerGameIcon *> icons;
    Partners *partners = &store;
    for (const PartnerGame &game : gameTiles(suggestion.games, chosen)) {
        const QString id = game.gameId;
        // The same callback serves tap and hover. Pointing at a tile already picks it, so the
        // check keeps the click that follows from picking the same game again.
        auto pick = [partners, id] {
            if (partners->pickedGame() != id)
                partners->pick(id);
        };
        auto *icon = new PartnerGameIcon(workspace, id, tile, id == chosen.gameId, pick, pick, tiles);
        icon->setObjectName(QStringLiteral("tile-") + id);
        icons.append(icon);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(partnerHeading(QStringLiteral("gamepad"), title, all, true, this));
    QWidget *info = infoColumn(l10n, partnerGameTitle(workspace, chosen.gameId, l10n), chosen, this);
    // Stays null for a game without week data, which is why each form tests it. The current date
    // is read once here, so a chart left open past midnight keeps its dates until it is rebuilt.
    PartnerWeek *week = chosen.week.isEmpty() ? nullptr : new PartnerWeek(chosen, suggestion.zone.value_or(QString()), QDate::currentDate(), this);

    switch (gamesForm(w)) {
    case GamesForm::Scroll:
    {
        auto *line = new QHBoxLayout(tiles);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        for (PartnerGameIcon *icon : icons)
            line->addWidget(icon);
        // Takes up the spare width, so a few tiles stay together at the left.
        line->addStretch(1);
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("tiles-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The area is exactly one tile high, so a visible bar would take room from the tiles.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(tile);
        // The tiles' layout must be in place before this call, as a scroll area does not show a
        // widget whose layout is added later. The area also takes ownership of it.
        scroll->setWidget(tiles);
        column->addWidget(scroll);
        column->addWidget(info);
        if (week) {
            column->addWidget(new Divider(Qt::Horizontal, this));
            column->addWidget(week);
        }
        break;
    }
    case GamesForm::Grid:
    {
        auto *grid = new QGridLayout(tiles);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(8);
        // Fills rows of three from the left: index 4 lands in row 1, column 1.
        for (qsizetype i = 0; i < icons.size(); ++i)
            grid->addWidget(icons[i], int(i / 3), int(i % 3));
        // Three tiles and the two 8 px gaps between them, so 44 px tiles give 148. The fixed width
        // leaves all the remaining space to the info and week column.
        tiles->setFixedWidth(3 * tile + 16);
        auto *row = new QHBoxLayout;
        row->setSpacing(20);
        row->addWidget(tiles, 0, Qt::AlignTop);
        auto *right = new QVBoxLayout;
        right->setSpacing(16);
        right->addWidget(info);
        if (week)
            right->addWidget(week);
        row->addLayout(right, 1);
        column->addLayout(row);
        tiles->setParent(this);
        break;
    }
    case GamesForm::Flow:
    {
        auto *flow = new WrapLayout(8, tiles, WrapLayout::Rows::Start);
        for (PartnerGameIcon *icon : icons)
            flow->addWidget(icon);
        tiles->setParent(this);
        column->addWidget(tiles);
        column->addWidget(info);
        if (week) {
            column->addWidget(new Divider(Qt::Horizontal, this));
            column->addWidget(week);
        }
        break;
    }
    }
}

PartnerWeek::PartnerWeek(const PartnerGame &game, const QString &zone, QDate today, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partner-week"));
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel *days = partnerText(l10n.sevenDays(zone), tokens::labelLarge.withWeight(tokens::semiBold),
                               &TarvolinPalette::text, this);
    days->setObjectName(QStringLiteral("week-zone"));
    first->addWidget(days, 1);
    QLabel *total = partnerText(l10n.hoursThisWeek(QString::number(roundedHours(weekMinutes(game.week)))),
                                tokens::bodySmall.withWeight(tokens::bold), &TarvolinPalette::accentText, this);
    total->setObjectName(QStringLiteral("week-total"));
    // partnerText() labels wrap, but the total has to stay on one line; the stretched title beside
    // it gives way instead.
    total->setWordWrap(false);
    first->addWidget(total);
    column->addLayout(first);
    // The scale and the day lines sit in one column without side margins and so have equal widths,
    // which the shared track position relies on.
    column->addWidget(new HourScale(this));
    // Dates and days are matched by index, so weekDates() has to return at least one date for each
    // entry of the week.
    const QList<QDate> dates = weekDates(game.week.size(), today);
    for (qsizetype i = 0; i < game.week.size(); ++i) {
        auto *day = new DayLine(dates[i], game.week[i], this);
        day->setObjectName(QStringLiteral("week-day"));
        column->addWidget(day);
    }
    column->addWidget(partnerMetaText(l10n.activityInTarvolin(), this, 12));
}

} // namespace tarvolin
