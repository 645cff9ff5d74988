/*
 * Paints the header band that the trending header and the sticker grid share, with colours from
 * the palette of the widget passed as context.
 */
#include "ui/expressions/group_head.h"

#include "design_system/theme.h"
#include "ui/expressions/expressions_metrics.h"

#include <QPainter>

namespace tarvolin {

using namespace expressions_metrics;

void paintGroupHead(QPainter &painter, int top, int width, const QString &title, const QWidget *context)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(context);
    const QRect head(0, top, width, groupHead);
    painter.fillRect(head, palette.surfaceRaised);
    QFont font = TarvolinTheme::font(caption);
    // Set before the text is measured, so the elision below counts the extra spacing. At a width
    // of 420 the title has 396 pixels.
    font.setLetterSpacing(QFont::AbsoluteSpacing, captionSpacing);
    painter.setFont(font);
    painter.setPen(palette.textMuted);
    const QRect text = head.adjusted(groupHeadX, 0, -groupHeadX, -groupHeadBottom);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(title.toUpper(), Qt::ElideRight, text.width()));
}

} // namespace tarvolin
