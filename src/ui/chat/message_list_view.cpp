#include "ui/chat/message_list_view.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/account.h"
#include "state/games/game_data.h"
#include "state/messages.h"
#include "state/preferences.h"
#include "state/voice_engine.h"
#include "state/workspace.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/hover_toolbar.h"
#include "ui/chat/list_rules.h"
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

using namespace chat_metrics;

namespace {

// Rows kept laid out beyond those in view: a few screens' worth either way.
constexpr qsizetype kKeptTiles = 240;

}  // namespace

MessageListView::MessageListView(Workspace &store, QString channelId, QWidget *parent)
    : QAbstractScrollArea(parent), m_store(store), m_channelId(std::move(channelId)),
      m_toolbar(new HoverToolbar(viewport())), m_autoScroll(new QTimer(this)), m_longPress(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &MessageListView::longPressed);
    connect(m_autoScroll, &QTimer::timeout, this, &MessageListView::autoScroll);
    m_toolbar->hide();
    m_rows.resize(messages().size());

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
    connect(&store.catalog(), &GameData::cardsArrived, this, &MessageListView::onCardsArrived);
    connect(&GifStore::of(), &GifStore::settled, this, [this] {
        // A GIF seen for the first time now knows its height.
        dropTiles();
        viewport()->update();
    });

    auto withActive = [this](auto signal) {
        return [this, signal](auto &&...args) {
            const std::optional<QString> key = m_hoverKey;
            for (qsizetype row = 0; key && row < qsizetype(m_rows.size()); ++row) {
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
        m_menuHeld = true;
        more(at);
    });
}

MessageListView::~MessageListView() = default;

const QList<Message> &MessageListView::messages() const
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
    m_placeDirty = true;
    viewport()->update();
}

void MessageListView::setScope(const MentionScope *scope)
{
    m_scope = scope;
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
    m_canWrite = canWrite;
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

void MessageListView::dropCallTiles()
{
    // Whether a call offers its join follows the engine's room.
    for (qsizetype row = 0; row < qsizetype(m_rows.size()); ++row) {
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
    m_menuHeld = held;
    if (!held)
        updateHover(viewport()->mapFromGlobal(QCursor::pos()));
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
        .catalog = &m_store.catalog(),
    };
}

TileFacts MessageListView::factsOf(qsizetype row) const
{
    const QList<Message> &list = messages();
    const Message &message = list[row];
    const Message *previous = row > 0 ? &list[row - 1] : nullptr;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    TileFacts facts;
    facts.grouped = list_rules::isGrouped(previous, message, zone);
    const bool moreHistory = m_store.messages().hasMore(m_channelId);
    if (list_rules::hasDayLine(previous, message, zone, moreHistory))
        facts.dayLine = timeBySkeleton(L10n::of(), message.createdAt, "yMMMMd");
    facts.newLine = list_rules::isNewLine(previous, message, m_readAtArrival, moreHistory);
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
    facts.joinable = message.extras().call && !message.extras().callEndedAt && m_voice
                     && m_voice->channelId() != message.channelId;
    const auto &revealed = m_rows[row].revealed;
    facts.revealed = revealed[int(TextPart::Own)].in(message.content);
    if (message.extras().forward)
        facts.forwardRevealed = revealed[int(TextPart::Forwarded)].in(message.extras().forward->content);
    return facts;
}

int MessageListView::topHeight() const
{
    return m_top.height(viewport()->width(), m_store.messages().hasMore(m_channelId));
}

int MessageListView::measure(qsizetype item)
{
    if (item == 0)
        return topHeight();
    Row &row = m_rows[item - 1];
    const int width = viewport()->width();
    if (!row.tile) {
        askGames(messages()[item - 1]);
        row.tile = std::make_unique<MessageTile>(messages()[item - 1], factsOf(item - 1), look());
    }
    row.height = row.tile->layOut(width);
    row.measured = true;
    const MessageTile &tile = *row.tile;
    if (tile.facts().newLine && !m_markerSeen) {
        // The line is laid out: the pane's bar goes after this frame.
        m_markerSeen = true;
        QTimer::singleShot(0, this, [this] { Q_EMIT markerSeenChanged(); });
    }
    return row.height;
}

void MessageListView::place() const
{
    if (!m_placeDirty)
        return;
    auto *self = const_cast<MessageListView *>(this);
    m_placeDirty = false;
    m_placed.clear();
    const int viewHeight = viewport()->height();
    if (!m_stuck) {
        int y = -m_anchorOffset;
        qsizetype item = m_anchor;
        for (; item < itemCount() && y < viewHeight; ++item) {
            const int h = self->measure(item);
            m_placed.push_back({item, y});
            y += h;
        }
        // Reached the newest end with room to spare: it sticks there.
        if (item == itemCount() && y + newestGap <= viewHeight)
            self->m_stuck = true;
        else
            return;
        m_placed.clear();
    }
    int y = viewHeight - newestGap;
    for (qsizetype item = itemCount() - 1; item >= 0 && y > 0; --item) {
        y -= self->measure(item);
        m_placed.insert(m_placed.begin(), Placed{item, y});
    }
    if (!m_placed.empty()) {
        self->m_anchor = m_placed.front().item;
        self->m_anchorOffset = std::max(0, -m_placed.front().y);
    }
}

void MessageListView::normalise()
{
    while (m_anchorOffset < 0 && m_anchor > 0) {
        --m_anchor;
        m_anchorOffset += measure(m_anchor);
    }
    if (m_anchorOffset < 0)
        m_anchorOffset = 0;
    while (m_anchor < itemCount() - 1 && m_anchorOffset >= measure(m_anchor)) {
        m_anchorOffset -= measure(m_anchor);
        ++m_anchor;
    }
}

void MessageListView::settle()
{
    m_placeDirty = true;
    place();
    trimTiles();
    syncScrollBar();
    viewport()->update();
    updateHover(viewport()->mapFromGlobal(QCursor::pos()));
    maybeLoadOlder();
}

void MessageListView::scrollByPixels(int dy)
{
    if (dy == 0 || (m_stuck && dy > 0))
        return;
    place();
    m_stuck = false;
    m_anchorOffset += dy;
    normalise();
    settle();
}

void MessageListView::scrollToNewest()
{
    m_stuck = true;
    settle();
}

void MessageListView::scrollToOldest()
{
    m_stuck = false;
    m_anchor = 0;
    m_anchorOffset = 0;
    settle();
}

int MessageListView::heightOf(qsizetype item) const
{
    if (item == 0)
        return topHeight();
    const Row &row = m_rows[item - 1];
    return row.measured ? row.height : estimatedRow;
}

int MessageListView::distanceFromOldest() const
{
    place();
    int before = 0;
    for (qsizetype item = 0; item < m_anchor; ++item)
        before += heightOf(item);
    return before + m_anchorOffset;
}

void MessageListView::placeAt(qsizetype item, int bottomFromTop)
{
    // Walks up from the item's bottom until the viewport's top is covered.
    int y = bottomFromTop - measure(item);
    qsizetype anchor = item;
    while (y > 0 && anchor > 0) {
        --anchor;
        y -= measure(anchor);
    }
    m_stuck = false;
    m_anchor = anchor;
    m_anchorOffset = std::max(0, -y);
    settle();
}

void MessageListView::syncScrollBar()
{
    int total = newestGap;
    for (qsizetype item = 0; item < itemCount(); ++item)
        total += heightOf(item);
    const int page = viewport()->height();
    const int maximum = std::max(0, total - page);
    m_syncingBar = true;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(keyStep);
    bar->setValue(m_stuck ? maximum : std::min(maximum, distanceFromOldest()));
    m_syncingBar = false;
}

void MessageListView::scrollContentsBy(int, int)
{
    if (m_syncingBar)
        return;
    // The user moved the scroll bar: find the item at its value.
    QScrollBar *bar = verticalScrollBar();
    if (bar->value() >= bar->maximum()) {
        scrollToNewest();
        return;
    }
    int remaining = bar->value();
    qsizetype item = 0;
    for (; item < itemCount() - 1; ++item) {
        const int h = heightOf(item);
        if (remaining < h)
            break;
        remaining -= h;
    }
    m_stuck = false;
    m_anchor = item;
    m_anchorOffset = remaining;
    normalise();
    settle();
}

void MessageListView::dropTile(qsizetype row)
{
    if (row >= 0 && row < qsizetype(m_rows.size())) {
        m_rows[row].tile.reset();
        m_rows[row].measured = false;
    }
    m_placeDirty = true;
}

void MessageListView::dropTiles()
{
    for (Row &row : m_rows) {
        row.tile.reset();
        row.measured = false;
    }
    m_placeDirty = true;
    viewport()->update();
}

qsizetype MessageListView::tilesKept() const
{
    return std::count_if(m_rows.begin(), m_rows.end(), [](const Row &row) { return bool(row.tile); });
}

void MessageListView::trimTiles()
{
    if (m_placed.empty())
        return;
    const qsizetype first = m_placed.front().item - 1 - kKeptTiles / 2;
    const qsizetype last = m_placed.back().item - 1 + kKeptTiles / 2;
    for (qsizetype row = 0; row < qsizetype(m_rows.size()); ++row) {
        // The height stays; only the laid-out text goes.
        if ((row < first || row > last) && m_rows[row].tile)
            m_rows[row].tile.reset();
    }
}

QStringList MessageListView::shownIds() const
{
    place();
    QStringList ids;
    const int viewHeight = viewport()->height();
    for (const Placed &placed : m_placed) {
        if (placed.item == 0 || placed.y >= viewHeight)
            continue;
        const Row &row = m_rows[placed.item - 1];
        if (placed.y + row.height > 0)
            ids.append(messages()[placed.item - 1].id.text());
    }
    return ids;
}

std::optional<QRect> MessageListView::rowRect(const QString &messageId) const
{
    place();
    for (const Placed &placed : m_placed) {
        if (placed.item > 0 && messages()[placed.item - 1].id == messageId)
            return QRect(0, placed.y, viewport()->width(), m_rows[placed.item - 1].height);
    }
    return std::nullopt;
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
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
    if (isThemeChange(event))
        dropTiles();
}

void MessageListView::paintTop(QPainter &p, int y) const
{
    m_top.paint(p, y, viewport()->width(), m_store.messages().hasMore(m_channelId), TarvolinTheme::paletteOf(this),
                m_topHover);
}

void MessageListView::paintEvent(QPaintEvent *)
{
    place();
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    if (m_backdrop)
        m_backdrop(p, area);
    else
        p.fillRect(area, TarvolinTheme::paletteOf(this).background);
    PictureCache &pictures = PictureCache::of();
    const std::optional<ListSelection::Span> selected =
        m_selection.spanIn([this](const QString &key) { return rowOfKey(key); });
    for (const Placed &placed : m_placed) {
        if (placed.item == 0) {
            paintTop(p, placed.y);
            continue;
        }
        const Row &row = m_rows[placed.item - 1];
        if (!row.tile)
            continue;
        row.tile->setSelected(selected ? ListSelection::rangeIn(*selected, placed.item - 1, row.tile->textEnd())
                                       : std::nullopt);
        const QString key = list_rules::messageKey(row.tile->message());
        const bool focused = hasFocus() && m_focusKey == key;
        row.tile->paint(&p, QPoint(0, placed.y), m_hoverKey == key || focused, focused, pictures);
    }
}
