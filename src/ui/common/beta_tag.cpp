/*
 * Paints a translucent rounded tag around the localised label and lights its glow in the dark
 * theme. sizeHint() and paintEvent() look up font, label and brightness afresh, while the glow's
 * state, the tooltip and the accessible name are stored, so follow() sets them in the constructor
 * and again on a theme change.
 */
#include "ui/common/beta_tag.h"

#include "ui/common/text_width.h"
#include "ui/common/theme_change.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/views_metrics.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <cmath>

namespace tarvolin {

namespace {
QString betaLabel()
{
    return L10n::of().beta();
}

bool isDark(const QWidget *widget)
{
    return TarvolinTheme::brightnessOf(widget) == Brightness::Dark;
}
}  // namespace

BetaTag::BetaTag(QWidget *parent) : QWidget(parent), m_glow(new QGraphicsDropShadowEffect(this))
{
    using namespace views_metrics;
    // Fixed both ways, so a layout keeps the tag at its sizeHint() instead of stretching the
    // border.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_glow->setBlurRadius(betaGlowBlur);
    m_glow->setOffset(0, 0);
    // Set once from the dark tint: follow() enables the effect only in the dark theme, so no light
    // colour is needed.
    m_glow->setColor(withAlpha(QColor::fromRgba(betaDark), betaGlowAlpha));
    setGraphicsEffect(m_glow);
    follow();
}

bool BetaTag::hasGlow() const
{
    return m_glow->isEnabled();
}

void BetaTag::follow()
{
    m_glow->setEnabled(isDark(this));
    setToolTip(L10n::of().stillInTestingThisFeature());
    setAccessibleName(betaLabel());
    // The label's width may have changed with the theme's font, so the layout has to ask
    // sizeHint() again.
    updateGeometry();
    update();
}

void BetaTag::changeEvent(QEvent *event)
{
    if (isThemeChange(event))
        follow();
    QWidget::changeEvent(event);
}

QSize BetaTag::sizeHint() const
{
    using namespace views_metrics;
    const QFont font = TarvolinTheme::font(betaText);
    // The line height is rounded up so no part of a pixel row is lost; padding and border count
    // twice, for top and bottom.
    const int height = int(std::ceil(font.pixelSize() * betaText.lineHeight)) + 2 * betaPaddingY + 2 * tokens::thinLine;
    return {textWidth(font, betaLabel()) + 2 * betaPaddingX + 2 * tokens::thinLine, height};
}

void BetaTag::paintEvent(QPaintEvent *)
{
    using namespace views_metrics;
    const bool dark = isDark(this);
    const QColor tag = QColor::fromRgba(dark ? betaDark : betaLight);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path. Moving the path in by half the line keeps the whole stroke
    // inside the widget, where the outer half would otherwise be cut off.
    const qreal half = tokens::thinLine / 2.0;
    painter.setPen(QPen(withAlpha(tag, dark ? betaBorderDark : betaBorderLight), tokens::thinLine));
    painter.setBrush(withAlpha(tag, dark ? betaFillDark : betaFillLight));
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), betaRadius, betaRadius);
    painter.setFont(TarvolinTheme::font(views_metrics::betaText));
    painter.setPen(tag);
    painter.drawText(rect(), Qt::AlignCenter, betaLabel());
}

} // namespace tarvolin
