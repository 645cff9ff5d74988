/*
 * Builds the picker panel: a head with the tab selector and search field, a body for the shown
 * tab, and a foot. The constructor, each change of the search text and each tab choice end in
 * rebuild(), which refreshes the selector, replaces or updates the body, and then remakes the
 * foot. Which tabs exist depends on the handlers given and on the place open in the store. Emoji
 * hovered or lit in the grid become m_peeked, which the foot shows, and picks go out through the
 * handlers.
 */
#include "ui/expressions/expression_picker.h"

#include "design_system/fonts.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/expressions/emoji_grid.h"
#include "ui/common/emoji_picture.h"
#include "ui/expressions/expressions_metrics.h"
#include "ui/expressions/gif_tab.h"
#include "ui/expressions/picker_layer.h"
#include "ui/expressions/sticker_grid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarvolin {

using namespace expressions_metrics;

namespace {

// The peeked emoji's face in the foot row.
class PeekFace : public QWidget
{
public:
    PeekFace(PickedEmoji emoji, QWidget *parent) : QWidget(parent), m_emoji(std::move(emoji))
    {
        setFixedSize(peekBox, peekBox);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_emoji.server) {
            paintEmojiPicture(&painter, QRectF(rect()), m_emoji.server->url, m_emoji.server->name, this);
            return;
        }
        QFont font = emojiFirst(painter.font());
        font.setPixelSize(peekChar);
        painter.setFont(font);
        painter.setPen(TarvolinTheme::paletteOf(this).text);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_emoji.character);
    }

private:
    PickedEmoji m_emoji;
};

} // namespace

ExpressionPicker::ExpressionPicker(Workspace &store, Handlers handlers, QWidget *parent)
    : QFrame(parent), m_store(&store), m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("expressionPicker"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_head = new QVBoxLayout;
    m_head->setContentsMargins(headPadding, headPadding, headPadding, headPadding);
    m_head->setSpacing(headPadding);
    m_column->addLayout(m_head);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("pickerSearch"));
    m_search->setFixedHeight(searchHeight);
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search"), TarvolinTheme::paletteOf(this).textMuted),
                        QLineEdit::LeadingPosition);
    m_head->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &ExpressionPicker::rebuild);
    m_search->installEventFilter(this);
    // Must come last, because rebuild() uses the layouts and the search field made above.
    rebuild();
}

bool ExpressionPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Down in the search field moves the focus into the emoji grid, whose own keys take over from
    // there. The event is consumed so the field does not handle it too. m_grid has to read null
    // once its grid is deleted, since the other bodies do not reset it.
    if (watched == m_search && event->type() == QEvent::KeyPress && m_grid
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        m_grid->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

const GuildView *ExpressionPicker::server() const
{
    // A conversation has no server, so it gets no server emoji and no sticker tab.
    if (!m_store || m_store->place().conversation())
        return nullptr;
    return m_store->place().guild();
}

QList<ExpressionPicker::Tab> ExpressionPicker::tabs() const
{
    QList<Tab> tabs{Tab::Emoji};
    if (m_handlers.onGif && m_store && m_store->gifs())
        tabs.append(Tab::Gif);
    // A server without stickers still gets the tab for members who can manage expressions;
    // stickerBody() then shows its empty state.
    if (const GuildView *guild = server(); guild && m_handlers.onSticker
        && (!m_store->servers().expressionsOf(guild->guild.id).stickers.isEmpty()
            || guild->can(Permission::ManageExpressions)))
        tabs.append(Tab::Sticker);
    return tabs;
}

ExpressionPicker::Tab ExpressionPicker::shownTab() const
{
    // m_tab keeps the user's choice even while that tab is unavailable, so it shows again once the
    // tab returns.
    return tabs().contains(m_tab) ? m_tab : Tab::Emoji;
}

void ExpressionPicker::chooseTab(Tab tab)
{
    m_tab = tab;
    // m_body must read null after this, because rebuild() tests and deletes it again. Deleting
    // first also keeps rebuild() from reusing an existing GIF tab.
    delete m_body;   // the tab's own state goes with it
    // Clearing an empty field emits no textChanged, so that case has to call rebuild() itself.
    if (m_search->text().isEmpty())
        rebuild();
    else
        m_search->clear();   // rebuilds
}

void ExpressionPicker::refreshTabs()
{
    const QList<Tab> available = tabs();
    const Tab shown = shownTab();
    // With the same tabs as before, the selector stays and only its selection moves. Otherwise it
    // is made anew, or left out when Emoji is the only tab.
    if (available == m_tabsShown && m_tabs) {
        static_cast<Segments<Tab> *>(m_tabs)->setSelected({shown});
        return;
    }
    m_tabsShown = available;
    delete m_tabs;
    m_tabs = nullptr;
    if (available.size() < 2)
        return;
    const L10n &l10n = L10n::of();
    QList<SegmentItem<Tab>> items;
    for (const Tab tab : available)
        items.append({tab, tab == Tab::Emoji ? l10n.emoji() : tab == Tab::Gif ? l10n.gifTab() : l10n.stickers()});
    m_tabs = new Segments<Tab>(items, {shown}, [this](const QSet<Tab> &picked) {
        // Needs at least one tab in the set. The call queued below has the picker as its context,
        // so it is dropped if the picker is destroyed first.
        const Tab tab = *picked.cbegin();
        // The selector may not be deleted inside its own handler.
        QMetaObject::invokeMethod(this, [this, tab] { chooseTab(tab); }, Qt::QueuedConnection);
    }, true, this);
    m_tabs->setObjectName(QStringLiteral("pickerTabs"));
    m_head->insertWidget(0, m_tabs);
}

void ExpressionPicker::rebuild()
{
    if (!m_store)
        return;
    const L10n &l10n = L10n::of();
    refreshTabs();
    const Tab shown = shownTab();
    m_search->setPlaceholderText(shown == Tab::Emoji ? l10n.findEmoji()
                                 : shown == Tab::Gif ? l10n.searchKlipy()
                                                     : l10n.findByTitleOrEmoji());
    m_search->setAccessibleName(m_search->placeholderText());
    // A GIF tab already on show only receives the new query and keeps its state. The emoji and
    // sticker bodies are rebuilt on each change of the text.
    if (auto *gifs = qobject_cast<GifTab *>(m_body.data()); gifs && shown == Tab::Gif) {
        gifs->setQuery(m_search->text().trimmed());
    } else {
        delete m_body;
        m_body = shown == Tab::Emoji ? emojiBody() : shown == Tab::Gif ? gifBody() : stickerBody();
        // Index 1 is just after the head and before the old foot, which is still in the layout
        // here. The stretch of 1 gives the body the spare height.
        m_column->insertWidget(1, m_body, 1);
    }
    // Made after the body because emojiBody() may set the first m_peeked, which the foot shows.
    delete m_foot;
    m_foot = foot();
    m_column->addWidget(m_foot);
}

QScrollArea *ExpressionPicker::scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the view's width, so the grid's height can be worked out from it.
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership, which is why the grids are created without a parent.
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the fill on. With it on, the content would cover the
    // panel's surface.
    content->setAutoFillBackground(false);
    // The pinned headers are painted where the view's top is: a scroll repaints all of it.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, content, qOverload<>(&QWidget::update));
    return scroll;
}

QWidget *ExpressionPicker::nothingFound()
{
    auto *nothing = new QWidget(this);
    auto *column = new QVBoxLayout(nothing);
    column->addWidget(new ElidedLabel(L10n::of().nothingFound(), tokens::labelLarge, &TarvolinPalette::textMuted, nothing),
                      0, Qt::AlignCenter);
    return nothing;
}

QWidget *ExpressionPicker::emojiBody()
{
    const L10n &l10n = L10n::of();
    EmojiServer own;
    if (const GuildView *guild = server()) {
        own.emojis = m_store->servers().expressionsOf(guild->guild.id).emojis;
        own.name = guild->guild.name;
    }
    const QList<EmojiSection> sections = emojiSections(
        l10n, m_search->text(), m_store->preferences().recentEmoji(m_store->account().me().id), own);
    if (sections.isEmpty()) {
        return nothingFound();
    }
    // Set only when nothing has been peeked yet, so the peeked emoji survives a new search. Both
    // first() calls rely on emojiSections() leaving out empty sections.
    if (!m_peeked)
        m_peeked = sections.first().emoji.first();
    auto *grid = new EmojiGrid(sections);
    connect(grid, &EmojiGrid::hovered, this, [this](const PickedEmoji &emoji) {
        m_peeked = emoji;
        // Only the foot is replaced; the grid sending this signal stays untouched.
        delete m_foot;
        m_foot = foot();
        m_column->addWidget(m_foot);
    });
    connect(grid, &EmojiGrid::picked, this, [this](const PickedEmoji &emoji, bool keepOpen) {
        pickEmoji(emoji, keepOpen);
    });
    m_grid = grid;
    QScrollArea *scroll = scrolling(grid);
    // Clear of the header pinned over the top of the view.
    connect(grid, &EmojiGrid::cellLit, scroll, [scroll](const QRect &cell) {
        // The margin is measured from the cell's centre. With a 40 pixel cell and a 28 pixel
        // header it is 48, so the cell's top ends up at least 28 below the view's top, just clear
        // of the header.
        scroll->ensureVisible(cell.center().x(), cell.center().y(), 0, cell.height() / 2 + groupHead);
    });
    return scroll;
}

void ExpressionPicker::pickEmoji(const PickedEmoji &emoji, bool keepOpen)
{
    if (!m_store)
        return;
    // The use is recorded before the handler runs, and nothing here is touched after it. The grid
    // is not rebuilt, so its recent section keeps its order for now. onEmoji must be set, as it is
    // not tested first.
    m_store->preferences().usedEmoji(m_store->account().me().id, emoji.reaction());
    m_handlers.onEmoji(emoji, keepOpen);
}

QWidget *ExpressionPicker::stickerBody()
{
    const L10n &l10n = L10n::of();
    const GuildView *guild = server();
    const QList<ServerSticker> all = guild ? m_store->servers().expressionsOf(guild->guild.id).stickers
                                           : QList<ServerSticker>();
    // This tests the unfiltered list: a server without stickers gets the empty state, with an add
    // button only if a handler exists, while a search without matches gets nothingFound().
    if (all.isEmpty()) {
        QPushButton *add = nullptr;
        if (m_handlers.onAddSticker) {
            add = new QPushButton(l10n.addSticker());
            TarvolinIcon::setLeadingIcon(add, TarvolinIcon::icon(QStringLiteral("plus")));
            setLook(add, looks::filled);
            connect(add, &QPushButton::clicked, this, [this] { m_handlers.onAddSticker(); });
        }
        return new EmptyState(QStringLiteral("sticker"), l10n.serverHasNoStickersYet(), l10n.stickerFormatsHint(),
                              add, this);
    }
    const QString q = m_search->text().trimmed().toLower();
    QList<ServerSticker> matching;
    // Names match on a part in either case, but the sticker's emoji must equal the whole search.
    for (const ServerSticker &sticker : all)
        if (q.isEmpty() || sticker.name.toLower().contains(q) || sticker.emoji == q)
            matching.append(sticker);
    if (matching.isEmpty()) {
        return nothingFound();
    }
    // The guild cannot be null here, since without one the list is empty and the method has
    // already returned.
    auto *grid = new StickerGrid(guild->guild.name, matching);
    connect(grid, &StickerGrid::picked, this, [this](const ServerSticker &sticker, bool keepOpen) {
        m_handlers.onSticker(sticker, keepOpen);
    });
    return scrolling(grid);
}

QWidget *ExpressionPicker::gifBody()
{
    // Relies on tabs() offering the GIF tab only when the store has gifs() and onGif is set. The
    // query is trimmed but keeps its case.
    return new GifTab(*m_store->gifs(), m_search->text().trimmed(), &m_store->preferences(),
                      [this](const Gif &gif, const QString &query, bool keepOpen) { m_handlers.onGif(gif, query, keepOpen); },
                      this);
}

QWidget *ExpressionPicker::foot()
{
    const L10n &l10n = L10n::of();
    const Tab shown = shownTab();
    if (shown == Tab::Emoji)
        return peekRow();
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("pickerFoot"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(footPaddingX, 0, footPaddingX, 0);
    line->addWidget(new ElidedLabel(shown == Tab::Gif ? l10n.clickToSendShiftToKeep() : l10n.clickToSendShiftToSendAndKeep(),
                                    footText, &TarvolinPalette::textMuted, row),
                    1);
    if (shown == Tab::Gif)
        line->addWidget(new ElidedLabel(l10n.klipy(), footText.withWeight(tokens::semiBold), &TarvolinPalette::textSecondary, row));
    row->setFixedHeight(footMinHeight);
    return row;
}

QWidget *ExpressionPicker::peekRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("pickerPeek"));
    row->setMinimumHeight(footMinHeight);
    // With nothing peeked the row is blank but keeps its minimum height, so the foot does not
    // collapse.
    if (!m_peeked)
        return row;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(footPaddingX, 0, footPaddingX, 0);
    line->setSpacing(peekGap);
    line->addWidget(new PeekFace(*m_peeked, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    // This stretch and the one at the end centre the one or two lines of text vertically.
    texts->addStretch();
    texts->addWidget(new ElidedLabel(emojiLabel(*m_peeked), peekName, &TarvolinPalette::text, row));
    if (m_peeked->server) {
        const GuildView *guild = server();
        texts->addWidget(new ElidedLabel(guild ? guild->guild.name : QString(), peekServer, &TarvolinPalette::textMuted, row));
    }
    texts->addStretch();
    line->addLayout(texts, 1);
    return row;
}

void ExpressionPicker::paintEvent(QPaintEvent *)
{
    // This box also shows behind the scrolled bodies, because scrolling() turns off their
    // background fill.
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), panelRadius, QPen(palette.border, 1), palette.surfaceRaised);
}

QWidget *showExpressionPicker(QWidget *context, Workspace &store, PickerCalls calls)
{
    return PickerLayer::open(context, store, std::move(calls));
}

} // namespace tarvolin
