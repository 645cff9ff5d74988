/*
 * Draws a button from three layers: its background, the hover or pressed tint, and the icon. The
 * stored action decides whether the button is enabled and whether the icon has its own colour.
 * Colours are kept as pointers to palette members and looked up at each paint, so a theme change
 * needs just a repaint.
 */
#include "ui/voice/panel_button.h"

#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/icon.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

PanelButton::PanelButton(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                         Slot color, Slot background, int size, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_color(color), m_background(background),
      m_size(touchPlatform() ? voice_metrics::touchButton : size), m_radius(voice_metrics::panelRadius)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint as the pointer enters and leaves, which the tint in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setFixedSize(m_size, m_size);
    setIconSize(QSize(voice_metrics::panelIcon, voice_metrics::panelIcon));
    setTooltip(tooltip);
    setOnPressed(std::move(onPressed));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may give this button another one.
        if (const std::function<void()> action = m_onPressed)
            action();
    });
}

void PanelButton::setIconName(const QString &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void PanelButton::setTooltip(const QString &tooltip)
{
    setToolTip(plainToolTip(tooltip));
    setAccessibleName(tooltip);
}

void PanelButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    // A disabled button emits no clicked(), so having an action and being pressable stay in step.
    setEnabled(bool(m_onPressed));
    update();
}

void PanelButton::setColors(Slot color, Slot background)
{
    m_color = color;
    m_background = background;
    update();
}

void PanelButton::setCornerRadius(int radius)
{
    m_radius = radius;
    update();
}

QColor PanelButton::iconColour() const
{
    const TarvolinPalette &palette = voicePaletteOf(this);
    // Comes before the chosen colour: a danger icon without an action is still drawn as disabled.
    if (!m_onPressed)
        return palette.textDisabled;
    return m_color ? palette.*m_color : palette.text;
}

QColor PanelButton::backgroundColour() const
{
    return m_background ? voicePaletteOf(this).*m_background : QColor();
}

QSize PanelButton::sizeHint() const
{
    // setFixedSize() sets the minimum too, so this also follows a subclass that fixes another size
    // later.
    return minimumSize();
}

void PanelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TarvolinPalette &palette = voicePaletteOf(this);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // Without a background slot the colour is a default QColor, which is invalid, and nothing is
    // filled.
    if (const QColor background = backgroundColour(); background.isValid())
        painter.fillPath(box, background);
    // Laid over the background, with pressed taking precedence over hover.
    if (isEnabled() && (underMouse() || isDown()))
        painter.fillPath(box, isDown() ? palette.borderStrong : palette.hover);
    const int side = iconSize().width();
    const QPixmap icon = TarvolinIcon::pixmap(m_icon, side, iconColour(), devicePixelRatioF());
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), icon);
}

void PanelButton::changeEvent(QEvent *event)
{
    if (isThemeChange(event))
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace tarvolin
