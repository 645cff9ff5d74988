/*
 * Paints a rounded box with the localised live text centred in it. The size hint and the painting
 * take their font from one helper, so the text is measured as it is drawn.
 */
#include "ui/voice/live_badge.h"

#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace {

QFont badgeFont()
{
    QFont font = TarvolinTheme::font(voice_metrics::liveText);
    font.setLetterSpacing(QFont::AbsoluteSpacing, voice_metrics::liveSpacing);
    return font;
}

} // namespace

LiveBadge::LiveBadge(QWidget *parent) : QWidget(parent)
{
    // The layout may neither stretch nor squeeze the badge, since the painted box fills the whole
    // widget.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(L10n::of().live());
}

QSize LiveBadge::sizeHint() const
{
    // Padding counts on both sides: a text 30 wide with a padding of 6 would give 42.
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(L10n::of().live()) + 2 * voice_metrics::livePaddingX,
            metrics.height() + 2 * voice_metrics::livePaddingY};
}

void LiveBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TarvolinPalette &palette = voicePaletteOf(this);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), voice_metrics::liveRadius, voice_metrics::liveRadius);
    painter.fillPath(back, palette.dangerStrong);
    painter.setFont(badgeFont());
    painter.setPen(palette.onAccent);
    painter.drawText(rect(), Qt::AlignCenter, L10n::of().live());
}

} // namespace tarvolin
