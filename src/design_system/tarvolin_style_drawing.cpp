// TarvolinStyle's painting: each look drawn from the palette in force and the tokens.
#include "design_system/tarvolin_style.h"

#include "design_system/compositing.h"
#include "design_system/control_looks.h"
#include "design_system/focus_ring.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/style_parts.h"
#include "design_system/tokens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>

namespace tarvolin {

using namespace style_parts;
using namespace tokens;

namespace {

constexpr int kCheckBoxRadius = 3;
constexpr int kChevron = 16;
constexpr int kTabLine = 2;
constexpr int kMenuTick = 14;
// This is half of what is left of the bar's width after the inset on both sides, so the handle's
// ends come out fully round. A width of 12 with an inset of 2 would leave 8 and give a radius of
// 4.
constexpr int kScrollHandleRadius = scrollBarWidth / 2 - scrollBarInset;

// The marks come from dynamic properties on the widget, read at each paint. An error wins over a
// change when both are set, and a property that was never set reads as false.
FieldMark fieldMark(const QWidget *widget)
{
    if (widget && widget->property("error").toBool())
        return FieldMark::Error;
    if (widget && widget->property("fieldChanged").toBool())
        return FieldMark::Changed;
    return FieldMark::None;
}

// The state goes to fieldLook unfiltered, not through shownState as for buttons, so a field keeps
// its focus flag even when a press gave it the focus.
void paintField(QPainter *painter, const QStyleOption *option, const QWidget *widget)
{
    const TarvolinPalette &p = colours(widget);
    const FieldLook look = fieldLook(option->state, fieldMark(widget), p);
    paintBox(painter, option->rect, controlRadius, p.background, look.border, look.borderWidth);
}

// A check box: an outlined box, filled with the accent and ticked when on (a bar when partly).
void paintCheckBox(QPainter *painter, const QStyleOption *option, const TarvolinPalette &p)
{
    const bool enabled = option->state & QStyle::State_Enabled;
    // This rect serves just to place the bar or the tick. The box itself is painted on the full
    // option rect, and the mark is kept inside its line.
    const QRectF box = QRectF(option->rect).adjusted(thinLine, thinLine, -thinLine, -thinLine);
    // Partly checked is State_NoChange, not State_Off, so it passes this test and gets the filled
    // box, like a checked one.
    if (option->state & QStyle::State_Off) {
        paintBox(painter, option->rect, kCheckBoxRadius, Qt::transparent, enabled ? p.outline : p.border, thinLine);
        return;
    }
    paintBox(painter, option->rect, kCheckBoxRadius, enabled ? p.accent : p.textDisabled);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(p.onAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal w = box.width();
    const qreal h = box.height();
    if (option->state & QStyle::State_NoChange) {
        painter->drawLine(QPointF(box.left() + w * 0.25, box.center().y()), QPointF(box.right() - w * 0.25, box.center().y()));
    } else {
        // The points are fractions of the box, so the tick scales with the indicator. In an inset
        // box 14 wide and high it runs from (3.08, 7.28) down to (5.88, 10.08) and up to (10.92,
        // 4.2).
        const QPointF tick[] = {{box.left() + w * 0.22, box.top() + h * 0.52},
                                {box.left() + w * 0.42, box.top() + h * 0.72},
                                {box.left() + w * 0.78, box.top() + h * 0.30}};
        painter->drawPolyline(tick, 3);
    }
    painter->restore();
}

void paintPanel(QPainter *painter, const QRect &rect, const QWidget *widget)
{
    const TarvolinPalette &p = colours(widget);
    // A dialog window is filled flat to its edges, with no corners or line. Other panels are
    // rounded boxes, and one with the dialog look takes the raised colour as well.
    if (qobject_cast<const QDialog *>(widget))
        painter->fillRect(rect, p.surfaceRaised);
    else
        paintBox(painter, rect, panelRadius, hasLook(widget, looks::dialog) ? p.surfaceRaised : p.surface,
                 p.border, thinLine);
}

// A control shows its focus only where the keys moved it (the ring's control): one focused by a
// press, or by a dialog that opened, is drawn at rest.
QStyle::State shownState(QStyle::State state, const QWidget *widget)
{
    // Without a widget there is nothing to compare with the ring's target, so the focus flag is
    // then left as it came.
    if (widget && FocusRing::instance().target() != widget)
        state &= ~QStyle::State_HasFocus;
    return state;
}

// Both the separate bevel element and drawPushButton paint through here, so a button has the same
// box whichever way it is asked for.
void paintButtonBevel(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const ButtonKind kind = buttonKind(widget);
    ButtonLook look = buttonLook(kind, shownState(option->state, widget), colours(widget));
    // A background the button's own sheet gives it (handed over as the button colour) stands
    // in every state.
    if (widget && widget->styleSheet().contains(QLatin1String("background")))
        look.fill = option->palette.button().color();
    paintBox(painter, option->rect, controlRadius, look.fill, look.side, buttonBox(kind).side);
}

}  // namespace

// A case that returns has painted the element in full, while one that breaks hands it to the base
// style below. The casts turn a null or unexpected widget into a break, so a new case should keep
// such a test before it paints.
void TarvolinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_Widget:
        if (isPanel(widget)) {
            paintPanel(painter, option->rect, widget);
            return;
        }
        break;
    case PE_PanelLineEdit:
        if (qobject_cast<const QLineEdit *>(widget)) {
            paintField(painter, option, widget);
            return;
        }
        break;
    // The field's border is already part of the box painted for PE_PanelLineEdit, so the separate
    // frame is swallowed. Letting it through would draw a second frame over the first.
    case PE_FrameLineEdit:
        if (qobject_cast<const QLineEdit *>(widget))
            return;
        break;
    case PE_IndicatorCheckBox:
        if (qobject_cast<const QCheckBox *>(widget)) {
            paintCheckBox(painter, option, colours(widget));
            return;
        }
        break;
    case PE_FrameTabBarBase:
        if (qobject_cast<const QTabBar *>(widget)) {
            painter->fillRect(QRect(option->rect.left(), option->rect.bottom() + 1 - thinLine, option->rect.width(), thinLine),
                              colours(widget).border);
            return;
        }
        break;
    case PE_PanelMenu:
        if (qobject_cast<const QMenu *>(widget)) {
            const TarvolinPalette &p = colours(widget);
            // The corner is asked for per widget, so the panel turns square where the menu window
            // can't be composited. The border is painted here too, which is why PE_FrameMenu below
            // paints nothing.
            paintBox(painter, option->rect, Compositing::cornerOf(widget, panelRadius), p.surface, p.borderStrong,
                     thinLine);
            return;
        }
        break;
    case PE_FrameMenu:
        if (qobject_cast<const QMenu *>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TarvolinStyle::drawControl(ControlElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton:
        if (isPushButton(widget)) {
            drawPushButton(option, painter, widget);
            return;
        }
        break;
    case CE_PushButtonBevel:
        if (isPushButton(widget)) {
            paintButtonBevel(option, painter, widget);
            return;
        }
        break;
    case CE_CheckBox:
        if (qobject_cast<const QCheckBox *>(widget)) {
            drawCheckBox(option, painter, widget);
            return;
        }
        break;
    case CE_ShapedFrame:
        // Text areas are tested before panels, so a widget that passed both tests would be painted
        // as a field.
        if (isTextArea(widget)) {
            paintField(painter, option, widget);
            return;
        }
        // A panel's line is drawn with its background under PE_Widget, so its frame must stay
        // empty here.
        if (isPanel(widget))
            return;
        break;
    case CE_TabBarTabShape:
        if (qobject_cast<const QTabBar *>(widget)) {
            const TarvolinPalette &p = colours(widget);
            const QRect &r = option->rect;
            // The thin line goes under the whole tab first and the thicker accent over it when
            // selected. In the other order the border colour would cut through the accent. Nothing
            // else is filled, so what lies behind the tab stays visible.
            painter->fillRect(QRect(r.left(), r.bottom() + 1 - thinLine, r.width(), thinLine), p.border);
            if (option->state & State_Selected)
                painter->fillRect(QRect(r.left(), r.bottom() + 1 - kTabLine, r.width(), kTabLine), p.accent);
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option); tab && qobject_cast<const QTabBar *>(widget)) {
            const TarvolinPalette &p = colours(widget);
            const bool selected = option->state & State_Selected;
            painter->save();
            painter->setPen(selected || (option->state & State_MouseOver) ? p.text : p.textSecondary);
            painter->drawText(option->rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, tab->text);
            painter->restore();
            return;
        }
        break;
    case CE_MenuItem:
        // A combo box's popup can draw its rows as menu items and pass the combo box as the
        // widget, so both types are accepted and look alike.
        if (qobject_cast<const QMenu *>(widget) || qobject_cast<const QComboBox *>(widget)) {
            drawMenuItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        // The menu panel has already filled this area, and painting it again could cover the
        // panel's border or corners.
        if (qobject_cast<const QMenu *>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// The first match wins, so a tool button inside a tab bar that counts as an icon button gets the
// icon look, not the scroll look. Controls that match nothing here are drawn by the base style.
void TarvolinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                       QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar && qobject_cast<const QScrollBar *>(widget))
        return drawScrollBar(option, painter, widget);
    if (control == CC_Slider && isHorizontalSlider(option, widget))
        return drawSlider(option, painter, widget);
    if (control == CC_ToolButton && isIconToolButton(widget))
        return drawIconToolButton(option, painter, widget);
    if (control == CC_ToolButton && widget && qobject_cast<const QTabBar *>(widget->parentWidget()))
        return drawTabScrollButton(option, painter, widget);
    if (control == CC_ComboBox && qobject_cast<const QComboBox *>(widget))
        return drawComboBox(option, painter, widget);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// The box is painted by this style and the label by the base style, which lays out text and icon.
// The label works on a copy of the option, since its rect, palette and features differ from the
// button's.
void TarvolinStyle::drawPushButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button)
        return;
    paintButtonBevel(option, painter, widget);
    QStyleOptionButton label(*button);
    label.rect = subElementRect(SE_PushButtonContents, option, widget);
    // A text colour that the button's own sheet gives it stands while it is enabled.
    static const QRegularExpression textColour(QStringLiteral("(^|[;{\\s])color\\s*:"));
    // The pattern wants "color:" at the start or after a semicolon, brace or space, so
    // "background-color: red" doesn't match but "background: red; color: blue" does. A disabled
    // button loses its own text colour and takes the look's.
    const bool ownText = widget && (option->state & State_Enabled) && widget->styleSheet().contains(textColour);
    if (!ownText)
        label.palette.setColor(QPalette::ButtonText, buttonLook(buttonKind(widget), shownState(option->state, widget), colours(widget)).text);
    // With this flag the base style sets room aside for a menu indicator and moves the text off
    // centre.
    label.features &= ~QStyleOptionButton::HasMenu;
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}

void TarvolinStyle::drawCheckBox(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // Fusion would place the parts by its own rects; the label stands where this style says.
    const auto *box = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!box)
        return;
    QStyleOptionButton part(*box);
    part.rect = subElementRect(SE_CheckBoxIndicator, option, widget);
    // This goes through the style's own drawPrimitive and so reaches paintCheckBox. The label
    // below isn't claimed by drawControl and ends up in the base style.
    drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
    part.rect = subElementRect(SE_CheckBoxContents, option, widget);
    drawControl(CE_CheckBoxLabel, &part, painter, widget);
    if (shownState(box->state, widget) & State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The qualified assignment copies the fields common to all options, such as state and
        // palette. It copies the rect as well, so the focus rect has to be set after it.
        focus.QStyleOption::operator=(*box);
        focus.rect = subElementRect(SE_CheckBoxFocusRect, option, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

void TarvolinStyle::drawIconToolButton(const QStyleOptionComplex *option, QPainter *painter,
                                       const QWidget *widget) const
{
    const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!tool)
        return;
    // The fill is chosen from the full state, before the pressed and checked flags are taken off
    // the label's copy.
    const ButtonLook look = buttonLook(ButtonKind::Icon, shownState(option->state, widget), colours(widget));
    paintBox(painter, option->rect, controlRadius, look.fill);
    QStyleOptionToolButton label(*tool);
    // The base style can shift the label of a pressed or checked button. Without these flags the
    // icon stays still, and the fill alone shows the state.
    label.state &= ~(State_Sunken | State_On);
    QProxyStyle::drawControl(CE_ToolButtonLabel, &label, painter, widget);
}

void TarvolinStyle::drawTabScrollButton(const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    // The tab bar's own arrows: a chevron on the page's colour, so tabs slide under it.
    const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!tool)
        return;
    const TarvolinPalette &p = colours(widget);
    const ButtonLook look = buttonLook(ButtonKind::Icon, shownState(option->state, widget), p);
    // The opaque fill has to come first: the rounded box leaves the corners open, and a tab
    // passing underneath would show there.
    painter->fillRect(option->rect, colours(widget).surfaceRaised);
    paintBox(painter, option->rect, controlRadius, look.fill);
    const QString name = tool->arrowType == Qt::LeftArrow ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right");
    const QColor colour = option->state & State_Enabled ? p.textSecondary : p.textDisabled;
    const QPixmap chevron = TarvolinIcon::pixmap(name, kChevron, colour, painter->device()->devicePixelRatioF());
    // QRect::center() rounds down, so the offset is 7 and not 8 for a 16 pixel chevron. In a
    // button 20 wide the centre is 9 and the chevron starts at 2, leaving 2 pixels on both sides.
    painter->drawPixmap(QRect(option->rect.center() - QPoint(kChevron / 2 - 1, kChevron / 2 - 1), QSize(kChevron, kChevron)),
                        chevron);
}

void TarvolinStyle::drawComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    // A drop-down is a field with a chevron at its end; the toolkit draws its text after.
    const TarvolinPalette &p = colours(widget);
    const FieldLook look = fieldLook(option->state, fieldMark(widget), p);
    // Hovering changes just the background here; the border still follows the field's state and
    // mark.
    paintBox(painter, option->rect, controlRadius, option->state & State_MouseOver ? p.hover : p.background,
             look.border, look.borderWidth);
    const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    const QColor colour = option->state & State_Enabled ? p.textSecondary : p.textDisabled;
    const QPixmap chevron = TarvolinIcon::pixmap(QStringLiteral("chevron"), kChevron, colour,
                                                 painter->device()->devicePixelRatioF());
    painter->drawPixmap(QRect(arrow.x(), arrow.center().y() - kChevron / 2 + 1, kChevron, kChevron), chevron);
}

void TarvolinStyle::drawSlider(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const TarvolinPalette &p = colours(widget);
    const bool enabled = option->state & State_Enabled;
    const QRect groove = subControlRect(CC_Slider, option, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
    const qreal grooveRadius = sliderGroove / 2.0;
    paintBox(painter, groove, grooveRadius, p.border);
    QRect filled = groove;
    // The filled part ends under the middle of the handle, which is painted last and hides the
    // join. With a groove from 0 and a handle from 40 to 55, the fill runs to 47.
    filled.setRight(handle.center().x());
    paintBox(painter, filled, grooveRadius, enabled ? p.accent : p.textDisabled);
    // Both tests are needed: the state flags cover the whole slider, while activeSubControls tells
    // whether the handle is the part in use. Pointing at the groove doesn't light it.
    const bool lit = (option->activeSubControls & SC_SliderHandle) && (option->state & (State_MouseOver | State_Sunken));
    const QColor knob = !enabled ? p.textDisabled : lit ? p.accentStrong : p.accent;
    paintBox(painter, handle, sliderHandle / 2.0, knob);
}

// The handle is all that gets painted. The track and the step buttons are left alone, so the
// background shows through there.
void TarvolinStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const TarvolinPalette &p = colours(widget);
    const QRect handle = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    const bool lit = (option->activeSubControls & SC_ScrollBarSlider) && (option->state & (State_MouseOver | State_Sunken));
    const QRect inset = handle.adjusted(scrollBarInset, scrollBarInset, -scrollBarInset, -scrollBarInset);
    paintBox(painter, inset, kScrollHandleRadius, lit ? p.textMuted : p.borderStrong);
}

void TarvolinStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const TarvolinPalette &p = colours(widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const QRect line(item->rect.x(), item->rect.y() + menuPadding, item->rect.width(), thinLine);
        painter->fillRect(line, p.border);
        return;
    }
    const bool enabled = item->state & State_Enabled;
    // The selection can rest on a disabled item, which then gets no highlight.
    if ((item->state & State_Selected) && enabled)
        paintBox(painter, item->rect, controlRadius, p.hover);
    const QRect contents = item->rect.adjusted(menuItemPaddingX, menuItemPaddingY, -menuItemPaddingX, -menuItemPaddingY);
    const int iconSide = pixelMetric(PM_SmallIconSize, option, widget);
    // The column is at least one icon wide even where maxIconWidth is 0, so labels line up whether
    // or not an item has an icon or a tick.
    const int column = std::max(item->maxIconWidth, iconSide);
    // The icon and the tick stand in the item's padding, the label after them.
    const int middle = contents.y() + contents.height() / 2;
    if (!item->icon.isNull()) {
        // A checked item that has an icon shows no tick; the icon's On state stands for it.
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QRect mark(item->rect.x(), middle - iconSide / 2, iconSide, iconSide);
        item->icon.paint(painter, mark, Qt::AlignCenter, mode, item->checked ? QIcon::On : QIcon::Off);
    } else if (item->checked) {
        QStyleOptionMenuItem check(*item);
        check.rect = QRect(item->rect.x(), middle - kMenuTick / 2, kMenuTick, kMenuTick);
        // Both text roles are set, so the tick gets the item's colour whichever of them the base
        // style draws it with.
        check.palette.setColor(QPalette::ButtonText, enabled ? p.text : p.textDisabled);
        check.palette.setColor(QPalette::Text, enabled ? p.text : p.textDisabled);
        QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
    const QRect textRect = contents.adjusted(column, 0, 0, 0);
    painter->save();
    painter->setPen(enabled ? p.text : p.textDisabled);
    painter->setFont(item->font);
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    // The text before the first tab is the label and the rest is the shortcut: "Copy\tCtrl+C" has
    // its tab at 4 and splits into "Copy" and "Ctrl+C". Without a tab the index is -1, and
    // left(-1) returns the whole text.
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    painter->drawText(textRect, flags | Qt::AlignLeft, item->text.left(tab));
    // Label and shortcut share one rect and are neither clipped nor shortened, so the item must be
    // wide enough for both or they overlap.
    if (tab >= 0)
        painter->drawText(textRect, flags | Qt::AlignRight, item->text.mid(tab + 1));
    painter->restore();
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow(*item);
        // right() is the last column inside the rect, hence the + 1. With right() at 99 and a side
        // of 16 the arrow starts at 84 and ends exactly on 99.
        arrow.rect = QRect(contents.right() - iconSide + 1, middle - iconSide / 2, iconSide, iconSide);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

} // namespace tarvolin
