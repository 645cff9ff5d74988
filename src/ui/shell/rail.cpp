/*
 * Paints and drives a scrolling column: home first, then the servers in the store's order, then
 * the add item. refresh rebuilds the list from the store, and painting, hit tests and keys all
 * work from that list through itemTop and itemRect, so a click lands on what is drawn. Pill
 * heights move by entries in m_pills timed on m_clock, with a timer repainting until none is left.
 * The home logo and its badge are child widgets, which placeLogo moves with the scroll. A choice
 * ends in activate, which only emits a signal.
 */
#include "ui/shell/rail.h"

#include "api/saturating.h"
#include "design_system/icon.h"
#include "design_system/logo.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/count_badge.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"
#include "ui/shell/rail_accessible.h"
#include "ui/shell/shell_metrics.h"

#include <QAccessible>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include "design_system/motion.h"
#include "l10n/active_language.h"

namespace tarvolin {

using namespace shell_metrics;

namespace {

// The home item's badge, which must lie over the logo widget.
class HomeBadge : public QWidget
{
public:
    explicit HomeBadge(QWidget *parent) : QWidget(parent)
    {
        // Lets hovering and clicks through to the viewport, which does the hit test for home.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setCount(int count)
    {
        m_count = count;
        setVisible(count > 0);
        // Sized for at least 1, so a hidden badge still has a sound size, with room for the ring
        // on both sides.
        resize(CountBadge::sizeFor(qMax(count, 1)) + QSize(2 * badgeRing, 2 * badgeRing));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Rail::paintBadge(p, QPoint(badgeRing, badgeRing), m_count, TarvolinTheme::paletteOf(this));
    }

private:
    int m_count = 0;
};

} // namespace

// `at` is the corner of the badge itself; the ring reaches badgeRing further out on each side. The
// painter's pen and brush are left changed.
void Rail::paintBadge(QPainter &p, QPoint at, int count, const TarvolinPalette &palette)
{
    // Ringed in the rail's colour, so that it looks cut out of the icon.
    const QSize badge = CountBadge::sizeFor(count);
    const QRectF cut = QRectF(QRect(at, badge)).adjusted(-badgeRing, -badgeRing, badgeRing, badgeRing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.frame);
    p.drawRoundedRect(cut, cut.height() / 2, cut.height() / 2);
    CountBadge::paint(&p, at, count, palette);
}

QPoint Rail::badgeAt(int index, int count) const
{
    const QSize badge = CountBadge::sizeFor(count);
    // Anchored at the right and bottom, so a longer number grows to the left. The 1 is added
    // because QRect's bottom() is the last row inside the rectangle, not the edge below it.
    return {railWidth - badgeRight - badge.width(), itemRect(index).bottom() + 1 - badge.height()};
}

Rail::Rail(Workspace &store, std::function<int()> bottomSpace, QWidget *parent)
    : QAbstractScrollArea(parent), m_store(store), m_bottomSpace(std::move(bottomSpace)),
      m_logo(new TarvolinLogo(railIcon, false, viewport())), m_homeBadge(new HomeBadge(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden, yet the bar still holds the scroll position that all the geometry reads.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reached by Tab; a click opens a place without leaving a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves would arrive only with a button held and hovering would not show.
    viewport()->setMouseTracking(true);
    // Clicks on the logo are the home item's.
    m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A static local, so the factory is installed once however many rails are made.
    static const bool accessible = [] {
        QAccessible::installFactory(railAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setAccessibleName(L10n::of().servers());
    // Runs on without a restart, so the start times of all moves can be compared with it.
    m_clock.start();
    m_frames = new QTimer(this);
    m_frames->setInterval(16);
    connect(m_frames, &QTimer::timeout, this, [this] {
        const qint64 now = m_clock.elapsed();
        for (auto move = m_pills.begin(); move != m_pills.end();) {
            if (now - move->startedMs >= motion::duration(pillMs))
                move = m_pills.erase(move);
            else
                ++move;
        }
        // The repaint below still follows the last stop; it draws the pills at their final height.
        if (m_pills.isEmpty())
            m_frames->stop();
        viewport()->update();
    });
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, [this] {
        setAccessibleName(L10n::of().servers());
        refresh();
    });
    refresh();
}

// Moves are filed under this key and not under an index, so a pill keeps its move when servers are
// added, removed or reordered.
QString Rail::keyOf(const Item &item)
{
    switch (item.kind) {
    case Kind::Home:
        return QStringLiteral("home");
    case Kind::Add:
        return QStringLiteral("add");
    case Kind::Server:
        break;
    }
    return item.id;
}

int Rail::pillTarget(const Item &item)
{
    // Selection wins over unread.
    return item.selected ? pillSelected : item.unread ? pillUnread : 0;
}

// Where the pill stands now, in a straight line between its ends: a move from 0 to 20 is at 5
// after a quarter of the time. Without a move it is simply the target. The length test also keeps
// the division from meeting a zero.
qreal Rail::shownPill(const QString &key, int target) const
{
    const auto move = m_pills.constFind(key);
    const int length = motion::duration(pillMs);
    if (move == m_pills.cend() || length <= 0)
        return target;
    const qreal t = qBound<qreal>(0, qreal(m_clock.elapsed() - move->startedMs) / length, 1);
    return move->from + (move->to - move->from) * t;
}

qreal Rail::pillHeight(int index) const
{
    const Item &item = m_items[index];
    return shownPill(keyOf(item), pillTarget(item));
}

// Expects m_items to hold the new list already, with the old one in `before`. A move under way
// starts over from its present height: one turned back halfway from 0 to 20 runs from 10 to 0.
void Rail::movePills(const QList<Item> &before)
{
    // With no duration there is nothing to animate, and clearing the moves lets the pills jump to
    // their targets.
    if (motion::duration(pillMs) <= 0) {
        m_pills.clear();
        return;
    }
    // The present heights are gathered before any insert below, since an insert replaces the move
    // they are worked out from.
    QHash<QString, qreal> shown;
    for (const Item &item : before)
        shown.insert(keyOf(item), shownPill(keyOf(item), pillTarget(item)));
    for (const Item &item : std::as_const(m_items)) {
        const QString key = keyOf(item);
        const auto was = shown.constFind(key);
        // A new item shows its pill at once; a changed one moves from where it stands.
        if (was == shown.cend() || *was == pillTarget(item))
            continue;
        m_pills.insert(key, PillMove{*was, pillTarget(item), m_clock.elapsed()});
    }
    if (!m_pills.isEmpty() && !m_frames->isActive())
        m_frames->start();
}

QSize Rail::sizeHint() const
{
    return {railWidth, 400};
}

QString Rail::mentionText(int count)
{
    return count >= 1 ? L10n::of().mentionsCount(count) : QString();
}

// Rebuilds every item. Home and the add item are appended whatever the store holds, so the list
// has at least two entries afterwards, and the clamps on the focus and the access to the first
// item rely on that.
void Rail::refresh()
{
    const Place &place = m_store.place();
    const Servers &servers = m_store.servers();
    const L10n &l10n = L10n::of();
    QList<Item> items;
    items.reserve(servers.guildOrder().size() + 2);

    Item home{Kind::Home, {}, l10n.directMessages()};
    home.selected = place.home();
    home.unread = m_store.conversations().homeUnread();
    // Incoming requests and the conversations' mentions make up one number. It is summed in 64
    // bits with saturation and then cut to an int, so a huge total stops at the limit instead of
    // wrapping round.
    qint64 homeCount = m_store.people().incoming();
    for (const Conversation &conversation : m_store.conversations().list()) {
        if (conversation.channel.mentionCount > 0)
            homeCount = saturatingAdd(homeCount, servers.mentionsShown(conversation.channel));
    }
    home.count = saturatingInt(homeCount);
    items.append(home);

    for (const QString &id : servers.guildOrder()) {
        const GuildView *view = servers.guildView(id);
        if (!view)
            continue;   // a server whose view did not arrive is left out, not shown empty
        Item item{Kind::Server, id, view->guild.name, view->guild.iconUrl.value_or(QString())};
        // At home no server is selected, whatever server id the place still gives.
        item.selected = !place.home() && place.guildId() == id;
        qint64 count = 0;
        // The notification level is looked up only where it can change the answer.
        for (const Channel &channel : view->channels) {
            // Once one channel is unread the others are not asked.
            item.unread = item.unread || servers.showsUnread(channel);
            if (channel.mentionCount > 0)
                count = saturatingAdd(count, servers.mentionsShown(channel));
        }
        item.count = saturatingInt(count);
        items.append(item);
    }
    items.append(Item{Kind::Add, {}, l10n.addAServer()});

    // The swap comes before movePills, which compares the two lists.
    const QList<Item> before = std::exchange(m_items, std::move(items));
    movePills(before);
    // A shorter list may have left the focus past its end.
    m_focused = qBound(0, m_focused, int(m_items.size()) - 1);
    m_logo->setActive(place.home());
    updateRange();
    viewport()->update();
}

void Rail::setBordered(bool bordered)
{
    if (m_bordered == bordered)
        return;
    m_bordered = bordered;
    viewport()->update();
}

// In content coordinates, without the scroll. Item 1 starts at railTop + railStep +
// railDividerSlot + railDividerBelow, and each later one a railStep below the one before.
int Rail::itemTop(int index) const
{
    // The divider under home takes its slot and the space below it.
    int top = railTop + index * railStep;
    if (index > 0)
        top += railDividerSlot + railDividerBelow;
    return top;
}

QRect Rail::itemRect(int index) const
{
    const int left = (railWidth - railIcon) / 2;
    return {left, itemTop(index) - verticalScrollBar()->value(), railIcon, railIcon};
}

int Rail::indexAt(QPoint at) const
{
    if (itemRect(0).contains(at))
        return 0;
    // The items after home follow one another at the same step.
    const int y = at.y() + verticalScrollBar()->value() - itemTop(1);
    // Integer division rounds towards zero, so a point just above item 1 would otherwise be
    // counted as on it.
    if (y < 0)
        return -1;
    const int index = 1 + y / railStep;
    if (index >= m_items.size())
        return -1;
    // The step includes the gap between icons, and the sides lie outside them as well; only the
    // icon itself counts as a hit.
    return itemRect(index).contains(at) ? index : -1;
}

void Rail::updateRange()
{
    // The bottom space is added so that the last item can be scrolled clear of whatever takes it
    // up. It is asked for again at each call.
    const int content = itemTop(int(m_items.size()) - 1) + railIcon + railGap + m_bottomSpace();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
    // Called even if the scroll stays put, because the badge's count may have changed.
    placeLogo();
}

void Rail::placeLogo()
{
    m_logo->move(itemRect(0).topLeft());
    const int count = m_items.isEmpty() ? 0 : m_items.first().count;
    // The constructor made this widget as a HomeBadge, so the cast holds.
    static_cast<HomeBadge *>(m_homeBadge)->setCount(count);
    // Uses the same minimum of 1 as setCount, then steps back by the ring so that the badge itself
    // lands at badgeAt.
    m_homeBadge->move(badgeAt(0, qMax(count, 1)) - QPoint(badgeRing, badgeRing));
    m_homeBadge->raise();
}

void Rail::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

// The distances are not needed: positions come from the bar's value. The two child widgets have to
// be moved by hand, as nothing else here shifts them.
void Rail::scrollContentsBy(int, int)
{
    placeLogo();
    viewport()->update();
}

void Rail::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (isThemeChange(event))
        viewport()->update();
}

void Rail::paintEvent(QPaintEvent *event)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(viewport()->rect(), palette.frame);
    const QRect dirty = event->rect();

    const int scroll = verticalScrollBar()->value();
    const qreal divider = railTop + railStep - scroll;
    p.fillRect(QRectF(railDividerInset, divider - 0.5, railWidth - 2 * railDividerInset, 2),
               palette.borderStrong);

    // Only the items in view are painted.
    const int first = qMax(0, (scroll - itemTop(1)) / railStep);
    // Starts up to one item early. Scrolled three steps past itemTop(1), `first` is 3 while item 4
    // is at the top edge; near the start the quotient is negative and is held at 0.
    for (int index = first; index < m_items.size(); ++index) {
        const Item &item = m_items[index];
        const QRect icon = itemRect(index);
        // Items run downwards, so the ones after this are out of view too.
        if (icon.top() > dirty.bottom())
            break;
        if (icon.bottom() + railGap < dirty.top())
            continue;

        // The pill: tall for the selection, short for unread.
        const qreal pill = pillHeight(index);
        if (pill > 0.5) {
            const QRectF shape(0, icon.center().y() - pill / 2.0 + 0.5, pillWidth, pill);
            QPainterPath path;
            // The shape is stretched a pillWidth past the left edge, so only its right corners are
            // seen rounded.
            path.addRoundedRect(shape.adjusted(-pillWidth, 0, 0, 0), pillRadius, pillRadius);
            // The colour changes at once with the state, while the height is still moving.
            p.fillPath(path, item.selected ? palette.accent : palette.text);
        }

        switch (item.kind) {
        case Kind::Home:
            break;   // the logo widget stands there
        case Kind::Server:
            Avatar::paint(&p, icon.topLeft(),
                          AvatarLook{.name = item.label, .picture = item.picture, .size = railIcon,
                                     .roundedSquare = true},
                          palette, PictureCache::of());
            break;
        case Kind::Add: {
            QPainterPath square;
            square.addRoundedRect(QRectF(icon), railIconRadius, railIconRadius);
            p.fillPath(square, palette.surfaceRaised);
            const QPixmap plus = TarvolinIcon::pixmap(QStringLiteral("plus"), addIcon,
                                                      palette.success, devicePixelRatioF());
            QRect glyph(QPoint(), plus.deviceIndependentSize().toSize());
            glyph.moveCenter(icon.center());
            p.drawPixmap(glyph, plus);
            break;
        }
        }

        // Focus outranks hovering: the focused item gets the thicker ring in the focus colour even
        // under the mouse.
        if (index == m_hovered || (hasFocus() && index == m_focused)) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(icon).adjusted(-2, -2, 2, 2), railIconRadius + 2,
                                railIconRadius + 2);
            p.strokePath(ring, QPen(hasFocus() && index == m_focused ? palette.focus
                                                                     : palette.borderStrong,
                                    hasFocus() && index == m_focused ? 2 : 1));
        }

        // Home's count is left to the badge widget, as the logo widget would cover anything
        // painted here.
        if (item.count > 0 && item.kind != Kind::Home)
            paintBadge(p, badgeAt(index, item.count), item.count, palette);
    }

    if (m_bordered) {
        p.setPen(Qt::NoPen);
        p.fillRect(QRect(viewport()->width() - 1, 0, 1, viewport()->height()), palette.border);
    }
}

// Moves and leaving are noted and passed on to the base class; releases and tooltips end here.
bool Rail::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const int index = indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Cursor and repaint are touched only when the item changes, not at each mouse move.
        if (index != m_hovered) {
            m_hovered = index;
            viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
            viewport()->update();
        }
        break;
    }
    case QEvent::Leave:
        m_hovered = -1;
        viewport()->update();
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int index = indexAt(mouse->position().toPoint());
            if (index >= 0)
                activate(index);
        }
        return true;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = indexAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), plainToolTip(m_items[index].label), viewport(), itemRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Activation returns at once, and keys not handled here go to the base class. The rest pick a new
// focus, which is clamped: Up on home stays on home.
void Rail::keyPressEvent(QKeyEvent *event)
{
    int next = m_focused;
    switch (event->key()) {
    case Qt::Key_Up:
        next = m_focused - 1;
        break;
    case Qt::Key_Down:
        next = m_focused + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = int(m_items.size()) - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_focused);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_focused = qBound(0, next, int(m_items.size()) - 1);
    // Keep the focused item in view.
    const QRect rect = itemRect(m_focused);
    QScrollBar *bar = verticalScrollBar();
    // If railTop were 12 and the item's top at -30, the bar would go back by 42. The lower test
    // leaves out the bottom space, so the item does not stop underneath it. The bar keeps the
    // value within its range.
    if (rect.top() < railTop)
        bar->setValue(bar->value() + rect.top() - railTop);
    else if (rect.bottom() > viewport()->height() - m_bottomSpace())
        bar->setValue(bar->value() + rect.bottom() - viewport()->height() + m_bottomSpace());
    viewport()->update();
}

// Needs a valid index, which the callers see to. The focus moves along, so the arrow keys go on
// from the item clicked.
void Rail::activate(int index)
{
    m_focused = index;
    // A copy, because a slot may bring about a refresh, which replaces m_items while the signal
    // still refers to the id.
    const Item item = m_items[index];
    switch (item.kind) {
    case Kind::Home:
        Q_EMIT homeChosen();
        break;
    case Kind::Server:
        Q_EMIT serverChosen(item.id);
        break;
    case Kind::Add:
        Q_EMIT addChosen();
        break;
    }
}

} // namespace tarvolin
