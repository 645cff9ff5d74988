/*
 * Paints a flat button with an icon and a label, both in one ink that turns to the danger colour
 * when the button is hovered, focused or pressed. sizeHint() and paintEvent() use the same
 * distances and must be changed together, or the label is cut or left with spare room.
 */
#include "ui/groups/leave_button.h"

#include "ui/groups/groups_metrics.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/theme_change.h"

#include <QPainter>

namespace tarvolin {

using namespace groups_metrics;

LeaveButton::LeaveButton(QWidget *parent) : QAbstractButton(parent)
{
    setText(L10n::of().leaveTheGroup());
    setFixedHeight(leaveHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFont(TarvolinTheme::font(tokens::labelLarge));
}

QSize LeaveButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // Padding on both sides, icon and gap come to 6 * 2 + 16 + 10 = 38, to which the text's width
    // is added.
    return {memberRowPaddingX * 2 + leaveIcon + memberTextGap + textWidth, leaveHeight};
}

void LeaveButton::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool hot = underMouse() || hasFocus() || isDown();
    const QColor ink = hot ? palette.danger : palette.textSecondary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hot) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.dangerSoft);
        p.drawRoundedRect(rect(), memberRowRadius, memberRowRadius);
    }
    // Centred by height: (40 - 16) / 2 puts the icon 12 from the top.
    const QRect icon(memberRowPaddingX, (height() - leaveIcon) / 2, leaveIcon, leaveIcon);
    TarvolinIcon::icon(QStringLiteral("logout"), ink).paint(&p, icon);
    p.setPen(ink);
    p.setFont(font());
    // QRect::right() is the last pixel inside, here 6 + 16 - 1 = 21, hence the + 1. The label
    // starts at 32 and ends 6 before the edge, which are the 38 of sizeHint().
    const QRect label = rect().adjusted(icon.right() + 1 + memberTextGap, 0, -memberRowPaddingX, 0);
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}

void LeaveButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event))
        update();
    // The words were fetched at construction and do not follow the language by themselves.
    if (event->type() == QEvent::LanguageChange)
        setText(L10n::of().leaveTheGroup());
}

} // namespace tarvolin
