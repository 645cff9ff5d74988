/*
 * Paints a column of labels and rows in a scroll area and turns clicks into activated(row).
 * setEntries measures the lines once and fills m_tops and m_rows; painting, hit testing and
 * scrolling find their line through these two, so they must change together with m_entries. An
 * entry index counts the labels, a row index leaves them out; selection, hover and the signal use
 * row indexes. The list takes no keyboard focus: the selection comes from outside through
 * setSelected, which relies on the tops and the scroll range that setEntries left.
 */
#include "ui/quick_switcher/switcher_list.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/count_badge.h"
#include "ui/common/keycap.h"
#include "ui/common/nav_row.h"
#include "ui/common/text_width.h"
#include "ui/quick_switcher/switcher_metrics.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tarvolin {

using namespace switcher_metrics;

namespace {

const QString kEnter = QStringLiteral("Enter");

// lineHeight is a factor on the size, and the product is rounded up so a line gets no less than it
// asks for: size 13 with factor 1.4 gives 18.2, so 19.
int lineHeightOf(const tokens::TextStyle &style)
{
    return int(std::ceil(style.size * style.lineHeight));
}

// A section label: the text in capitals, small, semibold and spaced out, in the muted colour.
class Label
{
public:
    explicit Label(const QString &text) : m_text(text.toUpper()) {}

    // Static because the height does not depend on the text; heightOf needs it without building a
    // label.
    static int height() { return labelAbove + lineHeightOf(label) + labelBelow; }

    void paint(QPainter &painter, const QRect &rect, const TarvolinPalette &palette) const
    {
        QFont font = TarvolinTheme::font(label);
        font.setLetterSpacing(QFont::AbsoluteSpacing, labelSpacing);
        painter.setFont(font);
        painter.setPen(palette.textMuted);
        const QRect line = rect.adjusted(labelInsetX, labelAbove, -labelInsetX, -labelBelow);
        // The metrics come from the font with its letter spacing already set, so the cut counts
        // the extra width too.
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(m_text, Qt::ElideRight, line.width()));
    }

private:
    QString m_text;
};

// Row code elsewhere uses rowHeight directly, so a row of another height would need changes in
// rowAt, rowRect and setSelected as well.
int heightOf(const SwitcherEntry &entry)
{
    return entry.kind == SwitcherEntry::Kind::Label ? Label::height() : rowHeight;
}

NavRowLook lookOf(const SwitcherEntry &entry, bool selected)
{
    return {.label = entry.text, .icon = entry.icon, .selected = selected, .unread = entry.unread,
            .muted = entry.muted};
}

}  // namespace

SwitcherList::SwitcherList(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A click leaves the keyboard focus where it was, so typing can go on in the query field.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    // Without tracking, moves would arrive only while a button is held, and the hover would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
}

// If a label is 26 pixels high, a label followed by two rows gives m_tops 0, 26, 60 and m_rows 1,
// 2. Both come out in ascending order, which the binary searches need.
void SwitcherList::setEntries(QList<SwitcherEntry> entries, SwitcherEmpty empty)
{
    m_entries = std::move(entries);
    m_empty = empty;
    m_tops.clear();
    m_rows.clear();
    int top = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        m_tops.append(top);
        top += heightOf(m_entries.at(i));
        if (m_entries.at(i).kind == SwitcherEntry::Kind::Row)
            m_rows.append(i);
    }
    // These were rows of the old lines. With the press forgotten, a button pressed before the
    // change and released after it activates nothing.
    m_hovered = m_pressed = -1;
    // Row 5 of a list that now has three rows becomes row 2; without rows the result is -1, none.
    m_selected = std::min(m_selected, rowCount() - 1);
    // The scroll position stays where it was, as far as the new lines reach.
    updateRange();
    // The size hint follows the height of the lines, so the layout has to ask for it again.
    updateGeometry();
    viewport()->update();
}

// A row past the end selects nothing, and a negative one counts as none.
void SwitcherList::setSelected(int row, bool reveal)
{
    m_selected = row < rowCount() ? row : -1;
    if (m_selected >= 0 && reveal) {
        const int top = m_tops.at(m_rows.at(m_selected));
        QScrollBar *bar = verticalScrollBar();
        // The label above the first row comes into view with it.
        const int shownTop = m_selected == 0 ? 0 : top;
        // Scrolls no further than needed. In a view 400 high at position 0, a row with its top at
        // 400 ends at 434, so the bar goes to 34.
        if (shownTop < bar->value())
            bar->setValue(shownTop);
        else if (top + rowHeight > bar->value() + viewport()->height())
            bar->setValue(top + rowHeight - viewport()->height());
    }
    viewport()->update();
}

QString SwitcherList::emptyMessage() const
{
    const L10n &l10n = L10n::of();
    return m_empty == SwitcherEmpty::CaughtUp ? l10n.allCaughtUp()
                                              : l10n.nothingFound();
}

// Empty for a row that does not exist. A row scrolled out of view still gets its place: top 60 at
// scroll position 100 gives y -40.
QRect SwitcherList::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(0, m_tops.at(m_rows.at(row)) - verticalScrollBar()->value(), viewport()->width(), rowHeight);
}

int SwitcherList::contentHeight() const
{
    // The empty state's height must match what paintEmpty draws: with the icon 48 + 28 + 8 = 84
    // pixels and the text line, without it 48 and the line.
    if (m_entries.isEmpty()) {
        const int icon = m_empty == SwitcherEmpty::CaughtUp ? emptyIcon + emptyGap : 0;
        return 2 * emptyPadding + icon + lineHeightOf(emptyText);
    }
    return m_tops.last() + heightOf(m_entries.last());
}

QSize SwitcherList::sizeHint() const
{
    return {dialogWidth - 2 * dialogPadding, std::min(contentHeight(), listMaxHeight)};
}

// Lets a layout squeeze the list down to one row's height, the rest being reached by scrolling.
QSize SwitcherList::minimumSizeHint() const
{
    return {0, std::min(contentHeight(), rowHeight)};
}

void SwitcherList::updateRange()
{
    const int content = m_entries.isEmpty() ? 0 : contentHeight();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void SwitcherList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

int SwitcherList::rowAt(QPoint at) const
{
    if (!viewport()->rect().contains(at) || m_entries.isEmpty())
        return -1;
    const int y = at.y() + verticalScrollBar()->value();
    // The last entry starting at or above y: with tops 0, 26, 60, y 30 gives entry 1. Labels and
    // the space below the last row count as no row.
    const int entry = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), y) - m_tops.cbegin()) - 1;
    if (entry < 0 || m_entries.at(entry).kind != SwitcherEntry::Kind::Row || y >= m_tops.at(entry) + rowHeight)
        return -1;
    // The entry is a row and so is found in m_rows; its position there is the row index.
    return int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), entry) - m_rows.cbegin());
}

bool SwitcherList::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const int row = rowAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (row != m_hovered) {
            m_hovered = row;
            viewport()->update();
        }
        return true;
    }
    case QEvent::Leave:
        m_hovered = -1;
        viewport()->update();
        return true;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        m_pressed = press->button() == Qt::LeftButton ? rowAt(press->position().toPoint()) : -1;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *release = static_cast<QMouseEvent *>(event);
        const int row = rowAt(release->position().toPoint());
        // A click is a left press and a left release on the same row. Pressing another button sets
        // m_pressed to -1, and dragging to another row before the release cancels it.
        const bool clicked = release->button() == Qt::LeftButton && row >= 0 && row == m_pressed;
        m_pressed = -1;
        if (clicked)
            Q_EMIT activated(row);
        return true;
    }
    // Paint, resize and wheel events must go on to the base class, which passes them to their
    // handlers.
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void SwitcherList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (m_entries.isEmpty()) {
        paintEmpty(painter);
        return;
    }
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const int scrolled = verticalScrollBar()->value();
    const QRect area = event->rect();
    // From the line that reaches into the area to the last one that starts inside it.
    const int first = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), area.top() + scrolled) - m_tops.cbegin()) - 1;
    // The number of rows before the first painted entry, so the count starts right in mid-list. It
    // then grows on rows alone, to stay comparable with m_selected and m_hovered.
    int row = int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), first) - m_rows.cbegin());
    for (int i = std::max(0, first); i < m_entries.size(); ++i) {
        const SwitcherEntry &entry = m_entries.at(i);
        const QRect rect(0, m_tops.at(i) - scrolled, viewport()->width(), heightOf(entry));
        if (rect.top() > area.bottom())
            break;
        if (entry.kind == SwitcherEntry::Kind::Label) {
            Label(entry.text).paint(painter, rect, palette);
            continue;
        }
        paintRow(painter, rect, entry, row == m_selected, row == m_hovered);
        ++row;
    }
}

// The detail, the badge and the key cap are measured first, because NavRow needs their total width
// to lay out the name. They are then painted from left to right, in the order they were added up.
void SwitcherList::paintRow(QPainter &painter, const QRect &rect, const SwitcherEntry &entry, bool selected,
                            bool hovered) const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const NavRowLook look = lookOf(entry, selected);
    const QFont detailFont = TarvolinTheme::font(detail);
    // The detail never takes more than half the row, so the name keeps room.
    const int detailWidth = std::min(textWidth(detailFont, entry.detail), rect.width() / 2);
    const QSize badge = entry.mentions > 0 ? CountBadge::sizeFor(entry.mentions) : QSize();
    const QSize keycap = entry.enter ? Keycap::sizeFor(kEnter) : QSize();
    int trailingWidth = detailWidth;
    int trailingHeight = lineHeightOf(detail);
    for (const QSize &part : {badge, keycap}) {
        if (part.isEmpty())
            continue;
        // A gap goes only between parts: detail 60, badge 20 and key cap 40 make 60 + 8 + 20 + 8 +
        // 40 = 136, while a badge alone stays 20.
        trailingWidth += (trailingWidth > 0 ? trailingGap : 0) + part.width();
        trailingHeight = std::max(trailingHeight, part.height());
    }
    const NavRowPlaces places = NavRow::layOut(rect, look, entry.star ? starIcon : 0, QSize(),
                                               QSize(trailingWidth, trailingHeight));
    NavRow::paint(&painter, rect, look, places, hovered, palette);
    if (entry.star) {
        // The pixmap is asked for at the device's pixel ratio, so the star stays sharp on scaled
        // screens.
        const qreal ratio = painter.device()->devicePixelRatioF();
        painter.drawPixmap(places.leading.topLeft(),
                           TarvolinIcon::pixmap(QStringLiteral("star"), starIcon, palette.amber, ratio));
    }
    int x = places.trailing.left();
    const auto centred = [&rect](int height) { return rect.top() + (rect.height() - height) / 2; };
    if (detailWidth > 0) {
        painter.setFont(detailFont);
        painter.setPen(palette.textMuted);
        const QRect line(x, centred(lineHeightOf(detail)), detailWidth, lineHeightOf(detail));
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(detailFont).elidedText(entry.detail, Qt::ElideRight, detailWidth));
        // Steps on by the same width and gap as in the sum above; a change to one has to be made
        // in the other.
        x += detailWidth + trailingGap;
    }
    if (!badge.isEmpty()) {
        CountBadge::paint(&painter, QPoint(x, centred(badge.height())), entry.mentions, palette);
        x += badge.width() + trailingGap;
    }
    if (!keycap.isEmpty())
        Keycap::paint(&painter, QPoint(x, centred(keycap.height())), kEnter, false, palette);
}

void SwitcherList::paintEmpty(QPainter &painter) const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // No scroll offset is needed here, since updateRange gives an empty list the range 0.
    const QRect inner = viewport()->rect().adjusted(emptyPadding, emptyPadding, -emptyPadding, -emptyPadding);
    int top = inner.top();
    const bool caughtUp = m_empty == SwitcherEmpty::CaughtUp;
    if (caughtUp) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        // Centred across the padded width: in a view 528 wide, 480 remain, so the icon starts 24 +
        // 226 = 250 from the left.
        painter.drawPixmap(inner.left() + (inner.width() - emptyIcon) / 2, top,
                           TarvolinIcon::pixmap(QStringLiteral("success"), emptyIcon, palette.successText, ratio));
        top += emptyIcon + emptyGap;
    }
    painter.setFont(TarvolinTheme::font(emptyText));
    painter.setPen(palette.textSecondary);
    painter.drawText(QRect(inner.left(), top, inner.width(), lineHeightOf(emptyText)), Qt::AlignCenter,
                     emptyMessage());
}

} // namespace tarvolin
