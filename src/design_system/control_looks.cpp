/*
 * Chooses colours and sizes for buttons and text fields from a kind, a style state and a palette.
 * A button's `look` property first becomes a ButtonKind, which then selects both its colours in
 * buttonLook() and its measures in buttonBox(). The functions keep no changing state and paint
 * nothing, so a new state or theme shows once the caller asks again.
 */
#include "design_system/control_looks.h"

#include "design_system/looks.h"
#include "design_system/tokens.h"

#include <QWidget>

namespace tarvolin {

namespace {

bool isActive(QStyle::State state)
{
    return state & (QStyle::State_MouseOver | QStyle::State_Sunken);
}

bool isFocused(QStyle::State state)
{
    return state & QStyle::State_HasFocus;
}

}  // namespace

ButtonKind buttonKind(const QWidget *button)
{
    static const std::pair<const char *, ButtonKind> kinds[] = {
        {looks::filled, ButtonKind::Filled},
        {looks::outlined, ButtonKind::Outlined},
        {looks::bordered, ButtonKind::Bordered},
        {looks::borderedDanger, ButtonKind::BorderedDanger},
        {looks::destructive, ButtonKind::Destructive},
        {looks::icon, ButtonKind::Icon},
    };
    // A null button, a missing property and an unknown look all end as Text; the comparison is
    // exact, case included.
    const QString look = button ? button->property("look").toString() : QString();
    for (const auto &[name, kind] : kinds) {
        if (look == QLatin1String(name))
            return kind;
    }
    return ButtonKind::Text;
}

ButtonLook buttonLook(ButtonKind kind, QStyle::State state, const TarvolinPalette &p)
{
    using namespace tokens;
    const bool enabled = state & QStyle::State_Enabled;
    // Does not look at the enabled state, so each case that uses it has to rule out a disabled
    // button itself.
    const bool lit = isActive(state) || isFocused(state);
    const QColor none = Qt::transparent;
    switch (kind) {
    case ButtonKind::Text:
        if (!enabled)
            return {none, {}, p.textDisabled};
        return {lit ? p.hover : none, {}, p.text};
    case ButtonKind::Filled:
        if (!enabled)
            return {p.surfaceRaised, p.border, p.textDisabled};
        // Focus alone does not change this fill: only hover or press picks the active blend.
        return {mix(p.surfaceRaised, p.accent, isActive(state) ? filledActiveBlend : filledRestBlend),
                withAlpha(p.accent, filledSideAlpha), p.accentText};
    case ButtonKind::Outlined:
        return {lit && enabled ? mix(p.control, p.text, overlayBlend) : p.control, {},
                enabled ? p.text : p.textDisabled};
    case ButtonKind::Bordered:
    case ButtonKind::BorderedDanger: {
        if (!enabled)
            return {none, p.border, p.textDisabled};
        const bool danger = kind == ButtonKind::BorderedDanger;
        const QColor lift = danger ? p.dangerSoft : p.hover;
        const QColor ink = danger ? p.danger : p.text;
        return {lit ? lift : none, danger ? p.danger : p.outline, ink};
    }
    case ButtonKind::Destructive:
        if (!enabled)
            return {p.surfaceRaised, {}, p.textDisabled};
        return {lit ? mix(p.dangerStrong, p.background, overlayBlend) : p.dangerStrong, {}, p.background};
    case ButtonKind::Icon:
        // Tested first, so a focused button under the pointer shows the hover fill.
        if (isActive(state))
            return {p.hover, {}, p.text};
        return {isFocused(state) ? withAlpha(p.focus, focusAlpha) : none, {}, p.text};
    }
    return {none, {}, p.text};
}

ButtonBox buttonBox(ButtonKind kind)
{
    using namespace tokens;
    switch (kind) {
    case ButtonKind::Text:
        return {0, buttonPaddingX, QSize(0, textButtonHeight)};
    case ButtonKind::Filled:
    case ButtonKind::Bordered:
    case ButtonKind::BorderedDanger: {
        // Side and padding are taken off so that the whole comes to buttonMinSize. If that were
        // 40, with a side of 1 and a padding of 12, the contents would be 14 by 38: 14 + 24 + 2 is
        // 40 across and 38 + 2 is 40 down.
        const int inside = buttonMinSize - 2 * thinLine;
        return {thinLine, buttonPaddingX, QSize(inside - 2 * buttonPaddingX, inside)};
    }
    case ButtonKind::Outlined:
    case ButtonKind::Destructive:
        return {0, buttonPaddingX, QSize(buttonMinSize - 2 * buttonPaddingX, buttonMinSize)};
    case ButtonKind::Icon:
        return {0, 0, QSize(buttonMinSize, buttonMinSize)};
    }
    return {0, 0, {}};
}

FieldLook fieldLook(QStyle::State state, FieldMark mark, const TarvolinPalette &p)
{
    using namespace tokens;
    // A disabled field ignores its mark.
    if (!(state & QStyle::State_Enabled))
        return {p.border, thinLine};
    const bool focused = isFocused(state);
    const int width = focused ? thickLine : thinLine;
    // An error outranks focus in colour, while the width still tells focus: a focused field with
    // an error gets the danger colour and the thick line.
    if (mark == FieldMark::Error)
        return {p.danger, width};
    // A changed value shows while the field is left; a focused field shows its focus.
    if (mark == FieldMark::Changed && !focused)
        return {p.accent, width};
    return {focused ? p.focus : p.outline, width};
}

} // namespace tarvolin
