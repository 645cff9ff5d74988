/*
 * Paints a button that looks like a search box, with the label elided between an icon and a
 * shortcut. It accepts no typing; a press comes out as the clicked signal of QAbstractButton.
 * Texts are set by retranslate, at construction and on each language change, while colours, focus
 * and hover are read anew at every paint.
 */
#include "ui/sidebars/switch_field.h"

#include "design_system/icon.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "ui/common/text_width.h"
#include "ui/sidebars/sidebar_metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvolin {

using namespace sidebar_metrics;

namespace {
const QString kKeys = QStringLiteral("Ctrl+K");
}

SwitchField::SwitchField(QWidget *parent) : QAbstractButton(parent)
{
    retranslate();
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, &SwitchField::retranslate);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() background in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SwitchField::retranslate()
{
    setText(L10n::of().findAConversation());
    setToolTip(L10n::of().quickSwitchCtrlK());
    setAccessibleName(text());
    update();
}

QSize SwitchField::sizeHint() const
{
    return {200, searchHeight};
}

void SwitchField::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(p, rect(), searchRadius,
                     QPen(hasFocus() ? palette.focus : palette.border, tokens::thinLine),
                     underMouse() ? palette.hover : palette.surface);
    const QRect inner = rect().adjusted(searchPaddingX, 0, -searchPaddingX, 0);
    p.drawPixmap(QPoint(inner.left(), (height() - searchIcon) / 2),
                 TarvolinIcon::pixmap(QStringLiteral("search"), searchIcon, palette.textSecondary, devicePixelRatioF()));
    const QFont keys = TarvolinTheme::font(searchKeys);
    const int keysWidth = textWidth(keys, kKeys);
    p.setFont(keys);
    p.setPen(palette.textMuted);
    // QRect::right() is the last pixel inside, hence the + 1. In a field 200 wide, inner spans 8
    // to 191, so a shortcut 40 wide starts at 152.
    p.drawText(QRect(inner.right() + 1 - keysWidth, 0, keysWidth, height()), Qt::AlignVCenter, kKeys);
    const QFont font = TarvolinTheme::font(searchText);
    // With the same numbers the label starts at 32 and gets 184 - 16 - 16 - 40 = 112 pixels,
    // ending one gap before the shortcut.
    const QRect label(inner.left() + searchIcon + searchGap, 0, inner.width() - searchIcon - 2 * searchGap - keysWidth,
                      height());
    p.setFont(font);
    p.setPen(palette.textSecondary);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text(), Qt::ElideRight, label.width()));
}

} // namespace tarvolin
