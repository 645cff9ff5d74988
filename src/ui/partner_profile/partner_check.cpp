/*
 * Paints a checkable button as an outlined box with an icon and a label, tinted with the accent
 * colour when ticked. The checked state of QAbstractButton is the only record of the tick; m_tint
 * merely fades the colours after setTicked changes it. Whether the box can be used depends on its
 * action: setAction stores the handler and enables or disables the box to match.
 */
#include "ui/partner_profile/partner_check.h"

#include "design_system/icon.h"
#include "design_system/motion.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "ui/common/theme_change.h"

#include <QPainter>

namespace tarvolin {

namespace {

constexpr int kRadius = 7;
constexpr int kSide = 12;
constexpr int kIcon = 16;
constexpr int kGap = 8;
constexpr int kChangeMs = 200;
constexpr qreal kFillAlpha = 0.14;
constexpr qreal kSideAlpha = 0.55;
constexpr tokens::TextStyle kLabel = tokens::labelLarge;

QFont labelFont(bool ticked)
{
    return TarvolinTheme::font(ticked ? kLabel.withWeight(tokens::semiBold) : kLabel);
}

} // namespace

PartnerCheck::PartnerCheck(const QString &label, bool ticked, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setChecked(ticked);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    // Makes entering and leaving with the mouse cause a repaint, which the hover shade in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAction(std::move(onTap));
    // The button has already flipped its checked state when clicked is emitted, so the handler
    // finds the new one.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
    m_tint.setStartValue(0.0);
    m_tint.setEndValue(1.0);
    m_tint.setDuration(motion::duration(kChangeMs));
    connect(&m_tint, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PartnerCheck::setTicked(bool ticked)
{
    if (ticked == isChecked())
        return;
    // This does not emit clicked, so a tick set from code never runs the action.
    setChecked(ticked);
    // The direction has to be set before the start, as it decides the end to begin from. If a fade
    // is still running, start has no effect and the fade turns round at the tint it has reached.
    m_tint.setDirection(ticked ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_tint.start();
    updateGeometry();
    update();
}

void PartnerCheck::setAction(std::function<void()> onTap)
{
    // The parameter is empty after the move, so the lines below must test the member.
    m_onTap = std::move(onTap);
    setEnabled(bool(m_onTap));
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize PartnerCheck::sizeHint() const
{
    // Measured in the heavier ticked font whatever the state, so ticking does not change the
    // width. A label 60 wide gives 12 + 16 + 8 + 60 + 12 = 108.
    const QFontMetrics metrics(labelFont(true));
    return QSize(kSide + kIcon + kGap + metrics.horizontalAdvance(text()) + kSide, kHeight);
}

QSize PartnerCheck::minimumSizeHint() const
{
    return QSize(kSide + kIcon + kGap + kSide, kHeight);
}

void PartnerCheck::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool ticked = isChecked();
    // Outside a running fade the checked state alone decides, so a box created ticked has its full
    // tint from the first paint.
    const qreal t = m_tint.state() == QAbstractAnimation::Running ? m_tint.currentValue().toReal()
                                                                   : (ticked ? 1.0 : 0.0);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = mix(palette.surfaceRaised, withAlpha(palette.accent, kFillAlpha), t);
    if (underMouse() && isEnabled())
        fill = mix(fill, palette.hover, 0.5);
    const QColor side = mix(palette.border, withAlpha(palette.accent, kSideAlpha), t);
    paintOutlinedBox(p, rect(), kRadius,
                     QPen(hasFocus() ? palette.focus : side, hasFocus() ? tokens::thickLine : tokens::thinLine),
                     fill);
    QColor iconColour = palette.textSecondary;
    // The tick is tested first: a disabled box that is ticked keeps the accent icon, and only its
    // label is greyed.
    if (ticked)
        iconColour = palette.accentText;
    else if (!isEnabled())
        iconColour = palette.textDisabled;
    const QPixmap icon = TarvolinIcon::pixmap(ticked ? QStringLiteral("check") : QStringLiteral("plus"), kIcon,
                                              iconColour, devicePixelRatioF());
    p.drawPixmap(QPoint(kSide, (height() - kIcon) / 2), icon);
    p.setFont(labelFont(ticked));
    p.setPen(isEnabled() ? palette.text : palette.textDisabled);
    // Starts at 12 + 16 + 8 = 36 and ends 12 before the right edge, so a box 200 wide leaves 152
    // for the label, which wraps if it needs more.
    const QRect textArea = rect().adjusted(kSide + kIcon + kGap, 0, -kSide, 0);
    p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
}

void PartnerCheck::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (isThemeChange(event) || event->type() == QEvent::EnabledChange)
        update();
}

} // namespace tarvolin
