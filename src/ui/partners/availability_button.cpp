/*
 * Shows the partner availability as a button and lets the user change it from a popup menu. A
 * click builds a fresh menu whose entries mirror the store's value at that moment; picking one
 * closes the popup and hands the value to the Partners store. The button keeps no copy of the
 * value: the store's changed signal leads to refresh(), which renews the label, and painting reads
 * the tone from the store again. Button and menu share the dot painter and availabilityTone(), so
 * a value has the same colour in both.
 */
#include "ui/partners/availability_button.h"

#include "design_system/icon.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/plain_tooltip.h"
#include "ui/partners/partner_rules.h"
#include "ui/partners/partner_widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// The menu lists its entries in this order, and the entry built first is the one that takes the
// focus when the menu opens.
constexpr Availability kValues[] = {Availability::Off, Availability::Open, Availability::Now};
// Diameter in pixels; paintDot() halves it for the radii, and the wide button's size and text
// offsets include it.
constexpr int kDot = 8;

// The second line of a menu entry. The switch has no default, so a compiler can warn when an
// enumerator is left out; Now breaks out to the return at the end, which gives the function a
// result on every path.
QString subtitleOf(const L10n &l10n, Availability value)
{
    switch (value) {
    case Availability::Off:
        return l10n.noTeamsOffered();
    case Availability::Open:
        return l10n.atMostEveryHalfHour();
    case Availability::Now:
        break;
    }
    return l10n.halfHourCanBeExtended();
}

// Takes the centre of the dot, not its corner. It replaces the painter's pen and brush without
// restoring them, so callers set their own before drawing further.
void paintDot(QPainter &p, QPointF centre, const QColor &tone)
{
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawEllipse(centre, kDot / 2.0, kDot / 2.0);
}

// One value of the menu.
class MenuItem : public PartnerHoverButton
{
public:
    MenuItem(Availability value, bool current, QWidget *parent) : PartnerHoverButton(parent), m_value(value)
    {
        const L10n &l10n = L10n::of();
        setObjectName(QStringLiteral("availability-") + partnerName(value));
        setCheckable(true);
        setChecked(current);
        // The entry passes no until value, so its wording does not depend on the store's
        // nowUntil(), unlike the button's label.
        setText(partner_rules::availabilityLabel(l10n, value, std::nullopt));
        setAccessibleName(text());
        setAccessibleDescription(subtitleOf(l10n, value));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(52);
    }

    Availability value() const { return m_value; }
    // Adds up the columns that paintEvent() draws: 12 margin, 18 for the dot, 8 gap, the wider of
    // the two texts, then 12 gap, 16 for the check and 12 margin. For a text of 100 px that is
    // 178. Painting leaves the text 178 - 38 - 36 = 104 px, so the widest line fits with 4 to
    // spare. A change to one side needs the same change in the other.
    QSize sizeHint() const override
    {
        const QFontMetrics word(TarvolinTheme::font(tokens::labelLarge.withWeight(tokens::semiBold)));
        const QFontMetrics small(TarvolinTheme::font(tokens::bodySmall));
        const int widest = std::max(word.horizontalAdvance(text()),
                                    small.horizontalAdvance(subtitleOf(L10n::of(), m_value)));
        // The height may come out below the 52 px set as the minimum in the constructor; the
        // layout then goes by that minimum.
        return {12 + 18 + 8 + widest + 12 + 16 + 12, 12 + word.height() + small.height() + 12};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus())
            p.fillRect(rect(), palette.hover);
        const QFont wordFont = TarvolinTheme::font(tokens::labelLarge.withWeight(tokens::semiBold));
        const QFont smallFont = TarvolinTheme::font(tokens::bodySmall);
        const QFontMetrics word(wordFont);
        const QFontMetrics small(smallFont);
        // Centres the two lines as one block, so extra height is shared above and below them.
        const int top = (height() - word.height() - small.height()) / 2;
        // The dot sits in the middle of its 18 px column and level with the first line, not with
        // the whole entry.
        paintDot(p, QPointF(12 + 9, top + word.height() / 2.0), availabilityTone(palette, m_value));
        const int left = 12 + 18 + 8;
        // The check's room is kept free even on entries without one, so the texts have the same
        // width whichever value is current.
        const int right = width() - 12 - 16 - 8;
        p.setFont(wordFont);
        p.setPen(palette.text);
        p.drawText(QRect(left, top, right - left, word.height()), int(Qt::AlignLeft | Qt::AlignVCenter), text());
        p.setFont(smallFont);
        p.setPen(palette.textSecondary);
        p.drawText(QRect(left, top + word.height(), right - left, small.height()), int(Qt::AlignLeft | Qt::AlignVCenter),
                   subtitleOf(L10n::of(), m_value));
        if (isChecked()) {
            p.drawPixmap(QRect(width() - 12 - 16, (height() - 16) / 2, 16, 16),
                         TarvolinIcon::pixmap(QStringLiteral("check"), 16, palette.accentText, devicePixelRatioF()));
        }
    }

private:
    Availability m_value;
};

} // namespace

// Now takes the return after the switch, as in subtitleOf(). The colour comes from the palette
// passed in, so callers ask again at each paint and follow a theme change.
QColor availabilityTone(const TarvolinPalette &palette, Availability value)
{
    switch (value) {
    case Availability::Off:
        return palette.textMuted;
    case Availability::Open:
        return palette.warning;
    case Availability::Now:
        break;
    }
    return palette.success;
}

// The popup is a child of the anchor's window and not of the button, so it is owned there until it
// closes. It reads the current value once, here; a later change in the store does not move the
// check of an open menu.
AvailabilityMenu::AvailabilityMenu(Workspace &workspace, QWidget *anchor)
    : QFrame(anchor->window(), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_ws(workspace)
{
    setObjectName(QStringLiteral("availability-menu"));
    // A press on the button that closes the menu must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setAttribute(Qt::WA_DeleteOnClose);
    // Square and opaque: drawn whole whether or not the desktop composites.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *column = new QVBoxLayout(this);
    // The 1 px at the sides keeps the entries' hover fill off the border that paintEvent() draws.
    column->setContentsMargins(1, 4, 1, 4);
    column->setSpacing(0);
    const Availability current = m_ws.partners().availability();
    for (const Availability value : kValues) {
        auto *item = new MenuItem(value, value == current, this);
        connect(item, &QAbstractButton::clicked, this, [this, value] { choose(value); });
        column->addWidget(item);
    }
    // The position below is worked out from width(), so the menu must have its final size first.
    adjustSize();
    // Lines up the right edges of menu and button and leaves 4 px between them. A button 160 wide
    // with a menu 240 wide starts the menu 80 px left of the button.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height() + 4));
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the menu on the screen sideways. With an area from 0 to 1919 and a menu 240 wide,
        // x stays within 0 to 1679. The inner max keeps the upper bound from falling below the
        // lower one, which std::clamp requires, when the menu is wider than the area; it then
        // starts at the left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
}

void AvailabilityMenu::choose(Availability value)
{
    // Closing first is possible because WA_DeleteOnClose deletes through the event loop: this
    // object and m_ws are still valid on the next line.
    close();
    m_ws.partners().setAvailability(value);
}

void AvailabilityMenu::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    // WA_OpaquePaintEvent stops Qt from clearing the background, so this fill has to cover the
    // whole rect before the border is drawn.
    p.fillRect(rect(), palette.surface);
    p.setPen(QPen(palette.borderStrong, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void AvailabilityMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        // The menu is a window of its own, so the focus moves among its entries and goes round at
        // the ends.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() takes the same path as the mouse, through the clicked signal to choose().
        // Without a focused button the key falls through to the base class.
        if (auto *item = qobject_cast<QAbstractButton *>(focusWidget())) {
            item->click();
            return;
        }
    }
    // The base class must still see the other keys: QWidget closes a popup on Escape there.
    QFrame::keyPressEvent(event);
}

AvailabilityButton::AvailabilityButton(Workspace &workspace, bool compact, QWidget *parent)
    : QAbstractButton(parent), m_ws(workspace), m_compact(compact)
{
    setObjectName(QStringLiteral("availability-button"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &AvailabilityButton::toggle);
    connect(&m_ws.partners(), &Partners::changed, this, &AvailabilityButton::refresh);
    refresh();
}

QString AvailabilityButton::label() const
{
    const Partners &store = m_ws.partners();
    return partner_rules::availabilityLabel(L10n::of(), store.availability(), store.nowUntil());
}

void AvailabilityButton::refresh()
{
    // The text is set before updateGeometry(), because sizeHint() measures text(). The tooltip is
    // kept for the compact form, which paints no label.
    const QString text = label();
    setText(text);
    setAccessibleName(text);
    setToolTip(m_compact ? plainToolTip(text) : QString());
    updateGeometry();
    update();
}

void AvailabilityButton::toggle()
{
    // m_menu is a QPointer and turns null once the closed menu is deleted, so a set pointer stands
    // for a menu that still exists and the click closes it instead of opening a second one.
    if (m_menu) {
        m_menu->close();
        return;
    }
    m_menu = new AvailabilityMenu(m_ws, this);
    m_menu->show();
    if (QWidget *first = m_menu->findChild<QAbstractButton *>())
        first->setFocus(Qt::PopupFocusReason);
}

QSize AvailabilityButton::sizeHint() const
{
    if (m_compact)
        return {48, 48};
    const QFontMetrics metrics(TarvolinTheme::font(tokens::button));
    // Mirrors the wide form in paintEvent(): 14 margin, dot, 8 gap, text, 2 spare, 8 gap, 14
    // chevron, 14 margin. A text of 100 px gives 168, of which painting leaves 168 - 30 - 36 = 102
    // for it.
    return {14 + kDot + 8 + metrics.horizontalAdvance(text()) + 2 + 8 + 14 + 14, 40};
}

void AvailabilityButton::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const QColor tone = availabilityTone(palette, m_ws.partners().availability());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on pixel centres, so it is drawn sharp and not
    // cut at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_compact) {
        if (underMouse() || hasFocus() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.hover);
            p.drawEllipse(box);
        }
        const QRect icon((width() - 20) / 2, (height() - 20) / 2, 20, 20);
        p.drawPixmap(icon, TarvolinIcon::pixmap(QStringLiteral("gamepad"), 20, palette.textSecondary, devicePixelRatioF()));
        // At 48 by 48 the icon covers 14 to 33, since QRect::right() is the last pixel inside; the
        // dot's centre is then (32, 32).
        const QPointF dot(icon.right() - 1, icon.bottom() - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(palette.surface);
        // A disc 2 px wider than the dot on each side, in the surface colour, parts the dot from
        // the icon beneath.
        p.drawEllipse(dot, kDot / 2.0 + 2, kDot / 2.0 + 2);
        paintDot(p, dot, tone);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        p.fillPath(shape, underMouse() || isDown() ? palette.hover : palette.control);
        p.setPen(QPen(hasFocus() ? palette.focus : palette.border, 1));
        p.drawPath(shape);
        paintDot(p, QPointF(14 + kDot / 2.0, height() / 2.0), tone);
        p.setFont(TarvolinTheme::font(tokens::button));
        p.setPen(palette.text);
        const QRect room(14 + kDot + 8, 0, width() - (14 + kDot + 8) - 8 - 14 - 14, height());
        // A layout may give less than sizeHint() asks for; the label is then cut with an ellipsis
        // and stays clear of the chevron.
        p.drawText(room, int(Qt::AlignLeft | Qt::AlignVCenter), p.fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
        p.drawPixmap(QRect(width() - 14 - 14, (height() - 14) / 2, 14, 14),
                     TarvolinIcon::pixmap(QStringLiteral("chevron"), 14, palette.textSecondary, devicePixelRatioF()));
    }
}

} // namespace tarvolin
