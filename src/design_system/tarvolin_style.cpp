#include "design_system/tarvolin_style.h"

#include "design_system/control_looks.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace tarvolin {

namespace {

using namespace tokens;

// The box of an unticked check box inside its side; a ticked one keeps Fusion's look.
constexpr int kCheckBox = 14;
constexpr int kCheckBoxRadius = 3;
// A tool button's size hint has always carried three pixels beyond its least contents.
constexpr int kToolButtonAllowance = 3;
constexpr int kMenuTick = 14;
constexpr qreal kHintAlpha = 128 / 255.0;
constexpr int kMenuSeparatorHeight = thinLine + 2 * menuPadding;
constexpr int kScrollHandleRadius = scrollBarWidth / 2 - scrollBarInset;
// The least handle counts its inset on both ends.
constexpr int kScrollHandleLeast = scrollHandleMin + 2 * scrollBarInset;

const TarvolinPalette &colours(const QWidget *widget)
{
    return TarvolinTheme::paletteOf(widget);
}

bool isPushButton(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget);
}

bool isIconToolButton(const QWidget *widget)
{
    return qobject_cast<const QToolButton *>(widget) && buttonKind(widget) == ButtonKind::Icon;
}

bool isTextArea(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

FieldMark fieldMark(const QWidget *widget)
{
    if (widget && widget->property("error").toBool())
        return FieldMark::Error;
    if (widget && widget->property("fieldChanged").toBool())
        return FieldMark::Changed;
    return FieldMark::None;
}

bool hasLook(const QWidget *widget, const char *look)
{
    return widget && widget->property("look").toString() == QLatin1String(look);
}

// A dialog or a card: a panel painted behind its children.
bool isPanel(const QWidget *widget)
{
    return qobject_cast<const QDialog *>(widget)
        || (qobject_cast<const QFrame *>(widget) && (hasLook(widget, looks::card) || hasLook(widget, looks::dialog)));
}

bool isHorizontalSlider(const QStyleOption *option, const QWidget *widget)
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    return qobject_cast<const QSlider *>(widget) && slider && slider->orientation == Qt::Horizontal;
}

// The widget's font in the size and weight of `style` at the text scale in force.
void takeTextStyle(QWidget *widget, const TextStyle &style)
{
    const QFont themed = TarvolinTheme::font(style);
    QFont font = widget->font();
    font.setPixelSize(themed.pixelSize());
    font.setWeight(themed.weight());
    if (font != widget->font())
        widget->setFont(font);
}

// The screens were laid out with each look's least size standing as the button's least size
// from every polish on, over any the code had set before it; they keep it so. A button whose
// own sheet sets a least width or height keeps that one.
void keepLeastSize(QWidget *button, ButtonKind kind)
{
    const ButtonBox box = buttonBox(kind);
    const QSize least = box.leastContents + QSize(2 * (box.side + box.paddingX), 2 * box.side);
    const QString own = button->styleSheet();
    if (box.leastContents.width() > 0 && !own.contains(QLatin1String("min-width")))
        button->setMinimumWidth(least.width());
    if (!own.contains(QLatin1String("min-height")))
        button->setMinimumHeight(least.height());
}

void takeColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    if (palette.color(role) == colour && palette.isBrushSet(QPalette::Active, role))
        return;
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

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

void shapeRounded(QWidget *menu)
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(menu->rect()), panelRadius, panelRadius);
    menu->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

QRect fieldContents(const QRect &rect)
{
    return rect.adjusted(thinLine + fieldPaddingX, thinLine + fieldPaddingY,
                         -(thinLine + fieldPaddingX), -(thinLine + fieldPaddingY));
}

void paintField(QPainter *painter, const QStyleOption *option, const QWidget *widget)
{
    const TarvolinPalette &p = colours(widget);
    const FieldLook look = fieldLook(option->state, fieldMark(widget), p);
    paintBox(painter, option->rect, controlRadius, p.background, look.border, look.borderWidth);
}

void paintPanel(QPainter *painter, const QRect &rect, const QWidget *widget)
{
    const TarvolinPalette &p = colours(widget);
    if (qobject_cast<const QDialog *>(widget))
        painter->fillRect(rect, p.surfaceRaised);
    else
        paintBox(painter, rect, panelRadius, hasLook(widget, looks::dialog) ? p.surfaceRaised : p.surface,
                 p.border, thinLine);
}

QRect grooveRect(const QRect &rect)
{
    return QRect(rect.x(), rect.y() + (rect.height() - sliderGroove) / 2, rect.width(), sliderGroove);
}

void paintButtonBevel(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const ButtonKind kind = buttonKind(widget);
    const ButtonLook look = buttonLook(kind, option->state, colours(widget));
    paintBox(painter, option->rect, controlRadius, look.fill, look.side, buttonBox(kind).side);
}

}  // namespace

TarvolinStyle::TarvolinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TarvolinStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Polished again on every look change: one filter each.
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QMenu *>(widget)) {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }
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
    if (isPanel(widget))
        widget->setAttribute(Qt::WA_StyledBackground);
    // A frame's width is read from the style when its frame style is set: a new look may
    // bring a side or take it away.
    if (auto *frame = qobject_cast<QFrame *>(widget); frame && frame->property("look").isValid())
        frame->setFrameStyle(frame->frameStyle());
}

void TarvolinStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QMenu *>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

void TarvolinStyle::repolishAll()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (!widget->testAttribute(Qt::WA_WState_Polished))
            continue;
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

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
    case PE_FrameLineEdit:
        if (qobject_cast<const QLineEdit *>(widget))
            return;
        break;
    case PE_IndicatorCheckBox:
        if (qobject_cast<const QCheckBox *>(widget) && (option->state & State_Off)) {
            const TarvolinPalette &p = colours(widget);
            paintBox(painter, option->rect, kCheckBoxRadius, Qt::transparent,
                     option->state & State_Enabled ? p.outline : p.border, thinLine);
            return;
        }
        break;
    case PE_PanelMenu:
        if (qobject_cast<const QMenu *>(widget)) {
            const TarvolinPalette &p = colours(widget);
            paintBox(painter, option->rect, panelRadius, p.surface, p.borderStrong, thinLine);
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
        if (isTextArea(widget)) {
            paintField(painter, option, widget);
            return;
        }
        if (isPanel(widget))
            return;
        break;
    case CE_MenuItem:
        if (qobject_cast<const QMenu *>(widget)) {
            drawMenuItem(option, painter, widget);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        if (qobject_cast<const QMenu *>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TarvolinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                       QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar && qobject_cast<const QScrollBar *>(widget))
        return drawScrollBar(option, painter, widget);
    if (control == CC_Slider && isHorizontalSlider(option, widget))
        return drawSlider(option, painter, widget);
    if (control == CC_ToolButton && isIconToolButton(widget))
        return drawIconToolButton(option, painter, widget);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TarvolinStyle::drawPushButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button)
        return;
    paintButtonBevel(option, painter, widget);
    QStyleOptionButton label(*button);
    label.rect = subElementRect(SE_PushButtonContents, option, widget);
    label.palette.setColor(QPalette::ButtonText, buttonLook(buttonKind(widget), option->state, colours(widget)).text);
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
    drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
    part.rect = subElementRect(SE_CheckBoxContents, option, widget);
    drawControl(CE_CheckBoxLabel, &part, painter, widget);
    if (box->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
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
    const ButtonLook look = buttonLook(ButtonKind::Icon, option->state, colours(widget));
    paintBox(painter, option->rect, controlRadius, look.fill);
    QStyleOptionToolButton label(*tool);
    label.state &= ~(State_Sunken | State_On);
    QProxyStyle::drawControl(CE_ToolButtonLabel, &label, painter, widget);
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
    filled.setRight(handle.center().x());
    paintBox(painter, filled, grooveRadius, enabled ? p.accent : p.textDisabled);
    const bool lit = (option->activeSubControls & SC_SliderHandle) && (option->state & (State_MouseOver | State_Sunken));
    const QColor knob = !enabled ? p.textDisabled : lit ? p.accentStrong : p.accent;
    paintBox(painter, handle, sliderHandle / 2.0, knob);
}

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
    if ((item->state & State_Selected) && enabled)
        paintBox(painter, item->rect, controlRadius, p.hover);
    const QRect contents = item->rect.adjusted(menuItemPaddingX, menuItemPaddingY, -menuItemPaddingX, -menuItemPaddingY);
    const int iconSide = pixelMetric(PM_SmallIconSize, option, widget);
    const int column = std::max(item->maxIconWidth, iconSide);
    // The icon and the tick stand in the item's padding, the label after them.
    const int middle = contents.y() + contents.height() / 2;
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QRect mark(item->rect.x(), middle - iconSide / 2, iconSide, iconSide);
        item->icon.paint(painter, mark, Qt::AlignCenter, mode, item->checked ? QIcon::On : QIcon::Off);
    } else if (item->checked) {
        QStyleOptionMenuItem check(*item);
        check.rect = QRect(item->rect.x(), middle - kMenuTick / 2, kMenuTick, kMenuTick);
        check.palette.setColor(QPalette::ButtonText, enabled ? p.text : p.textDisabled);
        check.palette.setColor(QPalette::Text, enabled ? p.text : p.textDisabled);
        QProxyStyle::drawPrimitive(PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
    const QRect textRect = contents.adjusted(column, 0, 0, 0);
    painter->save();
    painter->setPen(enabled ? p.text : p.textDisabled);
    painter->setFont(item->font);
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    painter->drawText(textRect, flags | Qt::AlignLeft, item->text.left(tab));
    if (tab >= 0)
        painter->drawText(textRect, flags | Qt::AlignRight, item->text.mid(tab + 1));
    painter->restore();
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow(*item);
        arrow.rect = QRect(contents.right() - iconSide + 1, middle - iconSide / 2, iconSide, iconSide);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

int TarvolinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuButtonIndicator:
        if (isPushButton(widget))
            return 0;
        break;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        if (qobject_cast<const QCheckBox *>(widget) && option && (option->state & State_Off))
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
    case CT_CheckBox:
        if (qobject_cast<const QCheckBox *>(widget)) {
            const int side = pixelMetric(PM_IndicatorWidth, option, widget);
            const int spacing = pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
            return QSize(contents.width() + side + spacing, std::max(contents.height(), side));
        }
        break;
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option); item && qobject_cast<const QMenu *>(widget)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return QSize(contents.width(), kMenuSeparatorHeight);
            int width = contents.width();
            if (item->text.contains(QLatin1Char('\t')))
                width += 12;
            const int iconSide = pixelMetric(PM_SmallIconSize, option, widget);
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
        if (isPanel(widget) && qobject_cast<const QFrame *>(widget) && !qobject_cast<const QDialog *>(widget))
            return option->rect.adjusted(thinLine, thinLine, -thinLine, -thinLine);
        break;
    case SE_CheckBoxIndicator:
        if (qobject_cast<const QCheckBox *>(widget)) {
            const int width = pixelMetric(PM_IndicatorWidth, option, widget);
            const int height = pixelMetric(PM_IndicatorHeight, option, widget);
            const QRect &r = option->rect;
            return visualRect(option->direction, r, QRect(r.x(), r.y() + (r.height() - height) / 2, width, height));
        }
        break;
    case SE_CheckBoxContents:
        if (qobject_cast<const QCheckBox *>(widget)) {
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
        int handleLength = length;
        if (bar->maximum != bar->minimum) {
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            handleLength = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
            handleLength = std::min(std::max(handleLength, pixelMetric(PM_ScrollBarSliderMin, option, widget)), length);
        }
        const int start = (horizontal ? groove.left() : groove.top())
            + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handleLength, bar->upsideDown);
        const QRect handle = horizontal ? QRect(start, groove.top(), handleLength, groove.height())
                                        : QRect(groove.left(), start, groove.width(), handleLength);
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
            return {};
        }
    }
    if (control == CC_Slider && isHorizontalSlider(option, widget)) {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        const QRect groove = grooveRect(option->rect);
        if (sub == SC_SliderGroove)
            return groove;
        if (sub == SC_SliderHandle) {
            const int x = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                  groove.width() - sliderHandle, slider->upsideDown);
            const int stand = (sliderHandle - sliderGroove) / 2;
            return QRect(groove.x() + x, groove.y() - stand, sliderHandle, sliderHandle);
        }
    }
    if (control == CC_ToolButton && isIconToolButton(widget) && sub == SC_ToolButton)
        return option->rect;
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

bool TarvolinStyle::eventFilter(QObject *watched, QEvent *event)
{
    // A see-through window would show its corners black without a compositor: the menu's
    // window takes the rounded shape instead.
    if (event->type() == QEvent::Resize) {
        if (auto *menu = qobject_cast<QMenu *>(watched))
            shapeRounded(menu);
    }
    // Outside dialogs the toolkit's buttons answer Space only.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && enter && modifiers == Qt::NoModifier && button->isEnabled()) {
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

} // namespace tarvolin
