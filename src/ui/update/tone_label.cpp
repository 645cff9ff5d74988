#include "ui/update/tone_label.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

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
    // Set through the style sheet: the theme's sheet would otherwise win over a palette.
    setStyleSheet(QStringLiteral("color: %1;").arg((TarvolinTheme::paletteOf(this).*m_colour).name(QColor::HexArgb)));
}

void ToneLabel::changeEvent(QEvent *event)
{
    // Our own style sheet change is a style change too; only the theme's matters.
    if (isThemeChange(event) && event->type() == QEvent::PaletteChange)
        colour();
    QLabel::changeEvent(event);
}
