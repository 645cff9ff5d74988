/*
 * Shows a GIF feed as one of three stacked pages: the scrolling grid, an error with a retry
 * button, or a line saying that nothing was found. Each change in the feed, and each resize, leads
 * to refresh(), which picks the page and has the grid lay itself out from the feed's current list.
 * Scrolling near the end asks the feed for more, which comes back as another change. The grid
 * holds no GIF data: it matches tiles to the feed's GIFs by index.
 */
#include "ui/expressions/gif_tab.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "ui/chat/gif_image.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/expressions/expressions_metrics.h"
#include "ui/expressions/gif_feed.h"
#include "ui/expressions/gif_masonry.h"
#include "ui/expressions/group_head.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tarvolin {

using namespace expressions_metrics;

namespace {

// The "Trending" header above the grid.
class TrendingHead : public QWidget
{
public:
    // The height is fixed to the band that paintGroupHead fills, so the title is neither cut nor
    // followed by an empty strip.
    explicit TrendingHead(QWidget *parent) : QWidget(parent) { setFixedHeight(groupHead); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintGroupHead(painter, 0, width(), L10n::of().trending(), this);
    }
};

// One muted line in the middle of the tab, with what goes under it.
QWidget *middle(const QString &text, QWidget *below, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(new ElidedLabel(text, tokens::labelLarge, &TarvolinPalette::textMuted, page), 0,
                      Qt::AlignHCenter);
    // `below` may be null; otherwise the page becomes its parent, whatever parent it was made
    // with. The stretches above and below keep the pair in the middle.
    if (below) {
        below->setParent(page);
        column->addWidget(below, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return page;
}

} // namespace

// The tiles and placeholders, placed by the masonry; a click on a tile picks its GIF.
class GifTab::Grid : public QWidget
{
public:
    explicit Grid(GifTab &tab) : QWidget(&tab), m_tab(tab) {}

    // Brings the tiles in line with the feed: adds the missing ones, drops the surplus, then moves
    // them all, since a new width changes every rectangle. The placeholders are made anew each
    // time.
    void lay(int width)
    {
        const GifFeed &feed = m_tab.feed();
        QList<QSizeF> sizes;
        for (const Gif &gif : feed.gifs())
            sizes.append({gif.width, gif.height});
        // The second half covers a feed that is still empty but not finished, so the grid shows
        // placeholders there too and not a blank area.
        const bool bones = feed.isLoading() || (feed.more() && feed.gifs().isEmpty());
        // The trending header already separates the grid from what is above; a search hides that
        // header, so the grid starts 8 pixels down instead.
        const GifMasonry masonry = layOutGifs(width, sizes, bones, feed.query().isEmpty() ? 0 : gifGap);
        const int column = int(std::floor(masonry.column));
        // Tiles already made keep their pictures; only the new ones are made.
        for (qsizetype i = m_tiles.size(); i < feed.gifs().size(); ++i) {
            const Gif &gif = feed.gifs()[i];
            auto *tile = new GifImage(gif.preview, GifImage::Look{.width = column, .radius = gifRadius},
                                      m_tab.m_preferences, this);
            tile->setAccessibleName(gif.title.isEmpty() ? L10n::of().sendGif() : L10n::of().sendGifTitled(gif.title));
            tile->setCursor(Qt::PointingHandCursor);
            tile->show();
            m_tiles.append(tile);
        }
        // A restart empties the feed and signals before the new page arrives, so all the old tiles
        // go here. That is what lets the loop above keep tiles by index without showing a picture
        // from the previous query.
        while (m_tiles.size() > feed.gifs().size())
            delete m_tiles.takeLast();
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            const QRect box = masonry.tiles[i].toRect();
            m_tiles[i]->setGeometry(box);
        }
        // Later: a resize may come from a theme change, which still has them in its list of widgets.
        for (Bone *bone : std::exchange(m_bones, {})) {
            // Deletion waits for the event loop, so without hiding, the old placeholders would
            // still show among the new ones.
            bone->hide();
            bone->deleteLater();
        }
        for (const QRectF &box : masonry.bones) {
            auto *bone = new Bone(int(box.width()), int(box.height()), gifRadius, false, this);
            bone->setGeometry(box.toRect());
            bone->show();
            m_bones.append(bone);
        }
        // Rounded up so that a fraction of a pixel is not cut from the end of the grid.
        setFixedHeight(int(std::ceil(masonry.height)));
    }

    const QList<GifImage *> &tiles() const { return m_tiles; }

protected:
    // Releases over a tile come here: the picture takes no clicks itself.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            if (m_tiles[i]->geometry().contains(event->position().toPoint())) {
                const GifFeed &feed = m_tab.feed();
                // Tile i stands for GIF i. The query passed is the one these GIFs were fetched
                // for, not newer text still waiting for the timer. The call may close the panel,
                // so the loop ends right after it.
                m_tab.m_pick(feed.gifs()[i], feed.query(), event->modifiers() & Qt::ShiftModifier);
                return;
            }
        }
    }

private:
    GifTab &m_tab;
    QList<GifImage *> m_tiles;
    QList<Bone *> m_bones;
};

GifTab::GifTab(Klipy &client, QString query, Preferences *preferences, Pick pick, QWidget *parent)
    : QWidget(parent)
    , m_feed(new GifFeed(client, std::move(query), std::chrono::milliseconds(gifDebounceMs), this))
    , m_preferences(preferences)
    , m_pick(std::move(pick))
{
    setObjectName(QStringLiteral("gifTab"));
    const L10n &l10n = L10n::of();
    // The order of the pages matters: the grid page is added first because refresh() selects it as
    // index 0.
    m_pages = new QStackedLayout(this);

    auto *shown = new QWidget(this);
    auto *column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new TrendingHead(shown);
    column->addWidget(m_header);
    m_scroll = new QScrollArea(shown);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid sets its own height from the masonry and refresh() sets its width, so the scroll
    // area must not resize it.
    m_scroll->setWidgetResizable(false);
    m_grid = new Grid(*this);
    m_scroll->setWidget(m_grid);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns background filling on for the widget it is given.
    m_grid->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_pages->addWidget(shown);

    auto *retry = new QPushButton(l10n.retry(), this);
    retry->setObjectName(QStringLiteral("retryGifs"));
    setLook(retry, looks::outlined);
    // Restarting clears the failure and signals a change, which brings the grid page back with
    // placeholders.
    connect(retry, &QPushButton::clicked, m_feed, &GifFeed::restart);
    m_error = middle(l10n.gifsArentLoading(), retry, this);
    m_pages->addWidget(m_error);
    m_nothing = middle(l10n.nothingFound(), nullptr, this);
    m_pages->addWidget(m_nothing);

    connect(m_feed, &GifFeed::changed, this, &GifTab::refresh);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &GifTab::scrolled);
    // Starting signals a change at once, and refresh() then uses the pages, the header and the
    // grid, so all of them must exist before this call.
    m_feed->start();
    refresh();
}

QWidget *GifTab::grid() const
{
    return m_grid;
}

void GifTab::setQuery(const QString &query)
{
    m_feed->setQuery(query);
}

void GifTab::refresh()
{
    const GifFeed &feed = *m_feed;
    // A failure after some GIFs have loaded keeps them on screen; the error page is only for a
    // feed with nothing to show.
    if (feed.hasFailed() && feed.gifs().isEmpty()) {
        m_pages->setCurrentWidget(m_error);
        return;
    }
    if (!feed.isLoading() && !feed.more() && feed.gifs().isEmpty()) {
        m_pages->setCurrentWidget(m_nothing);
        return;
    }
    m_pages->setCurrentIndex(0);
    m_header->setVisible(feed.query().isEmpty());
    m_grid->lay(m_scroll->viewport()->width());
    m_grid->setFixedWidth(m_scroll->viewport()->width());
}

void GifTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void GifTab::scrolled()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // With a maximum of 1000, a value of 750 leaves 250 pixels, below 300, so the next page is
    // asked for. This runs on every scroll step; next() ignores calls while a page is loading or
    // after the last one.
    if (std::max(0, bar->maximum() - bar->value()) < gifLoadAhead)
        m_feed->next();
}

} // namespace tarvolin
