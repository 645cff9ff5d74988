#include "ui/common/tone_label.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

namespace tarvolin {

ToneLabel::ToneLabel(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone,
                     QWidget *parent)
    : QLabel(text, parent), m_colour(tone)
{
    setFont(TarvolinTheme::font(style));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    colour();
}

void ToneLabel::setTone(QColor TarvolinPalette::*tone)
{
    m_colour = tone;
    colour();
}

void ToneLabel::colour()
{
    // Set through the style sheet, since the theme's sheet would win over a palette; setting it
    // changes the palette again, so only a new colour is set.
    const QColor colour = TarvolinTheme::paletteOf(this).*m_colour;
    if (colour == m_applied)
        return;
    m_applied = colour;
    setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

void ToneLabel::changeEvent(QEvent *event)
{
    if (isThemeChange(event))
        colour();
    QLabel::changeEvent(event);
}

} // namespace tarvolin
