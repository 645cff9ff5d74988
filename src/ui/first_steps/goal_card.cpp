/*
 * Paints a checkable card by hand and works out its own height from wrapped text. textRect() gives
 * the text column to both heightForWidth() and paintEvent(), and both measure with the same fonts
 * and flags, so the height reserved matches the text drawn. A click emits clicked() but leaves the
 * checked state alone, because nextCheckState() is overridden to do nothing; the owner must call
 * setChecked().
 */
#include "ui/first_steps/goal_card.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "ui/first_steps/first_steps_metrics.h"

#include <QPainter>

namespace tarvolin {

using namespace first_steps_metrics;

GoalCard::GoalCard(const QString &icon, const QString &title, const QString &subtitle, bool selected,
                   QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_title(title), m_subtitle(subtitle)
{
    setCheckable(true);
    setChecked(selected);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the card when the pointer enters or leaves, which keeps the underMouse()
    // test in paintEvent() up to date.
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Only the left edge, top and width count; the height is 0 for the callers to work out. A card 300
// wide leaves 300 - 68 - 12 = 220 for text, and one under 80 leaves 0 rather than a negative
// width.
QRect GoalCard::textRect(int width) const
{
    const int left = cardInset + iconBox + iconGap;
    return QRect(left, cardInset, qMax(0, width - left - cardInset), 0);
}

int GoalCard::heightForWidth(int width) const
{
    const QRect text = textRect(width);
    const QFontMetrics titleMetrics(TarvolinTheme::font(cardTitle));
    const QFontMetrics smallMetrics(TarvolinTheme::font(smallText));
    // The 1000 only gives the wrapping a tall box to work in; the result is the height the text
    // takes at this width.
    const int titleHeight = titleMetrics.boundingRect(QRect(0, 0, text.width(), 1000), Qt::TextWordWrap, m_title).height();
    const int subHeight = smallMetrics.boundingRect(QRect(0, 0, text.width(), 1000), Qt::TextWordWrap, m_subtitle).height();
    // The icon box sets the least height. Texts 20 and 16 high need 20 + 2 + 16 = 38, so the card
    // is 44 + 24 = 68; with a second text of 32 they need 54, and the card is 78.
    return qMax(iconBox, titleHeight + cardTextGap + subHeight) + 2 * cardInset;
}

QSize GoalCard::sizeHint() const
{
    return QSize(280, heightForWidth(280));
}

// The minimum depends on the width alone, so the resize it may cause sets the same value again and
// the layout settles.
void GoalCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The grid asks for no height for a width: the card says what its width needs.
    setMinimumHeight(heightForWidth(width()));
}

void GoalCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const qreal line = selected ? tokens::thickLine : tokens::thinLine;
    // A pen draws centred on its path, so half its width is taken off each side to keep the border
    // inside the widget: a line of 2 moves the path in by 1.
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QColor fill = palette.surface;
    if (selected)
        fill = mix(fill, palette.accent, selectedTint);
    else if (underMouse())
        fill = mix(fill, palette.hover, 0.5);
    p.setBrush(fill);
    // Focus wins over selection for the colour, but a chosen card with focus still shows its
    // thicker line and tint.
    p.setPen(QPen(hasFocus() ? palette.focus : selected ? palette.accent : palette.border, line));
    p.drawRoundedRect(box, cardRadius, cardRadius);

    // The content sits in the same place whatever the border's width.
    const QRect iconRect(cardInset, (height() - iconBox) / 2, iconBox, iconBox);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.accentSoft);
    p.drawRoundedRect(iconRect, iconBoxRadius, iconBoxRadius);
    const QPixmap glyph = TarvolinIcon::pixmap(m_icon, goalIcon, palette.onAccentSoft, devicePixelRatioF());
    // QRect::center() rounds down on an even size, and the added point makes up for it. Across,
    // the box runs from 12 to 55 with its centre at 33, and 33 - 10 + 1 = 24 leaves 12 pixels on
    // both sides of the glyph.
    p.drawPixmap(iconRect.center() - QPoint(goalIcon / 2, goalIcon / 2) + QPoint(1, 1), glyph);

    QRect text = textRect(width());
    const QFont titleFont = TarvolinTheme::font(cardTitle);
    const QFont smallFont = TarvolinTheme::font(smallText);
    const int titleHeight = QFontMetrics(titleFont).boundingRect(QRect(0, 0, text.width(), 1000), Qt::TextWordWrap, m_title).height();
    const int subHeight = QFontMetrics(smallFont).boundingRect(QRect(0, 0, text.width(), 1000), Qt::TextWordWrap, m_subtitle).height();
    // Both texts and the gap are centred as one block, so a card stretched by a taller neighbour
    // keeps its text level with the icon.
    const int top = (height() - titleHeight - cardTextGap - subHeight) / 2;
    p.setPen(palette.text);
    p.setFont(titleFont);
    p.drawText(QRect(text.left(), top, text.width(), titleHeight), Qt::TextWordWrap, m_title);
    p.setPen(palette.textMuted);
    p.setFont(smallFont);
    p.drawText(QRect(text.left(), top + titleHeight + cardTextGap, text.width(), subHeight), Qt::TextWordWrap, m_subtitle);
}

} // namespace tarvolin
