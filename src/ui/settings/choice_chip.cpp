/*
 * Paints a checkable button as a rounded chip, with room for a small widget before its label. A
 * click is reported but does not flip the state, since nextCheckState does nothing; the owner sets
 * it. Size, placing and painting all take the widget's share from leadingRoom, which keeps label
 * and widget side by side.
 */
#include "ui/settings/choice_chip.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

#include <QPainter>

#include <algorithm>

namespace tarvolin {

namespace {
constexpr tokens::TextStyle kLabel = tokens::bodySmall.withWeight(tokens::medium);
constexpr int kPaddingX = 12;
constexpr int kHeight = 32;
constexpr int kLeadingGap = 6;
}

ChoiceChip::ChoiceChip(const QString &label, bool selected, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setChecked(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFont(TarvolinTheme::font(kLabel));
}

QSize ChoiceChip::sizeHint() const
{
    // A 40-pixel label alone needs 40 + 24 = 64; an 8-pixel dot adds 8 + 6, making 78.
    return QSize(leadingRoom() + fontMetrics().horizontalAdvance(text()) + 2 * kPaddingX, kHeight);
}

void ChoiceChip::setLeading(QWidget *leading)
{
    // The chip owns its leading widget, so the former one is deleted and a new one must be passed.
    delete m_leading;
    m_leading = leading;
    if (m_leading) {
        m_leading->setParent(this);
        m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_leading->show();
    }
    updateGeometry();
    // The size may stay the same and bring no event, so the widget is placed by hand; the argument
    // is unused, and null will do.
    resizeEvent(nullptr);
}

int ChoiceChip::leadingRoom() const
{
    return m_leading ? m_leading->width() + kLeadingGap : 0;
}

void ChoiceChip::resizeEvent(QResizeEvent *)
{
    if (m_leading) {
        const int room = leadingRoom() + fontMetrics().horizontalAdvance(text());
        // At a width of 78 the content takes 54, so the dot stands at 12; a narrower chip keeps
        // that padding.
        m_leading->move(std::max(kPaddingX, (width() - room) / 2), (height() - m_leading->height()) / 2);
    }
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? palette.focus : selected ? palette.accent : palette.borderStrong,
                  hasFocus() ? tokens::thickLine : tokens::thinLine));
    p.setBrush(selected ? palette.accentSoft : underMouse() ? palette.hover : palette.control);
    p.drawRoundedRect(box, tokens::controlRadius, tokens::controlRadius);
    p.setPen(selected ? palette.onAccentSoft : palette.text);
    p.setFont(font());
    p.drawText(rect().adjusted(leadingRoom(), 0, 0, 0), Qt::AlignCenter, text());
}

void ChoiceChip::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event)) {
        setFont(TarvolinTheme::font(kLabel));
        update();
    }
}

} // namespace tarvolin
