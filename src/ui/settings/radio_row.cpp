/*
 * Draws a single radio choice by hand: hover fill, ring, dot and label. Clicking does not change
 * the checked state, because nextCheckState() is overridden to do nothing; the owner reacts to the
 * click and calls setChecked().
 */
#include "ui/settings/radio_row.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"

#include <QPainter>

namespace tarvolin {

namespace {
constexpr tokens::TextStyle kLabel = tokens::labelLarge;
constexpr int kRing = 18;
constexpr int kDot = 8;
constexpr int kGap = 10;
constexpr int kHeight = 36;
}

RadioRow::RadioRow(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    // Without this setChecked() would have no effect, and no row could be drawn as chosen.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Requests a repaint when the pointer enters or leaves, which the hover fill in paintEvent()
    // relies on.
    setAttribute(Qt::WA_Hover);
    setFont(TarvolinTheme::font(kLabel));
}

QSize RadioRow::sizeHint() const
{
    // A label 60 pixels wide gives 18 + 10 + 60 + 10 = 98 by 36.
    return QSize(kRing + kGap + fontMetrics().horizontalAdvance(text()) + kGap, kHeight);
}

void RadioRow::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse())
        p.fillRect(rect(), palette.hover);
    const QRectF ring(1, (height() - kRing) / 2.0, kRing, kRing);
    const bool chosen = isChecked();
    // Focus wins over the chosen colour for the ring; the dot still shows the choice.
    p.setPen(QPen(hasFocus() ? palette.focus : chosen ? palette.accent : palette.borderStrong,
                  hasFocus() ? tokens::thickLine : tokens::thinLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.accent);
        p.drawEllipse(ring.center(), kDot / 2.0, kDot / 2.0);
    }
    p.setPen(palette.text);
    p.setFont(font());
    p.drawText(rect().adjusted(kRing + kGap + 1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void RadioRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event)) {
        setFont(TarvolinTheme::font(kLabel));
        update();
    }
}

} // namespace tarvolin
