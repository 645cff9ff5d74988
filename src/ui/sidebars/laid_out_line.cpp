/*
 * Draws one line of text from a kept layout. The box's position and the colour are no part of what
 * the layout depends on, so scrolling or a new colour reuses it.
 */
#include "ui/sidebars/laid_out_line.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

namespace tarvolin {

void LaidOutLine::draw(QPainter &p, const QRect &box, const QString &text, const QFont &font, const QColor &colour)
{
    if (m_width != box.width() || m_text != text || m_font != font) {
        m_width = box.width();
        m_text = text;
        m_font = font;
        m_laid.setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
        m_laid.setTextFormat(Qt::PlainText);
        m_laid.prepare(QTransform(), font);
    }
    p.setFont(font);
    p.setPen(colour);
    // Centred as a single line of drawText is: on the line's ascent and descent.
    const QFontMetricsF metrics(font);
    // In a box 20 high, an ascent of 11 and a descent of 3 start the text 3 below the top.
    p.drawStaticText(QPointF(box.left(), box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2),
                     m_laid);
}

} // namespace tarvolin
