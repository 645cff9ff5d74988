/*
 * Draws a radio tile on top of a checkable button: the layout places the icon and texts, while
 * paintEvent draws the plate behind them and the mark beside them. The checked state is the one
 * record of the selection, read by both the painting and the icon's colour. Size questions go to
 * the layout, which knows nothing of the painted mark beyond the margin kept for it.
 */
#include "ui/partner_feedback/partner_choice.h"

#include "design_system/theme.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kRadius = 10;
constexpr int kPadding = 12;
constexpr int kGap = 12;
constexpr int kIcon = 20;
constexpr int kMark = 18;
constexpr int kRing = 2;
constexpr int kDot = 8;
constexpr qreal kFillAlpha = 0.14;
constexpr qreal kSideAlpha = 0.6;
constexpr qreal kSelectedSide = 1.5;

} // namespace

PartnerChoice::PartnerChoice(const QString &icon, const QString &title, const QString &subtitle, bool selected,
                             std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), m_iconName(icon)
{
    setCheckable(true);
    setChecked(selected);
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    // The mark is painted and has no layout item, so the right margin keeps its place free: 12 +
    // 18 + 12 = 42 pixels.
    row->setContentsMargins(kPadding, kPadding, kPadding + kMark + kGap, kPadding);
    row->setSpacing(kGap);
    const Qt::Alignment align = subtitle.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop;
    m_icon = new ThemedIcon(icon, kIcon, &TarvolinPalette::textSecondary, this);
    row->addWidget(m_icon, 0, align);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = settingsLabel(title, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, this);
    texts->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        m_subtitle = settingsLabel(subtitle, tokens::bodySmall, &TarvolinPalette::textSecondary, this);
        texts->addWidget(m_subtitle);
        // A tile stretched to its neighbour's height keeps its lines at the top.
        texts->addStretch(1);
    }
    row->addLayout(texts, 1);
    // A press leaves the checked state alone, because nextCheckState does nothing; the tile
    // changes when its owner answers with setSelected.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    recolour();
}

void PartnerChoice::setSelected(bool selected)
{
    setChecked(selected);
    recolour();
    update();
}

QSize PartnerChoice::sizeHint() const
{
    return layout()->sizeHint();
}

QSize PartnerChoice::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int PartnerChoice::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

// The icon is handed its colour and does not look up the checked state, so the constructor,
// setSelected and a theme change each have to come here.
void PartnerChoice::recolour()
{
    m_icon->setColour(TarvolinTheme::paletteOf(this).*(isChecked() ? &TarvolinPalette::accentText
                                                                   : &TarvolinPalette::textSecondary));
}

void PartnerChoice::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool on = isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = on ? withAlpha(palette.accent, kFillAlpha) : palette.surfaceRaised;
    if (underMouse())
        fill = mix(fill, palette.hover, 0.5);
    QPen side(on ? withAlpha(palette.accent, kSideAlpha) : palette.border, on ? kSelectedSide : 1.0);
    // Focus replaces the side whether selected or not; the fill and the mark still tell the
    // selection.
    if (hasFocus())
        side = QPen(palette.focus, tokens::thickLine);
    p.setPen(side);
    p.setBrush(fill);
    // The pen straddles the path, so the inset of one pixel keeps a side of 1.5, with 0.75 of it
    // outwards, inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    // With a subtitle the mark stays up beside the title; without one it is centred, at (48 - 18)
    // / 2 = 15 in a tile 48 high.
    const qreal top = m_subtitle ? kPadding + 1 : (height() - kMark) / 2.0;
    const QRectF mark(width() - kPadding - kMark, top, kMark, kMark);
    p.setPen(QPen(on ? palette.accentText : palette.textMuted, kRing));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark.adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0));
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.accentText);
        p.drawEllipse(QRectF(mark.center().x() - kDot / 2.0, mark.center().y() - kDot / 2.0, kDot, kDot));
    }
}

void PartnerChoice::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event)) {
        recolour();
        update();
    }
}

} // namespace tarvolin
