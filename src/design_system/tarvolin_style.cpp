// TarvolinStyle's polish, sizes and rects; its painting is in tarvolin_style_drawing.cpp.
#include "design_system/tarvolin_style.h"

#include "design_system/compositing.h"
#include "design_system/control_looks.h"
#include "design_system/dark_area.h"
#include "design_system/looks.h"
#include "design_system/style_parts.h"
#include "design_system/theme.h"
#include "design_system/theme_toolkit.h"
#include "design_system/tokens.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace tarvolin {

using namespace style_parts;
using namespace tokens;

namespace {

// The box of a check box inside its side, ticked or not.
constexpr int kCheckBox = 14;
// The chevron at a drop-down's end.
constexpr int kComboArrow = 16;
// A tool button's size hint has always carried three pixels beyond its least contents.
constexpr int kToolButtonAllowance = 3;
// About 0.502; the division must be in floating point, as whole numbers would give 0.
constexpr qreal kHintAlpha = 128 / 255.0;
// The line itself with the menu's padding above and below it.
constexpr int kMenuSeparatorHeight = thinLine + 2 * menuPadding;
// The least handle counts its inset on both ends.
constexpr int kScrollHandleLeast = scrollHandleMin + 2 * scrollBarInset;

// Takes off exactly what sizeFromContents() adds for a line edit, so a field at its size hint gets
// back the contents size it asked for.
QRect fieldContents(const QRect &rect)
{
    return rect.adjusted(thinLine + fieldPaddingX, thinLine + fieldPaddingY,
                         -(thinLine + fieldPaddingX), -(thinLine + fieldPaddingY));
}

// Centres the groove vertically: in a rect 20 high, a groove of 4 would start 8 down.
QRect grooveRect(const QRect &rect)
{
    return QRect(rect.x(), rect.y() + (rect.height() - sliderGroove) / 2, rect.width(), sliderGroove);
}

// The widget's font in the size and weight of `style` at the text scale in force.
void takeTextStyle(QWidget *widget, const TextStyle &style)
{
    const QFont themed = TarvolinTheme::font(style);
    // Starts from the widget's own font so that its family and other traits stay.
    QFont font = widget->font();
    font.setPixelSize(themed.pixelSize());
    font.setWeight(themed.weight());
    // setFont() sends a change event and asks for a new layout, so a widget polished again with
    // the same style is left alone.
    if (font != widget->font())
        widget->setFont(font);
}

// The screens were laid out with each look's least size standing as the button's least size
// from every polish on, over any the code had set before it; they keep it so. A button whose
// own sheet sets a least width or height keeps that one.
void keepLeastSize(QWidget *button, ButtonKind kind)
{
    const ButtonBox box = buttonBox(kind);
    // The same sum as for CT_PushButton in sizeFromContents(): side and padding at both ends
    // across, the side alone up and down. The two must change together.
    const QSize least = box.leastContents + QSize(2 * (box.side + box.paddingX), 2 * box.side);
    const QString own = button->styleSheet();
    // A kind whose least width is 0 sets none. The sheet is searched for the bare words, whichever
    // selector they stand under.
    if (box.leastContents.width() > 0 && !own.contains(QLatin1String("min-width")))
        button->setMinimumWidth(least.width());
    if (!own.contains(QLatin1String("min-height")))
        button->setMinimumHeight(least.height());
}

void takeColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    // An equal colour is not enough: it may be merely inherited, and would then change with the
    // parent's palette. It has to be set on the widget itself.
    if (palette.color(role) == colour && palette.isBrushSet(QPalette::Active, role))
        return;
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void takePalette(QWidget *widget, const QPalette &palette)
{
    if (widget->palette() != palette)
        widget->setPalette(palette);
}

// A label with neither look keeps the font and colours it has.
void polishLabel(QLabel *label)
{
    const TarvolinPalette &p = colours(label);
    if (hasLook(label, looks::dialogTitle)) {
        takeTextStyle(label, dialogTitle);
        takeColour(label, QPalette::WindowText, p.text);
    } else if (hasLook(label, looks::dialogBody)) {
        takeTextStyle(label, dialogBody);
        takeColour(label, QPalette::WindowText, p.textSecondary);
    }
}

}  // namespace

// What the overrides below do not handle falls through to Fusion, which the proxy owns.
TarvolinStyle::TarvolinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TarvolinStyle::polish(QWidget *widget)
{
    // The base style goes first, so that the settings below have the last word over its own.
    QProxyStyle::polish(widget);
    // Polished again on every look change: one filter each.
    if (qobject_cast<QAbstractButton *>(widget)) {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }
    // A menu is rounded while the desktop composites and square otherwise; it is polished
    // before its window is made.
    if (auto *menu = qobject_cast<QMenu *>(widget); menu && !menu->testAttribute(Qt::WA_WState_Created))
        Compositing::seeThrough(menu);
    if (isPushButton(widget)) {
        takeTextStyle(widget, tokens::button);
        keepLeastSize(widget, buttonKind(widget));
    }
    if (isIconToolButton(widget))
        keepLeastSize(widget, ButtonKind::Icon);
    if (auto *label = qobject_cast<QLabel *>(widget))
        polishLabel(label);
    // A field's hint is its text colour at half strength.
    if (qobject_cast<QLineEdit *>(widget) || isTextArea(widget))
        takeColour(widget, QPalette::PlaceholderText, withAlpha(colours(widget).text, kHintAlpha));
    // The attribute has the style draw the panel's background before the widget's own painting,
    // and so behind its children.
    if (isPanel(widget))
        widget->setAttribute(Qt::WA_StyledBackground);
    // A pop-up opened from the dark area takes its colours: windows inherit no palette.
    if (widget->isWindow() && widget->parentWidget() && insideDarkArea(widget))
        takePalette(widget, toolkitPalette(TarvolinPalette::dark()));
    // A scrolled view stands on the surface around it: neither its viewport nor the page it
    // scrolls fills itself with the toolkit's window or base colour.
    // A view that wants a fill of its own sets it on itself, which its viewport lets through.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->setAutoFillBackground(false);
    // The name is the one the toolkit gives a scroll area's viewport, so this matches widgets
    // placed directly on it, such as the scrolled page.
    if (const QWidget *parent = widget->parentWidget();
        parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
        widget->setAutoFillBackground(false);
    // A frame's width is read from the style when its frame style is set: a new look may
    // bring a side or take it away.
    if (auto *frame = qobject_cast<QFrame *>(widget); frame && frame->property("look").isValid())
        frame->setFrameStyle(frame->frameStyle());
}

// Takes back the event filter; the fonts, colours and least sizes set by polish() stay on the
// widget until a later polish replaces them.
void TarvolinStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QAbstractButton *>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

// Applies a changed theme to widgets that already exist. Each goes through unpolish, polish and
// update in that order, so the filter is dropped before it is put on again.
void TarvolinStyle::repolishAll()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        // A widget not polished yet is skipped, as the toolkit polishes it before it is first
        // shown and it then takes the look in force.
        if (!widget->testAttribute(Qt::WA_WState_Polished))
            continue;
        // Goes through the widget's own style, which can differ from this one, for instance when a
        // style sheet is set on it.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

// Cases that hold for just one class of widget break out for the others, which then get the base
// style's metric.
int TarvolinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // A push button with a menu sets no width aside for an arrow.
    case PM_MenuButtonIndicator:
        if (isPushButton(widget))
            return 0;
        break;
    case PM_ButtonShiftHorizontal:
    // With no shift, a button's contents stay in place while it is pressed.
    case PM_ButtonShiftVertical:
        return 0;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        // The side lies outside the 14-pixel box, so it is added at both ends; a side of 1 would
        // make the indicator 16.
        if (qobject_cast<const QCheckBox *>(widget))
            return kCheckBox + 2 * thinLine;
        break;
    case PM_ScrollBarExtent:
        return scrollBarWidth;
    case PM_ScrollBarSliderMin:
        return kScrollHandleLeast;
    case PM_MenuPanelWidth:
        return thinLine;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return menuPadding;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TarvolinStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                      const QSize &contents, const QWidget *widget) const
{
    switch (type) {
    case CT_PushButton:
        if (isPushButton(widget)) {
            const ButtonBox box = buttonBox(buttonKind(widget));
            // The least size applies to the contents, before side and padding are added. With
            // contents of 30 by 16, a least of 40 by 20, a side of 1 and a padding of 10, the
            // result is 62 by 22.
            return contents.expandedTo(box.leastContents) + QSize(2 * (box.side + box.paddingX), 2 * box.side);
        }
        break;
    case CT_ToolButton:
        if (isIconToolButton(widget)) {
            const QSize least = buttonBox(ButtonKind::Icon).leastContents;
            return contents.expandedTo(least) + QSize(kToolButtonAllowance, kToolButtonAllowance);
        }
        break;
    case CT_LineEdit:
        if (qobject_cast<const QLineEdit *>(widget))
            return contents + QSize(2 * (thinLine + fieldPaddingX), 2 * (thinLine + fieldPaddingY));
        break;
    case CT_ComboBox:
        // From left to right: side, padding, text, padding, arrow, padding, side. subControlRect()
        // cuts the box up by the same sums, which leaves the edit field exactly the contents
        // width.
        if (qobject_cast<const QComboBox *>(widget))
            return QSize(contents.width() + 2 * (thinLine + fieldPaddingX) + kComboArrow + fieldPaddingX,
                         std::max(contents.height(), kComboArrow) + 2 * (thinLine + fieldPaddingY));
        break;
    case CT_CheckBox:
        if (qobject_cast<const QCheckBox *>(widget)) {
            // Indicator and spacing come from the metrics that subElementRect() also uses, so the
            // label gets the width counted for it here.
            const int side = pixelMetric(PM_IndicatorWidth, option, widget);
            const int spacing = pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
            return QSize(contents.width() + side + spacing, std::max(contents.height(), side));
        }
        break;
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option); item && qobject_cast<const QMenu *>(widget)) {
            // A separator's height ignores its text and font.
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return QSize(contents.width(), kMenuSeparatorHeight);
            int width = contents.width();
            // A tab parts the label from its shortcut; the extra 12 pixels keep the two from
            // touching.
            if (item->text.contains(QLatin1Char('\t')))
                width += 12;
            const int iconSide = pixelMetric(PM_SmallIconSize, option, widget);
            // menuHasCheckableItems holds for the whole menu, so its items reserve a column even
            // without an icon. With no icons and a small icon size of 16, that adds max(0, 16) + 4
            // = 20.
            if (!item->icon.isNull() || item->menuHasCheckableItems)
                width += std::max(item->maxIconWidth, iconSide) + 4;
            else
                width += item->maxIconWidth;
            return QSize(width + 2 * menuItemPaddingX, contents.height() + 2 * menuItemPaddingY);
        }
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

QRect TarvolinStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect:
        if (isPushButton(widget)) {
            // The reverse of the CT_PushButton size: what was added round the contents comes off
            // again, so a button at its hint has just enough room for its label.
            const ButtonBox box = buttonBox(buttonKind(widget));
            const int x = box.side + box.paddingX;
            return option->rect.adjusted(x, box.side, -x, -box.side);
        }
        break;
    case SE_LineEditContents:
        if (qobject_cast<const QLineEdit *>(widget))
            return fieldContents(option->rect);
        break;
    case SE_FrameContents:
    case SE_ShapedFrameContents:
        if (isTextArea(widget))
            return fieldContents(option->rect);
        // A framed panel loses only its side here; dialogs go on to the base style.
        if (isPanel(widget) && qobject_cast<const QFrame *>(widget) && !qobject_cast<const QDialog *>(widget))
            return option->rect.adjusted(thinLine, thinLine, -thinLine, -thinLine);
        break;
    case SE_CheckBoxIndicator:
        if (qobject_cast<const QCheckBox *>(widget)) {
            const int width = pixelMetric(PM_IndicatorWidth, option, widget);
            const int height = pixelMetric(PM_IndicatorHeight, option, widget);
            const QRect &r = option->rect;
            // visualRect() mirrors the indicator for right-to-left text: in a rect of width 100
            // starting at 0, one 16 wide moves from 0 to 84.
            return visualRect(option->direction, r, QRect(r.x(), r.y() + (r.height() - height) / 2, width, height));
        }
        break;
    case SE_CheckBoxContents:
        if (qobject_cast<const QCheckBox *>(widget)) {
            // The label begins after the indicator and its spacing, and is mirrored in the same
            // way.
            const int start = pixelMetric(PM_IndicatorWidth, option, widget) + pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
            return visualRect(option->direction, option->rect, option->rect.adjusted(start, 0, 0, 0));
        }
        break;
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect TarvolinStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                    SubControl sub, const QWidget *widget) const
{
    if (control == CC_ScrollBar && qobject_cast<const QScrollBar *>(widget)) {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            return {};
        const QRect groove = option->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? groove.width() : groove.height();
        // With nothing to scroll, the handle fills the groove.
        int handleLength = length;
        if (bar->maximum != bar->minimum) {
            // In 64 bits, because the difference of two ints, and the product of page step and
            // length, can exceed an int.
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            // The handle's share of the groove is the page's share of the whole: a page of 100
            // over a range of 300 in a groove of 200 gives 100 * 200 / 400 = 50.
            handleLength = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
            // Raised to the least handle first and capped at the groove last, so a very short bar
            // is not overrun by its handle.
            handleLength = std::min(std::max(handleLength, pixelMetric(PM_ScrollBarSliderMin, option, widget)), length);
        }
        // The position is spread over the free part of the groove alone. With a handle of 50 in a
        // groove of 200, position 150 of 300 starts at 75, and the largest position ends flush
        // with the groove.
        const int start = (horizontal ? groove.left() : groove.top())
            + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handleLength, bar->upsideDown);
        const QRect handle = horizontal ? QRect(start, groove.top(), handleLength, groove.height())
                                        : QRect(groove.left(), start, groove.width(), handleLength);
        // The sub page runs from the groove's start to the handle, the add page from the handle to
        // the groove's end.
        switch (sub) {
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSlider:
            return handle;
        case SC_ScrollBarSubPage:
            return QRect(groove.topLeft(), horizontal ? handle.bottomLeft() : handle.topRight());
        case SC_ScrollBarAddPage:
            return QRect(horizontal ? handle.topRight() : handle.bottomLeft(), groove.bottomRight());
        default:
            // The line steps and the rest get an empty rect, so the bar has no arrow buttons.
            return {};
        }
    }
    // Vertical sliders keep the base style's geometry. The check also vouches for the cast below,
    // whose result is used without a test.
    if (control == CC_Slider && isHorizontalSlider(option, widget)) {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        const QRect groove = grooveRect(option->rect);
        if (sub == SC_SliderGroove)
            return groove;
        if (sub == SC_SliderHandle) {
            // Leaving out the handle's width keeps it inside the groove at both ends of the range.
            const int x = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                  groove.width() - sliderHandle, slider->upsideDown);
            // How far the handle stands out above the groove, and below it as well, which centres
            // it on the line.
            const int stand = (sliderHandle - sliderGroove) / 2;
            return QRect(groove.x() + x, groove.y() - stand, sliderHandle, sliderHandle);
        }
    }
    if (control == CC_ToolButton && isIconToolButton(widget) && sub == SC_ToolButton)
        return option->rect;
    if (control == CC_ComboBox && qobject_cast<const QComboBox *>(widget)) {
        const QRect inside = fieldContents(option->rect);
        switch (sub) {
        case SC_ComboBoxFrame:
            return option->rect;
        case SC_ComboBoxArrow:
            // right() is the last pixel inside, hence the + 1: with an inside from 10 to 109, a
            // 16-pixel arrow starts at 94 and ends at 109.
            return QRect(inside.right() + 1 - kComboArrow, inside.y(), kComboArrow, inside.height());
        case SC_ComboBoxEditField:
            // Stops a padding short of the arrow, so long text does not run up to it.
            return inside.adjusted(0, 0, -(kComboArrow + fieldPaddingX), 0);
        case SC_ComboBoxListBoxPopup:
            return option->rect;
        default:
            break;
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

// Lets Enter and Return click the buttons on which polish() installed this filter.
bool TarvolinStyle::eventFilter(QObject *watched, QEvent *event)
{
    // Outside dialogs the toolkit's buttons answer Space only.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The Enter of the number pad carries KeypadModifier; without dropping it, that key would
        // fail the test for no modifiers.
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && enter && modifiers == Qt::NoModifier && button->isEnabled()) {
            // Holding the key down clicks once: the repeats are swallowed without a further click.
            if (!key->isAutoRepeat())
                button->click();
            // The key stops here, so it neither reaches the button's own handler nor goes on to a
            // dialog, where it could press the default button too.
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

} // namespace tarvolin
