/*
 * Draws one icon in a colour chosen from the button's state and the palette in force, and runs a
 * callback on a click. iconColour() decides and refresh() draws, at the end of construction and on
 * a theme change.
 */
#include "ui/common/icon_action.h"

#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "ui/common/views_metrics.h"

namespace tarvolin {

IconAction::IconAction(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                       QColor colour, bool selected, QWidget *parent)
    : QToolButton(parent), m_icon(icon), m_hasAction(bool(onPressed)), m_colour(colour)
{
    setLook(this, looks::icon);
    setLabel(tooltip);
    setCheckable(selected);
    setChecked(selected);
    setIconSize(QSize(views_metrics::iconActionIcon, views_metrics::iconActionIcon));
    setEnabled(m_hasAction);
    // `m_hasAction` was read from `onPressed` beforehand, since the callback is moved into the
    // connection here.
    if (onPressed)
        connect(this, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    // Comes last because the colour can depend on the checked state set above.
    refresh();
}

void IconAction::setLabel(const QString &label)
{
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
}

QColor IconAction::iconColour() const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // A missing action outranks a given colour, and a given colour outranks the checked state. A
    // default QColor is invalid, so it counts as none given.
    if (!m_hasAction)
        return palette.textDisabled;
    if (m_colour.isValid())
        return m_colour;
    return isChecked() ? palette.text : palette.textSecondary;
}

void IconAction::refresh()
{
    const QColor colour = iconColour();
    QIcon icon;
    const QPixmap pixmap = TarvolinIcon::pixmap(m_icon, views_metrics::iconActionIcon, colour, devicePixelRatioF());
    // The same picture in every mode: the colour already tells a disabled action.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        icon.addPixmap(pixmap, mode);
    setIcon(icon);
}

void IconAction::changeEvent(QEvent *event)
{
    if (isThemeChange(event))
        refresh();
    QToolButton::changeEvent(event);
}

} // namespace tarvolin
