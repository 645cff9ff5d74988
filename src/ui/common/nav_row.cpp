/*
 * Lays out, paints and runs a row with a leading icon or view, a label, a tag beside it and a
 * trailing view at the far end. One layout method computes the places from the look and the sizes
 * of the views; painting, the placing of the child views and the size hints all start from it, so
 * they agree. Layout and painting work from their arguments alone, while the widget adds its
 * stored look, hover state and tap handler. Changing a view or the width places the children
 * again.
 */
#include "ui/common/nav_row.h"

#include "ui/common/text_width.h"
#include "design_system/icon.h"
#include "design_system/theme.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {
// The spare height is halved and cut to a whole pixel: a 21 high line in a 40 high row at 0 starts
// at 9. Something taller than the row starts above it.
int centredTop(const QRect &row, int height)
{
    return row.top() + (row.height() - height) / 2;
}

int lineHeightOf(const QFont &font)
{
    return int(std::ceil(font.pixelSize() * views_metrics::navLabel.lineHeight));
}

// `text` broken at word boundaries into at most `lines` lines of `width`, the last one elided.
QStringList wrapped(const QFont &font, const QString &text, int width, int lines)
{
    QStringList out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int next = 0;
    // Only the lines before the last are broken here. With two lines the loop runs once, and
    // whatever follows the first break goes to the last line in one piece, where eliding shows
    // that some of it did not fit.
    while (out.size() < lines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        out << text.mid(line.textStart(), line.textLength()).trimmed();
        next = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (next < text.size())
        out << QFontMetrics(font).elidedText(text.mid(next).trimmed(), Qt::ElideRight, width);
    return out;
}
}  // namespace

NavRow::NavRow(NavRowLook look, std::function<void()> onTap, int height, QWidget *parent)
    : QWidget(parent), m_look(std::move(look)), m_onTap(std::move(onTap)), m_height(height)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(m_look.wraps);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
    // The member is tested, as the argument has been moved from. A row without a handler takes no
    // focus, and one with a handler takes it by Tab but not by a click.
    setFocusPolicy(m_onTap ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(m_look.label);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

// Puts a view in one of the three slots, or empties the slot when `view` is null. The row becomes
// the parent of the new view, and the old one is deleted later, so it may still be handling an
// event of its own during the call.
void NavRow::replace(QWidget *&slot, QWidget *view)
{
    if (slot)
        slot->deleteLater();
    slot = view;
    if (view) {
        view->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again.
        view->show();
    }
    updateGeometry();
    place();
    update();
}

void NavRow::setLeading(QWidget *leading)
{
    replace(m_leading, leading);
}

void NavRow::setTag(QWidget *tag)
{
    replace(m_tag, tag);
}

void NavRow::setTrailing(QWidget *trailing)
{
    replace(m_trailing, trailing);
}

QColor NavRow::textColour(const NavRowLook &look, const TarvolinPalette &palette)
{
    // Selected and unread come before muted: a muted row with unread content still has the strong
    // text colour.
    if (look.selected || look.unread)
        return palette.text;
    return look.muted ? palette.textMuted : palette.textSecondary;
}

QFont NavRow::labelFont(const NavRowLook &look)
{
    QFont font = TarvolinTheme::font(views_metrics::navLabel);
    if (look.selected || look.unread)
        font.setWeight(QFont::Weight(views_metrics::navLabelStrongWeight));
    return font;
}

// Works inwards from both ends: the leading part takes its room at the left, the trailing one at
// the right, and the label and tag share what is left. An absent part keeps an empty rectangle and
// costs no gap.
NavRowPlaces NavRow::layOut(const QRect &row, const NavRowLook &look, int leading, QSize tag, QSize trailing)
{
    using namespace views_metrics;
    NavRowPlaces places;
    const QRect inner = row.adjusted(navRowPaddingX, 0, -navRowPaddingX, 0);
    int x = inner.left();
    const int leadingWidth = leading > 0 ? leading : (look.icon.isEmpty() ? 0 : navRowIcon);
    if (leadingWidth > 0) {
        places.leading = QRect(x, centredTop(row, navRowIcon), leadingWidth, navRowIcon);
        x += leadingWidth + navRowGap;
    }
    // QRect::right() is the last column inside, so `end` is the first one past it: an inside of
    // 180 from 10 has right() 189 and `end` 190, and a trailing view 20 wide starts at 170.
    int end = inner.right() + 1;
    if (!trailing.isEmpty()) {
        places.trailing = QRect(QPoint(end - trailing.width(), centredTop(row, trailing.height())), trailing);
        end = places.trailing.left() - navRowGap;
    }
    const int tagRoom = tag.isEmpty() ? 0 : tag.width() + navRowGap;
    const QFont font = labelFont(look);
    const int natural = textWidth(font, look.label);
    const int room = std::max(0, end - x - tagRoom);
    const int lines = look.wraps && natural > room ? navLabelLines : 1;
    // A single line is only as wide as its text, so the tag stands right after it: in a room of
    // 100, a label of 80 gets 80 and one of 130 gets 100, to be elided. A label that wraps takes
    // the whole room.
    const int labelWidth = lines > 1 ? room : std::clamp(natural, 0, room);
    const int labelHeight = lineHeightOf(font) * lines;
    places.label = QRect(x, centredTop(row, labelHeight), labelWidth, labelHeight);
    if (!tag.isEmpty())
        places.tag = QRect(QPoint(places.label.right() + 1 + navRowGap, centredTop(row, tag.height())), tag);
    return places;
}

void NavRow::paint(QPainter *painter, const QRect &row, const NavRowLook &look, const NavRowPlaces &places,
                   bool hovered, const TarvolinPalette &palette)
{
    using namespace views_metrics;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (look.selected || hovered) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.hover);
        painter->drawRoundedRect(QRectF(row), navRowRadius, navRowRadius);
    }
    if (look.selected) {
        // The mark is drawn inside the rounded box, so it follows its corners; within the
        // caller's clip.
        painter->save();
        painter->setClipRect(QRect(row.left(), row.top(), navRowMarker, row.height()), Qt::IntersectClip);
        painter->setBrush(palette.accent);
        painter->drawRoundedRect(QRectF(row), navRowRadius, navRowRadius);
        // Lifts the clip of the mark, which would otherwise cut the icon and the text to that
        // narrow strip.
        painter->restore();
    }
    const QColor colour = textColour(look, palette);
    // A leading place of another width was measured for a view, which paints itself.
    if (!look.icon.isEmpty() && places.leading.width() == navRowIcon) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(places.leading.topLeft(), TarvolinIcon::pixmap(look.icon, navRowIcon, colour, ratio));
    }
    const QFont font = labelFont(look);
    painter->setFont(font);
    painter->setPen(colour);
    const int lineHeight = lineHeightOf(font);
    // The line count is read back from the height the layout gave, so `places` must come from the
    // same look: 42 over a line height of 21 is two lines. An empty place still counts as one.
    const int lines = std::max(1, places.label.height() / lineHeight);
    const QStringList texts = lines > 1 ? wrapped(font, look.label, places.label.width(), lines)
                                        : QStringList{QFontMetrics(font).elidedText(look.label, Qt::ElideRight,
                                                                                    places.label.width())};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QRect line(places.label.left(), places.label.top() + int(i) * lineHeight, places.label.width(),
                         lineHeight);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, texts.at(i));
    }
    painter->restore();
}

NavRowPlaces NavRow::places() const
{
    return layOutIn(rect(), m_look);
}

NavRowPlaces NavRow::layOutIn(const QRect &row, const NavRowLook &look) const
{
    const auto sizeOf = [](const QWidget *view) { return view ? view->sizeHint() : QSize(); };
    return layOut(row, look, m_leading ? m_leading->sizeHint().width() : 0, sizeOf(m_tag), sizeOf(m_trailing));
}

bool NavRow::hasHeightForWidth() const
{
    return m_look.wraps;
}

int NavRow::heightForWidth(int width) const
{
    if (!m_look.wraps)
        return m_height;
    // Measured in the heavier weight, so that the row keeps its height when it becomes selected.
    NavRowLook strong = m_look;
    strong.selected = true;
    // Only the label's height is read here, and it depends on the width alone, so the row height
    // passed in does not affect the result.
    const int label = layOutIn(QRect(0, 0, width, m_height), strong).label.height();
    const int single = lineHeightOf(labelFont(strong));
    return label > single ? std::max(m_height, label + 2 * views_metrics::navRowWrapPaddingY) : m_height;
}

void NavRow::place()
{
    const NavRowPlaces at = places();
    if (m_leading) {
        const QSize size = m_leading->sizeHint();
        // Centred by the view's own height, since the leading place is only as high as an icon.
        m_leading->setGeometry(QRect(QPoint(at.leading.left(), height() / 2 - size.height() / 2), size));
    }
    if (m_tag)
        m_tag->setGeometry(at.tag);
    if (m_trailing)
        m_trailing->setGeometry(at.trailing);
}

// The row is laid out far wider than it needs, so the label gets its natural width on one line.
// The trailing view then stands at the distant right end, so its width and gap are added by hand
// to where the label or tag ends. The height is the one for the current width.
QSize NavRow::sizeHint() const
{
    const NavRowPlaces at = layOut(QRect(0, 0, 10000, m_height), m_look,
                                   m_leading ? m_leading->sizeHint().width() : 0,
                                   m_tag ? m_tag->sizeHint() : QSize(), m_trailing ? m_trailing->sizeHint() : QSize());
    const int used = (at.tag.isEmpty() ? at.label.right() : at.tag.right()) + 1;
    const int trailing = m_trailing ? m_trailing->sizeHint().width() + views_metrics::navRowGap : 0;
    return {used + trailing + views_metrics::navRowPaddingX, heightForWidth(width())};
}

QSize NavRow::minimumSizeHint() const
{
    // No least width, so a layout may squeeze the row below its label, which is then elided or
    // wrapped.
    return {0, heightForWidth(width())};
}

void NavRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, rect(), m_look, places(), m_hovered, TarvolinTheme::paletteOf(this));
}

void NavRow::resizeEvent(QResizeEvent *)
{
    // A wrapping label's height follows the width its layout gave; the layout asks again.
    if (m_look.wraps && heightForWidth(width()) != height())
        updateGeometry();
    place();
}

void NavRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void NavRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void NavRow::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here too.
    event->setAccepted(event->button() == Qt::LeftButton && m_onTap);
}

void NavRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void NavRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_onTap && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        m_onTap();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widget.
    QWidget::keyPressEvent(event);
}

} // namespace tarvolin
