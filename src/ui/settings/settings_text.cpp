/*
 * Builds labels that look up their font and colour in the theme again whenever the widget style
 * changes. The constructor, a new colour slot and a style change all go through restyle, so both
 * are set in one place.
 */
#include "ui/settings/settings_text.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

namespace tarvolin {

ThemedLabel::ThemedLabel(const QString &text, const tokens::TextStyle &style,
                         QColor TarvolinPalette::*colour, QWidget *parent)
    : QLabel(text, parent), m_style(style), m_colour(colour)
{
    // QLabel's default detects rich text, which would turn markup in the text into formatting.
    setTextFormat(Qt::PlainText);
    restyle();
}

void ThemedLabel::setColourSlot(QColor TarvolinPalette::*colour)
{
    m_colour = colour;
    restyle();
}

void ThemedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        restyle();
}

void ThemedLabel::restyle()
{
    setFont(TarvolinTheme::font(m_style));
    // Starting from the current palette keeps the other colour roles as they are.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).*m_colour);
    // Setting the palette sends a palette change; only the style change restyles.
    setPalette(colours);
}

ThemedLabel *settingsLabel(const QString &text, const tokens::TextStyle &style,
                           QColor TarvolinPalette::*colour, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, colour, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace tarvolin
