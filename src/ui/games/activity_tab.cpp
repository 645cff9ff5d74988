/*
 * Turns the play minutes of the user's library into figures, bars and a list of the most played
 * games. The functions in the activity namespace count and choose the body, the painted rows draw
 * single games, and ActivityTab joins them. load() fetches the library, then its cards, stores the
 * result or the error and calls refresh(), which asks bodyOf() what fits and lets makeBody() build
 * it. The Steam link loads separately and calls refresh() when it changes, so either may arrive
 * first. m_bars and m_blocks point into the current body and are reset whenever it is replaced.
 */
#include "ui/games/activity_tab.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/games/sign_in_address.h"
#include "state/games/steam_link.h"
#include "state/store/workspace.h"
#include "ui/common/bone.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/open_external.h"
#include "ui/common/picture_cache.h"
#include "ui/common/tone_label.h"
#include "ui/common/wrap_layout.h"
#include "ui/games/game_poster.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_window.h"
#include "ui/skeletons/skeleton.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace tarvolin {

namespace activity {

// The order of the tests matters. An empty library with a status other than "private" ends at
// NoRecent, while a library with games but no total ends at SteamHint whatever the status.
Body bodyOf(bool failed, const std::optional<Data> &data, const std::optional<QString> &steamStatus)
{
    if (failed)
        return Body::Failed;
    if (!data)
        return Body::Loading;
    // Only the presence of a value is tested, so one game with a known total of 0 is enough to
    // keep the Steam hint away.
    const bool anyTotal = std::any_of(data->games.begin(), data->games.end(),
                                      [](const OwnedGame &game) { return game.minutesTotal.has_value(); });
    if (!anyTotal && (steamStatus == u"private" || !data->games.isEmpty()))
        return Body::SteamHint;
    return recent(data->games).isEmpty() ? Body::NoRecent : Body::Activity;
}

// Leaves out games whose 14-day minutes are unknown or 0, so callers may dereference minutes14d of
// each returned game.
QList<OwnedGame> recent(const QList<OwnedGame> &games)
{
    QList<OwnedGame> played;
    std::copy_if(games.begin(), games.end(), std::back_inserter(played),
                 [](const OwnedGame &game) { return game.minutes14d.value_or(0) > 0; });
    // The stable sort keeps games with equal minutes in the order they came in, the server's
    // order.
    std::stable_sort(played.begin(), played.end(),
                     [](const OwnedGame &a, const OwnedGame &b) { return *a.minutes14d > *b.minutes14d; });
    return played;
}

QList<OwnedGame> mostPlayed(const QList<OwnedGame> &games)
{
    QList<OwnedGame> played;
    std::copy_if(games.begin(), games.end(), std::back_inserter(played),
                 [](const OwnedGame &game) { return game.minutesTotal.value_or(0) > 0; });
    std::stable_sort(played.begin(), played.end(),
                     [](const OwnedGame &a, const OwnedGame &b) { return *a.minutesTotal > *b.minutesTotal; });
    // first() must not be asked for more than the list holds: 3 played games give 3 rows, 12 give
    // 5.
    return played.first(std::min<qsizetype>(kMostPlayed, played.size()));
}

// The recent and all-time figures cover different sets. Games with 90, 30 and unknown recent
// minutes give recentMinutes 120 and recentGames 2, while totalMinutes still adds the third game's
// total when it is known.
Figures figuresOf(const QList<OwnedGame> &games)
{
    Figures figures;
    for (const OwnedGame &game : recent(games)) {
        figures.recentMinutes += *game.minutes14d;
        ++figures.recentGames;
    }
    for (const OwnedGame &game : games)
        figures.totalMinutes += game.minutesTotal.value_or(0);
    return figures;
}

// With a longest of 600 minutes, 150 give 0.25, while 5 would give about 0.008 and are raised to
// 0.02. A longest of 0 or less cannot be divided by and gives a full bar.
qreal barFraction(qint64 minutes, qint64 longest)
{
    if (longest <= 0)
        return 1.0;
    return std::clamp(qreal(minutes) / qreal(longest), 0.02, 1.0);
}

}  // namespace activity

namespace {

constexpr int kBlockRadius = 10;
constexpr int kBlockPadding = 16;
constexpr int kBlockGap = 16;
constexpr int kFigureGap = 32;
// The side of the square poster and also the fixed height of a whole ActivityBar.
constexpr int kBarPoster = 32;
constexpr int kBarHeight = 6;
// Width and height form a 2:3 poster, and the height is also the fixed height of a PlayedRow.
constexpr int kRowPosterWidth = 28;
constexpr int kRowPosterHeight = 42;
constexpr int kTextGap = 12;

const tokens::TextStyle kBlockTitle{16, 1.5, tokens::semiBold};
const tokens::TextStyle kFigure{20, 1.4, tokens::bold};
const tokens::TextStyle kTitle = tokens::labelLarge.withWeight(tokens::semiBold);
const tokens::TextStyle kHours = tokens::bodySmall.withWeight(tokens::semiBold);

// A bordered block: its title, an optional text at the title line's end, and its rows.
class Block : public QWidget
{
public:
    Block(const QString &title, const QString &trailing, int spacing, QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kBlockPadding, kBlockPadding, kBlockPadding, kBlockPadding);
        column->setSpacing(12);
        auto *head = new QHBoxLayout;
        head->addWidget(new ToneLabel(title, kBlockTitle, &TarvolinPalette::text, this), 1);
        if (!trailing.isEmpty())
            head->addWidget(new ToneLabel(trailing, tokens::bodySmall, &TarvolinPalette::textMuted, this));
        column->addLayout(head);
        m_rows = new QVBoxLayout;
        m_rows->setSpacing(spacing);
        column->addLayout(m_rows);
        // The stretch takes spare height below the rows, so next to a taller block they stay at
        // the top instead of spreading out.
        column->addStretch();
    }

    void add(QWidget *row) { m_rows->addWidget(row); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), kBlockRadius, QPen(palette.border, tokens::thinLine), palette.surface);
    }

private:
    QVBoxLayout *m_rows;
};

// A painted row that opens its game.
class GameRow : public QWidget
{
public:
    // Holds what both kinds of row share: the card, opening by mouse or keyboard, and the focus
    // frame. Painting is left to the subclasses, which call paintFocus() last so that the frame
    // lies over the poster.
    GameRow(GameCard card, std::function<void()> open, QWidget *parent)
        : QWidget(parent), m_card(std::move(card)), m_open(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(title());
        // The poster is painted from the cache, so the row repaints when the cache reports a
        // settled picture. Passing this as the context ends the connection with the row.
        connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
    }

    const GameCard &card() const { return m_card; }
    QString title() const { return m_card.name(localeOf()); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must fall inside the row, so dragging off it before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            m_open();
        else
            QWidget::keyPressEvent(event);
    }
    void paintFocus(QPainter &p, const TarvolinPalette &palette) const
    {
        if (!hasFocus())
            return;
        p.setPen(QPen(palette.focus, 2));
        p.setBrush(Qt::NoBrush);
        // A 2 px pen is centred on its path, so the rectangle moves in by 1 px to keep the whole
        // line inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }

private:
    GameCard m_card;
    std::function<void()> m_open;
};

// One game of "Most played": poster, title and hours.
class PlayedRow : public GameRow
{
public:
    PlayedRow(GameCard card, qint64 minutes, std::function<void()> open, QWidget *parent)
        : GameRow(std::move(card), std::move(open), parent), m_minutes(minutes)
    {
        setFixedHeight(kRowPosterHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        GamePoster::paint(&p, QRectF(0, 0, kRowPosterWidth, kRowPosterHeight), card(), 4, palette, PictureCache::of());
        const QString hours = hoursText(L10n::of(), m_minutes);
        const QFont hoursFont = TarvolinTheme::font(kHours);
        const int hoursWidth = QFontMetrics(hoursFont).horizontalAdvance(hours);
        const int left = kRowPosterWidth + kTextGap;
        // In a row 300 wide with hours 40 wide, the title starts at 40 and gets 300 - 40 - 12 - 40
        // = 208 px. A very narrow row makes this negative, so both uses below raise it to 0.
        const int room = width() - left - kTextGap - hoursWidth;
        p.setFont(TarvolinTheme::font(kTitle));
        p.setPen(palette.text);
        p.drawText(QRect(left, 0, std::max(0, room), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(title(), Qt::ElideRight, std::max(0, room)));
        p.setFont(hoursFont);
        p.setPen(palette.textSecondary);
        p.drawText(QRect(width() - hoursWidth, 0, hoursWidth, height()), Qt::AlignRight | Qt::AlignVCenter, hours);
        paintFocus(p, palette);
    }

private:
    qint64 m_minutes;
};

QWidget *figure(const QString &value, const QString &label, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ToneLabel(value, kFigure, &TarvolinPalette::text, box));
    column->addWidget(new ToneLabel(label, tokens::bodySmall, &TarvolinPalette::textMuted, box));
    return box;
}

// Uses the poster size, bar height and figure gap of the real body, so the placeholder comes close
// to the layout that replaces it.
QWidget *bones(QWidget *parent)
{
    auto *inside = new QWidget;
    auto *column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(kFigureGap);
    for (int i = 0; i < 3; ++i) {
        auto *one = new QVBoxLayout;
        one->setSpacing(6);
        one->addWidget(new Bone(64, 22));
        one->addWidget(new Bone(96, 12));
        figures->addLayout(one);
    }
    figures->addStretch();
    column->addLayout(figures);
    for (int i = 0; i < 4; ++i) {
        auto *bar = new QHBoxLayout;
        bar->setSpacing(kTextGap);
        bar->addWidget(new Bone(kBarPoster, kBarPoster));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(6);
        lines->addWidget(new Bone(160, 12));
        lines->addWidget(new Bone(std::nullopt, kBarHeight));
        bar->addLayout(lines, 1);
        column->addLayout(bar);
    }
    column->addStretch();
    return new Skeleton(inside, parent);
}

}  // namespace

// One game of the last two weeks: poster, title, hours and the bar of its share.
class ActivityBar : public GameRow
{
public:
    // The caller works out the fraction, since one bar does not know the longest game. The bar
    // only reports enter and leave through hovered; the tab answers by calling setShowsTotal() on
    // all bars.
    ActivityBar(GameCard card, qint64 minutes, std::optional<qint64> total, qreal fraction,
                std::function<void()> open, std::function<void(bool)> hovered, QWidget *parent)
        : GameRow(std::move(card), std::move(open), parent), m_minutes(minutes), m_total(total),
          m_fraction(fraction), m_hovered(std::move(hovered))
    {
        setFixedHeight(kBarPoster);
    }

    // Only the hovered game's bar shows its total, when known.
    void setShowsTotal(bool shows)
    {
        if (std::exchange(m_showsTotal, shows && m_total) != m_showsTotal)
            update();
    }
    bool showsTotal() const { return m_showsTotal; }
    const QString &gameId() const { return card().id; }

protected:
    void enterEvent(QEnterEvent *) override { m_hovered(true); }
    void leaveEvent(QEvent *) override { m_hovered(false); }
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        const L10n &l10n = L10n::of();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        GamePoster::paint(&p, QRectF(0, 0, kBarPoster, kBarPoster), card(), 5, palette, PictureCache::of());
        const int left = kBarPoster + kTextGap;
        const int column = width() - left;
        const QFont hoursFont = TarvolinTheme::font(kHours);
        const QFont extraFont = TarvolinTheme::font(tokens::bodySmall);
        const QString hours = hoursText(l10n, m_minutes);
        const QString extra = m_showsTotal ? QStringLiteral(" · ") + l10n.hoursTotal(hoursText(l10n, *m_total)) : QString();
        const int hoursWidth = QFontMetrics(hoursFont).horizontalAdvance(hours);
        const int extraWidth = QFontMetrics(extraFont).horizontalAdvance(extra);
        // The title line gets what the bar and a 4 px gap leave: 32 - 4 - 6 = 22 px.
        const int lineHeight = kBarPoster - 4 - kBarHeight;
        const int room = std::max(0, column - hoursWidth - extraWidth - kTextGap);
        p.setFont(TarvolinTheme::font(kTitle));
        p.setPen(palette.text);
        p.drawText(QRect(left, 0, room, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(title(), Qt::ElideRight, room));
        // Hours and total form one group at the right edge, so the hours move left and the title
        // loses room while the total is shown.
        const int hoursLeft = width() - hoursWidth - extraWidth;
        p.setFont(hoursFont);
        p.drawText(QRect(hoursLeft, 0, hoursWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, hours);
        if (!extra.isEmpty()) {
            p.setFont(extraFont);
            p.setPen(palette.textMuted);
            p.drawText(QRect(hoursLeft + hoursWidth, 0, extraWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, extra);
        }
        // A bar narrower than its height could not hold its round ends. In a 200 px column the
        // smallest fraction, 0.02, gives 4 px, which is raised to 6.
        const qreal barWidth = std::max<qreal>(kBarHeight, column * m_fraction);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left, kBarPoster - kBarHeight, barWidth, kBarHeight), kBarHeight / 2.0,
                           kBarHeight / 2.0);
        p.fillPath(bar, palette.accent);
        paintFocus(p, palette);
    }

private:
    qint64 m_minutes;
    std::optional<qint64> m_total;
    qreal m_fraction;
    std::function<void(bool)> m_hovered;
    bool m_showsTotal = false;
};

ActivityTab::ActivityTab(Workspace &workspace, BrowserOpener browser, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_browser(std::move(browser)), m_column(new QVBoxLayout(this))
{
    // This has to come before the Steam controller is made, which receives the opener too. The
    // base address is copied into the closure, so the opener does not depend on the tab.
    if (!m_browser)
        m_browser = [base = m_ws.api().base()](const QUrl &address) { openExternal(address, base); };
    m_column->setContentsMargins(0, 0, 0, 0);
    m_steam = std::make_unique<SteamLinking>(m_ws.api(), m_browser);
    // A new link status can move an empty library between SteamHint and NoRecent; once a library
    // with games is loaded, the choice no longer depends on it.
    connect(m_steam.get(), &AccountLinking::changed, this, &ActivityTab::refresh);
    m_tasks.start([&] { return m_steam->load(); }, QStringLiteral("games: activity steam"));
    reload();
    // m_body is still null here, so the first body is built even though m_shown already reads
    // Loading.
    refresh();
}

ActivityTab::~ActivityTab()
{
    // Abandons an open link attempt of the tab's own controller.
    m_steam->dispose();
}

// Serves the first load and the retry button. m_error is kept until load() succeeds, so the failed
// body stays up while a retry runs.
void ActivityTab::reload()
{
    m_load.start([&] { return load(); }, QStringLiteral("games: activity"));
}

// The tab can be destroyed during either co_await, so the guarded pointer is tested after each one
// before a member is touched.
QCoro::Task<> ActivityTab::load()
{
    QPointer self(this);
    GameData &catalog = m_ws.catalog();
    try {
        const GameLibrary library = co_await catalog.myGames();
        if (!self)
            co_return;
        QStringList ids;
        for (const OwnedGame &game : library.games)
            ids.append(game.gameId);
        activity::Data loaded;
        loaded.cards = co_await catalog.cards(ids);
        if (!self)
            co_return;
        // The cards come as a map, so walking the library again keeps its order. Games without a
        // card are dropped for the figures too: 10 games with 8 cards count as 8.
        for (const OwnedGame &game : library.games) {
            if (loaded.cards.contains(game.gameId))
                loaded.games.append(game);
        }
        // Stored only after both requests succeeded, so a failure of the second leaves no
        // half-filled data.
        m_data = std::move(loaded);
        m_error = nullptr;
    } catch (const Cancelled &) {
        // A cancelled load is not a failure to show, so it passes on without setting m_error or
        // reaching refresh().
        throw;
    } catch (...) {
        if (!self)
            co_return;
        // Kept as an exception because makeBody() turns it into words only when it builds the
        // failed body.
        m_error = std::current_exception();
    }
    refresh();
}

void ActivityTab::refresh()
{
    const std::optional<SteamLink> &link = m_steam->link();
    // Failed is built again even when it is already shown, since a retry can fail with a different
    // error whose text must replace the old one.
    const activity::Body body = activity::bodyOf(m_error != nullptr, m_data,
                                                 link ? std::optional(link->status) : std::nullopt);
    // The Steam status only matters while no game has a total: the same body is not made anew.
    if (m_body && body == m_shown && body != activity::Body::Failed)
        return;
    m_shown = body;
    // The bars and the block layout belong to the old body. Were these pointers kept, hover() and
    // arrangeBlocks() would reach into deleted objects once the event loop has removed it.
    m_bars.clear();
    m_blocks = nullptr;
    if (m_body)
        m_body->deleteLater();
    m_body = makeBody(body);
    m_column->addWidget(m_body);
    // New blocks start side by side whatever the width, and a resize need not follow, so the
    // direction is set here as well.
    arrangeBlocks();
}

// Returns a new widget for refresh() to place. Failed needs m_error, and Activity needs m_data
// with at least one recent game; bodyOf() picks them only when that holds.
QWidget *ActivityTab::makeBody(activity::Body body)
{
    const L10n &l10n = L10n::of();
    switch (body) {
    case activity::Body::Failed: {
        auto *retry = new QPushButton(l10n.tryLoadingAgain());
        retry->setObjectName(QStringLiteral("activity-retry"));
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, this, &ActivityTab::reload);
        return new EmptyState(QStringLiteral("warning"), explain(l10n, m_error), {}, retry, this);
    }
    case activity::Body::Loading:
        return bones(this);
    case activity::Body::SteamHint: {
        auto *open = new QPushButton(l10n.openSteamSettings());
        open->setObjectName(QStringLiteral("activity-steam-settings"));
        setLook(open, looks::outlined);
        // The reversed direction puts the leading icon after the text.
        open->setLayoutDirection(Qt::RightToLeft);
        TarvolinIcon::setLeadingIcon(open, TarvolinIcon::icon(QStringLiteral("external")));
        connect(open, &QPushButton::clicked, this, [this] { m_browser(steamPrivacySettings()); });
        return new EmptyState(QStringLiteral("brand-steam"), l10n.steamKeepsDetailsClosed(),
                              l10n.openGameDetailsInSteam(), open, this);
    }
    case activity::Body::NoRecent:
        return new EmptyState(QStringLiteral("clock"), l10n.noGamesInTwoWeeks(), l10n.playAndHoursShowHere(), nullptr,
                              this);
    case activity::Body::Activity:
        return makeActivity();
    }
    return nullptr;
}

QWidget *ActivityTab::makeActivity()
{
    const L10n &l10n = L10n::of();
    const activity::Data &held = *m_data;
    auto *view = new QWidget(this);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    const activity::Figures figures = activity::figuresOf(held.games);
    auto *figureRow = new QWidget(view);
    auto *wrap = new WrapLayout(kFigureGap, figureRow, WrapLayout::Rows::Start);
    wrap->addWidget(figure(hoursText(l10n, figures.recentMinutes), l10n.hoursInTwoWeeks(), figureRow));
    wrap->addWidget(figure(QString::number(figures.recentGames), l10n.gamesInTwoWeeks(), figureRow));
    wrap->addWidget(figure(hoursText(l10n, figures.totalMinutes), l10n.hoursInTotal(), figureRow));
    column->addWidget(figureRow);

    auto *recentBlock = new Block(l10n.lastTwoWeeks(), {}, 4, view);
    const QList<OwnedGame> recent = activity::recent(held.games);
    // recent() sorts the longest first, so its first entry measures all bars: next to 600 minutes,
    // a game of 150 fills a quarter. The list cannot be empty here, as bodyOf() would have chosen
    // NoRecent.
    const qint64 longest = *recent.first().minutes14d;
    for (const OwnedGame &game : recent) {
        // The closures keep their own copy of the id, because game refers to a list that is gone
        // when this function returns.
        const QString id = game.gameId;
        auto *bar = new ActivityBar(
            held.cards.value(id), *game.minutes14d, game.minutesTotal, activity::barFraction(*game.minutes14d, longest),
            [this, id] { open(id); }, [this, id](bool entered) { hover(id, entered); }, recentBlock);
        bar->setObjectName(QStringLiteral("activity-bar"));
        m_bars.append(bar);
        recentBlock->add(bar);
    }
    m_blocks = new QBoxLayout(QBoxLayout::LeftToRight);
    m_blocks->setSpacing(kBlockGap);
    m_blocks->addWidget(recentBlock, 1);
    m_blocks->addWidget(makeMostPlayed(view), 1);
    column->addLayout(m_blocks);
    column->addStretch();
    return view;
}

// minutesTotal is dereferenced without a test because mostPlayed() returns only games with a total
// above 0. When known totals are all 0, the block has a title and no rows.
QWidget *ActivityTab::makeMostPlayed(QWidget *parent)
{
    const L10n &l10n = L10n::of();
    auto *block = new Block(l10n.mostPlayed(), l10n.allTime(), 8, parent);
    for (const OwnedGame &game : activity::mostPlayed(m_data->games)) {
        const QString id = game.gameId;
        auto *row = new PlayedRow(m_data->cards.value(id), *game.minutesTotal, [this, id] { open(id); }, block);
        row->setObjectName(QStringLiteral("activity-most-played"));
        block->add(row);
    }
    return block;
}

// A leave clears the mark only if it still belongs to that game. Should the enter of one bar
// arrive before the leave of another, the late leave does not switch the new total off.
void ActivityTab::hover(const QString &gameId, bool entered)
{
    if (entered)
        m_hovered = gameId;
    else if (m_hovered == gameId)
        m_hovered.reset();
    for (ActivityBar *bar : std::as_const(m_bars))
        bar->setShowsTotal(bar->gameId() == m_hovered);
}

// Asks the bars and not m_hovered, because a hovered game without a known total shows none.
std::optional<QString> ActivityTab::totalShownOn() const
{
    for (const ActivityBar *bar : m_bars) {
        if (bar->showsTotal())
            return bar->gameId();
    }
    return std::nullopt;
}

void ActivityTab::open(const QString &gameId)
{
    m_tasks.start([&] { return openGame(this, m_ws, gameId); }, QStringLiteral("games: activity game"));
}

// A contents width of 560 puts the blocks side by side, 559 one above the other. Bodies other than
// Activity have no blocks, so m_blocks is null for them.
void ActivityTab::arrangeBlocks()
{
    if (m_blocks)
        m_blocks->setDirection(contentsRect().width() >= activity::kSideBySide ? QBoxLayout::LeftToRight
                                                                               : QBoxLayout::TopToBottom);
}

void ActivityTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeBlocks();
}

} // namespace tarvolin
