/*
 * Shared look of the partner views: a text style from the design tokens, a title lookup in the
 * catalog, and a rounded plate drawn by one function for PartnerPlate and for any row that calls
 * it.
 */
#include "ui/partners/partner_widgets.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_card.h"
#include "state/games/game_data.h"
#include "state/store/workspace.h"
#include "ui/games/game_texts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvolin {

PartnerTextStyle partnerMeta(const TarvolinPalette &palette)
{
    const tokens::TextStyle &style = tokens::bodySmall;
    // The token's lineHeight is a factor of the font size, so the product is rounded to whole
    // pixels.
    return PartnerTextStyle{.font = TarvolinTheme::font(style),
                            .color = palette.textSecondary,
                            .lineHeight = int(std::lround(style.size * style.lineHeight))};
}

QString partnerGameTitle(Workspace &store, const QString &gameId, const L10n &l10n)
{
    const GameCard *card = store.catalog().known(gameId);
    return card ? card->name(localeOf(l10n)) : QString();
}

void PartnerHoverButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void PartnerHoverButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void PartnerPlate::paintEvent(QPaintEvent *)
{
    paintPartnerPlate(this, TarvolinTheme::paletteOf(this).hover);
}

// Opens its own QPainter on `row`, so call it from that widget's paintEvent with no other painter
// active on it.
void paintPartnerPlate(QWidget *row, const QColor &fill)
{
    constexpr qreal radius = 7;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(row);
    QPainter p(row);
    p.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row->rect()), radius, radius);
        p.fillPath(shape, fill);
    }
    if (row->hasFocus()) {
        p.setPen(QPen(palette.focus, 2));
        // The 2-px pen is centred on the outline; insetting by 1 px keeps the whole ring inside
        // the widget.
        p.drawRoundedRect(QRectF(row->rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
}

} // namespace tarvolin
