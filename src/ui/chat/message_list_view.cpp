/*
 * Shows one channel's messages by keeping two structures in step: a layout that knows where items
 * stand and a cache of laid-out tiles. Item 0 is the block at the top, and item n is row n - 1 of
 * the store's list. Changes drop tiles or invalidate the layout; place() then has the rows it
 * needs measured, and missing tiles are built through measure(), tileOf() and factsOf(). Scrolling
 * and resizing end in settle(), which also trims the cache, syncs the scroll bar and looks for
 * older history, while painting only places and draws. The selection and pointer controllers reach
 * the rows through the privately inherited MessageRows.
 */
#include "ui/chat/message_list_view.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/games/game_data.h"
#include "state/store/people.h"
#include "state/store/messages.h"
#include "state/preferences/preferences.h"
#include "state/store/server_admin.h"
#include "state/store/voice_engine.h"
#include "state/store/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/list_rules.h"
#include "ui/chat/message_list_pointer.h"
#include "ui/chat/message_list_selection.h"
#include "ui/chat/mention_scope.h"
#include "ui/text/time_text.h"
#include "ui/common/formatters.h"
#include "ui/common/picture_cache.h"
#include "ui/common/theme_change.h"
#include "ui/common/width_bands.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimeZone>

#include <algorithm>

namespace tarvolin {

using namespace chat_metrics;

namespace {

// Rows kept laid out beyond those in view: a few screens' worth either way.
constexpr qsizetype kKeptTiles = 240;

}  // namespace

MessageListView::MessageListView(Workspace &store, QString channelId, QWidget *parent)
    : QAbstractScrollArea(parent), m_store(store), m_channelId(std::move(channelId)),
      m_layout([this](qsizetype item) { return measure(item); }, estimatedRow, newestGap),
      m_toolbar(new HoverToolbar(viewport())), m_selection(new MessageListSelection(*this, viewport())),
      m_pointer(new MessageListPointer(*this, store, *m_selection, m_toolbar, viewport())),
      m_gameCards(new GameCardLoads(store.catalog(), this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The backdrop or the base colour covers every pixel: nothing needs filling under them.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    connect(m_selection, &MessageListSelection::changed, this, &MessageListView::selectionChanged);
    connect(m_pointer, &MessageListPointer::activated, this, &MessageListView::activate);
    connect(m_pointer, &MessageListPointer::topActivated, this, &MessageListView::activateTop);
    connect(m_pointer, &MessageListPointer::menuAsked, this, &MessageListView::menuAsked);
    connect(m_pointer, &MessageListPointer::authorMenuAsked, this, &MessageListView::authorMenuAsked);
    connect(m_pointer, &MessageListPointer::reactionsAsked, this, &MessageListView::reactionsAsked);
    connect(m_pointer, &MessageListPointer::sheetAsked, this, &MessageListView::sheetAsked);
    m_toolbar->hide();
    // Both take the number of messages; the layout counts the top block besides, which is why
    // rowCount() is its count less one.
    m_layout.reset(messages().size());
    m_tiles.reset(messages().size());

    Messages &list = store.messages();
    connect(&list, &Messages::inserted, this, &MessageListView::onInserted);
    connect(&list, &Messages::changed, this, &MessageListView::onChanged);
    connect(&list, &Messages::removed, this, &MessageListView::onRemoved);
    connect(&list, &Messages::reset, this, &MessageListView::onReset);
    connect(&PictureCache::of(), &PictureCache::settled, this, [this](const QString &address) {
        // A link preview whose picture failed closes up.
        if (PictureCache::of().hasFailed(address))
            dropTiles();
        viewport()->update();
    });
    connect(m_gameCards, &GameCardLoads::changed, this, &MessageListView::onGameCardChanged);
    // The friends line names who plays the game now.
    connect(&store.people(), &People::presencesChanged, this, [this] { viewport()->update(); });
    connect(&GifStore::of(), &GifStore::settled, this, [this] {
        // A GIF seen for the first time now knows its height.
        dropTiles();
        viewport()->update();
    });

    // Wraps a signal about a message so that a toolbar button acts on the row active at the moment
    // of the press. The row is looked up by key then, because rows may have moved since; with no
    // active key, or no row holding it, nothing is emitted.
    auto withActive = [this](auto signal) {
        return [this, signal](auto &&...args) {
            const std::optional<QString> key = m_pointer->activeKey();
            for (qsizetype row = 0; key && row < rowCount(); ++row) {
                if (list_rules::messageKey(messages()[row]) == *key) {
                    Q_EMIT(this->*signal)(messages()[row], args...);
                    return;
                }
            }
        };
    };
    connect(m_toolbar, &HoverToolbar::reacted, this, withActive(&MessageListView::reactAsked));
    connect(m_toolbar, &HoverToolbar::replyAsked, this, withActive(&MessageListView::replyAsked));
    connect(m_toolbar, &HoverToolbar::editAsked, this, withActive(&MessageListView::editAsked));
    connect(m_toolbar, &HoverToolbar::forwardAsked, this, withActive(&MessageListView::forwardAsked));
    connect(m_toolbar, &HoverToolbar::pickAsked, this, withActive(&MessageListView::pickReactionAsked));
    connect(m_toolbar, &HoverToolbar::moreAsked, this, [this, more = withActive(&MessageListView::moreAsked)](QPoint at) {
        m_pointer->setMenuHeld(true);
        more(at);
    });
}

MessageListView::~MessageListView() = default;

const MessageList &MessageListView::messages() const
{
    return m_store.messages().messagesIn(m_channelId);
}

void MessageListView::setReadAtArrival(std::optional<QString> readAtArrival)
{
    m_readAtArrival = std::move(readAtArrival);
    m_markerSeen = false;
    dropTiles();
}

void MessageListView::setStartBlock(StartBlock block)
{
    // The pane passes it on every change of the store; most leave it as it was.
    if (!m_top.setBlock(std::move(block)))
        return;
    // No tile shows the block, so the tiles stay; place() takes the top's height anew whenever the
    // layout is not placed.
    m_layout.invalidate();
    viewport()->update();
}

void MessageListView::setScope(const MentionScope *scope)
{
    m_scope = scope;
    m_toolbar->setEmojiPictures(scope ? scope->emojiUrl : HoverToolbar::EmojiPictures());
    dropTiles();
}

void MessageListView::setDense(bool dense)
{
    if (dense == m_dense)
        return;
    m_dense = dense;
    dropTiles();
}

void MessageListView::setLook(bool dense)
{
    m_dense = dense;
    // The text scale may have changed as well.
    dropTiles();
    settle();
}

void MessageListView::setCanWrite(bool canWrite)
{
    m_pointer->setCanWrite(canWrite);
}

void MessageListView::setVoice(VoiceEngine *voice)
{
    if (m_voice)
        disconnect(m_voice, nullptr, this, nullptr);
    m_voice = voice;
    if (m_voice)
        connect(m_voice, &VoiceEngine::phaseChanged, this, &MessageListView::dropCallTiles);
    dropCallTiles();
}

void MessageListView::setInviteFaces(InviteFaces faces)
{
    m_inviteFaces = std::move(faces);
    inviteFacesChanged();
}

void MessageListView::inviteFacesChanged()
{
    for (qsizetype row = 0; row < rowCount(); ++row) {
        const MessageTile *tile = m_tiles.tile(row);
        if (tile && tile->facts().inviteLink)
            dropTile(row);
    }
    settle();
}

void MessageListView::dropCallTiles()
{
    // Whether a call offers its join follows the engine's room.
    for (qsizetype row = 0; row < rowCount(); ++row) {
        // This asks the messages and not the tiles, so the kept height of a call row without a
        // tile is forgotten as well.
        if (messages()[row].extras().call)
            dropTile(row);
    }
    viewport()->update();
}

void MessageListView::setBackdrop(std::function<void(QPainter &, const QRect &)> paint)
{
    m_backdrop = std::move(paint);
    viewport()->update();
}

void MessageListView::setMenuHeld(bool held)
{
    m_pointer->setMenuHeld(held);
}

TileLook MessageListView::look() const
{
    const QWidget *window = this->window();
    const Workspace &store = m_store;
    return TileLook{
        .palette = TarvolinTheme::paletteOf(this),
        .l10n = &L10n::of(),
        .scope = m_scope,
        .textScale = store.preferences().textScale(),
        .dense = m_dense,
        .narrowWindow = width_bands::isNarrow(window ? window->width() : width()),
        .windowHeight = window ? window->height() : height(),
        .channelNamed = [&store](const QString &id) -> std::optional<QString> {
            const std::optional<Channel> channel = store.channelById(id);
            return channel ? std::optional(channel->name) : std::nullopt;
        },
        .gameCards = m_gameCards,
        .people = &m_store.people(),
    };
}

TileFacts MessageListView::factsOf(qsizetype row, const Message &message) const
{
    const MessageList &list = messages();
    const HeldMessage held = list[row];
    // Row 0 has no message before it. That may be the start of the conversation or just the oldest
    // page loaded, and the rules are given moreHistory to tell the two apart.
    const std::optional<HeldMessage> before = row > 0 ? std::optional(list[row - 1]) : std::nullopt;
    const HeldMessage *previous = before ? &*before : nullptr;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    TileFacts facts;
    facts.grouped = list_rules::isGrouped(previous, held, zone);
    const bool moreHistory = m_store.messages().hasMore(m_channelId);
    if (list_rules::hasDayLine(previous, held, zone, moreHistory))
        facts.dayLine = timeBySkeleton(L10n::of(), message.createdAt, "yMMMMd");
    facts.newLine = list_rules::isNewLine(previous, held, m_readAtArrival, moreHistory);
    facts.highlighted = m_highlight == message.id;
    facts.mentionsMe = m_store.messages().callsMe(message);
    if (message.extras().replyTo) {
        const qsizetype replied = m_store.messages().rowOf(m_channelId, *message.extras().replyTo);
        if (replied >= 0)
            facts.replied = list[replied];
    }
    facts.authorColor = nameColor(m_store, TarvolinTheme::paletteOf(this), message.authorId.optionalText());
    facts.mine = message.authorId == m_store.account().me().id;
    if (m_invite && m_invite->invite.afterId == message.id)
        facts.invite = m_invite;
    if (m_inviteFaces) {
        if (const std::optional<QString> code = m_store.admin().inviteIn(message.content))
            facts.inviteLink = m_inviteFaces(*code);
    }
    // Joining is offered for a call that has not ended, and only with an engine that is not
    // already in this channel. An engine in another channel still leaves the call joinable.
    facts.joinable = message.extras().call && !message.extras().callEndedAt && m_voice
                     && m_voice->channelId() != message.channelId;
    // A tile being built takes the spoilers already uncovered from the cache, by row, and matches
    // them against the text, separately for the message's own text and a forwarded one.
    const MessageTileCache::Revealed &revealed = m_tiles.revealed(row);
    facts.revealed = revealed[int(TextPart::Own)].in(message.content);
    if (message.extras().forward)
        facts.forwardRevealed = revealed[int(TextPart::Forwarded)].in(message.extras().forward->content);
    return facts;
}

int MessageListView::topHeight() const
{
    return m_top.height(viewport()->width(), m_store.messages().hasMore(m_channelId));
}

// The layout's callback for an item's height. A kept tile is only laid out at the present width; a
// missing one is first built from a copy of the message and put in the cache, so measuring item 5
// leaves a tile for row 4.
int MessageListView::measure(qsizetype item)
{
    if (item == 0)
        return topHeight();
    const qsizetype row = item - 1;
    MessageTile *tile = m_tiles.tile(row);
    if (!tile) {
        Message message = messages()[row];
        askGames(message);
        tile = &m_tiles.hold(row, tileOf(row, std::move(message)));
    }
    const int height = tile->layOut(viewport()->width());
    if (tile->facts().newLine && !m_markerSeen) {
        // The line is laid out: the pane's bar goes after this frame.
        m_markerSeen = true;
        QTimer::singleShot(0, this, [this] { Q_EMIT markerSeenChanged(); });
    }
    return height;
}

const std::vector<MessageListLayout::Placed> &MessageListView::place() const
{
    // Laying rows out fills the tile cache: placing is logically const.
    auto *self = const_cast<MessageListView *>(this);
    // The top has no tile in the cache, so its height is taken before a new placement; while the
    // layout stands, the known height serves.
    if (!m_layout.isPlaced())
        self->m_layout.setHeight(0, topHeight());
    return self->m_layout.place(viewport()->height());
}

void MessageListView::settle()
{
    // The order matters: placing measures the rows, trimming needs to know which are placed, the
    // scroll bar needs the measured content height, and the hover test needs the rows' new
    // positions. Loading older history comes last, judged on where the view ended up.
    m_layout.invalidate();
    place();
    trimTiles();
    syncScrollBar();
    viewport()->update();
    m_pointer->hoverAtCursor();
    maybeLoadOlder();
}

void MessageListView::scrollByPixels(int dy)
{
    if (dy == 0 || (m_layout.isStuck() && dy > 0))
        return;
    // Scrolling starts from measured positions, so pending changes are placed first; settle() then
    // places again for the new offset.
    place();
    m_layout.scrollBy(dy, viewport()->height());
    settle();
}

void MessageListView::scrollToNewest()
{
    m_layout.stick();
    settle();
}

void MessageListView::scrollToOldest()
{
    m_layout.toOldest();
    settle();
}

int MessageListView::distanceFromOldest() const
{
    place();
    return m_layout.distanceFromOldest();
}

void MessageListView::placeAt(qsizetype item, int bottomFromTop)
{
    m_layout.bringTo(item, bottomFromTop);
    settle();
}

void MessageListView::syncScrollBar()
{
    const int page = viewport()->height();
    // The range is what does not fit: 2400 pixels of content in a viewport of 600 give 1800, and
    // content of 400 gives 0 rather than a negative end.
    const int maximum = std::max(0, m_layout.contentHeight() - page);
    // Setting the range or value can make Qt call scrollContentsBy(); without this flag that call
    // would be taken for the user's and run settle() again from within settle().
    m_syncingBar = true;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(keyStep);
    bar->setValue(m_layout.isStuck() ? maximum : std::min(maximum, distanceFromOldest()));
    m_syncingBar = false;
}

void MessageListView::scrollContentsBy(int, int)
{
    if (m_syncingBar)
        return;
    // The user moved the scroll bar: find the item at its value.
    QScrollBar *bar = verticalScrollBar();
    // The bar's end means sticking to the newest message and not just an offset, so that messages
    // arriving later stay in view.
    if (bar->value() >= bar->maximum()) {
        scrollToNewest();
        return;
    }
    m_layout.moveTo(bar->value());
    settle();
}

void MessageListView::dropTile(qsizetype row)
{
    // A negative row, as the store gives for a message that is not loaded, drops nothing, but the
    // layout is placed anew all the same.
    if (row >= 0 && row < rowCount()) {
        m_tiles.drop(row);
        m_layout.forget(row + 1);
    }
    m_layout.invalidate();
}

void MessageListView::dropTiles()
{
    // Nothing is laid out here: the repaint brings place(), which rebuilds the tiles it needs.
    // Callers that also want the scroll bar brought in line follow with settle().
    m_tiles.dropAll();
    m_layout.forgetAll();
    viewport()->update();
}

qsizetype MessageListView::tilesKept() const
{
    return m_tiles.kept();
}

void MessageListView::trimTiles()
{
    // The margin is half of kKeptTiles on either side: with items 501 to 521 placed, which are
    // rows 500 to 520, the tiles of rows 380 to 640 are kept.
    const std::vector<MessageListLayout::Placed> &placed = m_layout.placed();
    if (placed.empty())
        return;
    // The height stays; only the laid-out text goes.
    m_tiles.keepOnly(placed.front().item - 1 - kKeptTiles / 2, placed.back().item - 1 + kKeptTiles / 2);
}

QStringList MessageListView::shownIds() const
{
    QStringList ids;
    const int viewHeight = viewport()->height();
    for (const MessageListLayout::Placed &placed : place()) {
        // Being placed does not mean being visible, so both edges are tested. In a viewport of 600
        // a row at y 600 is out. A row of height 40 at y -40 ends at 0 and is out too, while at y
        // -39 one pixel shows and it counts.
        if (placed.item == 0 || placed.y >= viewHeight)
            continue;
        if (placed.y + m_layout.heightOf(placed.item) > 0)
            ids.append(messages()[placed.item - 1].id().text());
    }
    return ids;
}

std::optional<QRect> MessageListView::rowRect(const QString &messageId) const
{
    for (const MessageListLayout::Placed &placed : place()) {
        if (placed.item > 0 && messages()[placed.item - 1].id() == messageId)
            return QRect(0, placed.y, viewport()->width(), m_layout.heightOf(placed.item));
    }
    return std::nullopt;
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // m_width starts at -1, so the first resize counts as a new width. A change of height alone
    // keeps the tiles, which are laid out by width, but still needs settle() because more or fewer
    // rows fit.
    if (viewport()->width() != m_width) {
        m_width = viewport()->width();
        // Heights stay as estimates until each row is laid out again.
        dropTiles();
    }
    settle();
}

void MessageListView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Tiles hold their texts (times, day lines, labels) laid out in the language they were made in.
    if (isThemeChange(event) || event->type() == QEvent::LanguageChange) {
        dropTiles();
        viewport()->update();
    }
}

void MessageListView::paintTop(QPainter &p, int y) const
{
    m_top.paint(p, y, viewport()->width(), m_store.messages().hasMore(m_channelId), TarvolinTheme::paletteOf(this),
                m_pointer->topHovered());
}

void MessageListView::paintEvent(QPaintEvent *)
{
    // The list is the layout's own, held by reference through the loop, so nothing called in here
    // may place the rows again.
    const std::vector<MessageListLayout::Placed> &items = place();
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    if (m_backdrop)
        m_backdrop(p, area);
    else
        p.fillRect(area, TarvolinTheme::paletteOf(this).background);
    PictureCache &pictures = PictureCache::of();
    const std::optional<ListSelection::Span> selected =
        m_selection->span();
    for (const MessageListLayout::Placed &placed : items) {
        if (placed.item == 0) {
            paintTop(p, placed.y);
            continue;
        }
        MessageTile *tile = m_tiles.tile(placed.item - 1);
        if (!tile)
            continue;
        // Tiles outlive the frame, so each one drawn is given its range anew; a row outside the
        // selection gets none, which takes away an earlier highlight.
        tile->setSelected(selected ? ListSelection::rangeIn(*selected, placed.item - 1, tile->textEnd())
                                   : std::nullopt);
        const QString key = list_rules::messageKey(tile->message());
        const bool focused = hasFocus() && m_focusKey == key;
        tile->paint(&p, QPoint(0, placed.y), m_pointer->activeKey() == key || focused, focused, pictures);
    }
}

qsizetype MessageListView::rowOfKey(const QString &key) const
{
    const MessageList &list = messages();
    // The store looks up by id, and a row's key need not be its id. The hit is therefore checked
    // against the key, and when that fails the rows are searched one by one; -1 means that no row
    // has the key.
    const qsizetype byId = m_store.messages().rowOf(m_channelId, key);
    if (byId >= 0 && list_rules::messageKey(list[byId]) == key)
        return byId;
    const auto found = std::find_if(list.begin(), list.end(), [&key](const HeldMessage &message) {
        return list_rules::messageKey(message) == key;
    });
    return found == list.end() ? -1 : qsizetype(found - list.begin());
}

std::unique_ptr<MessageTile> MessageListView::tileOf(qsizetype row, Message message) const
{
    TileFacts facts = factsOf(row, message);
    return std::make_unique<MessageTile>(std::move(message), std::move(facts), look());
}

std::unique_ptr<MessageTile> MessageListView::passingTile(qsizetype row) const
{
    // This tile does not enter the cache: the caller owns it and drops it when done, so reading a
    // selection over a long history does not pile up tiles.
    auto tile = tileOf(row, messages()[row]);
    tile->layOut(viewport()->width());
    return tile;
}

std::optional<QString> MessageListView::selectedText() const
{
    return m_selection->textNow();
}

void MessageListView::clearSelection()
{
    m_selection->clear();
}

std::optional<QPoint> MessageListView::textPointOf(const QString &messageId, TileSpot spot) const
{
    for (const MessageListLayout::Placed &placed : place()) {
        const MessageTile *tile = placed.item > 0 ? m_tiles.tile(placed.item - 1) : nullptr;
        if (!tile || messages()[placed.item - 1].id() != messageId)
            continue;
        // The tile answers in its own coordinates: a spot at (40, 18) in a tile placed at y 120 is
        // (40, 138) in the viewport.
        const std::optional<QPoint> at = tile->pointOf(spot);
        return at ? std::optional(*at + QPoint(0, placed.y)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace tarvolin
