/*
 * Draws a clickable row and loads what it shows by itself. Construction and a changed import time
 * both run load(), which empties the count and covers, then fetches the games and the cards of the
 * longest played and fills both in one go. Painting reads these members and the shared picture
 * cache, whose signal asks for a repaint when a picture settles. A click runs open() in a task
 * scope separate from the load.
 */
#include "ui/games/library_entry.h"

#include "api/errors.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "ui/common/picture_cache.h"
#include "ui/games/game_poster.h"
#include "ui/games/library_window.h"
#include "ui/text/time_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace tarvolin {

namespace {

constexpr int kPad = 12;
// Room for four covers: three steps of 16 and the full width of the last, 24, make 72. It has to
// follow kCovers, kCoverStep and kCoverWidth.
constexpr int kFan = 72;
constexpr int kCoverWidth = 24;
constexpr int kCoverHeight = 36;
constexpr int kCoverStep = 16;
constexpr int kCoverFrame = 2;
constexpr int kChevron = 16;
constexpr qreal kRadius = 7;
constexpr tokens::TextStyle kTitle{14, 1.4, tokens::semiBold};
constexpr tokens::TextStyle kLine{12, 1.35, tokens::regular};

} // namespace

// The workspace is held by reference and must outlive the row.
LibraryEntry::LibraryEntry(Workspace &workspace, std::optional<QDateTime> syncedAt, QWidget *parent)
    : QAbstractButton(parent), m_ws(workspace), m_syncedAt(std::move(syncedAt))
{
    setObjectName(QStringLiteral("libraryEntry"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the hover colour in paintEvent()
    // relies on.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(L10n::of().gameLibrary());
    connect(this, &QAbstractButton::clicked, this, &LibraryEntry::open);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &) { update(); });
    load();
}

void LibraryEntry::setSyncedAt(std::optional<QDateTime> syncedAt)
{
    // An equal time, or none both before and now, must not empty the row and fetch everything
    // again.
    if (syncedAt == m_syncedAt)
        return;
    m_syncedAt = std::move(syncedAt);
    load();
}

// Either part can be missing; with neither the result is empty and paintEvent() centres the title
// alone. A loaded count of 0 is still a count and is shown. The age is worked out anew at each
// call.
QString LibraryEntry::line() const
{
    const L10n &l10n = L10n::of();
    QStringList parts;
    if (m_count)
        parts.append(l10n.libraryGames(*m_count));
    if (m_syncedAt)
        parts.append(l10n.updatedAgo(relative(l10n, *m_syncedAt, QDateTime::currentDateTimeUtc())));
    return parts.join(QStringLiteral(" · "));
}

void LibraryEntry::load()
{
    const int ticket = ++m_loads;
    // The old values go before the new ones arrive, so while loading and after a failure the row
    // has no count and no covers.
    m_count.reset();
    m_first.clear();
    update();
    auto run = [](QPointer<LibraryEntry> self, GameData &catalog, int load) -> QCoro::Task<> {
        QPointer<GameData> held(&catalog);
        try {
            GameLibrary library = co_await catalog.myGames();
            // An unknown play time counts as -1 and so comes after a known 0: 300, 0, unknown.
            // Games with equal times keep the order they came in.
            std::stable_sort(library.games.begin(), library.games.end(), [](const OwnedGame &a, const OwnedGame &b) {
                return a.minutesTotal.value_or(-1) > b.minutesTotal.value_or(-1);
            });
            QStringList ids;
            for (qsizetype i = 0; i < std::min<qsizetype>(kCovers, library.games.size()); ++i)
                ids.append(library.games[i].gameId);
            if (!held)
                co_return;
            const QHash<QString, GameCard> cards = co_await held->cards(ids);
            // Checked after the last wait and before the first write: the row may be gone, or a
            // later load() may have taken over.
            if (!self || load != self->m_loads)
                co_return;
            // The ids give the order, most played first. A game without a card leaves its cover
            // out and no fifth game moves up, while the count below still covers the whole
            // library.
            for (const QString &id : std::as_const(ids)) {
                if (const auto card = cards.constFind(id); card != cards.cend())
                    self->m_first.append(*card);
            }
            self->m_count = library.games.size();
            self->setAccessibleDescription(self->line());
            self->update();
        } catch (const Cancelled &) {
        } catch (const std::exception &) {
            // No covers and no count: the row still leads into the library.
        }
    };
    m_loading.start([&] { return run(QPointer(this), m_ws.catalog(), ticket); }, QStringLiteral("library entry: the load"));
}

void LibraryEntry::open()
{
    m_tasks.start([&] { return openLibrary(this, m_ws); }, QStringLiteral("library entry: the library"));
}

QSize LibraryEntry::sizeHint() const
{
    return {360, kHeight};
}

QSize LibraryEntry::minimumSizeHint() const
{
    // Both paddings, the fan, 80 px for the text, the chevron and two gaps of 12: 216 px in all.
    return {kPad * 2 + kFan + 12 + 80 + 12 + kChevron, kHeight};
}

void LibraryEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through click(), so the keys take the same path to open() as the mouse. Other keys,
        // such as Space, are left to the base class.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LibraryEntry::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The accessible name is stored and must be set again; the painted texts are looked up at
        // each paint, so a repaint is enough for them.
        setAccessibleName(L10n::of().gameLibrary());
        update();
    }
    QAbstractButton::changeEvent(event);
}

void LibraryEntry::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, so that the 1 px outline falls on whole pixels and is not cut at
    // the edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? palette.focus : palette.border, 1));
    p.setBrush(underMouse() || isDown() ? palette.hover : palette.surface);
    p.drawRoundedRect(card, kRadius, kRadius);
    // The fan: the most played at the left, each later cover over the one before.
    const qreal top = (height() - kCoverHeight) / 2.0;
    for (int i = 0; i < m_first.size(); ++i) {
        // The covers start at 12, 28, 44 and 60 px; the fourth ends at 84, where the fan's room
        // ends.
        const QRectF frame(kPad + i * kCoverStep, top, kCoverWidth, kCoverHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(palette.surface);
        // A rim in the surface colour sets each cover off from the one it overlaps.
        p.drawRoundedRect(frame.adjusted(-kCoverFrame, -kCoverFrame, kCoverFrame, kCoverFrame), 5, 5);
        GamePoster::paint(&p, frame, m_first[i], 3, palette, PictureCache::of());
    }
    // The text starts at 96 px however many covers there are, so it does not jump when they
    // arrive. In a row 360 px wide it gets 224 px.
    const qreal textLeft = kPad + kFan + 12;
    const qreal textWidth = width() - textLeft - 12 - kChevron - kPad;
    const QString shown = line();
    const QFont titleFont = TarvolinTheme::font(kTitle);
    const QFont lineFont = TarvolinTheme::font(kLine);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal lineHeight = shown.isEmpty() ? 0 : QFontMetricsF(lineFont).height();
    qreal y = (height() - titleHeight - lineHeight) / 2.0;
    p.setFont(titleFont);
    p.setPen(palette.text);
    p.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(L10n::of().gameLibrary(), Qt::ElideRight, int(textWidth)));
    y += titleHeight;
    if (!shown.isEmpty()) {
        p.setFont(lineFont);
        p.setPen(palette.textMuted);
        p.drawText(QRectF(textLeft, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(lineFont).elidedText(shown, Qt::ElideRight, int(textWidth)));
    }
    const QRect chevron(width() - kPad - kChevron, (height() - kChevron) / 2, kChevron, kChevron);
    p.drawPixmap(chevron, TarvolinIcon::pixmap(QStringLiteral("chevron-right"), kChevron, palette.textMuted, devicePixelRatioF()));
}

} // namespace tarvolin
