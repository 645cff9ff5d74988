/*
 * Keeps the full text and cuts it only while painting, so a resize shows more or less of it
 * without another setText(). Font and colour are looked up at each paint from the stored style and
 * palette member.
 */
#include "ui/common/elided_label.h"

#include "ui/common/text_width.h"
#include "design_system/theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace tarvolin {

ElidedLabel::ElidedLabel(const QString &text, const tokens::TextStyle &style,
                         QColor TarvolinPalette::*colour, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style), m_colour(colour)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Screen readers get the full text, even while the drawn line is cut.
    setAccessibleName(text);
}

void ElidedLabel::setText(const QString &text)
{
    // Setting the same text again costs no new layout or repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return QFontMetrics(TarvolinTheme::font(m_style)).elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFont font = TarvolinTheme::font(m_style);
    return {textWidth(font, m_text), int(std::ceil(font.pixelSize() * m_style.lineHeight))};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the label below its text's width, which is when
    // the ellipsis appears.
    return {0, sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(TarvolinTheme::font(m_style));
    painter.setPen(TarvolinTheme::paletteOf(this).*m_colour);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace tarvolin
